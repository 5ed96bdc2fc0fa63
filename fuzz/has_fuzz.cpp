// Any bytes as a .has board: a clear refusal (a line and column inside the text and a message) or
// a board that writes back and reads again to the same board, and then a bounded search on it
// whose every solution lays out on the board. The sanitizers turn any step outside a buffer into
// a crash; the node bound keeps each input short.
#include "complete/complete.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using namespace kovra;

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "has_fuzz: broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const complete::HasRead read = complete::readHas(text);
    if (!read.ok) {
        check(read.line >= 1 && read.column >= 1, "a refusal names its place");
        check(!read.message.empty(), "a refusal says why");
        check(read.board.islands.empty(), "a refusal leaves no board");
        return 0;
    }
    const complete::Board& board = read.board;
    check(board.width >= 1 && board.width <= complete::maxHasSize, "width in range");
    check(board.height >= 1 && board.height <= complete::maxHasSize, "height in range");
    const complete::HasRead again = complete::readHas(complete::writeHas(board));
    check(again.ok && again.board.islands.size() == board.islands.size(), "written board reads back");

    const complete::Problem problem = complete::buildProblem(board);
    complete::SearchLimits limits;
    limits.maxNodes = 2000;
    const complete::SearchResult result = complete::search(problem, limits);
    check(result.solutions.size() <= 2, "no more solutions than asked for");
    for (const complete::Solution& solution : result.solutions) {
        check(solution.size() == problem.pairs.size(), "a count for every pair");
        std::vector<int> carried(board.islands.size(), 0);
        for (std::size_t e = 0; e < solution.size(); ++e) {
            carried[static_cast<std::size_t>(problem.pairs[e].a)] += solution[e];
            carried[static_cast<std::size_t>(problem.pairs[e].b)] += solution[e];
        }
        for (std::size_t i = 0; i < carried.size(); ++i)
            check(carried[i] == board.islands[i].number, "every island its number");
        int width = 0;
        check(!complete::solutionCanvas(board, problem, solution, 2, width).empty(), "a solution lays out");
    }
    return 0;
}
