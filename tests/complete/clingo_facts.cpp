/*
 * Writes one board's problem as answer-set facts, each tagged with board number b: one board fact,
 * an island fact per need entry and a pair fact per pair. It then gathers the pairs over each cell
 * to emit cross facts.
 */
#include "clingo_facts.h"

#include <map>
#include <vector>

namespace kovra::completetest {

void writeFacts(std::ostream& out, int b, const complete::Problem& problem)
{
    out << "board(" << b << ").\n";
    for (std::size_t i = 0; i < problem.need.size(); ++i)
        out << "island(" << b << "," << i << "," << problem.need[i] << ").\n";
    std::map<int, std::vector<std::size_t>> covering;
    for (std::size_t e = 0; e < problem.pairs.size(); ++e) {
        out << "pair(" << b << "," << e << "," << problem.pairs[e].a << "," << problem.pairs[e].b << ").\n";
        for (int cell : problem.pairs[e].cells)
            covering[cell].push_back(e);
    }
    // Each ordered pair of distinct pairs sharing a cell gives one fact, so (p,q) and (q,p) both
    // appear, once for every shared cell.
    for (const auto& [cell, pairs] : covering)
        for (std::size_t p : pairs)
            for (std::size_t q : pairs)
                if (p != q)
                    out << "cross(" << b << "," << p << "," << q << ").\n";
}

}  // namespace kovra::completetest
