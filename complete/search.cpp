// The complete search: bounds per pair, propagated to a fixpoint, then a binary branch.
//
// The state is one interval lo..hi of bridge counts per pair, with the sums of both bounds at
// every island. Every narrowing is recorded on a trail, so backtracking undoes exactly what a
// branch did; nothing is copied per node and memory stays linear in the number of pairs.
#include "complete/complete.h"

#include <algorithm>
#include <cstddef>

namespace kovra::complete {

namespace {

class Searcher {
public:
    Searcher(const Problem& problem, const SearchLimits& limits);
    SearchResult run();

private:
    struct Change {
        int pair;
        std::uint8_t lo, hi;
    };

    bool setLo(int e, int v);
    bool setHi(int e, int v);
    void undoTo(std::size_t mark);
    void clearQueue();
    bool islandsToFixpoint();
    int connectivity();  // -1 contradiction, 0 nothing new, 1 narrowed something
    bool propagate();
    int choosePair() const;
    bool outOfTime();

    int find(int i)
    {
        while (parent_[i] != i)
            i = parent_[i] = parent_[parent_[i]];
        return i;
    }

    const SearchLimits& limits_;
    int n_ = 0, m_ = 0;
    std::vector<int> need_, pairA_, pairB_;
    std::vector<int> adjStart_, adjPair_;      // pairs at each island
    std::vector<int> crossStart_, crossPair_;  // pairs crossing each pair

    std::vector<std::uint8_t> lo_, hi_;
    std::vector<int> sumLo_, sumHi_;
    std::vector<Change> trail_;

    std::vector<int> queue_;
    std::vector<char> queued_;

    // Scratch of the connectivity step.
    std::vector<int> parent_, groupMiss_, groupSize_;
    std::vector<int> order_, low_, stackIsland_, stackNext_, stackPair_, cutPairs_;

    SearchResult result_;
};

Searcher::Searcher(const Problem& problem, const SearchLimits& limits)
    : limits_(limits), n_(static_cast<int>(problem.need.size())),
      m_(static_cast<int>(problem.pairs.size())), need_(problem.need)
{
    pairA_.resize(m_);
    pairB_.resize(m_);
    adjStart_.assign(n_ + 1, 0);
    for (int e = 0; e < m_; ++e) {
        pairA_[e] = problem.pairs[e].a;
        pairB_[e] = problem.pairs[e].b;
        ++adjStart_[pairA_[e] + 1];
        ++adjStart_[pairB_[e] + 1];
    }
    for (int i = 0; i < n_; ++i)
        adjStart_[i + 1] += adjStart_[i];
    adjPair_.resize(adjStart_[n_]);
    std::vector<int> fill(adjStart_.begin(), adjStart_.end() - 1);
    for (int e = 0; e < m_; ++e) {
        adjPair_[fill[pairA_[e]]++] = e;
        adjPair_[fill[pairB_[e]]++] = e;
    }

    // Pairs that cover the same cell cross. Per cell, the pairs covering it; then every two of
    // them exclude each other.
    std::vector<std::pair<int, int>> covers;  // (cell, pair)
    for (int e = 0; e < m_; ++e)
        for (int cell : problem.pairs[e].cells)
            covers.emplace_back(cell, e);
    std::sort(covers.begin(), covers.end());
    std::vector<std::pair<int, int>> crossings;
    for (std::size_t i = 0; i < covers.size();) {
        std::size_t j = i;
        while (j < covers.size() && covers[j].first == covers[i].first)
            ++j;
        for (std::size_t p = i; p < j; ++p)
            for (std::size_t q = p + 1; q < j; ++q)
                if (covers[p].second != covers[q].second) {
                    crossings.emplace_back(covers[p].second, covers[q].second);
                    crossings.emplace_back(covers[q].second, covers[p].second);
                }
        i = j;
    }
    std::sort(crossings.begin(), crossings.end());
    crossings.erase(std::unique(crossings.begin(), crossings.end()), crossings.end());
    crossStart_.assign(m_ + 1, 0);
    for (const auto& [e, f] : crossings)
        ++crossStart_[e + 1];
    for (int e = 0; e < m_; ++e)
        crossStart_[e + 1] += crossStart_[e];
    crossPair_.resize(crossings.size());
    for (std::size_t k = 0; k < crossings.size(); ++k)
        crossPair_[k] = crossings[k].second;  // sorted by first, so already in place

    lo_.assign(m_, 0);
    hi_.resize(m_);
    sumLo_.assign(n_, 0);
    sumHi_.assign(n_, 0);
    for (int e = 0; e < m_; ++e) {
        hi_[e] = static_cast<std::uint8_t>(std::max(0, std::min({2, need_[pairA_[e]], need_[pairB_[e]]})));
        sumHi_[pairA_[e]] += hi_[e];
        sumHi_[pairB_[e]] += hi_[e];
    }
    queued_.assign(n_, 0);
    parent_.resize(n_);
    groupMiss_.resize(n_);
    groupSize_.resize(n_);
    order_.resize(n_);
    low_.resize(n_);
}

bool Searcher::setLo(int e, int v)
{
    if (v <= lo_[e])
        return true;
    if (v > hi_[e])
        return false;
    if (lo_[e] == 0)
        for (int k = crossStart_[e]; k < crossStart_[e + 1]; ++k)
            if (!setHi(crossPair_[k], 0))
                return false;
    trail_.push_back({e, lo_[e], hi_[e]});
    const int d = v - lo_[e];
    lo_[e] = static_cast<std::uint8_t>(v);
    for (int i : {pairA_[e], pairB_[e]}) {
        sumLo_[i] += d;
        if (!queued_[i]) {
            queued_[i] = 1;
            queue_.push_back(i);
        }
    }
    return true;
}

bool Searcher::setHi(int e, int v)
{
    if (v >= hi_[e])
        return true;
    if (v < lo_[e])
        return false;
    trail_.push_back({e, lo_[e], hi_[e]});
    const int d = hi_[e] - v;
    hi_[e] = static_cast<std::uint8_t>(v);
    for (int i : {pairA_[e], pairB_[e]}) {
        sumHi_[i] -= d;
        if (!queued_[i]) {
            queued_[i] = 1;
            queue_.push_back(i);
        }
    }
    return true;
}

void Searcher::undoTo(std::size_t mark)
{
    while (trail_.size() > mark) {
        const Change c = trail_.back();
        trail_.pop_back();
        const int e = c.pair;
        const int dLo = lo_[e] - c.lo, dHi = c.hi - hi_[e];
        for (int i : {pairA_[e], pairB_[e]}) {
            sumLo_[i] -= dLo;
            sumHi_[i] += dHi;
        }
        lo_[e] = c.lo;
        hi_[e] = c.hi;
    }
}

void Searcher::clearQueue()
{
    for (int i : queue_)
        queued_[i] = 0;
    queue_.clear();
}

// Each island takes exactly its number: a pair must give what the others cannot, and may give no
// more than what the others leave over.
bool Searcher::islandsToFixpoint()
{
    while (!queue_.empty()) {
        const int i = queue_.back();
        queue_.pop_back();
        queued_[i] = 0;
        const int need = need_[i];
        if (sumLo_[i] > need || sumHi_[i] < need)
            return false;
        if (sumLo_[i] == sumHi_[i])
            continue;
        for (int k = adjStart_[i]; k < adjStart_[i + 1]; ++k) {
            const int e = adjPair_[k];
            if (lo_[e] == hi_[e])
                continue;
            if (!setLo(e, need - (sumHi_[i] - hi_[e])) || !setHi(e, need - (sumLo_[i] - lo_[e])))
                return false;
        }
    }
    return true;
}

// The groups joined by pairs that surely carry a bridge, and the graph of pairs that still may.
int Searcher::connectivity()
{
    if (n_ <= 1)
        return 0;
    for (int i = 0; i < n_; ++i) {
        parent_[i] = i;
        groupMiss_[i] = 0;
        groupSize_[i] = 0;
    }
    for (int e = 0; e < m_; ++e)
        if (lo_[e] > 0) {
            const int ra = find(pairA_[e]), rb = find(pairB_[e]);
            if (ra != rb)
                parent_[ra] = rb;
        }
    int groups = 0, totalMiss = 0;
    for (int i = 0; i < n_; ++i) {
        const int r = find(i);
        if (groupSize_[r] == 0)
            ++groups;
        ++groupSize_[r];
        groupMiss_[r] += need_[i] - sumLo_[i];
        totalMiss += need_[i] - sumLo_[i];
    }
    if (groups == 1)
        return 0;
    // A group with nothing missing can take no more bridges: closed, and smaller than the board.
    for (int i = 0; i < n_; ++i)
        if (parent_[i] == i && groupMiss_[i] == 0)
            return -1;
    // Joining g groups takes g - 1 more pairs, each at least one bridge, each bridge two missing.
    if (totalMiss < 2 * (groups - 1))
        return -1;

    const std::size_t before = trail_.size();
    // A pair that would use up every missing bridge of the groups at its ends closes them.
    // The island bounds already keep hi - lo within what both ends miss, so the group's missing
    // count is at least 2 (hi - lo), and only the full hi can close it.
    for (int e = 0; e < m_; ++e) {
        if (lo_[e] == hi_[e])
            continue;
        const int ra = find(pairA_[e]), rb = find(pairB_[e]);
        const int miss = ra == rb ? groupMiss_[ra] : groupMiss_[ra] + groupMiss_[rb];
        const int size = ra == rb ? groupSize_[ra] : groupSize_[ra] + groupSize_[rb];
        if (size < n_ && miss == 2 * (hi_[e] - lo_[e]) && !setHi(e, hi_[e] - 1))
            return -1;
    }

    // Pairs that may still carry a bridge must reach every island; a pair whose loss would cut
    // them in two must carry one. Iterative depth-first search with low links.
    std::fill(order_.begin(), order_.end(), -1);
    stackIsland_.clear();
    stackNext_.clear();
    stackPair_.clear();
    cutPairs_.clear();
    int time = 0;
    order_[0] = low_[0] = time++;
    stackIsland_.push_back(0);
    stackNext_.push_back(adjStart_[0]);
    stackPair_.push_back(-1);
    while (!stackIsland_.empty()) {
        const int u = stackIsland_.back();
        int& next = stackNext_.back();
        if (next < adjStart_[u + 1]) {
            const int e = adjPair_[next++];
            if (hi_[e] == 0 || e == stackPair_.back())
                continue;
            const int v = pairA_[e] == u ? pairB_[e] : pairA_[e];
            if (order_[v] < 0) {
                order_[v] = low_[v] = time++;
                stackIsland_.push_back(v);
                stackNext_.push_back(adjStart_[v]);
                stackPair_.push_back(e);
            } else {
                low_[u] = std::min(low_[u], order_[v]);
            }
            continue;
        }
        const int e = stackPair_.back();
        stackIsland_.pop_back();
        stackNext_.pop_back();
        stackPair_.pop_back();
        if (stackIsland_.empty())
            break;
        const int p = stackIsland_.back();
        low_[p] = std::min(low_[p], low_[u]);
        if (low_[u] > order_[p] && lo_[e] == 0)
            cutPairs_.push_back(e);
    }
    if (time < n_)
        return -1;
    // Crossings that these bridges rule out only remove further pairs, which can only make the
    // other cut pairs more necessary, so all of them hold together.
    for (int e : cutPairs_)
        if (!setLo(e, 1))
            return -1;
    return trail_.size() != before ? 1 : 0;
}

bool Searcher::propagate()
{
    for (;;) {
        if (!islandsToFixpoint())
            return false;
        const int c = connectivity();
        if (c < 0)
            return false;
        if (c == 0)
            return true;
    }
}

// The island with the least room to spare (bridges it could take beyond its number), then the
// fewest open pairs; its first open pair. -1 when every pair is decided.
int Searcher::choosePair() const
{
    int best = -1, bestSlack = 0, bestOpen = 0;
    for (int i = 0; i < n_; ++i) {
        if (sumLo_[i] == sumHi_[i])
            continue;
        const int slack = sumHi_[i] - need_[i];
        int open = 0, first = -1;
        for (int k = adjStart_[i]; k < adjStart_[i + 1]; ++k) {
            const int e = adjPair_[k];
            if (lo_[e] != hi_[e]) {
                ++open;
                if (first < 0)
                    first = e;
            }
        }
        if (first < 0)
            continue;
        if (best < 0 || slack < bestSlack || (slack == bestSlack && open < bestOpen)) {
            best = first;
            bestSlack = slack;
            bestOpen = open;
        }
    }
    return best;
}

bool Searcher::outOfTime()
{
    if (limits_.maxNodes != 0 && result_.nodes >= limits_.maxNodes)
        return true;
    if (limits_.deadline && (result_.nodes & 255) == 0)
        return std::chrono::steady_clock::now() >= *limits_.deadline;
    return false;
}

SearchResult Searcher::run()
{
    const int wanted = std::max(1, limits_.maxSolutions);
    for (int i = 0; i < n_; ++i) {
        queued_[i] = 1;
        queue_.push_back(i);
    }
    result_.nodes = 1;
    if (!propagate()) {
        result_.exhausted = true;
        return std::move(result_);
    }

    // Each level branches on one pair: first it carries its most, then one bridge less at most.
    struct Level {
        std::size_t mark;
        int pair;
        int top;
        int step;
    };
    std::vector<Level> levels;
    bool fresh = true;
    for (;;) {
        if (fresh) {
            fresh = false;
            const int e = choosePair();
            if (e < 0) {
                result_.solutions.emplace_back(lo_.begin(), lo_.end());
                if (static_cast<int>(result_.solutions.size()) >= wanted)
                    return std::move(result_);
            } else {
                levels.push_back({trail_.size(), e, hi_[e], 0});
            }
        }
        while (!levels.empty() && levels.back().step == 2) {
            levels.pop_back();
            if (!levels.empty())
                undoTo(levels.back().mark);
        }
        if (levels.empty()) {
            result_.exhausted = true;
            return std::move(result_);
        }
        Level& level = levels.back();
        undoTo(level.mark);
        clearQueue();
        const bool ok = level.step++ == 0 ? setLo(level.pair, level.top) : setHi(level.pair, level.top - 1);
        ++result_.nodes;
        if (ok && propagate())
            fresh = true;
        if (outOfTime()) {
            result_.stopped = true;
            return std::move(result_);
        }
    }
}

}  // namespace

SearchResult search(const Problem& problem, const SearchLimits& limits)
{
    return Searcher(problem, limits).run();
}

Count countOf(const SearchResult& result)
{
    const std::size_t found = result.solutions.size();
    if (found >= 2)
        return Count::several;
    if (!result.exhausted)
        return Count::unknown;
    return found == 0 ? Count::none : Count::unique;
}

}  // namespace kovra::complete
