// The complete solver against clingo, an answer-set solver given its own short encoding of the
// rules (hashi.lp, with hashi-each.lp to solve many boards in one run), on generated boards from
// 6 x 6 to 30 x 40: solvable, nudged and random ones in both rule sets, and .has boards of the
// published benchmark's family. Both must find no solution, exactly one, or at least two alike, and every
// solution the search reports must pass the command-line tool's solution check.
//
// KOVRA_CROSSCHECK_SCALE=N multiplies the number of boards (for a longer run by hand).
#include "clingo_facts.h"
#include "complete/stages.h"
#include "random_boards.h"
#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <sys/wait.h>

namespace kovra::completetest {
namespace {

using complete::Board;
using complete::Rules;

bool clingoFound() { return std::system("clingo --version >/dev/null 2>&1") == 0; }


// clingo's count (0, 1 or 2 for two or more) of every board in the facts file, by board number.
std::map<int, int> clingoCounts(const std::string& facts)
{
    std::map<int, int> counts;
    const std::string command = "clingo -W none --outf=0 " + std::string(KOVRA_HASHI_LP) + " " +
                                std::string(KOVRA_HASHI_EACH_LP) + " " + facts;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return counts;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        int b = 0, n = 0;
        if (std::sscanf(line, "board %d: %d", &b, &n) == 2)
            counts[b] = n;
    }
    ::pclose(pipe);
    return counts;
}

struct Kind {
    const char* name;
    int minW, maxW, minH, maxH;
    int boards;
};

TEST(CrossCheck, CountsAgreeWithClingo)
{
    if (!clingoFound()) {
        if (std::getenv("CI"))
            FAIL() << "clingo (Debian package gringo) is missing; tools/install-deps.sh installs it";
        GTEST_SKIP() << "clingo (Debian package gringo) is not installed";
    }
    int scale = 1;
    if (const char* s = std::getenv("KOVRA_CROSSCHECK_SCALE"))
        scale = std::max(1, std::atoi(s));
#ifdef KOVRA_SANITIZED
    const int divisor = 4;  // the same kinds of board, fewer of them, under the sanitizers
#else
    const int divisor = 1;
#endif
    // Small boards many, large ones few: the search and clingo both grow with the board.
    const Kind kinds[] = {
        {"small", 6, 10, 6, 10, 1800},
        {"medium", 11, 20, 11, 24, 600},
        {"large", 21, 30, 25, 40, 120},
    };

    std::mt19937 rng(20240612);
    std::vector<Board> boards;
    // The published .has benchmark's family, smaller: grown trees of runs with a quarter to three
    // quarters of their bridges double, islands side by side, a few loops; mostly several
    // solutions, some unique, and nudged ones with none. These are the boards on which the
    // branching stage hands over to the clause stage.
    for (int k = 0; k < 300 * scale / divisor; ++k) {
        const int grid = std::uniform_int_distribution<int>(8, 15)(rng);
        const int islands = grid * grid * std::uniform_int_distribution<int>(25, 40)(rng) / 100;
        boards.push_back(grownBoard(rng, grid, grid, islands, 25 * (1 + k % 3), 5, islands / 10));
        if (k % 4 == 3)
            nudge(rng, boards.back());
    }
    for (const Kind& kind : kinds)
        for (int k = 0; k < kind.boards * scale / divisor; ++k) {
            const int w = std::uniform_int_distribution<int>(kind.minW, kind.maxW)(rng);
            const int h = std::uniform_int_distribution<int>(kind.minH, kind.maxH)(rng);
            // .has boards stay within 15 x 20, where the solution check can still draw them.
            const Rules rules = k % 4 == 3 && w <= 15 && h <= 20 ? Rules::has : Rules::kovra;
            const int density = std::uniform_int_distribution<int>(10, 70)(rng);
            const int links = w * h * density / 100 + 1;
            const int maxLength = std::uniform_int_distribution<int>(2, 8)(rng);
            switch (k % 3) {
            case 0:
                boards.push_back(solvedBoard(rng, w, h, rules, links, maxLength));
                break;
            case 1:
                boards.push_back(solvedBoard(rng, w, h, rules, links, maxLength));
                nudge(rng, boards.back());
                break;
            default:
                boards.push_back(noiseBoard(rng, w, h, rules, std::max(2, w * h * density / 400)));
                break;
            }
        }

    // Each clingo run holds every board it was given while it solves one, and starting one costs
    // a tenth of a second: runs of some thousand facts each, two side by side.
    constexpr std::size_t factsPerRun = 2000;
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    std::vector<std::string> facts;
    std::vector<complete::Problem> problems;
    std::size_t inRun = factsPerRun;
    for (std::size_t b = 0; b < boards.size(); ++b) {
        if (inRun >= factsPerRun) {
            facts.push_back((folder / ("kovra-crosscheck-" + std::to_string(::getpid()) + "-" +
                                       std::to_string(facts.size()) + ".lp")).string());
            inRun = 0;
        }
        problems.push_back(complete::buildProblem(boards[b]));
        std::ostringstream out;
        writeFacts(out, static_cast<int>(b), problems.back());
        const std::string text = out.str();
        inRun += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        std::ofstream(facts.back(), std::ios::app) << text;
    }
    std::map<int, int> counts;
    for (std::size_t r = 0; r < facts.size(); r += 2) {
        auto other = std::async(std::launch::async, clingoCounts, facts[r]);
        if (r + 1 < facts.size())
            counts.merge(clingoCounts(facts[r + 1]));
        counts.merge(other.get());
    }
    for (const std::string& file : facts)
        std::filesystem::remove(file);
    ASSERT_EQ(counts.size(), boards.size()) << "clingo did not answer for every board";

    int tally[3] = {};
    for (std::size_t b = 0; b < boards.size(); ++b) {
        complete::SearchLimits limits;
        limits.maxNodes = 5'000'000;
        const complete::SearchResult result = complete::search(problems[b], limits);
        ASSERT_FALSE(result.stopped) << "board " << b << " took more than " << limits.maxNodes << " nodes:\n"
                                     << complete::writeHas(boards[b]);
        const int found = static_cast<int>(result.solutions.size());
        ASSERT_EQ(found, counts[static_cast<int>(b)]) << "board " << b << ", "
                                                        << (boards[b].rules == Rules::has ? ".has" : ".blg")
                                                        << " rules:\n" << complete::writeHas(boards[b]);
        ++tally[found];
        // The search hands only the boards its branching stage finds hard to the clause stage,
        // and few small boards are: that stage alone must agree on every board too.
        const complete::SearchResult clauses =
            complete::detail::clauseSearch(complete::detail::Graph(problems[b]), limits, {}, {});
        ASSERT_FALSE(clauses.stopped) << "board " << b;
        ASSERT_EQ(static_cast<int>(clauses.solutions.size()), found) << "the clause stage, board " << b << ":\n"
                                                                    << complete::writeHas(boards[b]);
        for (const complete::Solution& solution : clauses.solutions) {
            ASSERT_EQ(solutionFault(boards[b], problems[b], solution), "") << "the clause stage, board " << b;
        }
        // As after a hand-over with one solution found: that one counts, and is not found again.
        if (found >= 1) {
            const complete::SearchResult after = complete::detail::clauseSearch(
                complete::detail::Graph(problems[b]), limits, {}, {result.solutions[0]});
            ASSERT_EQ(static_cast<int>(after.solutions.size()), found) << "board " << b;
            if (found == 2) {
                ASSERT_NE(after.solutions[0], after.solutions[1]) << "board " << b;
            }
        }
        for (const complete::Solution& solution : result.solutions) {
            ASSERT_EQ(solutionFault(boards[b], problems[b], solution), "") << "board " << b;
        }
        if (found == 2) {
            ASSERT_NE(result.solutions[0], result.solutions[1]);
        }
    }
    // The mix must hold every answer, or the comparison proves little.
    EXPECT_GT(tally[0], static_cast<int>(boards.size()) / 10);
    EXPECT_GT(tally[1], static_cast<int>(boards.size()) / 20);
    EXPECT_GT(tally[2], static_cast<int>(boards.size()) / 10);
    std::printf("%zu boards: %d without a solution, %d with one, %d with several\n", boards.size(), tally[0],
                tally[1], tally[2]);
}

// Boards whose counts are solvable and whose parts each are, but where the rule that all islands
// form one group may leave no solution: a grown solution cut in two at one of its bridges (the
// numbers at its ends lowered). The search proves "none" there through connectivity alone, so
// every cut, repair and connectivity step must be right for the answers to agree. From 6 x 6 to
// 60 x 60, both rule sets; large boards few, as clingo takes about a second on a full 60 x 60.
TEST(CrossCheck, SplitBoardsAgreeWithClingo)
{
    if (!clingoFound()) {
        if (std::getenv("CI"))
            FAIL() << "clingo (Debian package gringo) is missing; tools/install-deps.sh installs it";
        GTEST_SKIP() << "clingo (Debian package gringo) is not installed";
    }
    struct Size {
        int minSide, maxSide, islandsPercent, boards;
    };
    const Size sizes[] = {{6, 10, 30, 60}, {11, 20, 25, 24}, {21, 40, 15, 6}, {41, 60, 6, 2}};
    std::mt19937 rng(20261217);
    std::vector<Board> boards;
    std::vector<complete::Problem> problems;
    for (const Size& size : sizes)
        for (int k = 0; k < size.boards;) {
            const int w = std::uniform_int_distribution<int>(size.minSide, size.maxSide)(rng);
            const int h = std::uniform_int_distribution<int>(size.minSide, size.maxSide)(rng);
            const int islands = std::max(4, w * h * size.islandsPercent / 100);
            Board board = k % 2 == 0 ? grownBoard(rng, w, h, islands, 25 * (1 + k % 3), 5, islands / 10)
                                     : boardWithIslands(rng, w, h, Rules::kovra, islands, 6);
            const complete::Problem problem = complete::buildProblem(board);
            complete::SearchLimits one;
            one.maxSolutions = 1;
            const complete::SearchResult found = complete::search(problem, one);
            if (found.solutions.empty())
                continue;
            complete::Solution solution = found.solutions.front();
            if (!splitSolution(rng, problem, board, solution))
                continue;
            problems.push_back(complete::buildProblem(board));
            boards.push_back(std::move(board));
            ++k;
        }

    const std::string facts = (std::filesystem::temp_directory_path() /
                               ("kovra-crosscheck-split-" + std::to_string(::getpid()) + ".lp")).string();
    {
        std::ofstream out(facts);
        for (std::size_t b = 0; b < boards.size(); ++b)
            writeFacts(out, static_cast<int>(b), problems[b]);
    }
    std::map<int, int> counts = clingoCounts(facts);
    std::filesystem::remove(facts);
    ASSERT_EQ(counts.size(), boards.size()) << "clingo did not answer for every board";

    int tally[3] = {};
    for (std::size_t b = 0; b < boards.size(); ++b) {
        complete::SearchLimits limits;
        limits.maxNodes = 5'000'000;
        const complete::SearchResult result = complete::search(problems[b], limits);
        ASSERT_FALSE(result.stopped) << "board " << b << ":\n" << complete::writeHas(boards[b]);
        const int found = static_cast<int>(result.solutions.size());
        ASSERT_EQ(found, counts[static_cast<int>(b)]) << "board " << b << ", "
                                                        << (boards[b].rules == Rules::has ? ".has" : ".blg")
                                                        << " rules:\n" << complete::writeHas(boards[b]);
        const complete::SearchResult clauses =
            complete::detail::clauseSearch(complete::detail::Graph(problems[b]), limits, {}, {});
        ASSERT_EQ(static_cast<int>(clauses.solutions.size()), found) << "the clause stage, board " << b << ":\n"
                                                                    << complete::writeHas(boards[b]);
        // The solution check draws a .has board with gaps: it holds one of 15 x 20 at most.
        const bool drawable = boards[b].rules == Rules::has ? boards[b].width <= 15 && boards[b].height <= 20
                                                            : boards[b].width <= 30 && boards[b].height <= 40;
        for (const complete::Solution& solution : result.solutions)
            if (drawable) {
                ASSERT_EQ(solutionFault(boards[b], problems[b], solution), "") << "board " << b;
            }
        ++tally[found];
    }
    // Most cut boards lose every solution; some keep one through another way round.
    EXPECT_GT(tally[0], static_cast<int>(boards.size()) / 3);
    EXPECT_GT(tally[1] + tally[2], 0);
    std::printf("%zu split boards: %d without a solution, %d with one, %d with several\n", boards.size(), tally[0],
                tally[1], tally[2]);
}

}  // namespace
}  // namespace kovra::completetest
