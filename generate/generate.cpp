// The driver: grown solutions, cut down to one, kept when their shape and grade are the ones asked.
#include "generate/generate.h"

#include "generate/random.h"
#include "generate/steps.h"
#include "solver/solver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace kovra::generate {

using complete::Board;
using complete::Grade;
using detail::Style;

namespace {

// More double bridges make a puzzle easier for the built-in solver: a double run is forced as
// soon as an island has room for nothing else. What it cannot finish is a puzzle whose uniqueness
// rests on connectivity: a tree of single bridges between islands close together in rows and
// columns, so that each has many partners to choose from and only the whole board decides. So the
// search grade grows such a tree in a crowded core and long bridges around it; a fifth of its
// bridges are still doubles, so that its numbers are not all 1s and 2s.
Style styleOf(Grade grade)
{
    switch (grade) {
    case Grade::deduction: return {60, 70, 30, false};
    case Grade::trial: return {40, 70, 30, false};
    case Grade::search: return {20, 0, 0, true};
    }
    return {40, 70, 30, false};
}

// The islands a search puzzle takes by default, as a share of defaultIslands by the board's area:
// a small board needs many more for the built-in solver to get lost (7 x 7 gave no search puzzle
// with fewer than 11 islands in minutes), a large one a few less, which keeps its bridges long
// and the complete search quick. In between in proportion to the area.
int searchPercent(int area)
{
    constexpr std::pair<int, int> anchors[] = {
        {7 * 7, 275}, {10 * 10, 160}, {15 * 15, 120}, {20 * 20, 100}, {30 * 40, 80},
    };
    if (area <= anchors[0].first)
        return anchors[0].second;
    for (std::size_t k = 1; k < std::size(anchors); ++k)
        if (area <= anchors[k].first) {
            const auto [a0, p0] = anchors[k - 1];
            const auto [a1, p1] = anchors[k];
            return p0 + (p1 - p0) * (area - a0) / (a1 - a0);
        }
    return anchors[std::size(anchors) - 1].second;
}

// The island counts an attempt draws from: the count asked for the deduction and trial grades
// (a board that fills up first keeps four fifths of it at least). The search grade takes its own
// default, or the count asked but never fewer than that default where it is the larger (boards
// under 20 x 20), give or take a twelfth, never more than the board holds.
std::pair<int, int> islandRange(const Request& request)
{
    const int plain = defaultIslands(request.width, request.height);
    if (request.grade != Grade::search) {
        const int wanted = request.islands > 0 ? request.islands : plain;
        return {wanted, wanted};
    }
    const int percent = searchPercent(request.width * request.height);
    const int own = plain * percent / 100;
    const int wanted = request.islands <= 0   ? own
                       : percent > 100        ? std::max(request.islands, own)
                                              : request.islands;
    const int most = mostIslands(request.width, request.height);
    const int target = std::clamp(wanted, 2, most);
    return {std::max(2, target - target / 12), std::min(most, target + target / 12)};
}

// Islands over the whole board: each quarter of the rows and each quarter of the columns holds at
// least a third of its share (rounded down: on a small board a quarter may be a single row), no
// square without islands wider than widestOpenSquare, and no parity of rows or columns holding
// much more than half the islands.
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
    if (largestEmptySquare(board) > widestOpenSquare(board.width, board.height, static_cast<int>(board.islands.size())))
        return false;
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

int defaultIslands(int width, int height) { return std::max(4, width * height / 10); }

int levelIslands(int width, int height)
{
    // Islands per 1000 cells at these areas (measured on the peer's puzzles by level_bench).
    constexpr std::pair<int, int> anchors[] = {
        {7 * 7, 240}, {10 * 10, 200}, {15 * 15, 160}, {20 * 20, 133}, {30 * 40, 85},
    };
    const int area = width * height;
    int perMille = anchors[std::size(anchors) - 1].second;
    if (area <= anchors[0].first)
        perMille = anchors[0].second;
    else
        for (std::size_t k = 1; k < std::size(anchors); ++k)
            if (area <= anchors[k].first) {
                const auto [a0, p0] = anchors[k - 1];
                const auto [a1, p1] = anchors[k];
                perMille = p0 + (p1 - p0) * (area - a0) / (a1 - a0);
                break;
            }
    return std::clamp((area * perMille + 500) / 1000, 4, mostIslands(width, height));
}

bool offered(const Request& request)
{
    const int cells = request.width * request.height;
    return request.level != human::Level::expert || (cells >= expertLeastCells && cells <= expertMostCells);
}

int mostIslands(int width, int height) { return ((width + 1) / 2) * ((height + 1) / 2); }

std::uint64_t puzzleSeed(std::uint64_t batchSeed, std::uint64_t index)
{
    std::uint64_t state = batchSeed;
    state = splitmix64(state) ^ index;
    return splitmix64(state);
}

namespace {

constexpr int maxMoves = 24;

// The rung of the hardest technique a puzzle needs, 1..6.
int hardestRank(const human::Result& rated)
{
    int hardest = 0;
    for (int t = 0; t < human::techniqueCount; ++t)
        if (rated.counts[static_cast<std::size_t>(t)] > 0)
            hardest = std::max(hardest, human::techniqueRank(static_cast<human::Technique>(t)));
    return hardest;
}

std::optional<Puzzle> generateLevel(const Request& request, std::uint64_t seed, const Limits& limits)
{
    const human::Level level = *request.level;
    Style style{50, 70, 15, false};
    // Double bridges make a puzzle easier; the harder levels are grown with fewer, but on a small
    // board with enough that their numbers are not mostly 1s and 2s (the steps towards a harder
    // level take bridges away). A large board keeps more of them whatever the level.
    const bool large = request.width * request.height >= 15 * 15;
    switch (level) {
    case human::Level::easy: style.doublePercent = 55; break;
    case human::Level::medium: style.doublePercent = large ? 45 : 70; break;
    case human::Level::hard: style.doublePercent = large ? 45 : 65; break;
    case human::Level::expert: style.doublePercent = 20; break;
    }
    style.longBridges = large;
    style.offLattice = true;
    const int wanted = request.islands > 0 ? request.islands : levelIslands(request.width, request.height);
    Random rng(seed);
    human::Limits humanLimits;
    humanLimits.deadline = limits.deadline;
    humanLimits.stop = limits.stop;
    for (int attempt = 1;; ++attempt) {
        if (detail::overLimit(limits))
            return std::nullopt;
        detail::Grown g = detail::grow(rng, request.width, request.height, style, wanted);
        if (static_cast<int>(g.board.islands.size()) < (wanted * 4 + 4) / 5 || !shapedWell(g.board))
            continue;
        // Islands at the corners of a 2 x 2 lattice motif: at most 3 in 100 (none on a small
        // board), which the choice of puzzles of a level would otherwise raise.
        if (shapeOf(g.board, g.problem, g.solution).motifIslands * 100 > 3 * static_cast<int>(g.board.islands.size()))
            continue;
        if (!detail::cutToOne(rng, g, limits, style.repairDoublePercent))
            continue;
        // Steered towards the level: a puzzle too easy has a bridge moved or taken away, one too
        // hard gains one, and is cut down to one solution again. Going harder, a step that leaves
        // the puzzle easier (its hardest technique lower on the ladder) is undone: a climb of a
        // few steps before the solution is grown anew. The expert level is not steered: its
        // ratings cost the most, and steps towards it seldom got there.
        std::optional<detail::Grown> kept;
        int keptScore = -1;
        for (int move = 0;; ++move) {
            for (std::size_t i = 0; i < g.board.islands.size(); ++i)
                g.board.islands[i].number = g.problem.need[i];
            const human::Result rated = human::rate(g.board, humanLimits);
            if (!rated.level)
                break;
            const human::Level now = *rated.level;
            if (now == level)
                return Puzzle{std::move(g.board), std::move(g.solution), attempt};
            if (move == (level == human::Level::expert ? 0 : maxMoves))
                break;
            if (now < level) {
                const int score = hardestRank(rated);
                if (score < keptScore && kept)
                    g = *kept;
                else {
                    kept = g;
                    keptScore = score;
                }
            }
            if (!detail::nudge(rng, g, now < level) || !detail::cutToOne(rng, g, limits, style.repairDoublePercent))
                break;
        }
    }
}

}  // namespace

std::optional<Puzzle> generate(const Request& request, std::uint64_t seed, const Limits& limits)
{
    if (request.level)
        return generateLevel(request, seed, limits);
    const Style style = styleOf(request.grade);
    const auto [fewest, most] = islandRange(request);
    Random rng(seed);
    SolverState solver;  // the built-in solver's scratch, kept for every grading of this call
    for (int attempt = 1;; ++attempt) {
        if (detail::overLimit(limits))
            return std::nullopt;
        const int target = rng.between(fewest, most);
        detail::Grown g = detail::grow(rng, request.width, request.height, style, target);
        // A board too crowded to reach the count, or of the wrong shape, is grown again. The
        // search grade needs its count: short of it the built-in solver is seldom lost.
        const int enough = request.grade == Grade::search ? fewest : (fewest * 4 + 4) / 5;
        if (static_cast<int>(g.board.islands.size()) < enough || !shapedWell(g.board))
            continue;
        const std::optional<std::uint64_t> proofNodes = detail::cutToOne(rng, g, limits, style.repairDoublePercent);
        if (!proofNodes)
            continue;
        // What the complete search settles without branching, the built-in solver settles too
        // (so it was on every such board of thousands measured): no use grading it for search.
        if (request.grade == Grade::search && *proofNodes <= 1)
            continue;
        for (std::size_t i = 0; i < g.board.islands.size(); ++i)
            g.board.islands[i].number = g.problem.need[i];
        if (complete::grade(g.board, solver) != request.grade)
            continue;
        return Puzzle{std::move(g.board), std::move(g.solution), attempt};
    }
}

}  // namespace kovra::generate
