// The grade: the built-in auto-solver on a puzzle state of its own.
#include "complete/complete.h"

#include "board/board.h"
#include "solver/solver.h"


namespace kovra::complete {

namespace {

bool sideBySide(const Board& board)
{
    std::vector<char> taken(static_cast<std::size_t>(board.width) * static_cast<std::size_t>(board.height), 0);
    for (const Island& island : board.islands)
        taken[static_cast<std::size_t>(cellId(board, island.x, island.y))] = 1;
    for (const Island& island : board.islands)
        if ((island.x < board.width && taken[static_cast<std::size_t>(cellId(board, island.x + 1, island.y))]) ||
            (island.y < board.height && taken[static_cast<std::size_t>(cellId(board, island.x, island.y + 1))]))
            return true;
    return false;
}

// The board on `state` with its outside ring, every `spread`-th cell; false when it is larger
// than a board of the window, which is all the built-in solver is made for.
bool place(const Board& board, int spread, PuzzleState& state)
{
    const int w = spread * (board.width - 1) + 1, h = spread * (board.height - 1) + 1;
    if (w < 1 || h < 1 || w > maxBoardWidth || h > maxBoardHeight)
        return false;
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

}  // namespace

Grade grade(const Board& board)
{
    SolverState solver;
    return grade(board, solver);
}

Grade grade(const Board& board, SolverState& solver)
{
    PuzzleState state;

    // On a .has board, islands side by side are joined; a gap between every two columns and rows
    // keeps each pair and each crossing and lets the built-in solver join them too.
    const int spread = board.rules == Rules::has && sideBySide(board) ? 2 : 1;
    Grade result = Grade::search;
    if (place(board, spread, state)) {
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
