// import and export in the community's formats: the same puzzle file from every format, the
// answer's bridges, what is refused, and how an argument is told from a file name.
#include "support.h"

#include "cli/command.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kovra::clitest {
namespace {

// url, gameId and pzprv3 are one 6x6 puzzle in three formats; the first test requires each to
// import to the same puzzle file.
const std::string url = "https://puzz.link/p?hashi/6/6/1g5h2n3h1l2g4h2l";
const std::string gameId = "6x6m2:1a5b2h3b1f2a4b2f";
const std::string pzprv3 =
    "pzprv3\nhashikake\n6\n6\n"
    "1 . 5 . . 2 \n. . . . . . \n. . 3 . . 1 \n. . . . . . \n2 . 4 . . 2 \n. . . . . . \n";
// The bridges of the solution in pzprv3 order: six rows of five counts between horizontal
// neighbours, then five rows of six between vertical neighbours.
const std::string answer =
    "1 1 2 2 2 \n0 0 0 0 0 \n0 0 0 0 0 \n0 0 0 0 0 \n2 2 1 1 1 \n0 0 0 0 0 \n"
    "0 0 2 0 0 0 \n0 0 2 0 0 0 \n0 0 1 0 0 1 \n0 0 1 0 0 1 \n0 0 0 0 0 0 \n";

// Runs import with the given arguments and optional standard input, expects success, and returns
// the bytes written to out.blg; each call overwrites that file.
std::string imported(const TempDir& dir, const std::vector<std::string>& args, const std::string& input = {})
{
    std::vector<std::string> all = {"import"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"-o", dir / "out.blg"});
    const Outcome outcome = runTool(all, input);
    EXPECT_EQ(outcome.status, cli::exitSolved) << outcome.err;
    return readFile(dir / "out.blg");
}

TEST(ImportFormats, EveryFormatGivesThePuzzleFileOfTheTypedPicture)
{
    TempDir dir;
    writeFile(dir / "p.txt", joined(solvable));
    // The typed picture's import is the reference every other format must match byte for byte.
    const std::string expected = imported(dir, {dir / "p.txt"});
    ASSERT_EQ(expected.substr(0, 2), std::string("\x01\x02", 2));  // mode 1, initState 2

    writeFile(dir / "url.txt", url + "\n");
    writeFile(dir / "id.txt", gameId + "\n");
    writeFile(dir / "p.pzprv3", pzprv3);
    // An answer section of all zeros is the same as no answer, so this file must also give the
    // unsolved puzzle file.
    writeFile(dir / "zeros.pzprv3", pzprv3 + "0 0 0 0 0 \n0 0 0 0 0 \n0 0 0 0 0 \n0 0 0 0 0 \n0 0 0 0 0 \n"
                                              "0 0 0 0 0 \n0 0 0 0 0 0 \n0 0 0 0 0 0 \n0 0 0 0 0 0 \n"
                                              "0 0 0 0 0 0 \n0 0 0 0 0 0 \n");
    const std::vector<std::vector<std::string>> sources = {
        {url}, {gameId}, {dir / "url.txt"}, {dir / "id.txt"}, {dir / "p.pzprv3"}, {dir / "zeros.pzprv3"},
        {"-", "--from", "url"},
    };
    // Every source gets the URL on standard input, but only the "-" source reads it; the others
    // must ignore it.
    for (const auto& args : sources)
        EXPECT_EQ(imported(dir, args, url), expected) << args.front();

    // And export writes each format back so that import reads the same file again.
    writeFile(dir / "p.blg", expected);
    // The pzprv3 export continues with zero bridge rows; only the first of them is matched, since
    // the check is a prefix.
    for (const auto& [to, text] : {std::pair{"url", url + "\n"}, {"gameid", gameId + "\n"}, {"pzprv3", pzprv3 + "0 0 0 0 0 \n"},
                                   {"text", joined(solvable)}}) {
        const Outcome exported = runTool({"export", dir / "p.blg", "--to", to});
        ASSERT_EQ(exported.status, cli::exitSolved) << to << ": " << exported.err;
        EXPECT_TRUE(exported.out.starts_with(text)) << to << ": " << exported.out;
        // Re-imported through "-" without --from, so the format has to be recognised from the text
        // itself.
        EXPECT_EQ(imported(dir, {"-"}, exported.out), expected) << to;
    }
}

TEST(ImportFormats, APzprv3AnswerIsLaidAsRunsWithNothingToStepBackTo)
{
    TempDir dir;
    writeFile(dir / "solved.pzprv3", pzprv3 + answer + "info:{}\n");
    const std::string laid = imported(dir, {dir / "solved.pzprv3"});
    // readAsWindow loads the file into the shared puzzle state, which the following lines read.
    ASSERT_TRUE(cli::readAsWindow(dir / "out.blg").ok);
    EXPECT_EQ(puzzle.mode, modeSolveMoved);
    EXPECT_EQ(puzzle.historyLength, 0);
    // The answer's bridges laid on the board: "-" and "=" are single and double horizontal
    // bridges, "|" and '"' the vertical ones.
    EXPECT_EQ(cli::boardPicture(), "1-5==2\n..\"...\n..3..1\n..|..|\n2=4--2\n......");
    EXPECT_EQ(runTool({"check", dir / "out.blg"}).out, "ok\n");

    // The solver's done marks do not go into the file; its bridges do, and come back as they were.
    writeFile(dir / "p.txt", joined(solvable));
    // Overwrites out.blg with the unsolved puzzle, which is then solved into a separate file.
    imported(dir, {dir / "p.txt"});
    ASSERT_EQ(runTool({"solve", dir / "out.blg", "-o", dir / "solved.blg"}).status, cli::exitSolved);
    const Outcome exported = runTool({"export", dir / "solved.blg", "--to", "pzprv3"});
    // The solved puzzle exports exactly as the hand-written answer, and importing that export
    // gives the same bytes as importing the answer file.
    EXPECT_EQ(exported.out, pzprv3 + answer);
    EXPECT_EQ(imported(dir, {"-"}, exported.out), laid);
}

TEST(ImportFormats, WhatTheBoardCannotHoldExits65NamingThePlaceAndWritesNothing)
{
    TempDir dir;
    writeFile(dir / "kept.blg", "an older file");
    writeFile(dir / "m3.txt", "7x7m3:3e2g6a3c2i1b3h4d4a\n");
    writeFile(dir / "dangling.pzprv3", pzprv3 + answer.substr(0, answer.size() - 13) + "0 0 0 0 0 1 \n");
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string says;
    } cases[] = {
        {{"https://puzz.link/p?hashi/5/5/4g2i3h23k3g1g3g4g3"}, "",
         "kovra-cli: the argument: character 27: 5 columns; a board has 6 to 30 columns\n"},
        {{dir / "m3.txt"}, "",
         "kovra-cli: " + dir / "m3.txt" +
             ": character 4: m3: at most 3 bridges between a pair; Kovra plays the rules with at most 2 (m2)\n"},
        {{dir / "dangling.pzprv3"}, "",
         "kovra-cli: " + dir / "dangling.pzprv3" +
             ": line 21, column 11: vertical bridge ends in the water at (6, 6), not on an island\n"},
        {{"-"}, "hashi/6/6/3g1g2.g",
         "kovra-cli: standard input: character 16: island without a number at (6, 1); every island needs its "
         "number, 1 to 8\n"},
        {{"-", "--from", "gameid"}, joined(solvable), "kovra-cli: standard input: character 42: a game id is PARAMS:DESC; no ':' found\n"},
        // A clue the web editor writes with '=' is one island, of a number no island holds.
        {{"https://puzz.link/p?hashi/6/6/=123zr"}, "",
         "kovra-cli: the argument: character 31: island 4387 at (1, 1); an island needs 1 to 8 bridges\n"},
        // Islands side by side, which the web editor joins directly.
        {{"https://puzz.link/p?hashi/6/6/11zt"}, "",
         "kovra-cli: the argument: character 32: islands side by side at (1, 1) and (2, 1); the web editor "
         "joins them directly, but Kovra's board has no cell between them for a bridge\n"},
        // URLs and ids of another kind say what they are, with --from or without.
        {{"https://puzz.link/p?nurikabe/6/6/zv"}, "",
         "kovra-cli: the argument: character 21: a URL of the web editor's nurikabe puzzle, not of hashi "
         "(hashi, hashikake or bridges)\n"},
        {{"https://puzz.link/p?nurikabe/6/6/zv", "--from", "url"}, "",
         "kovra-cli: the argument: character 21: a URL of the web editor's nurikabe puzzle"},
        {{"http://www.kanpen.net/hashi.html?problem=6/6/1 . 5 . . 2"}, "",
         "kovra-cli: the argument: character 1: a Kanpen URL"},
        {{"7x7i30e10m2d0#306022190263249"}, "", "kovra-cli: the argument: character 14: a random-seed id"},
        {{"7x7i30e10m2d0#306022190263249", "--from", "gameid"}, "",
         "kovra-cli: the argument: character 14: a random-seed id"},
        {{"9x9n10:3e2g6a3c2i1b3h4d4a"}, "",
         "kovra-cli: the argument: character 4: unexpected character 'n' in the parameters: not a game id of Bridges"},
        {{"pzprv2/hashikake/6/6/", "--from", "pzprv3"}, "",
         "kovra-cli: the argument: line 1, column 1: not a pzprv3 file: expected pzprv3 (or pzprv3.N) on the first line"},
    };
    // Each case is tried against a new target and against an existing file, so a refusal must
    // neither create the one nor change the other.
    for (const auto& c : cases)
        for (const std::string& out : {dir / "new.blg", dir / "kept.blg"}) {
            std::vector<std::string> args = {"import"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            args.insert(args.end(), {"-o", out});
            const Outcome outcome = runTool(args, c.input);
            EXPECT_EQ(outcome.status, cli::exitBadInput) << c.says;
            // A prefix match, so cases that give only the start of a message are checked just that
            // far.
            EXPECT_TRUE(outcome.err.starts_with(c.says)) << outcome.err;
        }
    EXPECT_FALSE(std::filesystem::exists(dir / "new.blg"));
    EXPECT_EQ(readFile(dir / "kept.blg"), "an older file");
}

TEST(ImportFormats, WithFromTheArgumentIsThePuzzleItself)
{
    TempDir dir;
    writeFile(dir / "p.txt", joined(solvable));
    const std::string expected = imported(dir, {dir / "p.txt"});

    // A pzprv3 file on one line, with '/' for its line ends, as the web editor reads it too.
    std::string slashes = pzprv3 + answer;
    // Turns every line end into '/', giving the one-line form the --from pzprv3 argument takes.
    std::replace(slashes.begin(), slashes.end(), '\n', '/');
    for (const std::vector<std::string>& args : {std::vector<std::string>{url, "--from", "url"},
                                                 {gameId, "--from", "gameid"},
                                                 {"6x6:1a5b2h3b1f2a4b2f", "--from", "gameid"},  // m2 by default
                                                 {joined(solvable), "--from", "text"}}) {
        EXPECT_EQ(imported(dir, args), expected) << args.front();
    }
    const std::string laid = imported(dir, {slashes, "--from", "pzprv3"});
    writeFile(dir / "solved.pzprv3", pzprv3 + answer);
    // The one-line argument and the same text as a file with line ends give identical puzzle
    // files.
    EXPECT_EQ(imported(dir, {dir / "solved.pzprv3"}), laid);

    // Never a file name, even of a file that exists; the message says how to read one.
    const std::string named = dir / "6x6m2:zz";
    writeFile(named, gameId);
    const Outcome outcome = runTool({"import", named, "--from", "gameid", "-o", dir / "x.blg"});
    EXPECT_EQ(outcome.status, cli::exitBadInput);
    EXPECT_EQ(outcome.err, "kovra-cli: the argument: character 1: expected the size, WxH, here: not a game id of "
                           "Bridges, which starts with it\n"
                           "kovra-cli: with --from, SOURCE is the puzzle itself; to read the file " +
                               named + " in that format, give - and the file as standard input\n");
    // The way the second message points to: the file's content given on standard input with "-".
    EXPECT_EQ(imported(dir, {"-", "--from", "gameid"}, gameId), expected);
}

TEST(ImportFormats, AnExistingFileWinsOverAnArgumentThatReadsAsAPuzzle)
{
    TempDir dir;
    writeFile(dir / "p.txt", joined(solvable));
    const std::string expected = imported(dir, {dir / "p.txt"});

    // A file whose name is a game id is read as the file it is.
    const std::string named = dir / "6x6m2:zz";
    writeFile(named, gameId);
    // No --from, and a file of that name exists, so its content is read, not the name.
    EXPECT_EQ(imported(dir, {named}), expected);
    // Without such a file, the argument is the game id; anything else names a file.
    EXPECT_EQ(runTool({"import", dir / "6x6m2:zz", "-o", dir / "x.blg"}).status, cli::exitSolved);
    // A name that reads as no puzzle format is taken as a path; it does not exist, so import exits
    // with no input and the system's message.
    const Outcome missing = runTool({"import", dir / "hashi.txt", "-o", dir / "x.blg"});
    EXPECT_EQ(missing.status, cli::exitNoInput);
    EXPECT_EQ(missing.err, "kovra-cli: cannot read " + dir / "hashi.txt" + ": No such file or directory\n");

    // Nothing larger than any puzzle is read, from a file or from standard input.
    const std::string huge = joined(solvable) + std::string(cli::maxTextInputSize, '\n');
    writeFile(dir / "huge.txt", huge);
    for (const std::string& source : {dir / "huge.txt", std::string("-")}) {
        // The same text goes to standard input in both runs; only the "-" source reads it.
        const Outcome outcome = runTool({"import", source, "-o", dir / "x.blg"}, huge);
        EXPECT_EQ(outcome.status, cli::exitNoInput);
        EXPECT_NE(outcome.err.find("longer than 1048576 bytes"), std::string::npos) << outcome.err;
    }
}

TEST(ExportFormats, RefusesWhatTheFormatCannotHoldAndUnknownFormats)
{
    TempDir dir;
    // Pictures are rows top to bottom; places in messages are (column, row) from 1, so the 3 and 4
    // in column 3 are (3, 3) and (3, 4).
    const Picture sideBySide = {"1.2...", "......", "..3...", "..4...", "......", "1-....", };
    // The bridge from the 1 at (1, 6) crosses (2, 6) and stops at (3, 6), where there is no
    // island.
    const Picture intoTheWater = {"1.2...", "......", "..3...", "......", "..4...", "1-....", };
    const Picture oneIsland = {"......", "......", "..3...", "......", "......", "......", };
    const struct {
        Picture board;
        std::string to;
        std::string says;  // after the file's name; empty: written
    } cases[] = {
        {sideBySide, "gameid", "islands side by side at (3, 3) and (3, 4); the desktop collection takes no such puzzle"},
        {sideBySide, "url", "islands side by side at (3, 3) and (3, 4); the web editor joins them directly, "
                            "but Kovra's board has no cell between them for a bridge"},
        {sideBySide, "pzprv3", "islands side by side at (3, 3) and (3, 4); the web editor joins them directly"},
        {sideBySide, "text", ""},
        {intoTheWater, "pzprv3", "horizontal bridge ends in the water at (3, 6), not on an island"},
        {intoTheWater, "url", ""},
        {oneIsland, "gameid", "only 1 island; the desktop collection takes no puzzle with fewer than 2"},
        {oneIsland, "url", ""},
    };
    for (const auto& c : cases) {
        // The board is built in shared puzzle state, so it is reset each time or one case's board
        // would leak into the next.
        resetPuzzleState();
        setBoard(c.board);
        puzzle.mode = modeSolveMoved;
        puzzle.initState = 2;
        // The puzzle file is written straight from that state, so a board that import would refuse
        // can still be given to export.
        writeFile(dir / "p.blg", bytesOf(encodePuzzleFile()));
        const Outcome outcome = runTool({"export", dir / "p.blg", "--to", c.to});
        if (c.says.empty()) {
            EXPECT_EQ(outcome.status, cli::exitSolved) << c.to << ": " << outcome.err;
            continue;
        }
        EXPECT_EQ(outcome.status, cli::exitBadInput) << c.to;
        // A refused export writes nothing to standard output, not even part of the text.
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(outcome.err.starts_with("kovra-cli: " + dir / "p.blg" + ": " + c.says)) << outcome.err;
        EXPECT_TRUE(outcome.err.ends_with("; nothing written\n")) << outcome.err;
    }

    // An unknown format name is a usage error on either side, and the message lists the formats
    // that are taken.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"export", dir / "p.blg", "--to", "png"},
                                                 std::vector<std::string>{"import", "-", "--from", "blg"}}) {
        const Outcome outcome = runTool(args);
        EXPECT_EQ(outcome.status, cli::exitUsage);
        EXPECT_NE(outcome.err.find("takes text, url, pzprv3 or gameid"), std::string::npos) << outcome.err;
    }
}

}  // namespace
}  // namespace kovra::clitest
