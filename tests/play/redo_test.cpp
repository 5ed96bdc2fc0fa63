/*
 * Checks RedoList, which lays again the moves taken back through its own stepBack. Each step back
 * through the list shortens the puzzle's history and keeps what a redo needs, and each redo must
 * restore the earlier state exactly, mode and compacted history included. Random games mix
 * presses, step backs and redos and compare whole states with sameState. Fixed cases then show
 * which actions make the list forget, that the panel's step-back button feeds a list handed to
 * pressLeft, and that an entry of an unknown kind ends the list.
 */
#include "play/play.h"

#include "board/board.h"
#include "board/layout.h"
#include "picture.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kovra {
namespace {

using test::Picture;

// Islands on every other cell with empty cells between, giving random presses many runs to lay and
// clear.
const Picture islands = {
    "3.4.3.2",
    ".......",
    "4.8.5.2",
    ".......",
    "3.5.4.1",
    ".......",
    "2.3.1.2",
};

// Solve mode with no moves made yet, and initState 2, the same value the "a repaint's settling"
// row writes.
void solveModeOn(const Picture& board)
{
    resetPuzzleState();
    test::setBoard(board);
    puzzle.mode = modeSolveFresh;
    puzzle.initState = 2;
}

// A random press on the board: left or right, islands included.
bool randomPress(std::mt19937& random)
{
    // 1-based board cells, passed straight to the solve-mode handlers instead of through pixels.
    const int x = std::uniform_int_distribution<int>(1, puzzle.boardWidth)(random);
    const int y = std::uniform_int_distribution<int>(1, puzzle.boardHeight)(random);
    // Left three times in four.
    const bool left = std::uniform_int_distribution<int>(0, 3)(random) != 0;
    // A press that repaints nothing is taken as no move, and any other as a new move that forgets
    // what waits to be redone.
    return (left ? solveLeftPress(x, y) : solveRightPress(x, y)).kind != Repaint::None;
}

// Games of random presses, steps back and redos, with histories long enough to be compacted:
// every redo gives back, byte for byte, the puzzle as it was before the step back it undoes.
TEST(Redo, GivesBackExactlyWhatEachStepBackTook)
{
    // Fixed seed, so a failure replays the same games.
    std::mt19937 random(20261217);
    int redone = 0, compactedRedos = 0;
    for (int game = 0; game < 20; ++game) {
        solveModeOn(islands);
        RedoList redo;
        // Mirrors the list as a stack: each step back pushes the state it leaves, and each redo
        // must give back the top.
        std::vector<PuzzleState> beforeStepBack;
        for (int round = 0; round < 60; ++round) {
            const int presses = std::uniform_int_distribution<int>(0, 12)(random);
            for (int i = 0; i < presses; ++i)
                if (randomPress(random))
                    beforeStepBack.clear();  // a new move: nothing waits any more
            EXPECT_EQ(redo.available(), !beforeStepBack.empty());
            const int back = std::uniform_int_distribution<int>(0, 8)(random);
            // Stops at an empty history, so no state is pushed for a step back that has nothing to
            // undo.
            for (int i = 0; i < back && puzzle.historyLength > 0; ++i) {
                beforeStepBack.push_back(puzzle);
                redo.stepBack();
            }
            const int forward = std::uniform_int_distribution<int>(0, 8)(random);
            for (int i = 0; i < forward && redo.available(); ++i) {
                ASSERT_FALSE(beforeStepBack.empty());
                // Counts a redo whose target state held 100 or more entries while the current one
                // holds fewer, since compaction keeps 100 of 200, as the next test shows.
                const bool compacted = puzzle.historyLength < 100 && beforeStepBack.back().historyLength >= 100;
                redo.redo();
                ASSERT_TRUE(test::sameState(puzzle, beforeStepBack.back()))
                    << "game " << game << ", round " << round;
                beforeStepBack.pop_back();
                ++redone;
                compactedRedos += compacted;
            }
            EXPECT_EQ(redo.available(), !beforeStepBack.empty());
        }
    }
    // Lower bounds that show the random games really reached redo, and the compacted case among
    // them.
    EXPECT_GT(redone, 500);
    EXPECT_GT(compactedRedos, 0) << "no redo over a compacted history was tried";
}

// After 200 moves the history keeps 100; stepping all of them back leaves mode 1 with older moves
// on the board, and laying them again must give back mode 2, not what a press in mode 1 gives.
TEST(Redo, GivesBackTheModeOverACompactedHistory)
{
    // Islands at (1, 1) and (5, 1) with a run of three empty cells between them, which every press
    // on (2, 1) changes.
    solveModeOn({"2...2", ".....", "....."});
    for (int i = 0; i < 200; ++i)
        solveLeftPress(2, 1);  // 0, 21, 22, 21, 22, ...: one horizontal run cycled
    // The history compacted while the presses went on and ends with the newest 100 entries.
    ASSERT_EQ(puzzle.historyLength, 100);
    const PuzzleState moved = puzzle;
    RedoList redo;
    for (int i = 0; i < 100; ++i)
        redo.stepBack();
    EXPECT_EQ(puzzle.mode, modeSolveFresh);
    for (int i = 0; i < 100; ++i)
        redo.redo();
    EXPECT_TRUE(test::sameState(puzzle, moved));
    EXPECT_EQ(puzzle.mode, modeSolveMoved);
}

TEST(Redo, WhatForgetsAndWhatKeeps)
{
    struct Row {
        const char* what;
        void (*between)();
        bool kept;
    };
    // between runs after two step backs through the list; kept says whether a redo must still be
    // offered.
    const Row rows[] = {
        {"nothing", [] {}, true},
        {"a press that changes nothing", [] { solveLeftPress(2, 3); }, true},
        {"a palette choice", [] { pressLeft(layout::paletteLeft(puzzle.boardWidth) + 10, 200, nullptr, nullptr); },
         true},
        {"a repaint's settling", [] { puzzle.initState = 2; }, true},
        {"a new move", [] { solveLeftPress(1, 2); }, false},
        {"最初に戻る", [] { backToStart(); }, false},
        {"a step back past the list", [] { stepBack(); }, false},
        {"a new board of the same size", [] { test::setBoard({"1.1.", "....", "2..."}); }, false},
    };
    for (const Row& r : rows) {
        // Three moves follow: the run at (2, 1) pressed twice, then the cell (1, 2).
        solveModeOn({"2.2.", "....", "2..."});
        solveLeftPress(2, 1);
        solveLeftPress(2, 1);
        solveLeftPress(1, 2);
        RedoList redo;
        // Two entries taken back through the list, leaving the first move on the board.
        redo.stepBack();
        redo.stepBack();
        r.between();
        EXPECT_EQ(redo.available(), r.kept) << r.what;
        const PuzzleState before = puzzle;
        const Repaint repaint = redo.redo();
        // A forgotten list must do nothing on redo; for a kept one only the availability is
        // checked. A new board of the same size still counts as forgetting.
        if (!r.kept) {
            EXPECT_EQ(repaint.kind, Repaint::None) << r.what;
            EXPECT_TRUE(test::sameState(puzzle, before)) << r.what << ": a forgotten redo changed the puzzle";
        }
    }
}

TEST(Redo, TheStepBackButtonFeedsTheList)
{
    solveModeOn({"2.2.", "....", "2..."});
    solveLeftPress(2, 1);
    solveLeftPress(1, 1);  // marks the island done: a cell repaint when redone in mode 2
    const PuzzleState moved = puzzle;
    const int upperX = layout::panelLeft(puzzle.boardWidth) + 50;
    RedoList redo;
    // Passing &redo lets the 一つ戻る button step back through the list; y = 160 lies in the upper
    // button.
    EXPECT_EQ(pressLeft(upperX, 160, nullptr, nullptr, &redo).kind, Repaint::Full);
    EXPECT_EQ(pressLeft(upperX, 160, nullptr, nullptr, &redo).kind, Repaint::Full);
    EXPECT_EQ(puzzle.mode, modeSolveFresh);
    EXPECT_EQ(redo.redo().kind, Repaint::Full);   // mode 1 to 2
    const Repaint mark = redo.redo();
    EXPECT_EQ(mark.kind, Repaint::Cell);
    EXPECT_EQ(mark.cellX, 1);
    EXPECT_TRUE(test::sameState(puzzle, moved));
    EXPECT_FALSE(redo.available());
    EXPECT_EQ(redo.redo().kind, Repaint::None);
}

TEST(Redo, AnEntryOfADamagedFileEndsTheList)
{
    solveModeOn({"2.2.", "....", "2..."});
    solveLeftPress(2, 1);
    // The first step back removes this entry, and the second removes the real move beneath it.
    appendHistory(77, 2, 1);  // a kind no press writes
    RedoList redo;
    redo.stepBack();
    // Nothing to redo after taking back the unknown entry.
    EXPECT_FALSE(redo.available());
    redo.stepBack();
    ASSERT_TRUE(redo.available());
    // The real move can be redone, but the list stops there and never lays the unknown entry
    // again.
    redo.redo();
    // That move had turned the empty run between the islands into a single bridge.
    EXPECT_EQ(puzzle.grid[2][1], cellHorizontal1);
    EXPECT_FALSE(redo.available());
}

}  // namespace
}  // namespace kovra
