// The solver of a person's techniques: one fixture a technique, each solved with it and nothing
// harder, and needing it; every explanation replayed reaches clingo's solution, on the fixtures
// and on generated puzzles; boards without one solution get no level; the hint and the limits.
#include "complete/complete.h"
#include "generate/generate.h"
#include "human/human.h"
#include "human/ladder.h"
#include "clingo_facts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace kovra::humantest {
namespace {

using complete::Board;
using human::Level;
using human::Technique;
using Picture = std::vector<std::string>;

// '.' water, '1'..'8' an island.
Board boardOf(const Picture& rows)
{
    // Coordinates are 1-based, with x the column and y the row. A digit's value is the island's
    // bridge count. The width is taken from the first row.
    Board board;
    board.height = static_cast<int>(rows.size());
    board.width = static_cast<int>(rows.front().size());
    for (int y = 1; y <= board.height; ++y)
        for (int x = 1; x <= board.width; ++x)
            if (const char c = rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)]; c != '.')
                board.islands.push_back({x, y, c - '0'});
    return board;
}

// Walks the techniques in enum order and keeps the last one used, so the enum's order must be the
// order of difficulty. With no steps at all the result is fullCapacity.
Technique hardestOf(const human::Result& result)
{
    Technique hardest = Technique::fullCapacity;
    for (int t = 0; t < human::techniqueCount; ++t)
        if (result.counts[static_cast<std::size_t>(t)] > 0)
            hardest = static_cast<Technique>(t);
    return hardest;
}

// hardest and level are what explain must report for rows: the hardest technique used and the
// level it grades to.
struct Fixture {
    const char* name;
    Picture rows;
    Technique hardest;
    Level level;
};

// Small boards whose hardest step is each technique (tools/technique-pictures.sh draws the same).
const Fixture fixtures[] = {
    {"full capacity", {"......", ".4.3..", "......", ".2....", "......", "...1.."}, Technique::fullCapacity, Level::easy},
    {"only way left", {"....2.", "......", "......", ".3..3.", "......", ".2...."}, Technique::onlyWayLeft, Level::easy},
    {"few left", {".3..2.", "......", ".3....", "......", ".2..2.", "......"}, Technique::fewLeft, Level::medium},
    {"no short circuit", {"......", ".2..2.", "......", "......", ".2..2.", "......"}, Technique::noShortCircuit,
     Level::medium},
    {"must reach out", {"........", ".3.4.32.", "........", ".2...2..", "2..4..5.", "........", "2.....3."},
     Technique::mustReachOut, Level::medium},
    {"lookahead", {"......", "2.4.2.", "......", "1.....", "......", "2.3.2."}, Technique::lookahead, Level::hard},
    {"nested lookahead",
     {"1.1....2.3", "..........", "3.2....1.3", "..........", "..........", "3....1.3.4", "..........", "2.2....2.3",
      "..........", "1.2..2.3.2"},
     Technique::nestedLookahead, Level::expert},
};

// Runs clingo through the shell. Exit status 0 means it is installed.
bool clingoFound() { return std::system("clingo --version >/dev/null 2>&1") == 0; }

// clingo's solutions (up to two), bridges per pair, from its own encoding of the rules.
std::vector<human::Counts> clingoSolutions(const complete::Problem& problem)
{
    // The process id keeps the facts files of parallel test processes apart.
    const std::filesystem::path facts =
        std::filesystem::temp_directory_path() / ("kovra-human-" + std::to_string(::getpid()) + ".lp");
    {
        // The stream lives in its own block so the file is flushed and closed before clingo reads
        // it.
        std::ofstream out(facts);
        completetest::writeFacts(out, 0, problem);
        // Instance 0 is the one the facts were written under. active(0) selects it, and #show
        // keeps only the bridges atoms in clingo's answer lines.
        out << "active(0).\n#show bridges/3.\n";
    }
    // -n 2 asks for at most two answers, enough to tell one solution from several. -W none
    // silences clingo's warnings.
    const std::string command = "clingo -W none -n 2 " + std::string(KOVRA_HASHI_LP) + " " + facts.string();
    FILE* pipe = ::popen(command.c_str(), "r");
    std::vector<human::Counts> solutions;
    std::string text;
    char buffer[4096];
    // A failed popen leaves text empty, which yields no solutions. The caller's ASSERT_EQ on the
    // count then catches it.
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        text += buffer;
    if (pipe)
        ::pclose(pipe);
    std::filesystem::remove(facts);
    // Each "Answer: n" header is followed by a line of atoms. Each atom bridges(0, pair, count)
    // gives a pair index and its bridge count.
    const std::regex answer("Answer: \\d+\\n([^\\n]*)"), atom("bridges\\(0,(\\d+),(\\d+)\\)");
    for (auto a = std::sregex_iterator(text.begin(), text.end(), answer); a != std::sregex_iterator(); ++a) {
        human::Counts counts(problem.pairs.size(), 0);
        const std::string line = (*a)[1];
        for (auto b = std::sregex_iterator(line.begin(), line.end(), atom); b != std::sregex_iterator(); ++b)
            counts[std::stoul((*b)[1])] = static_cast<std::uint8_t>(std::stoi((*b)[2]));
        solutions.push_back(counts);
    }
    return solutions;
}

// Every step narrows what is known and keeps the solution in it; the last leaves the solution.
void expectReplayReaches(const Board& board, const human::Result& result, const human::Counts& solution)
{
    const complete::Problem problem = complete::buildProblem(board);
    // Every pair starts unknown at 0..2 bridges, the range a pair can take.
    std::vector<int> lo(problem.pairs.size(), 0), hi(problem.pairs.size(), 2);
    for (std::size_t k = 0; k < result.steps.size(); ++k) {
        const human::Step& step = result.steps[k];
        SCOPED_TRACE("step " + std::to_string(k + 1) + ": " + step.reason);
        EXPECT_FALSE(step.reason.empty());
        EXPECT_FALSE(step.reasonJa.empty());
        EXPECT_FALSE(step.islands.empty());
        ASSERT_FALSE(step.conclusions.empty());
        for (const human::Bound& b : step.conclusions) {
            const auto e = static_cast<std::size_t>(b.pair);
            // A conclusion may only narrow the known range, and must narrow at least one end while
            // staying non-empty. For example, 0..2 to 1..2 passes, but 1..2 to 1..2 fails as a
            // step that learns nothing.
            EXPECT_TRUE(b.lo >= lo[e] && b.hi <= hi[e] && (b.lo > lo[e] || b.hi < hi[e]) && b.lo <= b.hi)
                << human::pairText(board, problem, b.pair) << " " << lo[e] << ".." << hi[e] << " to " << int{b.lo}
                << ".." << int{b.hi};
            // No step may exclude the count clingo found.
            EXPECT_TRUE(solution[e] >= b.lo && solution[e] <= b.hi) << human::pairText(board, problem, b.pair);
            lo[e] = b.lo;
            hi[e] = b.hi;
        }
    }
    // After the last step, every pair's range is closed to exactly its solution count.
    for (std::size_t e = 0; e < solution.size(); ++e) {
        EXPECT_EQ(lo[e], solution[e]) << human::pairText(board, problem, static_cast<int>(e));
        EXPECT_EQ(hi[e], solution[e]) << human::pairText(board, problem, static_cast<int>(e));
    }
    EXPECT_EQ(result.solution, solution);
}

TEST(Ladder, EachFixtureNeedsItsTechniqueAndNothingHarder)
{
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        const Board board = boardOf(f.rows);
        const human::Result result = human::explain(board);
        ASSERT_EQ(result.outcome, human::Outcome::solved);
        EXPECT_EQ(hardestOf(result), f.hardest);
        // Besides being the hardest, the fixture's technique must actually be used at least once.
        EXPECT_GT(result.counts[static_cast<std::size_t>(f.hardest)], 0);
        ASSERT_TRUE(result.level.has_value());
        EXPECT_EQ(*result.level, f.level);
        EXPECT_EQ(human::levelOf(board), f.level);
        // The fast path counts the same steps.
        EXPECT_EQ(human::rate(board).counts, result.counts);
        EXPECT_TRUE(human::rate(board).steps.empty());
    }
}

TEST(Ladder, ExplanationsReplayedReachClingosSolution)
{
    if (!clingoFound())
        GTEST_SKIP() << "clingo is not installed";
    std::vector<Board> boards;
    for (const Fixture& f : fixtures)
        boards.push_back(boardOf(f.rows));
#ifdef KOVRA_SANITIZED
    const std::uint64_t seeds = 2;  // the generator is many times slower there
#else
    const std::uint64_t seeds = 5;
#endif
    // Square boards of the given side length, island count and generator grade. Each cell is tried
    // with every seed.
    struct Cell {
        int size, islands;
        complete::Grade grade;
    } cells[] = {{7, 10, complete::Grade::deduction}, {10, 20, complete::Grade::trial},
                 {10, 20, complete::Grade::search}, {15, 36, complete::Grade::trial}};
    for (const Cell& c : cells)
        for (std::uint64_t seed = 0; seed < seeds; ++seed) {
            generate::Request request;
            request.width = request.height = c.size;
            request.islands = c.islands;
            request.grade = c.grade;
            generate::Limits limits;
            // Each generation gets five seconds. A failed one adds no board.
            limits.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            if (const auto puzzle = generate::generate(request, generate::puzzleSeed(2929, seed), limits))
                boards.push_back(puzzle->board);
        }
    // Up to two generations may fail. With 5 seeds that means at least 7 + 20 - 2 = 25 boards.
    ASSERT_GE(boards.size(), std::size(fixtures) + 4 * seeds - 2);
    for (std::size_t k = 0; k < boards.size(); ++k) {
        SCOPED_TRACE("board " + std::to_string(k));
        const std::vector<human::Counts> solutions = clingoSolutions(complete::buildProblem(boards[k]));
        // Only boards clingo proves unique are replayed, so the replay has one solution to reach.
        ASSERT_EQ(solutions.size(), 1u);
        const human::Result result = human::explain(boards[k]);
        ASSERT_EQ(result.outcome, human::Outcome::solved);
        expectReplayReaches(boards[k], result, solutions.front());
        // levelOf must grade each board as explain does.
        EXPECT_EQ(human::levelOf(boards[k]), result.level);
    }
}

// No small board needs the case split any more, so its finder is tried on its own: it decides the
// first open pair by the solution, and refuses a solution that does not fit what is known.
TEST(Ladder, TheCaseSplitDecidesAnOpenPairByTheSolution)
{
    // The nested lookahead fixture. Its solution comes from rate.
    const Board board = boardOf(fixtures[6].rows);
    const human::Result result = human::rate(board);
    ASSERT_EQ(result.outcome, human::Outcome::solved);
    const human::detail::Graph g(board);
    // A fresh state, in which nothing is known about any pair.
    human::detail::State s = human::detail::startState(g);
    human::Step step;
    ASSERT_TRUE(human::detail::findCaseSplit(g, s, result.solution, step, true));
    EXPECT_EQ(step.technique, Technique::caseSplit);
    ASSERT_EQ(step.conclusions.size(), 1u);
    const human::Bound b = step.conclusions.front();
    // The split pins the chosen pair to exactly its solution count.
    EXPECT_EQ(b.lo, result.solution[static_cast<std::size_t>(b.pair)]);
    EXPECT_EQ(b.hi, b.lo);
    EXPECT_NE(step.reason.find("complete search"), std::string::npos);

    // The pair still open, but the solution's count outside its bounds: known bridges are wrong.
    s.lo[static_cast<std::size_t>(b.pair)] = 0;
    s.hi[static_cast<std::size_t>(b.pair)] = 1;
    human::Counts wrong = result.solution;
    wrong[static_cast<std::size_t>(b.pair)] = 2;
    human::Step none;
    EXPECT_FALSE(human::detail::findCaseSplit(g, s, wrong, none, false));
}

TEST(Outcome, BoardsWithoutOneSolutionGetNoLevel)
{
    const struct {
        const char* name;
        Picture rows;
        human::Outcome outcome;
    } cases[] = {
        {"a square of 3s", {"3....3", "......", "......", "......", "......", "3....3"}, human::Outcome::several},
        {"two pairs of 1s", {"1.1...", "......", "1.1...", "......", "......", "......"}, human::Outcome::noSolution},
        {"a lone island", {"......", "..4...", "......"}, human::Outcome::noSolution},
        {"side by side", {"22....", "22....", "......"}, human::Outcome::noSolution},
        {"too many for two", {"3.3...", "......"}, human::Outcome::noSolution},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Board board = boardOf(c.rows);
        EXPECT_EQ(human::explain(board).outcome, c.outcome);
        // No board here gets a level, from either explain or levelOf.
        EXPECT_FALSE(human::explain(board).level.has_value());
        EXPECT_FALSE(human::levelOf(board).has_value());
    }
    // A board without islands is solved as it stands.
    EXPECT_EQ(human::levelOf(boardOf({"......", "......"})), Level::easy);
}

TEST(Limits, AStopOrAPastDeadlineEndsUnknown)
{
    const Board board = boardOf(fixtures[6].rows);
    // The stop flag is already set and the deadline already past before the call, so the run ends
    // before any result.
    const std::atomic<bool> stop{true};
    human::Limits stopped;
    stopped.stop = &stop;
    EXPECT_EQ(human::explain(board, stopped).outcome, human::Outcome::unknown);
    EXPECT_FALSE(human::levelOf(board, stopped).has_value());
    human::Limits past;
    past.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    EXPECT_EQ(human::rate(board, past).outcome, human::Outcome::unknown);
}

TEST(Hint, TheEasiestStepFromTheBridgesLaid)
{
    const Board board = boardOf(fixtures[5].rows);  // lookahead
    const human::Result result = human::explain(board);
    ASSERT_EQ(result.outcome, human::Outcome::solved);
    const human::Counts& solution = result.solution;

    // Nothing laid: the first step of the explanation.
    const human::Hint first = human::nextStep(board, {});
    ASSERT_TRUE(first.step.has_value());
    // With nothing laid, the hint repeats the explanation's first step, both its technique and its
    // reason.
    EXPECT_EQ(first.step->technique, result.steps.front().technique);
    EXPECT_EQ(first.step->reason, result.steps.front().reason);

    // Every bridge but one laid: the step decides the last pair, in agreement with the solution.
    human::Counts laid = solution;
    // Finds the first pair that has bridges in the solution. Clearing it leaves exactly one pair
    // wrong, whereas clearing a pair the solution leaves empty would change nothing.
    std::size_t open = 0;
    while (open < laid.size() && laid[open] == 0)
        ++open;
    ASSERT_LT(open, laid.size());
    laid[open] = 0;
    const human::Hint last = human::nextStep(board, laid);
    ASSERT_TRUE(last.step.has_value());
    // With only one pair left to decide, the hint must come from the lowest ranks, at most 2.
    EXPECT_LE(human::techniqueRank(last.step->technique), 2);
    for (const human::Bound& b : last.step->conclusions)
        EXPECT_TRUE(solution[static_cast<std::size_t>(b.pair)] >= b.lo && solution[static_cast<std::size_t>(b.pair)] <= b.hi);

    // With the whole solution laid, the board reports solved and offers no step.
    EXPECT_TRUE(human::nextStep(board, solution).solved);
    EXPECT_FALSE(human::nextStep(board, solution).step.has_value());

    // A bridge the solution does not have, or counts of the wrong length.
    human::Counts wrong(solution.size(), 0);
    // Finds a pair the solution leaves empty. A bridge there contradicts the unique solution, so
    // the hint reports broken.
    std::size_t none = 0;
    while (none < solution.size() && solution[none] != 0)
        ++none;
    ASSERT_LT(none, solution.size());
    wrong[none] = 1;
    const human::Hint broken = human::nextStep(board, wrong);
    EXPECT_FALSE(broken.step.has_value());
    EXPECT_TRUE(broken.broken);
    // Counts of a length other than the number of pairs are also broken.
    EXPECT_TRUE(human::nextStep(board, human::Counts(solution.size() + 1, 0)).broken);
}

TEST(Names, LevelsAndTechniques)
{
    const struct {
        Level level;
        const char* en;
        const char* ja;
    } levels[] = {{Level::easy, "easy", "やさしい"},
                  {Level::medium, "medium", "ふつう"},
                  {Level::hard, "hard", "むずかしい"},
                  {Level::expert, "expert", "鬼"}};
    for (const auto& l : levels) {
        EXPECT_STREQ(human::levelName(l.level), l.en);
        EXPECT_STREQ(human::levelNameJa(l.level), l.ja);
    }
    // The ladder climbs, and each rung's techniques grade as their level.
    int rank = 0;
    for (int t = 0; t < human::techniqueCount; ++t) {
        const auto technique = static_cast<Technique>(t);
        // Ranks never fall along the enum order, and the last technique's rank is 6.
        EXPECT_GE(human::techniqueRank(technique), rank);
        rank = human::techniqueRank(technique);
        EXPECT_NE(std::string(human::techniqueName(technique)), "");
        EXPECT_NE(std::string(human::techniqueNameJa(technique)), "");
    }
    EXPECT_EQ(rank, 6);
    // Sample techniques map to each of the four levels in turn.
    EXPECT_EQ(human::levelOfTechnique(Technique::onlyWayLeft), Level::easy);
    EXPECT_EQ(human::levelOfTechnique(Technique::mustReachOut), Level::medium);
    EXPECT_EQ(human::levelOfTechnique(Technique::lookahead), Level::hard);
    EXPECT_EQ(human::levelOfTechnique(Technique::caseSplit), Level::expert);
}

}  // namespace
}  // namespace kovra::humantest
