// The check and the hint on small boards written as pictures.
#include "boards.h"

#include "assist/assist.h"
#include "board/board.h"
#include "human/human.h"
#include "play/play.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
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

// The first cell in visiting order whose contents are not the same in every solution, from all of
// them; and the first where the first two found differ, as the check once named.
std::pair<Cell, Cell> differencesByEnumeration(const PuzzleState& state, std::size_t& solutionCount)
{
    const complete::Board board = assist::islandsOf(state);
    const complete::Problem problem = complete::buildProblem(board);
    complete::SearchLimits all;
    all.maxSolutions = 1 << 20;
    const complete::SearchResult result = complete::search(problem, all);
    solutionCount = result.solutions.size();
    std::vector<std::vector<std::uint8_t>> canvases;
    for (const complete::Solution& solution : result.solutions) {
        int width = 0;
        canvases.push_back(complete::solutionCanvas(board, problem, solution, 1, width));
    }
    std::pair<Cell, Cell> found;
    for (int x = 1; x <= board.width; ++x)
        for (int y = 1; y <= board.height; ++y) {
            const std::size_t at = static_cast<std::size_t>((y - 1) * board.width + (x - 1));
            for (std::size_t k = 1; k < canvases.size(); ++k)
                if (canvases[k][at] != canvases[0][at] && found.first == Cell{})
                    found.first = {x, y};
            if (canvases.size() >= 2 && canvases[1][at] != canvases[0][at] && found.second == Cell{})
                found.second = {x, y};
        }
    return found;
}

TEST(Check, NamesTheFirstCellWhereAnySolutionsDiffer)
{
    std::mt19937 rng(31);
    int several = 0, laterInTheFirstTwo = 0;
    for (int round = 0; round < 3000 && several < 200; ++round) {
        resetPuzzleState();
        testing::generatePuzzle(rng, 6 + round % 3, 6 + round % 2, 25, 4);
        const PuzzleState state = puzzle;
        std::size_t count = 0;
        const auto [first, firstOfTwo] = differencesByEnumeration(state, count);
        if (count < 2)
            continue;
        ++several;
        laterInTheFirstTwo += first != firstOfTwo;
        const assist::Check check = assist::check(state, noLimits());
        ASSERT_EQ(check.count, Count::several);
        EXPECT_EQ(check.difference, first) << count << " solutions\n" << testing::boardPicture();
    }
    EXPECT_GE(several, 100);
    // Boards where naming the first difference of two solutions would be wrong.
    EXPECT_GE(laterInTheFirstTwo, 10);
    std::printf("%d boards with several solutions, %d where two of them differ first later\n", several, laterInTheFirstTwo);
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
        {"a double where the solution has one is one bridge too many",
         {"...2..2", "......H", "......H", "2==5..2", ".......", ".......", "...1..."}, Hint::Kind::lessen, {7, 2}, {7, 1}, {7, 4}},
        {"a run between islands the solution does not join is wrong",
         {"...1...", ".......", ".......", ".1.4..1", "......|", "......|", "...2..1"}, Hint::Kind::remove, {7, 5}, {7, 4}, {7, 7}},
        {"of two wrong runs the first in visiting order is named",
         {"...2..2", "......H", "......H", "2==5..2", "...H...", "...H...", "...1..."}, Hint::Kind::lessen, {4, 5}, {4, 4}, {4, 7}},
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

// On every single run of a solution laid double, the hint takes one bridge away with a left press
// where a press can, else with the presses that end with the single; each a move that one step
// back takes back.
TEST(Hint, ADoubleWhereASingleBelongsLosesOneBridge)
{
    std::mt19937 rng(30);
    int runs = 0, relays = 0;
    const auto playRun = [&](const std::vector<std::string>& rows) {
        resetPuzzleState();
        testing::setBoard(rows);
        puzzle.mode = modeSolveMoved;
        const Hint hint = assist::hint(puzzle, noLimits());
        ASSERT_EQ(hint.kind, Hint::Kind::lessen) << testing::boardPicture();
        ++runs;
        relays += hint.presses.size() > 1;
        const std::string before = testing::boardPicture();
        for (const Hint::Button button : hint.presses)
            (button == Hint::Button::left ? solveLeftPress : solveRightPress)(hint.press.x, hint.press.y);
        EXPECT_EQ(puzzle.historyLength, static_cast<int>(hint.presses.size()));
        std::string expected = before;
        const std::size_t w = rows.front().size() + 1;
        for (int x = hint.from.x; x <= hint.to.x; ++x)
            for (int y = hint.from.y; y <= hint.to.y; ++y) {
                char& c = expected[static_cast<std::size_t>(y - 1) * w + static_cast<std::size_t>(x - 1)];
                c = c == '=' ? '-' : c == 'H' ? '|' : c;
            }
        EXPECT_EQ(testing::boardPicture(), expected) << before;
        while (puzzle.historyLength > 0)
            stepBack();
        EXPECT_EQ(testing::boardPicture(), before);
    };
    for (int round = 0; round < 2000 && (runs < 60 || relays < 3); ++round) {
        resetPuzzleState();
        const std::vector<std::string> solution = testing::generatePuzzle(rng, 7, 7, 30, 3);
        if (assist::check(puzzle, noLimits()).count != Count::unique)
            continue;
        // Each single run of the solution, laid double on the bare islands.
        for (std::size_t y = 0; y < solution.size(); ++y)
            for (std::size_t x = 0; x < solution[y].size(); ++x) {
                const char c = solution[y][x];
                const bool across = c == '-', down = c == '|';
                if (!(across && (x == 0 || solution[y][x - 1] != '-')) && !(down && (y == 0 || solution[y - 1][x] != '|')))
                    continue;
                std::vector<std::string> rows = solution;
                for (std::string& row : rows)
                    for (char& cell : row)
                        if (cell == '-' || cell == '=' || cell == '|' || cell == 'H')
                            cell = '.';
                for (std::size_t cx = x, cy = y; solution[cy][cx] == c;) {
                    rows[cy][cx] = across ? '=' : 'H';
                    (across ? cx : cy) += 1;
                    if (cx >= solution[cy].size() || cy >= solution.size())
                        break;
                }
                playRun(rows);
            }
    }
    EXPECT_GE(runs, 60);
    EXPECT_GE(relays, 3);
    std::printf("%d runs, %d of them emptied and laid again\n", runs, relays);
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

// The hint's bridge where a person's techniques give it: on random puzzles with one solution,
// hints replayed from the bare islands each lay, as one left press, one bridge the solution has,
// the one the step concludes, until the solution is laid; the person's solver names nearly all
// of them, some after steps that only rule bridges out.
TEST(Hint, APersonsStepLaysABridgeOfTheSolution)
{
    std::mt19937 rng(42);
    int boards = 0, hints = 0, persons = 0, afterExclusions = 0;
    for (int round = 0; round < 400 && boards < 40; ++round) {
        resetPuzzleState();
        const std::vector<std::string> rows = testing::generatePuzzle(rng, 7, 7, 25, 4);
        if (assist::check(puzzle, noLimits()).count != Count::unique)
            continue;
        ++boards;
        puzzle.mode = modeSolveFresh;
        const complete::Board board = assist::islandsOf(puzzle);
        const complete::Problem problem = complete::buildProblem(board);
        const complete::SearchResult found = complete::search(problem, {});
        ASSERT_FALSE(found.solutions.empty());
        const complete::Solution& solution = found.solutions.front();
        for (int step = 0;; ++step) {
            ASSERT_LT(step, 200);
            const Hint hint = assist::hint(puzzle, noLimits());
            if (hint.kind == Hint::Kind::complete)
                break;
            ASSERT_EQ(hint.kind, Hint::Kind::lay) << testing::boardPicture();
            ++hints;
            const human::Counts before = assist::laidCounts(puzzle, board, problem);
            solveLeftPress(hint.press.x, hint.press.y);
            const human::Counts after = assist::laidCounts(puzzle, board, problem);
            int laid = 0;
            for (std::size_t e = 0; e < after.size(); ++e) {
                EXPECT_LE(after[e], solution[e]) << "pair " << e << "\n" << testing::boardPicture();
                laid += after[e] - before[e];
            }
            EXPECT_EQ(laid, 1) << testing::boardPicture();
            if (hint.steps.empty())
                continue;
            ++persons;
            afterExclusions += hint.steps.size() > 1;
            // The bridge laid is one the last step concludes, between the islands the hint names.
            const human::Step& last = hint.steps.back();
            bool concluded = false;
            for (const human::Bound& bound : last.conclusions) {
                const complete::Pair& pair = problem.pairs[static_cast<std::size_t>(bound.pair)];
                const Cell a{board.islands[static_cast<std::size_t>(pair.a)].x, board.islands[static_cast<std::size_t>(pair.a)].y};
                const Cell b{board.islands[static_cast<std::size_t>(pair.b)].x, board.islands[static_cast<std::size_t>(pair.b)].y};
                concluded |= after[static_cast<std::size_t>(bound.pair)] > before[static_cast<std::size_t>(bound.pair)] &&
                             bound.lo >= after[static_cast<std::size_t>(bound.pair)] && a == hint.from && b == hint.to;
            }
            EXPECT_TRUE(concluded) << testing::boardPicture();
            EXPECT_FALSE(hint.pointed.empty());
            for (std::size_t k = 0; k + 1 < hint.steps.size(); ++k)
                for (const human::Bound& bound : hint.steps[k].conclusions)
                    EXPECT_LE(bound.lo, before[static_cast<std::size_t>(bound.pair)]) << "an earlier step lays";
        }
        EXPECT_EQ(assist::laidCounts(puzzle, board, problem), solution) << testing::boardPicture();
    }
    EXPECT_GE(boards, 40);
    EXPECT_GE(persons * 10, hints * 9);
    EXPECT_GE(afterExclusions, 1);
    std::printf("%d boards, %d hints, %d of them a person's step, %d after steps that only rule out\n", boards, hints,
                persons, afterExclusions);
}

TEST(Hint, APersonsStepOnTheSmallPuzzle)
{
    // The lone 2 at the left can only go right: full capacity, both bridges; the press lays one.
    const Hint hint = assist::hint(stateOf(puzzle7), noLimits());
    ASSERT_EQ(hint.kind, Hint::Kind::lay);
    ASSERT_EQ(hint.steps.size(), 1U);
    EXPECT_EQ(hint.steps.back().technique, human::Technique::fullCapacity);
    EXPECT_EQ(hint.press, (Cell{2, 4}));
    EXPECT_EQ(hint.from, (Cell{1, 4}));
    EXPECT_EQ(hint.to, (Cell{4, 4}));
    EXPECT_FALSE(hint.steps.back().reasonJa.empty());
    EXPECT_EQ(hint.pointed.front(), std::make_pair(Cell{1, 4}, Cell{4, 4}));
}

}  // namespace
}  // namespace kovra
