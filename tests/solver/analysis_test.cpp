// Island analysis and forced bridges: counts, needs, runs and one deduction sweep.
#include "boards.h"
#include "solver/solver.h"

#include <gtest/gtest.h>

#include <vector>

namespace kovra {
namespace {

// The scratch every solve of these tests shares, as a caller that solves many boards keeps one.
SolverState solver;

using testing::boardPicture;
using testing::setBoard;

// Both the puzzle and the solver scratch are globals shared by every test in this file, so each
// test starts from a fresh copy of both.
class IslandAnalysis : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetPuzzleState();
        solver = SolverState{};
    }
};

// The island is at (2,2). In the first case it counts '|' above as 1, '-' on the left as 1, '=' on
// the right as 2 and 'H' below as 2, giving 6. In the second case the same codes point across the
// island instead of toward it, so they count 0.
TEST_F(IslandAnalysis, CountBridgesCountsEachNeighbourInItsOwnOrientation)
{
    struct Case {
        std::vector<std::string> board;
        int expected;
    } cases[] = {
        {{".|.", "-3=", ".H."}, 6},
        {{".-.", "|3|", ".=."}, 0},  // passing runs count nothing
        {{"...", ".3.", "..."}, 0},
        {{".2.", "232", ".2."}, 0},  // islands next to it count nothing
    };
    for (const Case& c : cases) {
        setBoard(c.board);
        EXPECT_EQ(countBridges(puzzle, solver, 2, 2), c.expected) << boardPicture();
    }
}

// Each row gives the island's position, `own` passed as its missing count, and the expected need
// in each direction. In "all four ways" the 4 at (3,3) gets 2 toward the 3 above, 2 toward the 2
// below, 2 toward the 3 on the left and 1 toward the 1 on the right.
TEST_F(IslandAnalysis, FindNeedsTable)
{
    struct Case {
        const char* what;
        std::vector<std::string> board;
        int x, y, own;
        int up, down, left, right;
    } cases[] = {
        {"adjacent island is never a partner", {"2.22"}, 3, 1, 2, 0, 0, 2, 0},
        {"single bridge on the neighbour cell: one more", {"3-3"}, 1, 1, 2, 0, 0, 0, 1},
        {"single bridge toward a done partner: blocked", {"3-c"}, 1, 1, 2, 0, 0, 0, 0},
        {"own missing 1 caps at 1", {"2..2"}, 1, 1, 1, 0, 0, 0, 1},
        {"partner missing 1 caps at 1", {"2..1"}, 1, 1, 2, 0, 0, 0, 1},
        {"full partner gives 0", {"2.1", "..|", "..1"}, 1, 1, 2, 0, 0, 0, 0},
        {"horizontal run across the column blocks", {".2.", "...", "1-1", "...", ".2."}, 2, 1, 2, 0, 0, 0, 0},
        {"double bridge on the line blocks", {"2.H.2"}, 1, 1, 2, 0, 0, 0, 0},
        {"codes 9 and 10 pass beyond the neighbour", {"2.902"}, 1, 1, 2, 0, 0, 0, 2},
        {"code 9 on the neighbour cell is water too", {"29.2"}, 1, 1, 2, 0, 0, 0, 2},
        {"code 10 on the neighbour cell below is water too", {"1", "0", "1"}, 1, 1, 2, 0, 1, 0, 0},
        {"the edge stops every way", {"....", ".2..", "...."}, 2, 2, 2, 0, 0, 0, 0},
        {"all four ways", {"..3..", ".....", "3.4.1", ".....", "..2.."}, 3, 3, 4, 2, 2, 2, 1},
    };
    for (const Case& c : cases) {
        setBoard(c.board);
        // Results come back in the solver's need fields, not as a return value.
        findNeeds(puzzle, solver, c.x, c.y, c.own);
        EXPECT_EQ(solver.needUp, c.up) << c.what;
        EXPECT_EQ(solver.needDown, c.down) << c.what;
        EXPECT_EQ(solver.needLeft, c.left) << c.what;
        EXPECT_EQ(solver.needRight, c.right) << c.what;
    }
}

// Starting at (2,1) and stepping right, cells fill until the partner 2 at (5,1). The second call,
// with the double code, rewrites the same cells from single to double.
TEST_F(IslandAnalysis, LayRunFillsUpToThePartnerAndRaisesAWholeRun)
{
    setBoard({"1...2", ".....", "....."});
    solver.changed = 0;
    layRun(puzzle, solver, 2, 1, 1, 0, cellHorizontal1);
    EXPECT_EQ(boardPicture(), "1---2\n.....\n.....");
    EXPECT_EQ(solver.changed, 1);
    layRun(puzzle, solver, 2, 1, 1, 0, cellHorizontal2);
    EXPECT_EQ(boardPicture(), "1===2\n.....\n.....");
}

// With the ring zeroed, only the board's own width stops the run. It must end at x=5, and columns
// 6 and 7 must keep the 0 written here.
TEST_F(IslandAnalysis, LayRunStopsAtTheBoardEdgeWhateverTheRingHolds)
{
    setBoard({"1....", "....."});
    for (int x = 0; x < gridColumns; ++x)
        for (int y = 0; y < gridRows; ++y)
            if (!isOnBoard(x, y))
                puzzle.grid[x][y] = 0;  // a damaged ring
    layRun(puzzle, solver, 2, 1, 1, 0, cellHorizontal1);
    EXPECT_EQ(boardPicture(), "1----\n.....");
    EXPECT_EQ(puzzle.grid[6][1], 0);
    EXPECT_EQ(puzzle.grid[7][1], 0);
}

struct SweepCase {
    const char* what;
    std::vector<std::string> before;
    std::vector<std::string> after;
    int message;
    // Negative when islands are marked done during the sweep.
    int doneDelta;  // change of remainingIslands
};

// Produces the same '\n'-joined layout as boardPicture, so pictures compare directly.
std::string join(const std::vector<std::string>& rows)
{
    std::string s;
    for (const auto& r : rows)
        s += (s.empty() ? "" : "\n") + r;
    return s;
}

// In the "4 with two ways" case, the 4 at (1,1) sees two 2s with need 2 each, and 2+2 equals its
// 4. Both runs become doubles. Both 2s are marked done, giving -2, while the 4 still shows as 4.
TEST_F(IslandAnalysis, DeduceSweepTable)
{
    const SweepCase cases[] = {
        {"two 1s one cell apart: bridge from the first, the second marked done",
         {"1.1", "...", "..."}, {"1-a", "...", "..."}, 0, -1},
        {"the same pair after a second sweep", {"1-a", "...", "..."}, {"a-a", "...", "..."}, 0, -1},
        {"need 0 toward an adjacent island: both lack room", {"11.", "...", "..."}, {"11.", "...", "..."}, 1, 0},
        {"a lone island sets message 1 and the rest is still swept",
         {"1....", ".....", "..1.1"}, {"1....", ".....", "..1-a"}, 1, -1},
        {"too many bridges end the sweep at once",
         {"1=2", "...", "1.1"}, {"1=2", "...", "1.1"}, 1, 0},
        {"a 4 with two ways of need 2 gets two double runs in one visit",
         {"4.2", "...", "2.."}, {"4=b", "H..", "b.."}, 0, -2},
        {"a 3 with two ways of need 2 gets one bridge each way and stays undone",
         {"3.4.2", ".....", "4.2..", ".....", "2...."},
         {"3-4=2", "|.|..", "4.2..", "H....", "2...."}, 0, 0},
        {"no islands: nothing", {"...", "..."}, {"...", "..."}, 0, 0},
        {"a satisfied island is marked done", {"2=2"}, {"b=b"}, 0, -2},
    };
    for (const SweepCase& c : cases) {
        setBoard(c.before);
        // These sentinels make the effect visible. remainingIslands 100 shows the delta directly,
        // and changed 7 shows the sweep only ever sets it to 1.
        puzzle.messageIndex = 0;
        puzzle.remainingIslands = 100;
        solver.changed = 7;
        deduceSweep(puzzle, solver);
        EXPECT_EQ(boardPicture(), join(c.after)) << c.what;
        EXPECT_EQ(puzzle.messageIndex, c.message) << c.what;
        EXPECT_EQ(puzzle.remainingIslands, 100 + c.doneDelta) << c.what;
        // Set by every change, never cleared by the sweep.
        EXPECT_EQ(solver.changed, c.before == c.after ? 7 : 1) << c.what;
    }
}

TEST_F(IslandAnalysis, ChangedIsSetOnlyWhenTheSweepChangesSomething)
{
    // Each 2 has two ways of need 2, totalling 4 against its 2, so no bridge is forced. The second
    // board, two 1s, is the contrast case where the sweep does change something.
    setBoard({"2...2", ".....", "2...2"});  // a square of 2s: every way has need 2, nothing forced
    solver.changed = 0;
    deduceSweep(puzzle, solver);
    EXPECT_EQ(solver.changed, 0);
    EXPECT_EQ(boardPicture(), "2...2\n.....\n2...2");
    setBoard({"1.1"});
    deduceSweep(puzzle, solver);
    EXPECT_EQ(solver.changed, 1);
}

}  // namespace
}  // namespace kovra
