// The check and the hint on small boards written as pictures.
#include "boards.h"

#include "assist/assist.h"
#include "board/board.h"
#include "play/play.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovra {
namespace {

using assist::Cell;
using assist::Hint;
using complete::Count;

// A 7 x 7 puzzle with one solution that needs a trial step, and that solution.
const std::vector<std::string> puzzle7 = {
    "...2..2",
    ".......",
    ".......",
    "2..5..2",
    ".......",
    ".......",
    "...1...",
};
const std::vector<std::string> solution7 = {
    "...2--2",
    "...|..|",
    "...|..|",
    "2==5--2",
    "...|...",
    "...|...",
    "...1...",
};

PuzzleState stateOf(const std::vector<std::string>& rows)
{
    resetPuzzleState();
    testing::setBoard(rows);
    puzzle.mode = modeSolveMoved;
    return puzzle;
}

complete::SearchLimits noLimits() { return {}; }

TEST(Check, CountsTheIslandsSolutionsWhateverIsLaid)
{
    struct Case {
        const char* what;
        std::vector<std::string> board;
        Count count;
        complete::Grade grade;
        Cell difference;
    } cases[] = {
        {"one solution, with trial steps", puzzle7, Count::unique, complete::Grade::trial, {}},
        {"bridges and done marks do not count", {"...b--2", ".......", ".......", "2--5..2", ".......", ".......", "...a..."},
         Count::unique, complete::Grade::trial, {}},
        {"a square of 3s: doubles across or down, first apart below the top left", {"3.3", "...", "3.3"},
         Count::several, complete::Grade::trial, {1, 2}},
        {"a square of 1s splits in two every way", {"1.1", "...", "1.1"}, Count::none, complete::Grade::trial, {}},
        {"the sweeps alone solve it", {"1.2.1", ".....", "....."}, Count::unique, complete::Grade::deduction, {}},
    };
    for (const Case& c : cases) {
        const assist::Check check = assist::check(stateOf(c.board), noLimits());
        EXPECT_EQ(check.count, c.count) << c.what;
        if (c.count == Count::unique) {
            EXPECT_EQ(check.grade, c.grade) << c.what;
        }
        EXPECT_EQ(check.difference, c.difference) << c.what;
    }
}

TEST(Check, AnExpiredDeadlineAnswersUnknown)
{
    complete::SearchLimits limits;
    limits.deadline = std::chrono::steady_clock::now();
    EXPECT_EQ(assist::check(stateOf(puzzle7), limits).count, Count::unknown);
    std::atomic<bool> stop{true};
    complete::SearchLimits stopped;
    stopped.stop = &stop;
    EXPECT_EQ(assist::hint(stateOf(puzzle7), stopped).kind, Hint::Kind::unknown);
}

TEST(Hint, Table)
{
    struct Case {
        const char* what;
        std::vector<std::string> board;
        Hint::Kind kind;
        Cell press, from, to;
    } cases[] = {
        {"nothing laid: the double the lone 2 forces, one bridge of it", puzzle7, Hint::Kind::lay, {2, 4}, {1, 4}, {4, 4}},
        {"a single the solution doubles is doubled on its run",
         {"...2..2", ".......", ".......", "2--5..2", ".......", ".......", "...1..."}, Hint::Kind::lay, {2, 4}, {1, 4}, {4, 4}},
        {"a double where the solution has one is wrong",
         {"...2..2", "......H", "......H", "2==5..2", ".......", ".......", "...1..."}, Hint::Kind::remove, {7, 2}, {7, 1}, {7, 4}},
        {"a run between islands the solution does not join is wrong",
         {"...1...", ".......", ".......", ".1.4..1", "......|", "......|", "...2..1"}, Hint::Kind::remove, {7, 5}, {7, 4}, {7, 7}},
        {"of two wrong runs the first in visiting order is named",
         {"...2..2", "......H", "......H", "2==5..2", "...H...", "...H...", "...1..."}, Hint::Kind::remove, {4, 5}, {4, 4}, {4, 7}},
        {"done marks do not make a run wrong",
         {"...b--b", "...|..|", "...|..|", "b==5--b", ".......", ".......", "...1..."}, Hint::Kind::lay, {4, 5}, {4, 4}, {4, 7}},
        {"a missing bridge that only reaches a done island cannot be laid by a press",
         {"...2--2", "...|..|", "...|..|", "2==5--2", ".......", ".......", "...a..."}, Hint::Kind::blocked, {}, {}, {}},
        {"every bridge laid", solution7, Hint::Kind::complete, {}, {}, {}},
        {"a bridge cell that is no run between two islands is wrong",
         {"...2..2", ".......", ".......", "2..5..2", ".......", ".-.....", "...1..."}, Hint::Kind::remove, {2, 6}, {}, {}},
        {"several solutions", {"3.3", "...", "3.3"}, Hint::Kind::notUnique, {}, {}, {}},
        {"no solution", {"1.1", "...", "1.1"}, Hint::Kind::noSolution, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const Hint hint = assist::hint(stateOf(c.board), noLimits());
        EXPECT_EQ(hint.kind, c.kind) << c.what;
        EXPECT_EQ(hint.press, c.press) << c.what;
        EXPECT_EQ(hint.from, c.from) << c.what;
        EXPECT_EQ(hint.to, c.to) << c.what;
    }
}

TEST(Hint, AVerticalBridgeIsLaidWhereAPressCannotGoAcross)
{
    // Only the double below the 2 is missing. A press at (4, 3) would lay a run across to the
    // two 1s on its row, so the hint presses (4, 4).
    const PuzzleState state = stateOf({".......", "...2...", "1.....1", "|.....|", "2--4--2", "......."});
    ASSERT_EQ(horizontalRunPossible(state, 4, 3), 1);
    const Hint hint = assist::hint(state, noLimits());
    EXPECT_EQ(hint.kind, Hint::Kind::lay);
    EXPECT_EQ(hint.press, (Cell{4, 4}));
    EXPECT_EQ(hint.from, (Cell{4, 2}));
    EXPECT_EQ(hint.to, (Cell{4, 5}));
}

// Following the hints from the bare islands lays the solution, one bridge a press, and every
// press is a move that one step back takes back.
TEST(Hint, FollowingEveryHintSolvesThePuzzle)
{
    resetPuzzleState();
    testing::setBoard(puzzle7);
    puzzle.mode = modeSolveFresh;
    puzzle.historyLength = 0;
    for (int step = 0; step < 20; ++step) {
        const Hint hint = assist::hint(puzzle, noLimits());
        if (hint.kind == Hint::Kind::complete)
            break;
        ASSERT_EQ(hint.kind, Hint::Kind::lay) << step << "\n" << testing::boardPicture();
        const int before = puzzle.historyLength;
        solveLeftPress(hint.press.x, hint.press.y);
        EXPECT_EQ(puzzle.historyLength, before + 1);
        EXPECT_EQ(puzzle.mode, modeSolveMoved);
    }
    std::string expected;
    for (const std::string& row : solution7)
        expected += (expected.empty() ? "" : "\n") + row;
    EXPECT_EQ(testing::boardPicture(), expected);
}

}  // namespace
}  // namespace kovra
