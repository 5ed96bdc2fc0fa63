// analyze in process: the line a file, the pictures, the answer file, exit statuses and refusals.
#include "random_boards.h"
#include "support.h"

#include "complete/complete.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kovra::clitest {
namespace {

const Picture deduction = {"1.2.1.", "......", "......", "......", "......", "......"};
const Picture trial = {"1.5..2", "......", "..3..1", "......", "2.4..2", "......"};
// Unique, but the auto-solver gives up on it.
const Picture beyond = {"2.3.3.2", ".......", "1.1.3.1", ".......", "3.3.3.1", ".......", "2.3.2.1"};
const Picture several = {"3....3", "......", "......", "......", "......", "3....3"};
const Picture none = {"1.1...", "......", "1.1...", "......", "......", "......"};
// Side by side: never joined on a puzzle file, joined in .has.
const Picture sideBySide = {"22....", "22....", "......", "......", "......", "......"};

std::string importTo(const TempDir& dir, const std::string& name, const Picture& rows)
{
    writeFile(dir / (name + ".txt"), joined(rows));
    EXPECT_EQ(runTool({"import", dir / (name + ".txt"), "-o", dir / (name + ".blg")}).status, cli::exitSolved);
    return dir / (name + ".blg");
}

std::string hasOf(const Picture& rows)
{
    int islands = 0;
    std::string body;
    for (const std::string& row : rows) {
        for (std::size_t x = 0; x < row.size(); ++x) {
            body += x > 0 ? " " : "";
            body += row[x] == '.' ? '0' : row[x];
            islands += row[x] != '.';
        }
        body += "\n";
    }
    return std::to_string(rows.front().size()) + " " + std::to_string(rows.size()) + " " +
           std::to_string(islands) + "\n" + body;
}

TEST(Analyze, OneLineAFileAndTheHighestStatus)
{
    TempDir dir;
    struct Case {
        const char* name;
        Picture rows;
        const char* line;
        int status;
    } cases[] = {
        {"deduction", deduction, "unique (deduction)", 0},
        {"trial", trial, "unique (trial)", 0},
        {"beyond", beyond, "unique (search)", 0},
        {"none", none, "no solution", 1},
        {"several", several, "several solutions", 2},
        {"sides", sideBySide, "no solution", 1},
    };
    std::vector<std::string> all;
    std::string lines;
    for (const Case& c : cases) {
        const std::string path = importTo(dir, c.name, c.rows);
        const Outcome outcome = runTool({"analyze", path});
        EXPECT_EQ(outcome.status, c.status) << c.name << outcome.err;
        EXPECT_EQ(outcome.out, path + ": " + c.line + "\n");
        all.push_back(path);
        lines += path + ": " + c.line + "\n";
    }
    writeFile(dir / "sides.has", hasOf(sideBySide));
    all.push_back(dir / "sides.has");
    lines += dir / "sides.has" + ": unique (trial)\n";
    // Wider than the auto-solver's 30 columns: unique, with no grade.
    std::string wide = "31 1 2\n1";
    for (int x = 2; x < 31; ++x)
        wide += " 0";
    writeFile(dir / "wide.has", wide + " 1\n");
    all.push_back(dir / "wide.has");
    lines += dir / "wide.has" + ": unique\n";
    all.push_back(dir / "missing.blg");
    lines += dir / "missing.blg" + ": unreadable\n";
    all.insert(all.begin(), "analyze");
    const Outcome batch = runTool(all);
    EXPECT_EQ(batch.status, cli::exitUnreadable);
    EXPECT_EQ(batch.out, lines);
    EXPECT_NE(batch.err.find("missing.blg"), std::string::npos);
}

TEST(Analyze, ShowDrawsTheSolutionOrTwoAndWhereTheyDiffer)
{
    TempDir dir;
    const Outcome unique = runTool({"analyze", importTo(dir, "t", trial), "--show"});
    EXPECT_EQ(unique.out.substr(unique.out.find('\n') + 1), "1-5==2\n..\"...\n..3..1\n..|..|\n2=4--2\n......\n");

    const Outcome two = runTool({"analyze", importTo(dir, "s", several), "--show"});
    EXPECT_EQ(two.out.substr(two.out.find('\n') + 1),
              "3====3\n|....|\n|....|\n|....|\n|....|\n3====3\n"
              "\n"
              "3----3\n\"....\"\n\"....\"\n\"....\"\n\"....\"\n3----3\n"
              "\n"
              "3****3\n*....*\n*....*\n*....*\n*....*\n3****3\n");

    // A .has board is drawn with a gap between its cells, so the bridges side by side show.
    writeFile(dir / "sides.has", "2 2 4\n2 2\n2 2\n");
    EXPECT_EQ(runTool({"analyze", dir / "sides.has", "--show"}).out,
              dir / "sides.has" + ": unique (trial)\n2-2\n|.|\n2-2\n");

    EXPECT_EQ(runTool({"analyze", importTo(dir, "n", none), "--show"}).out, dir / "n.blg" + ": no solution\n");
}

// What the auto-solve button leaves for a puzzle it solves, as solve -o writes it.
TEST(Analyze, OutputIsWhatASuccessfulAutoSolveLeaves)
{
    TempDir dir;
    for (const char* name : {"d", "t"}) {
        const std::string in = importTo(dir, name, name[0] == 'd' ? deduction : trial);
        ASSERT_EQ(runTool({"solve", in, "-o", dir / "solved.blg"}).status, cli::exitSolved);
        const Outcome analysed = runTool({"analyze", in, "-o", dir / "answer.blg"});
        ASSERT_EQ(analysed.status, cli::exitSolved) << analysed.err;
        EXPECT_EQ(readFile(dir / "answer.blg"), readFile(dir / "solved.blg")) << name;
    }

    // Beyond the auto-solver: the same kind of file, with the search's solution.
    ASSERT_EQ(runTool({"analyze", importTo(dir, "b", beyond), "-o", dir / "b-answer.blg"}).status, cli::exitSolved);
    ASSERT_TRUE(cli::readAsWindow(dir / "b-answer.blg").ok);
    EXPECT_EQ(puzzle.mode, modeSolved);
    EXPECT_EQ(puzzle.messageIndex, 0);
    EXPECT_EQ(puzzle.remainingIslands, 0);
    EXPECT_EQ(puzzle.historyLength, 0);
    for (int x = 1; x <= puzzle.boardWidth; ++x)
        for (int y = 1; y <= puzzle.boardHeight; ++y)
            EXPECT_FALSE(isIsland(puzzle.grid[x][y])) << "every island done";
    EXPECT_EQ(runTool({"check", dir / "b-answer.blg"}).out, "ok\n");
    // The stored initState is 2, as after the window's paint.
    EXPECT_EQ(readFile(dir / "b-answer.blg")[1], '\2');
}

TEST(Analyze, OutputWithSeveralSolutionsOrNone)
{
    TempDir dir;
    ASSERT_EQ(runTool({"analyze", importTo(dir, "s", several), "-o", dir / "s-answer.blg"}).status,
              cli::exitUnsolved);
    EXPECT_EQ(runTool({"check", dir / "s-answer.blg"}).out, "ok\n");
    ASSERT_TRUE(cli::readAsWindow(dir / "s-answer.blg").ok);
    EXPECT_EQ(puzzle.messageIndex, 5);
    EXPECT_EQ(puzzle.mode, modeSolved);

    ASSERT_EQ(runTool({"analyze", importTo(dir, "n", none), "-o", dir / "n-answer.blg"}).status,
              cli::exitInconsistent);
    ASSERT_TRUE(cli::readAsWindow(dir / "n-answer.blg").ok);
    EXPECT_EQ(puzzle.messageIndex, 1);
    EXPECT_EQ(puzzle.remainingIslands, 4);
    EXPECT_EQ(cli::boardPicture(), cli::islandPicture());
    EXPECT_EQ(runTool({"export", dir / "n-answer.blg"}).out, joined(none));

    // Bridges and done marks in the file do not matter, nor does its mode.
    ASSERT_EQ(runTool({"solve", dir / "s.blg", "-o", dir / "s-solved.blg"}).status, cli::exitUnsolved);
    EXPECT_EQ(runTool({"analyze", dir / "n-answer.blg"}).status, cli::exitInconsistent);
    EXPECT_EQ(runTool({"analyze", dir / "s-answer.blg"}).out, dir / "s-answer.blg" + ": several solutions\n");
}

// "-" is standard input, a .has board or a puzzle file, told apart by the first byte.
TEST(Analyze, StandardInputInEitherFormat)
{
    TempDir dir;
    const std::string puzzleFile = readFile(importTo(dir, "t", trial));
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string out;
        std::string err;  // a part of it
    } cases[] = {
        {"a .has board", {"analyze", "-"}, hasOf(sideBySide), cli::exitSolved, "-: unique (trial)\n", ""},
        {"a puzzle file", {"analyze", "-"}, puzzleFile, cli::exitSolved, "-: unique (trial)\n", ""},
        {"a puzzle file, answer written", {"analyze", "-", "-o", dir / "answer.blg"}, puzzleFile, cli::exitSolved,
         "-: unique (trial)\n", ""},
        {"nothing", {"analyze", "-"}, "", cli::exitUnreadable, "-: unreadable\n",
         "kovra-cli: standard input: line 1, column 1: empty file"},
        {"a cut puzzle file", {"analyze", "-"}, puzzleFile.substr(0, 100), cli::exitUnreadable, "-: unreadable\n",
         "kovra-cli: cannot read standard input: not a complete puzzle file"},
        {"a .has board with -o", {"analyze", "-", "-o", dir / "x.blg"}, hasOf(trial), cli::exitUsage, "",
         "-o writes a puzzle file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = runTool(c.args, c.input);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_NE(outcome.err.find(c.err), std::string::npos) << outcome.err;
    }
    EXPECT_TRUE(cli::readAsWindow(dir / "answer.blg").ok);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.blg"));
}

TEST(Analyze, RefusalsAndLimits)
{
    TempDir dir;
    const std::string in = importTo(dir, "d", deduction);
    writeFile(dir / "b.has", "2 1 2\n1 1\n");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"analyze"},
             {"analyze", in, in, "-o", dir / "x.blg"},
             {"analyze", dir / "b.has", "-o", dir / "x.blg"},
             {"analyze", in, "--limit", "0"},
             {"analyze", in, "--limit", "-1"},
             {"analyze", in, "--limit", "soon"},
             {"analyze", in, "--limit", "nan"},
             {"analyze", in, "--show=yes"},
         }) {
        const Outcome outcome = runTool(args);
        EXPECT_EQ(outcome.status, cli::exitUsage) << ::testing::PrintToString(args);
        EXPECT_FALSE(std::filesystem::exists(dir / "x.blg"));
    }
    EXPECT_EQ(runTool({"analyze", in, "--limit", "0.5"}).status, cli::exitSolved);
    EXPECT_EQ(runTool({"analyze", dir / "b.has"}).out, dir / "b.has" + ": unique (deduction)\n");

    writeFile(dir / "bad.has", "2 1 2\n1 9\n");
    const Outcome bad = runTool({"analyze", dir / "bad.has"});
    EXPECT_EQ(bad.status, cli::exitUnreadable);
    EXPECT_EQ(bad.out, dir / "bad.has" + ": unreadable\n");
    EXPECT_NE(bad.err.find("bad.has: line 2, column 3: 9 is no cell"), std::string::npos) << bad.err;

    // Up to 1 MiB is read (empty lines at the end are allowed), a byte more is refused.
    std::string padded = "2 1 2\n1 1\n";
    padded.resize(1 << 20, '\n');
    writeFile(dir / "padded.has", padded);
    EXPECT_EQ(runTool({"analyze", dir / "padded.has"}).out, dir / "padded.has" + ": unique (deduction)\n");
    writeFile(dir / "long.has", padded + "\n");
    const Outcome long_ = runTool({"analyze", dir / "long.has"});
    EXPECT_EQ(long_.status, cli::exitUnreadable);
    EXPECT_NE(long_.err.find("long.has: longer than 1048576 bytes"), std::string::npos) << long_.err;

    // A board the limit cuts short: unknown, exit 4, and no answer file.
    std::string big = "60 60 3600\n";
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            big += std::to_string(1 + (x * 7 + y * 3) % 4) + (x == 59 ? "\n" : " ");
    writeFile(dir / "big.has", big);
    const Outcome cut = runTool({"analyze", dir / "big.has", "--limit", "0.000001"});
    EXPECT_EQ(cut.status, cli::exitUnknown);
    EXPECT_EQ(cut.out, dir / "big.has" + ": unknown (limit)\n");

    // 60 x 60 islands side by side numbered after a spanning tree of the grid, which the search
    // neither solves nor rules out in thirty seconds. The limit must end it on time, whatever stage
    // it is in: reading, the first propagation, the branching or the clause stage and the repair
    // between its calls.
    writeFile(dir / "tree.has", complete::writeHas(completetest::spanningTreeBoard(60)));
    const auto start = std::chrono::steady_clock::now();
    const Outcome limited = runTool({"analyze", dir / "tree.has", "--limit", "1"});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(limited.out, dir / "tree.has" + ": unknown (limit)\n");
    EXPECT_LT(seconds, 1.2);

    EXPECT_TRUE(runTool({"analyze", "--help"}).out.starts_with("Usage: kovra-cli analyze"));
}

}  // namespace
}  // namespace kovra::clitest
