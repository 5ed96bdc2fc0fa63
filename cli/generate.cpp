// generate: new puzzles with exactly one solution, at a size and a grade, on several threads.
#include "cli/batch.h"
#include "cli/command.h"

#include "board/board.h"
#include "complete/complete.h"
#include "formats/formats.h"
#include "generate/generate.h"
#include "human/human.h"
#include "puzzlefile/puzzlefile.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <random>
#include <system_error>
#include <thread>

namespace kovra::cli {

namespace {

using complete::Grade;
using Clock = std::chrono::steady_clock;

constexpr double defaultLimitSeconds = 60;
constexpr double maxLimitSeconds = 1e6;
constexpr std::uint64_t maxCount = 1'000'000;
constexpr unsigned maxJobs = 256;
// Two or three islands always make a chain, each end joined only to the middle island: the
// sweeps lay every bridge of an end island, so no such puzzle needs a trial step.
constexpr int fewestBeyondDeduction = 4;

std::optional<std::uint64_t> wholeNumber(const std::string& text)
{
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::optional<Grade> gradeNamed(const std::string& name)
{
    for (const Grade grade : {Grade::deduction, Grade::trial, Grade::search})
        if (name == complete::gradeName(grade))
            return grade;
    return std::nullopt;
}

std::optional<human::Level> levelNamed(const std::string& name)
{
    for (const human::Level level : {human::Level::easy, human::Level::medium, human::Level::hard, human::Level::expert})
        if (name == human::levelName(level))
            return level;
    return std::nullopt;
}

// "WxH" within the window's limits; on failure `problem` says what is wrong.
bool parseSize(const std::string& text, int& width, int& height, std::string& problem)
{
    const std::size_t x = text.find_first_of("xX");
    const std::optional<std::uint64_t> w = x == std::string::npos ? std::nullopt : wholeNumber(text.substr(0, x));
    const std::optional<std::uint64_t> h = x == std::string::npos ? std::nullopt : wholeNumber(text.substr(x + 1));
    if (!w || !h) {
        problem = "the size is WIDTHxHEIGHT, for example 15x15, not '" + text + "'";
        return false;
    }
    if (*w < minBoardWidth || *w > maxBoardWidth || *h < minBoardHeight || *h > maxBoardHeight) {
        problem = "a board is " + std::to_string(minBoardWidth) + " to " + std::to_string(maxBoardWidth) +
                  " columns and " + std::to_string(minBoardHeight) + " to " + std::to_string(maxBoardHeight) +
                  " rows, not " + text;
        return false;
    }
    width = static_cast<int>(*w);
    height = static_cast<int>(*h);
    return true;
}

// The .blg bytes `import` writes for these islands.
std::string puzzleFileOf(const complete::Board& board)
{
    const PuzzleBytes bytes = importedPuzzleFile(islandsOf(board));
    return {reinterpret_cast<const char*>(bytes.data), bytes.size};
}

std::string pictureOf(const complete::Board& board)
{
    return formats::encode(formats::Format::text, islandsOf(board)).text;
}

// Puzzle i of the batch is made from puzzleSeed(seed, i) alone; the batch hands them over in
// order, so the output never depends on the threads' timing, nor on how many threads there are.
using Batch = OrderedBatch<std::optional<generate::Puzzle>>;

Batch::Make puzzleMaker(const generate::Request& request, std::uint64_t seed, double limitSeconds)
{
    const auto limit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limitSeconds));
    return [request, seed, limit](std::uint64_t index, const std::atomic<bool>& stop) {
        generate::Limits limits;
        limits.deadline = Clock::now() + limit;
        limits.stop = &stop;
        return generate::generate(request, generate::puzzleSeed(seed, index), limits);
    };
}

// At most a few updates a second, so that a batch of small puzzles is not held up by the terminal.
struct Progress {
    Streams& io;
    bool shown;
    Clock::time_point start = Clock::now();
    Clock::time_point last{};
    void show(std::uint64_t done, std::uint64_t total)
    {
        const Clock::time_point now = Clock::now();
        if (!shown || (done != total && done != 0 && now - last < std::chrono::milliseconds(100)))
            return;
        last = now;
        const double seconds = std::chrono::duration<double>(now - start).count();
        char rate[32];
        std::snprintf(rate, sizeof rate, "%.1f", seconds > 0 ? static_cast<double>(done) / seconds : 0.0);
        io.err << "\rgenerate: " << done << "/" << total << ", " << rate << " puzzles/s\x1b[K" << std::flush;
    }
    void clear()
    {
        if (shown)
            io.err << "\r\x1b[K" << std::flush;
        last = {};  // shown again at the next puzzle
    }
};

int runGenerate(const Arguments& args, Streams& io)
{
    constexpr std::string_view name = "generate";
    if (args.inputs.empty())
        return usageError(io, "no size given: generate takes WIDTHxHEIGHT, for example 15x15", name);
    if (args.inputs.size() > 1)
        return usageError(io, "one size only, not '" + args.inputs[0] + "' and '" + args.inputs[1] + "'", name);
    generate::Request request;
    std::string problem;
    if (!parseSize(args.inputs[0], request.width, request.height, problem))
        return usageError(io, problem, name);

    if (const std::optional<std::string> text = args.value("grade")) {
        const std::optional<Grade> grade = gradeNamed(*text);
        if (!grade)
            return usageError(io, "--grade takes deduction, trial or search, not '" + *text + "'", name);
        request.grade = *grade;
    }
    if (const std::optional<std::string> text = args.value("level")) {
        if (args.has("grade"))
            return usageError(io, "--level and --grade are two ways to ask how hard; give one", name);
        request.level = levelNamed(*text);
        if (!request.level)
            return usageError(io, "--level takes easy, medium, hard or expert, not '" + *text + "'", name);
        if (!generate::offered(request))
            return usageError(io, std::string("the ") + human::levelName(*request.level) + " level is not offered on " +
                                      args.inputs[0] + ": it is made only on boards of " +
                                      std::to_string(generate::expertLeastCells) + " to " +
                                      std::to_string(generate::expertMostCells) +
                                      " cells (10x10 to 20x20), where one is found within a second",
                              name);
    }
    const int most = generate::mostIslands(request.width, request.height);
    if (const std::optional<std::string> text = args.value("islands")) {
        const std::optional<std::uint64_t> islands = wholeNumber(*text);
        if (!islands || *islands < 2 || *islands > static_cast<std::uint64_t>(most))
            return usageError(io, "--islands takes a whole number from 2 to " + std::to_string(most) + " on " +
                                      args.inputs[0] + ", not '" + *text + "'", name);
        request.islands = static_cast<int>(*islands);
        if (request.grade != Grade::deduction && request.islands < fewestBeyondDeduction)
            return usageError(io, "a puzzle of " + std::to_string(request.islands) + " islands is always of the deduction grade (the auto-solver's "
                                  "sweeps solve every one); the " + complete::gradeName(request.grade) +
                                  " grade needs --islands " + std::to_string(fewestBeyondDeduction) + " or more",
                              name);
    }
    std::uint64_t count = 1;
    const bool batch = args.has("count");
    if (batch) {
        const std::string text = *args.value("count");
        const std::optional<std::uint64_t> k = wholeNumber(text);
        if (!k || *k < 1 || *k > maxCount)
            return usageError(io, "--count takes a whole number from 1 to " + std::to_string(maxCount) + ", not '" +
                                      text + "'", name);
        count = *k;
    }
    std::optional<std::uint64_t> seed;
    if (const std::optional<std::string> text = args.value("seed")) {
        seed = wholeNumber(*text);
        if (!seed)
            return usageError(io, "--seed takes a whole number from 0 to 18446744073709551615, not '" + *text + "'",
                              name);
    }
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    if (const std::optional<std::string> text = args.value("jobs")) {
        const std::optional<std::uint64_t> j = wholeNumber(*text);
        if (!j || *j < 1 || *j > maxJobs)
            return usageError(io, "--jobs takes a whole number from 1 to " + std::to_string(maxJobs) + ", not '" +
                                      *text + "'", name);
        jobs = static_cast<unsigned>(*j);
    }
    double limit = defaultLimitSeconds;
    if (const std::optional<std::string> text = args.value("limit")) {
        const std::optional<double> seconds = secondsValue(*text, maxLimitSeconds);
        if (!seconds)
            return usageError(io, "--limit takes a decimal number of seconds above 0, not '" + *text + "'", name);
        limit = *seconds;
    }
    const std::optional<std::string> output = args.value("output");
    if (batch && output == standardStream)
        return usageError(io, "with --count, -o names a folder; without -o the puzzles go to standard output", name);

    if (!seed) {
        std::random_device device;
        seed = (std::uint64_t{device()} << 32 | device()) ^
               static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
        io.err << "seed: " << *seed << "\n";
    }

    // With --count, -o names a folder of WxH-GRADE-SEED-NNNN.blg files.
    std::filesystem::path folder;
    if (output && batch) {
        folder = *output;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error || !std::filesystem::is_directory(folder)) {
            io.err << "kovra-cli: cannot make the folder " << *output << ": "
                   << (error ? error.message() : "a file of that name is in the way") << "\n";
            return exitCannotWrite;
        }
    }
    const std::string hardness = request.level ? human::levelName(*request.level) : complete::gradeName(request.grade);
    const std::string stem = std::to_string(request.width) + "x" + std::to_string(request.height) + "-" + hardness +
                             "-" + std::to_string(*seed) + "-";
    const std::size_t digits = std::max<std::size_t>(4, std::to_string(count).size());

    Batch work(count, puzzleMaker(request, *seed, limit));
    const unsigned wanted = static_cast<unsigned>(std::min<std::uint64_t>(jobs, count));
    std::string refusal;
    if (const unsigned started = work.start(wanted, refusal); started < wanted)
        io.err << "kovra-cli: generate: the system allowed " << started << " of " << wanted << " threads ("
               << refusal << "); going on with " << (started == 0 ? "this one alone" : "those") << "\n";
    Progress progress{io, io.errIsTerminal && count > 1};
    progress.show(0, count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::optional<generate::Puzzle> puzzle = work.take(i);
        if (!puzzle) {
            work.stop();
            progress.clear();
            io.err << "kovra-cli: no " << args.inputs[0] << " puzzle of the " << hardness
                   << (request.level ? " level" : " grade") << " found within " << limit << " s";
            if (count > 1)
                io.err << " (puzzle " << i + 1 << " of " << count << ")";
            if (!request.level && request.grade == Grade::search)
                io.err << "; more islands (--islands) or a larger board make one likelier";
            io.err << "\n";
            return exitUnsolved;
        }
        if (!output) {
            progress.clear();  // standard output may be the same terminal
            io.out << (i > 0 ? "\n" : "") << pictureOf(puzzle->board) << std::flush;
            if (!io.out)
                break;  // standard output is gone; run() says why
        } else {
            std::string path = *output;
            if (batch) {
                std::string number = std::to_string(i + 1);
                number.insert(0, digits - number.size(), '0');
                path = (folder / (stem + number + ".blg")).string();
            }
            if (!writeOrComplain(path, puzzleFileOf(puzzle->board), io)) {
                work.stop();
                progress.clear();
                return exitCannotWrite;
            }
        }
        progress.show(i + 1, count);
    }
    work.stop();
    progress.clear();
    return exitSolved;
}

constexpr Option options[] = {
    outputOption,      {"grade", 0, true}, {"level", 0, true}, {"islands", 0, true}, {"seed", 0, true},
    {"count", 0, true}, {"jobs", 0, true},  {"limit", 0, true},
};

}  // namespace

const Command generateCommand{
    "generate", "WxH [--level L | --grade G] [--islands N] [--seed S] [--count K] [-o OUT] [--jobs J]",
    "new puzzles with exactly one solution",
    "Usage: kovra-cli generate WxH [--level easy|medium|hard|expert | --grade deduction|trial|search]\n"
    "                             [--islands N] [--seed S] [--count K] [-o OUT] [--jobs J]\n"
    "                             [--limit SECONDS]\n"
    "Makes new puzzles of W columns and H rows (6 to 30 by 6 to 40), each with exactly one\n"
    "solution (proved by the complete solver) and exactly the level or grade asked, as analyze\n"
    "gives it: islands 1 to 8, never side by side, spread over the whole board with long bridges,\n"
    "open water and crowded parts, never most of them on rows or columns of one parity.\n"
    "\n"
    "  --level LEVEL        how hard for a person, as explain rates it: easy (techniques 1-2),\n"
    "                       medium (up to 4), hard (needs a one-step lookahead) or expert (needs\n"
    "                       more); about as many islands as the desktop peer's puzzles hold (12\n"
    "                       on 7x7, 20 on 10x10, 36 on 15x15, 53 on 20x20, 102 on 30x40), few of\n"
    "                       them on a lattice. expert is offered on boards of 100 to 400 cells\n"
    "                       (10x10 to 20x20) only, and refused on others: smaller ones seldom\n"
    "                       have a puzzle that needs it, on larger ones one takes seconds\n"
    "  --grade GRADE        how hard for the auto-solver: deduction (its sweeps alone solve it),\n"
    "                       trial (it needs trial steps; the default without --level) or search\n"
    "                       (only the complete search does; none has been found on 6x6)\n"
    "  --islands N          about N islands (default: one per 10 cells, 4 at least), from 2 to one\n"
    "                       on every other cell of every other row; search takes a default of its\n"
    "                       own, more on a small board (11 on 7x7, 16 on 10x10) and four fifths of\n"
    "                       it on 30x40, and below 20x20 never fewer than that default; a level\n"
    "                       takes the peer's count (see --level). 2 or 3 islands make only\n"
    "                       deduction puzzles: trial and search are refused with fewer than 4\n"
    "  --seed S             the same seed and arguments make the same puzzles, byte for byte;\n"
    "                       without it a random seed is chosen and shown on standard error\n"
    "  --count K            K puzzles (default 1); then -o names a folder, made if missing, and\n"
    "                       the files are WxH-LEVEL-SEED-NNNN.blg (or WxH-GRADE-...), numbered\n"
    "                       from 0001\n"
    "  -o, --output OUT     write the puzzle file the window opens (what import writes for the\n"
    "                       same islands), - for standard output (one puzzle only); without -o\n"
    "                       the puzzles go to standard output as pictures, as import reads\n"
    "                       them, with a blank line between two\n"
    "  --jobs J             make J puzzles at once (default: the number of cores); the puzzles\n"
    "                       are the same whatever J is. Where the system refuses threads (a\n"
    "                       process limit), it goes on with those it got, or this one alone,\n"
    "                       and says so on standard error\n"
    "  --limit SECONDS      give up when a puzzle is not found within this long (default 60), a\n"
    "                       decimal number such as 60 or 2.5; a small board may have no puzzle\n"
    "                       of the search grade at all\n"
    "\n"
    "A progress line is shown on standard error while a batch runs, if that is a terminal.\n"
    "Workers make at most a few puzzles ahead of the one being written, so a slow reader of\n"
    "the output holds them back rather than filling memory.\n"
    "\n"
    "Exit status: 0 made, 2 no puzzle of the level or grade found within the limit (the puzzles\n"
    "made before it are kept), 64 usage error (also expert where it is not offered), 73 OUT\n"
    "could not be written.\n",
    options, 0, 0, runGenerate};

}  // namespace kovra::cli
