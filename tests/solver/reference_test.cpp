// The solver against the literal reference on generated boards, and the properties every result
// must have.
#include "boards.h"
#include "reference.h"
#include "solver/solver.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace kovra {
namespace {

// The scratch every solve of these tests shares, as a caller that solves many boards keeps one.
SolverState solver;

using testing::boardPicture;

struct Outcome {
    PuzzleState state;
    bool operator==(const Outcome& o) const
    {
        return std::memcmp(state.grid, o.state.grid, sizeof state.grid) == 0 &&
               state.remainingIslands == o.state.remainingIslands &&
               state.islandCount == o.state.islandCount && state.messageIndex == o.state.messageIndex;
    }
};

// Runs both solvers on the board now in `puzzle`; leaves the fast solver's result there.
void expectSameAsReference(const char* what, int seed)
{
    const PuzzleState input = puzzle;
    reference::autoSolve();
    Outcome expected{puzzle};
    puzzle = input;
    autoSolve(puzzle, solver);
    Outcome actual{puzzle};
    if (!(actual == expected)) {
        std::string got = boardPicture();
        puzzle = expected.state;
        ADD_FAILURE() << what << " seed " << seed << ": message " << int(actual.state.messageIndex)
                      << " vs " << int(expected.state.messageIndex) << ", remaining "
                      << actual.state.remainingIslands << " vs " << expected.state.remainingIslands
                      << "\nfast:\n" << got << "\nreference:\n" << boardPicture();
        puzzle = actual.state;
    }
}

int undoneIslands()
{
    int n = 0;
    for (int x = 1; x <= puzzle.boardWidth; ++x)
        for (int y = 1; y <= puzzle.boardHeight; ++y)
            n += isIsland(puzzle.grid[x][y]);
    return n;
}

// Every island done with exactly its number of bridges, all in one group, every bridge cell in a
// run between two islands.
void expectCompleteSolution(const char* what, int seed)
{
    const int w = puzzle.boardWidth, h = puzzle.boardHeight;
    auto code = [&](int x, int y) { return (x < 1 || x > w || y < 1 || y > h) ? 100 : int(puzzle.grid[x][y]); };
    int islands = 0;
    int firstX = 0, firstY = 0;
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) {
            int c = code(x, y);
            ASSERT_FALSE(isIsland(c)) << what << " seed " << seed;
            if (isDoneIsland(c)) {
                ++islands;
                if (!firstX) {
                    firstX = x;
                    firstY = y;
                }
                int up = code(x, y - 1), down = code(x, y + 1), left = code(x - 1, y), right = code(x + 1, y);
                int n = (up > 30 && up < 33 ? up - 30 : 0) + (down > 30 && down < 33 ? down - 30 : 0) +
                        (left > 20 && left < 23 ? left - 20 : 0) + (right > 20 && right < 23 ? right - 20 : 0);
                ASSERT_EQ(n, c - 10) << what << " seed " << seed << " at " << x << "," << y << "\n" << boardPicture();
            }
            if (c == 21 || c == 22) {  // horizontal runs end at islands on both sides
                int l = x, r = x;
                while (code(l, y) == c) --l;
                while (code(r, y) == c) ++r;
                ASSERT_TRUE(isDoneIsland(code(l, y)) && isDoneIsland(code(r, y))) << what << " seed " << seed;
            }
            if (c == 31 || c == 32) {
                int u = y, d = y;
                while (code(x, u) == c) --u;
                while (code(x, d) == c) ++d;
                ASSERT_TRUE(isDoneIsland(code(x, u)) && isDoneIsland(code(x, d))) << what << " seed " << seed;
            }
        }
    // One group: a plain flood over runs.
    static int seen[gridColumns][gridRows];
    std::memset(seen, 0, sizeof seen);
    int stack[gridColumns * gridRows][2];
    int top = 0, reached = 0;
    if (firstX) {
        stack[top][0] = firstX;
        stack[top++][1] = firstY;
        seen[firstX][firstY] = 1;
    }
    const int dxs[4] = {0, 0, -1, 1}, dys[4] = {-1, 1, 0, 0};
    while (top) {
        --top;
        int x = stack[top][0], y = stack[top][1];
        ++reached;
        for (int d = 0; d < 4; ++d) {
            int cx = x + dxs[d], cy = y + dys[d];
            int c = code(cx, cy);
            bool vertical = dys[d] != 0;
            if (!(vertical ? (c == 31 || c == 32) : (c == 21 || c == 22)))
                continue;
            while (code(cx, cy) == c) {
                cx += dxs[d];
                cy += dys[d];
            }
            if (isDoneIsland(code(cx, cy)) && !seen[cx][cy]) {
                seen[cx][cy] = 1;
                stack[top][0] = cx;
                stack[top++][1] = cy;
            }
        }
    }
    EXPECT_EQ(reached, islands) << what << " seed " << seed;
    EXPECT_EQ(puzzle.islandCount, islands);
}

void expectCountsConsistent(const char* what, int seed)
{
    EXPECT_EQ(puzzle.remainingIslands, undoneIslands()) << what << " seed " << seed;
    EXPECT_LE(puzzle.messageIndex, 2) << what << " seed " << seed;
}

struct Family {
    const char* name;
    int count;
    int minW, maxW, minH, maxH;
    int linksPerCell100;  // links attempted per 100 cells
    int maxLength;
};

class SolverAgainstReference : public ::testing::TestWithParam<Family> {
protected:
    void SetUp() override { resetPuzzleState(); }
};

TEST_P(SolverAgainstReference, GeneratedPuzzlesGiveTheSameResult)
{
    const Family f = GetParam();
    int solved = 0;
    for (int seed = 1; seed <= f.count; ++seed) {
        std::mt19937 rng(static_cast<unsigned>(seed * 7919 + f.count));
        int w = std::uniform_int_distribution<int>(f.minW, f.maxW)(rng);
        int h = std::uniform_int_distribution<int>(f.minH, f.maxH)(rng);
        testing::generatePuzzle(rng, w, h, w * h * f.linksPerCell100 / 100 + 1, f.maxLength);
        expectSameAsReference(f.name, seed);
        expectCountsConsistent(f.name, seed);
        if (puzzle.messageIndex == 0) {
            ++solved;
            expectCompleteSolution(f.name, seed);
        }
        if (HasFailure())
            return;
    }
    RecordProperty("solved", solved);
}

INSTANTIATE_TEST_SUITE_P(
    Puzzles, SolverAgainstReference,
    ::testing::Values(Family{"small sparse", 1500, 6, 10, 6, 10, 10, 6},
                      Family{"small crowded", 1500, 6, 10, 6, 10, 60, 3},
                      Family{"medium", 400, 11, 20, 11, 25, 30, 5},
                      Family{"large sparse", 40, 25, 30, 30, 40, 8, 12},
                      Family{"large crowded", 40, 25, 30, 30, 40, 50, 3}),
    [](const ::testing::TestParamInfo<Family>& param) {
        std::string s = param.param.name;
        for (char& c : s)
            if (c == ' ')
                c = '_';
        return s;
    });

TEST(SolverAgainstReferenceOther, NoiseAndLeftoversGiveTheSameResult)
{
    resetPuzzleState();
    for (int seed = 1; seed <= 1500; ++seed) {
        std::mt19937 rng(static_cast<unsigned>(seed));
        int w = std::uniform_int_distribution<int>(6, 16)(rng);
        int h = std::uniform_int_distribution<int>(6, 16)(rng);
        if (seed % 2) {
            testing::generateNoise(rng, w, h, w * h / std::uniform_int_distribution<int>(2, 8)(rng));
        } else {
            testing::generatePuzzle(rng, w, h, w * h / 3, 4);
            testing::sprinkleLeftovers(rng, w * h / 5);
        }
        expectSameAsReference(seed % 2 ? "noise" : "leftovers", seed);
        expectCountsConsistent("noise/leftovers", seed);
        if (puzzle.messageIndex == 0)
            expectCompleteSolution("noise/leftovers", seed);
        if (HasFailure())
            return;
    }
}

// Puzzles and checkerboards with cells changed at random, as the search for hard boards changes
// them: many trial steps, each concluding after the last, so the solver checks its remembered
// trials against a board that keeps changing.
TEST(SolverAgainstReferenceOther, ChangedBoardsGiveTheSameResult)
{
    resetPuzzleState();
    static const char values[] = "...........11111111111122222222233345678";
#ifdef KOVRA_SANITIZED
    const int boards = 600;  // the reference is ten times slower there; the solver's memory is
                             // what the sanitizers watch
#else
    const int boards = 3000;
#endif
    for (int seed = 1; seed <= boards; ++seed) {
        std::mt19937 rng(static_cast<unsigned>(seed));
        int w = std::uniform_int_distribution<int>(8, 14)(rng);
        int h = std::uniform_int_distribution<int>(8, 14)(rng);
        switch (seed % 4) {
        case 0: testing::generatePuzzle(rng, w, h, w * h * 3 / 4, 3); break;
        case 1: testing::generatePuzzle(rng, w, h, w * h / 3, 6); break;
        case 2: testing::checkerboardWithTwoEvery(w, h, std::uniform_int_distribution<int>(2, 9)(rng)); break;
        default: testing::checkerboardWithTwoColumns(w, h, std::uniform_int_distribution<int>(0, 4)(rng)); break;
        }
        for (int k = std::uniform_int_distribution<int>(0, 12)(rng); k > 0; --k) {
            const char c = values[std::uniform_int_distribution<std::size_t>(0, sizeof values - 2)(rng)];
            puzzle.grid[std::uniform_int_distribution<int>(1, w)(rng)][std::uniform_int_distribution<int>(1, h)(rng)] =
                static_cast<std::uint8_t>(c == '.' ? 0 : c - '0');
        }
        expectSameAsReference("changed", seed);
        expectCountsConsistent("changed", seed);
        if (HasFailure())
            return;
    }
}

// Boards on which the solver's memo of surviving trials meets a rarer case, found by comparing
// the solver with that case's check left out.
TEST(SolverAgainstReferenceOther, RareWaysOfTheTrialMemoGiveTheSameResult)
{
    struct Case {
        const char* what;
        std::vector<std::string> board;
    } cases[] = {
        // A conclusion marks done the one island that kept a group of a remembered trial open:
        // checked again, the trial closes that group and contradicts.
        {"a witness marked done",
         {"1.1.2.1.1.1.1", ".1.1.1.1.2.1.", "1.1.1.1.2.1.1", ".1.2.1.1.1.1.", "1.2.1.1.1.1.2",
          ".1.1.1.2.1.1.", "2.1.1.2.1.1.1", ".1...1.1.1.2.", "2.1.1.1.1.2.1", ".1.1.2.2.1.1.",
          "1.1.2.1.1.1.1", ".1.1.1.1.2.1."}},
    };
    for (const Case& c : cases) {
        resetPuzzleState();
        testing::setBoard(c.board);
        expectSameAsReference(c.what, 0);
    }
}

TEST(SolverAgainstReferenceOther, CrowdedCheckerboardsGiveTheSameResult)
{
    resetPuzzleState();
    for (int w : {6, 9, 12}) {
        for (int columns = 0; columns <= 3; ++columns) {
            testing::checkerboardWithTwoColumns(w, w + 2, columns);
            expectSameAsReference("two columns", w * 10 + columns);
            expectCountsConsistent("two columns", w * 10 + columns);
        }
        for (int every : {2, 3, 5}) {
            testing::checkerboardWithTwoEvery(w, w + 2, every);
            expectSameAsReference("two every", w * 10 + every);
            expectCountsConsistent("two every", w * 10 + every);
        }
    }
}

// The hardest boards the search in bench/ found, each solved once by both. The reference takes
// seconds on them, ten times that under the sanitizers, where only the solver runs.
class HardBoards : public ::testing::TestWithParam<testing::NamedBoard> {
protected:
    void SetUp() override { resetPuzzleState(); }
};

TEST_P(HardBoards, GiveTheSameResult)
{
    ASSERT_FALSE(GetParam().rows.empty()) << GetParam().name << " is not a board file";
    testing::setBoard(GetParam().rows);
#ifdef KOVRA_SANITIZED
    autoSolve(puzzle, solver);
#else
    expectSameAsReference(GetParam().name.c_str(), 0);
#endif
    expectCountsConsistent(GetParam().name.c_str(), 0);
    if (puzzle.messageIndex == 0)
        expectCompleteSolution(GetParam().name.c_str(), 0);
}

INSTANTIATE_TEST_SUITE_P(Search, HardBoards, ::testing::ValuesIn(testing::hardBoards()),
                         [](const ::testing::TestParamInfo<testing::NamedBoard>& param) {
                             std::string s = param.param.name;
                             for (char& c : s)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return s;
                         });

// The result depends on the islands alone: whatever the user laid or marked is stripped first.
TEST(SolverAgainstReferenceOther, LeftoversDoNotChangeTheResult)
{
    resetPuzzleState();
    for (int seed = 1; seed <= 200; ++seed) {
        std::mt19937 rng(static_cast<unsigned>(seed));
        auto solution = testing::generatePuzzle(rng, 9, 9, 30, 5);
        const PuzzleState clean = puzzle;
        autoSolve(puzzle, solver);
        const PuzzleState expected = puzzle;
        testing::setBoard(solution);  // the solution itself, laid and unmarked
        for (int x = 1; x <= 9; ++x)
            for (int y = 1; y <= 9; ++y)
                if (seed % 3 == 0 && isIsland(puzzle.grid[x][y]))
                    puzzle.grid[x][y] = static_cast<std::uint8_t>(puzzle.grid[x][y] + 10);
        autoSolve(puzzle, solver);
        ASSERT_EQ(std::memcmp(puzzle.grid, expected.grid, sizeof puzzle.grid), 0) << seed;
        ASSERT_EQ(puzzle.messageIndex, expected.messageIndex);
        ASSERT_EQ(puzzle.remainingIslands, expected.remainingIslands);
        (void)clean;
    }
}

// One step of the solver and of the reference on the board now in `puzzle`; leaves it as it was.
void expectStepSameAsReference(const char* step, void (*fast)(PuzzleState&, SolverState&), void (*literal)(),
                               const char* what, int seed)
{
    const PuzzleState input = puzzle;
    literal();
    Outcome expected{puzzle};
    puzzle = input;
    fast(puzzle, solver);
    Outcome actual{puzzle};
    if (!(actual == expected)) {
        std::string got = boardPicture();
        puzzle = expected.state;
        ADD_FAILURE() << step << " on " << what << " seed " << seed << ": message "
                      << int(actual.state.messageIndex) << " vs " << int(expected.state.messageIndex)
                      << ", remaining " << actual.state.remainingIslands << " vs "
                      << expected.state.remainingIslands << "\nfast:\n" << got << "\nreference:\n"
                      << boardPicture();
    }
    puzzle = input;
}

// The steps one by one, where other code calls them: on boards met halfway through a solve
// (the trial step at a fixpoint of the sweeps or not), with counts the caller set, and on
// damaged boards.
TEST(SolverStepsAgainstReference, SweepFixpointAndTrialStepGiveTheSameResult)
{
    resetPuzzleState();
    for (int seed = 1; seed <= 600; ++seed) {
        std::mt19937 rng(static_cast<unsigned>(seed));
        const int kind = seed % 5;
        int w = std::uniform_int_distribution<int>(6, kind == 3 ? 20 : 14)(rng);
        int h = std::uniform_int_distribution<int>(6, kind == 3 ? 24 : 14)(rng);
        const char* what = "puzzle";
        if (kind == 0) {
            testing::generatePuzzle(rng, w, h, w * h / 2, 3);
        } else if (kind == 1) {
            testing::generatePuzzle(rng, w, h, w * h / 4, 6);
        } else if (kind == 2) {
            what = "leftovers";
            testing::generatePuzzle(rng, w, h, w * h / 3, 4);
            prepareSolve(puzzle, solver);
            testing::sprinkleLeftovers(rng, w * h / 8);
        } else if (kind == 3) {
            what = "crowded";
            testing::checkerboardWithTwoEvery(w, h, std::uniform_int_distribution<int>(2, 9)(rng));
        } else {
            // Stray bridges where no run could lie: beside an island they count, across the
            // water between two islands they block.
            what = "stray bridges";
            w = 6 + w % 3;
            h = 6 + h % 3;
            testing::generatePuzzle(rng, w, h, w * h / 6, 6);
            prepareSolve(puzzle, solver);
            std::uniform_int_distribution<int> px(1, w), py(1, h), coin(0, 1);
            for (int k = std::uniform_int_distribution<int>(1, 2)(rng); k > 0; --k) {
                int x = px(rng), y = py(rng);
                if (puzzle.grid[x][y] == 0)
                    puzzle.grid[x][y] = static_cast<std::uint8_t>(coin(rng) ? 21 + coin(rng) : 31 + coin(rng));
            }
        }
        // Stop partway: after some sweeps and trial steps of the reference. Leftovers are kept
        // as the user left them: bridges that do not run from island to island, stray codes.
        if (kind < 2 || kind == 3)
            prepareSolve(puzzle, solver);
        const int steps = std::uniform_int_distribution<int>(0, kind == 4 ? 1 : 12)(rng);
        for (int k = 0; k < steps && puzzle.messageIndex == 0; ++k) {
            if (k % 3 == 2)
                reference::trialStep();
            else
                reference::deduceSweep();
        }
        puzzle.messageIndex = 0;
        if (seed % 5 == 0)
            puzzle.islandCount += std::uniform_int_distribution<int>(-3, 3)(rng);
        if (seed % 7 == 0)  // a count that reaches 0 early ends the reference's fixpoint early
            puzzle.remainingIslands = static_cast<std::int16_t>(1 + seed % 3);
        expectStepSameAsReference("deduceSweep", &deduceSweep, &reference::deduceSweep, what, seed);
        expectStepSameAsReference("deduceToFixpoint", &deduceToFixpoint, &reference::deduceToFixpoint, what, seed);
        expectStepSameAsReference("trialStep", &trialStep, &reference::trialStep, what, seed);
        if (HasFailure())
            return;
    }
}

// Codes no board the program builds holds, as a damaged file brings them: 9 and 10 are water to
// every scan and run, including the test of an island's neighbour cell.
TEST(SolverOnDamagedBoards, Table)
{
    struct Case {
        const char* what;
        std::vector<std::string> board;
        std::vector<std::string> result;
        int message;
    } cases[] = {
        {"code 9 between two 1s", {"191...", "......", "......", "......", "......", "......"},
         {"a-a...", "......", "......", "......", "......", "......"}, 0},
        {"code 10 between two 1s", {"101...", "......", "......", "......", "......", "......"},
         {"a-a...", "......", "......", "......", "......", "......"}, 0},
        {"codes 9 and 10 under a double run", {"2.....", "9.....", "0.....", "2.....", "......", "......"},
         {"b.....", "H.....", "H.....", "b.....", "......", "......"}, 0},
        {"code 9 next to the island of a longer run", {"2.9.2.", "......", "......", "......", "......", "......"},
         {"b===b.", "......", "......", "......", "......", "......"}, 0},
        {"codes 9 and 10 need a partner all the same", {"19....", "0.....", "......", "......", "......", "......"},
         {"19....", "0.....", "......", "......", "......", "......"}, 1},
    };
    for (const Case& c : cases) {
        resetPuzzleState();
        testing::setBoard(c.board);
        const PuzzleState input = puzzle;
        autoSolve(puzzle, solver);
        std::string result;
        for (const std::string& row : c.result)
            result += (result.empty() ? "" : "\n") + row;
        EXPECT_EQ(boardPicture(), result) << c.what;
        EXPECT_EQ(puzzle.messageIndex, c.message) << c.what;
        puzzle = input;
        expectSameAsReference(c.what, 0);
    }
}

// A damaged file can bring any byte anywhere on the board and in its ring; the solver must stay
// on the board (the sanitizers watch) and still end with one of its three messages.
TEST(SolverOnGarbage, AnyBytesAnywhere)
{
    resetPuzzleState();
    for (int seed = 1; seed <= 400; ++seed) {
        std::mt19937 rng(static_cast<unsigned>(seed));
        int w = std::uniform_int_distribution<int>(6, 30)(rng);
        int h = std::uniform_int_distribution<int>(6, 40)(rng);
        puzzle.boardWidth = static_cast<std::uint8_t>(w);
        puzzle.boardHeight = static_cast<std::uint8_t>(h);
        std::uniform_int_distribution<int> byte(0, 255), small(0, 40);
        for (int x = 0; x < gridColumns; ++x)
            for (int y = 0; y < gridRows; ++y) {
                int b = seed % 2 ? byte(rng) : small(rng);
                puzzle.grid[x][y] = static_cast<std::uint8_t>(b);
            }
        std::uint8_t ring[gridColumns][gridRows];
        std::memcpy(ring, puzzle.grid, sizeof ring);
        const PuzzleState input = puzzle;
        autoSolve(puzzle, solver);
        EXPECT_LE(puzzle.messageIndex, 2);
        EXPECT_EQ(puzzle.remainingIslands, undoneIslands());
        for (int x = 0; x < gridColumns; ++x)
            for (int y = 0; y < gridRows; ++y)
                if (!isOnBoard(x, y)) {
                    ASSERT_EQ(puzzle.grid[x][y], ring[x][y]) << "wrote outside the board at " << x << "," << y;
                }
        if (seed <= 100) {
            puzzle = input;
            expectSameAsReference("garbage", seed);
        }
        // The building blocks on the raw bytes, too.
        puzzle = input;
        for (int x = 0; x <= w + 1; ++x)
            for (int y = 0; y <= h + 1; ++y) {
                countBridges(puzzle, solver, x, y);
                findNeeds(puzzle, solver, x, y, 1 + (x + y) % 3);
            }
        deduceSweep(puzzle, solver);
        checkConnectivity(puzzle, solver);
        trialStep(puzzle, solver);
        for (int x = 0; x < gridColumns; ++x)
            for (int y = 0; y < gridRows; ++y)
                if (!isOnBoard(x, y)) {
                    ASSERT_EQ(puzzle.grid[x][y], ring[x][y]);
                }
        if (HasFailure())
            return;
    }
}

}  // namespace
}  // namespace kovra
