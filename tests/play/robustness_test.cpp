// Whatever a damaged puzzle file brings, presses and undo stay inside the grid and the history.
// Run these under the sanitizers: an index past an array is the fault they look for.
#include "play/play.h"

#include "board/board.h"
#include "board/layout.h"
#include "picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace kovra {
namespace {

using test::Picture;

// Islands 1 and 2 joined by a single horizontal bridge in the first row, and 3 and 4 by a single
// vertical bridge in the first column.
const Picture runBoard = {"1-2...",
                          "......",
                          "3.....",
                          "|.....",
                          "4.....",
                          "......"};

// The mode is written unchecked, as a damaged file would give it.
void loadRunBoard(int mode)
{
    resetPuzzleState();
    test::setBoard(runBoard);
    puzzle.mode = static_cast<std::uint8_t>(mode);
}

// Writes one history slot directly, without appendHistory; each value is cut to a byte.
void setEntry(int i, int kind, int x, int y)
{
    puzzle.historyKind[i] = static_cast<std::uint8_t>(kind);
    puzzle.historyX[i] = static_cast<std::uint8_t>(x);
    puzzle.historyY[i] = static_cast<std::uint8_t>(y);
}

TEST(DamagedState, HistoryLengthOutsideItsRange)
{
    // Every slot an out-of-range length might reach holds an entry.
    for (int i = 0; i < historyCapacity; ++i)
        setEntry(i, 0, 1, 1);

    // Too short: nothing to undo, and the next move starts the history afresh.
    for (int length : {-5, -1, -32768}) {
        SCOPED_TRACE(length);
        loadRunBoard(modeSolveMoved);
        puzzle.historyLength = static_cast<std::int16_t>(length);
        const PuzzleState before = puzzle;
        // A negative length reads as an empty history: stepBack leaves every field as it was, and
        // the 一つ戻る button repaints nothing.
        stepBack();
        EXPECT_TRUE(test::sameState(before, puzzle));
        EXPECT_EQ(pressLeft(layout::panelLeft(6) + 50, layout::upperPanelButtonTop + 10, nullptr, nullptr).kind,
                  Repaint::None);
        // The next move goes into slot 0 as kind 21, the single run it replaced, and the length
        // becomes 1.
        solveLeftPress(2, 1);
        EXPECT_EQ(puzzle.historyLength, 1);
        EXPECT_EQ(puzzle.historyKind[0], 21);
    }

    // Too long: the stored entries are all there is, the newest last.
    for (int length : {200, 300, 32767}) {
        SCOPED_TRACE(length);
        loadRunBoard(modeSolveMoved);
        // Slot 199 is the last one stored, and stepping back its kind 22 at (2, 1) turns the
        // single bridge there double. Slot 150 holds a marker to follow through compaction.
        setEntry(199, 22, 2, 1);
        setEntry(150, 7, 9, 9);
        puzzle.historyLength = static_cast<std::int16_t>(length);
        // Any length from 200 up reads as the 200 stored entries, so one step back leaves 199.
        stepBack();
        EXPECT_EQ(puzzle.historyLength, 199);
        EXPECT_EQ(test::boardPicture()[0], "1=2...");

        puzzle.historyLength = static_cast<std::int16_t>(length);
        // With the length too long again, the press first compacts the history to its newest 100
        // entries, so slot 150's marker moves to 50. The move then lands in slot 100 as kind 22,
        // the double run it replaced, for a length of 101.
        solveLeftPress(2, 1);
        EXPECT_EQ(puzzle.historyLength, 101);
        EXPECT_EQ(puzzle.historyKind[50], 7);
        EXPECT_EQ(puzzle.historyKind[100], 22);
    }
}

TEST(DamagedState, HistoryEntriesThatCannotBeUndone)
{
    struct Entry {
        int kind, x, y;
    };
    const Entry entries[] = {
        // cells off the board
        {20, 0, 1}, {42, 1, 0}, {5, 7, 1}, {11, 1, 7}, {31, 32, 46}, {52, 255, 255}, {30, 33, 1}, {21, 1, 47},
        // kinds that name no state
        {0, 2, 1}, {19, 2, 1}, {23, 2, 1}, {40, 1, 4}, {99, 1, 4}, {255, 1, 1},
    };
    loadRunBoard(modeSolveMoved);
    int n = 0;
    for (const Entry& e : entries)
        setEntry(n++, e.kind, e.x, e.y);
    puzzle.historyLength = static_cast<std::int16_t>(n);

    // Each step back must leave the board and the outside ring exactly as loaded, and the mode
    // falls back to solve-fresh once the history is empty.
    while (puzzle.historyLength > 0) {
        stepBack();
        ASSERT_EQ(test::boardPicture(), runBoard) << "after entry " << puzzle.historyLength;
        ASSERT_TRUE(test::outsideIntact());
    }
    EXPECT_EQ(puzzle.mode, modeSolveFresh);
}

TEST(DamagedState, RunsWithoutAnIslandAtTheirEnd)
{
    resetPuzzleState();
    // Two runs end at the outside ring instead of an island: (1, 1) to (2, 1) and (4, 1) to (6,
    // 1).
    test::setBoard({"--1---", "......", "......", "......", "......", "......"});
    puzzle.mode = modeSolveMoved;
    // The right press clears only the run it touches, up to the island.
    solveRightPress(1, 1);
    EXPECT_EQ(test::boardPicture()[0], "..1---");
    // A left press makes the single run double from end to end.
    solveLeftPress(5, 1);
    EXPECT_EQ(test::boardPicture()[0], "..1===");
    solveRightPress(6, 1);
    EXPECT_EQ(test::boardPicture()[0], "..1...");
    // The two step backs undo the last clearing and then the doubling, in that order.
    stepBack();
    stepBack();
    EXPECT_EQ(test::boardPicture()[0], "..1---");
    EXPECT_TRUE(test::outsideIntact());

    // A run through a board that claims the whole grid: nothing but the array's edge stops it.
    resetPuzzleState();
    // Only column 0 and row 0 lie outside this board; on the far sides the array ends first.
    puzzle.boardWidth = gridColumns - 1;
    puzzle.boardHeight = gridRows - 1;
    puzzle.mode = modeSolveMoved;
    for (int x = 0; x < gridColumns; ++x)
        puzzle.grid[x][1] = cellHorizontal2;
    for (int y = 0; y < gridRows; ++y)
        puzzle.grid[5][y] = cellVertical1;
    solveRightPress(10, 1);
    solveLeftPress(5, 20);
    // Row 1 is cleared everywhere except the crossing, the column's run is doubled along its whole
    // length, and the size is untouched.
    for (int x = 0; x < gridColumns; ++x)
        EXPECT_EQ(puzzle.grid[x][1], x == 5 ? cellVertical2 : cellEmpty) << x;
    for (int y = 0; y < gridRows; ++y)
        EXPECT_EQ(puzzle.grid[5][y], cellVertical2) << y;
    EXPECT_EQ(puzzle.boardWidth, gridColumns - 1);
    EXPECT_EQ(puzzle.boardHeight, gridRows - 1);

    // A grid with no outside ring at all: the walks find no island and give up at the edge.
    resetPuzzleState();
    puzzle.mode = modeSolveFresh;
    EXPECT_EQ(solveLeftPress(3, 3).kind, Repaint::None);
    // Run checks at the array's two corners must report 0 instead of reading past it.
    EXPECT_EQ(horizontalRunPossible(0, 0), 0);
    EXPECT_EQ(verticalRunPossible(gridColumns - 1, gridRows - 1), 0);
}

TEST(DamagedState, BoardLargerThanTheGrid)
{
    resetPuzzleState();
    puzzle.boardWidth = 255;
    puzzle.boardHeight = 255;
    puzzle.mode = modeSolveMoved;
    // Every byte of the grid, ring included, holds a single horizontal bridge, so walks meet no
    // island and no outside code anywhere.
    std::memset(puzzle.grid, cellHorizontal1, sizeof puzzle.grid);

    // Cells at and beyond the array's edges: every press must repaint nothing, and a step back
    // naming such a cell must not write there.
    for (auto [x, y] : {std::pair{33, 1}, {1, 47}, {200, 200}, {255, 255}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const int px = layout::cellLeft(x) + 5, py = layout::cellTop(y) + 5;
        EXPECT_EQ(pressLeft(px, py, nullptr, nullptr).kind, Repaint::None);
        EXPECT_EQ(pressRight(px, py).kind, Repaint::None);
        EXPECT_EQ(solveLeftPress(x, y).kind, Repaint::None);
        setEntry(0, 5, x, y);
        puzzle.historyLength = 1;
        stepBack();
    }
    puzzle.mode = modeCreate;
    // A create-mode press at column 40 must not place a number either.
    EXPECT_EQ(pressLeft(layout::cellLeft(40) + 5, layout::cellTop(3) + 5, nullptr, nullptr).kind, Repaint::None);
    // backToStart empties every cell from index 1 up in both directions and leaves column 0 and
    // row 0 as they were, though the board claims more than the array.
    backToStart();
    for (int x = 0; x < gridColumns; ++x)
        for (int y = 0; y < gridRows; ++y)
            ASSERT_EQ(puzzle.grid[x][y], x >= 1 && y >= 1 ? cellEmpty : cellHorizontal1) << x << "," << y;
}

// Random bytes in every field, then random presses: the sanitizers judge, and no press may touch
// the size, the solver's counters or (while the file kept it) the outside ring.
TEST(DamagedState, GarbageEverywhere)
{
    std::uint32_t seed = 12345;
    // A linear congruential generator with the common constants. The low 8 bits are dropped
    // because they repeat on short cycles.
    auto next = [&seed](int below) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
    };
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        resetPuzzleState();
        // Even rounds keep a plausible size and the ring built by resetBoard, and randomize only
        // board cells. Odd rounds randomize the size and every cell, ring included.
        const bool ringKept = round % 2 == 0;
        if (ringKept) {
            puzzle.boardWidth = static_cast<std::uint8_t>(6 + next(25));
            puzzle.boardHeight = static_cast<std::uint8_t>(6 + next(35));
            resetBoard();
        } else {
            puzzle.boardWidth = static_cast<std::uint8_t>(next(256));
            puzzle.boardHeight = static_cast<std::uint8_t>(next(256));
        }
        for (int x = 0; x < gridColumns; ++x)
            for (int y = 0; y < gridRows; ++y)
                if (!ringKept || isOnBoard(x, y))
                    puzzle.grid[x][y] = static_cast<std::uint8_t>(next(4) ? next(40) : next(256));
        for (int i = 0; i < historyCapacity; ++i)
            setEntry(i, next(4) ? 20 + next(40) : next(256), next(40), next(50));
        puzzle.mode = static_cast<std::uint8_t>(next(3) ? next(4) : next(256));
        // Lengths from -400 to 799, reaching both the negative and the too-long cases.
        puzzle.historyLength = static_cast<std::int16_t>(next(1200) - 400);
        puzzle.selectedNumber = static_cast<std::uint8_t>(1 + next(8));
        // The size as loaded; no operation may change it.
        const std::uint8_t width = puzzle.boardWidth, height = puzzle.boardHeight;

        for (int op = 0; op < 60; ++op) {
            // Cells from -3 up, and pixel points up to 300 past the board, so presses also land on
            // the palette, the panel and beyond.
            const int x = next(40) - 3, y = next(52) - 3;
            const int px = next(27 * width + 300), py = next(27 * height + 300);
            switch (next(8)) {
            case 0:
                // The solver is not what is tested here.
                if (puzzle.mode != modeSolveFresh)
                    pressLeft(px, py, nullptr, nullptr);
                break;
            case 1: pressRight(px, py); break;
            case 2: solveLeftPress(x, y); break;
            case 3: solveRightPress(x, y); break;
            case 4: stepBack(); break;
            // Nine times in ten a run is laid; otherwise the board goes back to its start.
            case 5: next(10) ? setHorizontalRun(x, y, cellHorizontal1) : backToStart(); break;
            case 6: setVerticalRun(x, y, cellVertical2); break;
            default: horizontalRunPossible(x, y), verticalRunPossible(x, y); break;
            }
            ASSERT_EQ(puzzle.boardWidth, width);
            ASSERT_EQ(puzzle.boardHeight, height);
            // Both counters start at 0 from resetPuzzleState, and no press, step back or run
            // operation may write them.
            ASSERT_EQ(puzzle.remainingIslands, 0);
            ASSERT_EQ(puzzle.islandCount, 0);
            if (ringKept) {
                ASSERT_TRUE(test::outsideIntact()) << "op " << op;
            }
        }
    }
}

}  // namespace
}  // namespace kovra
