// The generator: how long a puzzle takes, and what the puzzles look like.
//
//   generate_bench [benchmark flags]     one Google Benchmark a size and grade (time per puzzle,
//                                        successive seeds), on one core
//   generate_bench --table [N]           median, 90th percentile and worst of N puzzles (default
//                                        101) a size and grade, seeds 1..N, one core
//   generate_bench --quality [N] [J]     N puzzles (default 1000) a size and grade on J threads
//                                        (default 2): island count, share of each number, share
//                                        of double bridges in the solution, bridge lengths, the
//                                        largest square without islands, how many the built-in
//                                        auto-solver solves; every puzzle checked unique again
#include "board/board.h"
#include "complete/complete.h"
#include "generate/generate.h"
#include "solver/solver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kovra;
using complete::Grade;
using Clock = std::chrono::steady_clock;

struct Size {
    int width, height;
};
constexpr Size sizes[] = {{10, 10}, {15, 15}, {20, 30}, {30, 40}};
constexpr Grade grades[] = {Grade::deduction, Grade::trial, Grade::search};

generate::Request requestFor(Size size, Grade grade)
{
    generate::Request request;
    request.width = size.width;
    request.height = size.height;
    request.grade = grade;
    return request;
}

std::string setName(Size size, Grade grade)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height) + " " + complete::gradeName(grade);
}

void registerAll()
{
    for (const Size size : sizes)
        for (const Grade grade : grades)
            benchmark::RegisterBenchmark(("generate " + setName(size, grade)).c_str(), [=](benchmark::State& state) {
                std::uint64_t seed = 0;
                for (auto _ : state)
                    benchmark::DoNotOptimize(generate::generate(requestFor(size, grade), ++seed));
            })->Unit(benchmark::kMillisecond);
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

std::string ms(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, value < 10 ? "%.2f ms" : value < 100 ? "%.1f ms" : "%.0f ms", value);
    return text;
}

void printTable(int count)
{
    std::printf("| size | grade | puzzles | median | 90%% | worst | attempts (mean) |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const Size size : sizes)
        for (const Grade grade : grades) {
            std::vector<double> times;
            long attempts = 0;
            int found = 0;
            for (int k = 1; k <= count; ++k) {
                const Clock::time_point start = Clock::now();
                const auto puzzle = generate::generate(requestFor(size, grade), static_cast<std::uint64_t>(k));
                times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                if (puzzle) {
                    ++found;
                    attempts += puzzle->attempts;
                }
            }
            std::printf("| %d × %d | %s | %d | %s | %s | %s | %.1f |\n", size.width, size.height,
                        complete::gradeName(grade), found, ms(percentile(times, 0.5)).c_str(),
                        ms(percentile(times, 0.9)).c_str(), ms(percentile(times, 1)).c_str(),
                        static_cast<double>(attempts) / std::max(1, found));
            std::fflush(stdout);
        }
}

// --- Quality --------------------------------------------------------------------------------------

struct Tally {
    long puzzles = 0, islands = 0, numbers[9] = {}, bridges = 0, doubles = 0, longBridges = 0, length = 0;
    long emptySquare = 0, solvedByAutoSolver = 0, notUnique = 0, wrongGrade = 0;
};

// The auto-solve button on the islands: solved or not, with the window's own solver.
bool solvedByAutoSolver(const complete::Board& board)
{
    PuzzleState state;
    state.boardWidth = static_cast<std::uint8_t>(board.width);
    state.boardHeight = static_cast<std::uint8_t>(board.height);
    for (int x = 0; x < gridColumns; ++x)
        for (int y = 0; y < gridRows; ++y)
            state.grid[x][y] = x >= 1 && x <= board.width && y >= 1 && y <= board.height ? cellEmpty : cellOutside;
    for (const complete::Island& i : board.islands)
        state.grid[i.x][i.y] = static_cast<std::uint8_t>(i.number);
    SolverState scratch;
    autoSolve(state, scratch);
    return state.messageIndex == 0 && state.remainingIslands == 0;
}

void count(const generate::Puzzle& p, Grade grade, Tally& t)
{
    ++t.puzzles;
    t.islands += static_cast<long>(p.board.islands.size());
    for (const complete::Island& i : p.board.islands)
        ++t.numbers[i.number];
    const complete::Problem problem = complete::buildProblem(p.board);
    for (std::size_t e = 0; e < problem.pairs.size(); ++e)
        if (p.solution[e] > 0) {
            const long cells = static_cast<long>(problem.pairs[e].cells.size());
            ++t.bridges;
            t.doubles += p.solution[e] == 2;
            t.length += cells;
            t.longBridges += cells >= 6;
        }
    t.emptySquare += generate::largestEmptySquare(p.board);
    t.solvedByAutoSolver += solvedByAutoSolver(p.board);
    complete::SearchLimits limits;
    limits.maxSolutions = 2;
    const complete::SearchResult result = complete::search(problem, limits);
    t.notUnique += complete::countOf(result) != complete::Count::unique || result.solutions[0] != p.solution;
    t.wrongGrade += complete::grade(p.board) != grade;
}

void printQuality(int puzzles, unsigned jobs)
{
    std::printf("| size | grade | islands (mean) | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | double bridges | "
                "bridges over 6+ cells | mean bridge cells | largest empty square | auto-solver solves |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Size size : sizes)
        for (const Grade grade : grades) {
            Tally total;
            std::mutex mutex;
            std::atomic<int> next{0};
            std::vector<std::thread> threads;
            for (unsigned j = 0; j < jobs; ++j)
                threads.emplace_back([&] {
                    Tally mine;
                    for (int k = next++; k < puzzles; k = next++) {
                        // Seeds of their own, apart from the timing table's.
                        const auto p = generate::generate(requestFor(size, grade), generate::puzzleSeed(2024, static_cast<std::uint64_t>(k)));
                        if (p)
                            count(*p, grade, mine);
                    }
                    const std::lock_guard lock(mutex);
                    total.puzzles += mine.puzzles;
                    total.islands += mine.islands;
                    for (int n = 1; n <= 8; ++n)
                        total.numbers[n] += mine.numbers[n];
                    total.bridges += mine.bridges;
                    total.doubles += mine.doubles;
                    total.longBridges += mine.longBridges;
                    total.length += mine.length;
                    total.emptySquare += mine.emptySquare;
                    total.solvedByAutoSolver += mine.solvedByAutoSolver;
                    total.notUnique += mine.notUnique;
                    total.wrongGrade += mine.wrongGrade;
                });
            for (std::thread& t : threads)
                t.join();
            const auto share = [](long part, long whole) { return 100.0 * static_cast<double>(part) / static_cast<double>(std::max(1L, whole)); };
            std::printf("| %d × %d | %s | %.1f |", size.width, size.height, complete::gradeName(grade),
                        static_cast<double>(total.islands) / static_cast<double>(std::max(1L, total.puzzles)));
            for (int n = 1; n <= 8; ++n)
                std::printf(" %.1f %% |", share(total.numbers[n], total.islands));
            std::printf(" %.1f %% | %.1f %% | %.1f | %.1f | %ld of %ld |", share(total.doubles, total.bridges),
                        share(total.longBridges, total.bridges),
                        static_cast<double>(total.length) / static_cast<double>(std::max(1L, total.bridges)),
                        static_cast<double>(total.emptySquare) / static_cast<double>(std::max(1L, total.puzzles)),
                        total.solvedByAutoSolver, total.puzzles);
            if (total.notUnique != 0 || total.wrongGrade != 0 || total.puzzles != puzzles)
                std::printf(" FAULT: %ld not unique, %ld of another grade, %ld missing",
                            total.notUnique, total.wrongGrade, puzzles - total.puzzles);
            std::printf("\n");
            std::fflush(stdout);
        }
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--table") == 0) {
            printTable(i + 1 < argc ? std::atoi(argv[i + 1]) : 101);
            return 0;
        }
        if (std::strcmp(argv[i], "--quality") == 0) {
            printQuality(i + 1 < argc ? std::atoi(argv[i + 1]) : 1000,
                         i + 2 < argc ? static_cast<unsigned>(std::atoi(argv[i + 2])) : 2u);
            return 0;
        }
    }
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
