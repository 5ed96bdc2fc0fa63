// Joining the groups of an assignment that keeps every rule but connectivity, for the clause
// stage: a cheap local repair between two solver calls.
//
// A change of +1, -1, +1, ... along a closed walk of even length keeps every island's count. One
// that lays a new bridge between two groups joins them, unless what it takes away splits a group
// again; so the walk is the one that takes the last bridge from the fewest pairs whose loss would
// split their group, the shortest among those, and a change is kept only when the number of
// groups drops.
#include "complete/stages.h"

#include <algorithm>

namespace kovra::complete::detail {

Mender::Mender(const Graph& graph, const SearchLimits& limits, const std::vector<std::uint8_t>& lo,
               const std::vector<std::uint8_t>& hi)
    : g_(graph), limits_(limits), lo_(lo), hi_(hi)
{
    const std::size_t states = 2 * static_cast<std::size_t>(g_.n);
    parent_.resize(g_.n);
    saved_.resize(g_.n);
    order_.resize(g_.n);
    low_.resize(g_.n);
    risky_.resize(g_.m);
    blocked_.resize(g_.m);
    seen_.assign(states, 0);
    done_.assign(states, 0);
    cost_.resize(states);
    from_.resize(states);
    via_.resize(states);
}

int Mender::find(int i)
{
    while (parent_[i] != i)
        i = parent_[i] = parent_[parent_[i]];
    return i;
}

bool Mender::join(int a, int b)
{
    const int ra = find(a), rb = find(b);
    if (ra == rb)
        return false;
    parent_[ra] = rb;
    return true;
}

int Mender::groups(const Solution& x)
{
    for (int i = 0; i < g_.n; ++i)
        parent_[i] = i;
    int count = g_.n;
    for (int e = 0; e < g_.m; ++e)
        if (x[e] > 0 && join(g_.pairA[e], g_.pairB[e]))
            --count;
    return count;
}

bool Mender::crossesBridge(const Solution& x, int e) const
{
    for (int k = g_.crossStart[e]; k < g_.crossStart[e + 1]; ++k)
        if (x[g_.crossPair[k]] > 0)
            return true;
    return false;
}

// What the walks need to know of x: the pairs a new bridge would cross one of its bridges on, and
// the single bridges whose loss splits their group (depth-first search with low links over the
// pairs that carry a bridge).
void Mender::survey(const Solution& x)
{
    for (int e = 0; e < g_.m; ++e)
        blocked_[e] = x[e] == 0 && crossesBridge(x, e);
    std::fill(risky_.begin(), risky_.end(), 0);
    std::fill(order_.begin(), order_.end(), -1);
    int time = 0;
    for (int start = 0; start < g_.n; ++start) {
        if (order_[start] >= 0)
            continue;
        order_[start] = low_[start] = time++;
        stack_.assign(1, {start, g_.adjStart[start], -1});
        while (!stack_.empty()) {
            Frame& top = stack_.back();
            const int u = top.island;
            if (top.next < g_.adjStart[u + 1]) {
                const int e = g_.adjPair[top.next++];
                if (x[e] == 0 || e == top.pair)
                    continue;
                const int v = g_.pairA[e] == u ? g_.pairB[e] : g_.pairA[e];
                if (order_[v] < 0) {
                    order_[v] = low_[v] = time++;
                    stack_.push_back({v, g_.adjStart[v], e});
                } else {
                    low_[u] = std::min(low_[u], order_[v]);
                }
                continue;
            }
            const int e = top.pair;
            stack_.pop_back();
            if (stack_.empty())
                break;
            const int p = stack_.back().island;
            low_[p] = std::min(low_[p], low_[u]);
            if (low_[u] > order_[p] && x[e] == 1)
                risky_[e] = 1;
        }
    }
}

// The walk from b back to a, starting and ending with a removal and alternating, that takes the
// last bridge from the fewest risky pairs (breadth first with 0-1 costs); its steps in path_ as
// states 2 * island + (1 after a removal), from the end.
bool Mender::walk(const Solution& x, int e)
{
    const int a = g_.pairA[e], b = g_.pairB[e];
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        std::fill(done_.begin(), done_.end(), 0);
        stamp_ = 1;
    }
    deque_.clear();
    deque_.push_back(2 * b);
    seen_[2 * b] = stamp_;
    cost_[2 * b] = 0;
    from_[2 * b] = -1;
    const int goal = 2 * a + 1;
    while (!deque_.empty()) {
        const int state = deque_.front();
        deque_.pop_front();
        if (done_[state] == stamp_)
            continue;
        done_[state] = stamp_;
        if (state == goal) {
            path_.clear();
            for (int s = goal; from_[s] >= 0; s = from_[s])
                path_.push_back(s);
            return true;
        }
        const int u = state / 2;
        const bool adds = state % 2 == 1;  // the next step lays a bridge
        for (int k = g_.adjStart[u]; k < g_.adjStart[u + 1]; ++k) {
            const int f = g_.adjPair[k];
            if (f == e || (adds ? x[f] >= hi_[f] || blocked_[f] : x[f] <= lo_[f]))
                continue;
            const int next = 2 * (g_.pairA[f] == u ? g_.pairB[f] : g_.pairA[f]) + (adds ? 0 : 1);
            const int step = !adds && risky_[f] ? 1 : 0;
            if (seen_[next] == stamp_ && cost_[next] <= cost_[state] + step)
                continue;
            seen_[next] = stamp_;
            cost_[next] = cost_[state] + step;
            from_[next] = state;
            via_[next] = f;
            if (step)
                deque_.push_back(next);
            else
                deque_.push_front(next);
        }
    }
    return false;
}

bool Mender::mend(Solution& x)
{
    int count = groups(x);
    survey(x);
    bool progress = true;
    unsigned walks = 0;
    while (count > 1 && progress) {
        progress = false;
        for (int e = 0; e < g_.m && count > 1; ++e) {
            if (x[e] != 0 || hi_[e] == 0 || blocked_[e] || find(g_.pairA[e]) == find(g_.pairB[e]))
                continue;
            // A sweep can take milliseconds on a 60 x 60 board.
            if (++walks % 64 == 0 && pastDeadline(limits_))
                return false;
            if (!walk(x, e))
                continue;
            // Apply, then undo unless it holds: within bounds, no new crossing, fewer groups.
            bool ok = true, cuts = false;  // cuts: some pair lost its last bridge
            x[e] = 1;
            for (int s : path_) {
                const int f = via_[s];
                const bool removes = s % 2 == 1;
                if (removes ? x[f] <= lo_[f] : x[f] >= hi_[f])
                    ok = false;  // the walk used a pair twice the same way
                x[f] = static_cast<std::uint8_t>(removes ? x[f] - 1 : x[f] + 1);
                cuts = cuts || (removes && x[f] == 0);
            }
            ok = ok && !crossesBridge(x, e);
            for (int s : path_)
                ok = ok && !(s % 2 == 0 && x[via_[s]] == 1 && crossesBridge(x, via_[s]));
            int after = count;
            if (ok && !cuts) {
                // Nothing taken away entirely: the new bridges only join.
                after -= join(g_.pairA[e], g_.pairB[e]) ? 1 : 0;
                for (int s : path_)
                    if (s % 2 == 0 && join(g_.pairA[via_[s]], g_.pairB[via_[s]]))
                        --after;
            } else if (ok) {
                saved_ = parent_;
                after = groups(x);
                if (after >= count)
                    parent_.swap(saved_);
            }
            if (after < count) {
                count = after;
                progress = true;
                survey(x);
                continue;
            }
            x[e] = 0;
            for (int s : path_) {
                const int f = via_[s];
                x[f] = static_cast<std::uint8_t>(s % 2 == 1 ? x[f] + 1 : x[f] - 1);
            }
        }
    }
    return count <= 1;
}

}  // namespace kovra::complete::detail
