// Boards on which the complete search works hardest to prove that no connected solution exists:
// a grown solvable board whose solution is cut in two (one bridge of it taken away, the numbers at
// its ends lowered), so that every island keeps its number and only the rule that all islands
// form one group rules it out; then a hill climb on the search's CPU time. A step changes one pair
// of the kept solution by one bridge and the numbers at its ends with it, so the board stays
// solvable without that rule; it is kept when the search still answers none and takes at least
// nine tenths of the time of the board it came from.
//
//   complete_climb 60x60|30x40 SEED STEPS [OUT.has [ISLANDS]]
//
// 60x60 grows a .has board of 900 islands (the family of the published benchmark), 30x40 a
// window board of 240. Prints each kept step; the worst board goes to OUT.has.
#include "random_boards.h"

#include "complete/complete.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace kovra;
using complete::Board;

double cpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Timed {
    complete::Count count;
    double seconds;
};

Timed decide(const Board& board, double limit)
{
    complete::SearchLimits limits;
    limits.deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                              std::chrono::duration<double>(limit));
    const double t0 = cpuSeconds();
    const complete::Count count = complete::countOf(complete::search(complete::buildProblem(board), limits));
    return {count, cpuSeconds() - t0};
}

bool crossesBridge(const complete::Problem& problem, const complete::Solution& x, int e)
{
    for (std::size_t f = 0; f < x.size(); ++f)
        if (x[f] > 0 && static_cast<int>(f) != e)
            for (int c : problem.pairs[f].cells)
                if (std::find(problem.pairs[e].cells.begin(), problem.pairs[e].cells.end(), c) !=
                    problem.pairs[e].cells.end())
                    return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || (std::strcmp(argv[1], "60x60") != 0 && std::strcmp(argv[1], "30x40") != 0)) {
        std::fprintf(stderr, "usage: complete_climb 60x60|30x40 SEED STEPS [OUT.has [ISLANDS]]\n");
        return 64;
    }
    const bool large = std::strcmp(argv[1], "60x60") == 0;
    const unsigned seed = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
    const int steps = std::atoi(argv[3]);
    const char* out = argc > 4 ? argv[4] : nullptr;
    const int islands = argc > 5 ? std::atoi(argv[5]) : large ? 900 : 240;
    const double limit = 30;
    std::mt19937 rng(seed);

    for (;;) {
        Board board = large ? completetest::grownBoard(rng, 60, 60, islands, 25 * (1 + static_cast<int>(rng() % 3)), 6, 90)
                            : completetest::boardWithIslands(rng, 30, 40, complete::Rules::kovra, islands, 6);
        const complete::Problem problem = complete::buildProblem(board);
        complete::SearchLimits one;
        one.maxSolutions = 1;
        const complete::SearchResult found = complete::search(problem, one);
        if (found.solutions.empty())
            continue;
        complete::Solution x = found.solutions.front();
        // Cut the solution in two at a bridge of it, until only connectivity rules the board out.
        bool cut = false;
        for (int tries = 0; tries < 20 && !cut; ++tries) {
            Board trial = board;
            complete::Solution y = x;
            if (!completetest::splitSolution(rng, problem, trial, y))
                break;
            if (decide(trial, limit).count == complete::Count::none) {
                board = trial;
                x = y;
                cut = true;
            }
        }
        if (!cut)
            continue;

        Timed best = decide(board, limit);
        double top = best.seconds;
        std::printf("start: %.1f ms\n", best.seconds * 1e3);
        if (out)
            std::ofstream(out) << complete::writeHas(board);
        for (int step = 0; step < steps; ++step) {
            const int e = static_cast<int>(rng() % x.size());
            const auto& p = problem.pairs[static_cast<std::size_t>(e)];
            const int d = rng() % 2 ? 1 : -1;
            const int v = x[e] + d;
            Board trial = board;
            trial.islands[p.a].number += d;
            trial.islands[p.b].number += d;
            if (v < 0 || v > 2 || trial.islands[p.a].number < 1 || trial.islands[p.b].number < 1 ||
                trial.islands[p.a].number > 8 || trial.islands[p.b].number > 8 || (x[e] == 0 && crossesBridge(problem, x, e)))
                continue;
            const Timed t = decide(trial, limit);
            if (t.count != complete::Count::none && t.count != complete::Count::unknown)
                continue;
            if (t.seconds < 0.9 * best.seconds)
                continue;
            board = trial;
            x[e] = static_cast<std::uint8_t>(v);
            const bool better = t.seconds > top;
            top = std::max(top, t.seconds);
            best = t;
            std::printf("step %d: %.1f ms%s\n", step, t.seconds * 1e3, t.count == complete::Count::unknown ? " unknown" : "");
            std::fflush(stdout);
            if (better && out)
                std::ofstream(out) << complete::writeHas(board);
        }
        return 0;
    }
}
