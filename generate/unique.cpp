// Cutting a grown solution down to the only one.
#include "generate/steps.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kovra::generate::detail {

namespace {

using complete::Solution;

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
        // A board that needs more changes than this is cheaper grown again. A crowded core of
        // single bridges may need several changes an island.
        const std::size_t changes = 10 + 4 * g_.board.islands.size();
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
        constexpr int firstPicks = 5;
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
            // Long bridges are what the shape is grown for: the first picks neither take a bridge
            // of three cells or more away nor add one over a single cell.
            const auto cells = p.cells.size();
            if (tries < firstPicks && ((to == 0 && cells >= 3) || (now == 0 && cells < 2)))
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

namespace {

// A bridge taken away is given back elsewhere, a single one made double (not `skip`): the numbers
// keep their size and the share of double bridges grows, where taking bridges away alone would
// leave a puzzle of 1s and 2s.
void doubleOne(Random& rng, Grown& grown, std::size_t skip)
{
    std::vector<std::size_t> singles;
    for (std::size_t e = 0; e < grown.problem.pairs.size(); ++e)
        if (e != skip && grown.solution[e] == 1 && grown.problem.need[static_cast<std::size_t>(grown.problem.pairs[e].a)] < 8 &&
            grown.problem.need[static_cast<std::size_t>(grown.problem.pairs[e].b)] < 8)
            singles.push_back(e);
    if (singles.empty())
        return;
    const std::size_t e = singles[static_cast<std::size_t>(rng.below(singles.size()))];
    grown.solution[e] = 2;
    ++grown.problem.need[static_cast<std::size_t>(grown.problem.pairs[e].a)];
    ++grown.problem.need[static_cast<std::size_t>(grown.problem.pairs[e].b)];
}

}  // namespace

bool nudge(Random& rng, Grown& grown, bool harder)
{
    const std::vector<complete::Pair>& pairs = grown.problem.pairs;
    std::vector<int>& need = grown.problem.need;
    const auto joinedWithout = [&](std::size_t skip) {
        std::vector<int> parent(need.size());
        for (std::size_t i = 0; i < parent.size(); ++i)
            parent[i] = static_cast<int>(i);
        const auto find = [&](int i) {
            while (parent[static_cast<std::size_t>(i)] != i)
                i = parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
            return i;
        };
        std::size_t groups = parent.size();
        for (std::size_t e = 0; e < pairs.size(); ++e)
            if (e != skip && grown.solution[e] > 0) {
                const int a = find(pairs[e].a), b = find(pairs[e].b);
                if (a != b) {
                    parent[static_cast<std::size_t>(a)] = b;
                    --groups;
                }
            }
        return groups == 1;
    };
    const auto needOf = [&](int island) { return need[static_cast<std::size_t>(island)]; };
    // Harder: a single bridge taken away first, which keeps the share of double bridges; a
    // double made single only where none can go.
    std::vector<std::size_t> fit, doubles;
    for (std::size_t e = 0; e < pairs.size(); ++e) {
        const int now = grown.solution[e];
        const int a = needOf(pairs[e].a), b = needOf(pairs[e].b);
        if (!harder ? now == 1 && a < 8 && b < 8 : now == 1 && a > 1 && b > 1)
            fit.push_back(e);
        if (harder && now == 2)
            doubles.push_back(e);
    }
    for (std::vector<std::size_t>* list : {&fit, &doubles})
        while (!list->empty()) {
            const std::size_t k = static_cast<std::size_t>(rng.below(list->size()));
            const std::size_t e = (*list)[k];
            (*list)[k] = list->back();
            list->pop_back();
            const int now = grown.solution[e];
            if (harder && now == 1 && !joinedWithout(e))
                continue;
            const int delta = harder ? -1 : 1;
            grown.solution[e] = static_cast<std::uint8_t>(now + delta);
            need[static_cast<std::size_t>(pairs[e].a)] += delta;
            need[static_cast<std::size_t>(pairs[e].b)] += delta;
            if (harder && rng.chance(75))
                doubleOne(rng, grown, e);
            return true;
        }
    return false;
}

std::optional<std::uint64_t> cutToOne(Random& rng, Grown& grown, const Limits& limits, int repairDoublePercent)
{
    Repairer repairer(rng, grown, limits, repairDoublePercent);
    if (!repairer.run())
        return std::nullopt;
    return repairer.proofNodes();
}

}  // namespace kovra::generate::detail
