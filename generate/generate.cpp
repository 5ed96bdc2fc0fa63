// The driver: grown solutions, cut down to one, kept when their shape and grade are the ones asked.
#include "generate/generate.h"

#include "generate/random.h"
#include "generate/steps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace kovra::generate {

using complete::Board;
using complete::Grade;
using detail::Style;

long stats[8];
namespace {
}
namespace {
static int knobS(const char* name, int fallback) { const char* v = std::getenv(name); return v ? std::atoi(v) : fallback; }

Style styleOf(Grade grade)
{
    switch (grade) {
    case Grade::deduction: return {60, 70, 30, 100, 100, 100, 100};
    case Grade::trial: return {40, 70, 30, 100, 100, 100, 100};
    case Grade::search: return {knobS("DBL", 20), knobS("RDBL", 0), knobS("LOOP", 0), knobS("SF", 100), knobS("SM", 140), knobS("LF", 70), knobS("LM", 90)};
    }
    return {40, 70, 30, 100, 100, 100, 100};
}

std::pair<int, int> islandRange(const Style& style, int width, int height, int wanted)
{
    constexpr int small = 15 * 15, large = 30 * 40;
    const int area = std::clamp(width * height, small, large);
    const auto share = [&](int atSmall, int atLarge) {
        return atSmall + (atLarge - atSmall) * (area - small) / (large - small);
    };
    return {std::max(2, wanted * share(style.smallFewest, style.largeFewest) / 100),
            std::max(2, wanted * share(style.smallMost, style.largeMost) / 100)};
}

// Islands over the whole board: each quarter of the rows and each quarter of the columns holds at
// least a third of its share (rounded down: on a small board a quarter may be a single row), no
// square without islands wider than half the board's shorter side, and no parity of rows or
// columns holding much more than half the islands.
bool shapedWell(const Board& board)
{
    const auto n = static_cast<double>(board.islands.size());
    for (const bool rows : {true, false}) {
        const int length = rows ? board.height : board.width;
        for (int q = 0; q < 4; ++q) {
            const int first = q * length / 4 + 1, last = (q + 1) * length / 4;
            const auto held = std::count_if(board.islands.begin(), board.islands.end(), [&](const complete::Island& i) {
                const int at = rows ? i.y : i.x;
                return at >= first && at <= last;
            });
            if (static_cast<double>(held) < std::floor(n * (last - first + 1) / length / 3))
                return false;
        }
    }
    if (largestEmptySquare(board) > widestOpenSquare(board.width, board.height))
        { ++stats[7]; return false; }
    Shape shape;
    shape.islands = static_cast<int>(board.islands.size());
    for (const complete::Island& i : board.islands) {
        shape.sameRowParity += i.y % 2;
        shape.sameColumnParity += i.x % 2;
    }
    shape.sameRowParity = std::max(shape.sameRowParity, shape.islands - shape.sameRowParity);
    shape.sameColumnParity = std::max(shape.sameColumnParity, shape.islands - shape.sameColumnParity);
    return parityWithin(shape);
}

}  // namespace

int defaultIslands(int width, int height) { return std::max(2, width * height / 8); }

int mostIslands(int width, int height) { return ((width + 1) / 2) * ((height + 1) / 2); }

std::uint64_t puzzleSeed(std::uint64_t batchSeed, std::uint64_t index)
{
    std::uint64_t state = batchSeed;
    state = splitmix64(state) ^ index;
    return splitmix64(state);
}

std::optional<Puzzle> generate(const Request& request, std::uint64_t seed, const Limits& limits)
{
    const Style style = styleOf(request.grade);
    const int wanted = request.islands > 0 ? request.islands : defaultIslands(request.width, request.height);
    const auto [fewest, most] = islandRange(style, request.width, request.height, wanted);
    Random rng(seed);
    const int cuts = knobS("CUTS", 1);
    for (int attempt = 1;; ) {
        if (detail::overLimit(limits))
            return std::nullopt;
        const int target = rng.between(fewest, most);
        const detail::Grown grown = detail::grow(rng, request.width, request.height, style, target);
        ++stats[0];
        // A board too crowded to reach the count, or islands bunched up, is grown again.
        if (static_cast<int>(grown.board.islands.size()) * 5 < fewest * 4 || !shapedWell(grown.board)) {
            ++stats[1];
            if (static_cast<int>(grown.board.islands.size()) * 5 < fewest * 4) ++stats[6];
            continue;
        }
        for (int cut = 0; cut < cuts; ++cut, ++attempt) {
            detail::Grown g = grown;
            const std::optional<std::uint64_t> proofNodes = detail::cutToOne(rng, g, limits, style.repairDoublePercent);
            if (!proofNodes) { ++stats[2]; continue; }
            // What the complete search settles without branching, the built-in solver settles too
            // (so it was on every such board of thousands measured): no use grading it for search.
            if (request.grade == Grade::search && *proofNodes <= 1) { ++stats[3]; continue; }
            for (std::size_t i = 0; i < g.board.islands.size(); ++i)
                g.board.islands[i].number = g.problem.need[i];
            ++stats[4];
            if (complete::grade(g.board) != request.grade)
                continue;
            ++stats[5];
            return Puzzle{std::move(g.board), std::move(g.solution), attempt};
        }
    }
}

}  // namespace kovra::generate
