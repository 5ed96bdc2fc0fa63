// The commands in process: files they read and write, what they print, how they exit.
#include "support.h"

#include "board/layout.h"
#include "play/play.h"
#include "puzzlefile/puzzlefile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace kovra::clitest {
namespace {

// What the solver leaves: every island done.
const Picture solvedBoard = {
    "a-e==b",
    "..\"...",
    "..c..a",
    "..|..|",
    "b=d--b",
    "......",
};
// The 3 at (1, 1) can only reach the 1 at (6, 1), which takes one bridge at most, so the 3 can
// never be met.
const Picture inconsistent = {
    "3....1",
    "......",
    "......",
    "......",
    "......",
    "......",
};
// Two solutions (doubles across the top and bottom, or down the sides): beyond the solver.
const Picture twoSolutions = {
    "3....3",
    "......",
    "......",
    "......",
    "......",
    "3....3",
};

// Writes whatever the shared puzzle holds now, encoded as the save command does.
void saveState(const std::string& path) { writeFile(path, bytesOf(encodePuzzleFile())); }

// Hands the whole file to the window's read command, as the window does.
void readState(const std::string& path)
{
    const std::string bytes = readFile(path);
    // The decode result is ignored; callers check puzzle afterwards.
    decodePuzzleFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// pressLeft wants a paint callback; with no window, nothing needs painting.
void noPaint(void*) {}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

TEST(Import, WritesWhatTheWindowSavesAfterPlacingTheIslandsAndGoingToSolveMode)
{
    // The window, step by step: start and first paint, the size dialog and its paint, a palette
    // choice and a press for every island, the palette back to 1, "解答モードへ".
    resetPuzzleState();
    // The first reset and initState 2 stand for the start and first paint. Setting the size,
    // resetting again and setting 2 again stand for the size dialog and its paint.
    resetBoard();
    puzzle.initState = 2;
    const int w = 6, h = 6;
    puzzle.boardWidth = w;
    puzzle.boardHeight = h;
    resetBoard();
    puzzle.initState = 2;
    // Palette tiles are stacked paletteTilePitch apart from paletteTop. The +14 and +13 offsets
    // press inside tile n.
    const auto choose = [&](int n) {
        pressLeft(layout::paletteLeft(w) + 14, layout::paletteTop + layout::paletteTilePitch * (n - 1) + 13,
                  noPaint, nullptr);
    };
    // Row by row, each island is pressed after picking its number in the palette.
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x)
            if (const char c = solvable[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)]; c != '.') {
                choose(c - '0');
                pressLeft(layout::cellLeft(x) + 13, layout::cellTop(y) + 13, noPaint, nullptr);
            }
    // The palette goes back to 1 because selectedNumber is part of the saved bytes.
    choose(1);
    // The lower panel button switches to solve mode, which is the mode 1 the header check expects.
    pressLeft(layout::panelLeft(w) + 50, layout::lowerPanelButtonTop + 17, noPaint, nullptr);
    const std::string expected = bytesOf(encodePuzzleFile());
    ASSERT_EQ(expected.substr(0, 9), std::string("\x01\x02\x06\x06" "10000", 9));  // mode 1, initState 2, ...

    TempDir dir;
    writeFile(dir / "p.txt", joined(solvable));
    // import must write the window's bytes exactly, both to a file and, without -o, to standard
    // output.
    EXPECT_EQ(runTool({"import", dir / "p.txt", "-o", dir / "p.blg"}).status, cli::exitSolved);
    EXPECT_EQ(readFile(dir / "p.blg"), expected);

    const Outcome toStdout = runTool({"import", "-"}, joined(solvable));
    EXPECT_EQ(toStdout.status, cli::exitSolved);
    EXPECT_EQ(toStdout.out, expected);
}

TEST(Import, ThenExportGivesThePuzzleBack)
{
    // A 30 x 40 board with islands of all eight numbers on a fixed pattern.
    Picture large(40, std::string(30, '.'));
    for (std::size_t y = 0; y < 40; ++y)
        for (std::size_t x = 0; x < 30; ++x)
            if ((x * 7 + y * 3) % 5 == 0)
                large[y][x] = static_cast<char>('1' + (x + y) % 8);
    // Islands touching each other, which must survive import and export.
    const Picture neighbours = {"12....", "34....", "......", "....56", "....78", "88...."};
    TempDir dir;
    for (const Picture& rows : {solvable, large, neighbours}) {
        writeFile(dir / "in.txt", joined(rows));
        ASSERT_EQ(runTool({"import", dir / "in.txt", "-o", dir / "p.blg"}).status, cli::exitSolved);
        const Outcome exported = runTool({"export", dir / "p.blg"});
        EXPECT_EQ(exported.status, cli::exitSolved);
        EXPECT_EQ(exported.out, joined(rows));
    }
    // '0' for an empty cell comes back as '.'.
    const Outcome zeros = runTool({"import", "-", "-o", dir / "z.blg"}, "100002\n000000\n000000\n000000\n000000\n200001\n");
    ASSERT_EQ(zeros.status, cli::exitSolved);
    EXPECT_EQ(runTool({"export", dir / "z.blg"}).out, "1....2\n......\n......\n......\n......\n2....1\n");
}

TEST(Solve, ThenCheckAcceptsTheSolutionAndExportKeepsTheIslands)
{
    TempDir dir;
    writeFile(dir / "p.txt", joined(solvable));
    ASSERT_EQ(runTool({"import", dir / "p.txt", "-o", dir / "p.blg"}).status, cli::exitSolved);
    // A freshly imported puzzle has no bridges, so check stops at its first island (1, 1) and
    // exits as inconsistent.
    const Outcome unsolved = runTool({"check", dir / "p.blg"});
    EXPECT_EQ(unsolved.status, cli::exitInconsistent);
    EXPECT_EQ(unsolved.out, "cell (1, 1): island 1 carries 0 bridges\n");

    const Outcome solved = runTool({"solve", dir / "p.blg", "-o", dir / "s.blg"});
    ASSERT_EQ(solved.status, cli::exitSolved) << solved.out << solved.err;
    // solve prints the solved board, which check then accepts.
    EXPECT_EQ(solved.out, "1-5==2\n..\"...\n..3..1\n..|..|\n2=4--2\n......\n");
    const Outcome check = runTool({"check", dir / "s.blg"});
    EXPECT_EQ(check.status, cli::exitSolved);
    EXPECT_EQ(check.out, "ok\n");
    // export drops bridges and done marks, giving back only the islands.
    EXPECT_EQ(runTool({"export", dir / "s.blg"}).out, joined(solvable));
}

TEST(Solve, WritesTheBytesTheSaveCommandWritesForTheSolvedState)
{
    // A file saved in the middle of play: mode 2, a bridge and a done mark of the user's, a
    // history, another palette choice and message 6. The button strips the board to its
    // islands and leaves everything but the board, the message, mode and counters alone.
    const auto setPlayState = [](const Picture& board, int mode, int initState, int message, int remaining) {
        // Builds a full saved state. History entry 150 lies past historyLength, so a solve that
        // touched the history arrays would change the bytes.
        resetPuzzleState();
        setBoard(board);
        puzzle.mode = static_cast<std::uint8_t>(mode);
        puzzle.initState = static_cast<std::uint8_t>(initState);
        puzzle.messageIndex = static_cast<std::uint8_t>(message);
        puzzle.remainingIslands = static_cast<std::int16_t>(remaining);
        puzzle.selectedNumber = 5;
        puzzle.historyLength = 2;
        puzzle.historyKind[0] = 20, puzzle.historyX[0] = 2, puzzle.historyY[0] = 1;
        puzzle.historyKind[1] = 2, puzzle.historyX[1] = 6, puzzle.historyY[1] = 1;
        puzzle.historyKind[150] = 31, puzzle.historyX[150] = 9, puzzle.historyY[150] = 9;
    };
    TempDir dir;
    // Mid-play: mode 2, initState 1, message 6, 7 islands left, and a done 2 ('b') the user
    // marked.
    setPlayState({"1-5..b", "......", "..3..1", "......", "2.4..2", "......"}, 2, 1, 6, 7);
    saveState(dir / "in.blg");
    // The expected result keeps selectedNumber 5 and the whole history. Board, mode 3, initState
    // 2, message 0 and remaining 0 come from the solve.
    setPlayState(solvedBoard, 3, 2, 0, 0);
    const std::string expected = bytesOf(encodePuzzleFile());

    const Outcome solved = runTool({"solve", dir / "in.blg", "-o", dir / "out.blg"});
    EXPECT_EQ(solved.status, cli::exitSolved) << solved.err;
    EXPECT_EQ(readFile(dir / "out.blg"), expected);

    // Solving the written file again, in mode 3, writes the same bytes.
    EXPECT_EQ(runTool({"solve", dir / "out.blg", "-o", dir / "again.blg"}).status, cli::exitSolved);
    // A file already in mode 3 is solved from its islands again, so the output must not depend on
    // the stored mode.
    EXPECT_EQ(readFile(dir / "again.blg"), expected);
}

TEST(Solve, ExitsWithTheSolversOutcomeWhateverModeTheFileHolds)
{
    // The exit statuses 0, 1 and 2 equal the message indexes the written file must carry.
    const struct {
        const char* name;
        Picture board;
        int mode;
        int status;
        const char* message;
    } cases[] = {
        {"solvable, saved in create mode", solvable, 0, cli::exitSolved, ""},
        {"inconsistent", inconsistent, 1, cli::exitInconsistent, "この問題は成立していません\n"},
        {"two solutions, saved after the solver", twoSolutions, 3, cli::exitUnsolved, "このプログラムでは解けません\n"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        resetPuzzleState();
        setBoard(c.board);
        puzzle.mode = static_cast<std::uint8_t>(c.mode);
        saveState(dir / "in.blg");
        const Outcome solved = runTool({"solve", dir / "in.blg", "-o", dir / "out.blg"});
        EXPECT_EQ(solved.status, c.status) << c.name;
        EXPECT_TRUE(solved.out.ends_with(c.message)) << c.name << ": " << solved.out;
        // The solver's outcome goes to standard output only; nothing is written to standard error.
        EXPECT_EQ(solved.err, "") << c.name;

        resetPuzzleState();
        readState(dir / "out.blg");
        EXPECT_EQ(puzzle.mode, modeSolved) << c.name;
        EXPECT_EQ(puzzle.messageIndex, c.status) << c.name;
        // Byte 1 is initState; the written file holds 2, as after the window's paint.
        EXPECT_EQ(readFile(dir / "out.blg")[1], '\x02') << c.name << ": the window painted since";
    }
}

// Files the read command cannot take, each with the reason the tool gives.
struct Unreadable {
    const char* name;
    // Ignored when missing is set; the file is then removed instead.
    std::string bytes;  // written as the file unless `missing`
    bool missing;
    const char* reason;
};

std::vector<Unreadable> unreadableFiles()
{
    // Builds the broken files from a real save of solvable, and leaves that state in puzzle.
    resetPuzzleState();
    setBoard(solvable);
    const std::string whole = bytesOf(encodePuzzleFile());
    std::string wide = whole;
    // Byte 2 is the width; 50 does not fit the grid's 33 columns, so reading stops at that byte.
    wide[2] = 50;  // a width beyond the grid
    // A file that stores message 3 is refused, since that message is the window's own reading
    // failure.
    puzzle.messageIndex = 3;
    const std::string message3 = bytesOf(encodePuzzleFile());
    return {
        {"missing", "", true, "No such file or directory"},
        {"empty", "", false, "not a complete puzzle file"},
        {"cut short in the history", whole.substr(0, 300), false, "stops after byte 300 of 300"},
        {"width 50", wide, false, "stops after byte 2 of"},
        {"stored message 3", message3, false, "carries the message"},
    };
}

TEST(Unreadable, EveryCommandExits3NamingTheFileAndSolveWritesNothing)
{
    TempDir dir;
    for (const Unreadable& u : unreadableFiles()) {
        const std::string in = dir / "in.blg";
        // Removing the file first means the missing case really finds no file and the other cases
        // start fresh.
        std::filesystem::remove(in);
        if (!u.missing)
            writeFile(in, u.bytes);
        // Every reading command refuses each file the same way, exiting 3 with nothing on standard
        // output.
        for (const char* command : {"solve", "show", "check", "export"}) {
            std::vector<std::string> args = {command, in};
            if (std::string(command) == "solve")
                args.insert(args.end(), {"-o", dir / "out.blg"});
            const Outcome outcome = runTool(args);
            EXPECT_EQ(outcome.status, cli::exitUnreadable) << u.name << ", " << command;
            EXPECT_EQ(outcome.out, "") << u.name << ", " << command;
            // In English, as the whole command line: the window's message 3 is the window's.
            EXPECT_TRUE(outcome.err.starts_with("kovra-cli: cannot read " + in + ": "))
                << u.name << ", " << command << ": " << outcome.err;
            EXPECT_NE(outcome.err.find(u.reason), std::string::npos) << u.name << ": " << outcome.err;
        }
        // solve must not create its output when the input could not be read.
        EXPECT_FALSE(exists(dir / "out.blg")) << u.name;
    }

    // A directory given as the input file is unreadable too, with the system's reason.
    const Outcome folder = runTool({"show", dir.path().string()});
    EXPECT_EQ(folder.status, cli::exitUnreadable);
    EXPECT_NE(folder.err.find("Is a directory"), std::string::npos) << folder.err;
}

// a solves (0), b stays unsolved (2) and c is inconsistent (1). The batch exits with the highest
// status, 2, and an unreadable file raises it to 3.
TEST(Solve, SeveralFilesGiveOneLineEachAndTheHighestStatus)
{
    TempDir dir;
    const struct {
        const char* file;
        const Picture* board;
    } files[] = {{"a.blg", &solvable}, {"b.blg", &twoSolutions}, {"c.blg", &inconsistent}};
    for (const auto& f : files) {
        resetPuzzleState();
        setBoard(*f.board);
        saveState(dir / f.file);
    }
    Outcome batch = runTool({"solve", dir / "a.blg", dir / "b.blg", dir / "c.blg"});
    EXPECT_EQ(batch.status, cli::exitUnsolved);
    EXPECT_EQ(batch.out, dir / "a.blg" + ": solved\n" + dir / "b.blg" + ": unsolved\n" + dir / "c.blg" +
                             ": inconsistent\n");
    batch = runTool({"solve", dir / "a.blg", dir / "none.blg", dir / "c.blg"});
    EXPECT_EQ(batch.status, cli::exitUnreadable);
    EXPECT_EQ(batch.out, dir / "a.blg" + ": solved\n" + dir / "none.blg" + ": unreadable\n" +
                             dir / "c.blg" + ": inconsistent\n");
    EXPECT_NE(batch.err.find("none.blg"), std::string::npos);
    // The same file named twice is read twice, without complaint.
    EXPECT_EQ(runTool({"solve", dir / "a.blg", dir / "a.blg"}).status, cli::exitSolved);
}

// show prints the header fields as stored, even values that do not fit the board, such as 123
// islands left. The message index is followed by its text, and done islands are drawn as their
// numbers.
TEST(Show, PrintsTheHeaderAsStoredAndTheBoard)
{
    resetPuzzleState();
    setBoard(solvedBoard);
    puzzle.mode = 3;
    puzzle.initState = 0;
    puzzle.selectedNumber = 4;
    puzzle.remainingIslands = 123;
    puzzle.historyLength = 57;
    puzzle.messageIndex = 5;
    TempDir dir;
    saveState(dir / "p.blg");
    const Outcome shown = runTool({"show", dir / "p.blg"});
    EXPECT_EQ(shown.status, cli::exitSolved);
    EXPECT_EQ(shown.out,
              "mode: 3\ninitState: 0\nboardWidth: 6\nboardHeight: 6\nselectedNumber: 4\n"
              "remainingIslands: 123\nhistoryLength: 57\n"
              "messageIndex: 5 この問題は別解があります（○が黒マスの場合）\n\n"
              "1-5==2\n..\"...\n..3..1\n..|..|\n2=4--2\n......\n");
}

// Each bad text must be reported with its line and column, and fail in the same way to a new file,
// over an existing file and from standard input.
TEST(Import, BadInputExits65NamingLineAndColumnAndWritesNothing)
{
    const std::string row = "1....1\n";
    const std::string fiveRows = row + row + row + row + row;
    const struct {
        const char* name;
        std::string text;
        const char* where;
    } cases[] = {
        {"ragged rows", row + "1...1\n" + fiveRows, "line 2, column 6: this row has 5 columns"},
        {"other character", row + row + "1.?..1\n" + row + row + row, "line 3, column 3: unexpected character '?'"},
        {"too narrow", "1...1\n1...1\n1...1\n1...1\n1...1\n1...1\n", "line 1, column 6: the first row has 5 columns"},
        {"too few rows", fiveRows, "line 6, column 1: only 5 rows"},
        {"no rows", "", "line 1, column 1: no rows"},
    };
    TempDir dir;
    // A failed import must leave an existing output untouched.
    writeFile(dir / "kept.blg", "an older file");
    for (const auto& c : cases) {
        writeFile(dir / "bad.txt", c.text);
        for (const std::string& out : {dir / "new.blg", dir / "kept.blg"}) {
            const Outcome file = runTool({"import", dir / "bad.txt", "-o", out});
            EXPECT_EQ(file.status, cli::exitBadInput) << c.name;
            EXPECT_TRUE(file.err.starts_with("kovra-cli: " + dir / "bad.txt" + ": " + c.where))
                << c.name << ": " << file.err;
        }
        const Outcome piped = runTool({"import", "-"}, c.text);
        EXPECT_EQ(piped.status, cli::exitBadInput) << c.name;
        EXPECT_EQ(piped.out, "") << c.name;
        EXPECT_NE(piped.err.find("standard input: " + std::string(c.where)), std::string::npos) << piped.err;
    }
    EXPECT_FALSE(exists(dir / "new.blg"));
    EXPECT_EQ(readFile(dir / "kept.blg"), "an older file");
    // The folder listing shows that no temporary or partial file was left behind.
    auto names = dir.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"bad.txt", "kept.blg"}));

    // A missing input and a directory as input exit with exitNoInput, not the bad-input status.
    for (const std::string& text : {dir / "none.txt", dir.path().string()}) {
        const Outcome unread = runTool({"import", text, "-o", dir / "new.blg"});
        EXPECT_EQ(unread.status, cli::exitNoInput) << text;
        EXPECT_TRUE(unread.err.starts_with("kovra-cli: cannot read " + text + ": ")) << unread.err;
    }
    EXPECT_FALSE(exists(dir / "new.blg"));
}

TEST(Output, AFileThatCannotBeWrittenIsReportedAndLeavesNothingBehind)
{
    TempDir dir;
    writeFile(dir / "p.txt", joined(solvable));
    std::filesystem::create_directory(dir / "folder");
    // Two outputs that cannot be written: a path under folders that do not exist, and an existing
    // directory.
    for (const std::string& out : {dir / "no/such/folder/p.blg", dir / "folder"}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"import", dir / "p.txt", "-o", out}}) {
            const Outcome outcome = runTool(args);
            EXPECT_EQ(outcome.status, cli::exitCannotWrite) << out;
            EXPECT_TRUE(outcome.err.starts_with("kovra-cli: cannot write " + out + ": ")) << outcome.err;
        }
    }
    ASSERT_EQ(runTool({"import", dir / "p.txt", "-o", dir / "p.blg"}).status, cli::exitSolved);
    const Outcome solve = runTool({"solve", dir / "p.blg", "-o", dir / "folder"});
    EXPECT_EQ(solve.status, cli::exitCannotWrite);
    EXPECT_NE(solve.err.find("Is a directory"), std::string::npos) << solve.err;
    // A failed solve writes nothing into the folder it was pointed at, and the listing shows no
    // stray files.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
    auto names = dir.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder", "p.blg", "p.txt"}));
}

TEST(Output, ReplacingAFileKeepsItsPermissions)
{
    TempDir dir;
    writeFile(dir / "p.txt", joined(solvable));
    writeFile(dir / "p.blg", "old");
    ::chmod((dir / "p.blg").c_str(), 0640);
    ASSERT_EQ(runTool({"import", dir / "p.txt", "-o", dir / "p.blg"}).status, cli::exitSolved);
    struct stat after {};
    ASSERT_EQ(::stat((dir / "p.blg").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_NE(readFile(dir / "p.blg"), "old");
}

TEST(Usage, MistakesExit64AndHelpExits0)
{
    // Missing files, doubled or dangling -o, -o with several inputs or with show, an empty
    // --output=, unknown options and extra arguments. Each must exit 64 with a hint and print
    // nothing.
    const std::vector<std::vector<std::string>> mistakes = {
        {},
        {"unsolve", "a.blg"},
        {"solve"},
        {"solve", "a.blg", "-o"},
        {"solve", "a.blg", "-o", "x.blg", "-o", "y.blg"},
        {"solve", "a.blg", "b.blg", "-o", "x.blg"},
        {"solve", "a.blg", "--output="},
        {"solve", "a.blg", "-x"},
        {"show", "a.blg", "b.blg"},
        {"show", "a.blg", "-o", "x.blg"},
        {"check"},
        {"export", "a.blg", "b.blg"},
        {"import"},
        {"import", "a.txt", "b.txt"},
    };
    for (const auto& args : mistakes) {
        const Outcome outcome = runTool(args);
        EXPECT_EQ(outcome.status, cli::exitUsage) << ::testing::PrintToString(args);
        EXPECT_NE(outcome.err.find("Try 'kovra-cli"), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }

    // A puzzle file is binary: not onto a terminal.
    std::istringstream in(joined(solvable));
    std::ostringstream out, err;
    // The true flag stands for standard output being a terminal. Binary output there is refused as
    // a usage error, and nothing is written.
    EXPECT_EQ(cli::run({"import", "-"}, {in, out, err, true}), cli::exitUsage);
    EXPECT_EQ(out.str(), "");

    EXPECT_EQ(runTool({"--help"}).status, cli::exitSolved);
    EXPECT_TRUE(runTool({"--help"}).out.starts_with("Usage: kovra-cli COMMAND"));
    // Every command answers both --help and -h with its own usage text and exit 0.
    for (const char* command : {"solve", "show", "check", "import", "export"}) {
        for (const char* help : {"--help", "-h"}) {
            const Outcome outcome = runTool({command, help});
            EXPECT_EQ(outcome.status, cli::exitSolved) << command;
            EXPECT_TRUE(outcome.out.starts_with(std::string("Usage: kovra-cli ") + command)) << outcome.out;
        }
    }
    // "--" ends the options, so a file may be called "-o".
    EXPECT_EQ(runTool({"show", "--", "-o"}).status, cli::exitUnreadable);
}

// initState 0 resets the board to an empty create-mode board whatever resizePending holds. Any
// other initState keeps the solved board. Every row ends with initState 2 and resizePending 0.
TEST(PaintAsIfShown, FollowsThePaintsSizingTable)
{
    const struct {
        int initState, resizePending;
        int initStateAfter;
        bool resets;
    } cases[] = {
        {0, 0, 2, true}, {0, 1, 2, true}, {1, 1, 2, false}, {2, 1, 2, false}, {1, 0, 2, false}, {2, 0, 2, false},
    };
    for (const auto& c : cases) {
        resetPuzzleState();
        setBoard(solvedBoard);
        puzzle.mode = 3;
        puzzle.initState = static_cast<std::uint8_t>(c.initState);
        puzzle.resizePending = static_cast<std::uint8_t>(c.resizePending);
        cli::paintAsIfShown();
        EXPECT_EQ(puzzle.initState, c.initStateAfter) << c.initState << "/" << c.resizePending;
        EXPECT_EQ(puzzle.resizePending, 0);
        EXPECT_EQ(puzzle.mode, c.resets ? modeCreate : modeSolved) << c.initState << "/" << c.resizePending;
        // The 'a' at (1, 1) of solvedBoard is code 11; after a reset that cell is empty.
        EXPECT_EQ(puzzle.grid[1][1], c.resets ? cellEmpty : 11);
    }
}

}  // namespace
}  // namespace kovra::clitest

namespace kovra::clitest {
namespace {

// "-" is standard input wherever a file is read and standard output wherever one is written; with
// -o -, standard output carries the puzzle file alone and what was printed there goes to standard
// error. No file named "-" is ever made.
TEST(Streams, DashIsStandardInputAndOutputEverywhere)
{
    TempDir dir;
    // Moves into the temporary folder and moves back in the destructor, even when an ASSERT leaves
    // the test early.
    struct InFolder {  // relative names, so that a file named "-" would show there
        std::filesystem::path before = std::filesystem::current_path();
        explicit InFolder(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
        ~InFolder() { std::filesystem::current_path(before); }
    } inFolder(dir.path());
    writeFile("p.txt", joined(solvable));
    ASSERT_EQ(runTool({"import", "p.txt", "-o", "p.blg"}).status, cli::exitSolved);
    ASSERT_EQ(runTool({"solve", "p.blg", "-o", "s.blg"}).status, cli::exitSolved);
    const std::string imported = readFile("p.blg"), solved = readFile("s.blg");

    // Both ends on streams give the same bytes as the file round trip.
    const Outcome import = runTool({"import", "-", "-o", "-"}, joined(solvable));
    EXPECT_EQ(import.status, cli::exitSolved);
    EXPECT_EQ(import.out, imported);

    const Outcome solve = runTool({"solve", "-", "-o", "-"}, imported);
    EXPECT_EQ(solve.status, cli::exitSolved) << solve.err;
    EXPECT_EQ(solve.out, solved);
    // With -o -, the board solve would print moves to standard error so the puzzle file alone
    // fills standard output.
    EXPECT_EQ(solve.err, "1-5==2\n..\"...\n..3..1\n..|..|\n2=4--2\n......\n");

    EXPECT_EQ(runTool({"export", "-"}, imported).out, joined(solvable));
    EXPECT_EQ(runTool({"check", "-"}, solved).out, "ok\n");
    EXPECT_EQ(runTool({"show", "-"}, solved).out, runTool({"show", "s.blg"}).out);
    const Outcome batch = runTool({"solve", "p.blg", "-"}, imported);
    EXPECT_EQ(batch.out, "p.blg: solved\n-: solved\n");

    // analyze follows the same rule: answer file on standard output, verdict line on standard
    // error. --show with -o - is a usage error, since both want standard output.
    const Outcome analyze = runTool({"analyze", "p.blg", "-o", "-"});
    EXPECT_EQ(analyze.status, cli::exitSolved);
    EXPECT_EQ(analyze.out, solved);
    EXPECT_EQ(analyze.err, "p.blg: unique (trial)\n");
    EXPECT_EQ(runTool({"analyze", "p.blg", "--show", "-o", "-"}).status, cli::exitUsage);

    const Outcome unreadable = runTool({"show", "-"}, "not a puzzle file");
    EXPECT_EQ(unreadable.status, cli::exitUnreadable);
    EXPECT_TRUE(unreadable.err.starts_with("kovra-cli: cannot read standard input: ")) << unreadable.err;

    // Relative names show that no "-" file was made in the working folder.
    EXPECT_FALSE(exists("-"));
}

// show prints the board with its bridges; import and the clipboard read that picture back, with
// show's header fields or without them, and lay the bridges it draws.
TEST(Show, ThenImportGivesTheSameIslandsAndBridges)
{
    TempDir dir;
    writeFile(dir / "p.txt", joined(solvable));
    ASSERT_EQ(runTool({"import", dir / "p.txt", "-o", dir / "p.blg"}).status, cli::exitSolved);
    const Outcome solve = runTool({"solve", dir / "p.blg", "-o", dir / "s.blg"});
    ASSERT_EQ(solve.status, cli::exitSolved);
    const std::string shown = runTool({"show", dir / "s.blg"}).out;
    // The board picture follows the blank line after show's header.
    const std::string picture = shown.substr(shown.find("\n\n") + 2);
    // import must read the picture both with and without the header, and lay the same bridges, so
    // the board passes check.
    for (const std::string& text : {shown, picture}) {
        const Outcome back = runTool({"import", "-", "-o", dir / "back.blg"}, text);
        ASSERT_EQ(back.status, cli::exitSolved) << back.err;
        EXPECT_EQ(runTool({"export", dir / "back.blg"}).out, joined(solvable));
        const std::string again = runTool({"show", dir / "back.blg"}).out;
        EXPECT_EQ(again.substr(again.find("\n\n") + 2), picture);
        EXPECT_EQ(runTool({"check", dir / "back.blg"}).out, "ok\n");
    }
}

}  // namespace
}  // namespace kovra::clitest
