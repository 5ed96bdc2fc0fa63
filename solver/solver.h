// The auto-solver.
//
// Works in place on the puzzle state it is handed and reports only through its `messageIndex`:
//   0 solved, 1 the puzzle is not consistent, 2 the puzzle is beyond the solver.
// Reads boardWidth, boardHeight and islandCount; writes grid, remainingIslands, islandCount
// (prepareSolve only) and messageIndex. Never touches mode or the move history.
//
// Every function takes that puzzle state and a SolverState, the scratch the solver keeps between
// its steps, both by reference. Neither is shared with anything else, so two solves on two
// states run on two threads at once; the window passes its one `puzzle`.
//
// Three layers, each usable on its own:
//   island analysis and forced bridges: countBridges, findNeeds, layRun, applyNeeds, deduceSweep;
//   connectivity check: checkConnectivity, floodGroup, expandIsland, findFrontier, markGroupDone;
//   trial search and driver: prepareSolve, deduceToFixpoint, backupBoard, trialStep, autoSolve.
//
// Every scan, run and walk treats a cell outside x 1..boardWidth, y 1..boardHeight as an outside
// cell, whatever the grid holds there, so a board from a damaged file cannot lead the solver off
// the board. No recursion; the working state is fixed-size, and the only allocation is the island
// model's, once in a SolverState's life (a caller that solves many boards keeps one).
#pragma once

#include <cstdint>
#include <memory>

#include "board/board.h"

namespace kovra {

namespace solving {
struct Engine;
}

// Direction codes, as passed to applyNeeds as the left-out direction.
enum DirectionCode : int {
    directionNone = 0,
    directionUp = 1,
    directionLeft = 2,
    directionDown = 3,
    directionRight = 4,
};

// backupBoard operations.
enum BackupOperation : int {
    backupSave = 1,
    backupRestore = 2,
};

// Marks of `visit` during a connectivity check.
enum VisitMark : std::uint8_t {
    visitUntouched = 0,
    visitWaiting = 1,  // done island reached at the end of a run, not yet expanded
    visitFlooding = 2, // expanded island or walked run cell of the flood under way
    visitEarlier = 3,  // reached by an earlier flood of the same check
};

// The scratch the solver keeps between its steps. Whoever solves owns one: the press logic one for
// the click, the grade one for the call or the caller's, a test or a benchmark one for many solves.
// It may be kept from one solve to the next, of any board: what autoSolve and trialStep leave in it
// never changes what the next one does. The building blocks read and write its fields as named.
struct SolverState {
    // Set by every layRun and done mark; cleared only by the callers of deduceSweep.
    std::int16_t changed = 0;
    // Last findNeeds: how many more bridges (0..2) the analysed island can take each way.
    std::int32_t needUp = 0, needDown = 0, needLeft = 0, needRight = 0;

    // Connectivity check.
    std::uint8_t visit[gridColumns][gridRows] = {};
    std::int32_t groupOpen = 0;
    std::int32_t groupSize = 0;
    std::int32_t frontierFound = 0;
    std::int32_t frontierX = 0, frontierY = 0;

    // The one save of the trial step.
    std::uint8_t backupGrid[gridColumns][gridRows] = {};
    std::int32_t savedRemaining = 0;

    // The cells marked visitWaiting, a bit each in visiting order (47x + y): the next island to
    // expand is found without a scan.
    std::uint64_t waiting[(gridColumns * gridRows + 63) / 64] = {};

    // Grows with the work the solver does (islands, bridges and cells looked at); never reset
    // by it. A deterministic measure of cost for the search for hard boards in bench/.
    std::uint64_t work = 0;

    // The island model and the trials' memory, made when autoSolve or trialStep first needs them.
    std::unique_ptr<solving::Engine> engine;

    SolverState();
    ~SolverState();
    SolverState(SolverState&&) noexcept;
    SolverState& operator=(SolverState&&) noexcept;
};

// --- Island analysis and forced bridges ---------------------------------------------------------

// Bridges touching the island at (x, y): vertical codes above and below, horizontal beside.
int countBridges(PuzzleState& state, SolverState& solver, int x, int y);

// How many more bridges each direction of the undone island at (x, y) can take, given its own
// missing count; results in solver.needUp/Down/Left/Right.
void findNeeds(PuzzleState& state, SolverState& solver, int x, int y, int ownMissing);

// Writes `code` from (x, y) on in steps of (dx, dy) up to the next undone island; sets changed.
void layRun(PuzzleState& state, SolverState& solver, int x, int y, int dx, int dy, int code);

// Lays the given needs (2 a double run, 1 one more bridge) from (x, y), except toward `leftOut`.
void applyNeeds(PuzzleState& state, SolverState& solver, int x, int y, int up, int down, int left, int right,
                int leftOut);

// One deduction sweep: marks satisfied islands done and lays every bridge the counts force.
// Sets messageIndex 1 on a contradiction: at once for too many bridges, at the end for too few.
void deduceSweep(PuzzleState& state, SolverState& solver);

// --- Connectivity check -------------------------------------------------------------------------

// Sets messageIndex 1 at the first closed group of done islands smaller than islandCount.
void checkConnectivity(PuzzleState& state, SolverState& solver);
void floodGroup(PuzzleState& state, SolverState& solver, int x, int y);
void expandIsland(PuzzleState& state, SolverState& solver, int x, int y);
void findFrontier(PuzzleState& state, SolverState& solver);
void markGroupDone(PuzzleState& state, SolverState& solver);

// --- Trial search and driver --------------------------------------------------------------------

// Strips the board to its islands; sets remainingIslands and islandCount; messageIndex 0.
void prepareSolve(PuzzleState& state, SolverState& solver);

// Sweeps until nothing changes, then checks connectivity; leaves messageIndex 0 or 1.
void deduceToFixpoint(PuzzleState& state, SolverState& solver);

// backupSave copies the board and remainingIslands aside, backupRestore copies them back.
void backupBoard(PuzzleState& state, SolverState& solver, int operation);

// Tries islands missing one or two bridges; lays one concluded bridge, or sets messageIndex 2.
void trialStep(PuzzleState& state, SolverState& solver);

// Solves the puzzle in `state.grid` in place. Leaves messageIndex 0 when solved, 1 when the
// puzzle is inconsistent, 2 when it is beyond the solver.
void autoSolve(PuzzleState& state, SolverState& solver);

}  // namespace kovra
