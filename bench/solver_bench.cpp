// autoSolve and the literal reference on the same fixed boards: typical puzzles, crowded 30 x 40
// checkerboards, and the hardest boards solver_search found (tests/solver/hard/). Each iteration
// copies the board in (about 2 KB) and solves it.
#include "boards.h"
#include "reference.h"
#include "solver/solver.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace kovra;

// Builds into the global puzzle and returns a copy; the link count is w * h * linksPer100 / 100 +
// 1 in integer arithmetic, e.g. 9x9 at 40 gives 32 + 1 = 33.
PuzzleState generated(int w, int h, int linksPer100, int maxLength, unsigned seed)
{
    resetPuzzleState();
    std::mt19937 rng(seed);
    testing::generatePuzzle(rng, w, h, w * h * linksPer100 / 100 + 1, maxLength);
    return puzzle;
}

// The first generated puzzle from `seed` on that the solver solves: a typical published puzzle.
PuzzleState solvable(int w, int h, int linksPer100, int maxLength, unsigned seed)
{
    // Tries up to 2000 seeds from seed upward.
    for (unsigned s = seed; s < seed + 2000; ++s) {
        PuzzleState board = generated(w, h, linksPer100, maxLength, s);
        SolverState scratch;
        // Solves the global puzzle while board keeps the unsolved copy that is returned.
        autoSolve(puzzle, scratch);
        // A message index of 0 is taken as solved.
        if (puzzle.messageIndex == 0)
            return board;
    }
    // With no seed solved, the unsolved board of the first seed.
    return generated(w, h, linksPer100, maxLength, seed);
}

PuzzleState built(const std::function<void()>& build)
{
    resetPuzzleState();
    build();
    return puzzle;
}

// The solver's scratch is made once, as the window's and the generator's callers keep theirs.
void solve(benchmark::State& state, const PuzzleState& board, void (*solver)(SolverState&))
{
    // Made outside the loop, so every iteration after the first reuses the same scratch.
    SolverState scratch;
    for (auto _ : state) {
        // Each iteration starts from the same board, and this copy is part of the timed work.
        puzzle = board;
        solver(scratch);
        benchmark::DoNotOptimize(puzzle.grid);
    }
    // The counters show the last iteration's result.
    state.counters["message"] = puzzle.messageIndex;
    state.counters["undone"] = puzzle.remainingIslands;
    state.counters["islands"] = puzzle.islandCount;
}

struct Board {
    std::string name;
    PuzzleState state;
    // When set, the reference benchmark runs a single iteration.
    bool referenceIsSlow;
};

void registerAll()
{
    const Board boards[] = {
        {"solvable 9x9", solvable(9, 9, 40, 4, 100), false},
        {"solvable 9x9 crowded", solvable(9, 9, 80, 3, 200), false},
        {"solvable 20x20", solvable(20, 20, 35, 5, 300), false},
        {"solvable 30x40 sparse", solvable(30, 40, 10, 10, 400), false},
        {"solvable 30x40", solvable(30, 40, 30, 5, 500), false},
        {"valid 9x9 a", generated(9, 9, 40, 4, 11), false},
        {"valid 9x9 b", generated(9, 9, 40, 4, 12), false},
        {"valid 9x9 crowded", generated(9, 9, 80, 3, 13), false},
        {"valid 20x20", generated(20, 20, 35, 5, 21), false},
        {"valid 30x40 sparse", generated(30, 40, 10, 10, 31), false},
        {"valid 30x40 crowded", generated(30, 40, 50, 3, 32), false},
        {"valid 30x40 crowded b", generated(30, 40, 60, 3, 33), false},
        {"checker 30x40 2s in 1 column", built([] { testing::checkerboardWithTwoColumns(30, 40, 1); }), true},
        {"checker 30x40 2s in 2 columns", built([] { testing::checkerboardWithTwoColumns(30, 40, 2); }), true},
        {"checker 30x40 2s in 4 columns", built([] { testing::checkerboardWithTwoColumns(30, 40, 4); }), true},
        {"checker 30x40 2 every 3rd", built([] { testing::checkerboardWithTwoEvery(30, 40, 3); }), true},
        {"checker 30x40 2 every 7th", built([] { testing::checkerboardWithTwoEvery(30, 40, 7); }), true},
        {"checker 30x40 all 1s", built([] { testing::checkerboardWithTwoColumns(30, 40, 0); }), true},
    };
    // Static so the entries outlive registerAll: the benchmarks capture references to them and run
    // later.
    static std::vector<Board> all(std::begin(boards), std::end(boards));
    for (const testing::NamedBoard& hard : testing::hardBoards())
        all.push_back({"hard " + hard.name, built([&] { testing::setBoard(hard.rows); }), true});
    for (const Board& b : all) {
        // The fast solver is reported in microseconds, the reference in milliseconds.
        benchmark::RegisterBenchmark(("fast/" + b.name).c_str(),
                                     [&b](benchmark::State& s) { solve(s, b.state, [](SolverState& scratch) { autoSolve(puzzle, scratch); }); })
            ->Unit(benchmark::kMicrosecond);
        auto* ref = benchmark::RegisterBenchmark(("reference/" + b.name).c_str(),
                                                 [&b](benchmark::State& s) { solve(s, b.state, [](SolverState&) { reference::autoSolve(); }); })
                        ->Unit(benchmark::kMillisecond);
        if (b.referenceIsSlow)
            ref->Iterations(1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Every board is built here before flags are read, so all are generated even when a filter
    // selects few.
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
