// The island model: building it from the grid, its changes, and the rules' visit of an island.
#include "solver/model.h"

#include <cstring>
#include <utility>

namespace kovra::solving {

// Turns the grid into islands and edges, returning false for a board it cannot hold. That covers a
// code that is neither island, water nor bridge, a stretch mixing bridge codes, a bridge running
// off the board, and a bridge cell that no edge accounts for. Islands are numbered in x-then-y
// order. Each edge joins two islands facing each other across non-island cells, carries 0 to 2
// bridges, and records which edges cross it. Bridged islands are then joined into groups, and
// closedSmallGroup flags a group with no undone island that is smaller than islandCount.
bool IslandModel::build()
{
    PuzzleState& puzzle = *puzzle_;
    width_ = puzzle.boardWidth < maxBoardWidth ? puzzle.boardWidth : maxBoardWidth;
    height_ = puzzle.boardHeight < maxBoardHeight ? puzzle.boardHeight : maxBoardHeight;
    auto inside = [this](int x, int y) { return x >= 1 && x <= width_ && y >= 1 && y <= height_; };
    islandTotal = 0;
    edgeTotal = 0;
    inTrial = false;  // the board's own groups go on no trail
    for (int x = 1; x <= width_; ++x)
        for (int y = 1; y <= height_; ++y) {
            int c = cellIndex(x, y);
            int code = puzzle.grid[x][y];
            islandAt_[c] = -1;
            horizontalEdgeAt_[c] = -1;
            verticalEdgeAt_[c] = -1;
            if (isAnyIsland(code)) {
                islandAt_[c] = static_cast<std::int16_t>(islandTotal);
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
            // run says whether the stretch starts with a bridge of this direction. If it does,
            // every cell up to the next island must hold that same code; if not, no cell may hold
            // a bridge of this direction, though bridges of the other orientation may cross the
            // empty stretch.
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
            // A stretch that leaves the board has no island at its end. An empty stretch gives no
            // edge, and a bridge run fails the build.
            if (!inside(cx, cy)) {
                if (run)
                    return false;
                continue;
            }
            // Both ends learn the edge and each other, the far end under the opposite direction.
            // The bridge count comes from the code: the single code gives 1, the next code 2, and
            // an empty stretch 0.
            const int e = edgeTotal++;
            const int j = islandAt_[cellIndex(cx, cy)];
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
                (d == 1 ? verticalEdgeAt_ : horizontalEdgeAt_)[c] = static_cast<std::int16_t>(e);
            }
        }
    }
    // Every bridge cell must belong to an edge of its own orientation carrying that code.
    std::memset(crossFirst, 0, sizeof crossFirst);
    // A cell lying under both a horizontal and a vertical edge is a crossing. This first pass only
    // counts the crossings of each edge e into crossFirst[e + 1].
    for (int x = 1; x <= width_; ++x)
        for (int y = 1; y <= height_; ++y) {
            int c = cellIndex(x, y);
            int code = puzzle.grid[x][y];
            if ((code == cellHorizontal1 || code == cellHorizontal2) &&
                (horizontalEdgeAt_[c] < 0 || bridges[horizontalEdgeAt_[c]] != code - cellHorizontal1 + 1))
                return false;
            if ((code == cellVertical1 || code == cellVertical2) &&
                (verticalEdgeAt_[c] < 0 || bridges[verticalEdgeAt_[c]] != code - cellVertical1 + 1))
                return false;
            if (horizontalEdgeAt_[c] >= 0 && verticalEdgeAt_[c] >= 0) {
                ++crossFirst[horizontalEdgeAt_[c] + 1];
                ++crossFirst[verticalEdgeAt_[c] + 1];
            }
        }
    // A running sum turns the counts into starts, so the edges crossing e lie in crossEdges from
    // crossFirst[e] up to crossFirst[e + 1]. Example: counts 2 and 1 for edges 0 and 1 give
    // crossFirst 0, 2, 3.
    for (int e = 0; e < edgeTotal; ++e)
        crossFirst[e + 1] = static_cast<std::uint16_t>(crossFirst[e + 1] + crossFirst[e]);
    // fill holds the next free slot of each edge while the second scan writes both edges of every
    // crossing.
    std::uint16_t fill[maxEdges];
    std::memcpy(fill, crossFirst, sizeof fill);
    for (int x = 1; x <= width_; ++x)
        for (int y = 1; y <= height_; ++y) {
            int h = horizontalEdgeAt_[cellIndex(x, y)], v = verticalEdgeAt_[cellIndex(x, y)];
            if (h >= 0 && v >= 0) {
                crossEdges[fill[h]++] = static_cast<std::int16_t>(v);
                crossEdges[fill[v]++] = static_cast<std::int16_t>(h);
            }
        }

    // Each island starts as its own group: its own parent, a one-island ring through groupNext,
    // and undoneIn 1 unless it is done.
    for (int i = 0; i < islandTotal; ++i) {
        bridgeCount[i] = 0;
        groupParent[i] = static_cast<std::int16_t>(i);
        groupNext[i] = static_cast<std::int16_t>(i);
        groupSizeOf[i] = 1;
        undoneIn[i] = static_cast<std::int16_t>(!isDone[i]);
    }
    for (int e = 0; e < edgeTotal; ++e) {
        // blockedBy counts the crossing edges that already carry bridges. needsOf skips any edge
        // whose count is not 0.
        blockedBy[e] = 0;
        for (int k = crossFirst[e]; k < crossFirst[e + 1]; ++k)
            blockedBy[e] = static_cast<std::uint8_t>(blockedBy[e] + (bridges[crossEdges[k]] > 0));
        bridgeCount[edgeEnd[e][0]] = static_cast<std::uint8_t>(bridgeCount[edgeEnd[e][0]] + bridges[e]);
        bridgeCount[edgeEnd[e][1]] = static_cast<std::uint8_t>(bridgeCount[edgeEnd[e][1]] + bridges[e]);
        if (bridges[e] > 0)
            unite(edgeEnd[e][0], edgeEnd[e][1]);
    }
    closedSmallGroup = false;
    for (int i = 0; i < islandTotal; ++i)
        if (groupParent[i] == i && undoneIn[i] == 0 && groupSizeOf[i] < puzzle.islandCount)
            closedSmallGroup = true;
    return true;
}

void IslandModel::start()
{
    // Readies a solving run after build. Every island is marked dirty so the first sweep visits
    // all of them, and the change log, changed-island bits, queue and trail are emptied.
    std::memset(dirty, 0, sizeof dirty);
    for (int i = 0; i < islandTotal; ++i)
        setBit(dirty, i);
    driverLogLength = 0;
    quiet = false;
    std::memset(changedIslands, 0, sizeof changedIslands);
    std::memset(queued, 0, sizeof queued);
    queueHead = queueCount = 0;
    trailLength = 0;
    inTrial = false;
}

// --- Changes: on the grid outside trials, on a trail inside them ---------------------------------

// After a count change: a partner sees the missing count only through the smallest of it and
// 2 (and whether it is above 0), so the partners need a look only once it is 1 or less.
void IslandModel::notifyCountChanged(int i)
{
    // Example: number 4 with 2 bridges misses 2, so only i is notified; a third bridge leaves it
    // missing 1, and notifyAround is used.
    if (islandNumber[i] - bridgeCount[i] <= 1)
        notifyAround(i);
    else
        notify(i);
}

void IslandModel::writeRun(int e, int count)
{
    // Writes the edge's code on every cell between its two islands, stepping down or right from
    // edgeEnd[e][0], which build makes the up or left end. Count 1 writes the single code and
    // count 2 the next one.
    const int d = edgeVertical[e] ? 1 : 3;
    const int code = singleCode[d] + count - 1;
    int x = cellX(islandCell[edgeEnd[e][0]]) + stepX[d], y = cellY(islandCell[edgeEnd[e][0]]) + stepY[d];
    const int end = islandCell[edgeEnd[e][1]];
    for (; cellIndex(x, y) != end; x += stepX[d], y += stepY[d])
        puzzle_->grid[x][y] = static_cast<std::uint8_t>(code);
}

void IslandModel::unite(int a, int b)
{
    // Joins two groups by size, with the larger root staying root. Swapping the two groupNext
    // entries splices the two rings into one, and the size and undone counts add up at the root.
    // In a trial the pair of roots goes on the trail, and undoTrail splits them with the same
    // swap, which is its own inverse.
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

void IslandModel::setBridges(int e, int count)
{
    // Sets edge e to count bridges and moves both ends' counts by the difference. Outside a trial
    // the run is written to the grid and logged as 4 * e + count, so edge 5 with 2 bridges logs
    // 22; inside a trial only the old count goes on the trail. An edge gaining its first bridge
    // joins its ends and blocks each crossing edge. A crossing edge blocked for the first time can
    // take no bridge, so its ends are notified.
    ++solver_->work;
    const int before = bridges[e];
    const int a = edgeEnd[e][0], b = edgeEnd[e][1];
    bridges[e] = static_cast<std::uint8_t>(count);
    bridgeCount[a] = static_cast<std::uint8_t>(bridgeCount[a] + count - before);
    bridgeCount[b] = static_cast<std::uint8_t>(bridgeCount[b] + count - before);
    if (inTrial) {
        trail[trailLength++] = {trailBridges, static_cast<std::uint8_t>(before), static_cast<std::int16_t>(e), 0};
    } else {
        writeRun(e, count);
        solver_->changed = 1;
        setBit(changedIslands, a);
        setBit(changedIslands, b);
        if (driverLogLength < maxDriverChanges)
            driverLog[driverLogLength++] = static_cast<std::int16_t>(4 * e + count);
    }
    if (before == 0) {
        unite(a, b);
        for (int k = crossFirst[e]; k < crossFirst[e + 1]; ++k) {
            const int f = crossEdges[k];
            if (blockedBy[f]++ == 0) {
                notify(edgeEnd[f][0]);
                notify(edgeEnd[f][1]);
                if (!inTrial) {
                    setBit(changedIslands, edgeEnd[f][0]);
                    setBit(changedIslands, edgeEnd[f][1]);
                }
            }
        }
    }
    notifyCountChanged(a);
    notifyCountChanged(b);
}

void IslandModel::markIslandDone(int i)
{
    // Marks island i done and takes it out of its group's undone count. Outside a trial, the grid
    // cell gets cellDoneOffset, remainingIslands drops, and the log gets -1 - i, so island 0 logs
    // -1 and done entries stay negative, apart from the bridge entries. A closed group smaller
    // than islandCount is a contradiction inside a trial and is recorded in closedSmallGroup
    // outside one.
    ++solver_->work;
    isDone[i] = 1;
    const int root = findGroup(i);
    --undoneIn[root];
    if (inTrial) {
        trail[trailLength++] = {trailDone, 0, static_cast<std::int16_t>(i), 0};
    } else {
        const int c = islandCell[i];
        std::uint8_t& code = puzzle_->grid[cellX(c)][cellY(c)];
        code = static_cast<std::uint8_t>(code + cellDoneOffset);
        puzzle_->remainingIslands = static_cast<std::int16_t>(puzzle_->remainingIslands - 1);
        solver_->changed = 1;
        setBit(changedIslands, i);
        if (driverLogLength < maxDriverChanges)
            driverLog[driverLogLength++] = static_cast<std::int16_t>(-1 - i);
    }
    // A group of done islands only never changes again: no run ever reaches a done island.
    if (undoneIn[root] == 0 && groupSizeOf[root] < puzzle_->islandCount) {
        if (inTrial)
            trialContradiction = true;
        else
            closedSmallGroup = true;
    }
    notifyAround(i);
}

void IslandModel::undoTrail(int mark)
{
    // Pops entries down to mark, newest first, so each is undone against the state it was recorded
    // in; a join made by a bridge is undone before that bridge's own entry. A bridge entry puts
    // back the old count on the edge and both ends, and if the edge had no bridge before, it lifts
    // the blocks the edge laid on its crossing edges. A done entry clears isDone and gives the
    // group back an undone island. Any other entry splits the two roots of a join.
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

// --- Island analysis ------------------------------------------------------------------------------

int IslandModel::needsOf(int i, int ownMissing, int need[4]) const
{
    // The model's form of needsAt. An edge counts only when it exists, no crossing bridge blocks
    // it, it is not yet double, and its partner is undone and still misses bridges. The 1-or-2
    // choice is the same, and the sum is returned for handleIsland.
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

Visit IslandModel::handleIsland(int i)
{
    // Takes the same cases as the grid's visit, on counts instead of cells, and a done island does
    // nothing. When missing equals the sum of needs, each edge gets its need added. When missing
    // is one less, each need-2 edge, which then carries no bridge, gets one.
    ++solver_->work;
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

// An island none of whose inputs changed since a visit that did nothing would do nothing again.
// Islands notified behind the sweep wait for the next one, those ahead are reached in this one,
// as in a scan of the board.
void IslandModel::sweep()
{
    // Goes through dirty islands in index order, which build made x-then-y order. The bit is
    // cleared before the visit, so anything during it that sets the bit again is kept. An island
    // that contradicts gets its bit back for a later look; tooMany ends the sweep, while tooFew
    // lets it go on.
    for (int i = nextBit(dirty, islandWords, 0); i >= 0; i = nextBit(dirty, islandWords, i + 1)) {
        clearBit(dirty, i);
        Visit result = handleIsland(i);
        if (result == Visit::tooMany || result == Visit::tooFew) {
            puzzle_->messageIndex = 1;
            setBit(dirty, i);
        }
        if (result == Visit::tooMany)
            return;
    }
}

}  // namespace kovra::solving
