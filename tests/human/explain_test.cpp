// kovra-cli explain and analyze --level in process: the first line, the steps, the JSON, the
// inputs they read and the exit statuses.
#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kovra::clitest {
namespace {

// Two steps of full capacity; a lookahead board; two boards without one solution.
const Picture easy = {"1.2.1.", "......", "......", "......", "......", "......"};
const Picture hard = {"2...2.", "......", "3.3.4.", "......", "..2.2.", "......"};
const Picture several = {"3....3", "......", "......", "......", "......", "3....3"};
const Picture none = {"1.1...", "......", "1.1...", "......", "......", "......"};

// Counts matches of what in text, overlapping ones included, because each search resumes one
// character after the last match rather than after its end: "aaa" holds "aa" twice.
std::size_t countOf(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Pins the whole text output for the easy board. The first line gives the path, the uniqueness,
// the level and the hardest technique with its step count. Each numbered step then gives its
// technique and reason, with the pair it decides indented on the line below as "(x, y)-(x, y) =
// bridges".
TEST(Explain, TheLevelThenOneStepAReasonAndItsBounds)
{
    TempDir dir;
    writeFile(dir / "easy.txt", joined(easy));
    const Outcome out = runTool({"explain", dir / "easy.txt"});
    EXPECT_EQ(out.status, cli::exitSolved);
    EXPECT_EQ(out.out, dir / "easy.txt" +
                           ": unique, level easy (full capacity 2)\n"
                           "1. full capacity: The 1 at (1, 1) needs 1, exactly what its open directions can "
                           "still take: every one is filled.\n"
                           "   (1, 1)-(3, 1) = 1\n"
                           "2. full capacity: The 2 at (3, 1) needs 1 more, exactly what its open directions "
                           "can still take: every one is filled.\n"
                           "   (3, 1)-(5, 1) = 1\n");

    writeFile(dir / "hard.txt", joined(hard));
    const Outcome text = runTool({"explain", dir / "hard.txt"});
    // The step counts of the hard board are not pinned, so only the part of the first line before
    // them is checked.
    EXPECT_TRUE(text.out.starts_with(dir / "hard.txt: unique, level hard (")) << text.out;
    EXPECT_NE(text.out.find(". lookahead: Suppose "), std::string::npos) << text.out;
    const Outcome ja = runTool({"explain", dir / "hard.txt", "--japanese"});
    EXPECT_NE(ja.out.find(". 一手先読み: "), std::string::npos) << ja.out;
    // The Japanese reasons must not change the layout: the same number of lines as the English
    // output.
    EXPECT_EQ(countOf(ja.out, "\n"), countOf(text.out, "\n"));

    // JSON: the same steps, both texts.
    const Outcome json = runTool({"explain", dir / "hard.txt", "--json"});
    EXPECT_EQ(json.status, cli::exitSolved);
    EXPECT_TRUE(json.out.starts_with("{\"outcome\": \"solved\", \"level\": \"hard\", \"counts\": {\"full-capacity\": "))
        << json.out;
    EXPECT_TRUE(json.out.ends_with("]}\n"));
    // Counts the indented lines under the steps. The comparisons below take this as the number of
    // steps, which holds while each step of this board prints one such line.
    const std::size_t steps = countOf(text.out, "\n   ");
    EXPECT_EQ(countOf(json.out, "{\"technique\": "), steps);
    EXPECT_EQ(countOf(json.out, "\"reasonJa\": \""), steps);
    // The lookahead step reports rank 5 in JSON and lists the islands it reasons about.
    EXPECT_NE(json.out.find("{\"technique\": \"lookahead\", \"rank\": 5, \"islands\": [["), std::string::npos);
}

TEST(Explain, ReadsWhatAnalyzeAndImportRead)
{
    TempDir dir;
    writeFile(dir / "easy.txt", joined(easy));
    // ASSERT rather than EXPECT, since every check below that reads easy.blg needs the import to
    // have written it.
    ASSERT_EQ(runTool({"import", dir / "easy.txt", "-o", dir / "easy.blg"}).status, cli::exitSolved);
    // The same islands as the easy picture in the numeric grid form, with 0 for an empty cell.
    writeFile(dir / "easy.has", "6 6 3\n1 0 2 0 1 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n");
    const std::string line = ": unique, level easy (full capacity 2)\n";
    // Each input must give the easy board's first line, prefixed by the name it was given as.
    for (const std::string& in : {dir / "easy.blg", dir / "easy.has"})
        EXPECT_TRUE(runTool({"explain", in}).out.starts_with(in + line)) << in;
    // "-" reads the picture from standard input, passed here as the second argument of runTool.
    EXPECT_TRUE(runTool({"explain", "-"}, joined(easy)).out.starts_with("-" + line));
    // A game id of the desktop collection, given as the argument.
    const std::string id = "6x6m2:1a2a1ze";
    // On failure, the message shows the standard error of a second run with the same argument.
    EXPECT_TRUE(runTool({"explain", id}).out.starts_with(id + line)) << runTool({"explain", id}).err;
}

TEST(Explain, ExitStatusesAndRefusals)
{
    TempDir dir;
    writeFile(dir / "several.txt", joined(several));
    writeFile(dir / "none.txt", joined(none));
    writeFile(dir / "junk.txt", "not a puzzle\n");
    writeFile(dir / "junk.blg", "1.1...\n......\n......\n......\n......\n......\n");
    // Each case gives the arguments, the exit status and the exact standard output. Refused usages
    // print nothing there.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"explain", dir / "several.txt"}, cli::exitUnsolved, dir / "several.txt: several solutions\n"},
        {{"explain", dir / "none.txt"}, cli::exitInconsistent, dir / "none.txt: no solution\n"},
        {{"explain", dir / "junk.txt"}, cli::exitUnreadable, dir / "junk.txt: unreadable\n"},
        {{"explain", dir / "missing.blg"}, cli::exitUnreadable, dir / "missing.blg: unreadable\n"},
        // A .blg name is a puzzle file only, even when its text would read as a picture.
        {{"explain", dir / "junk.blg"}, cli::exitUnreadable, dir / "junk.blg: unreadable\n"},
        {{"explain", dir / "none.txt", "--json", "--japanese"}, cli::exitUsage, ""},
        {{"explain", dir / "none.txt", "--limit", "0"}, cli::exitUsage, ""},
        {{"explain", dir / "none.txt", dir / "several.txt"}, cli::exitUsage, ""},
        {{"explain"}, cli::exitUsage, ""},
    };
    for (const auto& c : cases) {
        const Outcome out = runTool(c.args);
        // The last argument names the case in a failure message.
        EXPECT_EQ(out.status, c.status) << c.args.back();
        EXPECT_EQ(out.out, c.out) << c.args.back();
    }
    // An unreadable file is also reported on standard error, by name.
    EXPECT_NE(runTool({"explain", dir / "junk.txt"}).err.find("junk.txt"), std::string::npos);
    // JSON shows the steps up to the broken rule too.
    const Outcome json = runTool({"explain", dir / "none.txt", "--json"});
    EXPECT_EQ(json.status, cli::exitInconsistent);
    // A board without a solution still gets the JSON body, with a null level.
    EXPECT_TRUE(json.out.starts_with("{\"outcome\": \"no solution\", \"level\": null, \"counts\": {")) << json.out;
    // The help text goes to standard output.
    EXPECT_TRUE(runTool({"explain", "--help"}).out.starts_with("Usage: kovra-cli explain IN"));
}

TEST(Explain, WritesThePuzzleFileAfterSomeSteps)
{
    TempDir dir;
    writeFile(dir / "easy.txt", joined(easy));
    // Each pair gives a number of steps for --after and the top row of the written board. A '-' is
    // a bridge between islands, so 1 step lays the first bridge and 2 lay both. Asking for 9 steps
    // on a two-step board writes the finished board, the same as 2.
    for (const auto& [after, row] : {std::pair{"0", "1.2.1."}, {"1", "1-2.1."}, {"2", "1-2-1."}, {"9", "1-2-1."}}) {
        const std::string out = dir / ("after" + std::string(after) + ".blg");
        ASSERT_EQ(runTool({"explain", dir / "easy.txt", "--after", after, "-o", out}).status, cli::exitSolved);
        // Looks for the row after a blank line of show's output, followed by an empty second row,
        // so the check reads the board's first row.
        EXPECT_NE(runTool({"show", out}).out.find("\n\n" + std::string(row) + "\n......\n"), std::string::npos) << after;
    }
    // --after and -o are only accepted together, and the step count must not be negative.
    EXPECT_EQ(runTool({"explain", dir / "easy.txt", "--after", "1"}).status, cli::exitUsage);
    EXPECT_EQ(runTool({"explain", dir / "easy.txt", "-o", dir / "x.blg"}).status, cli::exitUsage);
    EXPECT_EQ(runTool({"explain", dir / "easy.txt", "--after", "-1", "-o", dir / "x.blg"}).status, cli::exitUsage);
    // Islands side by side are joined in a .has board, which no puzzle file can show.
    writeFile(dir / "pair.has", "6 6 2\n1 1 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n");
    // The two 1s at (1, 1) and (2, 1) touch, so writing a .blg fails with exitBadInput and leaves
    // no file behind.
    EXPECT_EQ(runTool({"explain", dir / "pair.has", "--after", "1", "-o", dir / "x.blg"}).status, cli::exitBadInput);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.blg"));
}

TEST(AnalyzeLevel, ALineAfterAUniquePuzzleOnlyWhenAsked)
{
    TempDir dir;
    writeFile(dir / "easy.txt", joined(easy));
    ASSERT_EQ(runTool({"import", dir / "easy.txt", "-o", dir / "easy.blg"}).status, cli::exitSolved);
    writeFile(dir / "several.txt", joined(several));
    ASSERT_EQ(runTool({"import", dir / "several.txt", "-o", dir / "several.blg"}).status, cli::exitSolved);
    const std::string first = dir / "easy.blg: unique (deduction)\n";
    EXPECT_EQ(runTool({"analyze", dir / "easy.blg"}).out, first);
    const Outcome both = runTool({"analyze", dir / "easy.blg", dir / "several.blg", "--level"});
    // --level adds an indented level line only under the unique puzzle. The several-solutions file
    // makes the run's status exitUnsolved even though the first puzzle is unique.
    EXPECT_EQ(both.out, first + "  level: easy (full capacity 2)\n" + dir / "several.blg: several solutions\n");
    EXPECT_EQ(both.status, cli::exitUnsolved);
}

}  // namespace
}  // namespace kovra::clitest
