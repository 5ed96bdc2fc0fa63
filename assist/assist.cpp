#include "assist/assist.h"

#include "play/play.h"
#include "solver/solver.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace kovra::assist {

namespace {

// Sizes beyond the grid only come from a damaged file; every walk stays inside the arrays.
int widthOf(const PuzzleState& state) { return std::min<int>(state.boardWidth, maxBoardWidth); }
int heightOf(const PuzzleState& state) { return std::min<int>(state.boardHeight, maxBoardHeight); }


// A solution as the cell codes of the board, so it reads as the grid does.
class Solved {
public:
    Solved(const complete::Board& board, const complete::Problem& problem, const complete::Solution& solution)
        : codes_(complete::solutionCanvas(board, problem, solution, 1, width_))
    {
    }
    int at(int x, int y) const { return codes_[static_cast<std::size_t>((y - 1) * width_ + (x - 1))]; }

private:
    int width_ = 0;
    std::vector<std::uint8_t> codes_;
};

// The islands at the two ends of the straight line through (x, y), left or top one first, when
// every cell between them holds `code`; nothing when the line leaves the board or holds another
// code first.
std::optional<std::pair<Cell, Cell>> runEnds(const PuzzleState& state, int x, int y, int code, bool horizontal)
{
    const int w = widthOf(state), h = heightOf(state);
    const int dx = horizontal ? 1 : 0, dy = horizontal ? 0 : 1;
    Cell ends[2];
    for (int side = 0; side < 2; ++side) {
        const int sx = side == 0 ? -dx : dx, sy = side == 0 ? -dy : dy;
        int cx = x + sx, cy = y + sy;
        for (;; cx += sx, cy += sy) {
            if (cx < 1 || cx > w || cy < 1 || cy > h)
                return std::nullopt;
            const int c = state.grid[cx][cy];
            if (isAnyIsland(c))
                break;
            if (c != code)
                return std::nullopt;
        }
        ends[side] = {cx, cy};
    }
    return std::make_pair(ends[0], ends[1]);
}

// Where a left press lays one more bridge on the line through (x, y) that the solution runs
// along: on a single run of that way the press doubles it; on an empty gap the first cell where a
// press lays a run that way (a press tries across first, so a vertical one needs a cell where no
// run across is possible).
std::optional<Cell> pressToLay(const PuzzleState& state, int x, int y, bool horizontal)
{
    const int code = state.grid[x][y];
    if (code == (horizontal ? cellHorizontal1 : cellVertical1))
        return Cell{x, y};
    if (code != cellEmpty)
        return std::nullopt;
    const std::optional<std::pair<Cell, Cell>> ends = runEnds(state, x, y, cellEmpty, horizontal);
    if (!ends)
        return std::nullopt;
    const int dx = horizontal ? 1 : 0, dy = horizontal ? 0 : 1;
    for (int cx = ends->first.x + dx, cy = ends->first.y + dy; cx != ends->second.x || cy != ends->second.y;
         cx += dx, cy += dy) {
        const bool across = horizontalRunPossible(state, cx, cy) != 0;
        if (horizontal ? across : !across && verticalRunPossible(state, cx, cy) != 0)
            return Cell{cx, cy};
    }
    return std::nullopt;
}

// The board as the deduction rules see it once the done marks are off: its bridges after sweeps
// until one lays a bridge or nothing changes. Only bridges matter; marks the sweeps make do not.
PuzzleState forcedBridges(const PuzzleState& state)
{
    PuzzleState board = state;
    const int w = widthOf(state), h = heightOf(state);
    int islands = 0;
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) {
            std::uint8_t& code = board.grid[x][y];
            if (isDoneIsland(code))
                code = static_cast<std::uint8_t>(code - cellDoneOffset);
            islands += isIsland(code);
        }
    board.remainingIslands = static_cast<std::int16_t>(islands);
    board.islandCount = islands;
    auto laidMore = [&] {
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y)
                if (bridgesOf(board.grid[x][y]) > bridgesOf(state.grid[x][y]))
                    return true;
        return false;
    };
    SolverState solver;
    do {
        board.messageIndex = 0;
        solver.changed = 0;
        deduceSweep(board, solver);
    } while (solver.changed != 0 && board.messageIndex == 0 && !laidMore());
    return board;
}

}  // namespace

complete::Board islandsOf(const PuzzleState& state)
{
    complete::Board board;
    board.width = widthOf(state);
    board.height = heightOf(state);
    for (int y = 1; y <= board.height; ++y)
        for (int x = 1; x <= board.width; ++x) {
            const int code = state.grid[x][y];
            if (isAnyIsland(code))
                board.islands.push_back({x, y, islandNumberOf(code)});
        }
    return board;
}

namespace {

// The islands' solutions, two at most: enough to tell one from several.
struct Solutions {
    complete::Board board;
    complete::Problem problem;
    complete::SearchResult result;

    Solutions(const PuzzleState& state, const complete::SearchLimits& limits)
        : board(islandsOf(state)), problem(complete::buildProblem(board))
    {
        complete::SearchLimits two = limits;
        two.maxSolutions = 2;
        result = complete::search(problem, two);
    }
};

}  // namespace

Check check(const PuzzleState& state, const complete::SearchLimits& limits)
{
    const Solutions solutions(state, limits);
    const complete::Board& board = solutions.board;
    const complete::Problem& problem = solutions.problem;
    const complete::SearchResult& result = solutions.result;
    Check answer;
    answer.count = complete::countOf(result);
    if (answer.count == complete::Count::unique) {
        answer.grade = complete::grade(board);
    } else if (answer.count == complete::Count::several) {
        const Solved first(board, problem, result.solutions[0]), second(board, problem, result.solutions[1]);
        for (int x = 1; x <= board.width && answer.difference == Cell{}; ++x)
            for (int y = 1; y <= board.height; ++y)
                if (first.at(x, y) != second.at(x, y)) {
                    answer.difference = {x, y};
                    break;
                }
    }
    return answer;
}

Hint hint(const PuzzleState& state, const complete::SearchLimits& limits)
{
    const Solutions solutions(state, limits);
    const complete::Board& board = solutions.board;
    const complete::SearchResult& result = solutions.result;
    Hint answer;
    switch (complete::countOf(result)) {
    case complete::Count::unique: break;
    case complete::Count::several: answer.kind = Hint::Kind::notUnique; return answer;
    case complete::Count::none: answer.kind = Hint::Kind::noSolution; return answer;
    case complete::Count::unknown: answer.kind = Hint::Kind::unknown; return answer;
    }
    const Solved solution(board, solutions.problem, result.solutions[0]);
    const int w = board.width, h = board.height;

    // A run is the solution's when the solution lays at least as many bridges the same way there;
    // a bridge cell that is no whole run between two islands never is.
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) {
            const int code = state.grid[x][y];
            if (!isBridge(code))
                continue;
            const bool horizontal = isHorizontalBridge(code);
            const int wanted = solution.at(x, y);
            const std::optional<std::pair<Cell, Cell>> ends = runEnds(state, x, y, code, horizontal);
            if (ends && isBridge(wanted) && isHorizontalBridge(wanted) == horizontal && bridgesOf(wanted) >= bridgesOf(code))
                continue;
            answer.kind = Hint::Kind::remove;
            answer.press = {x, y};
            if (ends) {
                answer.from = ends->first;
                answer.to = ends->second;
            }
            return answer;
        }

    // Cells of the solution short of bridges: first those the rules force now, then the rest, each
    // group in visiting order.
    const PuzzleState forced = forcedBridges(state);
    std::vector<Cell> candidates, rest;
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) {
            const int wanted = solution.at(x, y), laid = bridgesOf(state.grid[x][y]);
            if (!isBridge(wanted) || bridgesOf(wanted) <= laid)
                continue;
            const int deduced = forced.grid[x][y];
            const bool isForced = isBridge(deduced) && isHorizontalBridge(deduced) == isHorizontalBridge(wanted) &&
                                  bridgesOf(deduced) > laid;
            (isForced ? candidates : rest).push_back({x, y});
        }
    if (candidates.empty() && rest.empty()) {
        answer.kind = Hint::Kind::complete;
        return answer;
    }
    candidates.insert(candidates.end(), rest.begin(), rest.end());
    for (const Cell& cell : candidates) {
        const bool horizontal = isHorizontalBridge(solution.at(cell.x, cell.y));
        const std::optional<Cell> press = pressToLay(state, cell.x, cell.y, horizontal);
        if (!press)
            continue;
        answer.kind = Hint::Kind::lay;
        answer.press = *press;
        const int code = state.grid[press->x][press->y];
        if (const auto ends = runEnds(state, press->x, press->y, code, horizontal)) {
            answer.from = ends->first;
            answer.to = ends->second;
        }
        return answer;
    }
    answer.kind = Hint::Kind::blocked;
    return answer;
}

}  // namespace kovra::assist
