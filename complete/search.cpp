// The complete search: the branching stage first, the clause stage for the boards it does not
// decide quickly.
#include "complete/stages.h"

#include <algorithm>
#include <utility>

namespace kovra::complete {

namespace detail {

Graph::Graph(const Problem& problem)
    : n(static_cast<int>(problem.need.size())), m(static_cast<int>(problem.pairs.size())), need(problem.need)
{
    pairA.resize(m);
    pairB.resize(m);
    least.assign(m, 0);
    most.assign(m, 2);
    if (problem.least.size() == static_cast<std::size_t>(m))
        least = problem.least;
    if (problem.most.size() == static_cast<std::size_t>(m))
        most = problem.most;
    adjStart.assign(n + 1, 0);
    for (int e = 0; e < m; ++e) {
        pairA[e] = problem.pairs[e].a;
        pairB[e] = problem.pairs[e].b;
        ++adjStart[pairA[e] + 1];
        ++adjStart[pairB[e] + 1];
    }
    for (int i = 0; i < n; ++i)
        adjStart[i + 1] += adjStart[i];
    adjPair.resize(adjStart[n]);
    std::vector<int> fill(adjStart.begin(), adjStart.end() - 1);
    for (int e = 0; e < m; ++e) {
        adjPair[fill[pairA[e]]++] = e;
        adjPair[fill[pairB[e]]++] = e;
    }

    // Pairs that cover the same cell cross. Per cell, the pairs covering it; then every two of
    // them exclude each other.
    std::vector<std::pair<int, int>> covers;  // (cell, pair)
    for (int e = 0; e < m; ++e)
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
    crossStart.assign(m + 1, 0);
    for (const auto& [e, f] : crossings)
        ++crossStart[e + 1];
    for (int e = 0; e < m; ++e)
        crossStart[e + 1] += crossStart[e];
    crossPair.resize(crossings.size());
    for (std::size_t k = 0; k < crossings.size(); ++k)
        crossPair[k] = crossings[k].second;  // sorted by first, so already in place
}

}  // namespace detail

namespace {

// Nodes the branching stage may spend. It decides nearly every board in far fewer; a board it
// has not decided by then is one where it would wander (the tail), which the clause stage's
// learning avoids. 100 up to 200 islands, then falling with the square of the islands (25 at
// 400, 4 at 900): a node's propagation costs more the larger the board, and there the clause
// stage decides the boards the branching stage leaves sooner than more nodes would.
std::uint64_t branchBudget(int islands)
{
    const std::uint64_t square = static_cast<std::uint64_t>(islands) * static_cast<std::uint64_t>(islands);
    return std::clamp<std::uint64_t>(4'000'000 / std::max<std::uint64_t>(square, 1), 1, 100);
}

}  // namespace

SearchResult search(const Problem& problem, const SearchLimits& limits)
{
    SearchResult result;
    if (detail::pastDeadline(limits)) {
        result.stopped = true;
        return result;
    }
    const detail::Graph graph(problem);
    detail::Bounds root;
    result = detail::branchSearch(graph, limits, branchBudget(graph.n), root);
    const bool outOfLimits = (limits.maxNodes != 0 && result.nodes >= limits.maxNodes) || detail::pastDeadline(limits);
    if (!result.stopped || outOfLimits)
        return result;

    SearchLimits rest = limits;
    if (rest.maxNodes != 0)
        rest.maxNodes -= result.nodes;
    const std::uint64_t spent = result.nodes;
    result = detail::clauseSearch(graph, rest, root, std::move(result.solutions));
    result.nodes += spent;
    return result;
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
