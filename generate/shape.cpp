// The shape of a puzzle as a player sees it: how long its bridges run, how its islands stand.
#include "generate/generate.h"

#include <algorithm>

namespace kovra::generate {

// Finds the side of the largest square of cells with no island, by dynamic programming: each cell
// stores the largest empty square whose bottom-right corner it is. On an empty 3 x 3 board the
// diagonal gets 1, 2 and 3, so the result is 3.
int largestEmptySquare(const complete::Board& board)
{
    const int w = board.width, h = board.height;
    std::vector<char> island(static_cast<std::size_t>(w * h), 0);
    for (const complete::Island& i : board.islands)
        island[static_cast<std::size_t>(cellId(board, i.x, i.y))] = 1;
    std::vector<int> side(static_cast<std::size_t>(w * h), 0);  // largest square ending here
    int best = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto at = [&](int cx, int cy) { return side[static_cast<std::size_t>(cy * w + cx)]; };
            int s = 0;
            if (!island[static_cast<std::size_t>(y * w + x)])
                s = x > 0 && y > 0 ? 1 + std::min({at(x - 1, y), at(x, y - 1), at(x - 1, y - 1)}) : 1;
            side[static_cast<std::size_t>(y * w + x)] = s;
            best = std::max(best, s);
        }
    return best;
}

// Adds up a solved board's figures in one pass per concern. These are bridge lengths, rectangle
// loops, doubles, small numbers, rows and columns in use, lattice motifs, parity balance and empty
// blocks.
Shape shapeOf(const complete::Board& board, const complete::Problem& problem, const complete::Solution& solution)
{
    Shape s;
    s.islands = static_cast<int>(board.islands.size());
    for (std::size_t e = 0; e < problem.pairs.size() && e < solution.size(); ++e)
        if (solution[e] > 0) {
            const int cells = static_cast<int>(problem.pairs[e].cells.size());
            ++s.bridges;
            s.bridgeCells += cells;
            s.longBridges += cells >= longBridgeCells;
        }
    // Each island's pair toward its next island to the right and below, keyed by the pair's first
    // island. When an island is first in more than one pair of a direction, the last one listed is
    // kept.
    std::vector<int> right(board.islands.size(), -1), below(board.islands.size(), -1);
    for (std::size_t e = 0; e < problem.pairs.size(); ++e)
        (problem.pairs[e].horizontal ? right : below)[static_cast<std::size_t>(problem.pairs[e].a)] = static_cast<int>(e);
    const auto bridged = [&](int e) { return e >= 0 && static_cast<std::size_t>(e) < solution.size() && solution[static_cast<std::size_t>(e)] > 0; };
    const auto pairAt = [&](const std::vector<int>& side, int island) { return side[static_cast<std::size_t>(island)]; };
    // Each rectangle is counted once, from its top-left island. Both of that island's sides must
    // be bridged, and so must the far sides from the islands they reach. Those far sides must also
    // meet at the same fourth island.
    for (int a = 0; a < s.islands; ++a) {
        const int top = pairAt(right, a), left = pairAt(below, a);
        if (!bridged(top) || !bridged(left))
            continue;
        const int east = pairAt(below, problem.pairs[static_cast<std::size_t>(top)].b);
        const int bottom = pairAt(right, problem.pairs[static_cast<std::size_t>(left)].b);
        s.rectangleLoops += bridged(east) && bridged(bottom) &&
                            problem.pairs[static_cast<std::size_t>(east)].b == problem.pairs[static_cast<std::size_t>(bottom)].b;
    }
    for (std::size_t e = 0; e < problem.pairs.size() && e < solution.size(); ++e)
        s.doubles += solution[e] == 2;

    std::vector<char> island(static_cast<std::size_t>(board.width * board.height), 0);
    // One entry longer than the board, so island coordinates, which run from 1, index these
    // directly.
    std::vector<char> row(static_cast<std::size_t>(board.height + 1), 0), column(static_cast<std::size_t>(board.width + 1), 0);
    for (const complete::Island& i : board.islands) {
        island[static_cast<std::size_t>(cellId(board, i.x, i.y))] = 1;
        row[static_cast<std::size_t>(i.y)] = column[static_cast<std::size_t>(i.x)] = 1;
        s.onesAndTwos += i.number <= 2;
    }
    s.rowsUsed = static_cast<int>(std::count(row.begin(), row.end(), 1));
    s.columnsUsed = static_cast<int>(std::count(column.begin(), column.end(), 1));
    const auto islandAt = [&](int x, int y) {
        return x >= 1 && x <= board.width && y >= 1 && y <= board.height && island[static_cast<std::size_t>(cellId(board, x, y))];
    };
    for (const complete::Island& i : board.islands) {
        bool inMotif = false;
        // An island is in a motif when, in some diagonal direction, islands stand two cells away
        // across, two down and two diagonally, all within the board.
        for (const int dx : {-2, 2})
            for (const int dy : {-2, 2})
                inMotif = inMotif || (islandAt(i.x + dx, i.y) && islandAt(i.x, i.y + dy) && islandAt(i.x + dx, i.y + dy));
        s.motifIslands += inMotif;
    }

    int oddRows = 0, oddColumns = 0;
    for (const complete::Island& i : board.islands) {
        oddRows += i.y % 2;
        oddColumns += i.x % 2;
    }
    // The larger of the odd and even counts. With 10 islands, 7 of them on odd rows, this gives 7.
    s.sameRowParity = std::max(oddRows, s.islands - oddRows);
    s.sameColumnParity = std::max(oddColumns, s.islands - oddColumns);

    // Integer division drops any partial block at the right or bottom edge. Islands there mark no
    // block.
    const int across = board.width / blockSide, down = board.height / blockSide;
    std::vector<char> held(static_cast<std::size_t>(across * down), 0);
    for (const complete::Island& i : board.islands) {
        const int bx = (i.x - 1) / blockSide, by = (i.y - 1) / blockSide;
        if (bx < across && by < down)
            held[static_cast<std::size_t>(by * across + bx)] = 1;
    }
    s.blocks = across * down;
    s.emptyBlocks = static_cast<int>(std::count(held.begin(), held.end(), 0));
    s.largestEmptySquare = largestEmptySquare(board);
    return s;
}

Shape shapeOf(const complete::Board& board, const complete::Solution& solution)
{
    return shapeOf(board, complete::buildProblem(board), solution);
}

// Starts at half the shorter side and grows while (side + 1)² times the island count stays within
// four times the area. On 10 x 10 with 4 islands it stops at 10; with 25 it stays at 5.
int widestOpenSquare(int width, int height, int islands)
{
    int side = std::min(width, height) / 2;
    while ((side + 1) * (side + 1) * std::max(1, islands) <= 4 * width * height)
        ++side;
    return side;
}

bool parityWithin(const Shape& shape)
{
    // Boards with fewer than parityFrom islands are not held to the parity limit.
    if (shape.islands < parityFrom)
        return true;
    // The allowed count rounds down. With 15 islands at 60 percent, it is 9.
    const int most = shape.islands * mostParityPercent / 100;
    return shape.sameRowParity <= most && shape.sameColumnParity <= most;
}

}  // namespace kovra::generate
