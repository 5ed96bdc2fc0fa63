// The rules on the grid, step by step.
#include "solver/grid.h"

#include <cstring>

namespace kovra::solving {

namespace {

// Indexed like stepX, stepY and singleCode, so directionCodes[d] is the code of direction d.
// layNeeds compares leftOut against it, and trialStep passes directionCodes[d] as the direction to
// leave out.
constexpr int directionCodes[4] = {directionUp, directionDown, directionLeft, directionRight};

// True when code is the single or the double bridge code of direction d, taking the double code to
// be the single code plus one, as bridgesAt also does. expand uses it to tell whether the cell
// next to an island carries a bridge leaving in that direction.
inline bool isSingleOrDoubleOf(int direction, int code)
{
    return code == singleCode[direction] || code == singleCode[direction] + 1;
}

}  // namespace

// Sizes beyond the grid cannot come from the size dialog or a file; clamping keeps every index
// inside the arrays regardless.
GridRules::GridRules(PuzzleState& puzzle, SolverState& solver)
    : puzzle_(puzzle), solver_(solver), grid_(&puzzle.grid[0][0]),
      width_(puzzle.boardWidth < maxBoardWidth ? puzzle.boardWidth : maxBoardWidth),
      height_(puzzle.boardHeight < maxBoardHeight ? puzzle.boardHeight : maxBoardHeight)
{
}

// --- Island analysis and forced bridges -----------------------------------------------------------

int GridRules::bridgesAt(int x, int y)
{
    // Looks only at the four cells touching the island. Each bridge code of the matching direction
    // adds 1 for a single and 2 for a double, so a single bridge above and a double to the right
    // give 3. A cell beyond the board reads as cellOutside, which matches neither code.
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

// For each direction, finds the most bridges the island could still add toward the first island
// along that line. Index 0..3 means up, down, left and right, as the copy into solver_ shows. A
// direction counts only when the touching cell is water or already a single bridge of this
// direction, and the partner still misses bridges. Example: own missing 3, water next to it,
// partner number 5 with 2 bridges (partner missing 3) gives need 2; a partner missing only 1 gives
// need 1.
void GridRules::needsAt(int x, int y, int ownMissing, int need[4])
{
    for (int d = 0; d < 4; ++d) {
        need[d] = 0;
        int single = singleCode[d];
        int neighbour = at(x + stepX[d], y + stepY[d]);
        if (!isWater(neighbour) && neighbour != single)
            continue;
        // The walk starts two cells out because the touching cell was checked above. at() gives
        // cellOutside beyond the board, which blocks, so the walk stops at the board's edge.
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
        // A partner already at or above its number can take no bridge from here.
        int partnerMissing = code - bridgesAt(px, py);
        if (partnerMissing <= 0)
            continue;
        // One bridge is the limit when a single bridge already lies here, since only single and
        // double codes exist, or when either island misses only one. Otherwise the limit is two.
        need[d] = (neighbour == single || partnerMissing == 1 || ownMissing == 1) ? 1 : 2;
    }
    solver_.needUp = need[0];
    solver_.needDown = need[1];
    solver_.needLeft = need[2];
    solver_.needRight = need[3];
}

// Writes code on (x, y) and then on each following cell in direction (dx, dy), stopping at a cell
// isIsland accepts or at the outside; with dx and dy both 0, only the one cell is written. changed
// is set first, so even a call that writes nothing counts as a change. grid_ points into the same
// array, so at() sees these writes at once.
void GridRules::lay(int x, int y, int dx, int dy, int code)
{
    solver_.changed = 1;
    if (at(x, y) == cellOutside)
        return;
    puzzle_.grid[x][y] = static_cast<std::uint8_t>(code);
    if (dx == 0 && dy == 0)
        return;
    for (;;) {
        x += dx;
        y += dy;
        int current = at(x, y);
        if (isIsland(current) || current == cellOutside)
            return;
        puzzle_.grid[x][y] = static_cast<std::uint8_t>(code);
    }
}

// With a single bridge of direction d already on the touching cell, one more bridge means the
// double code; otherwise it means the single code. Example: with a single bridge below, the result
// is the down double code.
int GridRules::oneMoreCode(int x, int y, int d)
{
    int single = singleCode[d];
    return at(x + stepX[d], y + stepY[d]) == single ? single + 1 : single;
}

// Lays each direction's need, skipping the direction whose code equals leftOut, starting at the
// touching cell. A need of 2 lays the double code, a need of 1 adds one to what is there through
// oneMoreCode, and 0 lays nothing. handleIsland passes directionNone so that all four are laid.
void GridRules::layNeeds(int x, int y, const int need[4], int leftOut)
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

// Adding cellDoneOffset moves the cell out of the island range, so later sweeps skip it and
// needsAt walks stop on it; prepare subtracts the offset again. changed is left alone here, and
// handleIsland sets it beside the call.
void GridRules::markDone(int x, int y)
{
    puzzle_.grid[x][y] = static_cast<std::uint8_t>(puzzle_.grid[x][y] + cellDoneOffset);
    puzzle_.remainingIslands = static_cast<std::int16_t>(puzzle_.remainingIslands - 1);
}

// Compares the island's number with the bridges touching it. More bridges than the number, or
// fewer reachable than missing, is a contradiction; an exact count marks the island done; missing
// equal to the sum of needs forces every need. When missing is one below the sum, each need-2
// direction must take at least one bridge, because the others give at most total minus 2. Example:
// missing 3 with need 2 up and 2 left (total 4): without up only 2 are reachable, so up gets a
// single bridge, and so does left.
Visit GridRules::handleIsland(int x, int y, int number)
{
    int bridges = bridgesAt(x, y);
    if (number < bridges)
        return Visit::tooMany;
    if (number == bridges) {
        markDone(x, y);
        solver_.changed = 1;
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
                // A need of 2 means the touching cell is water, so the single code here is a first
                // bridge, not an upgrade.
                lay(x + stepX[d], y + stepY[d], stepX[d], stepY[d], singleCode[d]);
                result = Visit::acted;
            }
    return result;
}

// Visits the board x outer, y inner, so a change made for one island is seen by islands later in
// the same sweep. A tooMany always ends the sweep. A tooFew ends it only when
// endAtFirstContradiction is set; otherwise the sweep goes on with the message already set. sweep
// only ever sets messageIndex to 1, and fixpoint clears it.
void GridRules::sweep(bool endAtFirstContradiction)
{
    // The cells are read here, not through at(): every cell of the loop is inside the board, and
    // a local pointer and count stay in registers across the visits.
    const int width = width_, height = height_;
    const std::uint8_t* grid = grid_;
    std::uint64_t cells = 0;
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y) {
            // Every board cell visited adds one to the work count, and the count goes into work_
            // on both ways out.
            ++cells;
            const int number = grid[cellIndex(x, y)];
            if (!isIsland(number))
                continue;
            Visit result = handleIsland(x, y, number);
            if (result == Visit::tooMany || result == Visit::tooFew)
                puzzle_.messageIndex = 1;
            if (result == Visit::tooMany || (result == Visit::tooFew && endAtFirstContradiction)) {
                work_ += cells;
                return;
            }
        }
    work_ += cells;
}

// --- Connectivity ---------------------------------------------------------------------------------
//
// The waiting cells are kept as bits in visiting order, so the first set bit is the first waiting
// cell a scan of the board would find.

void GridRules::checkConnectivity()
{
    // Every mark on the board is reset, then each done island that no earlier flood has reached
    // starts a flood. A group that cannot grow holds no undone island and touches no earlier
    // group, so it can never join the rest. If such a group has fewer islands than the puzzle, the
    // board is contradictory, and the first such group ends the check.
    const int width = width_, height = height_;
    for (int x = 1; x <= width; ++x)
        std::memset(&solver_.visit[x][1], visitUntouched, static_cast<std::size_t>(height));
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y) {
            if (!isDoneIsland(puzzle_.grid[x][y]) || solver_.visit[x][y] != visitUntouched)
                continue;
            flood(x, y);
            if (solver_.groupOpen == 0 && solver_.groupSize < puzzle_.islandCount) {
                puzzle_.messageIndex = 1;
                return;
            }
        }
}

// Adds the done island at (x, y) to the group and follows each bridge leaving it to the far end.
// Reaching an undone island, or a done island of a group flooded earlier, opens the group.
// Reaching an untouched done island queues it as waiting, with its bit set for nextFrontier. The
// bridge cells walked are marked flooding, so the check on the first cell keeps the same run from
// being walked again from its other end.
void GridRules::expand(int x, int y)
{
    if (!inside(x, y))
        return;
    ++solver_.groupSize;
    solver_.visit[x][y] = visitFlooding;
    clearBit(solver_.waiting, cellIndex(x, y));
    for (int d = 0; d < 4; ++d) {
        int cx = x + stepX[d], cy = y + stepY[d];
        if (!isSingleOrDoubleOf(d, at(cx, cy)) || solver_.visit[cx][cy] != visitUntouched)
            continue;
        for (;;) {
            solver_.visit[cx][cy] = visitFlooding;
            cx += stepX[d];
            cy += stepY[d];
            int code = at(cx, cy);
            if (isIsland(code)) {
                solver_.groupOpen = 1;
                break;
            }
            if (isDoneIsland(code)) {
                std::uint8_t& mark = solver_.visit[cx][cy];
                if (mark == visitUntouched) {
                    mark = visitWaiting;
                    setBit(solver_.waiting, cellIndex(cx, cy));
                } else if (mark == visitEarlier) {
                    solver_.groupOpen = 1;
                }
                break;
            }
            if (code == cellOutside)
                break;
        }
    }
}

void GridRules::nextFrontier()
{
    // The lowest set bit is the frontier, and cellX and cellY turn its index back into
    // coordinates. With no bit set, frontierFound is 0 and the old coordinates stay.
    int c = nextBit(solver_.waiting, cellWords, 0);
    solver_.frontierFound = c >= 0 ? 1 : 0;
    if (c >= 0) {
        solver_.frontierX = cellX(c);
        solver_.frontierY = cellY(c);
    }
}

// Grows one group from the done island at (x, y). Bits are seeded from any cell already marked
// waiting, the start is expanded, and then the first waiting cell is expanded repeatedly. The loop
// stops once the group is open, since an open group is not what checkConnectivity looks for, or
// when nothing waits. markGroupDone then makes every mark visitEarlier, so checkConnectivity
// starts no flood from this group's islands.
void GridRules::flood(int x, int y)
{
    solver_.groupOpen = 0;
    solver_.groupSize = 0;
    std::memset(solver_.waiting, 0, sizeof solver_.waiting);
    const int width = width_, height = height_;
    const auto& visit = solver_.visit;
    std::uint64_t* waiting = solver_.waiting;
    for (int cx = 1; cx <= width; ++cx)
        for (int cy = 1; cy <= height; ++cy)
            if (visit[cx][cy] == visitWaiting)
                setBit(waiting, cellIndex(cx, cy));
    expand(x, y);
    while (solver_.groupOpen == 0) {
        nextFrontier();
        if (solver_.frontierFound == 0)
            break;
        expand(solver_.frontierX, solver_.frontierY);
    }
    markGroupDone();
}

void GridRules::findFrontier()
{
    // The scan counterpart of nextFrontier: it reads the first waiting cell in x-then-y order from
    // the marks instead of the bits.
    solver_.frontierFound = 0;
    const int width = width_, height = height_;
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y)
            if (solver_.visit[x][y] == visitWaiting) {
                solver_.frontierX = x;
                solver_.frontierY = y;
                solver_.frontierFound = 1;
                return;
            }
}

// Every mark other than untouched becomes visitEarlier, including the waiting cells of a flood
// that stopped early. The waiting bits are cleared for the next flood.
void GridRules::markGroupDone()
{
    // Locals: a store of a mark may alias any member as far as the compiler knows.
    const int width = width_, height = height_;
    auto& visit = solver_.visit;
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y)
            if (visit[x][y] != visitUntouched)
                visit[x][y] = visitEarlier;
    std::memset(solver_.waiting, 0, sizeof solver_.waiting);
}

// --- Trials and driver ----------------------------------------------------------------------------

void GridRules::prepare()
{
    // Brings the board back to its undone start. Codes above 20 become empty, and done islands
    // lose cellDoneOffset, so a cell holding cellDoneOffset + 3 becomes 3. Then remainingIslands
    // and islandCount are both set to the number of islands found.
    int islands = 0;
    const int width = width_, height = height_;
    auto& grid = puzzle_.grid;
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y) {
            std::uint8_t& code = grid[x][y];
            if (code > 20)
                code = cellEmpty;
            else if (code > cellDoneOffset)
                code = static_cast<std::uint8_t>(code - cellDoneOffset);
            islands += isIsland(code);
        }
    puzzle_.remainingIslands = static_cast<std::int16_t>(islands);
    puzzle_.islandCount = islands;
    puzzle_.messageIndex = 0;
}

void GridRules::saveBoard()
{
    // Copies only columns 1..width and rows 1..height, plus the remaining count. messageIndex is
    // not saved, so trialStep clears it after each restore.
    for (int x = 1; x <= width_; ++x)
        std::memcpy(&solver_.backupGrid[x][1], &puzzle_.grid[x][1], static_cast<std::size_t>(height_));
    solver_.savedRemaining = puzzle_.remainingIslands;
}

void GridRules::restoreBoard()
{
    for (int x = 1; x <= width_; ++x)
        std::memcpy(&puzzle_.grid[x][1], &solver_.backupGrid[x][1], static_cast<std::size_t>(height_));
    puzzle_.remainingIslands = static_cast<std::int16_t>(solver_.savedRemaining);
}

void GridRules::fixpoint(bool endAtFirstContradiction)
{
    // Sweeps until a sweep finds a contradiction, changes nothing, or leaves no undone island;
    // only then does the connectivity check run, and it can still set messageIndex to 1.
    // messageIndex is cleared first so an earlier message does not end the first round. Each round
    // clears changed, so only lay and the done marking in handleIsland make another sweep follow.
    puzzle_.messageIndex = 0;
    for (;;) {
        solver_.changed = 0;
        sweep(endAtFirstContradiction);
        if (puzzle_.messageIndex == 1)
            return;
        if (puzzle_.remainingIslands == 0 || solver_.changed == 0) {
            checkConnectivity();
            return;
        }
    }
}

// Hypothesis by hypothesis, with a whole-board save and restore.
void GridRules::trialStep()
{
    // One save serves every trial, because each trial is followed by restoreBoard, and a proven
    // bridge is laid only after a restore, just before returning.
    saveBoard();
    for (int x = 1; x <= width_; ++x)
        for (int y = 1; y <= height_; ++y) {
            int number = at(x, y);
            if (!isIsland(number))
                continue;
            int missing = number - bridgesAt(x, y);
            int need[4];
            if (missing == 1) {
                // For an island missing one bridge, each open direction is tried in turn: lay that
                // bridge, mark the island done, and propagate. If exactly one direction survives
                // without contradiction, its bridge is laid for real. Trying stops at two
                // survivors, since nothing then follows; with none surviving, the search moves on
                // to the next island.
                needsAt(x, y, 1, need);
                int survivors = 0, survivor = 0;
                for (int d = 0; d < 4 && survivors < 2; ++d) {
                    if (need[d] <= 0)
                        continue;
                    lay(x + stepX[d], y + stepY[d], stepX[d], stepY[d], oneMoreCode(x, y, d));
                    markDone(x, y);
                    fixpoint(true);
                    if (puzzle_.messageIndex != 1) {
                        ++survivors;
                        survivor = d;
                    }
                    restoreBoard();
                    puzzle_.messageIndex = 0;
                }
                if (survivors == 1) {
                    lay(x + stepX[survivor], y + stepY[survivor], stepX[survivor], stepY[survivor],
                        oneMoreCode(x, y, survivor));
                    markDone(x, y);
                    return;
                }
            } else if (missing == 2) {
                // For an island missing two, a direction with need 2 whose other needs add up to
                // at most 2 is left out: the others are laid, the island is marked done, and the
                // result is propagated. A contradiction shows that direction cannot stay bare, so
                // it gets a single bridge.
                needsAt(x, y, 2, need);
                int total = need[0] + need[1] + need[2] + need[3];
                for (int d = 0; d < 4; ++d) {
                    // Leaving d out while the other ways add up to more than two would give the
                    // island more bridges than its number: that contradiction proves nothing.
                    if (need[d] != 2 || total - need[d] > 2)
                        continue;
                    layNeeds(x, y, need, directionCodes[d]);
                    markDone(x, y);
                    fixpoint(true);
                    bool contradiction = puzzle_.messageIndex == 1;
                    restoreBoard();
                    puzzle_.messageIndex = 0;
                    if (contradiction) {
                        lay(x + stepX[d], y + stepY[d], stepX[d], stepY[d], singleCode[d]);
                        return;
                    }
                }
            }
        }
    // messageIndex 2 is left only when no trial proved a bridge; a step that lays one returns
    // before this with messageIndex 0.
    puzzle_.messageIndex = 2;
}

}  // namespace kovra::solving
