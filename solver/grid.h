// The rules on the grid itself, step by step as they are written: scans along rows and columns,
// sweeps over the whole board in visiting order, a flood of every group for the connectivity
// check, a whole-board save and restore around every trial.
//
// The building blocks of the interface are these steps, so there is nothing to keep equal: they
// are the rules. autoSolve uses only the connectivity check from here; trialStep falls back on
// the grid's trial step for a board the island model cannot hold (bridges that do not run from
// island to island, stray codes: only a damaged file brings them).
//
// A GridRules lives for one call of the interface: it holds the puzzle and the scratch it works
// on and the board size clamped to the grid, so that no size a damaged file holds can index
// outside the arrays.
#pragma once

#include "solver/basics.h"
#include "solver/solver.h"

namespace kovra::solving {

class GridRules {
public:
    GridRules(PuzzleState& puzzle, SolverState& solver);
    ~GridRules() { solver_.work += work_; }
    GridRules(const GridRules&) = delete;
    GridRules& operator=(const GridRules&) = delete;

    bool inside(int x, int y) const { return x >= 1 && x <= width_ && y >= 1 && y <= height_; }

    // The board as the solver sees it: outside the board is an outside cell, whatever the ring
    // holds.
    int at(int x, int y)
    {
        ++work_;
        if (!inside(x, y))
            return cellOutside;
        return grid_[x * gridRows + y];
    }

    // --- Island analysis and forced bridges ---
    int bridgesAt(int x, int y);
    // Also leaves the needs in solver.needUp..needRight.
    void needsAt(int x, int y, int ownMissing, int need[4]);
    void lay(int x, int y, int dx, int dy, int code);
    int oneMoreCode(int x, int y, int d);
    void layNeeds(int x, int y, const int need[4], int leftOut);
    // The visit of the island `number` at (x, y).
    Visit handleIsland(int x, int y, int number);
    // One sweep over the whole board. Inside a trial only whether a contradiction shows
    // matters, and the board is restored after, so there it ends at the first one.
    void sweep(bool endAtFirstContradiction);

    // --- Connectivity ---
    void checkConnectivity();
    void expand(int x, int y);
    void flood(int x, int y);
    void findFrontier();
    void markGroupDone();

    // --- Trials and driver ---
    void prepare();
    void saveBoard();
    void restoreBoard();
    // deduceToFixpoint; inside a trial it ends at the first contradiction.
    void fixpoint(bool endAtFirstContradiction);
    void trialStep();

private:
    void markDone(int x, int y);
    void nextFrontier();

    PuzzleState& puzzle_;
    SolverState& solver_;
    // Read on every step: kept here rather than behind the references, and the work counted
    // here until the end of the call.
    const std::uint8_t* grid_;
    std::uint64_t work_ = 0;
    int width_;
    int height_;
};

}  // namespace kovra::solving
