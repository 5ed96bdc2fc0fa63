// The two stages of the complete search and what they share; search() in search.cpp runs them.
// Not part of the contract (complete.h).
//
//   branch.cpp  bounds per pair propagated to a fixpoint, then a binary branch: decides nearly
//               every board within a few hundred nodes, and keeps the median low;
//   clauses.cpp the same rules as clauses for a CDCL solver, connectivity as clauses for every
//               two pairs whose loss would cut the board and as cuts once a solution it finds
//               falls apart: learns from every conflict, so no tail;
//   mend.cpp    the clause stage's repair of such a solution between two solver calls.
#pragma once

#include "complete/complete.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

namespace kovra::complete::detail {

// The problem as flat arrays: the pairs at each island, the pairs crossing each pair.
struct Graph {
    explicit Graph(const Problem& problem);
    int n = 0, m = 0;  // islands, pairs
    std::vector<int> need, pairA, pairB;
    std::vector<int> adjStart, adjPair;      // pairs at island i: adjPair[adjStart[i] .. adjStart[i + 1])
    std::vector<int> crossStart, crossPair;  // pairs crossing pair e, likewise
    std::vector<std::uint8_t> least, most;   // the problem's narrowing of each pair, 0..2 without
};

// Bridge counts per pair known for certain: lo..hi, empty when nothing is known.
struct Bounds {
    std::vector<std::uint8_t> lo, hi;
};

// The deadline has passed, or another thread asked the search to stop.
inline bool pastDeadline(const SearchLimits& limits)
{
    return (limits.stop && limits.stop->load(std::memory_order_relaxed)) ||
           (limits.deadline && std::chrono::steady_clock::now() >= *limits.deadline);
}

// Joins the groups of an assignment that keeps every rule but connectivity (each island at its
// number, within lo..hi, no two bridges across each other) by changes that keep those rules;
// true when it ends connected. Cheap, and incomplete: a false answer proves nothing. Gives up at
// the limits' deadline.
class Mender {
public:
    Mender(const Graph& graph, const SearchLimits& limits, const std::vector<std::uint8_t>& lo,
           const std::vector<std::uint8_t>& hi);
    bool mend(Solution& x);

private:
    struct Frame {
        int island, next, pair;
    };
    int find(int i);
    bool join(int a, int b);
    int groups(const Solution& x);
    bool crossesBridge(const Solution& x, int e) const;
    void survey(const Solution& x);
    bool walk(const Solution& x, int e);

    const Graph& g_;
    const SearchLimits& limits_;
    const std::vector<std::uint8_t>& lo_;
    const std::vector<std::uint8_t>& hi_;
    std::vector<int> parent_, saved_, order_, low_;  // groups; the depth-first search's scratch
    std::vector<Frame> stack_;
    std::vector<char> risky_, blocked_;
    std::vector<int> seen_, done_, cost_, from_, via_, path_;  // the walk's scratch, by state
    std::deque<int> deque_;
    int stamp_ = 0;
};

// The first stage, up to `nodeBudget` nodes (0: none of its own). `stopped` set with neither
// maxNodes nor the deadline reached means the budget ended it; `root` then holds the bounds the
// root's propagation proved.
SearchResult branchSearch(const Graph& graph, const SearchLimits& limits, std::uint64_t nodeBudget, Bounds& root);

// The second stage: complete on its own. `known` are solutions found before (they count towards
// maxSolutions and are not found again); `root` narrows the pairs from the start.
SearchResult clauseSearch(const Graph& graph, const SearchLimits& limits, const Bounds& root,
                          std::vector<Solution> known);

}  // namespace kovra::complete::detail
