// The generator: how long a puzzle takes, and what the puzzles look like.
//
//   generate_bench [benchmark flags]     one Google Benchmark a size and grade (time per puzzle,
//                                        successive seeds), on one core
//   generate_bench --table [N]           median, 90th percentile and worst of N puzzles (default
//                                        101) a size and grade, seeds 1..N, one core
//   generate_bench --quality [N] [J] [--peer DIR]
//                                        N puzzles (default 1000) a size and grade on J threads
//                                        (default 2): island count, share of each number, share
//                                        of double bridges in the solution, how many the built-in
//                                        auto-solver solves; then the shape (generate::Shape):
//                                        bridge lengths, parity of rows and columns, open water;
//                                        every puzzle checked unique again. With --peer, the same
//                                        for the desktop peer's puzzles in DIR/WxH.txt, one game
//                                        id a line (bench/peer.sh writes them)
//   generate_bench --versus [N] [PEER]   side by side on one core: the median of N puzzles (default
//                                        101) made by Kovra and by the peer's generator (PEER, by
//                                        default /usr/games/sgt-bridges, asked for hard puzzles;
//                                        each timed from the line before it, its start-up left
//                                        out), the fastest of three rounds each
#include "board/board.h"
#include "formats/formats.h"
#include "complete/complete.h"
#include "generate/generate.h"
#include "solver/solver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numeric>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kovra;
using complete::Grade;
using Clock = std::chrono::steady_clock;

struct Size {
    int width, height;
};
// Each width-by-height size is run against each of the three grades below, so the benchmarks and
// the timing table both cover 18 sets.
constexpr Size sizes[] = {{7, 7}, {8, 8}, {10, 10}, {15, 15}, {20, 20}, {30, 40}};
constexpr Grade grades[] = {Grade::deduction, Grade::trial, Grade::search};

// Only size and grade are set; every other field of the request keeps its default.
generate::Request requestFor(Size size, Grade grade)
{
    generate::Request request;
    request.width = size.width;
    request.height = size.height;
    request.grade = grade;
    return request;
}

std::string setName(Size size, Grade grade)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height) + " " + complete::gradeName(grade);
}

void registerAll()
{
    for (const Size size : sizes)
        for (const Grade grade : grades)
            benchmark::RegisterBenchmark(("generate " + setName(size, grade)).c_str(), [=](benchmark::State& state) {
                // The seed is local to the benchmark function, so each run of it starts again at
                // seed 1 and takes successive seeds 1, 2, 3… per iteration.
                std::uint64_t seed = 0;
                for (auto _ : state)
                    benchmark::DoNotOptimize(generate::generate(requestFor(size, grade), ++seed));
            })->Unit(benchmark::kMillisecond);
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    // Nearest rank after rounding, on a sorted copy so the caller's order is untouched: with 101
    // values, p = 0.5 gives index 50 (the median), p = 0.9 gives 0.9 × 100 + 0.5 = 90.5, so index
    // 90, and p = 1 gives the last, the worst.
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

std::string ms(double value)
{
    char text[32];
    // Precision shrinks as the value grows: 3.456 prints "3.46 ms", 42.13 prints "42.1 ms", 250.4
    // prints "250 ms".
    std::snprintf(text, sizeof text, value < 10 ? "%.2f ms" : value < 100 ? "%.1f ms" : "%.0f ms", value);
    return text;
}

void printTable(int count)
{
    std::printf("| size | grade | puzzles | median | 90%% | worst | attempts (mean) |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const Size size : sizes)
        for (const Grade grade : grades) {
            std::vector<double> times;
            long attempts = 0;
            int found = 0;
            // Seeds run 1..count; every call is timed, even one that yields no puzzle, but only
            // puzzles that were found add to the found count and to the attempts.
            for (int k = 1; k <= count; ++k) {
                const Clock::time_point start = Clock::now();
                const auto puzzle = generate::generate(requestFor(size, grade), static_cast<std::uint64_t>(k));
                times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                if (puzzle) {
                    ++found;
                    attempts += puzzle->attempts;
                }
            }
            // The mean of attempts is over found puzzles only, with found clamped to 1 so a set
            // with none prints 0 rather than dividing by zero.
            std::printf("| %d × %d | %s | %d | %s | %s | %s | %.1f |\n", size.width, size.height,
                        complete::gradeName(grade), found, ms(percentile(times, 0.5)).c_str(),
                        ms(percentile(times, 0.9)).c_str(), ms(percentile(times, 1)).c_str(),
                        static_cast<double>(attempts) / std::max(1, found));
            std::fflush(stdout);
        }
}

// --- Side by side with the peer -----------------------------------------------------------------

// The peer's time for each of `count` puzzles: it prints one game id a line as it makes them, so
// each puzzle takes the time from the line before it to its own. The first line, which carries
// the program's start, is one more asked for and left out.
std::vector<double> peerTimes(const std::string& peer, Size size, int count, int round)
{
    // stdbuf -oL makes the peer flush each game id as soon as it is written, so arrival times
    // track generation; count + 1 ids are asked for because the first interval is dropped, and
    // "#round+1" gives each round its own puzzles. The peer's stderr is discarded.
    const std::string command = "stdbuf -oL " + peer + " --generate " + std::to_string(count + 1) + " '" +
                                std::to_string(size.width) + "x" + std::to_string(size.height) + "m2d2#" +
                                std::to_string(round + 1) + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::vector<double> times;
    if (!pipe)
        return times;
    char line[8192];
    Clock::time_point last{};
    bool first = true;
    while (std::fgets(line, sizeof line, pipe)) {
        // fgets hands back a line longer than the buffer in pieces; only the piece holding the
        // newline is timed, so a long id still counts once.
        if (std::strchr(line, '\n') == nullptr)
            continue;  // the rest of a long line
        const Clock::time_point now = Clock::now();
        // The first line only sets the starting point, so count + 1 lines yield count intervals.
        if (!first)
            times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        first = false;
        last = now;
    }
    pclose(pipe);
    return times;
}

std::vector<double> kovraTimes(Size size, Grade grade, int count, int round)
{
    std::vector<double> times;
    for (int k = 0; k < count; ++k) {
        const Clock::time_point start = Clock::now();
        // puzzleSeed takes round + 1, so each of the three rounds times different puzzles, just as
        // the peer's "#round+1" does; DoNotOptimize keeps the result from being discarded.
        benchmark::DoNotOptimize(generate::generate(requestFor(size, grade), generate::puzzleSeed(round + 1, static_cast<std::uint64_t>(k))));
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return times;
}

void printVersus(int count, const std::string& peer)
{
    constexpr Size versusSizes[] = {{15, 15}, {20, 20}, {30, 40}};
    // Each figure is the least of the three rounds: the round least disturbed by the machine.
    struct Figures {
        // Starting each figure at 1e300 makes the first round's values win the first take, after
        // which only smaller ones replace them.
        double median = 1e300, worst = 1e300, total = 1e300;
        void take(const std::vector<double>& times)
        {
            median = std::min(median, percentile(times, 0.5));
            worst = std::min(worst, percentile(times, 1));
            total = std::min(total, std::accumulate(times.begin(), times.end(), 0.0));
        }
    };
    std::vector<std::string> tails;
    std::printf("| size | Kovra deduction | Kovra trial | Kovra search | peer, hard | peer ÷ trial | peer ÷ search |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const Size size : versusSizes) {
        // ours[g] follows the order of grades: deduction, trial, search, matching the table's
        // columns.
        Figures ours[3], theirs;
        for (int round = 0; round < 3; ++round) {
            for (int g = 0; g < 3; ++g)
                ours[g].take(kovraTimes(size, grades[g], count, round));
            const std::vector<double> times = peerTimes(peer, size, count, round);
            // If the peer yields nothing, the error is printed and the whole comparison stops: no
            // further rows and no worst/total table.
            if (times.empty()) {
                std::fprintf(stderr, "generate_bench: no puzzles from %s\n", peer.c_str());
                return;
            }
            theirs.take(times);
        }
        // The last two columns are the peer's median over Kovra's trial and search medians: a 50
        // ms peer median against 5 ms for trial prints "10 ×".
        std::printf("| %d × %d | %s | %s | %s | %s | %.0f × | %.1f × |\n", size.width, size.height,
                    ms(ours[0].median).c_str(), ms(ours[1].median).c_str(), ms(ours[2].median).c_str(),
                    ms(theirs.median).c_str(), theirs.median / ours[1].median, theirs.median / ours[2].median);
        std::fflush(stdout);
        char row[512];
        std::snprintf(row, sizeof row, "| %d × %d | %s / %s | %s / %s | %s / %s | %s / %s |\n", size.width,
                      size.height, ms(ours[0].worst).c_str(), ms(ours[0].total).c_str(), ms(ours[1].worst).c_str(),
                      ms(ours[1].total).c_str(), ms(ours[2].worst).c_str(), ms(ours[2].total).c_str(),
                      ms(theirs.worst).c_str(), ms(theirs.total).c_str());
        // The worst and total figures are held back and printed as a second table once every size
        // is done.
        tails.emplace_back(row);
    }
    std::printf("\nworst / total of the %d puzzles:\n\n", count);
    std::printf("| size | Kovra deduction | Kovra trial | Kovra search | peer, hard |\n|---|---|---|---|---|\n");
    for (const std::string& row : tails)
        std::printf("%s", row.c_str());
}

// --- Quality --------------------------------------------------------------------------------------

constexpr Size qualitySizes[] = {{10, 10}, {15, 15}, {20, 20}, {30, 40}};

// One puzzle's figures, Kovra's or the peer's.
struct Measured {
    generate::Shape shape;
    // Indexed by the island's number itself, so numbers 1..8 land in slots 1..8; slot 0 is never
    // printed.
    int numbers[9] = {};
    int doubles = 0;
    bool solvedByAutoSolver = false;
    // notUnique and wrongGrade feed the FAULT note printed after a row.
    bool notUnique = false, wrongGrade = false;
};

// The auto-solve button on the islands: solved or not, with the window's own solver.
bool solvedByAutoSolver(const complete::Board& board)
{
    // The board's islands are placed into the window's puzzle state, then the auto-solver runs on
    // that state with its own scratch; it counts as solved only when messageIndex is still 0 and
    // no island remains.
    PuzzleState state;
    complete::placeIslands(board, state);
    SolverState scratch;
    autoSolve(state, scratch);
    return state.messageIndex == 0 && state.remainingIslands == 0;
}

// Every figure of a board whose only solution is `solution` (or, from the peer, nullptr: the
// complete search finds it); `grade` is checked when given.
Measured measure(const complete::Board& board, const complete::Solution* solution, std::optional<Grade> grade)
{
    Measured m;
    const complete::Problem problem = complete::buildProblem(board);
    complete::SearchLimits limits;
    // Two solutions are enough to tell a unique board from one with more than one.
    limits.maxSolutions = 2;
    const complete::SearchResult result = complete::search(problem, limits);
    const bool unique = complete::countOf(result) == complete::Count::unique;
    // For Kovra's puzzles the found solution must also equal the generator's; the && means
    // solutions[0] is read only when the search reported exactly one.
    m.notUnique = !unique || (solution && result.solutions[0] != *solution);
    // When the search finds no solution (possible for a peer board), the shape is taken from an
    // empty solution.
    const complete::Solution& only = solution ? *solution : result.solutions.empty() ? complete::Solution{} : result.solutions[0];
    m.shape = generate::shapeOf(board, problem, only);
    for (const complete::Island& i : board.islands)
        ++m.numbers[i.number];
    for (std::size_t e = 0; e < only.size(); ++e)
        m.doubles += only[e] == 2;
    m.solvedByAutoSolver = solvedByAutoSolver(board);
    // The grader runs only when a grade is given, since && stops on an empty optional; peer boards
    // pass nullopt.
    m.wrongGrade = grade && complete::grade(board) != *grade;
    return m;
}

// `count` of Kovra's puzzles of a size and grade, on `jobs` threads, seeds apart from the timing
// table's.
std::vector<Measured> measureKovra(Size size, Grade grade, int count, unsigned jobs)
{
    // Results are stored by seed index, so their order does not depend on which thread finished
    // first.
    std::vector<Measured> all(static_cast<std::size_t>(count));
    // A char per slot rather than std::vector<bool>: bits packed in one word would make writes
    // from different threads to neighbouring slots collide.
    std::vector<char> made(all.size(), 0);
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (unsigned j = 0; j < jobs; ++j)
        threads.emplace_back([&] {
            // The atomic counter hands each index to exactly one thread; a thread stops once the
            // counter passes count.
            for (int k = next++; k < count; k = next++) {
                // The first argument is 2024, where the side-by-side rounds pass 1 to 3 and the
                // timing table uses plain seeds, so these puzzles differ from both.
                const auto p = generate::generate(requestFor(size, grade), generate::puzzleSeed(2024, static_cast<std::uint64_t>(k)));
                // A seed that yields no puzzle leaves its slot unmarked, so fewer than count come
                // back and printNumbers reports the gap.
                if (!p)
                    continue;
                all[static_cast<std::size_t>(k)] = measure(p->board, &p->solution, grade);
                made[static_cast<std::size_t>(k)] = 1;
            }
        });
    for (std::thread& t : threads)
        t.join();
    std::vector<Measured> kept;
    for (std::size_t k = 0; k < all.size(); ++k)
        if (made[k])
            kept.push_back(all[k]);
    return kept;
}

// The peer's puzzles of a size: FOLDER/WxH.txt, one game id a line, as bench/peer.sh writes them.
std::vector<Measured> measurePeer(const std::string& folder, Size size, int count, unsigned jobs)
{
    std::ifstream in(folder + "/" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".txt");
    std::vector<complete::Board> boards;
    // Stops after count boards; lines that fail to decode are reported and skipped, so they do not
    // count toward it.
    for (std::string line; std::getline(in, line) && static_cast<int>(boards.size()) < count;) {
        if (line.empty())
            continue;
        const formats::Decoded decoded = formats::decodeGameId(line);
        if (decoded.fault) {
            std::fprintf(stderr, "generate_bench: a peer puzzle Kovra cannot read (%s): %s\n",
                         decoded.fault.message.c_str(), line.c_str());
            continue;
        }
        complete::Board board;
        board.width = decoded.board.width;
        board.height = decoded.board.height;
        // Coordinates run from 1; a nonzero value at a cell is an island with that number, and
        // islands are pushed in row-major order.
        for (int y = 1; y <= board.height; ++y)
            for (int x = 1; x <= board.width; ++x)
                if (const int n = decoded.board.islands[decoded.board.at(x, y)])
                    board.islands.push_back({x, y, n});
        boards.push_back(std::move(board));
    }
    // Every board read is measured, so unlike measureKovra no slot needs marking; results keep the
    // file's order.
    std::vector<Measured> all(boards.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned j = 0; j < jobs; ++j)
        threads.emplace_back([&] {
            for (std::size_t k = next++; k < boards.size(); k = next++)
                all[k] = measure(boards[k], nullptr, std::nullopt);
        });
    for (std::thread& t : threads)
        t.join();
    return all;
}

// A percentage with the whole clamped to 1, so an empty whole gives 0 % rather than dividing by
// zero: share(3, 12) is 25.
double share(long part, long whole) { return 100.0 * static_cast<double>(part) / static_cast<double>(std::max(1L, whole)); }

void printNumbers(const std::string& size, const std::string& source, const std::vector<Measured>& all, int asked)
{
    // Islands and number counts are pooled over all puzzles, so each number's share is of every
    // island in the set, not a mean of per-puzzle shares.
    long islands = 0, numbers[9] = {}, bridges = 0, doubles = 0, solved = 0, notUnique = 0, wrongGrade = 0;
    for (const Measured& m : all) {
        islands += m.shape.islands;
        for (int n = 1; n <= 8; ++n)
            numbers[n] += m.numbers[n];
        bridges += m.shape.bridges;
        doubles += m.doubles;
        solved += m.solvedByAutoSolver;
        notUnique += m.notUnique;
        wrongGrade += m.wrongGrade;
    }
    const long n = static_cast<long>(all.size());
    // The mean island count divides by the number of puzzles measured, clamped to 1 for an empty
    // set.
    std::printf("| %s | %s | %.1f |", size.c_str(), source.c_str(), static_cast<double>(islands) / static_cast<double>(std::max(1L, n)));
    for (int k = 1; k <= 8; ++k)
        std::printf(" %.1f %% |", share(numbers[k], islands));
    std::printf(" %.1f %% | %ld of %ld |", share(doubles, bridges), solved, n);
    // asked is 0 for the peer, so only Kovra's sets can be short of puzzles; with the peer's
    // missing count forced to 0, only uniqueness and grade can flag its row.
    if (notUnique != 0 || wrongGrade != 0 || (asked > 0 && n != asked))
        std::printf(" FAULT: %ld not unique, %ld of another grade, %ld missing", notUnique, wrongGrade, asked > 0 ? asked - n : 0L);
    std::printf("\n");
    std::fflush(stdout);
}

void printShape(const std::string& size, const std::string& source, const std::vector<Measured>& all, int widest)
{
    long bridges = 0, cells = 0, longBridges = 0, withOpenWater = 0;
    // Parity shares are averaged per puzzle and their maximum kept as the worst, unlike the pooled
    // shares of printNumbers.
    double rowParity = 0, columnParity = 0, worstRow = 0, worstColumn = 0, square = 0;
    int worstSquare = 0;
    std::vector<double> emptyShares;
    for (const Measured& m : all) {
        const generate::Shape& s = m.shape;
        bridges += s.bridges;
        cells += s.bridgeCells;
        longBridges += s.longBridges;
        const double row = share(s.sameRowParity, s.islands), column = share(s.sameColumnParity, s.islands);
        rowParity += row;
        columnParity += column;
        worstRow = std::max(worstRow, row);
        worstColumn = std::max(worstColumn, column);
        // A puzzle counts here if it has at least one empty block; the per-puzzle share of empty
        // blocks goes to the median instead.
        withOpenWater += s.emptyBlocks > 0;
        emptyShares.push_back(share(s.emptyBlocks, s.blocks));
        square += s.largestEmptySquare;
        worstSquare = std::max(worstSquare, s.largestEmptySquare);
    }
    const long n = static_cast<long>(all.size());
    const double per = static_cast<double>(std::max(1L, n));
    // Mean bridge length is pooled: all bridge cells over all bridges, for example 300 cells over
    // 100 bridges prints 3.00.
    std::printf("| %s | %s | %ld | %.2f | %.1f %% | %.1f %% (%.0f %%) | %.1f %% (%.0f %%) | %.1f %% | %.1f %% | %.1f (%d) | %d |\n",
                size.c_str(), source.c_str(), n, static_cast<double>(cells) / static_cast<double>(std::max(1L, bridges)),
                share(longBridges, bridges), rowParity / per, worstRow, columnParity / per, worstColumn,
                share(withOpenWater, n), emptyShares.empty() ? 0.0 : percentile(emptyShares, 0.5), square / per,
                worstSquare, widest);
    std::fflush(stdout);
}

void printQuality(int puzzles, unsigned jobs, const std::string& peer)
{
    std::vector<std::string> names;
    std::vector<std::vector<Measured>> sets;
    // names, sets, asked and widest are parallel: index k of each describes the same set.
    std::vector<int> asked, widest;
    for (const Size size : qualitySizes) {
        const std::string name = std::to_string(size.width) + " × " + std::to_string(size.height);
        for (const Grade grade : grades) {
            // Size and source are joined by '|' and separated again by split, giving the table's
            // first two columns.
            names.push_back(name + "|" + complete::gradeName(grade));
            sets.push_back(measureKovra(size, grade, puzzles, jobs));
            asked.push_back(puzzles);
            // Half the shorter side, e.g. 15 for 30 × 40, printed beside the largest empty square
            // as a scale for it.
            widest.push_back(std::min(size.width, size.height) / 2);
        }
        if (!peer.empty()) {
            std::vector<Measured> theirs = measurePeer(peer, size, puzzles, jobs);
            // A missing or empty peer file adds no row for that size.
            if (!theirs.empty()) {
                names.push_back(name + "|peer, hard");
                sets.push_back(std::move(theirs));
                asked.push_back(0);
                widest.push_back(std::min(size.width, size.height) / 2);
            }
        }
    }
    // Everything before the first '|' is the size, everything after it the source.
    const auto split = [](const std::string& name) {
        const std::size_t bar = name.find('|');
        return std::pair(name.substr(0, bar), name.substr(bar + 1));
    };
    std::printf("| size | puzzles of | islands (mean) | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | double bridges | auto-solver solves |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (std::size_t k = 0; k < sets.size(); ++k)
        printNumbers(split(names[k]).first, split(names[k]).second, sets[k], asked[k]);
    std::printf("\n| size | puzzles of | puzzles | mean bridge length | bridges over %d+ cells | "
                "islands on one row parity, mean (worst) | on one column parity, mean (worst) | "
                "puzzles with an empty %d × %d block | empty blocks (median) | largest empty square, mean (worst) | "
                "half the shorter side |\n",
                generate::longBridgeCells, generate::blockSide, generate::blockSide);
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (std::size_t k = 0; k < sets.size(); ++k)
        printShape(split(names[k]).first, split(names[k]).second, sets[k], widest[k]);
}

}  // namespace

int main(int argc, char** argv)
{
    // --table and --quality are looked for first, anywhere among the arguments; the word after
    // --table, when present, is read with atoi.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--table") == 0) {
            printTable(i + 1 < argc ? std::atoi(argv[i + 1]) : 101);
            return 0;
        }
        if (std::strcmp(argv[i], "--quality") == 0) {
            std::string peer;
            std::vector<const char*> numbers;
            // Each argument after --quality other than a --peer DIR pair is taken as a number in
            // turn: the first is the puzzle count, the second the thread count.
            for (int k = i + 1; k < argc; ++k) {
                if (std::strcmp(argv[k], "--peer") == 0 && k + 1 < argc)
                    peer = argv[++k];
                else
                    numbers.push_back(argv[k]);
            }
            printQuality(!numbers.empty() ? std::atoi(numbers[0]) : 1000,
                         numbers.size() > 1 ? static_cast<unsigned>(std::atoi(numbers[1])) : 2u, peer);
            return 0;
        }
    }
    // --versus is acted on only when neither --table nor --quality appears; its next two words are
    // the count and the peer program.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--versus") == 0) {
            printVersus(i + 1 < argc ? std::atoi(argv[i + 1]) : 101,
                        i + 2 < argc ? argv[i + 2] : "/usr/games/sgt-bridges");
            return 0;
        }
    // Benchmarks must be registered before Initialize, which reads the library's own flags, such
    // as a filter, from the arguments.
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
