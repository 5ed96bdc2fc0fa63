// The first stage of the complete search: bounds per pair, propagated to a fixpoint, then a
// binary branch.
//
// The state is one interval lo..hi of bridge counts per pair, with the sums of both bounds at
// every island. Every narrowing is recorded on a trail, so backtracking undoes exactly what a
// branch did; nothing is copied per node and memory stays linear in the number of pairs.
//
// Propagation, cheapest first, each to a fixpoint before the next: the island bounds; an even
// number of missing bridges in every group of islands linked by open pairs; a flow that fits every
// missing bridge into the open pairs; connectivity (closed groups, bridges that would close one,
// islands cut off, pairs whose loss would cut the board). Branching follows the failures: the
// island with the least room to spare for how often it took part in a contradiction.
#include "complete/stages.h"

#include <algorithm>
#include <cstddef>

namespace kovra::complete::detail {

namespace {

class Searcher {
public:
    // nodeBudget 0: no budget of its own.
    Searcher(const Graph& graph, const SearchLimits& limits, std::uint64_t nodeBudget);
    SearchResult run(Bounds& root);

private:
    struct Change {
        int pair;
        std::uint8_t lo, hi;
    };
    struct Arc {
        int to, cap, rev;
    };

    bool setLo(int e, int v);
    bool setHi(int e, int v);
    void undoTo(std::size_t mark);
    void clearQueue();
    bool islandsToFixpoint();
    bool evenGroups();
    bool flowFits();
    bool flowLevels(int s, int t);
    int flowPush(int u, int t, int f);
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
    std::uint64_t nodeBudget_;
    const int n_, m_;
    const std::vector<int>& need_;
    const std::vector<int>& pairA_;
    const std::vector<int>& pairB_;
    const std::vector<int>& adjStart_;  // pairs at each island
    const std::vector<int>& adjPair_;
    const std::vector<int>& crossStart_;  // pairs crossing each pair
    const std::vector<int>& crossPair_;
    const std::vector<std::uint8_t>& least_;
    bool timedOut_ = false;  // the deadline passed inside a propagation, which then failed

    std::vector<std::uint8_t> lo_, hi_;
    std::vector<int> sumLo_, sumHi_;
    std::vector<Change> trail_;

    std::vector<int> queue_;
    std::vector<char> queued_;
    std::vector<double> weight_;  // contradictions each island took part in, from 1

    // Scratch of the connectivity step and the group walks.
    std::vector<int> parent_, groupMiss_, groupSize_;
    std::vector<int> order_, low_, stackIsland_, stackNext_, stackPair_, cutPairs_;
    // Scratch of the flow.
    std::vector<std::vector<Arc>> net_;
    std::vector<int> flowLevel_, flowNext_, flowQueue_;

    SearchResult result_;
};

Searcher::Searcher(const Graph& graph, const SearchLimits& limits, std::uint64_t nodeBudget)
    : limits_(limits), nodeBudget_(nodeBudget), n_(graph.n), m_(graph.m), need_(graph.need),
      pairA_(graph.pairA), pairB_(graph.pairB), adjStart_(graph.adjStart), adjPair_(graph.adjPair),
      crossStart_(graph.crossStart), crossPair_(graph.crossPair), least_(graph.least)
{
    lo_.assign(m_, 0);
    hi_.resize(m_);
    sumLo_.assign(n_, 0);
    sumHi_.assign(n_, 0);
    for (int e = 0; e < m_; ++e) {
        hi_[e] = static_cast<std::uint8_t>(
            std::max(0, std::min({2, need_[pairA_[e]], need_[pairB_[e]], static_cast<int>(graph.most[e])})));
        sumHi_[pairA_[e]] += hi_[e];
        sumHi_[pairB_[e]] += hi_[e];
    }
    queued_.assign(n_, 0);
    weight_.assign(n_, 1.0);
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
        if (sumLo_[i] > need || sumHi_[i] < need) {
            ++weight_[i];
            return false;
        }
        if (sumLo_[i] == sumHi_[i])
            continue;
        for (int k = adjStart_[i]; k < adjStart_[i + 1]; ++k) {
            const int e = adjPair_[k];
            if (lo_[e] == hi_[e])
                continue;
            if (!setLo(e, need - (sumHi_[i] - hi_[e])) || !setHi(e, need - (sumLo_[i] - lo_[e]))) {
                ++weight_[i];
                return false;
            }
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
        if (parent_[i] == i && groupMiss_[i] == 0) {
            for (int j = 0; j < n_; ++j)
                if (find(j) == i)
                    ++weight_[j];
            return -1;
        }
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
    if (time < n_) {
        for (int j = 0; j < n_; ++j)
            if (order_[j] < 0)
                ++weight_[j];
        return -1;
    }
    // Crossings that these bridges rule out only remove further pairs, which can only make the
    // other cut pairs more necessary, so all of them hold together.
    for (int e : cutPairs_)
        if (!setLo(e, 1))
            return -1;
    return trail_.size() != before ? 1 : 0;
}

// The bridges still to come join two islands of one group linked by open pairs: every such group
// misses an even number of them.
bool Searcher::evenGroups()
{
    std::fill(order_.begin(), order_.end(), -1);
    for (int start = 0; start < n_; ++start) {
        if (order_[start] >= 0 || sumLo_[start] == need_[start])
            continue;
        int missing = 0;
        stackIsland_.clear();
        stackIsland_.push_back(start);
        order_[start] = 0;
        while (!stackIsland_.empty()) {
            const int u = stackIsland_.back();
            stackIsland_.pop_back();
            missing += need_[u] - sumLo_[u];
            for (int k = adjStart_[u]; k < adjStart_[u + 1]; ++k) {
                const int e = adjPair_[k];
                if (lo_[e] == hi_[e])
                    continue;
                const int v = pairA_[e] == u ? pairB_[e] : pairA_[e];
                if (order_[v] < 0) {
                    order_[v] = 0;
                    stackIsland_.push_back(v);
                }
            }
        }
        if (missing % 2 != 0)
            return false;
    }
    return true;
}

bool Searcher::flowLevels(int s, int t)
{
    std::fill(flowLevel_.begin(), flowLevel_.end(), -1);
    flowQueue_.clear();
    flowQueue_.push_back(s);
    flowLevel_[s] = 0;
    for (std::size_t h = 0; h < flowQueue_.size(); ++h) {
        const int u = flowQueue_[h];
        for (const Arc& a : net_[u])
            if (a.cap > 0 && flowLevel_[a.to] < 0) {
                flowLevel_[a.to] = flowLevel_[u] + 1;
                flowQueue_.push_back(a.to);
            }
    }
    return flowLevel_[t] >= 0;
}

// Paths through the level graph are at most four arcs long (source, island, island, sink), so the
// recursion stays shallow.
int Searcher::flowPush(int u, int t, int f)
{
    if (u == t)
        return f;
    for (int& i = flowNext_[u]; i < static_cast<int>(net_[u].size()); ++i) {
        Arc& a = net_[u][static_cast<std::size_t>(i)];
        if (a.cap > 0 && flowLevel_[a.to] == flowLevel_[u] + 1) {
            const int pushed = flowPush(a.to, t, std::min(f, a.cap));
            if (pushed > 0) {
                a.cap -= pushed;
                net_[a.to][static_cast<std::size_t>(a.rev)].cap += pushed;
                return pushed;
            }
        }
    }
    return 0;
}

// The missing bridges must fit the open pairs even where a pair may carry half a bridge: every
// island sends its missing count over the open pairs (each way up to the pair's room) to a copy
// of every island that takes its missing count in. A flow short of the total means no way to
// share them out; on a board whose open pairs form no odd cycle the test is exact. Crossings and
// connectivity are left to the other steps.
bool Searcher::flowFits()
{
    const int nodes = 2 * n_ + 2, s = 2 * n_, t = 2 * n_ + 1;
    net_.resize(static_cast<std::size_t>(nodes));
    for (auto& arcs : net_)
        arcs.clear();
    flowLevel_.resize(static_cast<std::size_t>(nodes));
    flowNext_.resize(static_cast<std::size_t>(nodes));
    const auto add = [&](int u, int v, int c) {
        net_[u].push_back({v, c, static_cast<int>(net_[v].size())});
        net_[v].push_back({u, 0, static_cast<int>(net_[u].size()) - 1});
    };
    int total = 0;
    for (int i = 0; i < n_; ++i)
        if (const int missing = need_[i] - sumLo_[i]; missing > 0) {
            add(s, 2 * i, missing);
            add(2 * i + 1, t, missing);
            total += missing;
        }
    for (int e = 0; e < m_; ++e)
        if (const int room = hi_[e] - lo_[e]; room > 0) {
            add(2 * pairA_[e], 2 * pairB_[e] + 1, room);
            add(2 * pairB_[e], 2 * pairA_[e] + 1, room);
        }
    int flow = 0;
    while (flow < total && flowLevels(s, t)) {
        std::fill(flowNext_.begin(), flowNext_.end(), 0);
        while (const int pushed = flowPush(s, t, total))
            flow += pushed;
    }
    return flow == total;
}

// A round is linear in the board at most (the flow a little more), and a board up to 60 x 60 can
// take hundreds of rounds to settle, so the clock is read once a round.
bool Searcher::propagate()
{
    for (;;) {
        if (pastDeadline(limits_)) {
            timedOut_ = true;
            return false;
        }
        if (!islandsToFixpoint() || !evenGroups() || !flowFits())
            return false;
        const int c = connectivity();
        if (c < 0)
            return false;
        if (c == 0)
            return true;
    }
}

// The island with the least room to spare (bridges it could take beyond its number) for the
// contradictions it took part in; its first open pair. -1 when every pair is decided.
int Searcher::choosePair() const
{
    int best = -1;
    double bestScore = 0;
    for (int i = 0; i < n_; ++i) {
        if (sumLo_[i] == sumHi_[i])
            continue;
        int first = -1;
        for (int k = adjStart_[i]; k < adjStart_[i + 1] && first < 0; ++k)
            if (lo_[adjPair_[k]] != hi_[adjPair_[k]])
                first = adjPair_[k];
        if (first < 0)
            continue;
        const double score = (sumHi_[i] - need_[i]) / weight_[i];
        if (best < 0 || score < bestScore) {
            best = first;
            bestScore = score;
        }
    }
    return best;
}

bool Searcher::outOfTime()
{
    if (nodeBudget_ != 0 && result_.nodes >= nodeBudget_)
        return true;
    if (limits_.maxNodes != 0 && result_.nodes >= limits_.maxNodes)
        return true;
    return timedOut_ || pastDeadline(limits_);
}

SearchResult Searcher::run(Bounds& root)
{
    const int wanted = std::max(1, limits_.maxSolutions);
    for (int i = 0; i < n_; ++i) {
        queued_[i] = 1;
        queue_.push_back(i);
    }
    result_.nodes = 1;
    bool narrowed = true;
    for (int e = 0; e < m_ && narrowed; ++e)
        narrowed = setLo(e, least_[e]);
    if (!narrowed || !propagate()) {
        (timedOut_ ? result_.stopped : result_.exhausted) = true;
        return std::move(result_);
    }
    root.lo = lo_;
    root.hi = hi_;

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
        // A propagation the deadline cut short failed without a reason: the branch is not refuted.
        if (outOfTime()) {
            result_.stopped = true;
            return std::move(result_);
        }
    }
}

}  // namespace

SearchResult branchSearch(const Graph& graph, const SearchLimits& limits, std::uint64_t nodeBudget, Bounds& root)
{
    return Searcher(graph, limits, nodeBudget).run(root);
}

}  // namespace kovra::complete::detail
