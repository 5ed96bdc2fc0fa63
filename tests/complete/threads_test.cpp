// The built-in solver and the grade on two threads at once, while a third reads the window's
// `puzzle`: each works on the state it is handed, so the answers are those of one thread after
// the other, and `puzzle` is never touched. Run under ThreadSanitizer too, where a solver that
// borrowed `puzzle` shows as a race.
#include "random_boards.h"

#include "board/board.h"
#include "solver/solver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace kovra::completetest {
namespace {

PuzzleState stateOf(const complete::Board& board)
{
    PuzzleState state;
    EXPECT_TRUE(complete::placeIslands(board, state));
    return state;
}

struct Answer {
    complete::Grade grade;
    PuzzleState solved;
    bool operator==(const Answer& o) const
    {
        return grade == o.grade && std::memcmp(solved.grid, o.solved.grid, sizeof solved.grid) == 0 &&
               solved.messageIndex == o.solved.messageIndex && solved.remainingIslands == o.solved.remainingIslands &&
               solved.islandCount == o.solved.islandCount;
    }
};

// Every `step`-th board from `from`, graded and solved with one scratch kept throughout.
std::vector<Answer> answer(const std::vector<complete::Board>& boards, std::size_t from, std::size_t step)
{
    std::vector<Answer> answers;
    SolverState solver;
    for (std::size_t k = from; k < boards.size(); k += step) {
        Answer a{complete::grade(boards[k], solver), stateOf(boards[k])};
        autoSolve(a.solved, solver);
        answers.push_back(a);
    }
    return answers;
}

TEST(Threads, TwoSolvesAndGradesAtOnceWhileAThirdReadsThePuzzle)
{
    std::vector<complete::Board> boards;
    std::mt19937 rng(21);
    for (int k = 0; k < 40; ++k) {
        const int w = 8 + k % 23, h = 8 + (k * 7) % 33;
        boards.push_back(k % 4 == 3 ? noiseBoard(rng, w, h, complete::Rules::kovra, w * h / 6)
                                    : solvedBoard(rng, w, h, complete::Rules::kovra, w * h / 8, 2 + k % 5));
    }
    const std::vector<Answer> alone[2] = {answer(boards, 0, 2), answer(boards, 1, 2)};

    resetPuzzleState();
    resetBoard();
    puzzle.grid[2][3] = 4;
    puzzle.grid[2][7] = 2;
    puzzle.mode = modeSolveFresh;
    const PuzzleState shown = puzzle;

    std::atomic<int> running{2};
    std::atomic<long> changedReads{0}, reads{0};
    std::vector<Answer> together[2];
    std::thread reader([&] {
        while (running.load() > 0) {
            changedReads += std::memcmp(&puzzle, &shown, sizeof puzzle) != 0;
            ++reads;
        }
    });
    std::thread first([&] {
        together[0] = answer(boards, 0, 2);
        --running;
    });
    together[1] = answer(boards, 1, 2);
    --running;
    first.join();
    reader.join();

    EXPECT_EQ(together[0], alone[0]);
    EXPECT_EQ(together[1], alone[1]);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(changedReads.load(), 0);
    // The boards are worth it: some trial, some deduction, some beyond the solver.
    int grades[3] = {};
    for (const auto& answers : alone)
        for (const Answer& a : answers)
            ++grades[static_cast<int>(a.grade)];
    EXPECT_GT(grades[0], 0);
    EXPECT_GT(grades[1], 0);
    EXPECT_GT(grades[2], 0);
}

}  // namespace
}  // namespace kovra::completetest
