/*
 * Tests the solve-mode press handlers, stepBack and backToStart through table-driven cases. For
 * each step it checks the repaint returned, the history entry appended, the board picture and the
 * mode. Each case starts from resetPuzzleState, a board picture, a mode and a number of filler
 * history entries, then replays its steps in order, so every expectation depends on all earlier
 * steps of the same case. A second test fills the history to capacity. It checks that compaction
 * keeps only the newest entries and that slots above the kept ones retain their contents.
 */
#include "play/play.h"

#include "board/board.h"
#include "picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kovra {
namespace {

using test::Picture;

// Selects which handler a step calls: solveLeftPress, solveRightPress, stepBack or backToStart.
enum class Act { Left, Right, Back, Start };

// One action of a case with its expected outcome. Presses always check repaint and kind, while the
// board is compared only when the picture is non-empty and the mode only when it is at least 0.
struct Step {
    Act act;
    // Only presses use the coordinates; back and start steps leave them at 0.
    int x = 0, y = 0;
    // Expected repaint of a press; a Cell repaint must also name the pressed cell.
    Repaint::Kind repaint = Repaint::None;
    int kind = -1;      // kind of the entry the press appends; -1: it appends none
    Picture board = {}; // checked when given
    int mode = -1;      // checked when given
};

// Builds a left-press step; the picture and mode default to empty and -1, which the test loop
// treats as not checked.
Step left(int x, int y, Repaint::Kind repaint, int kind, Picture board = {}, int mode = -1)
{
    return {Act::Left, x, y, repaint, kind, std::move(board), mode};
}
Step right(int x, int y, Repaint::Kind repaint, int kind, Picture board = {}, int mode = -1)
{
    return {Act::Right, x, y, repaint, kind, std::move(board), mode};
}
// Back and start steps make no press, so they expect no repaint and no appended kind; the loop
// checks their history change separately.
Step back(Picture board = {}, int mode = -1) { return {Act::Back, 0, 0, Repaint::None, -1, std::move(board), mode}; }
Step start(Picture board = {}, int mode = -1) { return {Act::Start, 0, 0, Repaint::None, -1, std::move(board), mode}; }

// A start position plus its steps; end and endMode are compared after the last step even when no
// step gives a board.
struct Case {
    const char* name;
    Picture start;
    int mode;
    int earlierEntries;  // entries of kind 0 already in the history; undoing them changes nothing
    std::vector<Step> steps;
    Picture end;
    int endMode;
};

// Short names so the case tables stay readable.
constexpr auto None = Repaint::None;
constexpr auto Cell = Repaint::Cell;
constexpr auto Full = Repaint::Full;

// 200 marks on a 10 x 20 field of islands, row by row, then 100 steps back.
Case twoHundredMoves()
{
    // Starts from 20 rows of ten islands in modeSolveFresh with no filler entries; steps and end
    // are filled in below.
    Case c{"200 moves compacted to 100, then 100 steps back", Picture(20, "1111111111"), modeSolveFresh, 0,
           {}, {}, modeSolveFresh};
    // Left-presses every island row by row, 200 presses, each appending kind 1. Only the first is
    // Full, because marking in modeSolveFresh is a move that switches the mode; later marks
    // repaint just their cell. The 200th append fills the history and compacts it to the newest
    // 100.
    for (int y = 1; y <= 20; ++y)
        for (int x = 1; x <= 10; ++x)
            c.steps.push_back(left(x, y, c.steps.empty() ? Full : Cell, 1));
    // Only the last press checks the board: by then all 200 islands are marked.
    c.steps.back().board = Picture(20, "aaaaaaaaaa");
    // The 100 steps back undo exactly the 100 entries left after compaction, the marks of rows 11
    // to 20, which empties the history.
    for (int i = 0; i < 100; ++i)
        c.steps.push_back(back());
    // The older 100 moves were forgotten, so they stay.
    c.end = Picture(10, "aaaaaaaaaa");
    // Rows 1 to 10 keep their marks and rows 11 to 20 are islands again.
    c.end.insert(c.end.end(), 10, "1111111111");
    return c;
}

std::vector<Case> cases()
{
    // A press records a kind that depends on the run's state before it, so two presses leaving the
    // same board can record different kinds, and the backs retrace the boards in reverse. Presses
    // that change nothing, such as towards the edge or at a done island, must return None and
    // append nothing. Filler entries keep the history non-empty where a case starts in
    // modeSolveMoved or modeSolved.
    return {
        {"islands at x 1 and 4, no vertical run possible",
         {"1..2.",
          "....."},
         modeSolveFresh, 0,
         {left(2, 1, Full, 20, {"1--2.", "....."}, modeSolveMoved),
          left(3, 1, Full, 21, {"1==2.", "....."}),
          left(3, 1, Full, 22, {"1--2.", "....."}),
          back({"1==2.", "....."}, modeSolveMoved),
          back({"1--2.", "....."}, modeSolveMoved),
          back({"1..2.", "....."})},
         {"1..2.",
          "....."},
         modeSolveFresh},

        {"both directions: 21, 22, 31, 32, 21; a right press anywhere empties the run",
         {"..2..",
          ".....",
          "1...3",
          ".....",
          "..4.."},
         modeSolveFresh, 0,
         {left(3, 3, Full, 20, {"..2..", ".....", "1---3", ".....", "..4.."}, modeSolveMoved),
          left(3, 3, Full, 21, {"..2..", ".....", "1===3", ".....", "..4.."}),
          left(3, 3, Full, 42, {"..2..", "..|..", "1.|.3", "..|..", "..4.."}),
          left(3, 3, Full, 31, {"..2..", "..H..", "1.H.3", "..H..", "..4.."}),
          left(3, 3, Full, 52, {"..2..", ".....", "1---3", ".....", "..4.."}),
          right(2, 3, Full, 21, {"..2..", ".....", "1...3", ".....", "..4.."}, modeSolveMoved),
          // Each step back acts through the recorded cell only.
          back({"..2..", ".....", "1---3", ".....", "..4.."}),
          back({"..2..", "..H..", "1.H.3", "..H..", "..4.."}),
          back({"..2..", "..|..", "1.|.3", "..|..", "..4.."}),
          back({"..2..", ".....", "1===3", ".....", "..4.."}),
          back({"..2..", ".....", "1---3", ".....", "..4.."}, modeSolveMoved),
          back()},
         {"..2..",
          ".....",
          "1...3",
          ".....",
          "..4.."},
         modeSolveFresh},

        {"a vertical bridge blocks the horizontal run, the vertical one is laid",
         {".23..",
          ".|...",
          "1|.4.",
          ".|...",
          ".23.."},
         modeSolveFresh, 0,
         {left(3, 3, Full, 30)},
         {".23..",
          ".||..",
          "1||4.",
          ".||..",
          ".23.."},
         modeSolveMoved},

        {"a double run turns single where the other direction is closed",
         {"..c..",
          ".....",
          "1===3",
          ".....",
          "..4.."},
         modeSolveMoved, 1,
         {left(3, 3, Full, 22, {"..c..", ".....", "1---3", ".....", "..4.."}),
          left(3, 3, Full, 21),
          right(4, 3, Full, 22, {"..c..", ".....", "1...3", ".....", "..4.."})},
         {"..c..",
          ".....",
          "1...3",
          ".....",
          "..4.."},
         modeSolveMoved},

        {"no run towards the outside, none to a done island",
         {".1..c",
          "....."},
         modeSolveFresh, 0,
         {left(3, 1, None, -1), left(1, 1, None, -1), right(3, 1, None, -1)},
         {".1..c",
          "....."},
         modeSolveFresh},

        {"marking and un-marking in mode 2 repaint only the cell",
         {".5.e.",
          "....."},
         modeSolveMoved, 1,
         {left(2, 1, Cell, 5, {".e.e.", "....."}),
          back({".5.e.", "....."}, modeSolveMoved),
          right(4, 1, Cell, 15, {".5.5.", "....."}),
          back({".5.e.", "....."}, modeSolveMoved),
          left(4, 1, None, -1),
          right(2, 1, None, -1),
          right(1, 1, None, -1)},
         {".5.e.",
          "....."},
         modeSolveMoved},

        {"marking or un-marking in mode 1 is a move and repaints everything",
         {".5.e.",
          "....."},
         modeSolveFresh, 0,
         {left(2, 1, Full, 5, {".e.e.", "....."}, modeSolveMoved),
          back({".5.e.", "....."}, modeSolveFresh),
          right(4, 1, Full, 15, {".5.5.", "....."}, modeSolveMoved)},
         {".5.5.",
          "....."},
         modeSolveMoved},

        {"changing a run in mode 1 appends but is no move",
         {"1-2..",
          "....."},
         modeSolveFresh, 0,
         {left(2, 1, Full, 21, {"1=2..", "....."}, modeSolveFresh),
          right(2, 1, Full, 22, {"1.2..", "....."}, modeSolveFresh)},
         {"1.2..",
          "....."},
         modeSolveFresh},

        twoHundredMoves(),

        {"back to start in mode 3 after a solve",
         {"c=b",
          "|..",
          "a.."},
         modeSolved, 5,
         {start()},
         {"3.2",
          "...",
          "1.."},
         modeSolveFresh},
    };
}

// Replays each case, stopping at its first failing step and then at the first failing case, so one
// failure does not cascade into many.
TEST(SolveModeExamples, PressesHistoryAndUndo)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // State is reset for each case; messageIndex 2 is a marker, since no handler called here
        // may change the message.
        resetPuzzleState();
        test::setBoard(c.start);
        puzzle.mode = static_cast<std::uint8_t>(c.mode);
        puzzle.messageIndex = 2;
        // Filler entries of kind 0 at (1, 1) let a case start with a non-empty history, so undoing
        // its own presses never empties it.
        for (int i = 0; i < c.earlierEntries; ++i)
            appendHistory(0, 1, 1);

        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i + 1);
            const Step& s = c.steps[i];
            // History length before the step; append, back and start are all measured against it.
            const int before = puzzle.historyLength;
            if (s.act == Act::Left || s.act == Act::Right) {
                Repaint r = s.act == Act::Left ? solveLeftPress(s.x, s.y) : solveRightPress(s.x, s.y);
                EXPECT_EQ(r.kind, s.repaint);
                if (r.kind == Repaint::Cell) {
                    EXPECT_EQ(r.cellX, s.x);
                    EXPECT_EQ(r.cellY, s.y);
                }
                // A kind of -1 means the press must leave the history length unchanged.
                if (s.kind < 0) {
                    EXPECT_EQ(puzzle.historyLength, before);
                } else {
                    // ASSERT, because the newest index below depends on it. An append that reaches
                    // historyCapacity compacts to 100, so a before of 199 expects 100, not 200.
                    ASSERT_EQ(puzzle.historyLength, before + 1 == historyCapacity ? 100 : before + 1);
                    const int newest = puzzle.historyLength - 1;
                    EXPECT_EQ(puzzle.historyKind[newest], s.kind);
                    EXPECT_EQ(puzzle.historyX[newest], s.x);
                    EXPECT_EQ(puzzle.historyY[newest], s.y);
                }
            } else if (s.act == Act::Back) {
                stepBack();
                // Each step back removes exactly one entry.
                EXPECT_EQ(puzzle.historyLength, before - 1);
            } else {
                // A full copy, so the arrays can be compared afterwards: backToStart must zero
                // historyLength but leave historyKind and historyX as they were.
                const PuzzleState kept = puzzle;
                backToStart();
                EXPECT_EQ(puzzle.historyLength, 0);
                EXPECT_EQ(std::memcmp(kept.historyKind, puzzle.historyKind, sizeof kept.historyKind), 0);
                EXPECT_EQ(std::memcmp(kept.historyX, puzzle.historyX, sizeof kept.historyX), 0);
            }
            // The board and mode are compared only when the step gives them.
            if (!s.board.empty()) {
                EXPECT_EQ(test::boardPicture(), s.board);
            }
            if (s.mode >= 0) {
                EXPECT_EQ(puzzle.mode, s.mode);
            }
            // Later steps build on this one, so the case stops at the first failure.
            if (HasFailure())
                break;
        }
        EXPECT_EQ(test::boardPicture(), c.end);
        EXPECT_EQ(puzzle.mode, c.endMode);
        EXPECT_EQ(puzzle.messageIndex, 2) << "nothing here sets a message";
        EXPECT_TRUE(test::outsideIntact());
        if (HasFailure())
            break;
    }
}

// Fills the history directly with 199 distinguishable entries and lets a real press add the 200th,
// which must compact the history to the newest 100 in order.
TEST(History, CompactionKeepsTheNewestHundredAndLeavesTheRest)
{
    resetPuzzleState();
    test::setBoard({"1....", "....."});
    puzzle.mode = modeSolveMoved;
    // Entry i gets kind i % 60, x i and y 200 - i, so each field shows where compaction moved it.
    for (int i = 0; i < 199; ++i)
        appendHistory(i % 60, i, 200 - i);
    solveLeftPress(1, 1);  // the 200th entry

    ASSERT_EQ(puzzle.historyLength, 100);
    // Kept entry i is old entry i + 100; for i 0 that means kind 40, x 100 and y 100.
    for (int i = 0; i < 99; ++i) {
        EXPECT_EQ(puzzle.historyKind[i], (i + 100) % 60) << i;
        EXPECT_EQ(puzzle.historyX[i], i + 100) << i;
        EXPECT_EQ(puzzle.historyY[i], 100 - i) << i;
    }
    // The press's own entry lands last, at index 99.
    EXPECT_EQ(puzzle.historyKind[99], 1);
    EXPECT_EQ(puzzle.historyKind[150], 150 % 60) << "entries above the kept ones keep their contents";

    // A press that changes nothing does not compact a history that is not full.
    solveLeftPress(3, 2);
    EXPECT_EQ(puzzle.historyLength, 100);
}

}  // namespace
}  // namespace kovra
