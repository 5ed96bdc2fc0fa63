// Joining the groups of an assignment that keeps every rule but connectivity, for the clause
// stage: a cheap local repair between two solver calls.
//
// A change of +1, -1, +1, ... along a closed walk of even length keeps every island's count. One
// that lays a new bridge between two groups, with every removal on a pair that can spare it,
// joins them unless a removal splits a group; the walk is the shortest found breadth first, and a
// change is kept only when the number of groups drops.
#include "complete/stages.h"

#include <algorithm>

namespace kovra::complete::detail {

Mender::Mender(const Graph& graph, const SearchLimits& limits, const std::vector<std::uint8_t>& lo,
               const std::vector<std::uint8_t>& hi)
    : g_(graph), limits_(limits), lo_(lo), hi_(hi)
{
    parent_.resize(g_.n);
    seen_.assign(2 * static_cast<std::size_t>(g_.n), 0);
    from_.resize(2 * static_cast<std::size_t>(g_.n));
    via_.resize(2 * static_cast<std::size_t>(g_.n));
}

int Mender::find(int i)
{
    while (parent_[i] != i)
        i = parent_[i] = parent_[parent_[i]];
    return i;
}

int Mender::groups(const Solution& x)
{
    for (int i = 0; i < g_.n; ++i)
        parent_[i] = i;
    int count = g_.n;
    for (int e = 0; e < g_.m; ++e)
        if (x[e] > 0) {
            const int ra = find(g_.pairA[e]), rb = find(g_.pairB[e]);
            if (ra != rb) {
                parent_[ra] = rb;
                --count;
            }
        }
    return count;
}

bool Mender::crossesBridge(const Solution& x, int e) const
{
    for (int k = g_.crossStart[e]; k < g_.crossStart[e + 1]; ++k)
        if (x[g_.crossPair[k]] > 0)
            return true;
    return false;
}

// The shortest walk from b back to a that starts and ends with a removal and alternates; its
// steps in path_ as states 2 * island + (1 after a removal).
bool Mender::walk(const Solution& x, int e)
{
    const int a = g_.pairA[e], b = g_.pairB[e];
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
    }
    queue_.clear();
    queue_.push_back(2 * b);
    seen_[2 * b] = stamp_;
    from_[2 * b] = -1;
    const int goal = 2 * a + 1;
    for (std::size_t h = 0; h < queue_.size(); ++h) {
        const int state = queue_[h], u = state / 2;
        const bool adds = state % 2 == 1;  // the next step lays a bridge
        for (int k = g_.adjStart[u]; k < g_.adjStart[u + 1]; ++k) {
            const int f = g_.adjPair[k];
            if (f == e)
                continue;
            if (adds ? x[f] >= hi_[f] || (x[f] == 0 && crossesBridge(x, f)) : x[f] <= lo_[f])
                continue;
            const int v = g_.pairA[f] == u ? g_.pairB[f] : g_.pairA[f];
            const int next = 2 * v + (adds ? 0 : 1);
            if (seen_[next] == stamp_)
                continue;
            seen_[next] = stamp_;
            from_[next] = state;
            via_[next] = f;
            if (next == goal) {
                path_.clear();
                for (int s = goal; from_[s] >= 0; s = from_[s])
                    path_.push_back(s);
                return true;
            }
            queue_.push_back(next);
        }
    }
    return false;
}

bool Mender::mend(Solution& x)
{
    int count = groups(x);
    bool progress = true;
    unsigned walks = 0;
    while (count > 1 && progress) {
        progress = false;
        for (int e = 0; e < g_.m && count > 1; ++e) {
            if (x[e] != 0 || hi_[e] == 0 || find(g_.pairA[e]) == find(g_.pairB[e]) || crossesBridge(x, e))
                continue;
            // A sweep can take milliseconds on a 60 x 60 board.
            if (++walks % 64 == 0 && pastDeadline(limits_))
                return false;
            if (!walk(x, e))
                continue;
            // Apply, then undo unless it holds: within bounds, no new crossing, fewer groups.
            bool ok = true;
            x[e] = 1;
            for (int s : path_) {
                const int f = via_[s];
                const bool removes = s % 2 == 1;
                if (removes ? x[f] <= lo_[f] : x[f] >= hi_[f])
                    ok = false;  // the walk used a pair twice
                x[f] = static_cast<std::uint8_t>(removes ? x[f] - 1 : x[f] + 1);
            }
            if (ok && crossesBridge(x, e))
                ok = false;
            if (ok)
                for (int s : path_)
                    if (s % 2 == 0 && x[via_[s]] == 1 && crossesBridge(x, via_[s]))
                        ok = false;
            const int after = ok ? groups(x) : count;
            if (after < count) {
                count = after;
                progress = true;
                continue;
            }
            x[e] = 0;
            for (int s : path_) {
                const int f = via_[s];
                x[f] = static_cast<std::uint8_t>(s % 2 == 1 ? x[f] + 1 : x[f] - 1);
            }
            groups(x);
        }
    }
    return count <= 1;
}

}  // namespace kovra::complete::detail
