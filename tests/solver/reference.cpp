/*
 * Solves a bridge puzzle in the shared puzzle grid, whose codes read: 1 to 8 an open island's
 * number, plus 10 once done, 21/22 horizontal single/double bridge cells, 31/32 vertical ones, 100
 * off the board. deduceSweep lays what each open island forces, deduceToFixpoint repeats it and
 * then floods for connectivity, and trialStep tries bridges on a saved board. These steps share
 * file-level globals: the changed flag, the four needs, the visit marks and one backup slot.
 * messageIndex ends 0, 1 for a contradiction, or 2 when no trial concludes.
 */
#include "reference.h"

#include "board/board.h"

#include <cstdint>

namespace kovra::reference {
namespace {

// Set by layRun and when an island is marked done; the loops clear it before each sweep and stop
// once a sweep leaves it 0.
int changed;
// Outputs of findNeeds: how many more bridges (0, 1 or 2) each direction can still take.
int needUp, needDown, needLeft, needRight;
// Flood marks per cell: 0 unseen, 1 island waiting to expand, 2 expanded island or bridge cell of
// the current group, 3 part of an earlier group.
std::uint8_t visit[gridColumns][gridRows];
int groupOpen, groupSize, frontierFound, frontierX, frontierY;
// One save slot: backupBoard(1) overwrites it, so every restore in a trial step returns to the
// board as that step began.
std::uint8_t backupGrid[gridColumns][gridRows];
int savedRemaining;
bool soundTrial = true;

int W() { return puzzle.boardWidth; }
int H() { return puzzle.boardHeight; }

// Off the board everything is an outside cell.
int at(int x, int y)
{
    if (x < 1 || x > W() || y < 1 || y > H())
        return 100;
    return puzzle.grid[x][y];
}

// Only vertical codes count above and below and only horizontal ones left and right, so a run
// passing by sideways adds nothing.
int countBridges(int x, int y)
{
    int n = 0;
    int up = at(x, y - 1), down = at(x, y + 1), left = at(x - 1, y), right = at(x + 1, y);
    n += up == 31 ? 1 : up == 32 ? 2 : 0;
    n += down == 31 ? 1 : down == 32 ? 2 : 0;
    n += left == 21 ? 1 : left == 22 ? 2 : 0;
    n += right == 21 ? 1 : right == 22 ? 2 : 0;
    return n;
}

// Gives 0 unless the next cell is water (0, 9, 10) or a single of code s and a clear line ends at
// an open island still missing bridges; an adjacent island gives 0 because the scan starts two
// cells out. Otherwise 1 if a single already lies there, the partner misses one, or own is 1, else
// 2. Example: own 3, partner 4 with one bridge: 2.
int needToward(int x, int y, int dx, int dy, int s, int own)
{
    int nb = at(x + dx, y + dy);
    if (nb != 0 && nb != 9 && nb != 10 && nb != s)
        return 0;
    int cx = x + 2 * dx, cy = y + 2 * dy;
    for (;;) {
        int c = at(cx, cy);
        if (c >= 1 && c <= 8)
            break;
        if (c > 10 && c != s)
            return 0;
        cx += dx;
        cy += dy;
    }
    int partner = at(cx, cy) - countBridges(cx, cy);
    if (partner <= 0)
        return 0;
    return (nb == s || partner == 1 || own == 1) ? 1 : 2;
}

void findNeeds(int x, int y, int own)
{
    needUp = needDown = needLeft = needRight = 0;
    needUp = needToward(x, y, 0, -1, 31, own);
    needDown = needToward(x, y, 0, 1, 31, own);
    needLeft = needToward(x, y, -1, 0, 21, own);
    needRight = needToward(x, y, 1, 0, 21, own);
}

// Writes code up to the next open island or the edge; callers rely on needToward having seen an
// open island along this line.
void layRun(int x, int y, int dx, int dy, int code)
{
    if (at(x, y) != 100) {
        puzzle.grid[x][y] = static_cast<std::uint8_t>(code);
        for (;;) {
            x += dx;
            y += dy;
            int c = at(x, y);
            if ((c >= 1 && c <= 8) || c == 100)
                break;
            puzzle.grid[x][y] = static_cast<std::uint8_t>(code);
        }
    }
    changed = 1;
}

// A single laid onto an existing single s becomes the double s+1, so a second bridge upgrades the
// run.
int oneMore(int x, int y, int s) { return at(x, y) == s ? s + 1 : s; }

// leftOut 1, 2, 3 or 4 skips up, left, down or right, matching the codes table in trialStepBody.
void applyNeeds(int x, int y, int up, int down, int left, int right, int leftOut)
{
    if (leftOut != 1) {
        if (up == 2) layRun(x, y - 1, 0, -1, 32);
        if (up == 1) layRun(x, y - 1, 0, -1, oneMore(x, y - 1, 31));
    }
    if (leftOut != 3) {
        if (down == 2) layRun(x, y + 1, 0, 1, 32);
        if (down == 1) layRun(x, y + 1, 0, 1, oneMore(x, y + 1, 31));
    }
    if (leftOut != 2) {
        if (left == 2) layRun(x - 1, y, -1, 0, 22);
        if (left == 1) layRun(x - 1, y, -1, 0, oneMore(x - 1, y, 21));
    }
    if (leftOut != 4) {
        if (right == 2) layRun(x + 1, y, 1, 0, 22);
        if (right == 1) layRun(x + 1, y, 1, 0, oneMore(x + 1, y, 21));
    }
}

}  // namespace

void deduceSweep()
{
    for (int x = 1; x <= W(); ++x)
        for (int y = 1; y <= H(); ++y) {
            int n = puzzle.grid[x][y];
            if (n < 1 || n > 8)
                continue;
            int c = countBridges(x, y);
            // More bridges than its number: contradiction, and the sweep stops at once.
            if (n < c) {
                puzzle.messageIndex = 1;
                return;
            }
            if (n == c) {
                puzzle.grid[x][y] = static_cast<std::uint8_t>(n + 10);
                --puzzle.remainingIslands;
                changed = 1;
                continue;
            }
            int m = n - c;
            findNeeds(x, y, m);
            int t = needUp + needDown + needLeft + needRight;
            // m is what is missing, t the most the four directions can take. m > t is a
            // contradiction, yet the sweep runs on; callers check messageIndex afterwards.
            if (m > t) {
                puzzle.messageIndex = 1;
            } else if (m == t) {
                applyNeeds(x, y, needUp, needDown, needLeft, needRight, 0);
            } else if (m == t - 1) {
                if (needUp == 2) layRun(x, y - 1, 0, -1, 31);
                if (needDown == 2) layRun(x, y + 1, 0, 1, 31);
                if (needLeft == 2) layRun(x - 1, y, -1, 0, 21);
                if (needRight == 2) layRun(x + 1, y, 1, 0, 21);
            }
        }
}

namespace {

void findFrontier()
{
    frontierFound = 0;
    for (int x = 1; x <= W(); ++x)
        for (int y = 1; y <= H(); ++y)
            if (visit[x][y] == 1) {
                frontierX = x;
                frontierY = y;
                frontierFound = 1;
                return;
            }
}

// Frontier islands left unexpanded when the flood stopped early also become 3, so a later group
// that reaches them knows it links to an open group.
void markGroupDone()
{
    for (int x = 1; x <= W(); ++x)
        for (int y = 1; y <= H(); ++y)
            if (visit[x][y] != 0)
                visit[x][y] = 3;
}

void expandIsland(int x, int y)
{
    ++groupSize;
    visit[x][y] = 2;
    const int dxs[4] = {0, 0, -1, 1}, dys[4] = {-1, 1, 0, 0}, singles[4] = {31, 31, 21, 21};
    for (int d = 0; d < 4; ++d) {
        int cx = x + dxs[d], cy = y + dys[d];
        int c = at(cx, cy);
        if (c != singles[d] && c != singles[d] + 1)
            continue;
        if (visit[cx][cy] != 0)
            continue;
        for (;;) {
            visit[cx][cy] = 2;
            cx += dxs[d];
            cy += dys[d];
            int n = at(cx, cy);
            if (n >= 1 && n <= 8) {
                groupOpen = 1;
                break;
            }
            if (n >= 11 && n <= 18) {
                // An unseen done island joins the frontier; one already marked 3 makes this group
                // open too.
                if (visit[cx][cy] == 0)
                    visit[cx][cy] = 1;
                else if (visit[cx][cy] == 3)
                    groupOpen = 1;
                break;
            }
            if (n == 100)
                break;
        }
    }
}

void floodGroup(int x, int y)
{
    // The flood stops once the group is known open; only a closed group is counted in full.
    groupOpen = 0;
    groupSize = 0;
    expandIsland(x, y);
    while (groupOpen == 0) {
        findFrontier();
        if (frontierFound == 0)
            break;
        expandIsland(frontierX, frontierY);
    }
    markGroupDone();
}

void checkConnectivity()
{
    for (int x = 1; x <= W(); ++x)
        for (int y = 1; y <= H(); ++y)
            visit[x][y] = 0;
    for (int x = 1; x <= W(); ++x)
        for (int y = 1; y <= H(); ++y)
            if (puzzle.grid[x][y] >= 11 && puzzle.grid[x][y] <= 18 && visit[x][y] == 0) {
                floodGroup(x, y);
                // A closed group with fewer than all islands can never join the rest. Example:
                // islandCount 6, a closed group of 4 sets message 1.
                if (groupOpen == 0 && groupSize < puzzle.islandCount) {
                    puzzle.messageIndex = 1;
                    return;
                }
            }
}

void prepareSolve()
{
    int count = 0;
    for (int x = 1; x <= W(); ++x)
        for (int y = 1; y <= H(); ++y) {
            // Bridges and codes above 20 become water and done islands reopen; 19 and 20 become 9
            // and 10, which are not counted.
            std::uint8_t& c = puzzle.grid[x][y];
            if (c > 20)
                c = 0;
            else if (c > 10)
                c = static_cast<std::uint8_t>(c - 10);
            if (c >= 1 && c <= 8)
                ++count;
        }
    puzzle.remainingIslands = static_cast<std::int16_t>(count);
    puzzle.islandCount = count;
    puzzle.messageIndex = 0;
}

}  // namespace

void deduceToFixpoint()
{
    puzzle.messageIndex = 0;
    for (;;) {
        changed = 0;
        deduceSweep();
        if (puzzle.messageIndex == 1)
            return;
        if (puzzle.remainingIslands == 0) {
            checkConnectivity();
            return;
        }
        if (changed == 0) {
            checkConnectivity();
            return;
        }
    }
}

namespace {

void backupBoard(int op)
{
    for (int x = 1; x <= W(); ++x)
        for (int y = 1; y <= H(); ++y) {
            if (op == 1)
                backupGrid[x][y] = puzzle.grid[x][y];
            else
                puzzle.grid[x][y] = backupGrid[x][y];
        }
    if (op == 1)
        savedRemaining = puzzle.remainingIslands;
    else
        puzzle.remainingIslands = static_cast<std::int16_t>(savedRemaining);
}

void closeIsland(int x, int y)
{
    --puzzle.remainingIslands;
    puzzle.grid[x][y] = static_cast<std::uint8_t>(puzzle.grid[x][y] + 10);
}

// Returns at the first conclusion drawn from any island; each try is undone before the next, so
// all see the same starting board.
void trialStepBody()
{
    const int dxs[4] = {0, 0, -1, 1}, dys[4] = {-1, 1, 0, 0}, singles[4] = {31, 31, 21, 21};
    const int codes[4] = {1, 3, 2, 4};
    backupBoard(1);
    for (int x = 1; x <= W(); ++x)
        for (int y = 1; y <= H(); ++y) {
            int n = puzzle.grid[x][y];
            if (n < 1 || n > 8)
                continue;
            int m = n - countBridges(x, y);
            // One missing: lay it each way in turn, close the island and run the fixpoint; if
            // exactly one way survives, it is laid for real.
            if (m == 1) {
                findNeeds(x, y, 1);
                const int kept[4] = {needUp, needDown, needLeft, needRight};
                int survivors = 0, last = 0;
                for (int d = 0; d < 4; ++d) {
                    if (kept[d] <= 0)
                        continue;
                    int nx = x + dxs[d], ny = y + dys[d];
                    layRun(nx, ny, dxs[d], dys[d], oneMore(nx, ny, singles[d]));
                    closeIsland(x, y);
                    deduceToFixpoint();
                    if (puzzle.messageIndex != 1) {
                        ++survivors;
                        last = d;
                    }
                    backupBoard(2);
                    puzzle.messageIndex = 0;
                }
                if (survivors == 1) {
                    int nx = x + dxs[last], ny = y + dys[last];
                    layRun(nx, ny, dxs[last], dys[last], oneMore(nx, ny, singles[last]));
                    closeIsland(x, y);
                    return;
                }
            } else if (m == 2) {
                findNeeds(x, y, 2);
                const int kept[4] = {needUp, needDown, needLeft, needRight};
                int total = kept[0] + kept[1] + kept[2] + kept[3];
                for (int d = 0; d < 4; ++d) {
                    // Two missing: lay every other direction's full need and close the island
                    // without d. In sound mode this runs only when those others hold at most two,
                    // so a contradiction shows d needs a bridge.
                    if (kept[d] != 2 || (soundTrial && total - kept[d] > 2))
                        continue;
                    applyNeeds(x, y, kept[0], kept[1], kept[2], kept[3], codes[d]);
                    closeIsland(x, y);
                    deduceToFixpoint();
                    if (puzzle.messageIndex == 1) {
                        backupBoard(2);
                        // Restored first, so only this single is added and the island stays open.
                        layRun(x + dxs[d], y + dys[d], dxs[d], dys[d], singles[d]);
                        puzzle.messageIndex = 0;
                        return;
                    }
                    backupBoard(2);
                }
            }
        }
    puzzle.messageIndex = 2;
}

}  // namespace

void trialStep()
{
    soundTrial = true;
    trialStepBody();
}

void autoSolve(bool soundTwoMissingTrial)
{
    soundTrial = soundTwoMissingTrial;
    prepareSolve();
    for (;;) {
        changed = 0;
        deduceSweep();
        if (puzzle.messageIndex == 1)
            return;
        if (puzzle.remainingIslands == 0) {
            checkConnectivity();
            return;
        }
        // Sweeps come first; a trial step runs only once a sweep changes nothing, and sweeping
        // resumes after a step that concludes.
        if (changed != 0)
            continue;
        trialStepBody();
        if (puzzle.messageIndex == 2)
            return;
    }
}

}  // namespace kovra::reference
