// The solution check: one table of boards, each with the first fault it must report.
#include "support.h"

#include <gtest/gtest.h>

namespace kovra::clitest {
namespace {

// One table row: a board picture, the cell where the check must stop, and the wording it must give
// there.
struct CheckCase {
    const char* name;
    Picture board;
    // A 1-based cell; x of 0 means the board must pass, and y is then 0 too.
    int x, y;  // 0: a solution
    const char* says;
};

// Pictures use digits for islands and letters for done islands ('d' is a done 4). Horizontal runs
// are '-' for one bridge and '=' for two; vertical runs are '|' and '"'. In "1-4==2", the 4 gets 1
// + 2 from the sides and 2 from below, giving the 5 the message names.
const CheckCase checkCases[] = {
    {"solution with done and undone islands", {
        "1-5==2",
        "..\"...",
        "..3..1",
        "..|..|",
        "2=d--2",
        "......"}, 0, 0, ""},
    {"no islands", {
        "......",
        "......",
        "......",
        "......",
        "......",
        "......"}, 0, 0, ""},
    {"neighbouring islands need no bridge", {
        "11-2..",
        "|..|..",
        "|..|..",
        "2--2..",
        "......",
        "......"}, 0, 0, ""},
    {"island short of its number", {
        "1-4==2",
        "..\"...",
        "..3..1",
        "..|..|",
        "2=4--2",
        "......"}, 3, 1, "island 4 carries 5 bridges"},
    {"run ends in the water", {
        "1-5==2",
        "..\"...",
        "..3..1",
        "..|..|",
        "2=4-.2",
        "......"}, 4, 5, "does not reach an island on the right"},
    {"run off the edge", {
        "-1....",
        "......",
        "......",
        "......",
        "......",
        "......"}, 1, 1, "runs off the board on the left"},
    {"vertical run off the bottom", {
        "1.....",
        "|.....",
        "|.....",
        "|.....",
        "|.....",
        "|....."}, 1, 6, "runs off the board below"},
    {"one run of two codes", {
        "1-=1..",
        "......",
        "......",
        "......",
        "......",
        "......"}, 2, 1, "between one and two bridges on the right"},
    {"crossing", {
        "..1...",
        "2-|-2.",
        "..1...",
        "......",
        "......",
        "......"}, 2, 2, "bridges cross"},
    {"two groups", {
        "1-1...",
        "......",
        "......",
        "......",
        "1....1",
        "|....|",
        "1....1"}, 1, 5, "not connected to the island at (1, 1)"},
};

TEST(CheckSolution, ReportsTheFirstFaultWithItsCell)
{
    // The board is cleared between cases, so nothing from the previous picture remains around a
    // smaller one.
    for (const CheckCase& c : checkCases) {
        resetPuzzleState();
        setBoard(c.board);
        const cli::CheckFault fault = cli::checkSolution();
        // found must be false exactly when x is 0. The empty says string then matches any message.
        EXPECT_EQ(fault.found, c.x != 0) << c.name << ": " << fault.message;
        EXPECT_EQ(fault.x, c.x) << c.name;
        EXPECT_EQ(fault.y, c.y) << c.name;
        EXPECT_NE(fault.message.find(c.says), std::string::npos) << c.name << ": " << fault.message;
    }
}

TEST(CheckSolution, CodesNoBoardHoldsAreFaultsAndTheRingIsNeverTrusted)
{
    resetPuzzleState();
    setBoard({
        "1=1...",
        "......",
        "......",
        "......",
        "......",
        "......"});
    // Writing an arbitrary code inside the board must give a fault at that cell that names the
    // code.
    puzzle.grid[4][3] = 19;
    cli::CheckFault fault = cli::checkSolution();
    EXPECT_EQ(fault.x, 4);
    EXPECT_EQ(fault.y, 3);
    EXPECT_NE(fault.message.find("cell code 19"), std::string::npos) << fault.message;

    // A ring cell holding an island (a damaged file) does not end a run at the board's edge.
    setBoard({
        "-1....",
        "......",
        "......",
        "......",
        "......",
        "......"});
    // grid[0][1] lies in the outside ring left of (1, 1). An island written there must not end the
    // run, which still counts as running off the board.
    puzzle.grid[0][1] = 1;
    fault = cli::checkSolution();
    EXPECT_EQ(fault.x, 1);
    EXPECT_NE(fault.message.find("off the board"), std::string::npos) << fault.message;
}

}  // namespace
}  // namespace kovra::clitest
