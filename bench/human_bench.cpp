// How fast the solver of a person's techniques rates a puzzle, and which levels generated puzzles
// get: levelOf on puzzles of each grade at a few sizes, median and worst per level.
//
// human_bench [PUZZLES]   (default 40 a cell)
#include "complete/complete.h"
#include "generate/generate.h"
#include "human/human.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

using namespace kovra;

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 40;
    struct Cell {
        int width, height, islands;
        complete::Grade grade;
    } cells[] = {
        {10, 10, 20, complete::Grade::deduction}, {10, 10, 20, complete::Grade::trial},
        {10, 10, 20, complete::Grade::search},    {15, 15, 36, complete::Grade::trial},
        {15, 15, 36, complete::Grade::search},    {30, 40, 150, complete::Grade::deduction},
        {30, 40, 150, complete::Grade::trial},    {30, 40, 150, complete::Grade::search},
    };
    std::printf("%-8s %-9s %7s  %-8s %5s %10s %10s\n", "size", "grade", "islands", "level", "n", "median ms",
                "worst ms");
    for (const Cell& c : cells) {
        std::map<int, std::vector<double>> times;  // by level, -1 for none
        double islands = 0;
        int made = 0;
        for (int k = 0; k < count; ++k) {
            generate::Request request;
            request.width = c.width;
            request.height = c.height;
            request.grade = c.grade;
            request.islands = c.islands;
            generate::Limits limits;
            limits.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            const auto puzzle = generate::generate(request, generate::puzzleSeed(29, static_cast<std::uint64_t>(k)), limits);
            if (!puzzle)
                continue;
            ++made;
            islands += static_cast<double>(puzzle->board.islands.size());
            // The best of three: the machine is shared, and a stall says nothing about the solver.
            std::optional<human::Level> level;
            double ms = 1e9;
            for (int round = 0; round < 3; ++round) {
                const auto start = std::chrono::steady_clock::now();
                level = human::levelOf(puzzle->board);
                ms = std::min(ms, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
            times[level ? static_cast<int>(*level) : -1].push_back(ms);
        }
        for (auto& [level, list] : times) {
            std::sort(list.begin(), list.end());
            std::printf("%2dx%-5d %-9s %7.1f  %-8s %5zu %10.3f %10.3f\n", c.width, c.height,
                        complete::gradeName(c.grade), made ? islands / made : 0.0,
                        level < 0 ? "none" : human::levelName(static_cast<human::Level>(level)), list.size(),
                        list[list.size() / 2], list.back());
        }
    }
}
