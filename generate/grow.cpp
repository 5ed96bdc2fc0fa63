// Growing a solution with a shape: islands gathered in clusters, open water between them, long
// straight bridges across it.
#include "generate/steps.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace kovra::generate::detail {

namespace {

constexpr int stepX[4] = {0, 0, -1, 1};
constexpr int stepY[4] = {-1, 1, 0, 0};

// A step looks along this many runs (an island and a direction) at once and takes a spot among
// all of them, so that a long run, which offers more spots, is taken more often; after this many
// rounds without a spot it looks along every run, and splits a bridge only when none has room.
constexpr int runsAtOnce = 16, randomRounds = 2;
// One lake a this many cells, about.
constexpr int cellsPerLake = 300;
// The core: islands on a crowded rectangle, on rows and columns two cells apart, one gap in six
// three cells, which keeps its rows and columns off one parity.
constexpr int coreDensity = 4000;
constexpr int coreGaps[] = {2, 2, 2, 2, 2, 3};
constexpr int coreLeast = 12;  // cells of a side the core takes at least

// Where islands may stand, and how thickly. A coarse grid of random heights, smoothed between its
// points, makes some parts of the board crowded and others sparse; a few lakes, round patches in
// which no island stands, leave open water that only long bridges cross. A core, when the style
// asks for one, is a crowded rectangle whose islands stand on a few rows and columns of its own
// drawn at uneven gaps. All of it is drawn afresh for every solution.
class Terrain {
public:
    Terrain(Random& rng, int width, int height, bool core, int target)
        : w_(width), h_(height), density_(static_cast<std::size_t>(width * height), 0),
          row_(static_cast<std::size_t>(height + 1), 1), column_(static_cast<std::size_t>(width + 1), 1)
    {
        const bool balance = target >= parityFrom;
        if (core && width <= coreLeast && height <= coreLeast) {
            drawCore(rng, width, height, balance, target);
            return;
        }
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

        // Lakes at most two fifths of the shorter side across.
        const int radius = std::min(width, height) / 5;
        if (radius >= 2) {
            const int area = width * height;
            const int lakes = area / cellsPerLake + (rng.between(0, cellsPerLake - 1) < area % cellsPerLake ? 1 : 0);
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

        if (core)
            drawCore(rng, width, height, balance, 0);
    }

    // 0 where no island may stand (a lake, or off the core's lines); up to 16 * 49 elsewhere,
    // coreDensity on the core's lines.
    int density(int x, int y) const { return density_[id(x, y)]; }
    bool inCore(int x, int y) const { return x >= cx_ && x < cx_ + cw_ && y >= cy_ && y < cy_ + ch_; }

private:
    std::size_t id(int x, int y) const { return static_cast<std::size_t>((y - 1) * w_ + (x - 1)); }

    // The core, over whatever the terrain holds there: three fifths of each side, but coreLeast
    // cells at least, so the whole of a small board (which then needs no terrain at all). There
    // the core is all the room there is, so its lines are drawn again until they cross at `least`
    // spots and leave no quarter of the rows or columns (of two or more) without one: a solution
    // that cannot grow to its count, or leaves a quarter of the board empty, is thrown away whole.
    void drawCore(Random& rng, int width, int height, bool balance, int least)
    {
        cw_ = std::min(width, std::max(coreLeast, width * 3 / 5));
        ch_ = std::min(height, std::max(coreLeast, height * 3 / 5));
        cx_ = rng.between(1, width - cw_ + 1);
        cy_ = rng.between(1, height - ch_ + 1);
        // As many rows (columns) of each parity, give or take one, when the parity of the islands
        // counts; else whatever the gaps give.
        const auto lines = [&](std::vector<char>& on, int from, int length) {
            for (int tries = 0; tries < 64; ++tries) {
                std::fill(on.begin(), on.end(), 0);
                int odd = 0, even = 0;
                for (int k = from + rng.between(0, 1); k < from + length;
                     k += coreGaps[rng.below(std::size(coreGaps))]) {
                    on[static_cast<std::size_t>(k)] = 1;
                    (k % 2 ? odd : even) += 1;
                }
                if (!balance || std::abs(odd - even) <= 1)
                    return;
            }
        };
        for (int tries = 0; tries < 64; ++tries) {
            lines(row_, cy_, ch_);
            lines(column_, cx_, cw_);
            if (least == 0)
                break;
            const auto rows = std::count(row_.begin(), row_.end(), 1);
            const auto columns = std::count(column_.begin(), column_.end(), 1);
            if (rows * columns >= least && everyQuarter(row_, cy_, ch_) && everyQuarter(column_, cx_, cw_))
                break;
        }
        for (int y = cy_; y < cy_ + ch_; ++y)
            for (int x = cx_; x < cx_ + cw_; ++x)
                density_[id(x, y)] =
                    row_[static_cast<std::size_t>(y)] && column_[static_cast<std::size_t>(x)] ? coreDensity : 0;
    }

    static bool everyQuarter(const std::vector<char>& on, int from, int length)
    {
        for (int q = 0; q < 4; ++q) {
            const int first = from + q * length / 4, last = from + (q + 1) * length / 4 - 1;
            if (last > first && std::find(on.begin() + first, on.begin() + last + 1, 1) == on.begin() + last + 1)
                return false;
        }
        return true;
    }

    int w_, h_;
    std::vector<int> density_;
    std::vector<char> row_, column_;  // the core's rows and columns
    int cx_ = 0, cy_ = 0, cw_ = 0, ch_ = 0;
};

// Grows one connected solution from a single island. Each step looks along a few runs, each from
// an island that can take another bridge in a direction, and adds an island at the end of a new
// bridge along one of them; a spot is drawn with the weight of the terrain there, less where an
// island stands close by, much more for a long bridge, and more on a row and column of the parity
// that has fewer islands so far, which keeps the islands off any lattice. Now and then a step
// closes a loop to an island a run meets; when the runs no longer find room, a new island splits
// a bridge.
class Grower {
public:
    Grower(Random& rng, int width, int height, const Style& style, int target)
        : rng_(rng), style_(style), terrain_(rng, width, height, style.core, target), w_(width),
          h_(height), islandAt_(cells(), -1), under_(cells(), -1), room_(cells(), width + height)
    {
    }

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
    // A new island at (x, y), `dist` cells from island `from` in direction `dir` (from -1: on a
    // bridge, `dist` from its nearer end).
    struct Candidate {
        int x, y, dist;
        std::uint64_t weight;
        int from = -1, dir = 0;
    };

    std::size_t cells() const { return static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_); }
    std::size_t id(int x, int y) const { return static_cast<std::size_t>((y - 1) * w_ + (x - 1)); }
    bool onBoard(int x, int y) const { return x >= 1 && x <= w_ && y >= 1 && y <= h_; }
    int islandAt(int x, int y) const { return islandAt_[id(x, y)]; }
    Spot& spot(int i) { return spots_[static_cast<std::size_t>(i)]; }

    // The first island away from the edges, so that growth can go every way, where the terrain
    // has room: in the core, when there is one.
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
        open_.push_back(static_cast<int>(spots_.size()));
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
    // beside it, which the window's board would never join, where the terrain has room.
    bool freeForIsland(int x, int y) const
    {
        if (islandAt(x, y) >= 0 || terrain_.density(x, y) == 0)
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
        const std::uint64_t crowd = r <= 2 ? 1 : r == 3 ? 3 : 4;
        const std::uint64_t lattice = style_.offLattice ? (completesMotif(x, y) ? 1 : 256) : 1;
        return static_cast<std::uint64_t>(terrain_.density(x, y)) * crowd * lattice *
               parityWeight(sameRows, n - sameRows) * parityWeight(sameColumns, n - sameColumns);
    }

    bool islandOn(int x, int y) const { return onBoard(x, y) && islandAt(x, y) >= 0; }

    // An island at (x, y) would stand at a corner of a 2 x 2 lattice motif.
    bool completesMotif(int x, int y) const
    {
        for (const int dx : {-2, 2})
            for (const int dy : {-2, 2})
                if (islandOn(x + dx, y) && islandOn(x, y + dy) && islandOn(x + dx, y + dy))
                    return true;
        return false;
    }

    // Linking a and b (a step apart along a row or column) would close a rectangle of four
    // islands joined all round.
    bool closesRectangle(int a, int b) const
    {
        const auto linked = [&](int p, int q) {
            return std::any_of(links_.begin(), links_.end(),
                               [&](const Link& l) { return (l.a == p && l.b == q) || (l.a == q && l.b == p); });
        };
        for (const Link& l : links_) {
            // A link from a and one from b, parallel to each other, across to islands linked
            // together.
            const int c = l.a == a ? l.b : l.b == a ? l.a : -1;
            if (c < 0 || c == b)
                continue;
            for (const Link& m : links_) {
                const int d = m.a == b ? m.b : m.b == b ? m.a : -1;
                if (d < 0 || d == a)
                    continue;
                const Spot &sa = spots_[static_cast<std::size_t>(a)], &sb = spots_[static_cast<std::size_t>(b)];
                const Spot &sc = spots_[static_cast<std::size_t>(c)], &sd = spots_[static_cast<std::size_t>(d)];
                if (sc.x - sa.x == sd.x - sb.x && sc.y - sa.y == sd.y - sb.y && linked(c, d))
                    return true;
            }
        }
        return false;
    }

    // A spot that leaves a long bridge (longBridgeCells or more) is taken whenever a run offers
    // one, and one of four cells or more is likelier than a shorter one: loops, later islands and
    // the cut to one solution shorten many, and this is what leaves the finished puzzle more long
    // bridges than the peer's. In the core, whose spots are all close, a spot there is taken
    // before most outside it, which fills the core first.
    std::uint64_t lengthWeight(int x, int y, int dist) const
    {
        if (terrain_.inCore(x, y))
            return 64;
        const int cells = dist - 1;
        if (!style_.longBridges)
            return 1;
        return cells < 4 ? 1 : cells < longBridgeCells ? 8 : 256;
    }

    // The island to grow from: any that can take another bridge.
    int source()
    {
        while (!open_.empty()) {
            const std::size_t k = static_cast<std::size_t>(rng_.below(open_.size()));
            const int i = open_[k];
            if (spot(i).number <= 6)
                return i;
            open_[k] = open_.back();
            open_.pop_back();
        }
        return -1;
    }

    // Looks along the run from island i in direction d: the spots it offers go to candidates_,
    // an island it meets that can take another bridge to loop_.
    void lookAlong(int i, int d)
    {
        const Spot s = spot(i);
        for (int dist = 1;; ++dist) {
            const int x = s.x + dist * stepX[d], y = s.y + dist * stepY[d];
            // A bridge in the way ends the run; so does an island, which is never one already
            // linked to this one (the bridge between them would be in the way).
            if (!onBoard(x, y) || under_[id(x, y)] >= 0)
                return;
            if (const int met = islandAt(x, y); met >= 0) {
                if (dist >= 2 && spot(met).number <= 6)
                    loop_ = {x, y, dist, 0, i, d};
                return;
            }
            if (dist >= 2 && freeForIsland(x, y)) {
                const std::uint64_t weight = spotWeight(x, y) * lengthWeight(x, y, dist);
                candidates_.push_back({x, y, dist, weight, i, d});
                total_ += weight;
            }
        }
    }

    // Closes the loop found, or adds an island at a candidate drawn by weight; false when there is
    // neither.
    bool take()
    {
        if (loop_.from >= 0 && (total_ == 0 || rng_.chance(style_.loopPercent)) &&
            !(style_.offLattice && closesRectangle(loop_.from, islandAt(loop_.x, loop_.y)))) {
            link(loop_.from, islandAt(loop_.x, loop_.y), loop_.dir, loop_.dist);
            return true;
        }
        const Candidate* c = drawn(total_);
        if (!c)
            return false;
        add(c->x, c->y);
        if (c->from >= 0)
            link(c->from, static_cast<int>(spots_.size()) - 1, c->dir, c->dist);
        return true;
    }

    // A candidate drawn by weight out of `total`, the sum of their weights; null when it is 0.
    const Candidate* drawn(std::uint64_t total)
    {
        if (total == 0)
            return nullptr;
        std::uint64_t pick = rng_.below(total);
        for (const Candidate& c : candidates_) {
            if (pick < c.weight)
                return &c;
            pick -= c.weight;
        }
        return nullptr;
    }

    void clear()
    {
        candidates_.clear();
        total_ = 0;
        loop_ = {};
    }

    bool step()
    {
        // While there are few islands, every run costs less than the random rounds would.
        const bool few = open_.size() * 4 <= runsAtOnce * randomRounds;
        for (int round = 0; round < (few ? 0 : randomRounds); ++round) {
            clear();
            for (int run = 0; run < runsAtOnce; ++run) {
                const int i = source();
                if (i < 0)
                    return false;
                lookAlong(i, static_cast<int>(rng_.below(4)));
            }
            if (take())
                return true;
        }
        // Few runs offer anything any more: every one of them, then.
        clear();
        for (const int i : open_)
            if (spot(i).number <= 6)
                for (int d = 0; d < 4; ++d)
                    lookAlong(i, d);
        return take() || split();
    }

    // A new island on a bridge reaches what the bridges have fenced off; it halves the bridge,
    // so the longer the halves, the likelier.
    bool split()
    {
        candidates_.clear();
        std::uint64_t total = 0;
        for (int y = 1; y <= h_; ++y)
            for (int x = 1; x <= w_; ++x)
                if (under_[id(x, y)] >= 0 && freeForIsland(x, y)) {
                    const int half = shorterHalf(x, y);
                    const std::uint64_t weight = spotWeight(x, y) * lengthWeight(x, y, half);
                    candidates_.push_back({x, y, half, weight});
                    total += weight;
                }
        const Candidate* c = drawn(total);
        if (!c)
            return false;
        splitAt(c->x, c->y);
        return true;
    }

    // The cells from (x, y) to the nearer end of the bridge over it.
    int shorterHalf(int x, int y) const
    {
        const Link& l = links_[static_cast<std::size_t>(under_[id(x, y)])];
        const Spot& a = spots_[static_cast<std::size_t>(l.a)];
        const Spot& b = spots_[static_cast<std::size_t>(l.b)];
        return std::min(std::abs(a.x - x) + std::abs(a.y - y), std::abs(b.x - x) + std::abs(b.y - y));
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
    void splitAt(int x, int y)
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
        // Every link joins two islands with nothing between them, so each is the pair of its
        // upper or left island that runs its way.
        std::vector<std::uint8_t> across(spots_.size(), 0), down(spots_.size(), 0);
        for (const Link& l : links_) {
            const int a = std::min(index[static_cast<std::size_t>(l.a)], index[static_cast<std::size_t>(l.b)]);
            const bool horizontal = spot(l.a).y == spot(l.b).y;
            (horizontal ? across : down)[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(l.count);
        }
        g.solution.resize(g.problem.pairs.size());
        for (std::size_t e = 0; e < g.problem.pairs.size(); ++e) {
            const complete::Pair& p = g.problem.pairs[e];
            g.solution[e] = (p.horizontal ? across : down)[static_cast<std::size_t>(p.a)];
        }
        return g;
    }

    Random& rng_;
    const Style& style_;
    Terrain terrain_;
    int w_, h_;
    std::vector<int> islandAt_;  // spot index, or -1
    std::vector<int> under_;     // the link whose bridge crosses the cell, or -1
    std::vector<int> room_;      // distance to the nearest island, up to 3 (beyond that: more)
    std::vector<Spot> spots_;
    std::vector<Link> links_;
    std::vector<Candidate> candidates_;
    std::uint64_t total_ = 0;  // their weights
    Candidate loop_;           // a loop to close, from -1 when there is none
    std::vector<int> open_;  // islands that may still take a bridge, and a few that no longer can
    int oddRows_ = 0, oddColumns_ = 0;  // islands on odd rows, on odd columns
};

}  // namespace

Grown grow(Random& rng, int width, int height, const Style& style, int target)
{
    return Grower(rng, width, height, style, target).grow(target);
}

}  // namespace kovra::generate::detail
