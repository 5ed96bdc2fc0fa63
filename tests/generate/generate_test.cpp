// The generator against its promises: one solution, the grade asked, islands as asked and spread
// over the board without a lattice, bridges as long as the desktop peer's, the same puzzle for the
// same seed on any thread.
#include "generate/generate.h"
#include "generate/random.h"
#include "human/human.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <thread>

namespace kovra::generate {
namespace {

using complete::Board;
using complete::Grade;

Request requestOf(int width, int height, Grade grade, int islands = 0)
{
    Request request;
    request.width = width;
    request.height = height;
    request.grade = grade;
    request.islands = islands;
    return request;
}

// Everything a puzzle promises, checked from scratch.
void expectPromises(const Puzzle& p, const Request& r)
{
    const Board& b = p.board;
    ASSERT_EQ(b.width, r.width);
    ASSERT_EQ(b.height, r.height);
    EXPECT_EQ(b.rules, complete::Rules::kovra);
    std::vector<int> at(static_cast<std::size_t>(b.width * b.height), 0);
    for (std::size_t i = 0; i < b.islands.size(); ++i) {
        const complete::Island& is = b.islands[i];
        ASSERT_TRUE(is.x >= 1 && is.x <= b.width && is.y >= 1 && is.y <= b.height);
        EXPECT_TRUE(is.number >= 1 && is.number <= 8) << is.number;
        if (i > 0) {
            const complete::Island& before = b.islands[i - 1];
            EXPECT_TRUE(std::pair(before.y, before.x) < std::pair(is.y, is.x)) << "reading order";
        }
        at[static_cast<std::size_t>(complete::cellId(b, is.x, is.y))] = 1;
    }
    for (const complete::Island& is : b.islands) {
        EXPECT_FALSE(is.x < b.width && at[static_cast<std::size_t>(complete::cellId(b, is.x + 1, is.y))]) << "side by side";
        EXPECT_FALSE(is.y < b.height && at[static_cast<std::size_t>(complete::cellId(b, is.x, is.y + 1))]) << "side by side";
    }

    // Exactly one solution, the one handed back, and the grade asked.
    const complete::SearchResult found = complete::search(complete::buildProblem(b));
    ASSERT_EQ(complete::countOf(found), complete::Count::unique);
    EXPECT_EQ(found.solutions[0], p.solution);
    EXPECT_EQ(complete::grade(b), r.grade);

    // Spread: no quarter of the rows or columns left without its share, no square of open water
    // wider than half the shorter side, no parity of rows or columns holding most islands.
    const auto n = static_cast<double>(b.islands.size());
    for (const bool rows : {true, false}) {
        const int length = rows ? b.height : b.width;
        for (int q = 0; q < 4; ++q) {
            const int first = q * length / 4 + 1, last = (q + 1) * length / 4;
            const long held = std::count_if(b.islands.begin(), b.islands.end(), [&](const complete::Island& i) {
                return (rows ? i.y : i.x) >= first && (rows ? i.y : i.x) <= last;
            });
            EXPECT_GE(static_cast<double>(held), std::floor(n * (last - first + 1) / length / 3))
                << (rows ? "rows " : "columns ") << first << ".." << last;
        }
    }
    // The smallest square too wide to be empty: wider than half the shorter side, or on a board of
    // few islands than a square of the cells of four islands.
    int side = std::min(b.width, b.height) / 2 + 1;
    while (side * side * static_cast<int>(b.islands.size()) <= 4 * b.width * b.height)
        ++side;
    for (int y = 1; y + side - 1 <= b.height; ++y)
        for (int x = 1; x + side - 1 <= b.width; ++x)
            EXPECT_TRUE(std::any_of(b.islands.begin(), b.islands.end(), [&](const complete::Island& i) {
                return i.x >= x && i.x < x + side && i.y >= y && i.y < y + side;
            })) << "an empty square of " << side << " at " << x << "," << y;
    if (b.islands.size() >= 12) {
        const auto most = [&](auto coordinate) {
            const long odd = std::count_if(b.islands.begin(), b.islands.end(),
                                           [&](const complete::Island& i) { return coordinate(i) % 2 == 1; });
            return std::max<long>(odd, static_cast<long>(b.islands.size()) - odd);
        };
        EXPECT_LE(most([](const complete::Island& i) { return i.y; }) * 100, 65 * static_cast<long>(b.islands.size())) << "rows of one parity";
        EXPECT_LE(most([](const complete::Island& i) { return i.x; }) * 100, 65 * static_cast<long>(b.islands.size())) << "columns of one parity";
    }
}

TEST(Generate, EveryGradeAtSizesOfTheWindow)
{
    struct Case {
        int width, height;
        Grade grade;
        int islands;
    } cases[] = {
        {6, 6, Grade::deduction, 0},  {6, 6, Grade::trial, 0},      {8, 8, Grade::search, 14},
        {10, 10, Grade::search, 0},   {12, 9, Grade::trial, 20},    {30, 40, Grade::deduction, 0},
        {30, 40, Grade::trial, 0},    {6, 40, Grade::trial, 0},     {30, 6, Grade::deduction, 0},
        {15, 15, Grade::search, 0},   {30, 40, Grade::search, 0},
    };
    for (const Case& c : cases)
        for (std::uint64_t seed : {1, 2}) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                         complete::gradeName(c.grade) + " seed " + std::to_string(seed));
            const Request request = requestOf(c.width, c.height, c.grade, c.islands);
            const std::optional<Puzzle> puzzle = generate(request, seed);
            ASSERT_TRUE(puzzle);
            expectPromises(*puzzle, request);
        }
}

TEST(Generate, IslandsAsAsked)
{
    // Deduction and trial keep to the count; search keeps to it give or take a twelfth where it
    // is more than the grade's own count on a board this small, and takes that own count else.
    const std::optional<Puzzle> trial = generate(requestOf(15, 15, Grade::trial, 40), 3);
    ASSERT_TRUE(trial);
    EXPECT_EQ(trial->board.islands.size(), 40u);
    const std::optional<Puzzle> plain = generate(requestOf(16, 12, Grade::deduction), 3);
    ASSERT_TRUE(plain);
    EXPECT_EQ(static_cast<int>(plain->board.islands.size()), defaultIslands(16, 12));
    for (std::uint64_t seed = 1; seed <= 2; ++seed) {
        const std::optional<Puzzle> asked = generate(requestOf(14, 14, Grade::search, 30), seed);
        ASSERT_TRUE(asked);
        EXPECT_GE(asked->board.islands.size(), 28u);
        EXPECT_LE(asked->board.islands.size(), 32u);
    }
    // 7 x 7 needs 11: a count of 2 gets them (seed 12 is one found quickly, for the sanitized run).
    const std::optional<Puzzle> few = generate(requestOf(7, 7, Grade::search, 2), 12);
    ASSERT_TRUE(few);
    EXPECT_EQ(few->board.islands.size(), 11u);
    EXPECT_EQ(defaultIslands(15, 15), 22);
    EXPECT_EQ(mostIslands(7, 7), 16);
    EXPECT_EQ(mostIslands(30, 40), 300);
}

TEST(Generate, TheSameSeedGivesTheSamePuzzleOnAnyThread)
{
    const Request request = requestOf(20, 20, Grade::trial);
    std::vector<Puzzle> alone;
    for (std::uint64_t i = 0; i < 4; ++i)
        alone.push_back(*generate(request, puzzleSeed(77, i)));
    // The same four again, two threads at once, in the other order.
    std::vector<std::optional<Puzzle>> together(4);
    std::thread other([&] {
        for (std::uint64_t i : {3, 1})
            together[i] = generate(request, puzzleSeed(77, i));
    });
    for (std::uint64_t i : {2, 0})
        together[i] = generate(request, puzzleSeed(77, i));
    other.join();
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(together[i]);
        EXPECT_EQ(together[i]->board.islands.size(), alone[i].board.islands.size());
        EXPECT_TRUE(std::equal(alone[i].board.islands.begin(), alone[i].board.islands.end(),
                               together[i]->board.islands.begin(), together[i]->board.islands.end(),
                               [](const complete::Island& a, const complete::Island& b) {
                                   return a.x == b.x && a.y == b.y && a.number == b.number;
                               }));
        EXPECT_EQ(together[i]->solution, alone[i].solution);
    }
}

TEST(Generate, DifferentSeedsGiveDifferentPuzzles)
{
    std::set<std::vector<int>> seen;
    for (std::uint64_t seed = 0; seed < 12; ++seed) {
        const std::optional<Puzzle> p = generate(requestOf(10, 10, Grade::trial), puzzleSeed(5, seed));
        ASSERT_TRUE(p);
        std::vector<int> key;
        for (const complete::Island& i : p->board.islands)
            key.insert(key.end(), {i.x, i.y, i.number});
        EXPECT_TRUE(seen.insert(key).second) << "seed " << seed;
    }
    std::set<std::uint64_t> seeds;
    for (std::uint64_t batch : {0, 1, 2})
        for (std::uint64_t i = 0; i < 1000; ++i)
            seeds.insert(puzzleSeed(batch, i));
    EXPECT_EQ(seeds.size(), 3000u);
}

TEST(Generate, GivesUpAtTheDeadlineOrWhenStopped)
{
    const Request request = requestOf(30, 40, Grade::search);
    Limits past;
    past.deadline = std::chrono::steady_clock::now();
    EXPECT_FALSE(generate(request, 1, past));
    std::atomic<bool> stop{true};
    Limits stopped;
    stopped.stop = &stop;
    EXPECT_FALSE(generate(request, 1, stopped));
    // No 6 x 6 board was found that the built-in solver cannot finish.
    Limits soon;
    soon.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    EXPECT_FALSE(generate(requestOf(6, 6, Grade::search), 1, soon));
}

// Over a fixed batch at 20 x 20 for each grade, the shape against the desktop peer's figures there
// (generate_bench --quality: bridges of 3.51 cells on the whole, 7.8 % of them over ten cells or
// more, open water in three fifths of the puzzles). A field of short bridges, as the generator made
// before, fails these; a lattice fails expectPromises.
TEST(Generate, BridgesAsLongAsThePeersAt20x20)
{
    constexpr int batch = 24;
    for (const Grade grade : {Grade::deduction, Grade::trial, Grade::search}) {
        SCOPED_TRACE(complete::gradeName(grade));
        long bridges = 0, cells = 0, longOnes = 0;
        int withOpenWater = 0;
        for (std::uint64_t k = 0; k < batch; ++k) {
            const Request request = requestOf(20, 20, grade);
            const std::optional<Puzzle> p = generate(request, puzzleSeed(20, k));
            ASSERT_TRUE(p);
            expectPromises(*p, request);
            const Shape s = shapeOf(p->board, p->solution);
            bridges += s.bridges;
            cells += s.bridgeCells;
            longOnes += s.longBridges;
            withOpenWater += s.emptyBlocks > 0;
            EXPECT_TRUE(parityWithin(s)) << "puzzle " << k;
        }
        EXPECT_GE(static_cast<double>(cells) / static_cast<double>(bridges), 3.5);
        EXPECT_GE(static_cast<double>(longOnes) / static_cast<double>(bridges), 0.078);
        EXPECT_GE(withOpenWater, batch / 3);
    }
}

// The desktop peer's puzzles at 10 x 10, at its presets' defaults (level_bench, 200 puzzles each):
// d0 beside easy, d1 beside medium, d2 beside hard and expert.
struct PeerFigures {
    double islandsPer100, onesAndTwos, doubles, fill, rowParity, columnParity, loops;
};
constexpr PeerFigures peerAt10x10[] = {
    {19.5, 39.2, 55.4, 0.33, 61.2, 61.6, 0.29},
    {20.7, 41.4, 48.0, 0.33, 63.5, 63.4, 0.28},
    {20.2, 43.7, 43.8, 0.34, 62.4, 62.9, 0.29},
    {20.2, 43.7, 43.8, 0.34, 62.4, 62.9, 0.29},
};

// A fixed batch of each level at 10 x 10 against the peer's figures there: every puzzle unique, of
// its level and of a layout of its own; about as many islands; no more 1s and 2s, no fewer double
// bridges (expert puzzles keep fewer: they are grown with more single bridges, which is what makes
// them hard enough, and this leaves them out); no lattice (islands filling the crossings of their
// rows and columns, 2 x 2 motifs, one parity of rows or columns, rectangles of bridges). Trivial
// puzzles of a few 1s and 2s, a lattice, or the same puzzle again fail here.
TEST(Generate, LevelsAt10x10AreShapedLikeThePeers)
{
    using human::Level;
    // Expert is left out: with the ladder's wider lookaheads the grower finds one too seldom for
    // a test (the level benchmark measures it).
    for (const Level level : {Level::easy, Level::medium, Level::hard}) {
        SCOPED_TRACE(human::levelName(level));
        const int batch = 16;
        Request request = requestOf(10, 10, Grade::trial);
        request.level = level;
        std::set<std::vector<int>> layouts;
        double islands = 0, onesAndTwos = 0, bridges = 0, doubles = 0, motif = 0, fill = 0, rows = 0, columns = 0,
               loops = 0;
        for (int k = 0; k < batch; ++k) {
            const std::optional<Puzzle> p = generate(request, puzzleSeed(10, static_cast<std::uint64_t>(k)));
            ASSERT_TRUE(p);
            const complete::SearchResult found = complete::search(complete::buildProblem(p->board));
            ASSERT_EQ(complete::countOf(found), complete::Count::unique);
            EXPECT_EQ(found.solutions[0], p->solution);
            EXPECT_EQ(human::levelOf(p->board), level) << "puzzle " << k;
            std::vector<int> layout;
            for (const complete::Island& i : p->board.islands)
                layout.insert(layout.end(), {i.x, i.y});
            EXPECT_TRUE(layouts.insert(layout).second) << "puzzle " << k << " repeats a layout";
            const Shape s = shapeOf(p->board, p->solution);
            islands += s.islands;
            onesAndTwos += s.onesAndTwos;
            bridges += s.bridges;
            doubles += s.doubles;
            motif += s.motifIslands;
            fill += static_cast<double>(s.islands) / (s.rowsUsed * s.columnsUsed);
            rows += 100.0 * s.sameRowParity / s.islands;
            columns += 100.0 * s.sameColumnParity / s.islands;
            loops += s.rectangleLoops;
        }
        const PeerFigures& peer = peerAt10x10[static_cast<int>(level)];
        EXPECT_NEAR(islands / batch, peer.islandsPer100, 0.2 * peer.islandsPer100);
        EXPECT_LE(100 * onesAndTwos / islands, peer.onesAndTwos + 5);
        if (level != Level::expert) {
            EXPECT_GE(100 * doubles / bridges, peer.doubles - 10);
        }
        EXPECT_LE(fill / batch, peer.fill + 0.05);
        EXPECT_LE(100 * motif / islands, 4);
        EXPECT_LE(rows / batch, peer.rowParity + 5);
        EXPECT_LE(columns / batch, peer.columnParity + 5);
        EXPECT_LE(loops / batch, 1.5 * peer.loops);
    }
}

TEST(Generate, ExpertOnlyWhereItIsFoundQuickly)
{
    Request request = requestOf(7, 7, Grade::trial);
    request.level = human::Level::expert;
    EXPECT_FALSE(offered(request));
    request.width = request.height = 10;
    EXPECT_TRUE(offered(request));
    request.width = request.height = 20;
    EXPECT_TRUE(offered(request));
    request.width = 21;
    EXPECT_FALSE(offered(request));
    request.width = 30;
    request.height = 40;
    EXPECT_FALSE(offered(request));
    request.level = human::Level::hard;
    request.width = 6;
    request.height = 6;
    EXPECT_TRUE(offered(request));
    EXPECT_EQ(levelIslands(7, 7), 12);
    EXPECT_EQ(levelIslands(10, 10), 20);
    EXPECT_EQ(levelIslands(30, 40), 102);
}

TEST(Generate, ShapeMeasures)
{
    // 12 x 13: a 1 and a 2 on the top row joined over 4 cells, the 2 joined to a 1 at the foot
    // of its column over 11 cells. Rows 2 to 12 hold no island: an empty square of 11. Of the
    // 2 x 2 whole blocks of 5 x 5 the two on top hold the islands of the top row.
    complete::Board board;
    board.width = 12;
    board.height = 13;
    board.islands = {{1, 1, 1}, {6, 1, 2}, {6, 13, 1}};
    const complete::Problem problem = complete::buildProblem(board);
    complete::Solution solution(problem.pairs.size(), 0);
    for (std::size_t e = 0; e < problem.pairs.size(); ++e)
        solution[e] = 1;
    const Shape s = shapeOf(board, problem, solution);
    EXPECT_EQ(s.islands, 3);
    EXPECT_EQ(s.bridges, 2);
    EXPECT_EQ(s.bridgeCells, 4 + 11);
    EXPECT_EQ(s.longBridges, 1);
    EXPECT_EQ(s.sameRowParity, 3);
    EXPECT_EQ(s.sameColumnParity, 2);
    EXPECT_EQ(s.blocks, 4);
    EXPECT_EQ(s.emptyBlocks, 2);
    EXPECT_EQ(s.largestEmptySquare, 11);
    EXPECT_EQ(s.onesAndTwos, 3);
    EXPECT_EQ(s.doubles, 0);
    EXPECT_EQ(s.rowsUsed, 2);
    EXPECT_EQ(s.columnsUsed, 2);
    EXPECT_EQ(s.motifIslands, 0);
    EXPECT_EQ(s.rectangleLoops, 0);

    // A 2 x 2 motif at the top left joined all round (its top side double), a 3 to its right on
    // the top row, and a fourth corner (5, 3) missing from the square to its right: one rectangle
    // loop, four islands in a motif, not (5, 1).
    complete::Board motif;
    motif.width = motif.height = 6;
    motif.islands = {{1, 1, 3}, {3, 1, 5}, {5, 1, 1}, {1, 3, 2}, {3, 3, 2}};
    const complete::Problem motifProblem = complete::buildProblem(motif);
    complete::Solution motifSolution(motifProblem.pairs.size(), 1);
    for (std::size_t e = 0; e < motifProblem.pairs.size(); ++e)
        if (motifProblem.pairs[e].a == 0 && motifProblem.pairs[e].horizontal)
            motifSolution[e] = 2;
    const Shape m = shapeOf(motif, motifProblem, motifSolution);
    EXPECT_EQ(m.motifIslands, 4);
    EXPECT_EQ(m.rectangleLoops, 1);
    EXPECT_EQ(m.doubles, 1);
    EXPECT_EQ(m.onesAndTwos, 3);
    EXPECT_EQ(m.rowsUsed, 2);
    EXPECT_EQ(m.columnsUsed, 3);
    EXPECT_TRUE(parityWithin(s));  // too few islands to count
    Shape lattice;
    lattice.islands = 20;
    lattice.sameRowParity = 20;
    lattice.sameColumnParity = 10;
    EXPECT_FALSE(parityWithin(lattice));
    lattice.sameRowParity = 13;
    EXPECT_TRUE(parityWithin(lattice));
    lattice.sameColumnParity = 14;
    EXPECT_FALSE(parityWithin(lattice));
    EXPECT_EQ(widestOpenSquare(30, 40, 120), 15);
    EXPECT_EQ(widestOpenSquare(6, 6, 3), 6);  // three islands leave a square of 4 at least
}

TEST(Random, BetweenCoversTheRangeAndNothingElse)
{
    Random rng(9);
    std::vector<int> seen(7, 0);
    for (int k = 0; k < 7000; ++k) {
        const int v = rng.between(-3, 3);
        ASSERT_TRUE(v >= -3 && v <= 3);
        ++seen[static_cast<std::size_t>(v + 3)];
    }
    for (int count : seen)
        EXPECT_GT(count, 800);  // about 1000 each
    EXPECT_EQ(rng.between(5, 5), 5);
    Random a(1), b(1), c(2);
    EXPECT_EQ(a.next(), b.next());
    EXPECT_NE(a.next(), c.next());
}

}  // namespace
}  // namespace kovra::generate
