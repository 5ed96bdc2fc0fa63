// The complete solver on small hand-made boards, its limits, its grade, and two threads at once.
#include "complete/stages.h"
#include "random_boards.h"
#include "support.h"

#include "solver/solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace kovra::completetest {
namespace {

using complete::Count;
using complete::Rules;

// Builds the problem, searches with default limits and checks every solution found with
// solutionFault, where an empty string means no fault. It optionally copies the solutions out and
// returns the count the result classifies as.
Count countOf(const complete::Board& board, std::vector<complete::Solution>* solutions = nullptr)
{
    const complete::Problem problem = complete::buildProblem(board);
    complete::SearchResult result = complete::search(problem);
    for (const complete::Solution& solution : result.solutions)
        EXPECT_EQ(solutionFault(board, problem, solution), "");
    if (solutions)
        *solutions = result.solutions;
    return complete::countOf(result);
}

// Small boards with known counts. Rules::has joins islands side by side directly, while
// Rules::kovra, the window's board, never does and treats a neighbour as a block.
TEST(CompleteSearch, HandMadeBoards)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        Rules rules;
        Count count;
    } cases[] = {
        {"a square of four 3s: doubles across the top and bottom or down the sides",
         {"3.3", "...", "3.3"}, Rules::kovra, Count::several},
        {"a square of four 1s: every way splits it in two", {"1.1", "...", "1.1"}, Rules::kovra, Count::none},
        {"a square of four 2s: the ring, since two doubles split it", {"2.2", "...", "2.2"}, Rules::kovra,
         Count::unique},
        {"no islands: the empty board is its own solution", {"...", "..."}, Rules::kovra, Count::unique},
        {"a single island has no partner", {"...", ".4.", "..."}, Rules::kovra, Count::none},
        {"the 2s must double across, and that crossing cuts off the 1s", {".1.", "2.2", ".1."}, Rules::kovra,
         Count::none},
        {"crossing forced: the 3s' run down the middle rules out the 2 and the 1 across it; without that,"
         " a second solution",
         {"......", "3..3..", "......", "2....1", "......", "...3.2", "......"}, Rules::kovra, Count::unique},
        {"side by side on the window's board: never joined", {"22", "22"}, Rules::kovra, Count::none},
        {"side by side in .has: joined directly, and only the ring holds together", {"22", "22"}, Rules::has,
         Count::unique},
        {"a chain through islands side by side, on the window's board: broken", {"1.22.1"}, Rules::kovra,
         Count::none},
        {"the same chain in .has: joined", {"1.22.1"}, Rules::has, Count::unique},
        {"a chain", {"1.2.2.1"}, Rules::kovra, Count::unique},
        {"two 1s side by side in .has", {"11"}, Rules::has, Count::unique},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countOf(boardOf(c.rows, c.rules)), c.count) << c.what;
}

// The two pictures are sorted so the order in which the search finds solutions does not matter.
// '-' and '=' are one and two horizontal bridges, '|' and '"' one and two vertical.
TEST(CompleteSearch, TheTwoSolutionsOfTheSquareOfThrees)
{
    const complete::Board board = boardOf({"3.3", "...", "3.3"});
    std::vector<complete::Solution> solutions;
    ASSERT_EQ(countOf(board, &solutions), Count::several);
    const complete::Problem problem = complete::buildProblem(board);
    std::vector<std::string> pictures = {pictureOf(board, problem, solutions[0]),
                                         pictureOf(board, problem, solutions[1])};
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(pictures[0], "3-3\n\".\"\n3-3");
    EXPECT_EQ(pictures[1], "3=3\n|.|\n3=3");
}

TEST(CompleteSearch, PairsOfABoard)
{
    // Side by side the .has rules join directly (no cells); on the window's board the neighbour
    // blocks, and the pair beyond it is no pair either.
    const complete::Problem kovra = complete::buildProblem(boardOf({"1.12.1"}));
    // On this one-row board the pair cells are the 0-based columns between islands: 1 lies between
    // the islands at 0 and 2, and 4 between those at 3 and 5.
    ASSERT_EQ(kovra.pairs.size(), 2u);
    EXPECT_EQ(kovra.pairs[0].cells, std::vector<int>{1});
    EXPECT_EQ(kovra.pairs[1].cells, std::vector<int>{4});
    // The .has rules add the direct pair of the 1 at column 2 and the 2 at column 3, the middle of
    // the three pairs, with no cells.
    const complete::Problem has = complete::buildProblem(boardOf({"1.12.1"}, Rules::has));
    ASSERT_EQ(has.pairs.size(), 3u);
    EXPECT_TRUE(has.pairs[1].cells.empty());
    // A vertical pair and a horizontal pair through the same cell.
    const complete::Problem cross = complete::buildProblem(boardOf({".1.", "2.2", ".1."}));
    // The vertical 1-1 pair and the horizontal 2-2 pair both pass through the centre, so their
    // cell lists match and their directions differ.
    ASSERT_EQ(cross.pairs.size(), 2u);
    EXPECT_EQ(cross.pairs[0].cells, cross.pairs[1].cells);
    EXPECT_NE(cross.pairs[0].horizontal, cross.pairs[1].horizontal);
}

// A limit may leave the answer unknown but must not claim none: one node stops early, an expired
// deadline is still not none, and one solution found leaves a second unchecked.
TEST(CompleteSearch, LimitsGiveUnknownNeverAWrongAnswer)
{
    std::mt19937 rng(7);
    const complete::Board board = solvedBoard(rng, 30, 40, Rules::kovra, 800, 3);
    const complete::Problem problem = complete::buildProblem(board);
    complete::SearchLimits oneNode;
    oneNode.maxNodes = 1;
    const complete::SearchResult stopped = complete::search(problem, oneNode);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.exhausted);
    EXPECT_EQ(complete::countOf(stopped), Count::unknown);

    complete::SearchLimits past;
    past.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    EXPECT_NE(complete::countOf(complete::search(problem, past)), Count::none);

    // maxSolutions 1 finds one and says nothing about a second.
    complete::SearchLimits one;
    one.maxSolutions = 1;
    const complete::SearchResult first = complete::search(problem, one);
    ASSERT_EQ(first.solutions.size(), 1u);
    EXPECT_EQ(complete::countOf(first), Count::unknown);
}

// Another thread's request ends the search wherever it is; on this board (no answer in thirty
// seconds) that is the clause stage or the repair between its calls.
TEST(CompleteSearch, AStopFromAnotherThreadEndsTheSearch)
{
    // The other thread sets stop after 300 ms. The search must return stopped, with an unknown
    // count, less than half a second after the request.
    const complete::Problem problem = complete::buildProblem(spanningTreeBoard(60));
    std::atomic<bool> stop{false};
    complete::SearchLimits limits;
    limits.stop = &stop;
    std::chrono::steady_clock::time_point asked;
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        asked = std::chrono::steady_clock::now();
        stop = true;
    });
    const complete::SearchResult result = complete::search(problem, limits);
    const auto ended = std::chrono::steady_clock::now();
    other.join();
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(complete::countOf(result), Count::unknown);
    EXPECT_LT(std::chrono::duration<double>(ended - asked).count(), 0.5);  // under a sanitizer and a loaded machine too
}

// Compares the search's list with brute force over every count 0, 1 or 2 on each pair, at most
// 3^11 = 177147 tries; the rules alternate with k.
TEST(CompleteSearch, EverySolutionOfASmallBoardAndNoOther)
{
    // Boards small enough to list every solution by trying every count on every pair.
    std::mt19937 rng(11);
    for (int k = 0; k < 200; ++k) {
        const complete::Board board = solvedBoard(rng, 5, 5, k % 2 ? Rules::has : Rules::kovra, 12, 3);
        const complete::Problem problem = complete::buildProblem(board);
        // Boards with more than 11 pairs are skipped to keep the brute force small.
        if (problem.pairs.size() > 11)
            continue;
        complete::SearchLimits many;
        many.maxSolutions = 1000;
        const complete::SearchResult result = complete::search(problem, many);
        // exhausted means the search saw everything within maxSolutions 1000, so the two numbers
        // can be compared.
        ASSERT_TRUE(result.exhausted);
        int valid = 0;
        complete::Solution counts(problem.pairs.size(), 0);
        for (;;) {
            if (solutionFault(board, problem, counts).empty())
                ++valid;
            // Steps counts like a base-3 odometer with the first pair lowest, so [2,2,0] becomes
            // [0,0,1]. When every entry was 2 it wraps and the loop stops.
            std::size_t e = 0;
            while (e < counts.size() && counts[e] == 2)
                counts[e++] = 0;
            if (e == counts.size())
                break;
            ++counts[e];
        }
        // On a mismatch the board is printed in .has form so it can be run again.
        ASSERT_EQ(static_cast<int>(result.solutions.size()), valid) << complete::writeHas(board);
    }
}

// Boards climbed on the search's time (bench/complete_climb): a grown solution cut in two at one of
// its bridges, then numbers changed along with the cut solution, so that every island can still
// take its number and only the rule that all islands form one group leaves no solution. clingo
// answers none on each too (it takes a second or more on the 60 x 60 ones). A name with "window"
// is a board of the window's rules.
TEST(CompleteSearch, ClimbedBoardsThatOnlyConnectivityRulesOut)
{
    // Takes every .has file in the climbed-board folder; an empty folder fails rather than passing
    // with nothing checked.
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(KOVRA_CLIMBED_DIR))
        if (entry.path().extension() == ".has")
            paths.push_back(entry.path());
    ASSERT_FALSE(paths.empty());
    for (const auto& path : paths) {
        std::ifstream in(path);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        complete::HasRead read = complete::readHas(text);
        ASSERT_TRUE(read.ok) << path;
        // Files whose names contain window are read as .has but solved under the window's rules.
        if (path.filename().string().find("window") != std::string::npos)
            read.board.rules = Rules::kovra;
        const complete::Problem problem = complete::buildProblem(read.board);
        const complete::SearchResult result = complete::search(problem);
        EXPECT_EQ(complete::countOf(result), Count::none) << path;
        // The clause stage on its own, from no bounds: the cuts and the pair clauses alone.
        const complete::SearchResult clauses =
            complete::detail::clauseSearch(complete::detail::Graph(problem), {}, {}, {});
        EXPECT_EQ(complete::countOf(clauses), Count::none) << path;
    }
}

// A unique puzzle that the built-in solver gives up on: only the search solves it.
const std::vector<std::string> beyondTheSolver = {
    "2.3.3.2", ".......", "1.1.3.1", ".......", "3.3.3.1", ".......", "2.3.2.1",
};

// The grade follows how far the built-in solver gets: deduction by its sweeps, trial when a trial
// concludes, and search when it gives up or the board (here 41 rows) exceeds the window's board.
TEST(Grade, ByHowFarTheBuiltInSolverGets)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        complete::Grade grade;
    } cases[] = {
        {"the sweeps alone", {"1.2.1", ".....", "....."}, complete::Grade::deduction},
        {"no islands", {"...", "..."}, complete::Grade::deduction},
        {"a trial concludes", {"2.2", "...", "2.2"}, complete::Grade::trial},
        {"the built-in solver gives up", beyondTheSolver, complete::Grade::search},
        {"too large for the window's board", std::vector<std::string>(41, "1.1" + std::string(28, '.')),
         complete::Grade::search},
    };
    for (const Case& c : cases)
        EXPECT_EQ(complete::grade(boardOf(c.rows)), c.grade) << c.what;
    // beyondTheSolver is still unique to the complete search.
    EXPECT_EQ(countOf(boardOf(beyondTheSolver)), Count::unique);
}

// grade works through the global puzzle. Setting a cell, the mode and messageIndex, then comparing
// every byte with a copy afterwards, shows that grade restores all of it.
TEST(Grade, LeavesThePuzzleAsItWas)
{
    resetPuzzleState();
    resetBoard();
    puzzle.grid[3][4] = 5;
    puzzle.mode = modeSolveMoved;
    puzzle.messageIndex = 6;
    const PuzzleState before = puzzle;
    complete::grade(boardOf({"2.2", "...", "2.2"}));
    EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0);
}

// For unique boards the built-in solver handles, autoSolve on the global puzzle must end with
// messageIndex 0. It must also draw the same bridges as the search's single solution.
TEST(Grade, AUniquePuzzleTheBuiltInSolverSolvesGivesTheSameBoard)
{
    std::mt19937 rng(5);
    int compared = 0;
    for (int k = 0; k < 300; ++k) {
        const complete::Board board = solvedBoard(rng, 12, 12, Rules::kovra, 40, 5);
        const complete::Problem problem = complete::buildProblem(board);
        const complete::SearchResult result = complete::search(problem);
        if (complete::countOf(result) != Count::unique || complete::grade(board) == complete::Grade::search)
            continue;
        resetPuzzleState();
        puzzle.boardWidth = puzzle.boardHeight = 12;
        resetBoard();
        for (const complete::Island& island : board.islands)
            puzzle.grid[island.x][island.y] = static_cast<std::uint8_t>(island.number);
        SolverState solver;
        autoSolve(puzzle, solver);
        ASSERT_EQ(puzzle.messageIndex, 0);
        // Done islands are turned back into plain numbers, since pictureOf shows islands by number
        // only.
        for (int x = 1; x <= 12; ++x)
            for (int y = 1; y <= 12; ++y)
                if (isDoneIsland(puzzle.grid[x][y]))
                    puzzle.grid[x][y] = static_cast<std::uint8_t>(puzzle.grid[x][y] - cellDoneOffset);
        EXPECT_EQ(cli::boardPicture(), pictureOf(board, problem, result.solutions[0]));
        ++compared;
    }
    // At least 21 of the 300 boards must have been compared for the check to count.
    EXPECT_GT(compared, 20);
}

// Boards are split by the parity of their index. Each half is analysed alone, then both halves at
// once on two threads, and each half must give identical counts and grades in the same order.
TEST(Threads, TwoSearchesAndGradesAtOnceAnswerAsOneAfterTheOther)
{
    std::vector<complete::Board> boards;
    std::mt19937 rng(3);
    for (int k = 0; k < 60; ++k)
        boards.push_back(solvedBoard(rng, 15, 15, k % 2 ? Rules::has : Rules::kovra, 90, 4));
    const auto analyse = [&](std::size_t from, std::vector<std::pair<Count, complete::Grade>>& out) {
        for (std::size_t k = from; k < boards.size(); k += 2) {
            const Count count = complete::countOf(complete::search(complete::buildProblem(boards[k])));
            out.emplace_back(count, complete::grade(boards[k]));
        }
    };
    std::vector<std::pair<Count, complete::Grade>> alone[2], together[2];
    analyse(0, alone[0]);
    analyse(1, alone[1]);
    std::thread other([&] { analyse(0, together[0]); });
    analyse(1, together[1]);
    other.join();
    EXPECT_EQ(alone[0], together[0]);
    EXPECT_EQ(alone[1], together[1]);
}

}  // namespace
}  // namespace kovra::completetest
