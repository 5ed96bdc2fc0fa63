// solver_search: hill-climbs boards on which autoSolve works hardest.
//
// The measure is solver.work, the solver's own deterministic count of what it looks at, so a run
// gives the same boards on any machine and under any load. Each climb starts from a crowded
// board (a checkerboard of random 1s and 2s, one of 1s only, one with columns, rows or hubs of
// 2s, a crowded puzzle that has a solution, or a board file), changes one to three cells at a
// time and keeps every change that does not lower the work; after `--patience` changes without a
// gain it starts a fresh climb. The best board of each of the best climbs is written as a board
// file (kovra-cli import reads it).
#include "boards.h"
#include "solver/solver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace kovra;
using Rows = std::vector<std::string>;

// The exit codes listed in the help text.
constexpr int exitOk = 0, exitUsage = 64, exitNoInput = 66, exitCannotWrite = 73;

const char* const helpText =
    "usage: solver_search [options] OUTDIR\n"
    "\n"
    "Hill-climbs boards on which the auto-solver does the most work (solver.work, a\n"
    "deterministic count) and writes the best ones to OUTDIR as board files.\n"
    "\n"
    "  --size WxH        board size (default 30x40)\n"
    "  --start KIND      dense, checker, columns, rows, hubs, puzzle or mixed\n"
    "                    (default mixed: each in turn)\n"
    "  --from FILE       start every climb from this board file instead\n"
    "  --seed N          random seed (default 1)\n"
    "  --steps N         boards to try in all (default 2000)\n"
    "  --seconds S       stop after S seconds even if steps remain (default: no limit)\n"
    "  --patience N      changes without a gain before a fresh climb (default 300)\n"
    "  --keep K          boards to write, the best climb's first (default 3)\n"
    "  --prefix NAME     file names NAME-1.txt ... (default search-WxH)\n"
    "  --help            this text\n"
    "\n"
    "Prints one line per board written: file, work, message, milliseconds for one solve.\n"
    "Exit status: 0 done, 64 usage error, 66 --from file unreadable, 73 OUTDIR not writable.\n";

struct Options {
    int width = 30, height = 40;
    std::string start = "mixed";
    std::string from;
    unsigned seed = 1;
    long steps = 2000;
    // 0 means no time limit.
    double seconds = 0;
    long patience = 300;
    int keep = 3;
    // Left empty here and filled in after parsing from the size.
    std::string prefix;
    std::string outDir;
};

struct Scored {
    Rows rows;
    // The work of one solve, not the solver's running total.
    std::uint64_t work = 0;
    int message = 0;
};

// solver.work accumulates across solves on the shared solver, so the difference gives this solve
// alone, e.g. 1000 before and 1750 after gives 750.
Scored evaluate(const Rows& rows, SolverState& solver)
{
    resetPuzzleState();
    testing::setBoard(rows);
    const std::uint64_t before = solver.work;
    autoSolve(puzzle, solver);
    return {rows, solver.work - before, puzzle.messageIndex};
}

// Best of three wall-clock solves, each from a fresh board, so a stall on a busy machine does not
// count.
double millisecondsFor(const Rows& rows, SolverState& solver)
{
    double best = 1e30;
    for (int k = 0; k < 3; ++k) {
        resetPuzzleState();
        testing::setBoard(rows);
        const auto t0 = std::chrono::steady_clock::now();
        autoSolve(puzzle, solver);
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

Rows emptyRows(int w, int h) { return Rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.')); }

// Rows are indexed by y, then x within the row.
char& cell(Rows& rows, int x, int y) { return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; }

Rows startBoard(const std::string& kind, std::mt19937& rng, int w, int h)
{
    Rows rows = emptyRows(w, h);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    // Chosen once per board, so the checkerboard may start on either colour.
    const int parity = std::uniform_int_distribution<int>(0, 1)(rng);
    auto checker = [&] {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x + y) % 2 == parity)
                    cell(rows, x, y) = '1';
    };
    // Each board draws its own hole rate of 0 to 10 % and share of 2s of 10 to 50 %.
    if (kind == "dense") {  // every other cell an island of 1 or 2, with a few holes
        const double holes = std::uniform_real_distribution<double>(0, 0.1)(rng);
        const double twos = std::uniform_real_distribution<double>(0.1, 0.5)(rng);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x + y) % 2 == parity && !chance(holes))
                    cell(rows, x, y) = chance(twos) ? '2' : '1';
    } else if (kind == "checker") {
        checker();
    } else if (kind == "columns") {
        checker();
        // 1 to 4 columns, which may repeat; only cells that already hold an island become 2.
        const int columns = std::uniform_int_distribution<int>(1, 4)(rng);
        for (int k = 0; k < columns; ++k) {
            const int x = std::uniform_int_distribution<int>(0, w - 1)(rng);
            for (int y = 0; y < h; ++y)
                if (cell(rows, x, y) != '.')
                    cell(rows, x, y) = '2';
        }
    } else if (kind == "rows") {
        checker();
        // 1 to 6 rows, drawn like the columns above.
        const int count = std::uniform_int_distribution<int>(1, 6)(rng);
        for (int k = 0; k < count; ++k) {
            const int y = std::uniform_int_distribution<int>(0, h - 1)(rng);
            for (int x = 0; x < w; ++x)
                if (cell(rows, x, y) != '.')
                    cell(rows, x, y) = '2';
        }
    } else if (kind == "puzzle") {  // a crowded puzzle with a solution, short bridges
        resetPuzzleState();
        // Asks for w * h * 3 / 4 links of length up to 3, e.g. 900 on 30 x 40.
        testing::generatePuzzle(rng, w, h, w * h * 3 / 4, 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The global grid has a border, hence x + 1 and y + 1; only codes 1 to 8 become
                // digits, everything else water.
                const int code = puzzle.grid[x + 1][y + 1];
                cell(rows, x, y) = code >= 1 && code <= 8 ? static_cast<char>('0' + code) : '.';
            }
    } else {  // hubs: plus-shaped clusters of 2s on the checkerboard
        checker();
        // 1 to 12 hubs; each arm is two cells off the centre along a row or column, the same
        // checkerboard colour as the centre, and only cells that already hold an island become 2.
        const int hubs = std::uniform_int_distribution<int>(1, 12)(rng);
        for (int k = 0; k < hubs; ++k) {
            const int x = std::uniform_int_distribution<int>(0, w - 1)(rng);
            const int y = std::uniform_int_distribution<int>(0, h - 1)(rng);
            const int spots[5][2] = {{0, 0}, {0, -2}, {0, 2}, {-2, 0}, {2, 0}};
            for (const auto& s : spots) {
                const int cx = x + s[0], cy = y + s[1];
                if (cx >= 0 && cx < w && cy >= 0 && cy < h && cell(rows, cx, cy) != '.')
                    cell(rows, cx, cy) = '2';
            }
        }
    }
    return rows;
}

void mutate(Rows& rows, std::mt19937& rng)
{
    // The width is taken from the first row, so every row is assumed to be the same length.
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    std::uniform_int_distribution<int> px(0, w - 1), py(0, h - 1);
    // One change in ten swaps two random cells, which may be the same cell and then change
    // nothing.
    if (std::uniform_int_distribution<int>(0, 9)(rng) == 0) {
        std::swap(cell(rows, px(rng), py(rng)), cell(rows, px(rng), py(rng)));
        return;
    }
    // Mostly water, 1s and 2s: the crowded boards on which trials cascade furthest.
    static const char values[] = "...........11111111111122222222233345678";
    // The upper bound leaves out the string's terminating null.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof values - 2);
    // 1 to 3 cells are overwritten, each with a value drawn from the table.
    const int changes = std::uniform_int_distribution<int>(1, 3)(rng);
    for (int k = 0; k < changes; ++k)
        cell(rows, px(rng), py(rng)) = values[pick(rng)];
}

// Writes to path.tmp and renames it over path, so a failed write leaves no half-written board at
// path; on failure the temporary is removed.
bool writeBoard(const std::string& path, const Rows& rows)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const std::string& row : rows)
            out << row << '\n';
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool parseSize(const std::string& s, int& w, int& h)
{
    // Both sides must lie within the solver's minimum and maximum board sizes.
    return std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w >= minBoardWidth && w <= maxBoardWidth &&
           h >= minBoardHeight && h <= maxBoardHeight;
}

int usage(const std::string& why)
{
    std::cerr << "solver_search: " << why << "\n(solver_search --help says more)\n";
    return exitUsage;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Consumes the next argument as this option's value and advances i past it.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help") {
            std::cout << helpText;
            return exitOk;
        } else if (a == "--size") {
            if (!value(v) || !parseSize(v, o.width, o.height))
                return usage("--size wants WxH within 6..30 x 6..40");
        } else if (a == "--start") {
            if (!value(o.start) || (o.start != "dense" && o.start != "checker" && o.start != "columns" &&
                                    o.start != "hubs" && o.start != "rows" && o.start != "puzzle" &&
                                    o.start != "mixed"))
                return usage("--start wants dense, checker, columns, rows, hubs, puzzle or mixed");
        } else if (a == "--from") {
            if (!value(o.from))
                return usage("--from wants a board file");
        } else if (a == "--seed" || a == "--steps" || a == "--patience" || a == "--keep" || a == "--seconds") {
            char* end = nullptr;
            if (!value(v) || v.empty())
                return usage(a + " wants a number");
            // The whole text must be a number; --seconds may be 0, the others at least 1, and
            // casts drop fractions, e.g. --steps 2.5 gives 2.
            const double number = std::strtod(v.c_str(), &end);
            if (*end != '\0' || number < 0 || (a != "--seconds" && number < 1))
                return usage(a + " wants a positive number, not '" + v + "'");
            if (a == "--seed") o.seed = static_cast<unsigned>(number);
            if (a == "--steps") o.steps = static_cast<long>(number);
            if (a == "--patience") o.patience = static_cast<long>(number);
            if (a == "--keep") o.keep = static_cast<int>(number);
            if (a == "--seconds") o.seconds = number;
        } else if (a == "--prefix") {
            if (!value(o.prefix) || o.prefix.find('/') != std::string::npos)
                return usage("--prefix wants a file name without '/'");
        } else if (!a.empty() && a[0] == '-') {
            return usage("unknown option " + a);
        } else if (o.outDir.empty()) {
            o.outDir = a;
        } else {
            return usage("one OUTDIR only");
        }
    }
    if (o.outDir.empty())
        return usage("OUTDIR missing");
    if (o.prefix.empty())
        o.prefix = "search-" + std::to_string(o.width) + "x" + std::to_string(o.height);
    Rows fromRows;
    if (!o.from.empty()) {
        fromRows = testing::readBoardFile(o.from);
        // An empty result means the file could not be read as a board.
        if (fromRows.empty()) {
            std::cerr << "solver_search: " << o.from << ": not a board file (rows of '.' and 1..8, 6..30 x 6..40)\n";
            return exitNoInput;
        }
    }
    std::error_code ec;
    // The error_code form does not throw; whether the folder exists is checked next instead.
    std::filesystem::create_directories(o.outDir, ec);
    if (!std::filesystem::is_directory(o.outDir)) {
        std::cerr << "solver_search: " << o.outDir << ": cannot create the folder\n";
        return exitCannotWrite;
    }

    // Progress is drawn only on a terminal, so a redirected stderr gets just the summary.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    const auto started = std::chrono::steady_clock::now();
    std::mt19937 rng(o.seed);
    const char* const kinds[] = {"dense", "checker", "columns", "hubs", "rows", "puzzle"};
    std::vector<Scored> climbs;  // the best board of every climb
    Scored current, best;
    SolverState solver;
    long sinceGain = 0;
    int climb = 0;
    long step = 0;
    // step counts every board tried, the start board of each climb included.
    for (; step < o.steps; ++step) {
        if (o.seconds > 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() > o.seconds)
            break;
        // A fresh climb at the first step or after patience changes without a new best; the
        // finished climb's best is kept first. With --from every climb restarts from the same
        // board.
        if (step == 0 || sinceGain >= o.patience) {
            if (step > 0)
                climbs.push_back(best);
            // mixed cycles through the six kinds by climb number.
            const std::string kind = o.start == "mixed" ? kinds[climb % 6] : o.start;
            current = evaluate(fromRows.empty() ? startBoard(kind, rng, o.width, o.height) : fromRows, solver);
            best = current;
            sinceGain = 0;
            ++climb;
            continue;
        }
        Rows next = current.rows;
        mutate(next, rng);
        Scored tried = evaluate(next, solver);
        ++sinceGain;
        // Equal work is accepted too, so the climb can drift across plateaus; sinceGain resets
        // only on a new best, so plateau moves still use up patience.
        if (tried.work >= current.work) {
            if (tried.work > best.work) {
                best = tried;
                sinceGain = 0;
            }
            current = std::move(tried);
        }
        if (terminal && step % 20 == 0)
            std::cerr << "\rstep " << step << "/" << o.steps << ", climb " << climb << ", best "
                      << best.work << "     " << std::flush;
    }
    // The last climb's best, which the loop never stored.
    climbs.push_back(best);
    if (terminal)
        std::cerr << "\n";
    std::cerr << "solver_search: " << step << " boards tried in " << climb << " climbs\n";
    // Highest work first, so the first file is the best climb's.
    std::sort(climbs.begin(), climbs.end(), [](const Scored& a, const Scored& b) { return a.work > b.work; });
    for (int k = 0; k < o.keep && k < static_cast<int>(climbs.size()); ++k) {
        const std::string path = o.outDir + "/" + o.prefix + "-" + std::to_string(k + 1) + ".txt";
        if (!writeBoard(path, climbs[static_cast<std::size_t>(k)].rows)) {
            std::cerr << "solver_search: " << path << ": cannot write\n";
            return exitCannotWrite;
        }
        // The time is measured after writing, as best of three solves on the same solver.
        std::cout << path << " work " << climbs[static_cast<std::size_t>(k)].work << " message "
                  << climbs[static_cast<std::size_t>(k)].message << " ms "
                  << millisecondsFor(climbs[static_cast<std::size_t>(k)].rows, solver) << "\n";
    }
    return exitOk;
}
