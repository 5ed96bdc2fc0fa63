// Generated puzzles of each level beside the desktop peer's of each difficulty, size by size: are
// they unique and of their level, all different, as dense, as rich in numbers and double bridges,
// as far from a lattice, as long in their bridges, as quick to make.
//
//   level_bench [--count N] [--sizes 7x7,10x10,...] [--levels easy,...] [--jobs J] [--peer PATH]
//
// For every size and level: N puzzles (default 200, seeds puzzleSeed(2024, k)) made one after
// another on one core, the first 101 of them timed; then every puzzle checked (the complete
// solver: unique, with the handed-back solution; human::levelOf: the level asked) and measured on
// J threads (default 2). The peer (PATH, default /usr/games/sgt-bridges) makes N puzzles of the
// matching difficulty at its presets' defaults (WxHi30e10m2dD: d0 beside easy, d1 beside medium,
// d2 beside hard and expert) on the same core, each timed from the line before it (its start-up
// left out). Prints one table of the figures, Kovra's row above the peer's, then the targets each
// row of Kovra's misses (none: "met"), then the peer's puzzles by Kovra's levels.
#include "complete/complete.h"
#include "formats/formats.h"
#include "generate/generate.h"
#include "human/human.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kovra;
using human::Level;
using Clock = std::chrono::steady_clock;

// A board size in cells, read from the "WxH" form of --sizes.
struct Size {
    int width, height;
};

// The levels run by default, in the order their rows are printed; figuresOf counts them into
// byLevel by each level's integer value.
constexpr Level levels[] = {Level::easy, Level::medium, Level::hard, Level::expert};
// main raises --count to at least this, so every Kovra timing covers the same number of seeds;
// with 101 values the median is exactly the 51st.
constexpr int timedPuzzles = 101;

// The peer's difficulty beside a level: its hardest (2) beside hard and expert.
int peerDifficulty(Level level) { return std::min(static_cast<int>(level), 2); }

// --- One core ------------------------------------------------------------------------------------

// The calling thread (and any program it starts) on one core; the rest back when measuring.
void oneCore(bool on)
{
    // Saved on the first call only, so later calls restore the thread's original set and not the
    // one-core set made here.
    static cpu_set_t all;
    static bool saved = false;
    if (!saved) {
        sched_getaffinity(0, sizeof all, &all);
        saved = true;
    }
    // Off: the thread may run on every saved core again, so check() can spread its threads.
    if (!on) {
        sched_setaffinity(0, sizeof all, &all);
        return;
    }
    // Picks the lowest-numbered core in the saved set, so every call pins to the same core.
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(c, &one);
            sched_setaffinity(0, sizeof one, &one);
            return;
        }
}

// --- Making the puzzles --------------------------------------------------------------------------

struct Made {
    // boards and solutions are kept parallel: index k of one belongs to index k of the other.
    std::vector<complete::Board> boards;
    std::vector<std::optional<complete::Solution>> solutions;  // Kovra's own; the peer's: none
    // For Kovra this includes seeds that failed, because the time is recorded before the result is
    // looked at.
    std::vector<double> ms;  // per puzzle, the first timedPuzzles
    int failed = 0;          // Kovra: seeds that gave no puzzle within the limit
};

// Makes count puzzles one after another from seeds puzzleSeed(2024, k), k = 0 .. count - 1, so a
// rerun makes the same puzzles.
Made makeKovra(Size size, Level level, int count)
{
    Made made;
    generate::Request request;
    request.width = size.width;
    request.height = size.height;
    request.level = level;
    for (int k = 0; k < count; ++k) {
        generate::Limits limits;
        // A fresh deadline per seed, so one slow seed cannot use up the time of the seeds after
        // it.
        limits.deadline = Clock::now() + std::chrono::seconds(60);
        const Clock::time_point start = Clock::now();
        std::optional<generate::Puzzle> p =
            generate::generate(request, generate::puzzleSeed(2024, static_cast<std::uint64_t>(k)), limits);
        if (k < timedPuzzles)
            made.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!p) {
            ++made.failed;
            continue;
        }
        // A failed seed adds nothing here, so boards can be shorter than count while ms is not.
        made.boards.push_back(std::move(p->board));
        made.solutions.emplace_back(std::move(p->solution));
    }
    return made;
}

// Runs the peer as a child process and times each puzzle by when its line arrives on the pipe.
Made makePeer(const std::string& peer, Size size, int difficulty, int count)
{
    Made made;
    // stdbuf -oL makes the peer flush each line as written, so arrival times follow generation;
    // count + 1 puzzles are asked for because the first serves only as the starting mark; the
    // peer's stderr is thrown away.
    const std::string command = "stdbuf -oL " + peer + " --generate " + std::to_string(count + 1) + " '" +
                                std::to_string(size.width) + "x" + std::to_string(size.height) + "i30e10m2d" +
                                std::to_string(difficulty) + "#2024' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    // An empty Made, which main reports as no puzzles from the peer.
    if (!pipe)
        return made;
    std::string line;
    char chunk[4096];
    Clock::time_point last{};
    int lines = 0;
    // fgets reads at most 4095 characters at a time, so a longer line arrives in pieces that are
    // joined here until the newline.
    while (std::fgets(chunk, sizeof chunk, pipe)) {
        line += chunk;
        if (line.empty() || line.back() != '\n')
            continue;
        // The time is taken once the whole line is in, before decoding, so decoding is not counted
        // in the peer's time.
        const Clock::time_point now = Clock::now();
        line.pop_back();
        // The first line carries the program's start-up: asked for and left out.
        if (lines++ > 0) {
            // The gap since the previous line, e.g. lines arriving at 0.40 s and 0.43 s give 30
            // ms.
            if (static_cast<int>(made.ms.size()) < timedPuzzles)
                made.ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            // A puzzle that cannot be decoded is reported and skipped, so the peer may yield fewer
            // than count boards.
            const formats::Decoded decoded = formats::decodeGameId(line);
            if (decoded.fault) {
                std::fprintf(stderr, "level_bench: a peer puzzle Kovra cannot read (%s): %s\n",
                             decoded.fault.message.c_str(), line.c_str());
            } else {
                // The decoded grid is turned into Kovra's island list; coordinates start at 1 and
                // cells holding 0 are left out.
                complete::Board board;
                board.width = decoded.board.width;
                board.height = decoded.board.height;
                // Scanned row by row, so the peer's islands are listed in row-major order.
                for (int y = 1; y <= board.height; ++y)
                    for (int x = 1; x <= board.width; ++x)
                        if (const int n = decoded.board.islands[decoded.board.at(x, y)])
                            board.islands.push_back({x, y, n});
                made.boards.push_back(std::move(board));
                // No solution of its own: check() then asks only for uniqueness.
                made.solutions.emplace_back();
            }
        }
        // Updated after every line, readable or not, so each interval covers exactly one line.
        last = now;
        line.clear();
    }
    pclose(pipe);
    return made;
}

// --- Measuring -----------------------------------------------------------------------------------

struct Checked {
    // Measured against the solution the complete solver found, or an empty one if it found none.
    generate::Shape shape;
    bool unique = false;
    // Empty when human::levelOf gives no level for the board.
    std::optional<Level> level;
};

// Checks every board on jobs threads: a shared atomic counter hands out indexes and each thread
// writes only its own slot of all, so no lock is needed.
std::vector<Checked> check(const Made& made, unsigned jobs)
{
    std::vector<Checked> all(made.boards.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned j = 0; j < jobs; ++j)
        threads.emplace_back([&] {
            // next++ hands back the old value, so each index is claimed by one thread only; a
            // thread stops once it draws an index past the end.
            for (std::size_t k = next++; k < all.size(); k = next++) {
                const complete::Board& board = made.boards[k];
                const complete::Problem problem = complete::buildProblem(board);
                const complete::SearchResult found = complete::search(problem);
                Checked& c = all[k];
                // Exactly one solution, and for Kovra's boards that one must equal the solution
                // the generator returned; the peer's boards pass on uniqueness alone.
                c.unique = complete::countOf(found) == complete::Count::unique &&
                           (!made.solutions[k] || found.solutions[0] == *made.solutions[k]);
                // With several solutions the shape uses the first found; with none, an empty
                // solution.
                const complete::Solution only = found.solutions.empty() ? complete::Solution{} : found.solutions[0];
                c.shape = generate::shapeOf(board, problem, only);
                c.level = human::levelOf(board);
            }
        });
    for (std::thread& t : threads)
        t.join();
    return all;
}

// faults and byLevel are counts; the remaining fields are percentages, means or milliseconds
// computed in figuresOf.
struct Figures {
    int puzzles = 0, failed = 0, faults = 0, distinct = 0;
    int byLevel[4] = {};
    double islandsPer100 = 0, onesAndTwos = 0, doubles = 0, fill = 0, motif = 0, rowParity = 0, columnParity = 0,
           loops = 0, length = 0, longShare = 0, median = 0, worst = 0;
};

// Zero when there is nothing to divide by, e.g. percent(3, 0) = 0; percent(1, 4) = 25.
double percent(double part, double whole) { return whole > 0 ? 100.0 * part / whole : 0.0; }

// Takes its values by copy because it sorts them; the index is rounded to nearest, so p = 0.5 on
// 101 values picks index 50 and p = 1 the largest.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

// Figures for one set of puzzles: islands per 100 cells, 1s and 2s, doubles, motif, bridge length
// and long share are pooled over all puzzles, so large boards weigh more; fill, parities and loops
// are per-puzzle values averaged.
Figures figuresOf(const Made& made, const std::vector<Checked>& checked, std::optional<Level> asked)
{
    Figures f;
    f.puzzles = static_cast<int>(checked.size());
    f.failed = made.failed;
    // Each layout is the flat list of island coordinates, so two puzzles with the same island
    // positions but different numbers count as one.
    std::set<std::vector<int>> layouts;
    double islands = 0, cells = 0, ones = 0, bridges = 0, doubles = 0, motif = 0, bridgeCells = 0, longOnes = 0;
    for (std::size_t k = 0; k < checked.size(); ++k) {
        const Checked& c = checked[k];
        const generate::Shape& s = c.shape;
        // With no level asked (the peer's), only non-uniqueness counts as a fault.
        f.faults += !c.unique || (asked && c.level != asked);
        if (c.level)
            ++f.byLevel[static_cast<int>(*c.level)];
        std::vector<int> layout;
        for (const complete::Island& i : made.boards[k].islands)
            layout.insert(layout.end(), {i.x, i.y});
        layouts.insert(std::move(layout));
        islands += s.islands;
        cells += made.boards[k].width * made.boards[k].height;
        ones += s.onesAndTwos;
        bridges += s.bridges;
        doubles += s.doubles;
        motif += s.motifIslands;
        bridgeCells += s.bridgeCells;
        longOnes += s.longBridges;
        // Islands over the rows times columns they occupy; max(1, ...) guards a board with no
        // islands.
        f.fill += static_cast<double>(s.islands) / std::max(1, s.rowsUsed * s.columnsUsed);
        f.rowParity += percent(s.sameRowParity, s.islands);
        f.columnParity += percent(s.sameColumnParity, s.islands);
        f.loops += s.rectangleLoops;
    }
    // At least 1, so an empty set gives zeros rather than a division by zero.
    const double n = std::max(1, f.puzzles);
    f.distinct = static_cast<int>(layouts.size());
    f.islandsPer100 = percent(islands, cells);
    f.onesAndTwos = percent(ones, islands);
    f.doubles = percent(doubles, bridges);
    f.fill /= n;
    f.motif = percent(motif, islands);
    f.rowParity /= n;
    f.columnParity /= n;
    f.loops /= n;
    // Cells covered per bridge, e.g. 600 bridge cells over 200 bridges gives 3.0.
    f.length = bridges > 0 ? bridgeCells / bridges : 0;
    f.longShare = percent(longOnes, bridges);
    f.median = percentile(made.ms, 0.5);
    f.worst = percentile(made.ms, 1);
    return f;
}

// Fewer decimals as the value grows: 3.456 prints 3.46, 42.31 prints 42.3, 250.7 prints 251.
std::string ms(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, value < 10 ? "%.2f" : value < 100 ? "%.1f" : "%.0f", value);
    return text;
}

void printRow(const std::string& size, const std::string& set, const Figures& f, bool kovra, int count)
{
    // For Kovra the column shows good puzzles over seeds, e.g. 200 seeds with 2 failed and 1 fault
    // give "197 of 200"; the peer's shows puzzles read.
    std::string made = std::to_string(f.puzzles);
    if (kovra)
        made = std::to_string(f.puzzles - f.faults) + " of " + std::to_string(count);
    std::printf("| %s | %s | %s | %d | %.1f | %.1f %% | %.1f %% | %.2f | %.1f %% | %.1f %% | %.1f %% | %.2f | %.2f | "
                "%.1f %% | %s | %s |\n",
                size.c_str(), set.c_str(), made.c_str(), f.distinct, f.islandsPer100, f.onesAndTwos, f.doubles, f.fill,
                f.motif, f.rowParity, f.columnParity, f.loops, f.length, f.longShare, ms(f.median).c_str(),
                ms(f.worst).c_str());
    // Flushed so each row shows while later sizes are still running, also when stdout is a pipe.
    std::fflush(stdout);
}

// The targets a row of Kovra's misses beside the peer's row, in a few words each.
std::string misses(Size size, Level level, const Figures& k, const Figures& p, int count)
{
    std::vector<std::string> out;
    const auto miss = [&](bool ok, const std::string& what) {
        if (!ok)
            out.push_back(what);
    };
    // Failed seeds leave puzzles below count, so any failure misses this target too.
    miss(k.faults == 0 && k.puzzles == count, "unique and of its level");
    miss(k.distinct == k.puzzles, "distinct layouts");
    // Within 20 % of the peer's density, e.g. peer 20.0 allows 16.0 to 24.0.
    miss(std::abs(k.islandsPer100 - p.islandsPer100) <= 0.2 * p.islandsPer100, "islands within 20 %");
    // The percentage targets allow 5 points (doubles 10) against Kovra, not a ratio.
    miss(k.onesAndTwos <= p.onesAndTwos + 5, "1s and 2s");
    miss(k.doubles >= p.doubles - 10, "doubles");
    miss(k.fill <= p.fill + 0.05, "fill");
    // An absolute cap of 4 %, not measured against the peer.
    miss(k.motif <= 4, "2 x 2 motif");
    miss(k.rowParity <= p.rowParity + 5, "row parity");
    miss(k.columnParity <= p.columnParity + 5, "column parity");
    // Up to one and a half times the peer's mean, e.g. peer 2.0 allows 3.0.
    miss(k.loops <= 1.5 * p.loops, "rectangle loops");
    // Bridge-length targets apply only to boards at least 15 in both directions.
    if (size.width >= 15 && size.height >= 15) {
        miss(k.length >= p.length, "bridge length");
        miss(k.longShare >= p.longShare, "10+ cell bridges");
    }
    // Expert has its own cap of 1000 ms worst, while other levels must match the peer's times.
    if (level == Level::expert) {
        miss(k.worst <= 1000, "worst within 1 s");
    } else {
        miss(k.median <= p.median, "median time");
        miss(k.worst <= p.worst, "worst time");
    }
    if (out.empty())
        return "met";
    std::string text = "missed: ";
    for (std::size_t i = 0; i < out.size(); ++i)
        text += (i ? ", " : "") + out[i];
    return text;
}

// Empty items are dropped, so "7x7,,10x10" gives two sizes.
std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> items;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            items.push_back(item);
    return items;
}

}  // namespace

int main(int argc, char** argv)
{
    int count = 200;
    unsigned jobs = 2;
    std::string peer = "/usr/games/sgt-bridges";
    std::vector<Size> sizes = {{7, 7}, {10, 10}, {15, 15}, {20, 20}, {30, 40}};
    std::vector<Level> wanted(std::begin(levels), std::end(levels));
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option takes a value; one without a value falls through to the usage message.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--count" && value) {
            // Raised to at least timedPuzzles, e.g. --count 50 runs 101 seeds.
            count = std::max(timedPuzzles, std::atoi(value));
        } else if (arg == "--jobs" && value) {
            jobs = static_cast<unsigned>(std::max(1, std::atoi(value)));
        } else if (arg == "--peer" && value) {
            peer = value;
        } else if (arg == "--sizes" && value) {
            sizes.clear();
            for (const std::string& s : splitList(value)) {
                Size size{};
                // Only the form is checked here; the numbers are handed on to the generator and
                // the peer as given.
                if (std::sscanf(s.c_str(), "%dx%d", &size.width, &size.height) != 2) {
                    std::fprintf(stderr, "level_bench: a size is WxH, not %s\n", s.c_str());
                    return 64;
                }
                sizes.push_back(size);
            }
        } else if (arg == "--levels" && value) {
            wanted.clear();
            // Names that match no level add nothing; if none match, only the table header is
            // printed.
            for (const std::string& s : splitList(value))
                for (const Level l : levels)
                    if (s == human::levelName(l))
                        wanted.push_back(l);
        } else {
            std::fprintf(stderr, "usage: level_bench [--count N] [--sizes 7x7,10x10,...] [--levels easy,...] "
                                 "[--jobs J] [--peer PATH]\n");
            return 64;
        }
        // Skips the value just used.
        ++i;
    }

    struct Row {
        std::string size, set, verdict;
        Figures figures;
        bool kovra;
    };
    std::vector<Row> rows;
    // One line per peer difficulty run, for the last table.
    std::vector<std::string> peerLevels;
    // The header's 16 columns match the fields printRow writes.
    std::printf("| size | puzzles of | unique, of the level | distinct layouts | islands per 100 cells | 1s and 2s | "
                "double bridges | islands ÷ (rows × columns used) | in a 2 × 2 motif | on the commoner row parity | "
                "column parity | rectangle loops | mean bridge length | 10+ cell bridges | median ms | worst ms |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Size size : sizes) {
        const std::string name = std::to_string(size.width) + " × " + std::to_string(size.height);
        // Indexed by peer difficulty, so the peer runs at most once per size and difficulty; hard
        // and expert share d2.
        Figures peerFigures[3];
        bool peerMade[3] = {};
        for (const Level level : wanted) {
            const int d = peerDifficulty(level);
            if (!peerMade[d]) {
                // The peer is timed on one core and the core set released before its puzzles are
                // checked on several threads.
                oneCore(true);
                const Made theirs = makePeer(peer, size, d, count);
                oneCore(false);
                if (theirs.boards.empty()) {
                    std::fprintf(stderr, "level_bench: no puzzles from %s\n", peer.c_str());
                    return 69;
                }
                const std::vector<Checked> checked = check(theirs, jobs);
                peerFigures[d] = figuresOf(theirs, checked, std::nullopt);
                peerMade[d] = true;
                char text[256];
                const Figures& f = peerFigures[d];
                // The last column takes the puzzles levelOf gave no level.
                std::snprintf(text, sizeof text, "| %s | d%d | %d | %d | %d | %d | %d |", name.c_str(), d, f.byLevel[0],
                              f.byLevel[1], f.byLevel[2], f.byLevel[3], f.puzzles - f.byLevel[0] - f.byLevel[1] - f.byLevel[2] - f.byLevel[3]);
                peerLevels.emplace_back(text);
            }
            // Expert is not offered where it cannot be made quickly.
            generate::Request request;
            request.width = size.width;
            request.height = size.height;
            request.level = level;
            // The peer's run above still happens first, so its table has a line for this size even
            // when Kovra's level is not offered.
            if (!generate::offered(request)) {
                rows.push_back({name, std::string(human::levelName(level)), "not offered", {}, true});
                continue;
            }
            // Kovra is timed on the same single core as the peer, so their times compare.
            oneCore(true);
            const Made ours = makeKovra(size, level, count);
            oneCore(false);
            // The level is passed as asked, so a puzzle of another level counts as a fault.
            const Figures mine = figuresOf(ours, check(ours, jobs), level);
            printRow(name, human::levelName(level), mine, true, count);
            // The peer's row is printed beside each Kovra level it is compared with, so d2 shows
            // under both hard and expert.
            printRow(name, "peer d" + std::to_string(d), peerFigures[d], false, count);
            rows.push_back({name, human::levelName(level), misses(size, level, mine, peerFigures[d], count), mine, true});
        }
    }
    std::printf("\n| size | level | targets |\n|---|---|---|\n");
    for (const Row& r : rows)
        std::printf("| %s | %s | %s |\n", r.size.c_str(), r.set.c_str(), r.verdict.c_str());
    std::printf("\nThe peer's puzzles by Kovra's levels:\n\n| size | peer | easy | medium | hard | expert | "
                "not unique |\n|---|---|---|---|---|---|---|\n");
    for (const std::string& line : peerLevels)
        std::printf("%s\n", line.c_str());
    return 0;
}
