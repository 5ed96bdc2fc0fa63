// explain: the steps a person takes to solve a puzzle, easiest first, with the level they add
// up to.
#include "cli/command.h"

#include "formats/formats.h"
#include "human/human.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string_view>

namespace kovra::cli {

namespace {

// The default when --limit is absent, and the largest value --limit accepts.
constexpr double defaultLimitSeconds = 10;
constexpr double maxLimitSeconds = 1e6;

// Compares the last characters of path, lowercased byte by byte, with extension, so "A.BLG"
// matches ".blg"; extension must itself be lowercase to match anything.
bool endsWith(const std::string& path, std::string_view extension)
{
    if (path.size() < extension.size())
        return false;
    std::string ending = path.substr(path.size() - extension.size());
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == extension;
}

// Copies only the islands. It scans rows top to bottom and each row left to right from 1, so
// board.islands comes out in row-major order, and the island indexes used below refer to that
// order; cells holding 0 are empty.
complete::Board boardOfFormats(const formats::Board& b)
{
    complete::Board board;
    board.width = b.width;
    board.height = b.height;
    for (int y = 1; y <= b.height; ++y)
        for (int x = 1; x <= b.width; ++x)
            if (const int n = b.islands[b.at(x, y)])
                board.islands.push_back({x, y, n});
    return board;
}

// IN as analyze reads it (a puzzle file, a .has board), or as import reads it (a picture, a URL,
// a pzprv3 file, a game id; "-" is standard input).
int readBoard(const std::string& input, Streams& io, complete::Board& board)
{
    // A .has name is only ever read as a .has board. Its parse faults name line and column and
    // count as unreadable.
    if (endsWith(input, ".has")) {
        std::string text;
        if (!readTextOrComplain(input, io, text))
            return exitUnreadable;
        const complete::HasRead read = complete::readHas(text);
        if (!read.ok) {
            io.err << "kovra-cli: " << input << ": line " << read.line << ", column " << read.column << ": "
                   << read.message << "\n";
            return exitUnreadable;
        }
        board = read.board;
        return exitSolved;
    }
    // A .blg name is a puzzle file only, and it is complained about if it is not one.
    if (endsWith(input, ".blg")) {
        if (!readOrComplain(input, io))
            return exitUnreadable;
        board = boardOfFormats(boardOfPuzzle());
        return exitSolved;
    }
    // Any other name: a puzzle file first, quietly, as a text file is no puzzle file and goes on
    // to the formats.
    if (input != "-" && readAsWindow(input).ok) {
        board = boardOfFormats(boardOfPuzzle());
        return exitSolved;
    }
    // Anything left goes to the format detector. readSource with itself false lets an argument
    // that names no file be taken as a URL or an id.
    Source source;
    if (!readSource(input, false, io, source))
        return exitUnreadable;
    // detect picks the format from the text and decode parses it in that format. A fault's place
    // and message are folded into one error.
    const formats::Decoded decoded = formats::decode(formats::detect(source.text), source.text);
    if (decoded.fault) {
        io.err << "kovra-cli: " << source.name << ": neither a puzzle file nor a puzzle in a known format ("
               << formats::placeOf(decoded.fault) << ": " << decoded.fault.message << ")\n";
        return exitUnreadable;
    }
    board = boardOfFormats(decoded.board);
    return exitSolved;
}

// lo equal to hi is an exact count, lo 0 an upper bound, and anything else a lower bound whose hi
// is not printed; e.g. lo 1, hi 2 prints ">= 1", lo 0, hi 1 prints "<= 1", lo 0, hi 0 prints "=
// 0".
std::string boundText(const human::Bound& b)
{
    if (b.lo == b.hi)
        return "= " + std::to_string(b.lo);
    if (b.lo == 0)
        return "<= " + std::to_string(b.hi);
    return ">= " + std::to_string(b.lo);
}

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += {'\\', c};
        else if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else
            out += c;
    }
    return out + "\"";
}

// Lists in technique order only the techniques used at least once, as "name count" joined by ", ".
// It is empty when no step was taken.
std::string countsText(const human::Result& result)
{
    std::string text;
    for (int t = 0; t < human::techniqueCount; ++t)
        if (result.counts[t] > 0) {
            text += text.empty() ? "" : ", ";
            text += std::string(human::techniqueName(static_cast<human::Technique>(t))) + " " +
                    std::to_string(result.counts[t]);
        }
    return text;
}

// Numbers the steps from 1. Under each, indented three spaces, come the bounds it set, joined by
// ", ". The problem is rebuilt here because pairText needs it to name a pair's islands.
void printText(const complete::Board& board, const human::Result& result, bool japanese, std::ostream& out)
{
    const complete::Problem problem = complete::buildProblem(board);
    int number = 0;
    for (const human::Step& step : result.steps) {
        out << ++number << ". "
            << (japanese ? human::techniqueNameJa(step.technique) : human::techniqueName(step.technique)) << ": "
            << (japanese ? step.reasonJa : step.reason) << "\n   ";
        bool first = true;
        for (const human::Bound& b : step.conclusions) {
            out << (first ? "" : ", ") << human::pairText(board, problem, b.pair) << " " << boundText(b);
            first = false;
        }
        out << "\n";
    }
}

// Prints one object: outcome, then level or null, then a count for every technique including
// zeros, then the steps, each on its own line.
void printJson(const complete::Board& board, const human::Result& result, std::ostream& out)
{
    const complete::Problem problem = complete::buildProblem(board);
    // Turns an island index into "[x, y]" from the board's coordinates.
    const auto place = [&](int island) {
        const complete::Island& is = board.islands[static_cast<std::size_t>(island)];
        return "[" + std::to_string(is.x) + ", " + std::to_string(is.y) + "]";
    };
    out << "{\"outcome\": " << jsonString(human::outcomeName(result.outcome)) << ", \"level\": "
        << (result.level ? jsonString(human::levelName(*result.level)) : "null") << ", \"counts\": {";
    for (int t = 0; t < human::techniqueCount; ++t)
        out << (t ? ", " : "") << jsonString(human::techniqueKey(static_cast<human::Technique>(t))) << ": "
            << result.counts[t];
    out << "},\n \"steps\": [";
    for (std::size_t k = 0; k < result.steps.size(); ++k) {
        const human::Step& step = result.steps[k];
        out << (k ? ",\n  " : "\n  ") << "{\"technique\": " << jsonString(human::techniqueKey(step.technique))
            << ", \"rank\": " << human::techniqueRank(step.technique) << ", \"islands\": [";
        for (std::size_t i = 0; i < step.islands.size(); ++i)
            out << (i ? ", " : "") << place(step.islands[i]);
        out << "], \"bounds\": [";
        for (std::size_t i = 0; i < step.conclusions.size(); ++i) {
            const human::Bound& b = step.conclusions[i];
            // A bound names its pair by index into problem.pairs. The pair's ends a and b are
            // island indexes, printed as places.
            const complete::Pair& p = problem.pairs[static_cast<std::size_t>(b.pair)];
            out << (i ? ", " : "") << "{\"from\": " << place(p.a) << ", \"to\": " << place(p.b)
                << ", \"min\": " << int{b.lo} << ", \"max\": " << int{b.hi} << "}";
        }
        out << "], \"forced\": " << step.forced << ", \"reason\": " << jsonString(step.reason)
            << ", \"reasonJa\": " << jsonString(step.reasonJa) << "}";
    }
    // An empty step list closes as "[]" on the same line; otherwise the bracket gets its own
    // indented line.
    out << (result.steps.empty() ? "" : "\n ") << "]}\n";
}

// The board after the first `steps` steps: its islands, and as bridges what they know for certain.
formats::Board boardAfter(const complete::Board& board, const human::Result& result, std::size_t steps)
{
    // Only a bound's lo is laid, the count the steps know for certain, while hi only limits. A
    // later step on the same pair overwrites an earlier one.
    const complete::Problem problem = complete::buildProblem(board);
    std::vector<std::uint8_t> laid(problem.pairs.size(), 0);
    // A steps value past the end of the list stops there; 0 lays nothing and leaves the islands
    // alone.
    for (std::size_t k = 0; k < steps && k < result.steps.size(); ++k)
        for (const human::Bound& b : result.steps[k].conclusions)
            laid[static_cast<std::size_t>(b.pair)] = b.lo;
    formats::Board out = islandsOf(board);
    for (std::size_t e = 0; e < problem.pairs.size(); ++e) {
        if (laid[e] == 0)
            continue;
        const complete::Pair& p = problem.pairs[e];
        const complete::Island& a = board.islands[static_cast<std::size_t>(p.a)];
        const complete::Island& b = board.islands[static_cast<std::size_t>(p.b)];
        // Lays the count on the right edge (or, for a vertical pair, the lower edge) of each cell
        // from a up to the cell just before b, so a run is drawn when a lies left of or above b;
        // e.g. a at x 2 and b at x 5 mark cells 2, 3 and 4.
        if (p.horizontal)
            for (int x = a.x; x < b.x; ++x)
                out.right[out.at(x, a.y)] = laid[e];
        else
            for (int y = a.y; y < b.y; ++y)
                out.below[out.at(a.x, y)] = laid[e];
    }
    return out;
}

int runExplain(const Arguments& args, Streams& io)
{
    double limit = defaultLimitSeconds;
    // Parsed with strtod, then refused unless it used all the text and is finite, above 0 and at
    // most maxLimitSeconds.
    if (const std::optional<std::string> text = args.value("limit")) {
        char* end = nullptr;
        limit = std::strtod(text->c_str(), &end);
        if (*end != '\0' || !std::isfinite(limit) || limit <= 0 || limit > maxLimitSeconds)
            return usageError(io, "--limit takes a number of seconds above 0, not '" + *text + "'", "explain");
    }
    const bool json = args.has("json"), japanese = args.has("japanese");
    const std::optional<std::string> output = args.value("output");
    std::optional<std::size_t> after;
    if (const std::optional<std::string> text = args.value("after")) {
        char* end = nullptr;
        // strtoull turns "-1" into a huge value and gives 0 for "". So an empty text and a leading
        // minus are refused on their own checks, as is anything above a million steps.
        const unsigned long long n = std::strtoull(text->c_str(), &end, 10);
        if (text->empty() || *end != '\0' || (*text)[0] == '-' || n > 1000000)
            return usageError(io, "--after takes a number of steps, not '" + *text + "'", "explain");
        after = static_cast<std::size_t>(n);
    }
    // --after and -o are given both or neither; one alone is a usage error.
    if (after.has_value() != output.has_value())
        return usageError(io, "--after and -o go together", "explain");
    if (json && japanese)
        return usageError(io, "--json carries both texts; --japanese is for the text output", "explain");

    const std::string& input = args.inputs[0];
    complete::Board board;
    // An unreadable IN prints its reason on standard error and still prints the first-line form
    // "IN: unreadable" on standard output.
    if (const int status = readBoard(input, io, board); status != exitSolved) {
        io.out << input << ": unreadable\n";
        return status;
    }
    human::Limits limits;
    // The limit becomes an absolute deadline on the steady clock, converted from fractional
    // seconds; e.g. 2.5 stops the work two and a half seconds from now.
    limits.deadline = std::chrono::steady_clock::now() +
                      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(limit));
    const human::Result result = human::explain(board, limits);

    // Only solved keeps exit 0; unknown maps to exitUnknown, 4 in the help.
    int status = exitSolved;
    switch (result.outcome) {
    case human::Outcome::solved: break;
    case human::Outcome::noSolution: status = exitInconsistent; break;
    case human::Outcome::several: status = exitUnsolved; break;
    case human::Outcome::unknown: status = exitUnknown; break;
    }
    if (json) {
        printJson(board, result, io.out);
    } else {
        io.out << input << ": ";
        // result.level is tested here and again below, and only when it is set are the level,
        // counts and steps printed.
        if (result.level)
            io.out << "unique, level " << human::levelName(*result.level) << " (" << countsText(result) << ")\n";
        else if (result.outcome == human::Outcome::unknown)
            io.out << "unknown (limit)\n";
        else
            io.out << human::outcomeName(result.outcome) << "\n";
        if (result.level)
            printText(board, result, japanese, io.out);
    }
    // OUT is written only when there is a level. Otherwise a message says nothing was written, and
    // the exit stays the outcome's.
    if (output && result.level) {
        // A puzzle file holds only 6..30 columns and 6..40 rows, so a board of any other size from
        // another format is refused with exitBadInput.
        if (board.width < 6 || board.width > 30 || board.height < 6 || board.height > 40) {
            io.err << "kovra-cli: " << *output << " not written: a puzzle file holds 6..30 x 6..40 cells, not "
                   << board.width << " x " << board.height << "\n";
            return exitBadInput;
        }
        const formats::Board laid = boardAfter(board, result, *after);
        if (const std::optional<formats::BridgeFault> fault = formats::bridgeFault(laid)) {
            // Islands side by side in a .has board: a bridge there covers no cell of a puzzle file.
            io.err << "kovra-cli: " << *output << " not written: " << fault->message << "\n";
            return exitBadInput;
        }
        // Encodes the laid board as an imported puzzle file in solve mode and writes it through
        // writeOrComplain.
        const PuzzleBytes bytes = importedPuzzleFile(laid);
        if (!writeOrComplain(*output, {reinterpret_cast<const char*>(bytes.data), bytes.size}, io))
            return exitCannotWrite;
    } else if (output) {
        io.err << "kovra-cli: " << *output << " not written: no steps without a unique solution\n";
    }
    // Flushes standard output, and a failed flush turns any outcome into exitCannotWrite.
    if (!outputWritten(io))
        return exitCannotWrite;
    return status;
}

// The options explain takes beyond --help: two flags, two valued options, and -o/--output.
constexpr Option options[] = {{"json", 0, false}, {"japanese", 0, false}, {"limit", 0, true}, {"after", 0, true},
                               outputOption};

}  // namespace

// With minInputs and maxInputs both 1, explain takes exactly one IN, so runExplain reads inputs[0]
// without a check.
const Command explainCommand{
    "explain", "IN [--json | --japanese] [--after N -o OUT.blg] [--limit S]",
    "the steps a person takes, and the level",
    "Usage: kovra-cli explain IN [--json | --japanese] [--after N -o OUT.blg] [--limit SECONDS]\n"
    "Solves the islands of IN the way a person does, always by the easiest step left, and prints\n"
    "each step: its technique, why (one line), and the bounds it sets on pairs of islands, as\n"
    "\"(X1, Y1)-(X2, Y2) = N\" (exactly N bridges), \">= N\" or \"<= N\". Columns and rows count\n"
    "from 1 at the top left. IN is read as analyze reads it (a puzzle file, or a .has board) or\n"
    "as import reads a SOURCE (a picture, a URL, a pzprv3 file, a game id; - is standard input);\n"
    "a name ending in .blg is a puzzle file only.\n"
    "\n"
    "The techniques, easiest first:\n"
    "  1 full capacity     an island's number is all (or all but a few) its open directions take\n"
    "  2 only way left     a finished island or a laid bridge closes a run\n"
    "  3 few left          no direction takes more than the island still needs\n"
    "  3 no short circuit  a bridge that would finish a group cut off from the rest is ruled out\n"
    "  4 must reach out    a group with a single way out uses it\n"
    "  5 lookahead         assume a bridge more or less (a double, none), follow 1-4 to a broken\n"
    "                      rule\n"
    "  6 nested lookahead  the same following 1-5; case split: the complete search decides a pair\n"
    "The level is the hardest technique needed: easy (1-2), medium (up to 4), hard (5),\n"
    "expert (6).\n"
    "\n"
    "The first line:\n"
    "  NAME: unique, level LEVEL (TECHNIQUE COUNT, ...)\n"
    "  NAME: no solution | several solutions | unknown (limit) | unreadable\n"
    "\n"
    "  --json            the outcome, level, counts and steps as one JSON object, with the\n"
    "                    reasons in English and Japanese, the islands as [column, row], and for\n"
    "                    a lookahead the pairs its assumption forced before a rule broke\n"
    "  --japanese        the reasons in Japanese\n"
    "  --after N -o OUT.blg\n"
    "                    also write the puzzle file after the first N steps: the islands, and\n"
    "                    as bridges what the steps know for certain, in solve mode (a unique\n"
    "                    puzzle of 6..30 x 6..40 cells only; 0 is the puzzle itself)\n"
    "  --limit SECONDS   give up after this long (default 10): unknown, never a wrong answer\n"
    "\n"
    "Exit status: 0 unique, 1 no solution, 2 several solutions, 3 unreadable, 4 unknown,\n"
    "64 usage error, 65 OUT cannot hold the board, 73 OUT could not be written.\n",
    options, 1, 1, runExplain};

}  // namespace kovra::cli
