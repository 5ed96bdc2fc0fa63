// The connectivity check: closed groups of done islands smaller than the puzzle.
#include "boards.h"
#include "solver/solver.h"

#include <gtest/gtest.h>

#include <vector>

namespace kovra {
namespace {

// The scratch every solve of these tests shares, as a caller that solves many boards keeps one.
SolverState solver;

TEST(Connectivity, Table)
{
    // islandCount is set by hand because a closed group passes only when its size reaches that
    // count. groupSize starts at -1 and is checked only when a case expects a value. In "a-a.1"
    // the done pair forms a closed group of 2, which is below 3, so message 1 is set.
    struct Case {
        const char* what;
        std::vector<std::string> board;
        int islandCount;
        int message;
        int groupSize;  // of the last flood, when it matters (-1 otherwise)
    } cases[] = {
        {"no done island: no flood, no message", {"1.1", "...", "2.2"}, 4, 0, -1},
        {"all done in one group", {"a-b-a", "....."}, 3, 0, 3},
        {"a closed pair of done 1s while another island exists", {"a-a.1", "....."}, 3, 1, 2},
        {"an open group however small", {"a-2.1", "....."}, 3, 0, -1},
        {"the first closed group in visiting order ends the check",
         {"a-a....", ".......", "a-b-a.1"}, 6, 1, 2},
        {"a link to an undone island through islands an earlier open flood marked",
         {"b-c-a", "|....", "b-1.."}, 5, 0, -1},
        {"an island reached twice in one flood is counted once", {"b-b", "|.|", "b-b", "...", "1.."}, 5, 1, 4},
        {"a closed group as large as the puzzle passes", {"b-b", "|.|", "b-b"}, 4, 0, 4},
    };
    for (const Case& c : cases) {
        resetPuzzleState();
        testing::setBoard(c.board);
        puzzle.islandCount = c.islandCount;
        solver.groupSize = -1;
        checkConnectivity(puzzle, solver);
        EXPECT_EQ(puzzle.messageIndex, c.message) << c.what;
        if (c.groupSize >= 0) {
            EXPECT_EQ(solver.groupSize, c.groupSize) << c.what;
        }
    }
}

// Starting from all-untouched marks, the flood from (1,1) takes the three done islands and the two
// bridge cells between them. All five are marked visitEarlier, and with no undone neighbour
// groupOpen stays 0. The 1 at (1,3) is left untouched, so findFrontier finds nothing waiting.
TEST(Connectivity, FloodMarksEverythingItReachedAsEarlier)
{
    resetPuzzleState();
    testing::setBoard({"a-b-a", ".....", "1...."});
    for (auto& column : solver.visit)
        for (auto& mark : column)
            mark = visitUntouched;
    floodGroup(puzzle, solver, 1, 1);
    EXPECT_EQ(solver.groupOpen, 0);
    EXPECT_EQ(solver.groupSize, 3);
    for (int x = 1; x <= 5; ++x)
        EXPECT_EQ(solver.visit[x][1], visitEarlier) << x;
    EXPECT_EQ(solver.visit[1][3], visitUntouched);
    findFrontier(puzzle, solver);
    EXPECT_EQ(solver.frontierFound, 0);
}

// Both (4,1) and (1,2) are waiting, and findFrontier picks (1,2). This shows the visiting order
// scans the x column first, then y.
TEST(Connectivity, FrontierIsTheFirstWaitingIslandInVisitingOrder)
{
    resetPuzzleState();
    testing::setBoard({"...a", "a-b.", "...."});
    for (auto& column : solver.visit)
        for (auto& mark : column)
            mark = visitUntouched;
    solver.visit[4][1] = visitWaiting;
    solver.visit[1][2] = visitWaiting;
    findFrontier(puzzle, solver);
    EXPECT_EQ(solver.frontierFound, 1);
    EXPECT_EQ(solver.frontierX, 1);
    EXPECT_EQ(solver.frontierY, 2);
}

}  // namespace
}  // namespace kovra
