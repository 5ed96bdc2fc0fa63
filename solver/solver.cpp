#include "solver/solver.h"

#include <bit>
#include <cstring>

namespace kovra {

SolverState solver;

namespace {

// Linear cell index 47x + y, the order in which the board is visited (x outer, y inner).
constexpr int cellTotal = gridColumns * gridRows;
constexpr int cellWords = (cellTotal + 63) / 64;
constexpr int maxIslands = maxBoardWidth * maxBoardHeight;
constexpr int islandWords = (maxIslands + 63) / 64;

// Directions in the order up, down, left, right.
constexpr int stepX[4] = {0, 0, -1, 1};
constexpr int stepY[4] = {-1, 1, 0, 0};
constexpr int singleCode[4] = {cellVertical1, cellVertical1, cellHorizontal1, cellHorizontal1};
constexpr int directionCodes[4] = {directionUp, directionDown, directionLeft, directionRight};

int width = 0;
int height = 0;

inline int cellIndex(int x, int y) { return x * gridRows + y; }
inline int cellX(int index) { return index / gridRows; }
inline int cellY(int index) { return index % gridRows; }
inline bool inside(int x, int y) { return x >= 1 && x <= width && y >= 1 && y <= height; }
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

// Every cell a scan, run or walk reads, so a trial knows what its outcome depended on.
std::uint64_t readSet[cellWords];

// The board as the solver sees it: outside the board is an outside cell, whatever the ring holds.
inline int at(int x, int y)
{
    if (!inside(x, y))
        return cellOutside;
    setBit(readSet, cellIndex(x, y));
    return puzzle.grid[x][y];
}

inline bool isSingleOrDoubleOf(int direction, int code)
{
    return code == singleCode[direction] || code == singleCode[direction] + 1;
}

// --- Islands and the sweep's work list ------------------------------------------------------------
//
// Islands never appear, vanish or move during a solve (only n <-> n + 10), so they are listed
// once. An island whose last visit did nothing and none of whose read cells changed since would
// do nothing again; the sweep skips it. What an undone island A reads: its own cell, its four
// lines up to and including the first island cell each way, and the four neighbours of a
// partner. Hence a write at cell c can matter only to: c itself when it is an island, the
// nearest island cell each way from c, and, when that island P is adjacent to c, the nearest
// island each way from P (A reading c as a neighbour of its partner P).

std::int16_t islandAt[cellTotal];
std::uint16_t islandCells[maxIslands];
int islandTotal = 0;
std::int16_t nearestIsland[4][cellTotal];
std::uint64_t dirty[islandWords];

void buildIslands()
{
    std::memset(islandAt, 0xff, sizeof islandAt);
    std::memset(nearestIsland, 0xff, sizeof nearestIsland);
    islandTotal = 0;
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y)
            if (isAnyIsland(puzzle.grid[x][y])) {
                islandAt[cellIndex(x, y)] = static_cast<std::int16_t>(islandTotal);
                islandCells[islandTotal++] = static_cast<std::uint16_t>(cellIndex(x, y));
            }
    for (int x = 1; x <= width; ++x) {
        std::int16_t above = -1;
        for (int y = 1; y <= height; ++y) {
            nearestIsland[0][cellIndex(x, y)] = above;
            if (islandAt[cellIndex(x, y)] >= 0)
                above = islandAt[cellIndex(x, y)];
        }
        std::int16_t below = -1;
        for (int y = height; y >= 1; --y) {
            nearestIsland[1][cellIndex(x, y)] = below;
            if (islandAt[cellIndex(x, y)] >= 0)
                below = islandAt[cellIndex(x, y)];
        }
    }
    for (int y = 1; y <= height; ++y) {
        std::int16_t left = -1;
        for (int x = 1; x <= width; ++x) {
            nearestIsland[2][cellIndex(x, y)] = left;
            if (islandAt[cellIndex(x, y)] >= 0)
                left = islandAt[cellIndex(x, y)];
        }
        std::int16_t right = -1;
        for (int x = width; x >= 1; --x) {
            nearestIsland[3][cellIndex(x, y)] = right;
            if (islandAt[cellIndex(x, y)] >= 0)
                right = islandAt[cellIndex(x, y)];
        }
    }
}

void markAllDirty()
{
    std::memset(dirty, 0, sizeof dirty);
    for (int i = 0; i < islandTotal; ++i)
        setBit(dirty, i);
}

// The islands that may read cell (x, y) on the board.
void touch(int x, int y)
{
    int c = cellIndex(x, y);
    if (islandAt[c] >= 0)
        setBit(dirty, islandAt[c]);
    for (int d = 0; d < 4; ++d) {
        int p = nearestIsland[d][c];
        if (p < 0)
            continue;
        setBit(dirty, p);
        if (islandCells[p] != cellIndex(x + stepX[d], y + stepY[d]))
            continue;
        for (int e = 0; e < 4; ++e)
            if (nearestIsland[e][islandCells[p]] >= 0)
                setBit(dirty, nearestIsland[e][islandCells[p]]);
    }
}

// --- Writes ---------------------------------------------------------------------------------------
//
// A trial logs the cells it changes and restores only those from the save; everything else
// still equals the save, so the result is the whole-board copy-back. Writes outside trials are
// collected for the trial memo.

bool inTrial = false;
std::uint32_t trialNumber = 0;
std::uint32_t loggedInTrial[cellTotal];
std::uint16_t undoCells[cellTotal];
int undoLength = 0;
std::uint16_t trialDone[maxIslands];  // islands marked done in the trial under way
int trialDoneLength = 0;
std::uint64_t changedOutsideTrials[cellWords];

void put(int x, int y, int code)
{
    if (puzzle.grid[x][y] == code)
        return;
    int c = cellIndex(x, y);
    if (inTrial) {
        if (loggedInTrial[c] != trialNumber) {
            loggedInTrial[c] = trialNumber;
            undoCells[undoLength++] = static_cast<std::uint16_t>(c);
        }
    } else {
        setBit(changedOutsideTrials, c);
    }
    puzzle.grid[x][y] = static_cast<std::uint8_t>(code);
    touch(x, y);
}

void markDone(int x, int y)
{
    put(x, y, puzzle.grid[x][y] + cellDoneOffset);
    puzzle.remainingIslands = static_cast<std::int16_t>(puzzle.remainingIslands - 1);
    if (inTrial && trialDoneLength < maxIslands)
        trialDone[trialDoneLength++] = static_cast<std::uint16_t>(cellIndex(x, y));
}

// --- Island analysis ------------------------------------------------------------------------------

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
        if (neighbour != cellEmpty && neighbour != 9 && neighbour != 10 && neighbour != single)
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
    put(x, y, code);
    if (dx == 0 && dy == 0)
        return;
    for (;;) {
        x += dx;
        y += dy;
        int current = at(x, y);
        if (isIsland(current) || current == cellOutside)
            return;
        put(x, y, code);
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

enum class Visit { nothing, acted, tooFew, tooMany };

Visit handleIsland(int x, int y)
{
    int number = at(x, y);
    if (!isIsland(number))
        return Visit::nothing;
    int bridges = bridgesAt(x, y);
    if (number < bridges) {
        puzzle.messageIndex = 1;
        return Visit::tooMany;
    }
    if (number == bridges) {
        markDone(x, y);
        solver.changed = 1;
        return Visit::acted;
    }
    int missing = number - bridges;
    int need[4];
    needsAt(x, y, missing, need);
    int total = need[0] + need[1] + need[2] + need[3];
    if (missing > total) {
        puzzle.messageIndex = 1;
        return Visit::tooFew;
    }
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

// One sweep in visiting order over the islands that may act; islands that become dirty behind
// the sweep wait for the next one, those ahead are reached in this one, as in a full scan.
void sweep()
{
    for (int i = nextBit(dirty, islandWords, 0); i >= 0; i = nextBit(dirty, islandWords, i + 1)) {
        clearBit(dirty, i);
        int c = islandCells[i];
        Visit result = handleIsland(cellX(c), cellY(c));
        if (result == Visit::tooMany || result == Visit::tooFew)
            setBit(dirty, i);
        // Inside a trial any contradiction settles the outcome and the board is restored after,
        // so the rest of the sweep cannot matter.
        if (result == Visit::tooMany || (result == Visit::tooFew && inTrial))
            return;
    }
}

// --- Connectivity -----------------------------------------------------------------------------------

// Cells marked visitWaiting, so the next island to expand is found without a board scan; the
// first set bit is the first waiting cell in visiting order, as findFrontier's scan finds it.
std::uint64_t waiting[cellWords];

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

// Whether the groups of the given done islands include a closed one smaller than islandCount.
// Only that answer matters to a trial: whichever island a flood starts from, a group is closed
// exactly when no island of it has a run to an undone island, and a flood that meets an island
// of an earlier flood of the same check is in that (open) group.
std::uint32_t floodMark[cellTotal];
std::uint32_t floodNumber = 0;
std::uint16_t floodQueue[maxIslands];

bool closedSmallGroupAmong(const std::uint16_t* starts, int count)
{
    if (floodNumber > 0xF0000000u) {
        std::memset(floodMark, 0, sizeof floodMark);
        floodNumber = 0;
    }
    const std::uint32_t checkStart = floodNumber;
    for (int k = 0; k < count; ++k) {
        int s = starts[k];
        if (floodMark[s] > checkStart)
            continue;
        floodMark[s] = ++floodNumber;
        int head = 0, tail = 0, size = 0;
        bool open = false;
        floodQueue[tail++] = static_cast<std::uint16_t>(s);
        while (head < tail && !open) {
            int p = floodQueue[head++];
            ++size;
            for (int d = 0; d < 4; ++d) {
                int cx = cellX(p) + stepX[d], cy = cellY(p) + stepY[d];
                if (!isSingleOrDoubleOf(d, at(cx, cy)))
                    continue;
                for (;;) {
                    cx += stepX[d];
                    cy += stepY[d];
                    int code = at(cx, cy);
                    if (isIsland(code)) {
                        open = true;
                        break;
                    }
                    if (isDoneIsland(code)) {
                        int q = cellIndex(cx, cy);
                        if (floodMark[q] == floodNumber)
                            break;
                        if (floodMark[q] > checkStart) {
                            open = true;
                            break;
                        }
                        floodMark[q] = floodNumber;
                        if (tail < maxIslands)
                            floodQueue[tail++] = static_cast<std::uint16_t>(q);
                        break;
                    }
                    if (code == cellOutside)
                        break;
                }
            }
        }
        if (!open && size < puzzle.islandCount)
            return true;
    }
    return false;
}

// --- Trials -------------------------------------------------------------------------------------------

void saveBoard()
{
    for (int x = 1; x <= width; ++x)
        std::memcpy(&solver.backupGrid[x][1], &puzzle.grid[x][1], static_cast<std::size_t>(height));
    solver.savedRemaining = puzzle.remainingIslands;
}

// The sweep's work list as the trial found it. After the restore every cell holds its saved value
// again, so what was known about each island on the saved board holds again too.
std::uint64_t dirtyAtTrialStart[islandWords];

void beginTrial()
{
    std::memcpy(dirtyAtTrialStart, dirty, sizeof dirty);
    inTrial = true;
    if (++trialNumber == 0) {
        std::memset(loggedInTrial, 0, sizeof loggedInTrial);
        trialNumber = 1;
    }
    undoLength = 0;
    trialDoneLength = 0;
}

void endTrial()
{
    for (int k = 0; k < undoLength; ++k) {
        int x = cellX(undoCells[k]), y = cellY(undoCells[k]);
        puzzle.grid[x][y] = solver.backupGrid[x][y];
    }
    std::memcpy(dirty, dirtyAtTrialStart, sizeof dirty);
    puzzle.remainingIslands = static_cast<std::int16_t>(solver.savedRemaining);
    inTrial = false;
    puzzle.messageIndex = 0;
}

// deduceToFixpoint inside a trial; true on a contradiction. The check floods only the groups of
// islands the trial marked done: the saved board holds no closed group smaller than the puzzle
// (trialStep settles that case first), a trial lays runs only between islands undone when laid
// and never reopens a done island, so a closed small group after the trial must hold an island
// the trial closed. Running the check as soon as every island is done or only at the fixpoint
// gives the same answer: a sweep with no undone island does nothing.
bool trialFixpoint()
{
    puzzle.messageIndex = 0;
    for (;;) {
        solver.changed = 0;
        sweep();
        if (puzzle.messageIndex == 1)
            return true;
        if (puzzle.remainingIslands == 0 || solver.changed == 0)
            return closedSmallGroupAmong(trialDone, trialDoneLength);
    }
}

// Trial memo. An island's trials are a deterministic run over the cells they read (readSet),
// given that the saved board is a fixpoint of the sweeps (islands the trial does not reach do
// nothing either way) and holds no closed small group. When such an island concluded nothing
// and none of those cells changed since, it concludes nothing again, so it is not re-tried.
// Only the driver's loop guarantees the fixpoint; the memo is used there alone.
std::uint64_t memoReads[maxIslands][cellWords];
std::uint32_t memoWords[maxIslands];  // which words of memoReads are non-zero
bool memoValid[maxIslands];

void forgetStaleMemos()
{
    std::uint32_t changedWords = 0;
    for (int w = 0; w < cellWords; ++w)
        if (changedOutsideTrials[w])
            changedWords |= std::uint32_t{1} << w;
    if (changedWords == 0)
        return;
    for (int i = 0; i < islandTotal; ++i) {
        if (!memoValid[i])
            continue;
        for (std::uint32_t both = memoWords[i] & changedWords; both; both &= both - 1) {
            int w = std::countr_zero(both);
            if (memoReads[i][w] & changedOutsideTrials[w]) {
                memoValid[i] = false;
                break;
            }
        }
    }
    std::memset(changedOutsideTrials, 0, sizeof changedOutsideTrials);
}

void rememberNoConclusion(int island)
{
    std::uint32_t words = 0;
    for (int w = 0; w < cellWords; ++w) {
        memoReads[island][w] = readSet[w];
        if (readSet[w])
            words |= std::uint32_t{1} << w;
    }
    memoWords[island] = words;
    memoValid[island] = true;
}

// An island missing one bridge: concluded only when exactly one direction survives its trial.
bool tryOneMissing(int x, int y, bool everyTrialFails)
{
    int need[4];
    needsAt(x, y, 1, need);
    int survivors = 0, survivor = 0;
    for (int d = 0; d < 4; ++d) {
        if (need[d] <= 0 || everyTrialFails)
            continue;
        beginTrial();
        lay(x + stepX[d], y + stepY[d], stepX[d], stepY[d], oneMoreCode(x, y, d));
        markDone(x, y);
        bool contradiction = trialFixpoint();
        endTrial();
        if (!contradiction) {
            ++survivors;
            survivor = d;
        }
    }
    if (survivors != 1)
        return false;
    lay(x + stepX[survivor], y + stepY[survivor], stepX[survivor], stepY[survivor],
        oneMoreCode(x, y, survivor));
    markDone(x, y);
    return true;
}

// An island missing two bridges: a direction d of need 2 is tried by closing the island with
// every other direction at its full need. Only when those needs add up to at most 2 does a
// contradiction show that d needs a bridge; otherwise the trial gives the island more bridges
// than its number and proves nothing, so it is not made.
bool tryTwoMissing(int x, int y, bool everyTrialFails)
{
    int need[4];
    needsAt(x, y, 2, need);
    int total = need[0] + need[1] + need[2] + need[3];
    for (int d = 0; d < 4; ++d) {
        if (need[d] != 2 || total - need[d] > 2)
            continue;
        bool contradiction = true;
        if (!everyTrialFails) {
            beginTrial();
            layNeeds(x, y, need, directionCodes[d]);
            markDone(x, y);
            contradiction = trialFixpoint();
            endTrial();
        }
        if (contradiction) {
            lay(x + stepX[d], y + stepY[d], stepX[d], stepY[d], singleCode[d]);
            puzzle.messageIndex = 0;
            return true;
        }
    }
    return false;
}

std::uint16_t doneIslands[maxIslands];

void trialSearch(bool useMemo)
{
    saveBoard();
    if (useMemo)
        forgetStaleMemos();
    // A closed small group on the saved board stays closed in every trial (no run ever reaches a
    // done island), so every trial would contradict; that is known without making them.
    int doneCount = 0;
    for (int i = 0; i < islandTotal; ++i)
        if (isDoneIsland(puzzle.grid[cellX(islandCells[i])][cellY(islandCells[i])]))
            doneIslands[doneCount++] = islandCells[i];
    bool everyTrialFails = closedSmallGroupAmong(doneIslands, doneCount);

    for (int i = 0; i < islandTotal; ++i) {
        if (useMemo && memoValid[i] && !everyTrialFails)
            continue;
        std::memset(readSet, 0, sizeof readSet);
        int x = cellX(islandCells[i]), y = cellY(islandCells[i]);
        int number = at(x, y);
        if (!isIsland(number))
            continue;
        int missing = number - bridgesAt(x, y);
        if (missing == 1) {
            if (tryOneMissing(x, y, everyTrialFails))
                return;
        } else if (missing == 2) {
            if (tryTwoMissing(x, y, everyTrialFails))
                return;
        } else {
            continue;
        }
        if (useMemo && !everyTrialFails)
            rememberNoConclusion(i);
    }
    puzzle.messageIndex = 2;
}

// Public entry points may be handed any board: list its islands afresh and trust no earlier
// verdict of the sweep or the memo.
void beginStandalone()
{
    syncSize();
    buildIslands();
    markAllDirty();
    inTrial = false;
    std::memset(memoValid, 0, sizeof memoValid);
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
    beginStandalone();
    sweep();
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
    beginStandalone();
    puzzle.messageIndex = 0;
    for (;;) {
        solver.changed = 0;
        sweep();
        if (puzzle.messageIndex == 1)
            return;
        if (puzzle.remainingIslands == 0 || solver.changed == 0) {
            checkConnectivity();
            return;
        }
    }
}

void backupBoard(int operation)
{
    syncSize();
    if (operation == backupSave) {
        saveBoard();
    } else if (operation == backupRestore) {
        for (int x = 1; x <= width; ++x)
            std::memcpy(&puzzle.grid[x][1], &solver.backupGrid[x][1], static_cast<std::size_t>(height));
        puzzle.remainingIslands = static_cast<std::int16_t>(solver.savedRemaining);
    }
}

void trialStep()
{
    beginStandalone();
    trialSearch(false);
}

void autoSolve()
{
    prepareSolve();
    beginStandalone();
    std::memset(changedOutsideTrials, 0, sizeof changedOutsideTrials);
    for (;;) {
        solver.changed = 0;
        sweep();
        if (puzzle.messageIndex == 1)
            return;
        if (puzzle.remainingIslands == 0) {
            checkConnectivity();
            return;
        }
        if (solver.changed != 0)
            continue;
        trialSearch(true);
        if (puzzle.messageIndex == 2)
            return;
    }
}

}  // namespace kovra
