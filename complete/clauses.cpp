// The second stage of the complete search: the rules as clauses for a CDCL solver (CaDiCaL),
// connectivity partly from the start, the rest lazily.
//
// Two variables a pair: one(e) "at least one bridge", two(e) "two bridges", with two -> one.
// An island's number is a cardinality constraint over the variables of its open pairs (at most
// eight), written out as every subset that would break it; crossing pairs exclude each other.
// Connectivity has no compact clause form. Where two pairs alone hold the board together it has
// one, "one of them carries a bridge", and gets it from the start; the rest is left out until a
// solution the solver finds falls apart into groups: then every group gets a cut, "some pair
// leaving it carries a bridge", and the solver goes on with all it has learnt. Before it does, a repair (mend.cpp) tries to
// join the groups by changes that keep the other rules: joined, they are a solution. A connected
// solution is kept and blocked, so the next one found is another; each solve starts from the last
// assignment.
#include "complete/stages.h"

#include <cadical.hpp>

#include <algorithm>
#include <bit>
#include <cassert>
#include <limits>
#include <random>

namespace kovra::complete::detail {

namespace {

// Ends a solve at the deadline; the solver asks often (every few conflicts or decisions).
class Clock : public CaDiCaL::Terminator {
public:
    explicit Clock(const SearchLimits& limits) : limits_(limits) {}
    bool terminate() override { return pastDeadline(limits_); }

private:
    const SearchLimits& limits_;
};

// Counts conflicts (one learnt clause each) as the stage's nodes; takes none of the clauses.
class ConflictCount : public CaDiCaL::Learner {
public:
    bool learning(int) override
    {
        ++count;
        return false;
    }
    void learn(int) override {}
    std::uint64_t count = 0;
};

class ClauseSearch {
public:
    ClauseSearch(const Graph& graph, const SearchLimits& limits, const Bounds& root);
    SearchResult run(std::vector<Solution> known);

private:
    static int one(int e) { return 2 * e + 1; }
    static int two(int e) { return 2 * e + 2; }
    void clause(std::initializer_list<int> literals);
    bool encode();  // false: the deadline passed first
    bool pairCuts();  // false: the deadline passed first
    void islandClauses(int i);
    void block(const Solution& solution);
    void stickTo(const Solution& solution);
    Solution model();
    bool cutGroups(const Solution& solution);  // false: connected
    int groupsOf(const Solution& x);
    bool keepsRules(const Solution& x);
    int find(int i)
    {
        while (parent_[i] != i)
            i = parent_[i] = parent_[parent_[i]];
        return i;
    }

    const Graph& g_;
    const SearchLimits& limits_;
    std::vector<std::uint8_t> lo_, hi_;
    CaDiCaL::Solver solver_;
    Clock clock_;
    ConflictCount conflicts_;
    Mender mender_;
    std::vector<int> parent_, cutStart_, cutPair_, literals_;
};

ClauseSearch::ClauseSearch(const Graph& graph, const SearchLimits& limits, const Bounds& root)
    : g_(graph), limits_(limits), clock_(limits), mender_(graph, limits, lo_, hi_)
{
    lo_.assign(g_.m, 0);
    hi_.resize(g_.m);
    for (int e = 0; e < g_.m; ++e) {
        lo_[e] = g_.least[e];
        hi_[e] = static_cast<std::uint8_t>(
            std::max(0, std::min({2, g_.need[g_.pairA[e]], g_.need[g_.pairB[e]], static_cast<int>(g_.most[e])})));
    }
    if (root.lo.size() == static_cast<std::size_t>(g_.m)) {
        lo_ = root.lo;
        hi_ = root.hi;
    }
    parent_.resize(g_.n);
    // Its messages would go to the standard output, which is the caller's (a cut falsified at the
    // root, for one, is reported there).
    solver_.set("quiet", 1);
    solver_.connect_terminator(&clock_);
    solver_.connect_learner(&conflicts_);
}

void ClauseSearch::clause(std::initializer_list<int> literals)
{
    for (int l : literals)
        solver_.add(l);
    solver_.add(0);
}

bool ClauseSearch::encode()
{
    for (int e = 0; e < g_.m; ++e) {
        clause({-two(e), one(e)});
        if (hi_[e] < 2)
            clause({-two(e)});
        if (hi_[e] < 1)
            clause({-one(e)});
        if (lo_[e] >= 1)
            clause({one(e)});
        if (lo_[e] >= 2)
            clause({two(e)});
        for (int k = g_.crossStart[e]; k < g_.crossStart[e + 1]; ++k)
            if (const int f = g_.crossPair[k]; e < f)
                clause({-one(e), -one(f)});
        // Two islands that would use each other up form a group of their own.
        const int a = g_.pairA[e], b = g_.pairB[e];
        if (g_.n > 2 && g_.need[a] == g_.need[b] && g_.need[a] >= 1 && g_.need[a] <= 2)
            clause({g_.need[a] == 1 ? -one(e) : -two(e)});
    }
    // Some 10 to 30 ms on a 60 x 60 board full of islands: the clock is read on the way.
    for (int i = 0; i < g_.n; ++i) {
        if (i % 256 == 0 && pastDeadline(limits_))
            return false;
        islandClauses(i);
    }
    return pairCuts();
}

// Two pairs whose loss together would cut the graph of pairs that may carry a bridge: one of
// them carries a bridge in every solution. As binary clauses the solver propagates connectivity
// while it assigns, where the cuts of the groups it finds come only after a whole assignment.
// All such pairs in one pass: over a spanning tree, every pair off the tree gets a random label
// and every tree pair the exclusive or of the labels of the pairs off the tree whose cycle runs
// through it; two pairs cut the graph exactly when their labels are equal (128 bits, so a chance
// agreement is out of the question), one alone when its label is zero.
bool ClauseSearch::pairCuts()
{
    if (pastDeadline(limits_))
        return false;
    if (g_.n <= 2)
        return true;
    struct Label {
        std::uint64_t a = 0, b = 0;
        Label& operator^=(const Label& o)
        {
            a ^= o.a;
            b ^= o.b;
            return *this;
        }
        auto operator<=>(const Label&) const = default;
    };
    std::vector<int> treePair(g_.n, -1), seq, degree(g_.n, 0);
    std::vector<char> seen(g_.n, 0), onTree(g_.m, 0);
    seq.reserve(g_.n);
    seq.push_back(0);
    seen[0] = 1;
    for (std::size_t h = 0; h < seq.size(); ++h) {
        const int u = seq[h];
        for (int k = g_.adjStart[u]; k < g_.adjStart[u + 1]; ++k) {
            const int e = g_.adjPair[k];
            if (hi_[e] == 0)
                continue;
            ++degree[u];
            const int v = g_.pairA[e] == u ? g_.pairB[e] : g_.pairA[e];
            if (!seen[v]) {
                seen[v] = 1;
                treePair[v] = e;
                onTree[e] = 1;
                seq.push_back(v);
            }
        }
    }
    if (static_cast<int>(seq.size()) < g_.n)
        return true;  // apart already: the root's propagation would not have let it through
    std::mt19937_64 rng(0x6b6f767261);
    std::vector<Label> label(g_.m), below(g_.n);
    for (int e = 0; e < g_.m; ++e)
        if (hi_[e] > 0 && !onTree[e]) {
            label[e] = {rng(), rng()};
            below[g_.pairA[e]] ^= label[e];
            below[g_.pairB[e]] ^= label[e];
        }
    for (std::size_t k = seq.size(); k-- > 1;) {
        const int w = seq[k], e = treePair[w];
        label[e] = below[w];
        below[g_.pairA[e] == w ? g_.pairB[e] : g_.pairA[e]] ^= below[w];
    }
    std::vector<std::pair<Label, int>> open;
    for (int e = 0; e < g_.m; ++e)
        if (hi_[e] > 0 && lo_[e] == 0)
            open.emplace_back(label[e], e);
    std::sort(open.begin(), open.end());
    // Two pairs at an island with no other pair: its number already asks for one of them.
    const auto implied = [&](int e, int f) {
        for (int i : {g_.pairA[e], g_.pairB[e]})
            if ((i == g_.pairA[f] || i == g_.pairB[f]) && degree[i] == 2)
                return true;
        return false;
    };
    for (std::size_t i = 0; i < open.size();) {
        std::size_t j = i;
        while (j < open.size() && open[j].first == open[i].first)
            ++j;
        if (open[i].first == Label{}) {
            for (std::size_t p = i; p < j; ++p)
                clause({one(open[p].second)});
        } else {
            // Every two of a class cut the graph. A long class (mostly a chain of islands with two
            // pairs each, whose numbers say as much) gets only each pair with the next.
            for (std::size_t p = i; p < j; ++p)
                for (std::size_t q = p + 1; q < j && (q == p + 1 || j - i <= 8); ++q)
                    if (!implied(open[p].second, open[q].second))
                        clause({one(open[p].second), one(open[q].second)});
        }
        i = j;
    }
    return true;
}

// The island's open variables must add up to what its settled pairs leave: at most that many
// true (every set of one more has a false one), at least that many (every set of all but that
// many less one has a true one). With two -> one, a set that holds two(e) without one(e) is
// implied by the same set with one(e) for "at most", and the other way round for "at least".
void ClauseSearch::islandClauses(int i)
{
    literals_.clear();
    std::vector<int> partner;  // the index in literals_ of the other variable of the same pair, or -1
    int left = g_.need[i];
    for (int k = g_.adjStart[i]; k < g_.adjStart[i + 1]; ++k) {
        const int e = g_.adjPair[k];
        left -= lo_[e];
        if (lo_[e] == hi_[e])
            continue;
        if (lo_[e] == 0) {
            literals_.push_back(one(e));
            partner.push_back(hi_[e] == 2 ? static_cast<int>(literals_.size()) : -1);
        }
        if (hi_[e] == 2) {
            literals_.push_back(two(e));
            partner.push_back(lo_[e] == 0 ? static_cast<int>(literals_.size()) - 2 : -1);
        }
    }
    const int k = static_cast<int>(literals_.size());
    if (left < 0 || left > k) {
        solver_.add(0);  // the empty clause: no solution
        return;
    }
    if (k == 0)
        return;
    const auto isTwo = [&](int j) { return literals_[j] % 2 == 0; };
    for (unsigned set = 1; set < (1u << k); ++set) {
        const int size = std::popcount(set);
        const bool atMost = size == left + 1, atLeast = left >= 1 && size == k - left + 1;
        if (!atMost && !atLeast)
            continue;
        bool atMostNeeded = atMost, atLeastNeeded = atLeast;
        for (int j = 0; j < k; ++j) {
            const int p = partner[static_cast<std::size_t>(j)];
            if (!(set >> j & 1) || p < 0)
                continue;
            const bool partnerIn = set >> p & 1;
            if (isTwo(j) && !partnerIn)
                atMostNeeded = false;
            if (!isTwo(j) && !partnerIn)
                atLeastNeeded = false;
        }
        for (const bool negative : {true, false}) {
            if (negative ? !atMostNeeded : !atLeastNeeded)
                continue;
            for (int j = 0; j < k; ++j)
                if (set >> j & 1)
                    solver_.add(negative ? -literals_[j] : literals_[j]);
            solver_.add(0);
        }
    }
}

Solution ClauseSearch::model()
{
    Solution s(static_cast<std::size_t>(g_.m));
    for (int e = 0; e < g_.m; ++e)
        s[e] = static_cast<std::uint8_t>(solver_.val(two(e)) > 0 ? 2 : solver_.val(one(e)) > 0 ? 1 : 0);
    return s;
}

// Not this solution again: some pair carries another count.
void ClauseSearch::block(const Solution& solution)
{
    for (int e = 0; e < g_.m; ++e) {
        if (lo_[e] == hi_[e])
            continue;
        switch (solution[e]) {
        case 0: solver_.add(one(e)); break;
        case 1:
            solver_.add(-one(e));
            solver_.add(two(e));
            break;
        default: solver_.add(-two(e)); break;
        }
    }
    solver_.add(0);
}

// Phases that CaDiCaL's own phase choice (saved, target, rephasing) does not override.
void ClauseSearch::stickTo(const Solution& solution)
{
    for (int e = 0; e < g_.m; ++e) {
        solver_.phase(solution[e] >= 1 ? one(e) : -one(e));
        solver_.phase(solution[e] >= 2 ? two(e) : -two(e));
    }
}

// Union-find of the islands by the solution's bridges in parent_; the number of groups.
int ClauseSearch::groupsOf(const Solution& x)
{
    for (int i = 0; i < g_.n; ++i)
        parent_[i] = i;
    int groups = g_.n;
    for (int e = 0; e < g_.m; ++e)
        if (x[e] > 0) {
            const int ra = find(g_.pairA[e]), rb = find(g_.pairB[e]);
            if (ra != rb) {
                parent_[ra] = rb;
                --groups;
            }
        }
    return groups;
}

bool ClauseSearch::keepsRules(const Solution& x)
{
    std::vector<int> sum(g_.n, 0);
    for (int e = 0; e < g_.m; ++e) {
        if (x[e] < lo_[e] || x[e] > hi_[e])
            return false;
        for (int k = g_.crossStart[e]; k < g_.crossStart[e + 1]; ++k)
            if (x[e] > 0 && x[g_.crossPair[k]] > 0)
                return false;
        sum[g_.pairA[e]] += x[e];
        sum[g_.pairB[e]] += x[e];
    }
    for (int i = 0; i < g_.n; ++i)
        if (sum[i] != g_.need[i])
            return false;
    return groupsOf(x) <= 1;
}

// The groups the solution's bridges form; with more than one, each gets the cut "a pair leaving
// it carries a bridge". Two groups share one cut.
bool ClauseSearch::cutGroups(const Solution& solution)
{
    const int groups = groupsOf(solution);
    if (groups <= 1)
        return false;
    cutStart_.assign(g_.n + 1, 0);
    for (int e = 0; e < g_.m; ++e) {
        const int ra = find(g_.pairA[e]), rb = find(g_.pairB[e]);
        if (ra != rb) {
            ++cutStart_[ra + 1];
            ++cutStart_[rb + 1];
        }
    }
    for (int i = 0; i < g_.n; ++i)
        cutStart_[i + 1] += cutStart_[i];
    cutPair_.resize(cutStart_[g_.n]);
    std::vector<int> fill(cutStart_.begin(), cutStart_.end() - 1);
    for (int e = 0; e < g_.m; ++e) {
        const int ra = find(g_.pairA[e]), rb = find(g_.pairB[e]);
        if (ra != rb) {
            cutPair_[fill[ra]++] = e;
            cutPair_[fill[rb]++] = e;
        }
    }
    bool first = true;
    for (int r = 0; r < g_.n; ++r) {
        if (parent_[r] != r)
            continue;
        if (groups == 2 && !first)
            break;
        first = false;
        for (int k = cutStart_[r]; k < cutStart_[r + 1]; ++k)
            solver_.add(one(cutPair_[k]));
        solver_.add(0);
    }
    return true;
}

SearchResult ClauseSearch::run(std::vector<Solution> known)
{
    SearchResult result;
    const std::size_t wanted = static_cast<std::size_t>(std::max(1, limits_.maxSolutions));
    result.solutions = std::move(known);
    if (!encode()) {
        result.stopped = true;
        return result;
    }
    for (const Solution& s : result.solutions)
        block(s);
    while (result.solutions.size() < wanted) {
        if (limits_.maxNodes != 0) {
            const std::uint64_t spent = conflicts_.count + result.nodes;
            if (spent >= limits_.maxNodes) {
                result.stopped = true;
                break;
            }
            solver_.limit("conflicts", static_cast<int>(std::min<std::uint64_t>(
                                           limits_.maxNodes - spent, std::numeric_limits<int>::max())));
        }
        const int answer = solver_.solve();
        ++result.nodes;
        if (answer == 20) {
            result.exhausted = true;
            break;
        }
        if (answer != 10) {
            result.stopped = true;
            break;
        }
        Solution s = model();
        bool apart = cutGroups(s);
        // Between two calls, a cheap repair often joins the groups into a solution; where it does
        // not, the solver goes on from the repaired assignment, whose groups are fewer and larger
        // (on the family's hardest 60 x 60 boards, a third of the conflicts and solver calls).
        if (apart && mender_.mend(s) &&
            std::find(result.solutions.begin(), result.solutions.end(), s) == result.solutions.end()) {
            // The repair keeps every rule by construction; checked once more, as it is cheap
            // next to a solver call and a wrong answer is the one thing the search must not give.
            const bool keeps = keepsRules(s);
            assert(keeps);
            apart = !keeps;
        }
        if (!apart)
            block(s);
        // The next solve starts from this assignment: after cuts it mends the groups where they
        // are instead of wandering off, and a second solution is mostly a small change of the
        // first (left to its own phases the solver went on to one differing in hundreds of pairs;
        // the family's hardest 60 x 60 boards took twice as long).
        stickTo(s);
        if (!apart)
            result.solutions.push_back(std::move(s));
    }
    result.nodes += conflicts_.count;
    return result;
}

}  // namespace

SearchResult clauseSearch(const Graph& graph, const SearchLimits& limits, const Bounds& root,
                          std::vector<Solution> known)
{
    return ClauseSearch(graph, limits, root).run(std::move(known));
}

}  // namespace kovra::complete::detail
