// prepareSolve, trialStep and autoSolve: how a solve ends.
#include "boards.h"
#include "reference.h"
#include "solver/solver.h"

#include <gtest/gtest.h>

#include <vector>

namespace kovra {
namespace {

// The scratch every solve of these tests shares, as a caller that solves many boards keeps one.
SolverState solver;

using testing::boardPicture;
using testing::setBoard;

std::string join(const std::vector<std::string>& rows)
{
    std::string s;
    for (const auto& r : rows)
        s += (s.empty() ? "" : "\n") + r;
    return s;
}

class Driver : public ::testing::Test {
protected:
    void SetUp() override { resetPuzzleState(); }
};

TEST_F(Driver, PrepareSolveKeepsOnlyTheIslands)
{
    setBoard({"b=b.", "|..9", "H1.0", "c-d."});
    puzzle.messageIndex = 5;
    prepareSolve(puzzle, solver);
    EXPECT_EQ(boardPicture(), "2.2.\n...9\n.1.0\n3.4.");
    EXPECT_EQ(puzzle.remainingIslands, 5);
    EXPECT_EQ(puzzle.islandCount, 5);
    EXPECT_EQ(puzzle.messageIndex, 0);
}

TEST_F(Driver, AutoSolveTable)
{
    struct Case {
        const char* what;
        std::vector<std::string> board;
        std::vector<std::string> result;
        int message;
        int remaining;
    } cases[] = {
        {"no islands", {"....", "...."}, {"....", "...."}, 0, 0},
        {"the sweeps alone solve it", {"1.2.1", ".....", "....."}, {"a-b-a", ".....", "....."}, 0, 0},
        {"user bridges and done marks are removed first", {"a.b-1", "|....", "....."},
         {"a-b-a", ".....", "....."}, 0, 0},
        {"the sweeps complete two separate groups", {"1.1.", "....", ".1.1"}, {"a-a.", "....", ".a-a"}, 1, 0},
        {"a sweep of the driver finds too few partners", {"1....", ".....", "..2.1"},
         {"1....", ".....", "..2-1"}, 1, 3},
        {"only an island missing four could advance it: the last fixpoint stays",
         {"3.4.3", ".....", "4.4.4", ".....", "3.4.3"}, {"3-4-3", "|...|", "4.4.4", "|...|", "3-4-3"}, 2, 9},
        {"a trial concludes and the driver sweeps on", {"2.2", "...", "2.2"}, {"b-b", "|.|", "b-b"}, 0, 0},
    };
    for (const Case& c : cases) {
        setBoard(c.board);
        autoSolve(puzzle, solver);
        EXPECT_EQ(boardPicture(), join(c.result)) << c.what;
        EXPECT_EQ(puzzle.messageIndex, c.message) << c.what;
        EXPECT_EQ(puzzle.remainingIslands, c.remaining) << c.what;
    }
}

// When the trial step gives up, the board is the last fixpoint of the driver's sweeps.
TEST_F(Driver, GivingUpLeavesTheLastFixpoint)
{
    setBoard({"3.5.3", ".....", "5.6.5", ".....", "3.5.3"});
    const PuzzleState input = puzzle;
    autoSolve(puzzle, solver);
    ASSERT_EQ(puzzle.messageIndex, 2);
    const std::string solved = boardPicture();
    puzzle = input;
    prepareSolve(puzzle, solver);
    do {
        solver.changed = 0;
        deduceSweep(puzzle, solver);
    } while (solver.changed);
    EXPECT_EQ(boardPicture(), solved);
}

TEST_F(Driver, TwoMissingTrialLaysOneBridgeTowardTheWayItCouldNotDoWithout)
{
    // The 2 can take two bridges up and two down. Doing without up means a double run down,
    // which leaves the 4 and the 3 short: one bridge goes up.
    setBoard({"4.3", "...", "2..", "...", "3.."});
    prepareSolve(puzzle, solver);
    trialStep(puzzle, solver);
    EXPECT_EQ(puzzle.messageIndex, 0);
    EXPECT_EQ(boardPicture(), "4.3\n|..\n2..\n...\n3..");
    EXPECT_EQ(puzzle.remainingIslands, 4);
}

TEST_F(Driver, OneMissingTrialsThatAllSurviveOrAllFailConcludeNothing)
{
    // Two 1s that could each pair either way: both directions survive, no conclusion.
    setBoard({"1.1", "...", "1.1"});
    prepareSolve(puzzle, solver);
    trialStep(puzzle, solver);
    EXPECT_EQ(puzzle.messageIndex, 2);
    EXPECT_EQ(boardPicture(), "1.1\n...\n1.1");
    // A closed pair already on the board makes every trial fail: the 1s conclude nothing.
    setBoard({"a-a...", "......", "1.1.1."});
    puzzle.islandCount = 5;
    puzzle.remainingIslands = 3;
    trialStep(puzzle, solver);
    EXPECT_EQ(puzzle.messageIndex, 2);
    EXPECT_EQ(puzzle.remainingIslands, 3);
}

TEST_F(Driver, ClosedGroupAtTheFixpointConcludesOnTheFirstTwoMissingIsland)
{
    // Every trial contradicts; the first island missing two with a way of need 2 gets a bridge.
    setBoard({"a-a...", "......", "2...2."});
    puzzle.islandCount = 4;
    puzzle.remainingIslands = 2;
    trialStep(puzzle, solver);
    EXPECT_EQ(puzzle.messageIndex, 0);
    EXPECT_EQ(boardPicture(), "a-a...\n......\n2---2.");
}

// The two-missing trial that leaves out a way while the others add up to more than two gives
// the island more bridges than its number; a contradiction then proves nothing. On this solvable
// puzzle drawing a bridge from it ends in "not consistent"; the solver solves it.
TEST_F(Driver, SolvablePuzzleThatAnUnsoundTwoMissingTrialWouldCallInconsistent)
{
    const std::vector<std::string> board = {
        "1......2.", ".........", "2.2.3..4.", ".........", ".........", ".........",
        "3...6..2.", ".........", ".........", "3..2.....", "2...4....",
    };
    setBoard(board);
    reference::autoSolve(false);
    EXPECT_EQ(puzzle.messageIndex, 1);
    setBoard(board);
    autoSolve(puzzle, solver);
    EXPECT_EQ(puzzle.messageIndex, 0);
    EXPECT_EQ(puzzle.remainingIslands, 0);
    EXPECT_EQ(puzzle.islandCount, 13);
}

TEST_F(Driver, RemainingIslandsAlwaysCountsTheUndoneIslands)
{
    for (const auto& b : {std::vector<std::string>{"3.5.3", ".....", "5.6.5", ".....", "3.5.3"},
                          std::vector<std::string>{"1....", ".....", "..2.1"},
                          std::vector<std::string>{"1.1.", "....", ".1.1"}}) {
        setBoard(b);
        puzzle.remainingIslands = 77;
        autoSolve(puzzle, solver);
        int undone = 0;
        for (int x = 1; x <= puzzle.boardWidth; ++x)
            for (int y = 1; y <= puzzle.boardHeight; ++y)
                undone += isIsland(puzzle.grid[x][y]);
        EXPECT_EQ(puzzle.remainingIslands, undone);
    }
}

}  // namespace
}  // namespace kovra
