// analyze: how many solutions a puzzle has, and how hard a unique one is.
#include "cli/command.h"

#include "board/board.h"
#include "complete/complete.h"
#include "human/human.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <ostream>

namespace kovra::cli {

namespace {

using complete::Board;
using complete::Count;

// Each input gets its own budget from the moment its turn in the loop starts, so a batch of n
// files may run up to n times this.
constexpr double defaultLimitSeconds = 10;
// Upper bound handed to secondsValue for the value of --limit.
constexpr double maxLimitSeconds = 1e6;
// A 60 x 60 .has board is a few kilobytes even with wide spacing; more is not a board. Also the
// most that standard input is read for, in either format.
constexpr std::size_t maxHasBytes = maxTextInputSize;
constexpr int severalSolutionsMessage = 5;  // "この問題は別解があります…"
// Message index stored with the islands alone when -o is given and the search finds no solution; a
// unique answer stores 0.
constexpr int inconsistentMessage = 1;

// Compares the last four characters case-insensitively, so "a.HAS" matches too. A name shorter
// than four characters, "-" included, never matches, so standard input is told apart by its
// content in readInput instead.
bool isHasName(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string ending = path.substr(path.size() - 4);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == ".has";
}

// The islands of `puzzle`, done or not, row by row; bridges and done marks do not matter.
Board boardOfPuzzle()
{
    // Done islands (11..18) go back to their number through `code % cellDoneOffset`, 13 giving 3.
    // Bridges and empty cells are skipped, so only the islands reach the search, listed with y in
    // the outer loop.
    Board board;
    board.width = puzzle.boardWidth;
    board.height = puzzle.boardHeight;
    // Kovra rules: islands side by side on a puzzle file are never joined directly, unlike on a
    // .has board.
    board.rules = complete::Rules::kovra;
    for (int y = 1; y <= board.height; ++y)
        for (int x = 1; x <= board.width; ++x)
            if (const int code = puzzle.grid[x][y]; isAnyIsland(code))
                board.islands.push_back({x, y, code % cellDoneOffset});
    return board;
}

// `board` is replaced only on success; on a parse fault the message names the line and column
// readHas reports.
bool hasOrComplain(const std::string& text, const std::string& name, Streams& io, Board& board)
{
    complete::HasRead read = complete::readHas(text);
    if (!read.ok) {
        io.err << "kovra-cli: " << name << ": line " << read.line << ", column " << read.column << ": "
               << read.message << "\n";
        return false;
    }
    board = std::move(read.board);
    return true;
}

// A puzzle file starts with its mode, a byte of 0 to 3; a .has text with a digit or a space.
bool looksLikePuzzleFile(const std::string& bytes)
{
    // A .has text begins with a digit or a space, both far above 3, so it fails this test. Empty
    // input fails it too and is then parsed as .has, where readHas names the fault.
    return !bytes.empty() && static_cast<unsigned char>(bytes[0]) <= modeSolved;
}

// IN read whole, as a .has board into `board` or as a puzzle file into `puzzle`; "-" is standard
// input, in whichever of the two it is. On failure says why on standard error.
bool readInput(const std::string& path, Streams& io, bool& has, Board& board)
{
    if (path != "-" && !has)
        return readOrComplain(path, io);
    std::string text;
    // The same size cap holds for both formats, since standard input is read before its format is
    // known.
    if (!readTextOrComplain(path, io, text, maxHasBytes))
        return false;
    const std::string name = path == "-" ? "standard input" : path;
    // A named .has file already has `has` set; for standard input the first byte decides.
    has = has || !looksLikePuzzleFile(text);
    if (has)
        return hasOrComplain(text, name, io, board);
    // The text is wrapped as an opened FileRead so it goes through the same decoding and paint as
    // a file read by path.
    FileRead file;
    file.opened = true;
    file.bytes.assign(text.begin(), text.end());
    const ReadResult read = readAsWindow(file);
    if (!read.ok)
        io.err << "kovra-cli: cannot read " << name << ": " << read.reason << "\n";
    return read.ok;
}

// Breaks the row-major canvas every `width` entries with no trailing newline: width 3 and entries
// abcdef give "abc\ndef".
std::string picture(const std::vector<std::uint8_t>& canvas, int width)
{
    std::string text;
    for (std::size_t i = 0; i < canvas.size(); ++i) {
        if (i > 0 && i % static_cast<std::size_t>(width) == 0)
            text += '\n';
        text += pictureChar(canvas[i]);
    }
    return text;
}

// The file the window opens to show the answer: what a successful auto-solve leaves (every
// island done, its runs laid, mode 3) with an empty history; with no solution the islands alone.
void setAnswer(const Board& board, const complete::Problem& problem, const complete::Solution* solution,
               int message)
{
    int width = 0;
    const std::vector<std::uint8_t> canvas =
        complete::solutionCanvas(board, problem, solution ? *solution : complete::Solution{}, 1, width);
    // Only cells 1..W by 1..H are written; the size and the outside ring stay as the read puzzle
    // file left them, which fits `board` because -o is refused for .has input. The index (y - 1) *
    // width + (x - 1) takes one canvas entry a cell, as spread 1 gives.
    for (int x = 1; x <= board.width; ++x)
        for (int y = 1; y <= board.height; ++y) {
            std::uint8_t code = canvas[static_cast<std::size_t>((y - 1) * width + (x - 1))];
            // With a solution every island becomes done, 4 becoming 14; without one the islands
            // keep their plain codes.
            if (solution && isIsland(code))
                code = static_cast<std::uint8_t>(code + cellDoneOffset);
            puzzle.grid[x][y] = code;
        }
    const int islands = static_cast<int>(board.islands.size());
    puzzle.mode = modeSolved;
    // initState 2 marks the board as painted, so the window's first paint does not reset it.
    puzzle.initState = 2;
    puzzle.historyLength = 0;
    std::fill(std::begin(puzzle.historyKind), std::end(puzzle.historyKind), 0);
    std::fill(std::begin(puzzle.historyX), std::end(puzzle.historyX), 0);
    std::fill(std::begin(puzzle.historyY), std::end(puzzle.historyY), 0);
    puzzle.islandCount = islands;
    puzzle.remainingIslands = static_cast<std::int16_t>(solution ? 0 : islands);
    puzzle.messageIndex = static_cast<std::uint8_t>(message);
}

// The level a person's techniques give a unique puzzle and the steps of each technique:
// "medium (full capacity 12, only way left 5, no short circuit 1)".
std::string levelLine(const Board& board, std::chrono::steady_clock::time_point deadline)
{
    human::Limits limits;
    limits.deadline = deadline;
    // The rating shares the file's deadline with the search, so time the search used is gone for
    // it.
    const human::Result result = human::rate(board, limits);
    // Without a level the outcome's own name is given, except that running out of time reads the
    // same as the analyze line's "unknown (limit)".
    if (!result.level)
        return result.outcome == human::Outcome::unknown ? "unknown (limit)" : human::outcomeName(result.outcome);
    std::string text = std::string(human::levelName(*result.level)) + " (";
    bool first = true;
    // Only techniques used at least once are listed, comma-separated; with none the text ends in "
    // ()".
    for (int t = 0; t < human::techniqueCount; ++t)
        if (result.counts[t] > 0) {
            text += std::string(first ? "" : ", ") + human::techniqueName(static_cast<human::Technique>(t)) + " " +
                    std::to_string(result.counts[t]);
            first = false;
        }
    return text + ")";
}

// Shown only when standard error is a terminal and there is more than one input. "\r" returns to
// the start of the line and "\x1b[K" erases to its end, so each update overwrites the last and
// clear() leaves an empty line.
struct Progress {
    Streams& io;
    bool shown;
    void show(std::size_t done, std::size_t total, const std::string& name)
    {
        if (shown)
            io.err << "\ranalyze: " << done << "/" << total << " " << name << "\x1b[K" << std::flush;
    }
    void clear()
    {
        if (shown)
            io.err << "\r\x1b[K" << std::flush;
    }
};

// Options are checked before any file is read; then each input is read, searched and reported in
// turn. `worst` keeps the highest status, which works because unique 0, none 1, several 2,
// unreadable 3 and unknown 4 rise in that order.
int runAnalyze(const Arguments& args, Streams& io)
{
    const std::optional<std::string> output = args.value("output");
    if (output && args.inputs.size() > 1)
        return usageError(io, "-o takes one input file only", "analyze");
    // A .has name is refused here; a .has board on standard input is only found after reading, at
    // the check in the loop.
    if (output && isHasName(args.inputs[0]))
        return usageError(io, "-o writes a puzzle file, which a .has board does not fit", "analyze");
    double limit = defaultLimitSeconds;
    if (const std::optional<std::string> text = args.value("limit")) {
        const std::optional<double> seconds = secondsValue(*text, maxLimitSeconds);
        if (!seconds)
            return usageError(io, "--limit takes a decimal number of seconds above 0, not '" + *text + "'", "analyze");
        limit = *seconds;
    }
    const bool show = args.has("show");
    const bool level = args.has("level");
    // Both would write to standard output, mixing the pictures into the puzzle file.
    if (show && output == standardStream)
        return usageError(io, "--show and -o - would both write to standard output", "analyze");
    // With -o -, standard output carries the puzzle file alone and the answer's line goes to
    // standard error.
    std::ostream& report = output == standardStream ? io.err : io.out;

    Progress progress{io, io.errIsTerminal && args.inputs.size() > 1};
    int worst = exitSolved;
    for (std::size_t k = 0; k < args.inputs.size(); ++k) {
        const std::string& path = args.inputs[k];
        // Taken before the read, so the read's time counts against the limit too.
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(limit));
        bool has = isHasName(path);
        Board board;
        if (!readInput(path, io, has, board)) {
            // The unreadable line goes to io.out, not `report`, while readInput has already said
            // why on standard error.
            io.out << path << ": unreadable\n";
            worst = std::max(worst, int{exitUnreadable});
            continue;
        }
        if (output && has)
            return usageError(io, "-o writes a puzzle file, which a .has board does not fit", "analyze");
        // A puzzle file was read into `puzzle` by readInput; its islands become the board to
        // search.
        if (!has)
            board = boardOfPuzzle();

        progress.show(k + 1, args.inputs.size(), path);
        const complete::Problem problem = complete::buildProblem(board);
        complete::SearchLimits limits;
        // Two solutions are enough to tell a unique puzzle from one with several, so the search
        // stops at the second.
        limits.maxSolutions = 2;
        limits.deadline = deadline;
        const complete::SearchResult result = complete::search(problem, limits);
        const Count count = complete::countOf(result);
        std::string line;
        int status = exitSolved;
        switch (count) {
        case Count::unique:
            // The grade is how far the built-in solver gets; on a board it cannot hold that says
            // nothing about the puzzle, so none is given.
            line = complete::builtInSolverFits(board)
                       ? std::string("unique (") + complete::gradeName(complete::grade(board)) + ")"
                       : std::string("unique");
            break;
        case Count::several:
            line = "several solutions";
            status = exitUnsolved;
            break;
        case Count::none:
            line = "no solution";
            status = exitInconsistent;
            break;
        case Count::unknown:
            line = "unknown (limit)";
            status = exitUnknown;
            break;
        }
        // The progress line is erased first so the result does not land behind it.
        progress.clear();
        report << path << ": " << line << "\n";
        if (level && count == Count::unique)
            report << "  level: " << levelLine(board, deadline) << "\n";

        if (show && !result.solutions.empty()) {
            // Spread 2 leaves a gap between cells of a .has board, where islands may sit side by
            // side, so every bridge between them shows.
            const int spread = has ? 2 : 1;
            int width = 0;
            const auto first = complete::solutionCanvas(board, problem, result.solutions[0], spread, width);
            io.out << picture(first, width) << "\n";
            if (result.solutions.size() > 1) {
                auto second = complete::solutionCanvas(board, problem, result.solutions[1], spread, width);
                io.out << "\n" << picture(second, width) << "\n";
                std::string marked = picture(first, width);
                // `c` indexes the text, which has a '\n' after each row, so it moves one further
                // at each row start: with width 3, i = 3 gives c = 4, skipping the '\n' at text
                // index 3.
                for (std::size_t i = 0, c = 0; i < first.size(); ++i, ++c) {
                    if (i > 0 && i % static_cast<std::size_t>(width) == 0)
                        ++c;  // the line end
                    if (first[i] != second[i])
                        marked[c] = '*';
                }
                io.out << "\n" << marked << "\n";
            }
        }

        if (output) {
            // Nothing is written for unknown, but the file still counts with exitUnknown.
            if (count == Count::unknown) {
                io.err << "kovra-cli: " << *output << " not written: the limit ran out before an answer\n";
            } else {
                // With several solutions the first one found is written, together with message 5.
                const complete::Solution* solution = result.solutions.empty() ? nullptr : &result.solutions[0];
                setAnswer(board, problem, solution,
                          count == Count::none ? inconsistentMessage
                          : count == Count::several ? severalSolutionsMessage : 0);
                // A failed write ends the whole run at once with exitCannotWrite.
                if (!writeOrComplain(*output, io))
                    return exitCannotWrite;
            }
        }
        worst = std::max(worst, status);
    }
    // Standard output is checked once at the end, since a full disk or closed pipe may only show
    // after buffering.
    if (!outputWritten(io))
        return exitCannotWrite;
    return worst;
}

constexpr Option options[] = {outputOption, {"show", 0, false}, {"level", 0, false}, {"limit", 0, true}};

}  // namespace

const Command analyzeCommand{
    "analyze", "IN... [--show] [--level] [-o OUT.blg] [--limit S]", "count the solutions, grade a unique puzzle",
    "Usage: kovra-cli analyze IN... [--show] [--level] [-o OUT.blg] [--limit SECONDS]\n"
    "Searches every solution of the islands of each IN with the complete solver; bridges and\n"
    "done marks in the file do not matter, nor does its mode. IN is a puzzle file, or a board\n"
    "of the hashi benchmark format when its name ends in .has (first line \"COLS ROWS ISLANDS\",\n"
    "then ROWS lines of COLS numbers, 0 water, 1-8 an island, up to 60 x 60; there islands side\n"
    "by side are joined directly, while on a puzzle file they never are). - reads standard\n"
    "input, either of the two.\n"
    "\n"
    "Prints one line a file:\n"
    "  NAME: unique (deduction)  the auto-solver's sweeps alone solve it\n"
    "  NAME: unique (trial)      the auto-solver solves it with trial steps\n"
    "  NAME: unique (search)     only the complete search solves it\n"
    "  NAME: unique              a .has board larger than the auto-solver holds, 30 x 40\n"
    "                            (2W - 1 x 2H - 1 with islands side by side): no grade\n"
    "  NAME: several solutions\n"
    "  NAME: no solution\n"
    "  NAME: unknown (limit)     the time limit ran out first\n"
    "  NAME: unreadable\n"
    "\n"
    "  --show               also the solution as a picture; for several solutions two of them\n"
    "                       and a third picture with * on every cell where they differ. A .has\n"
    "                       board is drawn with a gap between its cells, so that every bridge shows\n"
    "  --level              after the line of a unique puzzle, its level by a person's\n"
    "                       techniques and the steps of each (kovra-cli explain prints them):\n"
    "                         level: medium (full capacity 12, only way left 5, no short circuit 1)\n"
    "                       easy, medium, hard or expert; unknown (limit) when the time ran out\n"
    "  -o, --output OUT.blg also write the answer as a puzzle file for the window: the solution\n"
    "                       as the auto-solver leaves it, one of them with message 5 when there\n"
    "                       are several, the islands alone with message 1 when there is none;\n"
    "                       one puzzle file IN only, and nothing is written for unknown.\n"
    "                       With -o -, standard output carries that file alone and the line\n"
    "                       goes to standard error (not with --show)\n"
    "  --limit SECONDS      give up on a file after this long (default 10): unknown, never a\n"
    "                       wrong answer; a decimal number such as 10 or 2.5\n"
    "\n"
    "Exit status (the highest of all files): 0 unique, 1 no solution, 2 several solutions,\n"
    "3 unreadable, 4 unknown, 64 usage error, 73 OUT could not be written.\n",
    options, 1, 0, runAnalyze};

}  // namespace kovra::cli
