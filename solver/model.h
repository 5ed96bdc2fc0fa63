// The island model: the board as islands and the edges between them, with their bridges, counts,
// done marks and groups kept up to date as they change, for the driver and the trials of autoSolve
// (and trialStep on any board it can hold).
//
// An edge joins an island to the first island along its row or column when at least one cell lies
// between them; it carries 0..2 bridges, and a bridge on an edge blocks every edge crossing it.
// After prepareSolve a board holds islands and water only, and every bridge the solver lays runs
// from an island to the next, so the rules read exactly this: the neighbour test and the scan find
// the edge's far end, a done island or a crossing bridge blocks it, and a need is the smallest of
// 2 minus the edge's bridges, the partner's missing count and (capping at 1) the own missing count.
// So an island is looked at in a few steps instead of four scans, and nothing is scanned twice.
//
// Changes go through setBridges and markIslandDone. Outside a trial they are written to the grid
// as the rules would write them, logged for the trials' memory and put on the driver's work list;
// inside one they go on a trail that undoTrail takes back, and on the trial's work queue. The
// trials read everything here and change it only through these functions.
#pragma once

#include "solver/basics.h"
#include "solver/solver.h"

#include <cstdint>

namespace kovra::solving {

class IslandModel {
public:
    // The puzzle and scratch of the call under way; every other function works on these.
    void attach(PuzzleState& puzzle, SolverState& solver)
    {
        puzzle_ = &puzzle;
        solver_ = &solver;
    }
    PuzzleState& puzzle() { return *puzzle_; }
    SolverState& solver() { return *solver_; }

    // Builds the model of the attached board; false when the board cannot be held: a code that is
    // no water, island or bridge, or a bridge that does not lie on a run of one code from an
    // island to the next.
    bool build();
    // Empties the work lists, the trail and the driver's log.
    void start();

    // --- The board -------------------------------------------------------------------------------

    int islandTotal = 0;
    std::uint16_t islandCell[maxIslands];        // cellIndex of the island
    std::uint8_t islandNumber[maxIslands];
    std::int16_t islandEdge[maxIslands][4];     // edge each way, -1 none
    std::int16_t islandPartner[maxIslands][4];  // the island at its other end

    int edgeTotal = 0;
    std::int16_t edgeEnd[maxEdges][2];  // the up or left end, the down or right end
    std::uint8_t edgeVertical[maxEdges];
    // The edges crossing edge e: crossEdges[crossFirst[e]] .. crossEdges[crossFirst[e + 1] - 1].
    std::uint16_t crossFirst[maxEdges + 1];
    std::int16_t crossEdges[2 * maxIslands];  // a board cell holds at most one crossing

    std::uint8_t bridges[maxEdges];
    std::uint8_t blockedBy[maxEdges];  // crossing edges that carry a bridge
    std::uint8_t bridgeCount[maxIslands];
    std::uint8_t isDone[maxIslands];

    // Groups of islands joined by bridges, as a union-find without path compression so that a
    // trial can undo its unions; the union by size keeps every path short. `undoneIn` counts the
    // undone islands of a root's group: a group of done islands only is what the connectivity
    // check calls closed.
    std::int16_t groupParent[maxIslands];
    std::int16_t groupSizeOf[maxIslands];
    std::int16_t undoneIn[maxIslands];
    std::int16_t groupNext[maxIslands];  // the members of a group in a ring; a union swaps two links
    bool closedSmallGroup = false;       // outside trials: the board holds a closed group too small

    int findGroup(int i) const
    {
        while (groupParent[i] != i)
            i = groupParent[i];
        return i;
    }

    // --- Changes ---------------------------------------------------------------------------------

    bool inTrial = false;
    bool trialContradiction = false;  // set inside a trial by a change that closes a small group

    void setBridges(int e, int count);
    void markIslandDone(int i);

    enum TrailKind : std::uint8_t { trailBridges, trailDone, trailUnion };
    struct TrailEntry {
        TrailKind kind;
        std::uint8_t before;  // the edge's bridges before
        std::int16_t a, b;    // the edge or island; a union's root and the root it took in
    };
    // A trial raises each edge at most twice, marks each island once and unites at most
    // islandTotal - 1 times.
    TrailEntry trail[2 * maxEdges + 2 * maxIslands];
    int trailLength = 0;
    void undoTrail(int mark);

    // Every change of the driver in order since the solve began: edge e raised to n as 4e + n,
    // island i marked as -1 - i. The driver raises each edge at most twice and marks each island
    // once. And the islands whose count, mark or blocked edges it changed since the trials last
    // took them.
    static constexpr int maxDriverChanges = 2 * maxEdges + maxIslands;
    std::int16_t driverLog[maxDriverChanges];
    int driverLogLength = 0;
    std::uint64_t changedIslands[islandWords];

    // --- Islands to look at ----------------------------------------------------------------------
    //
    // In visiting order for the driver's sweeps (`dirty`), in any order inside trials (`queue`).
    // While `quiet` (a remembered fixpoint is put back) a notified island is only noted in
    // `looked`: it was settled on that fixpoint.

    std::uint64_t dirty[islandWords];
    std::int16_t queue[maxIslands];
    bool queued[maxIslands];
    int queueHead = 0, queueCount = 0;
    bool quiet = false;
    std::uint64_t looked[islandWords] = {};

    void notify(int i)
    {
        if (quiet) {
            setBit(looked, i);
            return;
        }
        if (!inTrial) {
            setBit(dirty, i);
        } else if (!queued[i]) {
            queued[i] = true;
            int slot = queueHead + queueCount++;
            queue[slot >= maxIslands ? slot - maxIslands : slot] = static_cast<std::int16_t>(i);
        }
    }

    // An island's count, its edges and its partners' counts and marks are what its visit reads.
    void notifyAround(int i)
    {
        notify(i);
        for (int d = 0; d < 4; ++d)
            if (islandPartner[i][d] >= 0)
                notify(islandPartner[i][d]);
    }

    int popQueue()
    {
        const int i = queue[queueHead];
        queueHead = queueHead + 1 == maxIslands ? 0 : queueHead + 1;
        --queueCount;
        queued[i] = false;
        return i;
    }

    // --- Island analysis -------------------------------------------------------------------------

    // The needs each way of island i missing `ownMissing`, as the rules' scans give them; their
    // total.
    int needsOf(int i, int ownMissing, int need[4]) const;
    // The rules' visit of island i.
    Visit handleIsland(int i);
    // The driver's sweep: the islands that may act, in visiting order.
    void sweep();

private:
    void unite(int a, int b);
    void notifyCountChanged(int i);
    void writeRun(int e, int count);

    PuzzleState* puzzle_ = nullptr;
    SolverState* solver_ = nullptr;
    int width_ = 0, height_ = 0;
    // Which edge runs through a cell, each way; for build.
    std::int16_t islandAt_[cellTotal];
    std::int16_t horizontalEdgeAt_[cellTotal];
    std::int16_t verticalEdgeAt_[cellTotal];
};

}  // namespace kovra::solving
