// Boards as text pictures for the complete solver's tests, and an independent check of a solution.
#pragma once

#include "board/board.h"
#include "cli/cli.h"
#include "complete/complete.h"

#include <string>
#include <vector>

namespace kovra::completetest {

// '1'..'8' an island, anything else water; one string a row, top first.
inline complete::Board boardOf(const std::vector<std::string>& rows,
                               complete::Rules rules = complete::Rules::kovra)
{
    complete::Board board;
    board.height = static_cast<int>(rows.size());
    board.width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    board.rules = rules;
    for (int y = 1; y <= board.height; ++y)
        for (int x = 1; x <= board.width; ++x)
            if (const char c = rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)]; c >= '1' && c <= '8')
                board.islands.push_back({x, y, c - '0'});
    return board;
}

// The solution on the canvas as the command-line tool draws it: rows joined by '\n'.
inline std::string pictureOf(const complete::Board& board, const complete::Problem& problem,
                             const complete::Solution& solution)
{
    const int spread = board.rules == complete::Rules::has ? 2 : 1;
    int w = 0;
    const std::vector<std::uint8_t> canvas = complete::solutionCanvas(board, problem, solution, spread, w);
    std::string text;
    for (std::size_t i = 0; i < canvas.size(); ++i) {
        if (i > 0 && i % static_cast<std::size_t>(w) == 0)
            text += '\n';
        text += cli::pictureChar(canvas[i]);
    }
    return text;
}

// Lays the solution on `puzzle` (a .has board with a gap between its cells, so that it needs no
// joined neighbours) and asks the command-line tool's solution check, which knows nothing of
// the search. Empty when the solution is right, else the fault; the board must fit 30 x 40.
inline std::string solutionFault(const complete::Board& board, const complete::Problem& problem,
                                 const complete::Solution& solution)
{
    const int spread = board.rules == complete::Rules::has ? 2 : 1;
    int w = 0;
    const std::vector<std::uint8_t> canvas = complete::solutionCanvas(board, problem, solution, spread, w);
    const int h = w == 0 ? 0 : static_cast<int>(canvas.size()) / w;
    if (w > maxBoardWidth || h > maxBoardHeight)
        return "board too large to check";
    resetPuzzleState();
    puzzle.boardWidth = static_cast<std::uint8_t>(w);
    puzzle.boardHeight = static_cast<std::uint8_t>(h);
    for (int x = 0; x < gridColumns; ++x)
        for (int y = 0; y < gridRows; ++y)
            puzzle.grid[x][y] = (x >= 1 && x <= w && y >= 1 && y <= h)
                                    ? canvas[static_cast<std::size_t>((y - 1) * w + (x - 1))]
                                    : std::uint8_t{cellOutside};
    const cli::CheckFault fault = cli::checkSolution();
    return fault.found ? "cell (" + std::to_string(fault.x) + ", " + std::to_string(fault.y) + "): " + fault.message
                       : std::string();
}

}  // namespace kovra::completetest
