// The complete solver deciding uniqueness (search up to two solutions) on fixed sets of boards:
// unique puzzles from 7 x 7 to 30 x 40, dense random 30 x 40 boards, the solver benchmark's
// constructed worst boards, .has boards of 100, 200 and 300 islands, the family of the published
// .has benchmark (100 to 400 islands on 16 x 16 to 34 x 34, grown solutions with a quarter, half
// or three quarters of their bridges double, islands side by side), random 60 x 60 boards of 900
// islands, and optionally a folder of .has files grouped by their number of islands.
//
//   complete_bench [benchmark flags]   one Google Benchmark a board set (time per board, cycling
//                                      through the set)
//   complete_bench --table [--clingo tests/complete/hashi.lp] [--sample DIR] [--only TEXT]
//                                      median, worst and total CPU time per set, each board
//                                      timed as the fastest of three runs; with --clingo also
//                                      clingo on the same boards (its own reported CPU time,
//                                      process start left out); --only keeps the sets whose
//                                      name holds TEXT
//   complete_bench --table ... --process KOVRA_CLI
//                                      also per process: `kovra-cli analyze` on each board
//                                      against a clingo process (CPU time of each child, its
//                                      start included)
//   complete_bench --startup KOVRA_CLI the CPU time of starting kovra-cli (--help) beside
//                                      /bin/true, medians of 300 runs each, interleaved
//   complete_bench --write DIR         the boards as .has files (Kovra boards too, side by side
//                                      never joined there)
//
// The climbed sets are boards that only connectivity makes unsolvable (tests/complete/boards,
// made by bench/complete_climb); a name with "window" holds a board of the window's rules.
#include "boards.h"
#include "clingo_facts.h"
#include "random_boards.h"
#include "solver/solver.h"

#include "board/board.h"
#include "complete/complete.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace kovra;
using complete::Board;
using complete::Rules;

struct Set {
    std::string name;
    std::vector<Board> boards;
};

// The islands of `puzzle` as a value.
Board boardOfPuzzle()
{
    Board board;
    board.width = puzzle.boardWidth;
    board.height = puzzle.boardHeight;
    for (int y = 1; y <= board.height; ++y)
        for (int x = 1; x <= board.width; ++x)
            if (isIsland(puzzle.grid[x][y]))
                board.islands.push_back({x, y, puzzle.grid[x][y]});
    return board;
}

Board built(const std::function<void()>& build)
{
    resetPuzzleState();
    build();
    return boardOfPuzzle();
}

complete::Count countOf(const Board& board)
{
    return complete::countOf(complete::search(complete::buildProblem(board)));
}

// Generated puzzles with exactly one solution, as a published puzzle has.
std::vector<Board> uniqueBoards(unsigned seed, int w, int h, Rules rules, int count, int islands = 0)
{
    std::mt19937 rng(seed);
    std::vector<Board> boards;
    while (static_cast<int>(boards.size()) < count) {
        const int density = std::uniform_int_distribution<int>(15, 45)(rng);
        const int maxLength = std::uniform_int_distribution<int>(3, 8)(rng);
        Board board = islands > 0 ? completetest::boardWithIslands(rng, w, h, rules, islands, maxLength)
                                  : completetest::solvedBoard(rng, w, h, rules, w * h * density / 100, maxLength);
        if ((islands == 0 || static_cast<int>(board.islands.size()) == islands) &&
            countOf(board) == complete::Count::unique)
            boards.push_back(std::move(board));
    }
    return boards;
}

std::vector<Board> randomBoards(unsigned seed, int w, int h, Rules rules, int count, int islands, int maxLength)
{
    std::mt19937 rng(seed);
    std::vector<Board> boards;
    while (static_cast<int>(boards.size()) < count) {
        Board board = completetest::boardWithIslands(rng, w, h, rules, islands, maxLength);
        if (static_cast<int>(board.islands.size()) == islands)
            boards.push_back(std::move(board));
    }
    return boards;
}

// The published benchmark's family: per grid, a third of the boards at each share of doubles.
std::vector<Board> familyBoards(unsigned seed, int grid, int islands, int count)
{
    std::mt19937 rng(seed);
    std::vector<Board> boards;
    for (int k = 0; k < count; ++k)
        boards.push_back(completetest::grownBoard(rng, grid, grid, islands, 25 * (1 + k % 3), 6, islands / 10));
    return boards;
}

std::string sampleFolder;

// The .has boards of a folder whose names hold `part`, in name order; "window" in a name: the
// window's rules.
std::vector<Board> hasFiles(const std::string& folder, const std::string& part)
{
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".has" && entry.path().filename().string().find(part) != std::string::npos)
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<Board> boards;
    for (const auto& path : paths) {
        std::ifstream in(path);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        complete::HasRead read = complete::readHas(text);
        if (!read.ok) {
            std::fprintf(stderr, "complete_bench: %s: line %d: %s\n", path.c_str(), read.line, read.message.c_str());
            std::exit(66);
        }
        if (path.filename().string().find("window") != std::string::npos)
            read.board.rules = Rules::kovra;
        boards.push_back(std::move(read.board));
    }
    return boards;
}

// Every .has file of the folder, grouped by its number of islands, in name order.
std::vector<Set> sampleSets(const std::string& folder)
{
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".has")
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::map<std::size_t, Set> byIslands;
    for (const auto& path : paths) {
        std::ifstream in(path);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        complete::HasRead read = complete::readHas(text);
        if (!read.ok) {
            std::fprintf(stderr, "complete_bench: %s: line %d: %s\n", path.c_str(), read.line, read.message.c_str());
            std::exit(66);
        }
        Set& set = byIslands[read.board.islands.size()];
        set.name = "sample " + std::to_string(read.board.islands.size()) + " islands " +
                   std::to_string(read.board.width) + "x" + std::to_string(read.board.height);
        set.boards.push_back(std::move(read.board));
    }
    std::vector<Set> sets;
    for (auto& [islands, set] : byIslands)
        sets.push_back(std::move(set));
    return sets;
}

const std::vector<Set>& sets()
{
    static const std::vector<Set> all = [] {
        std::vector<Set> s;
        // About one island in five cells, as in published puzzles.
        s.push_back({"unique 7x7", uniqueBoards(1, 7, 7, Rules::kovra, 20, 10)});
        s.push_back({"unique 10x10", uniqueBoards(2, 10, 10, Rules::kovra, 20, 20)});
        s.push_back({"unique 15x15", uniqueBoards(3, 15, 15, Rules::kovra, 20, 45)});
        s.push_back({"unique 20x20", uniqueBoards(4, 20, 20, Rules::kovra, 20, 80)});
        s.push_back({"unique 30x40", uniqueBoards(5, 30, 40, Rules::kovra, 20, 240)});

        Set dense{"dense random 30x40", {}};
        for (unsigned seed = 32; seed < 52; ++seed) {
            resetPuzzleState();
            std::mt19937 rng(seed);
            testing::generatePuzzle(rng, 30, 40, 30 * 40 * (50 + 5 * static_cast<int>(seed % 6)) / 100 + 1, 3);
            dense.boards.push_back(boardOfPuzzle());
        }
        s.push_back(std::move(dense));

        Set worst{"constructed worst 30x40", {}};
        for (int columns : {0, 1, 2, 4})
            worst.boards.push_back(built([=] { testing::checkerboardWithTwoColumns(30, 40, columns); }));
        for (int every : {3, 7})
            worst.boards.push_back(built([=] { testing::checkerboardWithTwoEvery(30, 40, every); }));
        s.push_back(std::move(worst));

        s.push_back({".has 100 islands 16x16", randomBoards(100, 16, 16, Rules::has, 20, 100, 4)});
        s.push_back({".has 200 islands 24x24", randomBoards(200, 24, 24, Rules::has, 20, 200, 4)});
        s.push_back({".has 300 islands 29x29", randomBoards(300, 29, 29, Rules::has, 20, 300, 4)});
        s.push_back({".has 100 unique 16x16", uniqueBoards(101, 16, 16, Rules::has, 10, 100)});
        s.push_back({".has 200 unique 24x24", uniqueBoards(201, 24, 24, Rules::has, 10, 200)});
        s.push_back({".has 300 unique 29x29", uniqueBoards(301, 29, 29, Rules::has, 10, 300)});

        s.push_back({"family 100 islands 16x16", familyBoards(1100, 16, 100, 90)});
        s.push_back({"family 200 islands 24x24", familyBoards(1200, 24, 200, 90)});
        s.push_back({"family 300 islands 29x29", familyBoards(1300, 29, 300, 90)});
        s.push_back({"family 400 islands 34x34", familyBoards(1400, 34, 400, 90)});
        s.push_back({"random 60x60 900 islands", randomBoards(600, 60, 60, Rules::has, 10, 900, 4)});
        s.push_back({"family 900 islands 60x60", familyBoards(1900, 60, 900, 12)});
        Set noise{"noise 60x60 900 islands", {}};
        std::mt19937 rng(601);
        while (noise.boards.size() < 10)
            noise.boards.push_back(completetest::noiseBoard(rng, 60, 60, Rules::has, 1000));
        s.push_back(std::move(noise));
        s.push_back({"climbed 60x60 split", hasFiles(KOVRA_CLIMBED_DIR, "split-60x60")});
        s.push_back({"climbed 30x40 split", hasFiles(KOVRA_CLIMBED_DIR, "split-30x40")});
        if (!sampleFolder.empty())
            for (Set& set : sampleSets(sampleFolder))
                s.push_back(std::move(set));
        return s;
    }();
    return all;
}

void registerAll()
{
    for (const Set& set : sets()) {
        benchmark::RegisterBenchmark(("decide/" + set.name).c_str(), [&set](benchmark::State& state) {
            std::vector<complete::Problem> problems;
            for (const Board& b : set.boards)
                problems.push_back(complete::buildProblem(b));
            std::size_t k = 0;
            std::uint64_t nodes = 0;
            for (auto _ : state) {
                const complete::SearchResult r = complete::search(problems[k]);
                nodes += r.nodes;
                benchmark::DoNotOptimize(r.solutions.data());
                k = (k + 1) % problems.size();
            }
            state.counters["nodes"] = static_cast<double>(nodes) / static_cast<double>(state.iterations());
        })->Unit(benchmark::kMicrosecond);
    }
}

// CPU time of this thread: the other core's load does not count.
double cpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double secondsOf(const std::function<void()>& f)
{
    const double t0 = cpuSeconds();
    f();
    return cpuSeconds() - t0;
}

// Runs a program, its standard output to `out` (or nowhere), and returns the CPU time (user and
// system) the child took, its start included; -1 when it could not run.
double childSeconds(const std::vector<std::string>& args, const char* out = "/dev/null")
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return -1;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return -1;
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

struct ClingoTimes {
    double own = -1;      // its own reported CPU time ("CPU Time : 0.012s")
    double process = -1;  // the process's, its start included
};

ClingoTimes clingoSeconds(const std::string& encoding, const complete::Problem& problem)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string path = (folder / "kovra-bench-board.lp").string();
    const std::string output = (folder / "kovra-bench-clingo.txt").string();
    {
        std::ofstream facts(path);
        facts << "active(0).\n";
        completetest::writeFacts(facts, 0, problem);
    }
    ClingoTimes times;
    // Up to two answers, as the complete search is asked for.
    times.process = childSeconds({"clingo", "-W", "none", "--models=2", encoding, path}, output.c_str());
    std::ifstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("CPU Time", 0) == 0)
            if (const std::size_t colon = line.find(':'); colon != std::string::npos)
                times.own = std::atof(line.c_str() + colon + 1);
    return times;
}

// Per process: kovra-cli analyze on the board, written to a .has file (a window board as the
// .has reader would misread it is left out: -1).
double analyzeSeconds(const std::string& cli, const Board& board)
{
    if (board.rules != Rules::has)
        return -1;
    const std::string path = (std::filesystem::temp_directory_path() / "kovra-bench-board.has").string();
    std::ofstream(path) << complete::writeHas(board);
    return childSeconds({cli, "analyze", path});
}

// The CPU time of starting kovra-cli (its help) beside /bin/true: medians of interleaved runs.
void printStartup(const std::string& cli)
{
    std::vector<double> ours, bare;
    for (int run = 0; run < 300; ++run) {
        ours.push_back(childSeconds({cli, "--help"}));
        bare.push_back(childSeconds({"/bin/true"}));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(bare.begin(), bare.end());
    std::printf("| start-up (CPU, median of 300) | kovra-cli --help | /bin/true |\n|---|---|---|\n");
    std::printf("| | %.3f ms | %.3f ms |\n", ours[150] * 1e3, bare[150] * 1e3);
}

std::string ms(double seconds)
{
    char text[32];
    if (seconds < 0.001)
        std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    return text;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string seconds(double s)
{
    if (s < 1)
        return ms(s);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}

void printTable(const char* encoding, const char* only, const char* cli)
{
    std::printf("| boards | count | islands | answers | median | worst | total |%s%s%s\n",
                encoding ? " clingo median | clingo worst | clingo total | clingo / ours (total) |" : "",
                cli ? " analyze per process (total) |" : "",
                cli && encoding ? " clingo per process (total) | clingo / ours per process |" : "");
    std::printf("|---|---|---|---|---|---|---|%s%s%s\n", encoding ? "---|---|---|---|" : "", cli ? "---|" : "",
                cli && encoding ? "---|---|" : "");
    for (const Set& set : sets()) {
        if (only && set.name.find(only) == std::string::npos)
            continue;
        std::vector<double> ours, theirs, oursProcess, theirsProcess;
        std::map<std::string, int> answers;
        std::size_t islandsMin = SIZE_MAX, islandsMax = 0;
        for (const Board& board : set.boards) {
            double best = 1e9;
            complete::Count count{};
            for (int run = 0; run < 3; ++run)
                best = std::min(best, secondsOf([&] {
                    // As analyze does it: the pairs of the board, then the search.
                    count = complete::countOf(complete::search(complete::buildProblem(board)));
                }));
            const complete::Problem problem = complete::buildProblem(board);
            islandsMin = std::min(islandsMin, board.islands.size());
            islandsMax = std::max(islandsMax, board.islands.size());
            ours.push_back(best);
            ++answers[count == complete::Count::none      ? "none"
                      : count == complete::Count::unique  ? "unique"
                      : count == complete::Count::several ? "several"
                                                          : "unknown"];
            if (encoding) {
                const ClingoTimes times = clingoSeconds(encoding, problem);
                theirs.push_back(times.own);
                theirsProcess.push_back(times.process);
            }
            if (cli)
                oursProcess.push_back(analyzeSeconds(cli, board));
        }
        std::string summary;
        for (const auto& [answer, n] : answers)
            summary += (summary.empty() ? "" : ", ") + std::to_string(n) + " " + answer;
        const auto total = [](const std::vector<double>& v) {
            double sum = 0;
            for (double x : v)
                sum += x;
            return sum;
        };
        std::printf("| %s | %zu | %zu–%zu | %s | %s | %s | %s |", set.name.c_str(), set.boards.size(), islandsMin,
                    islandsMax, summary.c_str(), ms(median(ours)).c_str(),
                    ms(*std::max_element(ours.begin(), ours.end())).c_str(), seconds(total(ours)).c_str());
        if (encoding)
            std::printf(" %s | %s | %s | %.0f × |", ms(median(theirs)).c_str(),
                        ms(*std::max_element(theirs.begin(), theirs.end())).c_str(), seconds(total(theirs)).c_str(),
                        total(theirs) / total(ours));
        if (cli) {
            const bool all = std::find(oursProcess.begin(), oursProcess.end(), -1.0) == oursProcess.end();
            std::printf(all ? " %s |" : " – |", seconds(total(oursProcess)).c_str());
            if (encoding) {
                std::printf(" %s |", seconds(total(theirsProcess)).c_str());
                std::printf(all ? " %.1f × |" : " – |", total(theirsProcess) / total(oursProcess));
            }
        }
        std::printf("\n");
        std::fflush(stdout);
    }
}

void writeBoards(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    for (const Set& set : sets())
        for (std::size_t k = 0; k < set.boards.size(); ++k) {
            std::string name = set.name + "-" + std::to_string(k) + ".has";
            std::replace(name.begin(), name.end(), ' ', '-');
            if (name.front() == '.')
                name.erase(0, 1);
            std::ofstream(std::filesystem::path(folder) / name) << complete::writeHas(set.boards[k]);
        }
}

}  // namespace

int main(int argc, char** argv)
{
    const char* encoding = nullptr;
    const char* only = nullptr;
    const char* cli = nullptr;
    bool table = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--table") == 0)
            table = true;
        else if (std::strcmp(argv[i], "--clingo") == 0 && i + 1 < argc)
            encoding = argv[++i];
        else if (std::strcmp(argv[i], "--sample") == 0 && i + 1 < argc)
            sampleFolder = argv[++i];
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else if (std::strcmp(argv[i], "--process") == 0 && i + 1 < argc)
            cli = argv[++i];
        else if (std::strcmp(argv[i], "--startup") == 0 && i + 1 < argc) {
            printStartup(argv[i + 1]);
            return 0;
        }
    }
    if (table) {
        printTable(encoding, only, cli);
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write") == 0 && i + 1 < argc) {
            writeBoards(argv[i + 1]);
            return 0;
        }
    }
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
