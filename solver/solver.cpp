// The auto-solver: exactly the results of its rules, though not always by their steps.
//
// The building blocks of the interface and any board the island model cannot hold run the rules
// step by step on the grid. autoSolve (and trialStep where it can) works on the island model:
// islands, the edges between them and their bridges, kept up to date instead of scanned. Its
// driver sweeps in the rules' own order, visiting only islands that can act; its trials, whose
// only result is whether they contradict, deduce in any order and stop at the first
// contradiction; its trial step passes over islands whose verdict cannot have changed and checks
// remembered trials against what changed since. Each section says why its shortcut gives the
// rules' result.
#include "solver/solver.h"

#include <bit>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace kovra {

SolverState solver;

namespace {

// Linear cell index 47x + y, the order in which the board is visited (x outer, y inner).
constexpr int cellTotal = gridColumns * gridRows;
constexpr int cellWords = (cellTotal + 63) / 64;
constexpr int maxIslands = maxBoardWidth * maxBoardHeight;
constexpr int islandWords = (maxIslands + 63) / 64;
constexpr int maxEdges = 2 * maxIslands;

// Directions in the order up, down, left, right.
constexpr int stepX[4] = {0, 0, -1, 1};
constexpr int stepY[4] = {-1, 1, 0, 0};
constexpr int opposite[4] = {1, 0, 3, 2};
constexpr int singleCode[4] = {cellVertical1, cellVertical1, cellHorizontal1, cellHorizontal1};
constexpr int directionCodes[4] = {directionUp, directionDown, directionLeft, directionRight};

int width = 0;
int height = 0;

inline int cellIndex(int x, int y) { return x * gridRows + y; }
inline int cellX(int index) { return index / gridRows; }
inline int cellY(int index) { return index % gridRows; }
inline bool inside(int x, int y) { return x >= 1 && x <= width && y >= 1 && y <= height; }
inline bool isWater(int code) { return code == cellEmpty || code == 9 || code == 10; }
inline void setBit(std::uint64_t* bits, int i) { bits[i >> 6] |= std::uint64_t{1} << (i & 63); }
inline void clearBit(std::uint64_t* bits, int i) { bits[i >> 6] &= ~(std::uint64_t{1} << (i & 63)); }

// First set bit at or after `from`, or -1.
int nextBit(const std::uint64_t* bits, int words, int from)
{
    int w = from >> 6;
    if (w >= words)
        return -1;
    std::uint64_t word = bits[w] & (~std::uint64_t{0} << (from & 63));
    for (;;) {
        if (word)
            return (w << 6) + std::countr_zero(word);
        if (++w >= words)
            return -1;
        word = bits[w];
    }
}

// Sizes beyond the grid cannot come from the size dialog or a file; clamping keeps every index
// inside the arrays regardless.
void syncSize()
{
    width = puzzle.boardWidth < maxBoardWidth ? puzzle.boardWidth : maxBoardWidth;
    height = puzzle.boardHeight < maxBoardHeight ? puzzle.boardHeight : maxBoardHeight;
}

// =================================================================================================
// The rules on the grid itself, step by step as they are written. The building blocks of the
// interface use them, and so do sweeps and trials on boards the island model below cannot hold
// (bridges that do not run from island to island, stray codes: only a damaged file brings them).
// =================================================================================================

// The board as the solver sees it: outside the board is an outside cell, whatever the ring holds.
inline int at(int x, int y)
{
    ++solver.work;
    if (!inside(x, y))
        return cellOutside;
    return puzzle.grid[x][y];
}

int bridgesAt(int x, int y)
{
    int count = 0;
    for (int d = 0; d < 4; ++d) {
        int code = at(x + stepX[d], y + stepY[d]);
        if (code == singleCode[d])
            count += 1;
        else if (code == singleCode[d] + 1)
            count += 2;
    }
    return count;
}

void needsAt(int x, int y, int ownMissing, int need[4])
{
    for (int d = 0; d < 4; ++d) {
        need[d] = 0;
        int single = singleCode[d];
        int neighbour = at(x + stepX[d], y + stepY[d]);
        // Codes 9 and 10 only come from a damaged file; they are water here as on the rest of
        // the line.
        if (!isWater(neighbour) && neighbour != single)
            continue;
        int px = x + 2 * stepX[d], py = y + 2 * stepY[d];
        int code = at(px, py);
        // 0, 9, 10 and the single code pass; every other code above 10 (the outside included)
        // blocks; the first island 1..8 is the partner.
        while (!isIsland(code) && (code <= cellDoneOffset || code == single)) {
            px += stepX[d];
            py += stepY[d];
            code = at(px, py);
        }
        if (!isIsland(code))
            continue;
        int partnerMissing = code - bridgesAt(px, py);
        if (partnerMissing <= 0)
            continue;
        need[d] = (neighbour == single || partnerMissing == 1 || ownMissing == 1) ? 1 : 2;
    }
    solver.needUp = need[0];
    solver.needDown = need[1];
    solver.needLeft = need[2];
    solver.needRight = need[3];
}

void lay(int x, int y, int dx, int dy, int code)
{
    solver.changed = 1;
    if (at(x, y) == cellOutside)
        return;
    puzzle.grid[x][y] = static_cast<std::uint8_t>(code);
    if (dx == 0 && dy == 0)
        return;
    for (;;) {
        x += dx;
        y += dy;
        int current = at(x, y);
        if (isIsland(current) || current == cellOutside)
            return;
        puzzle.grid[x][y] = static_cast<std::uint8_t>(code);
    }
}

int oneMoreCode(int x, int y, int d)
{
    int single = singleCode[d];
    return at(x + stepX[d], y + stepY[d]) == single ? single + 1 : single;
}

void layNeeds(int x, int y, const int need[4], int leftOut)
{
    for (int d = 0; d < 4; ++d) {
        if (directionCodes[d] == leftOut)
            continue;
        if (need[d] == 2)
            lay(x + stepX[d], y + stepY[d], stepX[d], stepY[d], singleCode[d] + 1);
        else if (need[d] == 1)
            lay(x + stepX[d], y + stepY[d], stepX[d], stepY[d], oneMoreCode(x, y, d));
    }
}

void markDoneOnGrid(int x, int y)
{
    puzzle.grid[x][y] = static_cast<std::uint8_t>(puzzle.grid[x][y] + cellDoneOffset);
    puzzle.remainingIslands = static_cast<std::int16_t>(puzzle.remainingIslands - 1);
}

enum class Visit { nothing, acted, tooFew, tooMany };

Visit handleIslandOnGrid(int x, int y)
{
    int number = at(x, y);
    if (!isIsland(number))
        return Visit::nothing;
    int bridges = bridgesAt(x, y);
    if (number < bridges)
        return Visit::tooMany;
    if (number == bridges) {
        markDoneOnGrid(x, y);
        solver.changed = 1;
        return Visit::acted;
    }
    int missing = number - bridges;
    int need[4];
    needsAt(x, y, missing, need);
    int total = need[0] + need[1] + need[2] + need[3];
    if (missing > total)
        return Visit::tooFew;
    if (missing == total) {
        layNeeds(x, y, need, directionNone);
        return Visit::acted;
    }
    Visit result = Visit::nothing;
    if (missing == total - 1)
        for (int d = 0; d < 4; ++d)
            if (need[d] == 2) {
                lay(x + stepX[d], y + stepY[d], stepX[d], stepY[d], singleCode[d]);
                result = Visit::acted;
            }
    return result;
}

// One sweep over the whole board. Inside a trial only whether a contradiction shows matters, and
// the board is restored after, so there it ends at the first one.
void sweepOnGrid(bool endAtFirstContradiction)
{
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y) {
            Visit result = handleIslandOnGrid(x, y);
            if (result == Visit::tooMany || result == Visit::tooFew)
                puzzle.messageIndex = 1;
            if (result == Visit::tooMany || (result == Visit::tooFew && endAtFirstContradiction))
                return;
        }
}

// --- Connectivity ---------------------------------------------------------------------------------

// Cells marked visitWaiting, so the next island to expand is found without a board scan; the
// first set bit is the first waiting cell in visiting order, as findFrontier's scan finds it.
std::uint64_t waiting[cellWords];

inline bool isSingleOrDoubleOf(int direction, int code)
{
    return code == singleCode[direction] || code == singleCode[direction] + 1;
}

void expand(int x, int y)
{
    if (!inside(x, y))
        return;
    ++solver.groupSize;
    solver.visit[x][y] = visitFlooding;
    clearBit(waiting, cellIndex(x, y));
    for (int d = 0; d < 4; ++d) {
        int cx = x + stepX[d], cy = y + stepY[d];
        if (!isSingleOrDoubleOf(d, at(cx, cy)) || solver.visit[cx][cy] != visitUntouched)
            continue;
        for (;;) {
            solver.visit[cx][cy] = visitFlooding;
            cx += stepX[d];
            cy += stepY[d];
            int code = at(cx, cy);
            if (isIsland(code)) {
                solver.groupOpen = 1;
                break;
            }
            if (isDoneIsland(code)) {
                std::uint8_t& mark = solver.visit[cx][cy];
                if (mark == visitUntouched) {
                    mark = visitWaiting;
                    setBit(waiting, cellIndex(cx, cy));
                } else if (mark == visitEarlier) {
                    solver.groupOpen = 1;
                }
                break;
            }
            if (code == cellOutside)
                break;
        }
    }
}

void nextFrontier()
{
    int c = nextBit(waiting, cellWords, 0);
    solver.frontierFound = c >= 0 ? 1 : 0;
    if (c >= 0) {
        solver.frontierX = cellX(c);
        solver.frontierY = cellY(c);
    }
}

void flood(int x, int y)
{
    solver.groupOpen = 0;
    solver.groupSize = 0;
    std::memset(waiting, 0, sizeof waiting);
    for (int cx = 1; cx <= width; ++cx)
        for (int cy = 1; cy <= height; ++cy)
            if (solver.visit[cx][cy] == visitWaiting)
                setBit(waiting, cellIndex(cx, cy));
    expand(x, y);
    while (solver.groupOpen == 0) {
        nextFrontier();
        if (solver.frontierFound == 0)
            break;
        expand(solver.frontierX, solver.frontierY);
    }
    markGroupDone();
}

void saveBoard()
{
    for (int x = 1; x <= width; ++x)
        std::memcpy(&solver.backupGrid[x][1], &puzzle.grid[x][1], static_cast<std::size_t>(height));
    solver.savedRemaining = puzzle.remainingIslands;
}

void restoreBoard()
{
    for (int x = 1; x <= width; ++x)
        std::memcpy(&puzzle.grid[x][1], &solver.backupGrid[x][1], static_cast<std::size_t>(height));
    puzzle.remainingIslands = static_cast<std::int16_t>(solver.savedRemaining);
}

// deduceToFixpoint on the grid; inside a trial it ends at the first contradiction.
void fixpointOnGrid(bool endAtFirstContradiction)
{
    puzzle.messageIndex = 0;
    for (;;) {
        solver.changed = 0;
        sweepOnGrid(endAtFirstContradiction);
        if (puzzle.messageIndex == 1)
            return;
        if (puzzle.remainingIslands == 0 || solver.changed == 0) {
            checkConnectivity();
            return;
        }
    }
}

// The trial step on the grid, hypothesis by hypothesis with a whole-board save and restore.
void trialStepOnGrid()
{
    saveBoard();
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y) {
            int number = at(x, y);
            if (!isIsland(number))
                continue;
            int missing = number - bridgesAt(x, y);
            int need[4];
            if (missing == 1) {
                needsAt(x, y, 1, need);
                int survivors = 0, survivor = 0;
                for (int d = 0; d < 4 && survivors < 2; ++d) {
                    if (need[d] <= 0)
                        continue;
                    lay(x + stepX[d], y + stepY[d], stepX[d], stepY[d], oneMoreCode(x, y, d));
                    markDoneOnGrid(x, y);
                    fixpointOnGrid(true);
                    if (puzzle.messageIndex != 1) {
                        ++survivors;
                        survivor = d;
                    }
                    restoreBoard();
                    puzzle.messageIndex = 0;
                }
                if (survivors == 1) {
                    lay(x + stepX[survivor], y + stepY[survivor], stepX[survivor], stepY[survivor],
                        oneMoreCode(x, y, survivor));
                    markDoneOnGrid(x, y);
                    return;
                }
            } else if (missing == 2) {
                needsAt(x, y, 2, need);
                int total = need[0] + need[1] + need[2] + need[3];
                for (int d = 0; d < 4; ++d) {
                    // Leaving d out while the other ways add up to more than two would give the
                    // island more bridges than its number: that contradiction proves nothing.
                    if (need[d] != 2 || total - need[d] > 2)
                        continue;
                    layNeeds(x, y, need, directionCodes[d]);
                    markDoneOnGrid(x, y);
                    fixpointOnGrid(true);
                    bool contradiction = puzzle.messageIndex == 1;
                    restoreBoard();
                    puzzle.messageIndex = 0;
                    if (contradiction) {
                        lay(x + stepX[d], y + stepY[d], stepX[d], stepY[d], singleCode[d]);
                        return;
                    }
                }
            }
        }
    puzzle.messageIndex = 2;
}

// =================================================================================================
// The island model: the board as islands and the edges between them, for the driver and the
// trials of autoSolve (and trialStep on any board it can hold).
//
// An edge joins an island to the first island along its row or column when at least one cell lies
// between them; it carries 0..2 bridges, and a bridge on an edge blocks every edge crossing it.
// On such a board the rules read exactly this: the neighbour test and the scan find the edge's far
// end, a done island or a crossing bridge blocks it, and a need is the smallest of 2 minus the
// edge's bridges, the partner's missing count and (capping at 1) the own missing count. So an
// island is looked at in a few steps instead of four scans, and nothing is scanned twice.
// =================================================================================================

std::int16_t islandAt[cellTotal];
std::uint16_t islandCell[maxIslands];
std::uint8_t islandNumber[maxIslands];
std::int16_t islandEdge[maxIslands][4];     // edge each way, -1 none
std::int16_t islandPartner[maxIslands][4];  // the island at its other end
int islandTotal = 0;

std::int16_t edgeEnd[maxEdges][2];  // the up or left end, the down or right end
std::uint8_t edgeVertical[maxEdges];
std::uint16_t crossFirst[maxEdges + 1];
std::int16_t crossEdges[2 * maxIslands];  // a board cell holds at most one crossing
int edgeTotal = 0;

// What the board holds, kept in step with the grid outside trials.
std::uint8_t bridges[maxEdges];
std::uint8_t blockedBy[maxEdges];  // crossing edges that carry a bridge
std::uint8_t bridgeCount[maxIslands];
std::uint8_t isDone[maxIslands];

// Groups of islands joined by bridges, as a union-find without path compression so that a trial
// can undo its unions; the union by size keeps every path short. `undoneIn` counts the undone
// islands of a root's group: a group of done islands only is what the connectivity check calls
// closed.
std::int16_t groupParent[maxIslands];
std::int16_t groupSizeOf[maxIslands];
std::int16_t undoneIn[maxIslands];
std::int16_t groupNext[maxIslands];  // the members of a group in a ring; a union swaps two links
bool closedSmallGroup = false;  // outside trials: the board holds a closed group too small

int findGroup(int i)
{
    while (groupParent[i] != i)
        i = groupParent[i];
    return i;
}

// Whether the board can be held by the model: every code is water, an island or a bridge, and
// every bridge lies on a run of one code from an island to the next.
std::int16_t horizontalEdgeAt[cellTotal];
std::int16_t verticalEdgeAt[cellTotal];

bool buildModel()
{
    syncSize();
    islandTotal = 0;
    edgeTotal = 0;
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y) {
            int c = cellIndex(x, y);
            int code = puzzle.grid[x][y];
            islandAt[c] = -1;
            horizontalEdgeAt[c] = -1;
            verticalEdgeAt[c] = -1;
            if (isAnyIsland(code)) {
                islandAt[c] = static_cast<std::int16_t>(islandTotal);
                islandCell[islandTotal] = static_cast<std::uint16_t>(c);
                islandNumber[islandTotal] = static_cast<std::uint8_t>(isDoneIsland(code) ? code - cellDoneOffset : code);
                isDone[islandTotal] = isDoneIsland(code);
                ++islandTotal;
            } else if (!isWater(code) && code != cellHorizontal1 && code != cellHorizontal2 &&
                       code != cellVertical1 && code != cellVertical2) {
                return false;
            }
        }
    for (int i = 0; i < islandTotal; ++i)
        for (int d = 0; d < 4; ++d) {
            islandEdge[i][d] = -1;
            islandPartner[i][d] = -1;
        }
    for (int i = 0; i < islandTotal; ++i) {
        const int x = cellX(islandCell[i]), y = cellY(islandCell[i]);
        for (int d : {1, 3}) {  // down and right: each edge once, from its up or left end
            int cx = x + stepX[d], cy = y + stepY[d];
            if (!inside(cx, cy) || isAnyIsland(puzzle.grid[cx][cy]))
                continue;
            const int single = singleCode[d];
            const int first = puzzle.grid[cx][cy];
            bool run = first == single || first == single + 1;
            int length = 0;
            while (inside(cx, cy) && !isAnyIsland(puzzle.grid[cx][cy])) {
                int code = puzzle.grid[cx][cy];
                if ((code == single || code == single + 1) != run || (run && code != first))
                    return false;  // a run that does not reach from island to island
                ++length;
                cx += stepX[d];
                cy += stepY[d];
            }
            if (!inside(cx, cy)) {
                if (run)
                    return false;
                continue;
            }
            const int e = edgeTotal++;
            const int j = islandAt[cellIndex(cx, cy)];
            edgeEnd[e][0] = static_cast<std::int16_t>(i);
            edgeEnd[e][1] = static_cast<std::int16_t>(j);
            edgeVertical[e] = d == 1;
            bridges[e] = static_cast<std::uint8_t>(run ? first - single + 1 : 0);
            islandEdge[i][d] = static_cast<std::int16_t>(e);
            islandPartner[i][d] = static_cast<std::int16_t>(j);
            islandEdge[j][opposite[d]] = static_cast<std::int16_t>(e);
            islandPartner[j][opposite[d]] = static_cast<std::int16_t>(i);
            for (int k = 1; k <= length; ++k) {
                int c = cellIndex(x + k * stepX[d], y + k * stepY[d]);
                (d == 1 ? verticalEdgeAt : horizontalEdgeAt)[c] = static_cast<std::int16_t>(e);
            }
        }
    }
    // Every bridge cell must belong to an edge of its own orientation carrying that code.
    std::memset(crossFirst, 0, sizeof crossFirst);
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y) {
            int c = cellIndex(x, y);
            int code = puzzle.grid[x][y];
            if ((code == cellHorizontal1 || code == cellHorizontal2) &&
                (horizontalEdgeAt[c] < 0 || bridges[horizontalEdgeAt[c]] != code - cellHorizontal1 + 1))
                return false;
            if ((code == cellVertical1 || code == cellVertical2) &&
                (verticalEdgeAt[c] < 0 || bridges[verticalEdgeAt[c]] != code - cellVertical1 + 1))
                return false;
            if (horizontalEdgeAt[c] >= 0 && verticalEdgeAt[c] >= 0) {
                ++crossFirst[horizontalEdgeAt[c] + 1];
                ++crossFirst[verticalEdgeAt[c] + 1];
            }
        }
    for (int e = 0; e < edgeTotal; ++e)
        crossFirst[e + 1] = static_cast<std::uint16_t>(crossFirst[e + 1] + crossFirst[e]);
    std::uint16_t fill[maxEdges];
    std::memcpy(fill, crossFirst, sizeof fill);
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y) {
            int h = horizontalEdgeAt[cellIndex(x, y)], v = verticalEdgeAt[cellIndex(x, y)];
            if (h >= 0 && v >= 0) {
                crossEdges[fill[h]++] = static_cast<std::int16_t>(v);
                crossEdges[fill[v]++] = static_cast<std::int16_t>(h);
            }
        }

    for (int i = 0; i < islandTotal; ++i) {
        bridgeCount[i] = 0;
        groupParent[i] = static_cast<std::int16_t>(i);
        groupNext[i] = static_cast<std::int16_t>(i);
        groupSizeOf[i] = 1;
        undoneIn[i] = static_cast<std::int16_t>(!isDone[i]);
    }
    for (int e = 0; e < edgeTotal; ++e) {
        blockedBy[e] = 0;
        for (int k = crossFirst[e]; k < crossFirst[e + 1]; ++k)
            blockedBy[e] = static_cast<std::uint8_t>(blockedBy[e] + (bridges[crossEdges[k]] > 0));
        bridgeCount[edgeEnd[e][0]] = static_cast<std::uint8_t>(bridgeCount[edgeEnd[e][0]] + bridges[e]);
        bridgeCount[edgeEnd[e][1]] = static_cast<std::uint8_t>(bridgeCount[edgeEnd[e][1]] + bridges[e]);
        if (bridges[e] > 0) {
            int a = findGroup(edgeEnd[e][0]), b = findGroup(edgeEnd[e][1]);
            if (a != b) {
                if (groupSizeOf[a] < groupSizeOf[b])
                    std::swap(a, b);
                groupParent[b] = static_cast<std::int16_t>(a);
                std::swap(groupNext[a], groupNext[b]);
                groupSizeOf[a] = static_cast<std::int16_t>(groupSizeOf[a] + groupSizeOf[b]);
                undoneIn[a] = static_cast<std::int16_t>(undoneIn[a] + undoneIn[b]);
            }
        }
    }
    closedSmallGroup = false;
    for (int i = 0; i < islandTotal; ++i)
        if (groupParent[i] == i && undoneIn[i] == 0 && groupSizeOf[i] < puzzle.islandCount)
            closedSmallGroup = true;
    return true;
}

// --- Changes: on the grid outside trials, on a trail inside them ---------------------------------

bool inTrial = false;
bool trialContradiction = false;

// Islands whose count, done mark or blocked edges the driver changed since the last trial step,
// and every change of the driver in order since the solve began, written as a survivor's changes
// are below. The driver raises each edge at most twice and marks each island once.
std::uint64_t changedIslands[islandWords];
constexpr int maxDriverChanges = 2 * maxEdges + maxIslands;
std::int16_t driverLog[maxDriverChanges];
int driverLogLength = 0;

inline void noteDriverChange(int i) { setBit(changedIslands, i); }

inline void logDriverChange(int change)
{
    if (driverLogLength < maxDriverChanges)
        driverLog[driverLogLength++] = static_cast<std::int16_t>(change);
}

// The islands a trial looked at, for the survivors' memo below: the island tried, every island
// visited and, while a remembered fixpoint is put back, every island that would have been. What
// they read is their own state and their partners'.
std::uint64_t looked[islandWords];
std::uint64_t trialReads[islandWords];

// While a remembered trial's fixpoint is put back, its islands need no look: they were settled
// on it.
bool quiet = false;

// trialReads from `looked`, which is cleared.
void collectReads()
{
    std::memset(trialReads, 0, sizeof trialReads);
    for (int w = 0; w < islandWords; ++w) {
        for (std::uint64_t bits = looked[w]; bits; bits &= bits - 1) {
            const int i = w * 64 + std::countr_zero(bits);
            setBit(trialReads, i);
            for (int d = 0; d < 4; ++d)
                if (islandPartner[i][d] >= 0)
                    setBit(trialReads, islandPartner[i][d]);
        }
        looked[w] = 0;
    }
}

enum TrailKind : std::uint8_t { trailBridges, trailDone, trailUnion };
struct TrailEntry {
    TrailKind kind;
    std::uint8_t before;
    std::int16_t a, b;
};
// A trial raises each edge at most twice, marks each island once and unites at most
// islandTotal - 1 times.
TrailEntry trail[2 * maxEdges + 2 * maxIslands];
int trailLength = 0;

// Islands to look at: in visiting order for the driver's sweeps, in any order inside trials.
std::uint64_t dirty[islandWords];
std::int16_t queue[maxIslands];
bool queued[maxIslands];
int queueHead = 0, queueCount = 0;

inline void notify(int i)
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
inline void notifyAround(int i)
{
    notify(i);
    for (int d = 0; d < 4; ++d)
        if (islandPartner[i][d] >= 0)
            notify(islandPartner[i][d]);
}

// After a count change: a partner sees the missing count only through the smallest of it and
// 2 (and whether it is above 0), so the partners need a look only once it is 1 or less.
inline void notifyCountChanged(int i)
{
    if (islandNumber[i] - bridgeCount[i] <= 1)
        notifyAround(i);
    else
        notify(i);
}

void writeRun(int e, int count)
{
    const int d = edgeVertical[e] ? 1 : 3;
    const int code = singleCode[d] + count - 1;
    int x = cellX(islandCell[edgeEnd[e][0]]) + stepX[d], y = cellY(islandCell[edgeEnd[e][0]]) + stepY[d];
    const int end = islandCell[edgeEnd[e][1]];
    for (; cellIndex(x, y) != end; x += stepX[d], y += stepY[d])
        puzzle.grid[x][y] = static_cast<std::uint8_t>(code);
}

void unite(int a, int b)
{
    a = findGroup(a);
    b = findGroup(b);
    if (a == b)
        return;
    if (groupSizeOf[a] < groupSizeOf[b])
        std::swap(a, b);
    groupParent[b] = static_cast<std::int16_t>(a);
    std::swap(groupNext[a], groupNext[b]);
    groupSizeOf[a] = static_cast<std::int16_t>(groupSizeOf[a] + groupSizeOf[b]);
    undoneIn[a] = static_cast<std::int16_t>(undoneIn[a] + undoneIn[b]);
    if (inTrial)
        trail[trailLength++] = {trailUnion, 0, static_cast<std::int16_t>(a), static_cast<std::int16_t>(b)};
}

void setBridges(int e, int count)
{
    ++solver.work;
    const int before = bridges[e];
    const int a = edgeEnd[e][0], b = edgeEnd[e][1];
    bridges[e] = static_cast<std::uint8_t>(count);
    bridgeCount[a] = static_cast<std::uint8_t>(bridgeCount[a] + count - before);
    bridgeCount[b] = static_cast<std::uint8_t>(bridgeCount[b] + count - before);
    if (inTrial) {
        trail[trailLength++] = {trailBridges, static_cast<std::uint8_t>(before), static_cast<std::int16_t>(e), 0};
    } else {
        writeRun(e, count);
        solver.changed = 1;
        noteDriverChange(a);
        noteDriverChange(b);
        logDriverChange(4 * e + count);
    }
    if (before == 0) {
        unite(a, b);
        for (int k = crossFirst[e]; k < crossFirst[e + 1]; ++k) {
            const int f = crossEdges[k];
            if (blockedBy[f]++ == 0) {
                notify(edgeEnd[f][0]);
                notify(edgeEnd[f][1]);
                if (!inTrial) {
                    noteDriverChange(edgeEnd[f][0]);
                    noteDriverChange(edgeEnd[f][1]);
                }
            }
        }
    }
    notifyCountChanged(a);
    notifyCountChanged(b);
}

void markIslandDone(int i)
{
    ++solver.work;
    isDone[i] = 1;
    const int root = findGroup(i);
    --undoneIn[root];
    if (inTrial) {
        trail[trailLength++] = {trailDone, 0, static_cast<std::int16_t>(i), 0};
    } else {
        const int c = islandCell[i];
        markDoneOnGrid(cellX(c), cellY(c));
        solver.changed = 1;
        noteDriverChange(i);
        logDriverChange(-1 - i);
    }
    // A group of done islands only never changes again: no run ever reaches a done island.
    if (undoneIn[root] == 0 && groupSizeOf[root] < puzzle.islandCount) {
        if (inTrial)
            trialContradiction = true;
        else
            closedSmallGroup = true;
    }
    notifyAround(i);
}

void undoTrail(int mark)
{
    while (trailLength > mark) {
        const TrailEntry t = trail[--trailLength];
        if (t.kind == trailBridges) {
            const int e = t.a;
            const int a = edgeEnd[e][0], b = edgeEnd[e][1];
            bridgeCount[a] = static_cast<std::uint8_t>(bridgeCount[a] - bridges[e] + t.before);
            bridgeCount[b] = static_cast<std::uint8_t>(bridgeCount[b] - bridges[e] + t.before);
            bridges[e] = t.before;
            if (t.before == 0)
                for (int k = crossFirst[e]; k < crossFirst[e + 1]; ++k)
                    --blockedBy[crossEdges[k]];
        } else if (t.kind == trailDone) {
            isDone[t.a] = 0;
            ++undoneIn[findGroup(t.a)];
        } else {
            groupParent[t.b] = t.b;
            std::swap(groupNext[t.a], groupNext[t.b]);
            groupSizeOf[t.a] = static_cast<std::int16_t>(groupSizeOf[t.a] - groupSizeOf[t.b]);
            undoneIn[t.a] = static_cast<std::int16_t>(undoneIn[t.a] - undoneIn[t.b]);
        }
    }
}

// --- Island analysis on the model -----------------------------------------------------------------

int needsOf(int i, int ownMissing, int need[4])
{
    int total = 0;
    for (int d = 0; d < 4; ++d) {
        need[d] = 0;
        const int e = islandEdge[i][d];
        if (e < 0 || blockedBy[e] != 0 || bridges[e] == 2)
            continue;
        const int p = islandPartner[i][d];
        if (isDone[p])
            continue;
        const int partnerMissing = islandNumber[p] - bridgeCount[p];
        if (partnerMissing <= 0)
            continue;
        need[d] = (bridges[e] == 1 || partnerMissing == 1 || ownMissing == 1) ? 1 : 2;
        total += need[d];
    }
    return total;
}

Visit handleIsland(int i)
{
    ++solver.work;
    if (isDone[i])
        return Visit::nothing;
    const int number = islandNumber[i], count = bridgeCount[i];
    if (number < count)
        return Visit::tooMany;
    if (number == count) {
        markIslandDone(i);
        return Visit::acted;
    }
    const int missing = number - count;
    int need[4];
    const int total = needsOf(i, missing, need);
    if (missing > total)
        return Visit::tooFew;
    if (missing == total) {
        for (int d = 0; d < 4; ++d)
            if (need[d] > 0)
                setBridges(islandEdge[i][d], bridges[islandEdge[i][d]] + need[d]);
        return Visit::acted;
    }
    Visit result = Visit::nothing;
    if (missing == total - 1)
        for (int d = 0; d < 4; ++d)
            if (need[d] == 2) {
                setBridges(islandEdge[i][d], 1);
                result = Visit::acted;
            }
    return result;
}

// The driver's sweep: the islands that may act, in visiting order. An island none of whose
// inputs changed since a visit that did nothing would do nothing again. Islands notified behind
// the sweep wait for the next one, those ahead are reached in this one, as in a scan of the board.
void sweepModel()
{
    for (int i = nextBit(dirty, islandWords, 0); i >= 0; i = nextBit(dirty, islandWords, i + 1)) {
        clearBit(dirty, i);
        Visit result = handleIsland(i);
        if (result == Visit::tooMany || result == Visit::tooFew) {
            puzzle.messageIndex = 1;
            setBit(dirty, i);
        }
        if (result == Visit::tooMany)
            return;
    }
}

// --- Trials on the model --------------------------------------------------------------------------
//
// Inside a trial only one thing matters: whether deducing to the fixpoint ends in "not consistent".
// That answer does not depend on the order in which the islands are looked at. Each visit only
// ever adds bridges or done marks, and what it adds is what every later, fuller board also
// forces: the smallest fixpoint above the trial's board is the same in every order, and a
// contradiction, once it shows (an island short of room, or a closed group too small, which
// never opens again), shows in every fuller board. So a trial visits islands as a work list
// brings them up and ends at the first contradiction, closed groups included, without waiting
// for the fixpoint as the connectivity check would.

// Islands that would act on the board the trials start from; none in the driver's trial step,
// which only starts at a fixpoint of its sweeps.
std::int16_t unsettled[maxIslands];
int unsettledCount = 0;

bool wouldAct(int i)
{
    if (isDone[i])
        return false;
    const int number = islandNumber[i], count = bridgeCount[i];
    if (number <= count)
        return true;
    int need[4];
    const int total = needsOf(i, number - count, need);
    return number - count >= total - 1;
}

int popQueue()
{
    const int i = queue[queueHead];
    queueHead = queueHead + 1 == maxIslands ? 0 : queueHead + 1;
    --queueCount;
    queued[i] = false;
    return i;
}

// Survivors' memo. A trial that ends without a contradiction is a deterministic run over what
// its visits read: the count, done mark and blocked edges of every island it looked at and of
// their partners, on a saved board that is a fixpoint of the sweeps (islands it did not reach do
// nothing either way). While none of those islands changes, the trial runs the same way and
// survives again. Its closed-group checks read more: a group it closed stays open on a fuller
// board as long as one undone island of it (a witness) stays undone, so that island is read too.
std::uint64_t survivorReads[maxIslands][4][islandWords];
std::uint32_t survivorWords[maxIslands][4];  // which words of survivorReads are not zero
std::uint8_t survivorKnown[maxIslands];     // a bit per way: still survives as remembered
std::uint64_t hasSurvivor[islandWords];
std::uint32_t groupChecked[maxIslands];
std::uint32_t groupCheck = 0;

// When some island it read did change, a survivor is checked again from its fixpoint rather than
// from its hypothesis: the fixpoint of the same hypothesis on the fuller board is the fixpoint
// above the old one joined with the board (deduction is a closure: it only adds what every fuller
// board forces too). So the old fixpoint's changes go back on the board at once, without looks,
// and only the islands that read a change of the board since then are looked at. A join that is
// no board, a bridge across another or an island with more bridges than its number, is a
// contradiction of the trial itself. The changes are kept in a pool that starts afresh when full;
// the hypothesis must be the same: the island's count and needs as they were.
constexpr std::uint32_t poolSize = 1 << 17;
constexpr int witnessEntry = -2 * maxIslands;
std::int16_t pool[poolSize];  // edge e raised to n: 4e + n; island i marked: -1 - i; witness i: witnessEntry - i
std::uint32_t poolWritten = 0;  // entries written this solve; the pool is a ring over the last ones
std::uint8_t survivorStored[maxIslands];  // a bit per way: the fixpoint is in the pool
std::uint32_t storedStart[maxIslands][4];
std::int32_t storedLength[maxIslands][4];
std::int32_t storedLogAt[maxIslands][4];   // driverLogLength when it was made
std::uint16_t storedHypothesis[maxIslands][4];  // the island's count and needs

// What a hypothesis depends on: for an island missing one bridge its count alone (the bridge
// toward the way), for one missing two also the needs it gives the other ways.
inline std::uint16_t hypothesisKey(int i, int missing, const int need[4])
{
    if (missing == 1)
        return static_cast<std::uint16_t>(bridgeCount[i] << 8);
    return static_cast<std::uint16_t>(bridgeCount[i] << 8 | need[0] << 6 | need[1] << 4 | need[2] << 2 | need[3]);
}

// Adds a witness for every group the trial closed in part.
std::int16_t witnesses[maxIslands];
int witnessCount = 0;

bool addWitnesses(int mark)
{
    ++groupCheck;
    witnessCount = 0;
    for (int k = mark; k < trailLength; ++k) {
        if (trail[k].kind != trailDone)
            continue;
        const int t = trail[k].a;
        const int root = findGroup(t);
        if (groupSizeOf[root] >= puzzle.islandCount || groupChecked[root] == groupCheck)
            continue;
        groupChecked[root] = groupCheck;
        // The group holds an undone island (the trial survived), so the ring reaches one.
        int u = t;
        do
            u = groupNext[u];
        while (isDone[u] && u != t);
        solver.work += static_cast<std::uint64_t>(groupSizeOf[root] / 16);
        if (isDone[u])
            return false;
        setBit(trialReads, u);
        witnesses[witnessCount++] = static_cast<std::int16_t>(u);
    }
    return true;
}

// At the end of a surviving trial, before its undo: what it read, and its fixpoint's changes.
void rememberSurvivor(int i, int d, std::uint16_t hypothesis, int mark)
{
    collectReads();
    survivorKnown[i] = static_cast<std::uint8_t>(survivorKnown[i] & ~(1 << d));
    survivorStored[i] = static_cast<std::uint8_t>(survivorStored[i] & ~(1 << d));
    if (!addWitnesses(mark))
        return;
    std::uint32_t words = 0;
    for (int w = 0; w < islandWords; ++w) {
        survivorReads[i][d][w] = trialReads[w];
        if (trialReads[w])
            words |= std::uint32_t{1} << w;
    }
    survivorWords[i][d] = words;
    survivorKnown[i] = static_cast<std::uint8_t>(survivorKnown[i] | 1 << d);
    setBit(hasSurvivor, i);

    const std::uint32_t length = static_cast<std::uint32_t>(trailLength - mark + witnessCount);
    if (length > poolSize)
        return;
    storedStart[i][d] = poolWritten;
    auto put = [](int entry) { pool[poolWritten++ & (poolSize - 1)] = static_cast<std::int16_t>(entry); };
    for (int k = mark; k < trailLength; ++k) {
        const TrailEntry& t = trail[k];
        if (t.kind == trailBridges)
            put(4 * t.a + bridges[t.a]);
        else if (t.kind == trailDone)
            put(-1 - t.a);
    }
    for (int k = 0; k < witnessCount; ++k)
        put(witnessEntry - witnesses[k]);
    storedLength[i][d] = static_cast<std::int32_t>(poolWritten - storedStart[i][d]);
    storedLogAt[i][d] = driverLogLength;
    storedHypothesis[i][d] = hypothesis;
    survivorStored[i] = static_cast<std::uint8_t>(survivorStored[i] | 1 << d);
}

// Islands whose verdict in the driver's trial step may have changed since they last concluded
// nothing: their own count, mark or edges, a partner's count or mark, or a remembered survivor
// of theirs changed. Every other island would conclude nothing again and is passed over; the
// first island that concludes is still the first in visiting order.
std::uint64_t verdictPending[islandWords];
bool everyTrialFailedBefore = false;

void takeDriverChanges()
{
    if (closedSmallGroup != everyTrialFailedBefore) {
        everyTrialFailedBefore = closedSmallGroup;
        for (int i = 0; i < islandTotal; ++i)
            setBit(verdictPending, i);
    }
    std::uint32_t changedWords = 0;
    for (int w = 0; w < islandWords; ++w)
        if (changedIslands[w])
            changedWords |= std::uint32_t{1} << w;
    if (changedWords == 0)
        return;
    for (int j = nextBit(changedIslands, islandWords, 0); j >= 0; j = nextBit(changedIslands, islandWords, j + 1)) {
        setBit(verdictPending, j);
        for (int d = 0; d < 4; ++d)
            if (islandPartner[j][d] >= 0)
                setBit(verdictPending, islandPartner[j][d]);
    }
    for (int i = nextBit(hasSurvivor, islandWords, 0); i >= 0; i = nextBit(hasSurvivor, islandWords, i + 1)) {
        ++solver.work;
        for (int known = survivorKnown[i]; known; known &= known - 1) {
            const int d = std::countr_zero(static_cast<unsigned>(known));
            for (std::uint32_t both = survivorWords[i][d] & changedWords; both; both &= both - 1) {
                const int w = std::countr_zero(both);
                if (survivorReads[i][d][w] & changedIslands[w]) {
                    survivorKnown[i] = static_cast<std::uint8_t>(survivorKnown[i] & ~(1 << d));
                    setBit(verdictPending, i);
                    break;
                }
            }
        }
        if (survivorKnown[i] == 0)
            clearBit(hasSurvivor, i);
    }
    std::memset(changedIslands, 0, sizeof changedIslands);
}

// Deduces from the islands queued; true on a contradiction.
bool propagate(bool remember)
{
    while (!trialContradiction && queueCount > 0) {
        const int next = popQueue();
        if (remember)
            setBit(looked, next);
        Visit result = handleIsland(next);
        if (result == Visit::tooFew || result == Visit::tooMany)
            trialContradiction = true;
    }
    while (queueCount > 0)
        popQueue();
    return trialContradiction;
}

// Lays a hypothesis for island i (need: its needs when the trial step reached it), deduces, and
// restores. True when the board then is not consistent. A survivor is remembered when asked.
bool trial(int i, int direction, int missing, const int need[4], bool remember)
{
    ++solver.work;
    const std::uint16_t hypothesis = hypothesisKey(i, missing, need);
    inTrial = true;
    trialContradiction = false;
    const int mark = trailLength;
    if (remember)
        setBit(looked, i);
    if (missing == 1) {
        const int e = islandEdge[i][direction];
        setBridges(e, bridges[e] + 1);
    } else {
        for (int d = 0; d < 4; ++d)
            if (d != direction && need[d] > 0)
                setBridges(islandEdge[i][d], bridges[islandEdge[i][d]] + need[d]);
    }
    markIslandDone(i);
    for (int k = 0; k < unsettledCount; ++k)
        notify(unsettled[k]);
    propagate(remember);
    if (remember && !trialContradiction)
        rememberSurvivor(i, direction, hypothesis, mark);
    std::memset(looked, 0, sizeof looked);
    undoTrail(mark);
    inTrial = false;
    return trialContradiction;
}

bool canRecheck(int i, int d, int missing, const int need[4])
{
    return (survivorStored[i] >> d & 1) && poolWritten - storedStart[i][d] <= poolSize &&
           storedHypothesis[i][d] == hypothesisKey(i, missing, need);
}

// Before laying the join, it is checked where it lies: it is often a fixpoint already. An island
// reads on the join what it reads on the board where the survivor's fixpoint holds the board's
// changes or never reached, and what it read on that fixpoint elsewhere; so only an island the
// survivor read that also reads a change of the board its fixpoint does not hold can act. Those
// few are looked at on the join as it would be. A change the join cannot take that way (a bridge
// across one of the survivor's, or a witness or an end of one of its bridges now done, which
// might close one of its groups) sends the check the long way.
std::uint32_t heldStamp[maxEdges + maxIslands];  // edges, then islands marked
std::uint8_t heldCount[maxEdges];
std::uint32_t keepUndone[maxIslands];  // a witness, or an end of one of the survivor's bridges
std::uint32_t heldCheck = 0;
std::uint32_t lookStamp[maxIslands];
std::int16_t lookAt[maxIslands];

inline int bridgesOnJoin(int e) { return heldStamp[e] == heldCheck && heldCount[e] > bridges[e] ? heldCount[e] : bridges[e]; }
inline bool doneOnJoin(int i) { return isDone[i] || heldStamp[maxEdges + i] == heldCheck; }

int countOnJoin(int i)
{
    int count = 0;
    for (int d = 0; d < 4; ++d)
        if (islandEdge[i][d] >= 0)
            count += bridgesOnJoin(islandEdge[i][d]);
    return count;
}

bool blockedOnJoin(int e)
{
    if (blockedBy[e] != 0)
        return true;
    for (int k = crossFirst[e]; k < crossFirst[e + 1]; ++k)
        if (bridgesOnJoin(crossEdges[k]) > 0)
            return true;
    return false;
}

// handleIsland on the join, without acting: whether the island would do nothing.
bool settledOnJoin(int i)
{
    ++solver.work;
    const int number = islandNumber[i], count = countOnJoin(i);
    if (count > number)
        return false;
    if (doneOnJoin(i))
        return true;
    if (count == number)
        return false;
    const int missing = number - count;
    int total = 0;
    bool two = false;
    for (int d = 0; d < 4; ++d) {
        const int e = islandEdge[i][d];
        if (e < 0)
            continue;
        const int onEdge = bridgesOnJoin(e);
        const int p = islandPartner[i][d];
        if (onEdge == 2 || doneOnJoin(p) || blockedOnJoin(e))
            continue;
        const int partnerMissing = islandNumber[p] - countOnJoin(p);
        if (partnerMissing <= 0)
            continue;
        const int need = (onEdge == 1 || partnerMissing == 1 || missing == 1) ? 1 : 2;
        total += need;
        two = two || need == 2;
    }
    return missing < total - 1 || (missing == total - 1 && !two);
}

bool joinIsFixpoint(int i, int d)
{
    ++heldCheck;
    const std::uint32_t first = storedStart[i][d];
    auto remembered = [first](int k) -> int { return pool[(first + static_cast<std::uint32_t>(k)) & (poolSize - 1)]; };
    const int length = storedLength[i][d];
    solver.work += static_cast<std::uint64_t>(length / 8);
    for (int k = 0; k < length; ++k) {
        const int c = remembered(k);
        if (c <= witnessEntry) {
            keepUndone[witnessEntry - c] = heldCheck;
        } else if (c < 0) {
            heldStamp[maxEdges - 1 - c] = heldCheck;
        } else {
            const int e = c >> 2;
            heldStamp[e] = heldCheck;
            heldCount[e] = static_cast<std::uint8_t>(c & 3);
            keepUndone[edgeEnd[e][0]] = heldCheck;
            keepUndone[edgeEnd[e][1]] = heldCheck;
        }
    }
    const std::uint64_t* reads = survivorReads[i][d];
    auto read = [&](int j) { return (reads[j >> 6] >> (j & 63) & 1) != 0; };
    int looks = 0;
    auto look = [&](int j) {
        if (read(j) && lookStamp[j] != heldCheck) {
            lookStamp[j] = heldCheck;
            lookAt[looks++] = static_cast<std::int16_t>(j);
        }
    };
    auto lookAround = [&](int j) {
        look(j);
        for (int dd = 0; dd < 4; ++dd)
            if (islandPartner[j][dd] >= 0)
                look(islandPartner[j][dd]);
    };
    for (int k = storedLogAt[i][d]; k < driverLogLength; ++k) {
        const int change = driverLog[k];
        if (change < 0) {
            const int j = -1 - change;
            if (heldStamp[maxEdges + j] == heldCheck)
                continue;
            // Its group may close: a group the survivor left open keeps a witness undone, and a
            // group of islands done on the board alone is open on the board.
            if (keepUndone[j] == heldCheck)
                return false;
            lookAround(j);
            continue;
        }
        const int e = change >> 2;
        if (heldStamp[e] == heldCheck && heldCount[e] >= (change & 3))
            continue;
        for (int c = crossFirst[e]; c < crossFirst[e + 1]; ++c) {
            const int f = crossEdges[c];
            if (heldStamp[f] == heldCheck && heldCount[f] > 0)
                return false;
            look(edgeEnd[f][0]);
            look(edgeEnd[f][1]);
        }
        lookAround(edgeEnd[e][0]);
        lookAround(edgeEnd[e][1]);
    }
    for (int k = 0; k < looks; ++k)
        if (!settledOnJoin(lookAt[k]))
            return false;
    storedLogAt[i][d] = driverLogLength;
    survivorKnown[i] = static_cast<std::uint8_t>(survivorKnown[i] | 1 << d);
    setBit(hasSurvivor, i);
    return true;
}

// The remembered survivor (i, d) on the board as it is now; true on a contradiction.
bool recheck(int i, int d)
{
    if (joinIsFixpoint(i, d))
        return false;
    ++solver.work;
    const std::uint16_t hypothesis = storedHypothesis[i][d];
    inTrial = true;
    trialContradiction = false;
    const int mark = trailLength;
    setBit(looked, i);
    const std::uint32_t first = storedStart[i][d];
    auto remembered = [first](int k) -> int { return pool[(first + static_cast<std::uint32_t>(k)) & (poolSize - 1)]; };
    const int length = storedLength[i][d];
    // Bridges first: a group is only closed once every union is made.
    quiet = true;
    for (int k = 0; k < length && !trialContradiction; ++k) {
        const int c = remembered(k);
        if (c < 0)
            continue;
        const int e = c >> 2, count = c & 3;
        if (count <= bridges[e])
            continue;
        if (bridges[e] == 0 && blockedBy[e] != 0) {
            trialContradiction = true;
            break;
        }
        setBridges(e, count);
        const int a = edgeEnd[e][0], b = edgeEnd[e][1];
        if (bridgeCount[a] > islandNumber[a] || bridgeCount[b] > islandNumber[b])
            trialContradiction = true;
    }
    for (int k = 0; k < length && !trialContradiction; ++k)
        if (remembered(k) < 0 && remembered(k) > witnessEntry && !isDone[-1 - remembered(k)])
            markIslandDone(-1 - remembered(k));
    quiet = false;
    if (!trialContradiction) {
        // Islands that read a change of the board since; one outside the survivor's reads sees
        // only the board as it is, a fixpoint.
        const std::uint64_t* reads = survivorReads[i][d];
        auto notifyIfRead = [&](int j) {
            if (reads[j >> 6] >> (j & 63) & 1)
                notify(j);
        };
        auto notifyAroundIfRead = [&](int j) {
            notifyIfRead(j);
            for (int dd = 0; dd < 4; ++dd)
                if (islandPartner[j][dd] >= 0)
                    notifyIfRead(islandPartner[j][dd]);
        };
        for (int k = storedLogAt[i][d]; k < driverLogLength; ++k) {
            const int change = driverLog[k];
            if (change < 0) {
                notifyAroundIfRead(-1 - change);
                continue;
            }
            const int e = change >> 2;
            notifyAroundIfRead(edgeEnd[e][0]);
            notifyAroundIfRead(edgeEnd[e][1]);
            for (int c = crossFirst[e]; c < crossFirst[e + 1]; ++c) {
                notifyIfRead(edgeEnd[crossEdges[c]][0]);
                notifyIfRead(edgeEnd[crossEdges[c]][1]);
            }
        }
        propagate(true);
    }
    while (queueCount > 0)
        popQueue();
    if (!trialContradiction)
        rememberSurvivor(i, d, hypothesis, mark);
    else
        survivorStored[i] = static_cast<std::uint8_t>(survivorStored[i] & ~(1 << d));
    std::memset(looked, 0, sizeof looked);
    undoTrail(mark);
    inTrial = false;
    return trialContradiction;
}

// A way of island i on the board as it is: true when its trial contradicts.
bool tryWay(int i, int d, int missing, const int need[4], bool useMemo)
{
    if (useMemo && (survivorKnown[i] >> d & 1))
        return false;
    if (useMemo && canRecheck(i, d, missing, need))
        return recheck(i, d);
    return trial(i, d, missing, need, useMemo);
}

// Per autoSolve: the ways of an island missing one bridge whose trial contradicted. A hypothesis
// that contradicts on a board contradicts on every fuller one, and while the island still misses
// one bridge its hypothesis toward a way is the same bridge, so the verdict stands.
std::uint8_t oneMissingFails[maxIslands];

// `useMemo` only for the driver, whose trial steps start at a fixpoint of its sweeps on a board
// that only ever grows.
void trialStepModel(bool useMemo)
{
    saveBoard();
    if (useMemo)
        takeDriverChanges();
    // A closed group too small on the saved board stays closed in every trial.
    const bool everyTrialFails = closedSmallGroup;
    for (int i = useMemo ? nextBit(verdictPending, islandWords, 0) : 0; i >= 0 && i < islandTotal;
         i = useMemo ? nextBit(verdictPending, islandWords, i + 1) : i + 1) {
        ++solver.work;
        // Settled unless a survivor of it could not be remembered.
        bool settled = true;
        if (isDone[i]) {
            if (useMemo)
                clearBit(verdictPending, i);
            continue;
        }
        const int missing = islandNumber[i] - bridgeCount[i];
        int need[4];
        if (missing == 1) {
            needsOf(i, 1, need);
            int survivors = 0, survivor = 0;
            // Two survivors settle it: no conclusion, whatever the other ways give.
            for (int d = 0; d < 4 && survivors < 2; ++d) {
                if (need[d] <= 0 || everyTrialFails || (oneMissingFails[i] >> d & 1))
                    continue;
                if (!tryWay(i, d, 1, need, useMemo)) {
                    ++survivors;
                    survivor = d;
                    settled = settled && (survivorKnown[i] >> d & 1);
                } else {
                    oneMissingFails[i] = static_cast<std::uint8_t>(oneMissingFails[i] | 1 << d);
                }
            }
            if (survivors == 1) {
                const int e = islandEdge[i][survivor];
                setBridges(e, bridges[e] + 1);
                markIslandDone(i);
                return;
            }
        } else if (missing == 2) {
            const int total = needsOf(i, 2, need);
            for (int d = 0; d < 4; ++d) {
                if (need[d] != 2 || total - need[d] > 2)
                    continue;
                if (everyTrialFails || tryWay(i, d, 2, need, useMemo)) {
                    setBridges(islandEdge[i][d], 1);
                    puzzle.messageIndex = 0;
                    return;
                }
                settled = settled && (survivorKnown[i] >> d & 1);
            }
        }
        if (useMemo && settled)
            clearBit(verdictPending, i);
    }
    puzzle.messageIndex = 2;
}

void startModel()
{
    std::memset(dirty, 0, sizeof dirty);
    for (int i = 0; i < islandTotal; ++i)
        setBit(dirty, i);
    std::memset(oneMissingFails, 0, sizeof oneMissingFails);
    std::memset(survivorKnown, 0, sizeof survivorKnown);
    std::memset(survivorStored, 0, sizeof survivorStored);
    poolWritten = 0;
    driverLogLength = 0;
    quiet = false;
    std::memset(hasSurvivor, 0, sizeof hasSurvivor);
    std::memset(verdictPending, 0, sizeof verdictPending);
    for (int i = 0; i < islandTotal; ++i)
        setBit(verdictPending, i);
    everyTrialFailedBefore = closedSmallGroup;
    std::memset(changedIslands, 0, sizeof changedIslands);
    std::memset(queued, 0, sizeof queued);
    queueHead = queueCount = 0;
    trailLength = 0;
    inTrial = false;
    unsettledCount = 0;
}

}  // namespace

// --- Island analysis and forced bridges -----------------------------------------------------------

int countBridges(int x, int y)
{
    syncSize();
    return bridgesAt(x, y);
}

void findNeeds(int x, int y, int ownMissing)
{
    syncSize();
    int need[4];
    needsAt(x, y, ownMissing, need);
}

void layRun(int x, int y, int dx, int dy, int code)
{
    syncSize();
    lay(x, y, dx, dy, code);
}

void applyNeeds(int x, int y, int up, int down, int left, int right, int leftOut)
{
    syncSize();
    const int need[4] = {up, down, left, right};
    layNeeds(x, y, need, leftOut);
}

void deduceSweep()
{
    syncSize();
    sweepOnGrid(false);
}

// --- Connectivity check -----------------------------------------------------------------------------

void checkConnectivity()
{
    syncSize();
    for (int x = 1; x <= width; ++x)
        std::memset(&solver.visit[x][1], visitUntouched, static_cast<std::size_t>(height));
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y) {
            if (!isDoneIsland(puzzle.grid[x][y]) || solver.visit[x][y] != visitUntouched)
                continue;
            flood(x, y);
            if (solver.groupOpen == 0 && solver.groupSize < puzzle.islandCount) {
                puzzle.messageIndex = 1;
                return;
            }
        }
}

void floodGroup(int x, int y)
{
    syncSize();
    flood(x, y);
}

void expandIsland(int x, int y)
{
    syncSize();
    expand(x, y);
}

void findFrontier()
{
    syncSize();
    solver.frontierFound = 0;
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y)
            if (solver.visit[x][y] == visitWaiting) {
                solver.frontierX = x;
                solver.frontierY = y;
                solver.frontierFound = 1;
                return;
            }
}

void markGroupDone()
{
    syncSize();
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y)
            if (solver.visit[x][y] != visitUntouched)
                solver.visit[x][y] = visitEarlier;
    std::memset(waiting, 0, sizeof waiting);
}

// --- Trial search and driver ------------------------------------------------------------------------

void prepareSolve()
{
    syncSize();
    int islands = 0;
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y) {
            std::uint8_t& code = puzzle.grid[x][y];
            if (code > 20)
                code = cellEmpty;
            else if (code > cellDoneOffset)
                code = static_cast<std::uint8_t>(code - cellDoneOffset);
            islands += isIsland(code);
        }
    puzzle.remainingIslands = static_cast<std::int16_t>(islands);
    puzzle.islandCount = islands;
    puzzle.messageIndex = 0;
}

void deduceToFixpoint()
{
    syncSize();
    fixpointOnGrid(false);
}

void backupBoard(int operation)
{
    syncSize();
    if (operation == backupSave)
        saveBoard();
    else if (operation == backupRestore)
        restoreBoard();
}

void trialStep()
{
    // The model needs a board it can hold and a remainingIslands that counts its undone islands
    // (the fixpoint stops early when the count reaches 0); any other board takes the long way.
    if (!buildModel()) {
        trialStepOnGrid();
        return;
    }
    int undone = 0;
    for (int i = 0; i < islandTotal; ++i)
        undone += !isDone[i];
    if (undone != puzzle.remainingIslands) {
        trialStepOnGrid();
        return;
    }
    startModel();
    for (int i = 0; i < islandTotal; ++i)
        if (wouldAct(i))
            unsettled[unsettledCount++] = static_cast<std::int16_t>(i);
    trialStepModel(false);
}

void autoSolve()
{
    prepareSolve();
    // A prepared board holds islands and water only, which the model always holds.
    buildModel();
    startModel();
    for (;;) {
        solver.changed = 0;
        sweepModel();
        if (puzzle.messageIndex == 1)
            return;
        if (puzzle.remainingIslands == 0) {
            checkConnectivity();
            return;
        }
        if (solver.changed != 0)
            continue;
        trialStepModel(true);
        if (puzzle.messageIndex == 2)
            return;
    }
}

}  // namespace kovra
