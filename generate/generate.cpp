// Growing a solution, cutting it down to one, and keeping it when its grade is the one asked.
#include "generate/generate.h"

#include "generate/random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace kovra::generate {

using complete::Board;
using complete::Grade;
using complete::Problem;
using complete::Solution;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int stepX[4] = {0, 0, -1, 1};
constexpr int stepY[4] = {-1, 1, 0, 0};

// How solutions are grown for each grade. More double bridges make a puzzle easier for the
// built-in solver: a double run is forced as soon as an island has room for nothing else. What
// it cannot finish is a puzzle whose uniqueness rests on connectivity: a tree of single bridges
// between islands aligned on every other row and column, so that each has many partners to
// choose from and only the whole board decides. A fifth of its bridges are still doubles, so that
// its numbers are not all 1s and 2s: that costs about half as much time again, and is worth it.
struct Style {
    int doublePercent;     // a new bridge is a double one
    // Cutting down to one solution, a single bridge that differs becomes double (else it goes).
    // Doubles settle a second solution in fewer changes; a puzzle of the search grade does
    // better without them, which the built-in solver would lay at once.
    int repairDoublePercent;
    int loopPercent;       // a step joins two islands already there, when it can
    bool lattice;          // new islands on every other row and column, but for a few
    // The island count of an attempt is drawn from these shares of the request, on a board of
    // 15 x 15 cells or less and of 30 x 40 (between them in proportion to the area).
    int smallFewest, smallMost, largeFewest, largeMost;
};

constexpr Style styleOf(Grade grade)
{
    switch (grade) {
    case Grade::deduction: return {60, 70, 30, false, 100, 100, 100, 100};
    case Grade::trial: return {40, 70, 30, false, 100, 100, 100, 100};
    // On a small board more islands than asked leave the built-in solver more to get lost in:
    // the share of unique 15 x 15 boards beyond it rises steeply with the count (about one in a
    // hundred with 25 islands, one in seven with 40). On a large one a few less keep the complete
    // search quick on these tree-like boards, which it finds hard as well.
    case Grade::search: return {20, 0, 0, true, 100, 140, 70, 90};
    }
    return {40, 70, 30, false, 100, 100, 100, 100};
}

std::pair<int, int> islandRange(const Style& style, int width, int height, int wanted)
{
    constexpr int small = 15 * 15, large = 30 * 40;
    const int area = std::clamp(width * height, small, large);
    const auto share = [&](int atSmall, int atLarge) {
        return atSmall + (atLarge - atSmall) * (area - small) / (large - small);
    };
    return {std::max(2, wanted * share(style.smallFewest, style.largeFewest) / 100),
            std::max(2, wanted * share(style.smallMost, style.largeMost) / 100)};
}

// A grown solution: the board, its problem and the bridge count of every pair.
struct Grown {
    Board board;
    Problem problem;
    Solution solution;
};

// Grows one connected solution from a single island: each step adds an island at the end of a
// new bridge from an island already there, or splits a bridge with a new island, or now and then
// closes a loop between two islands that see each other. New spots are drawn with a weight that
// grows steeply with their distance to the nearest island, so the islands spread over the whole
// board instead of clustering where growth began. Short bridges are likelier than long ones,
// except on a lattice, whose islands stand closer: there the longer ones are, so that a few
// long ones remain.
class Grower {
public:
    Grower(Random& rng, int width, int height, const Style& style)
        : rng_(rng), style_(style), w_(width), h_(height), islandAt_(cells(), -1), under_(cells(), -1),
          room_(cells(), width + height)
    {
    }

    Grown grow(int target)
    {
        // The first island away from the edges, so that growth can go every way.
        add(rng_.between((w_ + 3) / 4, w_ - w_ / 4), rng_.between((h_ + 3) / 4, h_ - h_ / 4));
        while (static_cast<int>(spots_.size()) < target && step()) {
        }
        return finish();
    }

private:
    struct Spot {
        int x, y, number;
    };
    struct Link {
        int a, b, count;
    };
    // A new island `dist` cells from island `from` in direction `dir`; from -1: a split of the
    // bridge over cell `dist`.
    struct Candidate {
        int from, dir, dist;
        std::uint64_t weight;
    };

    std::size_t cells() const { return static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_); }
    std::size_t id(int x, int y) const { return static_cast<std::size_t>((y - 1) * w_ + (x - 1)); }
    bool onBoard(int x, int y) const { return x >= 1 && x <= w_ && y >= 1 && y <= h_; }
    int islandAt(int x, int y) const { return islandAt_[id(x, y)]; }
    Spot& spot(int i) { return spots_[static_cast<std::size_t>(i)]; }

    void add(int x, int y)
    {
        islandAt_[id(x, y)] = static_cast<int>(spots_.size());
        spots_.push_back({x, y, 0});
        for (int cy = 1; cy <= h_; ++cy)
            for (int cx = 1; cx <= w_; ++cx) {
                int& r = room_[id(cx, cy)];
                r = std::min(r, std::abs(cx - x) + std::abs(cy - y));
            }
    }

    // A cell a new island may take: water (a bridge may pass, and is then split) with no island
    // beside it, which the window's board would never join.
    bool freeForIsland(int x, int y) const
    {
        if (islandAt(x, y) >= 0)
            return false;
        for (int d = 0; d < 4; ++d) {
            const int nx = x + stepX[d], ny = y + stepY[d];
            if (onBoard(nx, ny) && islandAt(nx, ny) >= 0)
                return false;
        }
        return true;
    }

    // Distance to the nearest island, cubed: empty parts of the board draw growth to them. Off
    // the lattice, when the style has one, a 256th of that: only where the lattice leaves a wide
    // gap does an island go there, which keeps the rows and columns between the lattice's from
    // standing out as empty.
    std::uint64_t spotWeight(int x, int y) const
    {
        const auto r = static_cast<std::uint64_t>(room_[id(x, y)]);
        const bool offLattice = style_.lattice && ((x - spots_[0].x) % 2 != 0 || (y - spots_[0].y) % 2 != 0);
        return r * r * r * (offLattice ? 1 : 256);
    }

    std::uint64_t lengthWeight(int dist) const
    {
        if (style_.lattice)
            return dist <= 4 ? 2 : 3;
        return dist <= 4 ? 4 : dist <= 8 ? 3 : 2;
    }

    bool step()
    {
        candidates_.clear();
        loops_.clear();
        std::uint64_t total = 0;
        for (int i = 0; i < static_cast<int>(spots_.size()); ++i) {
            const Spot& s = spot(i);
            if (s.number > 6)
                continue;
            for (int d = 0; d < 4; ++d)
                for (int dist = 1;; ++dist) {
                    const int x = s.x + dist * stepX[d], y = s.y + dist * stepY[d];
                    if (!onBoard(x, y) || under_[id(x, y)] >= 0)
                        break;
                    if (const int met = islandAt(x, y); met >= 0) {
                        if (dist >= 2 && met > i && spot(met).number <= 6 && !linked(i, met))
                            loops_.push_back({i, d, dist, 1});
                        break;
                    }
                    if (dist >= 2 && freeForIsland(x, y)) {
                        const std::uint64_t weight = spotWeight(x, y) * lengthWeight(dist);
                        candidates_.push_back({i, d, dist, weight});
                        total += weight;
                    }
                }
        }
        // A new island on a bridge reaches what the bridges have fenced off.
        for (int y = 1; y <= h_; ++y)
            for (int x = 1; x <= w_; ++x)
                if (under_[id(x, y)] >= 0 && freeForIsland(x, y)) {
                    const std::uint64_t weight = spotWeight(x, y) * lengthWeight(1);
                    candidates_.push_back({-1, 0, static_cast<int>(id(x, y)), weight});
                    total += weight;
                }

        if (!loops_.empty() && (candidates_.empty() || rng_.chance(style_.loopPercent))) {
            const Candidate& c = loops_[static_cast<std::size_t>(rng_.below(loops_.size()))];
            const Spot& s = spot(c.from);
            link(c.from, islandAt(s.x + c.dist * stepX[c.dir], s.y + c.dist * stepY[c.dir]), c.dir, c.dist);
            return true;
        }
        if (candidates_.empty())
            return false;
        std::uint64_t pick = rng_.below(total);
        for (const Candidate& c : candidates_) {
            if (pick >= c.weight) {
                pick -= c.weight;
                continue;
            }
            if (c.from < 0) {
                split(c.dist % w_ + 1, c.dist / w_ + 1);
            } else {
                const Spot& s = spot(c.from);
                add(s.x + c.dist * stepX[c.dir], s.y + c.dist * stepY[c.dir]);
                link(c.from, static_cast<int>(spots_.size()) - 1, c.dir, c.dist);
            }
            return true;
        }
        return false;
    }

    bool linked(int a, int b) const
    {
        return std::any_of(links_.begin(), links_.end(),
                           [&](const Link& l) { return (l.a == a && l.b == b) || (l.a == b && l.b == a); });
    }

    void link(int a, int b, int d, int dist)
    {
        const Spot& s = spot(a);
        for (int k = 1; k < dist; ++k)
            under_[id(s.x + k * stepX[d], s.y + k * stepY[d])] = static_cast<int>(links_.size());
        const int count = rng_.chance(style_.doublePercent) ? 2 : 1;
        spot(a).number += count;
        spot(b).number += count;
        links_.push_back({a, b, count});
    }

    // The new island takes the bridge's count from both sides.
    void split(int x, int y)
    {
        const int old = under_[id(x, y)];
        const int b = links_[static_cast<std::size_t>(old)].b, count = links_[static_cast<std::size_t>(old)].count;
        add(x, y);
        const int c = static_cast<int>(spots_.size()) - 1;
        links_[static_cast<std::size_t>(old)].b = c;
        spot(c).number = 2 * count;
        links_.push_back({c, b, count});
        under_[id(x, y)] = -1;
        const Spot& sb = spot(b);
        const int dx = sb.x > x ? 1 : sb.x < x ? -1 : 0, dy = sb.y > y ? 1 : sb.y < y ? -1 : 0;
        for (int cx = x + dx, cy = y + dy; cx != sb.x || cy != sb.y; cx += dx, cy += dy)
            under_[id(cx, cy)] = static_cast<int>(links_.size()) - 1;
    }

    Grown finish()
    {
        Grown g;
        g.board.width = w_;
        g.board.height = h_;
        std::vector<int> index(spots_.size(), -1);
        for (int y = 1; y <= h_; ++y)
            for (int x = 1; x <= w_; ++x)
                if (const int i = islandAt(x, y); i >= 0) {
                    index[static_cast<std::size_t>(i)] = static_cast<int>(g.board.islands.size());
                    g.board.islands.push_back({x, y, spot(i).number});
                }
        g.problem = complete::buildProblem(g.board);
        // Every link joins two islands with nothing between them, so each is one of the pairs.
        std::map<std::pair<int, int>, int> counts;
        for (const Link& l : links_)
            counts[std::minmax(index[static_cast<std::size_t>(l.a)], index[static_cast<std::size_t>(l.b)])] = l.count;
        g.solution.assign(g.problem.pairs.size(), 0);
        for (std::size_t e = 0; e < g.problem.pairs.size(); ++e) {
            const auto found = counts.find(std::minmax(g.problem.pairs[e].a, g.problem.pairs[e].b));
            if (found != counts.end())
                g.solution[e] = static_cast<std::uint8_t>(found->second);
        }
        return g;
    }

    Random& rng_;
    const Style& style_;
    int w_, h_;
    std::vector<int> islandAt_;  // spot index, or -1
    std::vector<int> under_;     // the link whose bridge crosses the cell, or -1
    std::vector<int> room_;      // distance to the nearest island
    std::vector<Spot> spots_;
    std::vector<Link> links_;
    std::vector<Candidate> candidates_, loops_;
};

bool overLimit(const Limits& limits)
{
    return (limits.stop && limits.stop->load(std::memory_order_relaxed)) ||
           (limits.deadline && Clock::now() >= *limits.deadline);
}

// --- Spread ---------------------------------------------------------------------------------------

// Islands over the whole board: each quarter of the rows and each quarter of the columns holds at
// least a third of its share (rounded down: on a small board a quarter may be a single row), and
// no square without islands is larger than the cells of four islands at this density.
bool spreadWell(const Board& board)
{
    const auto n = static_cast<double>(board.islands.size());
    for (const bool rows : {true, false}) {
        const int length = rows ? board.height : board.width;
        for (int q = 0; q < 4; ++q) {
            const int first = q * length / 4 + 1, last = (q + 1) * length / 4;
            const auto held = std::count_if(board.islands.begin(), board.islands.end(), [&](const complete::Island& i) {
                const int at = rows ? i.y : i.x;
                return at >= first && at <= last;
            });
            if (static_cast<double>(held) < std::floor(n * (last - first + 1) / length / 3))
                return false;
        }
    }
    const int side = largestEmptySquare(board);
    return side * side <= 4 * board.width * board.height / std::max(1, static_cast<int>(n));
}

// --- Uniqueness -----------------------------------------------------------------------------------

// Cuts the grown solution down to the only one: while there is a second solution, one bridge
// count of the grown solution where the two differ is changed (a single bridge becomes double or
// goes, a double one single, an unused pair gets a bridge). The numbers at both ends change with
// it, so the second solution no longer fits, and the grown one still does: it is kept
// crossing-free and connected.
//
// Most second solutions are a swap around a rectangle: four islands at its corners, one bridge
// more on two opposite sides and one less on the other two, which leaves every number as it is.
// Those are found by a look at each island's two sides; only when none is left does the complete
// search look for a second solution, and prove that there is none.
class Repairer {
public:
    Repairer(Random& rng, Grown& g, const Limits& limits, int doublePercent)
        : rng_(rng), g_(g), limits_(limits), doublePercent_(doublePercent), cover_(static_cast<std::size_t>(g.board.width * g.board.height), 0),
          right_(g.board.islands.size(), -1), below_(g.board.islands.size(), -1)
    {
        for (std::size_t e = 0; e < g.problem.pairs.size(); ++e) {
            const complete::Pair& p = g.problem.pairs[e];
            if (g.solution[e] > 0)
                for (int c : p.cells)
                    ++cover_[static_cast<std::size_t>(c)];
            (p.horizontal ? right_ : below_)[static_cast<std::size_t>(p.a)] = static_cast<int>(e);
        }
    }

    // The search nodes of the proof that the solution is the only one, once run has returned true:
    // 1 when the search's propagation alone settled the board.
    std::uint64_t proofNodes() const { return proofNodes_; }

    bool run()
    {
        // A board that needs more changes than this is cheaper grown again.
        const std::size_t changes = 10 + g_.board.islands.size();
        // Nodes per search: the search decides these boards in a few dozen; one that takes
        // thousands is grown again too. Bounded by nodes, not time, so that a seed always gives
        // the same puzzle.
        constexpr std::uint64_t maxNodes = 2000;
        for (std::size_t edit = 0; edit <= changes; ++edit) {
            if (overLimit(limits_))
                return false;
            if (const std::optional<Solution> swapped = swapAround()) {
                if (!changeAgainst(*swapped))
                    return false;
                continue;
            }
            complete::SearchLimits limits;
            limits.maxSolutions = 2;
            limits.maxNodes = maxNodes;
            const complete::SearchResult result = complete::search(g_.problem, limits);
            const complete::Count count = complete::countOf(result);
            if (count == complete::Count::unique) {
                proofNodes_ = result.nodes;
                return true;
            }
            if (count != complete::Count::several)
                return false;
            const Solution& other = result.solutions[0] != g_.solution ? result.solutions[0] : result.solutions[1];
            if (!changeAgainst(other))
                return false;
        }
        return false;
    }

private:
    // A second solution that differs from the grown one by a swap around a rectangle, or nullopt.
    // The rectangle's sides are pairs: an island, the next ones to its right and below it, and
    // the island both of those see. A side that gains its first bridge must cross none, and one
    // that loses its last must leave the islands joined; the four sides never cross each other.
    std::optional<Solution> swapAround() const
    {
        const std::vector<complete::Pair>& pairs = g_.problem.pairs;
        const Solution& now = g_.solution;
        const auto at = [](const std::vector<int>& side, int island) { return side[static_cast<std::size_t>(island)]; };
        for (int a = 0; a < static_cast<int>(right_.size()); ++a) {
            const int top = at(right_, a), left = at(below_, a);
            if (top < 0 || left < 0)
                continue;
            const int right = at(below_, pairs[static_cast<std::size_t>(top)].b);
            const int bottom = at(right_, pairs[static_cast<std::size_t>(left)].b);
            if (right < 0 || bottom < 0 || pairs[static_cast<std::size_t>(right)].b != pairs[static_cast<std::size_t>(bottom)].b)
                continue;
            for (const bool acrossGains : {true, false}) {
                const std::array<int, 2> gain = acrossGains ? std::array{top, bottom} : std::array{left, right};
                const std::array<int, 2> loss = acrossGains ? std::array{left, right} : std::array{top, bottom};
                const auto count = [&](int e) { return now[static_cast<std::size_t>(e)]; };
                const bool fits = std::all_of(gain.begin(), gain.end(), [&](int e) {
                    return count(e) == 1 || (count(e) == 0 && !crossesSolution(static_cast<std::size_t>(e)));
                }) && count(loss[0]) > 0 && count(loss[1]) > 0;
                if (!fits)
                    continue;
                Solution swapped = now;
                for (int e : gain)
                    ++swapped[static_cast<std::size_t>(e)];
                for (int e : loss)
                    --swapped[static_cast<std::size_t>(e)];
                if ((swapped[static_cast<std::size_t>(loss[0])] == 0 || swapped[static_cast<std::size_t>(loss[1])] == 0) &&
                    !connected(swapped))
                    continue;
                return swapped;
            }
        }
        return std::nullopt;
    }

    bool connectedWithout(std::size_t skip) const
    {
        Solution without = g_.solution;
        without[skip] = 0;
        return connected(without);
    }

    bool connected(const Solution& solution) const
    {
        const std::size_t n = g_.board.islands.size();
        std::vector<int> parent(n);
        for (std::size_t i = 0; i < n; ++i)
            parent[i] = static_cast<int>(i);
        const auto find = [&](int i) {
            while (parent[static_cast<std::size_t>(i)] != i)
                i = parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
            return i;
        };
        std::size_t groups = n;
        for (std::size_t e = 0; e < g_.problem.pairs.size(); ++e)
            if (solution[e] > 0) {
                const int a = find(g_.problem.pairs[e].a), b = find(g_.problem.pairs[e].b);
                if (a != b) {
                    parent[static_cast<std::size_t>(a)] = b;
                    --groups;
                }
            }
        return groups == 1;
    }

    bool crossesSolution(std::size_t e) const
    {
        return std::any_of(g_.problem.pairs[e].cells.begin(), g_.problem.pairs[e].cells.end(),
                           [&](int c) { return cover_[static_cast<std::size_t>(c)] > 0; });
    }

    bool changeAgainst(const Solution& other)
    {
        std::vector<std::size_t> differ;
        for (std::size_t e = 0; e < other.size(); ++e)
            if (other[e] != g_.solution[e])
                differ.push_back(e);
        for (int tries = 0; tries < 8; ++tries) {
            const std::size_t e = differ[static_cast<std::size_t>(rng_.below(differ.size()))];
            const complete::Pair& p = g_.problem.pairs[e];
            const int now = g_.solution[e];
            const int to = now != 1 ? 1 : rng_.chance(doublePercent_) ? 2 : 0;
            const int delta = to - now;
            int& a = g_.problem.need[static_cast<std::size_t>(p.a)];
            int& b = g_.problem.need[static_cast<std::size_t>(p.b)];
            if (a + delta < 1 || a + delta > 8 || b + delta < 1 || b + delta > 8)
                continue;
            if (now == 0 && crossesSolution(e))
                continue;
            if (to == 0 && !connectedWithout(e))
                continue;
            a += delta;
            b += delta;
            if (now == 0 || to == 0)
                for (int c : p.cells)
                    cover_[static_cast<std::size_t>(c)] += to == 0 ? -1 : 1;
            g_.solution[e] = static_cast<std::uint8_t>(to);
            return true;
        }
        return false;
    }

    Random& rng_;
    Grown& g_;
    const Limits& limits_;
    int doublePercent_;
    std::vector<int> cover_;  // grown bridges over each cell
    std::vector<int> right_, below_;  // each island's pair with the next island that way, or -1
    std::uint64_t proofNodes_ = 0;
};

}  // namespace

int largestEmptySquare(const Board& board)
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

int defaultIslands(int width, int height) { return std::max(2, width * height / 8); }

int mostIslands(int width, int height) { return ((width + 1) / 2) * ((height + 1) / 2); }

std::uint64_t puzzleSeed(std::uint64_t batchSeed, std::uint64_t index)
{
    std::uint64_t state = batchSeed;
    state = splitmix64(state) ^ index;
    return splitmix64(state);
}

std::optional<Puzzle> generate(const Request& request, std::uint64_t seed, const Limits& limits)
{
    const Style style = styleOf(request.grade);
    const int wanted = request.islands > 0 ? request.islands : defaultIslands(request.width, request.height);
    const auto [fewest, most] = islandRange(style, request.width, request.height, wanted);
    Random rng(seed);
    for (int attempt = 1;; ++attempt) {
        if (overLimit(limits))
            return std::nullopt;
        const int target = rng.between(fewest, most);
        Grown g = Grower(rng, request.width, request.height, style).grow(target);
        // A board too crowded to reach the count, or islands bunched up, is grown again.
        if (static_cast<int>(g.board.islands.size()) * 5 < fewest * 4 || !spreadWell(g.board))
            continue;
        Repairer repairer(rng, g, limits, style.repairDoublePercent);
        if (!repairer.run())
            continue;
        // What the complete search settles without branching, the built-in solver settles too
        // (so it was on every such board of thousands measured): no use grading it for search.
        if (request.grade == Grade::search && repairer.proofNodes() <= 1)
            continue;
        for (std::size_t i = 0; i < g.board.islands.size(); ++i)
            g.board.islands[i].number = g.problem.need[i];
        if (complete::grade(g.board) != request.grade)
            continue;
        return Puzzle{std::move(g.board), std::move(g.solution), attempt};
    }
}

}  // namespace kovra::generate
