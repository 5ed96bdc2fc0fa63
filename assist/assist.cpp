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

// The first cell of a double run, between `ends`, where a left press leaves a single: one where
// no run the other way is possible, since a press tries that way first.
std::optional<Cell> pressToLessen(const PuzzleState& state, const std::pair<Cell, Cell>& ends, bool horizontal)
{
    const int dx = horizontal ? 1 : 0, dy = horizontal ? 0 : 1;
    for (int cx = ends.first.x + dx, cy = ends.first.y + dy; cx != ends.second.x || cy != ends.second.y;
         cx += dx, cy += dy)
        if ((horizontal ? verticalRunPossible(state, cx, cy) : horizontalRunPossible(state, cx, cy)) == 0)
            return Cell{cx, cy};
    return std::nullopt;
}

// Whether the single comes back at (x, y), where every cell of the double run allows a run the
// other way: across, a left press lays it on the emptied run; down, the third left press turns
// the double across it laid into a single down. Both need the run's way open again (a done
// island at an end closes it).
bool singleAgain(const PuzzleState& state, int x, int y, bool horizontal)
{
    const std::optional<std::pair<Cell, Cell>> ends = runEnds(state, x, y, state.grid[x][y], horizontal);
    if (!ends)
        return false;
    PuzzleState after = state;
    const auto fill = [&](const std::pair<Cell, Cell>& between, std::uint8_t code) {
        const int dx = between.first.y == between.second.y ? 1 : 0, dy = 1 - dx;
        for (int cx = between.first.x + dx, cy = between.first.y + dy; cx != between.second.x || cy != between.second.y;
             cx += dx, cy += dy)
            after.grid[cx][cy] = code;
    };
    fill(*ends, cellEmpty);
    if (horizontal)
        return horizontalRunPossible(after, x, y) != 0;
    const std::optional<std::pair<Cell, Cell>> across = runEnds(after, x, y, cellEmpty, true);
    if (!across)
        return false;
    fill(*across, cellHorizontal2);
    return verticalRunPossible(after, x, y) != 0;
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

// A cell's contents are those of the pairs whose bridge would cover it, so solutions differ at a
// cell exactly where they differ on one of those pairs; the first cell in visiting order where
// any two solutions differ is the first cell of the first pair, in that order, whose count is not
// the same in every solution. Each pair before the first difference the known solutions show is
// asked in turn whether a solution gives it another count; the first yes is the answer, as every
// pair before it is the same in all. Past the limits, the known difference stands.
Cell firstDifference(const complete::Board& board, const complete::Problem& problem,
                     const std::vector<complete::Solution>& known, const complete::SearchLimits& limits)
{
    const int h = board.height;
    const auto order = [&](int cell) { return (cell % board.width) * h + cell / board.width; };
    const auto cellAt = [&](int key) { return Cell{key / h + 1, key % h + 1}; };
    std::vector<std::pair<int, int>> pairs;  // (first cell in visiting order, pair)
    for (std::size_t e = 0; e < problem.pairs.size(); ++e) {
        int first = -1;
        for (int cell : problem.pairs[e].cells)
            if (first < 0 || order(cell) < first)
                first = order(cell);
        if (first >= 0)
            pairs.emplace_back(first, static_cast<int>(e));
    }
    std::sort(pairs.begin(), pairs.end());

    const complete::Solution& base = known.front();
    int bound = -1;  // the first difference among the solutions known
    for (const auto& [first, e] : pairs)
        for (const complete::Solution& other : known)
            if (other[static_cast<std::size_t>(e)] != base[static_cast<std::size_t>(e)] && (bound < 0 || first < bound))
                bound = first;

    if (bound < 0)  // distinct solutions differ somewhere; only a board of no cells gets here
        return {};
    complete::Problem narrowed = problem;
    narrowed.least.assign(problem.pairs.size(), 0);
    narrowed.most.assign(problem.pairs.size(), 2);
    complete::SearchLimits one = limits;
    one.maxSolutions = 1;
    for (const auto& [first, e] : pairs) {
        if (first >= bound)
            break;
        const std::size_t i = static_cast<std::size_t>(e);
        const int count = base[i];
        // The other counts as intervals: 1..2 for 0, 0..1 for 2, and 0 or 2 for 1.
        std::vector<std::pair<int, int>> others;
        if (count == 0)
            others = {{1, 2}};
        else if (count == 2)
            others = {{0, 1}};
        else
            others = {{0, 0}, {2, 2}};
        for (const auto& [least, most] : others) {
            narrowed.least[i] = static_cast<std::uint8_t>(least);
            narrowed.most[i] = static_cast<std::uint8_t>(most);
            const complete::SearchResult found = complete::search(narrowed, one);
            if (!found.solutions.empty())
                return cellAt(first);
            if (!found.exhausted)  // the limits ended the search
                return cellAt(bound);
        }
        narrowed.least[i] = 0;
        narrowed.most[i] = 2;
    }
    return cellAt(bound);
}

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
        answer.difference = firstDifference(board, problem, result.solutions, limits);
    }
    return answer;
}

human::Counts laidCounts(const PuzzleState& state, const complete::Board& board, const complete::Problem& problem)
{
    human::Counts laid(problem.pairs.size(), 0);
    for (std::size_t e = 0; e < problem.pairs.size(); ++e) {
        const complete::Pair& pair = problem.pairs[e];
        if (pair.cells.empty())
            continue;
        const int cell = pair.cells.front();
        const int code = state.grid[cell % board.width + 1][cell / board.width + 1];
        if (isBridge(code) && isHorizontalBridge(code) == pair.horizontal)
            laid[e] = static_cast<std::uint8_t>(bridgesOf(code));
    }
    return laid;
}

namespace {

Cell cellOf(const complete::Board& board, int island)
{
    const complete::Island& at = board.islands[static_cast<std::size_t>(island)];
    return {at.x, at.y};
}

// A bridge the person's solver concludes from the bridges laid, all of them the solution's, as a
// lay hint: the first pair of the first step that lays where a left press can lay one more.
bool personsLay(const PuzzleState& state, const complete::Board& board, const complete::Problem& problem,
                const complete::SearchLimits& limits, Hint& answer)
{
    const human::Counts laid = laidCounts(state, board, problem);
    human::Limits person;
    person.deadline = limits.deadline;
    person.stop = limits.stop;
    human::Lead lead = human::firstLayingSteps(board, laid, person);
    if (lead.steps.empty())
        return false;
    const human::Step& last = lead.steps.back();
    for (const human::Bound& bound : last.conclusions) {
        const complete::Pair& pair = problem.pairs[static_cast<std::size_t>(bound.pair)];
        if (bound.lo <= laid[static_cast<std::size_t>(bound.pair)] || pair.cells.empty())
            continue;
        const int cell = pair.cells.front();
        const std::optional<Cell> press = pressToLay(state, cell % board.width + 1, cell / board.width + 1, pair.horizontal);
        if (!press)
            continue;
        answer.kind = Hint::Kind::lay;
        answer.press = *press;
        answer.from = cellOf(board, pair.a);
        answer.to = cellOf(board, pair.b);
        // What the step looked at: its runs, then its islands not at an end of one of them.
        answer.pointed.clear();
        const auto point = [&](Cell from, Cell to) {
            for (const auto& [f, t] : answer.pointed)
                if ((f == from && t == to) || ((from == to) && (f == from || t == from)))
                    return;
            answer.pointed.emplace_back(from, to);
        };
        point(answer.from, answer.to);
        for (const int e : last.pairs) {
            const complete::Pair& looked = problem.pairs[static_cast<std::size_t>(e)];
            point(cellOf(board, looked.a), cellOf(board, looked.b));
        }
        for (const int island : last.islands)
            point(cellOf(board, island), cellOf(board, island));
        answer.steps = std::move(lead.steps);
        return true;
    }
    return false;
}

}  // namespace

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
            const bool sameWay = ends && isBridge(wanted) && isHorizontalBridge(wanted) == horizontal;
            if (sameWay && bridgesOf(wanted) >= bridgesOf(code))
                continue;
            answer.kind = Hint::Kind::remove;
            answer.press = {x, y};
            if (ends) {
                answer.from = ends->first;
                answer.to = ends->second;
            }
            if (sameWay) {  // a double where a single belongs
                using Button = Hint::Button;
                if (const std::optional<Cell> single = pressToLessen(state, *ends, horizontal)) {
                    answer.kind = Hint::Kind::lessen;
                    answer.press = *single;
                    answer.presses = {Button::left};
                } else if (singleAgain(state, x, y, horizontal)) {
                    answer.kind = Hint::Kind::lessen;
                    answer.presses = horizontal ? std::vector{Button::right, Button::left}
                                                : std::vector{Button::left, Button::left, Button::left};
                }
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
    if (personsLay(state, board, solutions.problem, limits, answer))
        return answer;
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
