#include "review/review.h"

#include "board/board.h"

#include <numeric>

namespace kovra::review {

namespace {

struct Step {
    int dx, dy;
    bool horizontal;
};
// Up, down, left, right: the order every walk of the program takes.
constexpr Step steps[] = {{0, -1, false}, {0, 1, false}, {-1, 0, true}, {1, 0, true}};

bool inGrid(int x, int y) { return x >= 0 && x < gridColumns && y >= 0 && y < gridRows; }

int codeAt(const PuzzleState& state, int x, int y) { return inGrid(x, y) ? state.grid[x][y] : int{cellOutside}; }

bool runsAlong(int code, const Step& step)
{
    return step.horizontal ? isHorizontalBridge(code) : isVerticalBridge(code);
}

// The islands of the board, with what the runs at each one say.
class Board {
public:
    explicit Board(const PuzzleState& state) : m_state(state)
    {
        // A file may claim any size; only cells inside the array count.
        const int width = state.boardWidth < gridColumns - 1 ? state.boardWidth : gridColumns - 2;
        const int height = state.boardHeight < gridRows - 1 ? state.boardHeight : gridRows - 2;
        for (int x = 1; x <= width; ++x)
            for (int y = 1; y <= height; ++y)
                if (isAnyIsland(state.grid[x][y])) {
                    m_index[x][y] = static_cast<int>(m_islands.size());
                    m_islands.push_back({x, y});
                }
        m_bridges.assign(m_islands.size(), 0);
        m_group.resize(m_islands.size());
        std::iota(m_group.begin(), m_group.end(), 0);
        for (int i = 0; i < count(); ++i)
            for (const Step& step : steps) {
                const int c = codeAt(state, m_islands[i].x + step.dx, m_islands[i].y + step.dy);
                if (!runsAlong(c, step))
                    continue;
                m_bridges[i] += bridgesOf(c);
                const int j = runEnd(i, step);
                if (j >= 0)
                    m_group[find(i)] = find(j);
            }
    }

    int count() const { return static_cast<int>(m_islands.size()); }
    const Island& island(int i) const { return m_islands[i]; }
    int bridges(int i) const { return m_bridges[i]; }
    int number(int i) const { return islandNumberOf(m_state.grid[m_islands[i].x][m_islands[i].y]); }
    int group(int i) { return find(i); }

    // Whether a press could add a bridge at island i as the numbers stand: it lacks one, and some
    // line from it is a single run or open water to an island that lacks one too.
    bool canTakeBridge(int i)
    {
        if (bridges(i) >= number(i))
            return false;
        for (const Step& step : steps) {
            const int c = codeAt(m_state, m_islands[i].x + step.dx, m_islands[i].y + step.dy);
            int j = -1;
            if (runsAlong(c, step) && bridgesOf(c) == 1)
                j = runEnd(i, step);
            else if (c == cellEmpty)
                j = acrossWater(i, step);
            if (j >= 0 && bridges(j) < number(j))
                return true;
        }
        return false;
    }

private:
    int find(int i)
    {
        while (m_group[i] != i)
            i = m_group[i] = m_group[m_group[i]];
        return i;
    }

    int islandAt(int x, int y) const { return inGrid(x, y) && isAnyIsland(m_state.grid[x][y]) ? m_index[x][y] : -1; }

    // The island at the far end of the run leaving island i; -1 for a run a damaged file left
    // open at the board's edge.
    int runEnd(int i, const Step& step) const
    {
        int x = m_islands[i].x + step.dx, y = m_islands[i].y + step.dy;
        while (runsAlong(codeAt(m_state, x, y), step))
            x += step.dx, y += step.dy;
        return islandAt(x, y);
    }

    // The island a new run from island i would reach: empty cells only, then an island.
    int acrossWater(int i, const Step& step) const
    {
        int x = m_islands[i].x + step.dx, y = m_islands[i].y + step.dy;
        while (codeAt(m_state, x, y) == cellEmpty)
            x += step.dx, y += step.dy;
        return islandAt(x, y);
    }

    const PuzzleState& m_state;
    std::vector<Island> m_islands;
    std::vector<int> m_bridges;
    std::vector<int> m_group;  // union-find parents
    int m_index[gridColumns][gridRows] = {};
};

}  // namespace

bool isSolved(const PuzzleState& state)
{
    Board board(state);
    if (board.count() == 0)
        return false;
    for (int i = 0; i < board.count(); ++i)
        if (board.bridges(i) != board.number(i) || board.group(i) != board.group(0))
            return false;
    return true;
}

Mistakes findMistakes(const PuzzleState& state)
{
    Board board(state);
    Mistakes mistakes;
    const int n = board.count();
    std::vector<int> size(n, 0);
    std::vector<bool> open(n, false);  // by group: some island of it can take a bridge
    for (int i = 0; i < n; ++i) {
        const int g = board.group(i);
        ++size[g];
        if (!open[g] && board.canTakeBridge(i))
            open[g] = true;
    }
    for (int i = 0; i < n; ++i) {
        if (board.bridges(i) > board.number(i))
            mistakes.overfull.push_back(board.island(i));
        const int g = board.group(i);
        if (!open[g] && size[g] < n)
            mistakes.closed.push_back(board.island(i));
    }
    return mistakes;
}

}  // namespace kovra::review
