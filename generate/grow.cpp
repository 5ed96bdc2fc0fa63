// Growing a solution with a shape: islands gathered in clusters, open water between them, long
// straight bridges across it.
#include "generate/steps.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace kovra::generate::detail {

namespace {

// TEMP knobs
static int knob(const char* name, int fallback) { const char* v = std::getenv(name); return v ? std::atoi(v) : fallback; }
static const int kPd = knob("PD", 400), kPlw = knob("PLW", 4);
static const int kOff = knob("OFF", 0), kGrid = knob("GRID", 0), kGap = knob("GAP", 3), kGapLo = knob("GAPLO", 2);
static const int kLw2 = knob("LW2", 2), kLw4 = knob("LW4", 3), kLw9 = knob("LW9", 4), kLw10 = knob("LW10", 4), kSplit = knob("SPLIT", 4), kLakes = knob("LAKES", 300), kCrowd2 = knob("CROWD2", 1), kCrowd3 = knob("CROWD3", 3);

constexpr int stepX[4] = {0, 0, -1, 1};
constexpr int stepY[4] = {-1, 1, 0, 0};

// Where islands may stand, and how thickly. A coarse grid of random heights, smoothed between its
// points, makes some parts of the board crowded and others sparse; a few lakes, round patches in
// which no island stands, leave open water that only long bridges cross. Both are drawn afresh
// for every solution, so no two puzzles share a layout.
class Terrain {
public:
    Terrain(Random& rng, int width, int height)
        : w_(width), h_(height), density_(static_cast<std::size_t>(width * height), 0)
    {
        // Heights 1..16 on points `g` cells apart; a cell takes the blend of the four around it.
        const int g = rng.between(4, 7);
        const int across = width / g + 2, down = height / g + 2;
        std::vector<int> point(static_cast<std::size_t>(across * down));
        constexpr int heights[] = {1, 2, 4, 8, 16};
        for (int& p : point)
            p = heights[rng.below(std::size(heights))];
        const auto at = [&](int px, int py) { return point[static_cast<std::size_t>(py * across + px)]; };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int px = x / g, py = y / g, fx = x % g, fy = y % g;
                density_[static_cast<std::size_t>(y * width + x)] =
                    at(px, py) * (g - fx) * (g - fy) + at(px + 1, py) * fx * (g - fy) +
                    at(px, py + 1) * (g - fx) * fy + at(px + 1, py + 1) * fx * fy;
            }

        // About one lake a 300 cells, each at most two fifths of the shorter side across.
        const int radius = std::min(width, height) / 5;
        if (radius < 2)
            return;
        const int area = width * height;
        const int lakes = area / kLakes + (rng.between(0, kLakes - 1) < area % kLakes ? 1 : 0);
        for (int k = 0; k < lakes; ++k) {
            const int cx = rng.between(1, width), cy = rng.between(1, height);
            const int rx = rng.between(2, radius), ry = rng.between(2, radius);
            for (int y = std::max(1, cy - ry); y <= std::min(height, cy + ry); ++y)
                for (int x = std::max(1, cx - rx); x <= std::min(width, cx + rx); ++x) {
                    const int dx = x - cx, dy = y - cy;
                    if (dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry)
                        density_[id(x, y)] = 0;
                }
        }
    }

    // 0 in a lake; up to 16 * 49 elsewhere.
    int density(int x, int y) const { return density_[id(x, y)]; }

private:
    std::size_t id(int x, int y) const { return static_cast<std::size_t>((y - 1) * w_ + (x - 1)); }

    int w_, h_;
    std::vector<int> density_;
};

// Grows one connected solution from a single island: each step adds an island at the end of a
// new bridge from an island already there, or splits a bridge with a new island, or now and then
// closes a loop between two islands that see each other. A new spot is drawn with the weight of
// the terrain there, less where an island stands close by, more for a longer bridge, and more on
// a row and column of the parity that has fewer islands so far, which keeps the islands off any
// lattice.
class Grower {
public:
    Grower(Random& rng, int width, int height, const Style& style)
        : rng_(rng), style_(style), terrain_(rng, width, height), w_(width), h_(height), islandAt_(cells(), -1),
          under_(cells(), -1), room_(cells(), width + height)
    {
        rowOk_.assign(static_cast<std::size_t>(height + 2), 1);
        colOk_.assign(static_cast<std::size_t>(width + 2), 1);
        if (kGrid) {
            std::fill(rowOk_.begin(), rowOk_.end(), 0);
            std::fill(colOk_.begin(), colOk_.end(), 0);
            static const int sets[][12] = {{2,2,3,3,3,4,4,5,6,8,11,2}, {2,3,3,4,4,5,5,6,7,9,12,3}, {2,2,2,3,3,3,3,4,4,5,7,10}, {2,3,4,5,6,7,8,9,10,11,12,13}, {2,2,2,2,2,2,3,3,9,10,11,12}, {2,2,2,2,2,3,3,3,3,7,9,11}, {2,2,2,2,3,3,3,3,3,3,11,12}};
            const int* gaps = sets[knob("GAPSET", 0)];
            for (int y = rng.between(1, 3); y <= height; y += gaps[rng.below(12)]) rowOk_[static_cast<std::size_t>(y)] = 1;
            for (int x = rng.between(1, 3); x <= width; x += gaps[rng.below(12)]) colOk_[static_cast<std::size_t>(x)] = 1;
            const int pc = knob("PATCH", 0);
            if (pc > 0) {
                pw_ = std::max(5, width * pc / 100); ph_ = std::max(5, height * pc / 100);
                px_ = rng.between(1, width - pw_ + 1); py_ = rng.between(1, height - ph_ + 1);
            } else { px_ = 1; py_ = 1; pw_ = width; ph_ = height; }
        }
    }
    std::vector<char> rowOk_, colOk_;
    int px_ = 1, py_ = 1, pw_ = 0, ph_ = 0;
    bool inPatch(int x, int y) const { return x >= px_ && x < px_ + pw_ && y >= py_ && y < py_ + ph_; }
    bool offLines(int x, int y) const { return inPatch(x, y) && (!rowOk_[static_cast<std::size_t>(y)] || !colOk_[static_cast<std::size_t>(x)]); }

    Grown grow(int target)
    {
        first();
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

    // The first island away from the edges, so that growth can go every way, and out of the lakes.
    void first()
    {
        std::uint64_t total = 0;
        const int left = (w_ + 3) / 4, right = w_ - w_ / 4, top = (h_ + 3) / 4, bottom = h_ - h_ / 4;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                total += static_cast<std::uint64_t>(terrain_.density(x, y));
        if (total == 0) {
            add(rng_.between(left, right), rng_.between(top, bottom));
            return;
        }
        std::uint64_t pick = rng_.below(total);
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                const auto d = static_cast<std::uint64_t>(terrain_.density(x, y));
                if (pick < d) {
                    add(x, y);
                    return;
                }
                pick -= d;
            }
    }

    void add(int x, int y)
    {
        islandAt_[id(x, y)] = static_cast<int>(spots_.size());
        spots_.push_back({x, y, 0});
        oddRows_ += y % 2;
        oddColumns_ += x % 2;
        for (int cy = std::max(1, y - 3); cy <= std::min(h_, y + 3); ++cy)
            for (int cx = std::max(1, x - 3); cx <= std::min(w_, x + 3); ++cx) {
                int& r = room_[id(cx, cy)];
                r = std::min(r, std::abs(cx - x) + std::abs(cy - y));
            }
    }

    // A cell a new island may take: water (a bridge may pass, and is then split) with no island
    // beside it, which the window's board would never join, and not in a lake.
    bool freeForIsland(int x, int y) const
    {
        if (islandAt(x, y) >= 0 || (terrain_.density(x, y) == 0 && !(inPatch(x, y) && pw_ < w_)))
            return false;
        if (kOff == 0 && offLines(x, y))
            return false;
        for (int d = 0; d < 4; ++d) {
            const int nx = x + stepX[d], ny = y + stepY[d];
            if (onBoard(nx, ny) && islandAt(nx, ny) >= 0)
                return false;
        }
        return true;
    }

    // More for the parity that has fewer islands: the further behind, the more.
    static std::uint64_t parityWeight(int same, int other)
    {
        return same < other ? 4 : same == other ? 3 : same - other <= 2 ? 2 : 1;
    }

    std::uint64_t spotWeight(int x, int y) const
    {
        const int n = static_cast<int>(spots_.size());
        const int sameRows = y % 2 ? oddRows_ : n - oddRows_, sameColumns = x % 2 ? oddColumns_ : n - oddColumns_;
        // An island two cells away (diagonally) crowds a spot, three cells much less.
        const int r = room_[id(x, y)];
        const std::uint64_t crowd = static_cast<std::uint64_t>(r <= 2 ? kCrowd2 : r == 3 ? kCrowd3 : 4);
        const std::uint64_t on = offLines(x, y) ? 1 : static_cast<std::uint64_t>(kOff > 0 ? kOff : 1);
        const std::uint64_t dens = inPatch(x, y) && pw_ < w_ ? static_cast<std::uint64_t>(kPd) : static_cast<std::uint64_t>(terrain_.density(x, y));
        return on * dens * crowd * parityWeight(sameRows, n - sameRows) *
               parityWeight(sameColumns, n - sameColumns);
    }

    static std::uint64_t lengthWeight(int dist) { return static_cast<std::uint64_t>(dist <= 2 ? kLw2 : dist <= 4 ? kLw4 : dist <= 9 ? kLw9 : kLw10); }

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
                        const std::uint64_t weight = spotWeight(x, y) * (inPatch(x, y) && pw_ < w_ ? static_cast<std::uint64_t>(kPlw) : lengthWeight(dist));
                        candidates_.push_back({i, d, dist, weight});
                        total += weight;
                    }
                }
        }
        // A new island on a bridge reaches what the bridges have fenced off; it halves the
        // bridge, so it is rarer, the more so the shorter the halves.
        for (int y = 1; y <= h_; ++y)
            for (int x = 1; x <= w_; ++x)
                if (under_[id(x, y)] >= 0 && freeForIsland(x, y)) {
                    const std::uint64_t weight = spotWeight(x, y) * lengthWeight(shorterHalf(x, y)) / static_cast<std::uint64_t>(kSplit);
                    if (weight == 0)
                        continue;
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

    // The cells from (x, y) to the nearer end of the bridge over it.
    int shorterHalf(int x, int y) const
    {
        const Link& l = links_[static_cast<std::size_t>(under_[id(x, y)])];
        const Spot& a = spots_[static_cast<std::size_t>(l.a)];
        const Spot& b = spots_[static_cast<std::size_t>(l.b)];
        return std::min(std::abs(a.x - x) + std::abs(a.y - y), std::abs(b.x - x) + std::abs(b.y - y));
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
    Terrain terrain_;
    int w_, h_;
    std::vector<int> islandAt_;  // spot index, or -1
    std::vector<int> under_;     // the link whose bridge crosses the cell, or -1
    std::vector<int> room_;      // distance to the nearest island, up to 4 (beyond that: more)
    std::vector<Spot> spots_;
    std::vector<Link> links_;
    std::vector<Candidate> candidates_, loops_;
    int oddRows_ = 0, oddColumns_ = 0;  // islands on odd rows, on odd columns
};

}  // namespace

Grown grow(Random& rng, int width, int height, const Style& style, int target)
{
    return Grower(rng, width, height, style).grow(target);
}

}  // namespace kovra::generate::detail
