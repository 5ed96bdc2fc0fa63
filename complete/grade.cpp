// The grade: the built-in auto-solver on a puzzle state of its own.
#include "complete/complete.h"

#include "board/board.h"
#include "solver/solver.h"

namespace kovra::complete {

namespace {

// On a .has board, islands side by side are joined; a gap between every two columns and rows
// keeps each pair and each crossing and lets the built-in solver join them too.
bool sideBySide(const Board& board)
{
    if (board.rules != Rules::has)
        return false;
    std::vector<char> taken(static_cast<std::size_t>(board.width) * static_cast<std::size_t>(board.height), 0);
    for (const Island& island : board.islands)
        taken[static_cast<std::size_t>(cellId(board, island.x, island.y))] = 1;
    for (const Island& island : board.islands)
        if ((island.x < board.width && taken[static_cast<std::size_t>(cellId(board, island.x + 1, island.y))]) ||
            (island.y < board.height && taken[static_cast<std::size_t>(cellId(board, island.x, island.y + 1))]))
            return true;
    return false;
}

int spreadFor(const Board& board) { return sideBySide(board) ? 2 : 1; }

bool fits(const Board& board, int spread)
{
    const int w = spread * (board.width - 1) + 1, h = spread * (board.height - 1) + 1;
    return w >= 1 && h >= 1 && w <= maxBoardWidth && h <= maxBoardHeight;
}

}  // namespace

bool builtInSolverFits(const Board& board) { return fits(board, spreadFor(board)); }

bool placeIslands(const Board& board, PuzzleState& state, int spread)
{
    if (!fits(board, spread))
        return false;
    const int w = spread * (board.width - 1) + 1, h = spread * (board.height - 1) + 1;
    state.boardWidth = static_cast<std::uint8_t>(w);
    state.boardHeight = static_cast<std::uint8_t>(h);
    for (int x = 0; x < gridColumns; ++x)
        for (int y = 0; y < gridRows; ++y)
            state.grid[x][y] = (x >= 1 && x <= w && y >= 1 && y <= h) ? cellEmpty : cellOutside;
    for (const Island& island : board.islands)
        state.grid[spread * (island.x - 1) + 1][spread * (island.y - 1) + 1] =
            static_cast<std::uint8_t>(island.number);
    return true;
}

Grade grade(const Board& board)
{
    SolverState solver;
    return grade(board, solver);
}

Grade grade(const Board& board, SolverState& solver)
{
    PuzzleState state;
    Grade result = Grade::search;
    if (placeIslands(board, state, spreadFor(board))) {
        // The auto-solver's own first steps: its sweeps until they stop. Solved there means no
        // trial step was needed; otherwise the whole auto-solver decides between trial and search.
        prepareSolve(state, solver);
        deduceToFixpoint(state, solver);
        if (state.messageIndex == 0 && state.remainingIslands == 0) {
            result = Grade::deduction;
        } else {
            autoSolve(state, solver);
            if (state.messageIndex == 0)
                result = Grade::trial;
        }
    }
    return result;
}

const char* gradeName(Grade grade)
{
    switch (grade) {
    case Grade::deduction: return "deduction";
    case Grade::trial: return "trial";
    case Grade::search: return "search";
    }
    return "search";
}

}  // namespace kovra::complete
