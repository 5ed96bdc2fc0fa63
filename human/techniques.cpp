// The techniques: one finder each, the rules they share and the settling of the lookaheads.
#include "human/ladder.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace kovra::human::detail {

namespace {

using u8 = std::uint8_t;

std::string num(int v) { return std::to_string(v); }

const complete::Island& islandOf(const Graph& g, int i) { return g.board.islands[i]; }

// Builds the reason texts' English island name from its number and coordinates: an island numbered
// 3 at x 2, y 5 reads "the 3 at (2, 5)", lower case so that it can sit mid-sentence.
std::string islandEn(const Graph& g, int i)
{
    const complete::Island& is = islandOf(g, i);
    return "the " + num(is.number) + " at (" + num(is.x) + ", " + num(is.y) + ")";
}

// The Japanese form puts the coordinates first and leaves no spaces: the same island reads
// "(2,5)の3".
std::string islandJa(const Graph& g, int i)
{
    const complete::Island& is = islandOf(g, i);
    return "(" + num(is.x) + "," + num(is.y) + ")の" + num(is.number);
}

// The English pair text comes from pairText, as the public reasons use; the Japanese one is built
// here with the same coordinates, without spaces.
std::string pairEn(const Graph& g, int e) { return pairText(g.board, g.problem, e); }

std::string pairJa(const Graph& g, int e)
{
    const complete::Island& a = islandOf(g, g.pa[e]);
    const complete::Island& b = islandOf(g, g.pb[e]);
    return "(" + num(a.x) + "," + num(a.y) + ")-(" + num(b.x) + "," + num(b.y) + ")";
}

// Only an ASCII lower-case first letter is raised; islandEn texts begin with "the", so sentences
// that open with an island go through here.
std::string capitalised(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// Singular only for exactly 1, so 0 and 2 both read as "bridges".
std::string bridgesEn(int k) { return k == 1 ? "1 bridge" : num(k) + " bridges"; }

// Groups of islands joined by bridges known for certain, with their size and what they still need.
struct Groups {
    // Union-find over the islands, joining the two ends of every pair whose lower bound is above
    // zero. size and rem are filled only after all joins, so they add up at the final roots. rem
    // is each member's number minus its certain bridges, summed; one more bridge inside a group
    // lowers it by 2, one per end.
    Groups(const Graph& g, const State& s) : parent(g.n), size(g.n, 0), rem(g.n, 0)
    {
        std::iota(parent.begin(), parent.end(), 0);
        for (int e = 0; e < g.m; ++e)
            if (s.lo[e] > 0)
                join(g.pa[e], g.pb[e]);
        for (int i = 0; i < g.n; ++i) {
            int laid = 0;
            for (const int e : g.at[i])
                laid += s.lo[e];
            const int r = find(i);
            size[r] += 1;
            rem[r] += g.need[i] - laid;
        }
    }
    // Path halving: each visited node is pointed at its grandparent on the way up.
    int find(int i)
    {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    }
    void join(int a, int b)
    {
        // No union by size: b's root is simply hung under a's, and the callers rely only on find,
        // size and rem at roots.
        a = find(a), b = find(b);
        if (a != b)
            parent[b] = a;
    }
    std::vector<int> parent, size, rem;  // size and rem by a group's root
};

// The bridges island i certainly carries: the sum of lower bounds over its pairs.
int laidAt(const Graph& g, const State& s, int i)
{
    int laid = 0;
    for (const int e : g.at[i])
        laid += s.lo[e];
    return laid;
}

// The most island i could still get: the sum of upper bounds over its pairs.
int roomAt(const Graph& g, const State& s, int i)
{
    int room = 0;
    for (const int e : g.at[i])
        room += s.hi[e];
    return room;
}

// The bridge count on pair e at which it would finish a group smaller than the board: the lowest
// x above lo, or 0 for none.
int closingCount(const Graph& g, const State& s, Groups& groups, int e)
{
    // Adding d bridges on e merges both groups and lowers their joint rem by 2d; the first x that
    // brings it to 0 closes them. Two 1s (lo 0, hi 1): rem 2, x 1 gives 0, so 1 is returned. Two
    // 2s (hi 2): rem 4, x 1 leaves 2, x 2 gives 0, so 2. Once d exceeds either end's own
    // remainder, no larger x can fit either, hence the early 0.
    const int a = g.pa[e], b = g.pb[e];
    const int ra = groups.find(a), rb = groups.find(b);
    const int remA = g.need[a] - laidAt(g, s, a), remB = g.need[b] - laidAt(g, s, b);
    const int size = ra == rb ? groups.size[ra] : groups.size[ra] + groups.size[rb];
    // A group that would take in every island is the finished board, not a short circuit.
    if (size >= g.n)
        return 0;
    const int rem = ra == rb ? groups.rem[ra] : groups.rem[ra] + groups.rem[rb];
    for (int x = s.lo[e] + 1; x <= s.hi[e]; ++x) {
        const int d = x - s.lo[e];
        if (d > remA || d > remB)
            return 0;
        if (rem - 2 * d == 0)
            return x;
    }
    return 0;
}

// The pairs that are a group's only way to the rest: bridges of the graph of groups joined by
// every pair still open. `cuts` gets, per such pair, an island on its smaller side and that side's
// size (the first pair only unless `all`). Returns false when the groups cannot all reach each
// other, `cutOff` then an island left out.
struct Cut {
    // island lies on the smaller side of pair and size is that side's island count.
    int pair, island, size;
};

bool cutPairs(const Graph& g, const State& s, Groups& groups, std::vector<Cut>& cuts, int& cutOff, bool all)
{
    cuts.clear();
    cutOff = -1;
    // With at most one island there is nothing to connect.
    if (g.n <= 1)
        return true;
    // Groups as nodes 0..k-1, an edge per open pair between two groups.
    std::vector<int> node(g.n, -1), weight, rep;
    // Each group becomes one node, numbered in the order its first island appears; weight is its
    // island count and rep that first island.
    for (int i = 0; i < g.n; ++i) {
        const int r = groups.find(i);
        if (node[r] < 0) {
            node[r] = static_cast<int>(weight.size());
            weight.push_back(groups.size[r]);
            rep.push_back(i);
        }
        node[i] = node[r];
    }
    const int k = static_cast<int>(weight.size());
    // A single group already holds every island, so no pair can be a group's only way out.
    if (k == 1)
        return true;
    // Adjacency in compressed form: start first counts each node's open pairs, the prefix sums at
    // 364 turn the counts into offsets, and fill serves as a write cursor per node. Only pairs
    // with hi above 0 between different groups become edges, so two open pairs between the same
    // groups count as two edges.
    std::vector<int> start(k + 1, 0), to, via;
    for (int e = 0; e < g.m; ++e)
        if (s.hi[e] > 0 && node[g.pa[e]] != node[g.pb[e]]) {
            ++start[node[g.pa[e]] + 1];
            ++start[node[g.pb[e]] + 1];
        }
    for (int v = 0; v < k; ++v)
        start[v + 1] += start[v];
    to.resize(start[k]);
    via.resize(start[k]);
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int e = 0; e < g.m; ++e)
        if (s.hi[e] > 0 && node[g.pa[e]] != node[g.pb[e]]) {
            const int u = node[g.pa[e]], v = node[g.pb[e]];
            to[fill[u]] = v, via[fill[u]++] = e;
            to[fill[v]] = u, via[fill[v]++] = e;
        }
    // Iterative depth-first search with low links; `below` is the islands under a node.
    std::vector<int> order(k, -1), low(k, 0), below(k, 0), next(k, 0), parentEdge(k, -1), stack;
    // The search starts at node 0; order is discovery rank and low the smallest rank reachable
    // through one back edge from the subtree.
    int counter = 0;
    order[0] = low[0] = counter++;
    below[0] = weight[0];
    next[0] = start[0];
    stack.push_back(0);
    while (!stack.empty()) {
        const int u = stack.back();
        if (next[u] < start[u + 1]) {
            const int j = next[u]++;
            const int v = to[j], e = via[j];
            // Only the very pair used to arrive is skipped, not the node it came from, so a second
            // pair to the parent group is a back edge and stops that link from counting as a cut.
            if (e == parentEdge[u])
                continue;
            if (order[v] < 0) {
                order[v] = low[v] = counter++;
                below[v] = weight[v];
                next[v] = start[v];
                parentEdge[v] = e;
                stack.push_back(v);
            } else {
                low[u] = std::min(low[u], order[v]);
            }
            continue;
        }
        // On leaving u, its low and its island count pass up to its parent p.
        stack.pop_back();
        if (stack.empty())
            break;
        const int p = stack.back();
        low[p] = std::min(low[p], low[u]);
        below[p] += below[u];
        // low[u] above order[p] means nothing under u reaches above p except by this pair: it is
        // the subtree's only way out. For n 10, a subtree of 3 islands is reported as (pair,
        // rep[u], 3), one of 7 as (pair, rep[p], 3). With `all` false it returns at the first cut
        // it finds.
        if (low[u] > order[p] && s.lo[parentEdge[u]] == 0) {
            const int other = g.n - below[u];
            cuts.push_back(below[u] <= other ? Cut{parentEdge[u], rep[u], below[u]}
                                             : Cut{parentEdge[u], rep[p], other});
            if (!all)
                return true;
        }
    }
    // A node never reached lies in a part the open pairs cannot join to node 0's part.
    for (int v = 0; v < k; ++v)
        if (order[v] < 0) {
            cutOff = rep[v];
            return false;
        }
    return true;
}

// Fills both texts for each kind; for none it leaves them as they were.
void brokenText(const Graph& g, const Broken& b, std::string& en, std::string& ja)
{
    switch (b.kind) {
    case Broken::tooMany:
        en = islandEn(g, b.where) + " would get too many bridges";
        ja = islandJa(g, b.where) + "の橋が多すぎます";
        break;
    case Broken::tooFew:
        en = islandEn(g, b.where) + " could no longer get its bridges";
        ja = islandJa(g, b.where) + "が必要な本数を得られません";
        break;
    case Broken::crossing:
        en = "two bridges would cross on " + pairEn(g, b.where);
        ja = pairJa(g, b.where) + "で橋が交差します";
        break;
    case Broken::closedGroup:
        en = "the islands with " + islandEn(g, b.where) + " would form a finished group cut off from the rest";
        ja = islandJa(g, b.where) + "を含む島が閉じて孤立します";
        break;
    case Broken::cutOff:
        en = "the islands with " + islandEn(g, b.where) + " could no longer reach the rest";
        ja = islandJa(g, b.where) + "を含む島がほかとつながれなくなります";
        break;
    case Broken::none:
        break;
    }
}

// Island rules to a fixpoint from the islands in `work` (emptied): full capacity, the only way
// left and the runs across a laid bridge. Every other island must be at its fixpoint already.
Broken settleLocal(const Graph& g, State& s, std::vector<int>& work, std::vector<char>& queued)
{
    // queued marks the islands already in work, so none is queued twice.
    queued.assign(g.n, 0);
    for (const int i : work)
        queued[i] = 1;
    const auto push = [&](int i) {
        if (!queued[i]) {
            queued[i] = 1;
            work.push_back(i);
        }
    };
    // Closes every open run across pair e and queues the ends of each pair it closes; a crossing
    // pair that is already certain is itself a broken rule.
    const auto closeAcross = [&](int e) -> Broken {
        for (const int f : g.cross[e]) {
            if (s.lo[f] > 0)
                return {Broken::crossing, e};
            if (s.hi[f] > 0) {
                s.hi[f] = 0;
                push(g.pa[f]);
                push(g.pb[f]);
            }
        }
        return {};
    };
    // Pairs already laid at the seed islands, for example by a lookahead's assumption, first close
    // the runs across them. n is taken once, so islands pushed meanwhile are not rescanned in this
    // pass.
    for (std::size_t k = 0, n = work.size(); k < n; ++k)
        for (const int e : g.at[work[k]])
            if (s.lo[e] > 0)
                if (const Broken b = closeAcross(e))
                    return b;
    while (!work.empty()) {
        const int i = work.back();
        work.pop_back();
        queued[i] = 0;
        // laid and room are read once per visit and can go stale while this island's pairs change,
        // but push then queues i again, because it is one end of every pair at it, so the island
        // is looked at again with fresh sums.
        const int laid = laidAt(g, s, i), room = roomAt(g, s, i), need = g.need[i];
        if (laid > need)
            return {Broken::tooMany, i};
        if (room < need)
            return {Broken::tooFew, i};
        for (const int e : g.at[i]) {
            // The others can take at most room minus hi[e], so e carries the rest. Need 5 with
            // three pairs of hi 2: room 6, each gets lo 5 - 4 = 1.
            const int lo = std::max<int>(s.lo[e], need - (room - s.hi[e]));
            // The others already carry laid minus lo[e], so e takes at most what is left. Need 3
            // with another pair at lo 2: hi 3 - 2 = 1.
            const int hi = std::min<int>(s.hi[e], need - (laid - s.lo[e]));
            if (lo == s.lo[e] && hi == s.hi[e])
                continue;
            // Only a pair that has just become certain closes the runs across it.
            const bool opened = s.lo[e] == 0 && lo > 0;
            s.lo[e] = static_cast<u8>(lo);
            s.hi[e] = static_cast<u8>(hi);
            push(g.pa[e]);
            push(g.pb[e]);
            if (opened)
                if (const Broken b = closeAcross(e))
                    return b;
        }
    }
    return {};
}

}  // namespace

// The problem is built once here; the flat lists are copies of its pairs and needs.
Graph::Graph(const complete::Board& b) : board(b), problem(complete::buildProblem(b))
{
    n = static_cast<int>(problem.need.size());
    m = static_cast<int>(problem.pairs.size());
    need = problem.need;
    at.resize(n);
    cross.resize(m);
    // One list per board cell of the pairs whose runs pass over it; two pairs on one cell cross.
    std::vector<std::vector<int>> onCell(static_cast<std::size_t>(std::max(0, b.width * b.height)));
    for (int e = 0; e < m; ++e) {
        const complete::Pair& p = problem.pairs[e];
        pa.push_back(p.a);
        pb.push_back(p.b);
        at[p.a].push_back(e);
        at[p.b].push_back(e);
        for (const int c : p.cells)
            onCell[c].push_back(e);
    }
    // Every two pairs on a shared cell are linked both ways; the find check keeps a pair listed
    // once in cross even when they share several cells.
    for (const std::vector<int>& here : onCell)
        for (const int e : here)
            for (const int f : here)
                if (e != f && std::find(cross[e].begin(), cross[e].end(), f) == cross[e].end())
                    cross[e].push_back(f);
}

State startState(const Graph& g)
{
    State s;
    s.lo.assign(g.m, 0);
    s.hi.resize(g.m);
    for (int e = 0; e < g.m; ++e)
        s.hi[e] = static_cast<u8>(std::clamp(std::min(g.need[g.pa[e]], g.need[g.pb[e]]), 0, 2));
    return s;
}

bool decided(const State& s) { return s.lo == s.hi; }

// The stop flag is read relaxed; it is checked before the clock.
bool pastLimit(const Limits& limits)
{
    return (limits.stop && limits.stop->load(std::memory_order_relaxed)) ||
           (limits.deadline && std::chrono::steady_clock::now() >= *limits.deadline);
}

// Bounds are overwritten as the step gives them, not intersected with the current ones.
void apply(State& s, const Step& step)
{
    for (const Bound& b : step.conclusions) {
        s.lo[b.pair] = b.lo;
        s.hi[b.pair] = b.hi;
    }
}

Broken brokenRule(const Graph& g, const State& s)
{
    // A pair whose lo passes its hi is reported as too many at its first island.
    for (int e = 0; e < g.m; ++e) {
        if (s.lo[e] > s.hi[e])
            return {Broken::tooMany, g.pa[e]};
        if (s.lo[e] > 0)
            for (const int f : g.cross[e])
                if (s.lo[f] > 0)
                    return {Broken::crossing, e};
    }
    for (int i = 0; i < g.n; ++i) {
        if (laidAt(g, s, i) > g.need[i])
            return {Broken::tooMany, i};
        if (roomAt(g, s, i) < g.need[i])
            return {Broken::tooFew, i};
    }
    // Only a root holds its group's totals, hence the find(i) == i test.
    Groups groups(g, s);
    for (int i = 0; i < g.n; ++i)
        if (groups.find(i) == i && groups.rem[i] == 0 && groups.size[i] < g.n)
            return {Broken::closedGroup, i};
    std::vector<Cut> cuts;
    int cutOff = -1;
    // Only the first cut is asked for; what matters here is the return value.
    if (!cutPairs(g, s, groups, cuts, cutOff, false))
        return {Broken::cutOff, cutOff};
    return {};
}

Broken settle(const Graph& g, State& s, int rank, const Limits& limits, std::vector<int> work)
{
    // An empty work list means every island is a seed.
    if (work.empty()) {
        work.resize(g.n);
        std::iota(work.begin(), work.end(), 0);
    }
    std::vector<char> queued;
    std::vector<Cut> cuts;
    for (;;) {
        if (const Broken b = settleLocal(g, s, work, queued))
            return b;
        // Rank 2 and below stop at the island rules.
        if (rank <= 2)
            return {};
        // Groups are rebuilt each round because the island rules may have laid new bridges.
        Groups groups(g, s);
        for (int i = 0; i < g.n; ++i)
            if (groups.find(i) == i && groups.rem[i] == 0 && groups.size[i] < g.n)
                return {Broken::closedGroup, i};
        // The no-short-circuit cap: a pair's hi drops just below its closing count, and both ends
        // are queued so the island rules take up the change.
        for (int e = 0; e < g.m; ++e)
            if (s.lo[e] < s.hi[e])
                if (const int x = closingCount(g, s, groups, e)) {
                    s.hi[e] = static_cast<u8>(x - 1);
                    work.push_back(g.pa[e]);
                    work.push_back(g.pb[e]);
                }
        if (!work.empty() || rank <= 3)
            continue;
        int cutOff = -1;
        if (!cutPairs(g, s, groups, cuts, cutOff, true))
            return {Broken::cutOff, cutOff};
        // Every only-way-out pair gets at least one bridge. Going round again with queued islands
        // keeps the cheaper rules ahead of the costlier ones.
        for (const Cut& c : cuts) {
            s.lo[c.pair] = std::max<u8>(s.lo[c.pair], 1);
            work.push_back(g.pa[c.pair]);
            work.push_back(g.pb[c.pair]);
        }
        if (!work.empty())
            continue;
        // At rank 5 and above, one lookahead at rank 4 is applied per round when nothing cheaper
        // changes, and the ends of the pairs it narrows seed the next round.
        if (rank >= 5 && !pastLimit(limits)) {
            Step step;
            if (findLookahead(g, s, step, false, limits)) {
                apply(s, step);
                for (const Bound& b : step.conclusions) {
                    work.push_back(g.pa[b.pair]);
                    work.push_back(g.pb[b.pair]);
                }
                continue;
            }
        }
        return {};
    }
}

// --- The finders --------------------------------------------------------------------------------

bool findFullCapacity(const Graph& g, const State& s, Step& step, bool words)
{
    // Conclusions gather in step, so step must arrive with none; an island is skipped if it offers
    // nothing new. Example: need 5, nothing laid, three pairs of hi 2: open 6, spare 1, and each
    // pair rises to lo 1.
    for (int i = 0; i < g.n; ++i) {
        const int laid = laidAt(g, s, i), room = roomAt(g, s, i), need = g.need[i];
        // A broken island yields no conclusion.
        if (laid > need || room < need)
            continue;  // broken: brokenRule says so
        for (const int e : g.at[i]) {
            const int lo = need - (room - s.hi[e]);
            if (lo > s.lo[e])
                step.conclusions.push_back({e, static_cast<u8>(lo), s.hi[e]});
        }
        if (step.conclusions.empty())
            continue;
        step.technique = Technique::fullCapacity;
        step.islands = {i};
        step.pairs = g.at[i];
        if (words) {
            const int more = need - laid, open = room - laid, spare = open - more;
            const std::string needs = laid == 0 ? "needs " + num(more) : "needs " + num(more) + " more";
            const std::string needsJa = laid == 0 ? "は" + num(more) + "本必要で" : "はあと" + num(more) + "本必要で";
            if (spare == 0) {
                step.reason = capitalised(islandEn(g, i)) + " " + needs +
                              ", exactly what its open directions can still take: every one is filled.";
                step.reasonJa = islandJa(g, i) + needsJa + "、開いている方向に架けられるのもちょうど" + num(open) +
                                "本です。すべて架かります。";
            } else {
                step.reason = capitalised(islandEn(g, i)) + " " + needs + " and its open directions take at most " +
                              num(open) + ": a direction can go without at most " + num(spare) +
                              ", so each takes the rest.";
                step.reasonJa = islandJa(g, i) + needsJa + "、開いている方向には多くて" + num(open) +
                                "本です。どの方向も、架けられる本数より" + num(spare) + "本少ない分は必ず架かります。";
            }
        }
        return true;
    }
    return false;
}

namespace {

// An island that needs fewer bridges than a direction could take caps that direction: when it
// needs none (`finished`), or some.
bool findCapped(const Graph& g, const State& s, Step& step, bool words, bool finished)
{
    // finished selects islands whose certain bridges already meet their number; otherwise those
    // still short. The cap is need - (laid - lo[e]): when finished it equals lo[e], which closes
    // the other directions. When not finished, with need 4, laid 3 and an open pair at lo 0, hi 2,
    // hi drops to 1.
    for (int i = 0; i < g.n; ++i) {
        const int laid = laidAt(g, s, i), room = roomAt(g, s, i), need = g.need[i];
        if (laid > need || room < need || (laid == need) != finished)
            continue;
        for (const int e : g.at[i]) {
            const int hi = need - (laid - s.lo[e]);
            if (hi < s.hi[e])
                step.conclusions.push_back({e, s.lo[e], static_cast<u8>(hi)});
        }
        if (step.conclusions.empty())
            continue;
        step.technique = finished ? Technique::onlyWayLeft : Technique::fewLeft;
        step.islands = {i};
        step.pairs = g.at[i];
        if (words) {
            const int more = need - laid;
            if (finished) {
                step.reason = capitalised(islandEn(g, i)) + " has all its bridges: its other directions are closed.";
                step.reasonJa = islandJa(g, i) + "は本数が揃ったので、ほかの方向は閉じます。";
            } else {
                step.reason = capitalised(islandEn(g, i)) + " needs only " + num(more) +
                              " more: no direction takes more than that.";
                step.reasonJa = islandJa(g, i) + "はあと" + num(more) + "本だけなので、どの方向にもそれより多くは架かりません。";
            }
        }
        return true;
    }
    return false;
}

}  // namespace

bool findOnlyWayLeft(const Graph& g, const State& s, Step& step, bool words)
{
    // A laid bridge closes the runs across it.
    for (int e = 0; e < g.m; ++e) {
        if (s.lo[e] == 0)
            continue;
        for (const int f : g.cross[e])
            if (s.hi[f] > 0 && s.lo[f] == 0) {
                step.technique = Technique::onlyWayLeft;
                step.islands = {g.pa[e], g.pb[e], g.pa[f], g.pb[f]};
                step.pairs = {e, f};
                step.conclusions = {{f, 0, 0}};
                if (words) {
                    step.reason = "The bridge " + pairEn(g, e) + " crosses the run " + pairEn(g, f) +
                                  ": nothing can be laid there.";
                    step.reasonJa = pairJa(g, e) + "の橋が" + pairJa(g, f) + "を横切るので、そこには架けられません。";
                }
                return true;
            }
    }
    // A finished island closes its other directions.
    return findCapped(g, s, step, words, true);
}

bool findFewLeft(const Graph& g, const State& s, Step& step, bool words)
{
    return findCapped(g, s, step, words, false);
}

bool findNoShortCircuit(const Graph& g, const State& s, Step& step, bool words)
{
    // The groups are built once, from lower bounds that the loop never changes.
    Groups groups(g, s);
    for (int e = 0; e < g.m; ++e) {
        if (s.lo[e] >= s.hi[e])
            continue;
        const int x = closingCount(g, s, groups, e);
        if (x == 0)
            continue;
        const int a = g.pa[e], b = g.pb[e];
        step.technique = Technique::noShortCircuit;
        step.islands.clear();
        const int ra = groups.find(a), rb = groups.find(b);
        // The step's islands are both groups' members in index order, with the pair's two ends
        // moved to the front.
        for (int i = 0; i < g.n; ++i)
            if (groups.find(i) == ra || groups.find(i) == rb)
                step.islands.push_back(i);
        std::stable_partition(step.islands.begin(), step.islands.end(), [&](int i) { return i == a || i == b; });
        step.pairs = {e};
        // Only the upper bound moves, to just below the closing count.
        step.conclusions = {{e, s.lo[e], static_cast<u8>(x - 1)}};
        if (words) {
            const int size = static_cast<int>(step.islands.size());
            const std::string what = x == 1 ? "A bridge" : x == 2 ? "A double bridge" : bridgesEn(x);
            const std::string whatJa = x == 1 ? "橋を架ける" : "二重の橋を架ける";
            const std::string limit = x == 1 ? "no bridge there" : "at most " + bridgesEn(x - 1);
            const std::string limitJa = x == 1 ? "ここには架けられません。" : num(x - 1) + "本までです。";
            if (size == 2) {
                step.reason = what + " between " + islandEn(g, a) + " and " + islandEn(g, b) +
                              " would finish both and cut them off from the other islands: " + limit + ".";
                step.reasonJa = islandJa(g, a) + "と" + islandJa(g, b) + "に" + whatJa +
                                "と、二つだけで閉じてほかとつながれません。" + limitJa;
            } else {
                step.reason = what + " on " + pairEn(g, e) + " would finish a group of " + num(size) +
                              " islands cut off from the rest: " + limit + ".";
                step.reasonJa = pairJa(g, e) + "に" + whatJa + "と、" + num(size) +
                                "個の島が閉じてほかとつながれません。" + limitJa;
            }
        }
        return true;
    }
    return false;
}

bool findMustReachOut(const Graph& g, const State& s, Step& step, bool words)
{
    // Only the first cut is used; a board whose groups cannot all reach each other yields no step
    // here.
    Groups groups(g, s);
    std::vector<Cut> cuts;
    int cutOff = -1;
    if (!cutPairs(g, s, groups, cuts, cutOff, false) || cuts.empty())
        return false;
    const Cut c = cuts.front();
    const int side = groups.find(c.island);
    step.technique = Technique::mustReachOut;
    // The listed islands are c.island's own group, while c.size counts the whole smaller side.
    step.islands = {c.island};
    for (int i = 0; i < g.n; ++i)
        if (i != c.island && groups.find(i) == side)
            step.islands.push_back(i);
    step.pairs = {c.pair};
    // At least one bridge; the upper bound stays.
    step.conclusions = {{c.pair, 1, s.hi[c.pair]}};
    if (words) {
        const std::string group = c.size == 1 ? islandEn(g, c.island)
                                              : "the " + num(c.size) + " islands with " + islandEn(g, c.island);
        const std::string groupJa = c.size == 1 ? islandJa(g, c.island)
                                                : islandJa(g, c.island) + "を含む" + num(c.size) + "個の島";
        step.reason = capitalised(group) + " can reach the rest only by " + pairEn(g, c.pair) +
                      ": it takes at least one bridge.";
        step.reasonJa = groupJa + "がほかとつながる道は" + pairJa(g, c.pair) + "しかありません。少なくとも1本架かります。";
    }
    return true;
}

namespace {

// An assumption on pair e: at least `x` bridges (more) or at most `x`.
void describeAssumption(const Graph& g, const State& s, int e, bool more, int x, const Broken& b, int rank,
                        Step& step, bool words)
{
    // Rank 5 is the nested lookahead, because its settling itself runs lookaheads.
    step.technique = rank >= 5 ? Technique::nestedLookahead : Technique::lookahead;
    step.islands = {g.pa[e], g.pb[e]};
    // The broken rule's island, or its crossing pair, joins what the step looked at unless it is
    // already listed.
    if (b.kind != Broken::crossing && b.where != g.pa[e] && b.where != g.pb[e])
        step.islands.push_back(b.where);
    step.pairs = {e};
    if (b.kind == Broken::crossing && b.where != e)
        step.pairs.push_back(b.where);
    // An assumption of at least x that breaks leaves at most x - 1; one of at most x leaves at
    // least x + 1. On lo 0, hi 2, "at least 1" breaking gives 0..0, read as "no bridge".
    const int lo = more ? s.lo[e] : x + 1, hi = more ? x - 1 : s.hi[e];
    step.conclusions = {{e, static_cast<u8>(lo), static_cast<u8>(hi)}};
    if (!words)
        return;
    std::string en, ja;
    brokenText(g, b, en, ja);
    const std::string assumed = more ? (x == 2 ? "a double bridge" : "a bridge")
                                     : (x == 0 ? "no bridge" : "at most " + bridgesEn(x));
    const std::string assumedJa = more ? (x == 2 ? "二重の橋" : "橋") : (x == 0 ? "橋なし" : num(x) + "本以下");
    const std::string deeper = rank >= 5 ? " (with one-step lookaheads inside)" : "";
    const std::string deeperJa = rank >= 5 ? "（中でも仮定を使って）" : "";
    const std::string so = lo == hi ? (lo == 0 ? "no bridge" : "exactly " + bridgesEn(lo))
                           : more   ? "at most " + bridgesEn(hi)
                                    : "at least " + bridgesEn(lo);
    const std::string soJa = lo == hi ? (lo == 0 ? "架かりません" : num(lo) + "本です")
                             : more   ? num(hi) + "本以下です"
                                      : num(lo) + "本以上です";
    // step.forced must be set before this call; it picks the chain wording.
    const std::string chain = step.forced == 0 ? "at once" : step.forced == 1 ? "after 1 forced pair"
                                                                               : "after " + num(step.forced) + " forced pairs";
    const std::string chainJa = step.forced == 0 ? "すぐに" : "易しい手で" + num(step.forced) + "組の橋が決まり、";
    step.reason = "Suppose " + pairEn(g, e) + " had " + assumed + ": " + chain + deeper + ", " + en + ". So it has " +
                  so + ".";
    step.reasonJa = pairJa(g, e) + "を" + assumedJa + "と仮定すると、" + deeperJa + chainJa + ja + "。よって" + soJa + "。";
}

// Both lookaheads: for each open pair, a bridge more or one less than it can carry, then (on a
// pair open from 0 to 2) a double or none, each settled up to `rank`. Assumptions that break a
// rule by the island rules alone come first, as a person tries them.
bool findAssumption(const Graph& g, const State& s, Step& step, bool words, const Limits& limits, int rank)
{
    // The first pass settles every assumption with the island rules alone (depth 2), the second up
    // to rank, so an assumption that breaks cheaply is found first.
    State t;
    for (const int depth : {2, rank}) {
        for (int e = 0; e < g.m; ++e) {
            const int lo = s.lo[e], hi = s.hi[e];
            if (lo >= hi)
                continue;
            if (pastLimit(limits))
                return false;
            struct Assumption {
                bool more;
                int x;
            };
            // On 0..2 the tries are: at least 1, at most 1, at least 2 (a double), at most 0
            // (none). A pair with room for one more bridge only gets the first two.
            const Assumption tries[] = {{true, lo + 1}, {false, hi - 1}, {true, hi}, {false, lo}};
            const int count = hi - lo == 2 ? 4 : 2;
            for (int k = 0; k < count; ++k) {
                const Assumption a = tries[k];
                // Each try starts again from a fresh copy of s, and the settling is seeded with
                // the pair's two ends.
                t = s;
                if (a.more)
                    t.lo[e] = static_cast<u8>(a.x);
                else
                    t.hi[e] = static_cast<u8>(a.x);
                const Broken b = settle(g, t, depth, limits, {g.pa[e], g.pb[e]});
                if (!b)
                    continue;
                if (pastLimit(limits))
                    return false;  // a lookahead cut short proves nothing
                // forced counts the other pairs whose bounds the settling changed before the rule
                // broke.
                int forced = 0;
                for (int f = 0; f < g.m; ++f)
                    forced += f != e && (t.lo[f] != s.lo[f] || t.hi[f] != s.hi[f]);
                step.forced = forced;
                describeAssumption(g, s, e, a.more, a.x, b, rank, step, words);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool findLookahead(const Graph& g, const State& s, Step& step, bool words, const Limits& limits)
{
    return findAssumption(g, s, step, words, limits, 4);
}

bool findNestedLookahead(const Graph& g, const State& s, Step& step, bool words, const Limits& limits)
{
    return findAssumption(g, s, step, words, limits, 5);
}

// solution must hold one count per pair; any other size yields no step.
bool findCaseSplit(const Graph& g, const State& s, const Counts& solution, Step& step, bool words)
{
    if (static_cast<int>(solution.size()) != g.m)
        return false;
    for (int e = 0; e < g.m; ++e) {
        if (s.lo[e] >= s.hi[e])
            continue;
        const u8 x = solution[e];
        // A solution count outside the current bounds means the state does not match it, so no
        // step is given.
        if (x < s.lo[e] || x > s.hi[e])
            return false;
        step.technique = Technique::caseSplit;
        step.islands = {g.pa[e], g.pb[e]};
        step.pairs = {e};
        // The first open pair is fixed at its solution count.
        step.conclusions = {{e, x, x}};
        if (words) {
            step.reason = "No simpler step decides the board: every count on " + pairEn(g, e) + " but " + num(x) +
                          " leaves no solution (the complete search tries them all).";
            step.reasonJa = "易しい手では決まりません。" + pairJa(g, e) + "を" + num(x) +
                            "本以外にすると解がなくなります（すべての場合を調べて確認）。";
        }
        return true;
    }
    return false;
}

}  // namespace kovra::human::detail
