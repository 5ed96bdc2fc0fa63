// The driver and the interface: autoSolve on the island model with its trials, trialStep on the
// model where it can hold the board, and the building blocks on the grid.
//
// autoSolve's sweeps visit only the islands that can act (model.h says why that leaves the
// rules' board), stop where the rules stop and set the same message; its trial steps start at a
// fixpoint of the sweeps on a board that only grows, so they may use what earlier steps found
// (trials.h). The connectivity check when every island is done is the rules' own, on the grid.
#include "solver/solver.h"

#include "solver/grid.h"
#include "solver/model.h"
#include "solver/trials.h"

namespace kovra {

namespace solving {

struct Engine {
    IslandModel model;
    Trials trials{model};
};

namespace {

// Left uninitialised but for what the model and the trials need zeroed (their stamps): every
// other array is written for the board at hand before it is read.
Engine& engineFor(PuzzleState& state, SolverState& solver)
{
    if (!solver.engine)
        solver.engine.reset(new Engine);
    solver.engine->model.attach(state, solver);
    return *solver.engine;
}

}  // namespace

}  // namespace solving

SolverState::SolverState() = default;
SolverState::~SolverState() = default;
SolverState::SolverState(SolverState&&) noexcept = default;
SolverState& SolverState::operator=(SolverState&&) noexcept = default;

using solving::GridRules;

// --- Island analysis and forced bridges -----------------------------------------------------------

int countBridges(PuzzleState& state, SolverState& solver, int x, int y)
{
    return GridRules(state, solver).bridgesAt(x, y);
}

void findNeeds(PuzzleState& state, SolverState& solver, int x, int y, int ownMissing)
{
    int need[4];
    GridRules(state, solver).needsAt(x, y, ownMissing, need);
}

void layRun(PuzzleState& state, SolverState& solver, int x, int y, int dx, int dy, int code)
{
    GridRules(state, solver).lay(x, y, dx, dy, code);
}

void applyNeeds(PuzzleState& state, SolverState& solver, int x, int y, int up, int down, int left, int right,
                int leftOut)
{
    const int need[4] = {up, down, left, right};
    GridRules(state, solver).layNeeds(x, y, need, leftOut);
}

void deduceSweep(PuzzleState& state, SolverState& solver)
{
    GridRules(state, solver).sweep(false);
}

// --- Connectivity check ---------------------------------------------------------------------------

void checkConnectivity(PuzzleState& state, SolverState& solver)
{
    GridRules(state, solver).checkConnectivity();
}

void floodGroup(PuzzleState& state, SolverState& solver, int x, int y)
{
    GridRules(state, solver).flood(x, y);
}

void expandIsland(PuzzleState& state, SolverState& solver, int x, int y)
{
    GridRules(state, solver).expand(x, y);
}

void findFrontier(PuzzleState& state, SolverState& solver)
{
    GridRules(state, solver).findFrontier();
}

void markGroupDone(PuzzleState& state, SolverState& solver)
{
    GridRules(state, solver).markGroupDone();
}

// --- Trial search and driver ----------------------------------------------------------------------

void prepareSolve(PuzzleState& state, SolverState& solver)
{
    GridRules(state, solver).prepare();
}

void deduceToFixpoint(PuzzleState& state, SolverState& solver)
{
    GridRules(state, solver).fixpoint(false);
}

void backupBoard(PuzzleState& state, SolverState& solver, int operation)
{
    GridRules grid(state, solver);
    if (operation == backupSave)
        grid.saveBoard();
    else if (operation == backupRestore)
        grid.restoreBoard();
}

void trialStep(PuzzleState& state, SolverState& solver)
{
    solving::Engine& engine = solving::engineFor(state, solver);
    solving::IslandModel& model = engine.model;
    // The model needs a board it can hold and a remainingIslands that counts its undone islands
    // (the fixpoint stops early when the count reaches 0); any other board takes the long way.
    if (!model.build()) {
        GridRules(state, solver).trialStep();
        return;
    }
    int undone = 0;
    for (int i = 0; i < model.islandTotal; ++i)
        undone += !model.isDone[i];
    if (undone != state.remainingIslands) {
        GridRules(state, solver).trialStep();
        return;
    }
    model.start();
    engine.trials.start();
    engine.trials.takeUnsettled();
    engine.trials.step(false);
}

void autoSolve(PuzzleState& state, SolverState& solver)
{
    GridRules(state, solver).prepare();
    solving::Engine& engine = solving::engineFor(state, solver);
    solving::IslandModel& model = engine.model;
    // A prepared board holds islands and water only, which the model always holds.
    model.build();
    model.start();
    engine.trials.start();
    for (;;) {
        solver.changed = 0;
        model.sweep();
        if (state.messageIndex == 1)
            return;
        if (state.remainingIslands == 0) {
            GridRules(state, solver).checkConnectivity();
            return;
        }
        if (solver.changed != 0)
            continue;
        engine.trials.step(true);
        if (state.messageIndex == 2)
            return;
    }
}

}  // namespace kovra
