/*
 * Makes random boards for the tests, most of them by laying out islands and bridges first and
 * giving each island the number of bridges it ends up with. grow and grownBoard start from one
 * random island and send runs in the four directions, marking the cells a run crosses so that
 * later runs neither pass through nor end on them. solvedBoard and boardWithIslands are grow with
 * different stopping points. spanningTreeBoard builds a fixed tree over a full grid, and
 * noiseBoard scatters random numbers with no layout behind them. nudge and splitSolution change a
 * built board so that it may lose its solutions.
 */
#include "random_boards.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <utility>

namespace kovra::completetest {

using complete::Board;
using complete::Island;
using complete::Rules;

namespace {

int uniform(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// Grows a solution until `links` attempts are spent or `islandTarget` islands stand.
Board grow(std::mt19937& rng, int w, int h, Rules rules, int links, int maxLength, int islandTarget)
{
    // Up, down, left and right, chosen by the index d.
    static const int dxs[4] = {0, 0, -1, 1}, dys[4] = {-1, 1, 0, 0};
    // Under .has rules two side-by-side islands can be joined; otherwise a joined pair needs at
    // least one cell between them.
    const int minLength = rules == Rules::has ? 1 : 2;
    for (;;) {
        // island holds each cell's island index, and bridge marks the cells a run crosses. at maps
        // 1-based (x, y) to (y-1)*w + x-1, so on width 5 the cell (3, 2) is 7.
        std::vector<int> island(static_cast<std::size_t>(w * h), -1);  // index, or -1
        std::vector<char> bridge(static_cast<std::size_t>(w * h), 0);
        std::vector<std::pair<int, int>> spots;
        std::vector<int> count;
        // Bridges per pair of island indices, smaller index first, so that no pair goes past two.
        std::map<std::pair<int, int>, int> joined;
        const auto at = [&](int x, int y) -> std::size_t { return static_cast<std::size_t>((y - 1) * w + (x - 1)); };
        const auto add = [&](int x, int y) {
            island[at(x, y)] = static_cast<int>(spots.size());
            spots.emplace_back(x, y);
            count.push_back(0);
        };
        add(uniform(rng, 1, w), uniform(rng, 1, h));
        // Each pass is one attempt, and a dropped attempt still uses up one of the links.
        for (int k = 0; k < links && static_cast<int>(spots.size()) < islandTarget; ++k) {
            const int from = uniform(rng, 0, static_cast<int>(spots.size()) - 1);
            const auto [ix, iy] = spots[static_cast<std::size_t>(from)];
            const int d = uniform(rng, 0, 3);
            // With maxLength below the minimum, the range collapses to the minimum: under kovra
            // rules with maxLength 1, every run has length 2.
            const int length = uniform(rng, minLength, std::max(minLength, maxLength));
            int dist = 1, to = -1;
            bool ok = true;
            // Walks out cell by cell. Reaching the edge or a crossed cell drops the run; reaching
            // an island joins it if it is far enough away. After length empty cells the walk
            // stops, and a new island will stand on that cell.
            for (;; ++dist) {
                const int cx = ix + dist * dxs[d], cy = iy + dist * dys[d];
                if (cx < 1 || cx > w || cy < 1 || cy > h) {
                    ok = false;
                    break;
                }
                if (island[at(cx, cy)] >= 0) {
                    to = island[at(cx, cy)];
                    // Under kovra rules a neighbour at distance 1 blocks the run instead of being
                    // joined.
                    ok = dist >= minLength;
                    break;
                }
                if (bridge[at(cx, cy)]) {
                    ok = false;
                    break;
                }
                if (dist == length)
                    break;
            }
            if (!ok)
                continue;
            const int tx = ix + dist * dxs[d], ty = iy + dist * dys[d];
            const auto key = std::minmax(from, to);
            if (to >= 0 && joined[key] == 2)
                continue;
            // A pair that already holds one bridge gets exactly one more; a new pair gets one or
            // two.
            const int bridges = uniform(rng, 1, to >= 0 ? 2 - joined[key] : 2);
            if (to < 0) {
                add(tx, ty);
                to = static_cast<int>(spots.size()) - 1;
            }
            // The key is taken again because, for a new island, to has only just received its
            // index.
            joined[std::minmax(from, to)] += bridges;
            // Only the cells strictly between the two ends are marked; the end cells hold islands.
            for (int s = 1; s < dist; ++s)
                bridge[at(ix + s * dxs[d], iy + s * dys[d])] = 1;
            count[static_cast<std::size_t>(from)] += bridges;
            count[static_cast<std::size_t>(to)] += bridges;
        }
        // With a single island there is no board worth testing, so the whole layout starts again.
        if (spots.size() < 2)
            continue;
        Board board;
        board.width = w;
        board.height = h;
        board.rules = rules;
        // In reading order, as a file would list them.
        for (int y = 1; y <= h; ++y)
            for (int x = 1; x <= w; ++x)
                if (const int i = island[at(x, y)]; i >= 0)
                    board.islands.push_back({x, y, count[static_cast<std::size_t>(i)]});
        return board;
    }
}

}  // namespace

Board solvedBoard(std::mt19937& rng, int w, int h, Rules rules, int links, int maxLength)
{
    // The target is every cell, so growth ends only when the links attempts are spent or no island
    // can be added.
    return grow(rng, w, h, rules, links, maxLength, w * h);
}

Board boardWithIslands(std::mt19937& rng, int w, int h, Rules rules, int islands, int maxLength)
{
    // Fifty attempts per wanted island. If they run out first, the board keeps the islands it has,
    // provided there are at least two.
    return grow(rng, w, h, rules, 50 * islands, maxLength, islands);
}

Board grownBoard(std::mt19937& rng, int w, int h, int islands, int doublePercent, int maxLength, int loops)
{
    static const int dxs[4] = {0, 0, -1, 1}, dys[4] = {-1, 1, 0, 0};
    const auto at = [&](int x, int y) { return static_cast<std::size_t>((y - 1) * w + (x - 1)); };
    // Unlike grow, a layout that falls short of islands is thrown away whole and grown again.
    for (;;) {
        std::vector<int> island(static_cast<std::size_t>(w * h), -1);
        std::vector<char> bridge(static_cast<std::size_t>(w * h), 0);
        // joined lists each joined pair once, smaller index first. Bridge counts are drawn only
        // after the layout is done.
        std::vector<std::pair<int, int>> spots, joined;
        const auto add = [&](int x, int y) {
            island[at(x, y)] = static_cast<int>(spots.size());
            spots.emplace_back(x, y);
        };
        // One run from a random island, never across a bridge: when `grows` to a new island at its
        // end (the way must be clear), otherwise to the first island on its way, unless the two
        // are joined already. Growing alone gives a tree, as the published boards nearly are.
        const auto link = [&](bool grows) {
            const int from = uniform(rng, 0, static_cast<int>(spots.size()) - 1);
            const auto [ix, iy] = spots[static_cast<std::size_t>(from)];
            const int d = uniform(rng, 0, 3);
            // Half of the growing runs have length 1 and place the new island side by side; the
            // others, and every loop run, take 2 to maxLength, or exactly 1 when maxLength is 1.
            const int length = grows && uniform(rng, 0, 1) == 0 ? 1 : uniform(rng, std::min(2, maxLength), maxLength);
            int dist = 1, to = -1;
            for (;; ++dist) {
                const int cx = ix + dist * dxs[d], cy = iy + dist * dys[d];
                if (cx < 1 || cx > w || cy < 1 || cy > h || bridge[at(cx, cy)])
                    return;
                // A growing run that meets an island first is dropped, because the new island
                // needs a clear way; a loop run joins that island.
                if ((to = island[at(cx, cy)]) >= 0) {
                    if (grows)
                        return;
                    break;
                }
                if (dist == length) {
                    if (!grows)
                        return;
                    break;
                }
            }
            // For a new island, the key uses the index that add is about to give it, spots.size().
            const std::pair<int, int> key = std::minmax(from, to < 0 ? static_cast<int>(spots.size()) : to);
            // A loop run may only join a pair that is not joined yet; a growing run always makes a
            // new pair.
            if (to >= 0 && std::find(joined.begin(), joined.end(), key) != joined.end())
                return;
            if (to < 0)
                add(ix + dist * dxs[d], iy + dist * dys[d]);
            joined.push_back(key);
            for (int s = 1; s < dist; ++s)
                bridge[at(ix + s * dxs[d], iy + s * dys[d])] = 1;
        };
        add(uniform(rng, 1, w), uniform(rng, 1, h));
        for (int k = 0; k < 100 * islands && static_cast<int>(spots.size()) < islands; ++k)
            link(true);
        if (static_cast<int>(spots.size()) < islands)
            continue;
        for (int k = 0; k < loops; ++k)
            link(false);
        std::vector<int> count(spots.size(), 0);
        for (const auto& [a, b] : joined) {
            // Each pair is doubled with a doublePercent chance: with 25, about one pair in four
            // carries two bridges.
            const int bridges = uniform(rng, 0, 99) < doublePercent ? 2 : 1;
            count[static_cast<std::size_t>(a)] += bridges;
            count[static_cast<std::size_t>(b)] += bridges;
        }
        Board board;
        board.width = w;
        board.height = h;
        board.rules = Rules::has;
        for (int y = 1; y <= h; ++y)
            for (int x = 1; x <= w; ++x)
                if (const int i = island[at(x, y)]; i >= 0)
                    board.islands.push_back({x, y, count[static_cast<std::size_t>(i)]});
        return board;
    }
}

// Every cell is an island. Kruskal's method on fixed weights picks a spanning tree of neighbour
// links, and each island's number is its tree degree, one bridge per link. The same size always
// gives the same board.
Board spanningTreeBoard(int size)
{
    struct Link {
        int weight, from, to;
    };
    std::vector<Link> links;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int at = y * size + x;
            if (x + 1 < size)
                links.push_back({(x * 31 + y * 17 + 1) * 7919 % 1009, at, at + 1});
            if (y + 1 < size)
                links.push_back({(x * 13 + y * 29 + 2) * 7919 % 1009, at, at + size});
        }
    // The stable sort keeps equal weights in grid order, so the tree never changes between runs.
    std::stable_sort(links.begin(), links.end(), [](const Link& a, const Link& b) { return a.weight < b.weight; });
    std::vector<int> parent(static_cast<std::size_t>(size * size)), number(parent.size(), 0);
    std::iota(parent.begin(), parent.end(), 0);
    // Finds a group's root, halving the path on the way.
    const auto root = [&](int i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    for (const Link& link : links)
        if (const int a = root(link.from), b = root(link.to); a != b) {
            parent[a] = b;
            ++number[link.from];
            ++number[link.to];
        }
    Board board;
    board.width = board.height = size;
    board.rules = Rules::has;
    for (int i = 0; i < size * size; ++i)
        board.islands.push_back({i % size + 1, i / size + 1, number[i]});
    return board;
}

Board noiseBoard(std::mt19937& rng, int w, int h, Rules rules, int islands)
{
    Board board;
    board.width = w;
    board.height = h;
    board.rules = rules;
    std::vector<char> taken(static_cast<std::size_t>(w * h), 0);
    // A draw that lands on a taken cell is skipped, so islands is an upper bound on the count.
    // Numbers are drawn from 1 to 8 with no layout behind them.
    for (int k = 0; k < islands; ++k) {
        const int x = uniform(rng, 1, w), y = uniform(rng, 1, h);
        char& t = taken[static_cast<std::size_t>((y - 1) * w + (x - 1))];
        if (!t) {
            t = 1;
            board.islands.push_back({x, y, uniform(rng, 1, 8)});
        }
    }
    return board;
}

// Finds the cut edges of the solution's graph that are reachable from island 0. It removes one of
// them at random and lowers both end numbers by its bridges. Returns false when there is no island
// or no such edge fits.
bool splitSolution(std::mt19937& rng, const complete::Problem& problem, Board& board, complete::Solution& solution)
{
    // The solution's bridges that are bridges of its graph too: depth-first search with low links.
    const int n = static_cast<int>(board.islands.size());
    std::vector<std::vector<std::pair<int, int>>> adjacent(static_cast<std::size_t>(n));  // (island, pair)
    for (std::size_t e = 0; e < solution.size(); ++e)
        if (solution[e] > 0) {
            adjacent[static_cast<std::size_t>(problem.pairs[e].a)].emplace_back(problem.pairs[e].b, static_cast<int>(e));
            adjacent[static_cast<std::size_t>(problem.pairs[e].b)].emplace_back(problem.pairs[e].a, static_cast<int>(e));
        }
    std::vector<int> order(static_cast<std::size_t>(n), -1), low(static_cast<std::size_t>(n), 0), splits;
    int time = 0;
    // order is the time u is first reached; low is the earliest time reachable from u's subtree
    // without going back along the edge u was entered by.
    const auto visit = [&](auto& self, int u, int via) -> void {
        order[u] = low[u] = time++;
        for (const auto& [v, e] : adjacent[u]) {
            // Skipping by pair index rather than by island means a double bridge still counts as
            // one edge and is never its own way back.
            if (e == via)
                continue;
            if (order[v] < 0) {
                self(self, v, e);
                low[u] = std::min(low[u], low[v]);
                // No edge from v's subtree reaches u or above, so removing e cuts the graph in
                // two.
                if (low[v] > order[u])
                    splits.push_back(e);
            } else {
                low[u] = std::min(low[u], order[v]);
            }
        }
    };
    if (n == 0)
        return false;
    visit(visit, 0, -1);
    std::vector<int> fit;
    // Both end numbers must stay positive: an island numbered 2 whose only bridges are this double
    // one would drop to 0, so that edge is left out.
    for (int e : splits)
        if (board.islands[problem.pairs[e].a].number > solution[e] && board.islands[problem.pairs[e].b].number > solution[e])
            fit.push_back(e);
    if (fit.empty())
        return false;
    const int e = fit[static_cast<std::size_t>(uniform(rng, 0, static_cast<int>(fit.size()) - 1))];
    board.islands[problem.pairs[e].a].number -= solution[e];
    board.islands[problem.pairs[e].b].number -= solution[e];
    solution[e] = 0;
    return true;
}

void nudge(std::mt19937& rng, Board& board)
{
    // Moves one from one island's number to another's, so the total stays the same and every
    // number stays between 1 and 8. Boards with fewer than two islands are left unchanged, and
    // after 20 failed draws nothing changes.
    const int n = static_cast<int>(board.islands.size());
    if (n < 2)
        return;
    for (int tries = 0; tries < 20; ++tries) {
        Island& up = board.islands[static_cast<std::size_t>(uniform(rng, 0, n - 1))];
        Island& down = board.islands[static_cast<std::size_t>(uniform(rng, 0, n - 1))];
        if (&up != &down && up.number < 8 && down.number > 1) {
            ++up.number;
            --down.number;
            return;
        }
    }
}

}  // namespace kovra::completetest
