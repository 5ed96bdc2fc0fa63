// From a board to the islands and pairs the search works on, and a solution back to cells.
#include "complete/complete.h"

#include "board/board.h"

namespace kovra::complete {

// Each island's index in board.islands becomes its index in need and in each pair's a and b.
Problem buildProblem(const Board& board)
{
    Problem problem;
    const int w = board.width, h = board.height;
    // -1 marks a cell with no island.
    std::vector<int> islandAt(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), -1);
    problem.need.reserve(board.islands.size());
    for (std::size_t i = 0; i < board.islands.size(); ++i) {
        const Island& island = board.islands[i];
        islandAt[static_cast<std::size_t>(cellId(board, island.x, island.y))] = static_cast<int>(i);
        problem.need.push_back(island.number);
    }
    const auto at = [&](int x, int y) { return islandAt[static_cast<std::size_t>(cellId(board, x, y))]; };

    for (std::size_t i = 0; i < board.islands.size(); ++i) {
        const Island& island = board.islands[i];
        // Only rightward and downward partners are sought, so each pair appears once, with a as
        // the left or upper island.
        for (const bool horizontal : {true, false}) {
            const int dx = horizontal ? 1 : 0, dy = horizontal ? 0 : 1;
            int x = island.x + dx, y = island.y + dy;
            // An island side by side is a partner only where a bridge may cover no cell; on the
            // window's board it blocks the line all the same.
            if (x <= w && y <= h && at(x, y) >= 0) {
                // Under other rules an adjacent island yields no pair in that direction and still
                // ends the line.
                if (board.rules == Rules::has)
                    problem.pairs.push_back({static_cast<int>(i), at(x, y), horizontal, {}});
                continue;
            }
            Pair pair{static_cast<int>(i), -1, horizontal, {}};
            // Walks to the first island or the board edge, collecting the covered cells used to
            // find crossings; an island at (1,2) facing one at (4,2) covers (2,2) and (3,2).
            for (; x <= w && y <= h; x += dx, y += dy) {
                if (at(x, y) >= 0) {
                    pair.b = at(x, y);
                    break;
                }
                pair.cells.push_back(cellId(board, x, y));
            }
            // A line that reaches the edge without an island is dropped.
            if (pair.b >= 0)
                problem.pairs.push_back(std::move(pair));
        }
    }
    return problem;
}

// The board's (x, y) from 1 maps to canvas (spread*(x-1), spread*(y-1)) from 0; a 3 x 3 board with
// spread 2 gives a 5 x 5 canvas.
std::vector<std::uint8_t> solutionCanvas(const Board& board, const Problem& problem,
                                         const Solution& solution, int spread, int& canvasWidth)
{
    canvasWidth = spread * (board.width - 1) + 1;
    const int canvasHeight = spread * (board.height - 1) + 1;
    if (board.width <= 0 || board.height <= 0) {
        canvasWidth = 0;
        return {};
    }
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(canvasWidth) * static_cast<std::size_t>(canvasHeight), 0);
    const auto cell = [&](int cx, int cy) -> std::uint8_t& {
        return canvas[static_cast<std::size_t>(cy) * static_cast<std::size_t>(canvasWidth) + static_cast<std::size_t>(cx)];
    };
    for (const Island& island : board.islands)
        cell(spread * (island.x - 1), spread * (island.y - 1)) = static_cast<std::uint8_t>(island.number);
    // Stops at the shorter of pairs and solution, so a short solution leaves the remaining pairs
    // unmarked.
    for (std::size_t e = 0; e < problem.pairs.size() && e < solution.size(); ++e) {
        if (solution[e] == 0)
            continue;
        const Pair& pair = problem.pairs[e];
        const Island& a = board.islands[static_cast<std::size_t>(pair.a)];
        const Island& b = board.islands[static_cast<std::size_t>(pair.b)];
        // The code is 20 or 30 plus the bridge count, so a double vertical bridge is written 32.
        const auto code = static_cast<std::uint8_t>((pair.horizontal ? 20 : 30) + solution[e]);
        // Only cells strictly between the two islands are marked; with spread 1, islands side by
        // side leave no cell and the loop does nothing.
        if (pair.horizontal)
            for (int cx = spread * (a.x - 1) + 1; cx < spread * (b.x - 1); ++cx)
                cell(cx, spread * (a.y - 1)) = code;
        else
            for (int cy = spread * (a.y - 1) + 1; cy < spread * (b.y - 1); ++cy)
                cell(spread * (a.x - 1), cy) = code;
    }
    return canvas;
}

}  // namespace kovra::complete
