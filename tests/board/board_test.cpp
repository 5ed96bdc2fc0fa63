/*
 * Checks the shared puzzle state after resetPuzzleState and resetBoard. It covers start values,
 * the board of empty cells inside a ring of outside cells, and which fields resetBoard clears or
 * keeps. It also covers the column-by-column grid layout, the status message table and the island
 * cell codes. Fixture tests start from resetPuzzleState, since every test reads and writes the
 * same puzzle object.
 */
#include "board/board.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kovra {
namespace {

class ResetBoardTest : public ::testing::Test {
protected:
    // Earlier tests leave their own values in puzzle, so each fixture test starts from the state
    // resetPuzzleState leaves.
    void SetUp() override { resetPuzzleState(); }
};

// resetPuzzleState alone sets a 9 x 9 size but does not lay out the ring, so even the far corner
// grid[32][46] is still 0. initState stays 0 here, while resetBoard sets it to 1.
TEST_F(ResetBoardTest, StartValuesHaveNoOutsideRingYet)
{
    EXPECT_EQ(puzzle.boardWidth, 9);
    EXPECT_EQ(puzzle.boardHeight, 9);
    EXPECT_EQ(puzzle.initState, 0);
    EXPECT_EQ(puzzle.selectedNumber, 1);
    EXPECT_EQ(puzzle.grid[0][0], 0);
    // In a 33 x 47 grid, [32][46] is the last element.
    EXPECT_EQ(puzzle.grid[32][46], 0);
}

TEST_F(ResetBoardTest, BoardIsEmptyAndEverythingElseOutside)
{
    struct Case {
        int w, h;
    };
    // Board cells are 1..w by 1..h. Column 0, row 0 and everything past w or h must be outside.
    // For 6 x 6 that is 36 empty cells, and grid[7][1] is already outside.
    for (Case c : {Case{6, 6}, Case{30, 40}, Case{9, 9}, Case{17, 23}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        // Filling the grid with 7 first shows that resetBoard rewrites every cell of the grid, not
        // only the board area.
        std::memset(puzzle.grid, 7, sizeof puzzle.grid);
        puzzle.boardWidth = static_cast<std::uint8_t>(c.w);
        puzzle.boardHeight = static_cast<std::uint8_t>(c.h);
        resetBoard();
        int empty = 0;
        for (int x = 0; x < gridColumns; ++x)
            for (int y = 0; y < gridRows; ++y) {
                bool inside = x >= 1 && x <= c.w && y >= 1 && y <= c.h;
                ASSERT_EQ(puzzle.grid[x][y], inside ? cellEmpty : cellOutside) << x << "," << y;
                empty += inside;
            }
        EXPECT_EQ(empty, c.w * c.h);
    }
}

// resetBoard puts mode, palette choice, message and initState back and zeroes the history arrays.
// The size, historyLength, resizePending and both island counters survive, even though
// historyLength then counts zeroed entries.
TEST_F(ResetBoardTest, ClearsHistoryAndModeButKeepsSizeCountersAndFlags)
{
    puzzle.boardWidth = 12;
    puzzle.boardHeight = 7;
    puzzle.mode = modeSolved;
    puzzle.selectedNumber = 8;
    puzzle.messageIndex = 2;
    puzzle.initState = 2;
    puzzle.resizePending = 1;
    puzzle.historyLength = 57;
    puzzle.remainingIslands = 4;
    puzzle.islandCount = 11;
    // Nonzero filler makes the zeroing of all historyCapacity entries visible.
    std::memset(puzzle.historyKind, 21, sizeof puzzle.historyKind);
    std::memset(puzzle.historyX, 3, sizeof puzzle.historyX);
    std::memset(puzzle.historyY, 4, sizeof puzzle.historyY);

    resetBoard();

    EXPECT_EQ(puzzle.mode, modeCreate);
    EXPECT_EQ(puzzle.selectedNumber, 1);
    EXPECT_EQ(puzzle.messageIndex, 0);
    EXPECT_EQ(puzzle.initState, 1);
    for (int i = 0; i < historyCapacity; ++i) {
        ASSERT_EQ(puzzle.historyKind[i], 0);
        ASSERT_EQ(puzzle.historyX[i], 0);
        ASSERT_EQ(puzzle.historyY[i], 0);
    }
    EXPECT_EQ(puzzle.boardWidth, 12);
    EXPECT_EQ(puzzle.boardHeight, 7);
    EXPECT_EQ(puzzle.historyLength, 57);
    EXPECT_EQ(puzzle.resizePending, 1);
    EXPECT_EQ(puzzle.remainingIslands, 4);
    EXPECT_EQ(puzzle.islandCount, 11);
}

TEST(GridLayout, StoredColumnByColumn)
{
    // Puzzle files and the solver rely on element 47x + y.
    const auto* bytes = &puzzle.grid[0][0];
    // The grid is column-major: grid[x][y] sits at 47x + y, so [2][5] is element 99.
    EXPECT_EQ(&puzzle.grid[2][5] - bytes, 47 * 2 + 5);
    // 33 columns of 47 rows give 1551 bytes, with no padding.
    EXPECT_EQ(sizeof puzzle.grid, 33u * 47u);
}

TEST(StatusMessages, EveryTextCovers44HalfWidthCells)
{
    // Every message, including the empty index 0, is padded to the same 44 half-width cells.
    for (int i = 0; i < statusMessageCount; ++i)
        EXPECT_EQ(displayCells(statusMessages[i]), statusMessageCells) << i;
}

TEST(StatusMessages, WordingBeforeThePadding)
{
    const char* expected[] = {
        "",
        "この問題は成立していません",
        "このプログラムでは解けません",
        "問題が正常に読み込めません",
        "自動解析中！　しばらくお待ちください",
        "この問題は別解があります（○が黒マスの場合）",
        "数字合計がマス数より少ないです",
        "数字合計がマス数より多いです",
    };
    for (int i = 0; i < statusMessageCount; ++i) {
        std::string text = statusMessages[i];
        // The ideographic space padding takes 3 bytes per character in UTF-8. It is stripped from
        // the end so that only the wording is compared.
        while (text.size() >= 3 && text.compare(text.size() - 3, 3, "　") == 0)
            text.resize(text.size() - 3);
        EXPECT_EQ(text, expected[i]) << i;
    }
}

TEST(StatusMessages, IndexAboveSevenShowsNothing)
{
    // Indexes 0 to 7 have text; anything above gives nullptr, up to the largest byte value.
    EXPECT_NE(statusMessageText(5), nullptr);
    EXPECT_EQ(statusMessageText(8), nullptr);
    EXPECT_EQ(statusMessageText(255), nullptr);
}

TEST(StatusMessages, DisplayCellsCountsWidths)
{
    EXPECT_EQ(displayCells("ab"), 2);
    // A half-width katakana counts as one cell, and a full-width character counts as two, so
    // "全クリア" gives 8.
    EXPECT_EQ(displayCells("ｻｲｽﾞ"), 4);   // half-width katakana
    EXPECT_EQ(displayCells("全クリア"), 8);
}

TEST(CellCodes, DoneIslandIsIslandPlusTen)
{
    // For each number 1 to 8, n + cellDoneOffset is a done island and subtracting the offset gives
    // n back.
    for (int n = 1; n <= 8; ++n) {
        EXPECT_TRUE(isIsland(n));
        EXPECT_TRUE(isDoneIsland(n + cellDoneOffset));
        EXPECT_EQ(n + cellDoneOffset - cellDoneOffset, n);
    }
    // Codes just outside both island ranges, such as 9, 10 and 19, and the others listed, are
    // neither kind of island.
    for (int code : {0, 9, 10, 19, 21, 22, 31, 32, 100})
        EXPECT_FALSE(isAnyIsland(code)) << code;
}

}  // namespace
}  // namespace kovra
