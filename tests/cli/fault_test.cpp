// The commands against what a real file system can do: pipes without a writer, devices, links,
// long names, a full disk and a full standard output.
#include "support.h"

#include "cli/command.h"
#include "tests/fileio/faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>

namespace kovra::clitest {
namespace {

using namespace std::chrono_literals;


// Makes a file system object at `path`: "" when made, otherwise why it cannot be.
using Maker = std::function<std::string(const std::string& path)>;

std::string makeFifo(const std::string& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0 ? "" : std::strerror(errno);
}

std::string makeFolder(const std::string& path)
{
    // The throwing overload of create_directory is used, so a folder that cannot be made fails the
    // test rather than skipping the case; the maker always returns "".
    std::filesystem::create_directory(path);
    return {};
}

// Prints a skip line in gtest's own style and returns true when `why` is non-empty; the loops then
// `continue`, so one case this system cannot build skips only itself while the others still run.
bool skipped(const std::string& what, const std::string& why)
{
    if (!why.empty())
        std::cout << "[  SKIPPED ] " << what << ": " << why << "\n";
    return !why.empty();
}

struct InputCase {
    const char* name;
    Maker make;
    std::string reason;  // what the puzzle-file commands say after the message
    // import's exit status for this input, which may differ from the unreadable status the other
    // commands give; a pipe without a writer reads as an empty typed puzzle, so import refuses it
    // as bad input.
    int importStatus;
};

TEST(Faults, InputsThatAreNoFileAreRefusedAtOnce)
{
    const InputCase cases[] = {
        // A pipe without a writer reads as empty: an incomplete puzzle, a typed puzzle of no rows.
        {"a pipe without a writer", makeFifo, "not a complete puzzle file", cli::exitBadInput},
        {"a device", faults::makeDevice, "not a regular file or a pipe", cli::exitNoInput},
        {"a folder", makeFolder, "Is a directory", cli::exitNoInput},
    };
    for (const InputCase& c : cases) {
        // A fresh folder per case, so the check that no out.blg exists sees only this case's
        // attempts.
        faults::Folder dir;
        const std::string in = dir / "in";
        if (skipped(c.name, c.make(in)))
            continue;
        for (const char* command : {"show", "solve", "check", "export", "import"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + command);
            std::vector<std::string> args = {command, in};
            // import alone needs a target; giving it one lets the check after the commands show
            // that a refused input writes nothing.
            if (std::string(command) == "import")
                args.insert(args.end(), {"-o", dir / "out.blg"});
            // The guard bounds each command to one second: finish() gives the time taken, which
            // must stay under it, and fired() being true means the command blocked on the pipe.
            faults::FifoGuard guard(in, 1s);
            const Outcome outcome = runTool(args);
            EXPECT_LT(guard.finish(), 1s);
            EXPECT_FALSE(guard.fired()) << "the command waited for a writer";
            if (std::string(command) == "import") {
                EXPECT_EQ(outcome.status, c.importStatus) << outcome.err;
                continue;
            }
            // Every command but import exits unreadable, and the message carries the case's
            // reason, e.g. "Is a directory" for a folder.
            EXPECT_EQ(outcome.status, cli::exitUnreadable);
            EXPECT_NE(outcome.err.find("kovra-cli: cannot read " + in + ": " + c.reason), std::string::npos)
                << outcome.err;
        }
        EXPECT_FALSE(std::filesystem::exists(dir / "out.blg"));
    }
}

// A .has board goes through the same file layer: a pipe without a writer is an empty board at
// once, a device is never read, and no more than the limit is taken.
TEST(Faults, AHasBoardIsReadAsEveryInputIs)
{
    const struct {
        const char* name;
        Maker make;
        std::string says;
    } cases[] = {
        {"a pipe without a writer", makeFifo, ": line 1, column 1: empty file"},
        {"a link to /dev/zero",
         [](const std::string& path) {
             // Reading /dev/zero never ends, so only a check of the file's type before reading
             // keeps analyze from hanging; the link must be refused as not a regular file.
             std::filesystem::create_symlink("/dev/zero", path);
             return std::string();
         },
         ": not a regular file or a pipe"},
        {"a file past the limit",
         [](const std::string& path) {
             // The 8-byte header "1 1 0\n0\n" plus maxTextInputSize newlines puts the file 8 bytes
             // past the limit, so it is refused before anything is parsed.
             writeFile(path, "1 1 0\n0\n" + std::string(cli::maxTextInputSize, '\n'));
             return std::string();
         },
         ": longer than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        faults::Folder dir;
        const std::string in = dir / "x.has";
        if (skipped(c.name, c.make(in)))
            continue;
        faults::FifoGuard guard(in, 1s);
        const Outcome outcome = runTool({"analyze", in});
        EXPECT_LT(guard.finish(), 1s);
        EXPECT_FALSE(guard.fired()) << "analyze waited for a writer";
        EXPECT_EQ(outcome.status, cli::exitUnreadable);
        // analyze reports the file on standard output as unreadable as well as giving the reason
        // on standard error.
        EXPECT_EQ(outcome.out, in + ": unreadable\n");
        EXPECT_NE(outcome.err.find(in + c.says), std::string::npos) << outcome.err;
    }
}

TEST(Faults, ATypedPuzzleLongerThanTheLimitIsNotRead)
{
    TempDir dir;
    // One byte past the limit, the smallest input that must be refused.
    const std::string tooLong(cli::maxTextInputSize + 1, '.');
    writeFile(dir / "long.txt", tooLong);
    const Outcome file = runTool({"import", dir / "long.txt", "-o", dir / "out.blg"});
    EXPECT_EQ(file.status, cli::exitNoInput);
    EXPECT_EQ(file.err, "kovra-cli: cannot read " + (dir / "long.txt") + ": longer than 1048576 bytes\n");
    // The same text piped through "-"; the message then names standard input in place of a path,
    // and the status stays the same.
    const Outcome piped = runTool({"import", "-", "-o", dir / "out.blg"}, tooLong);
    EXPECT_EQ(piped.status, cli::exitNoInput);
    EXPECT_EQ(piped.err, "kovra-cli: cannot read standard input: longer than 1048576 bytes\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.blg"));
}

struct OutputCase {
    const char* name;
    // Run on the output path before any command, to put something there.
    Maker make;          // at the target
    std::string target;  // within the folder
    std::string reason;  // "" when the write succeeds
    // Run after each of the two commands, to show what the target holds afterwards.
    std::function<void(const faults::Folder&)> check;
};

TEST(Faults, OutputsAreWrittenThroughLinksAndNeverReplaceWhatIsNoFile)
{
    const auto nothing = [](const std::string&) { return std::string(); };
    // 251 bytes plus ".blg" make a name of 255 bytes, the usual longest single name a common file
    // system allows.
    const std::string name255(251, 'n');
    const OutputCase cases[] = {
        {"a device", faults::makeDevice, "out", "not a regular file",
         [](const faults::Folder& dir) { EXPECT_TRUE(faults::isDevice(dir / "out")); }},
        {"a pipe", makeFifo, "out", "not a regular file",
         [](const faults::Folder& dir) { EXPECT_TRUE(faults::isFifo(dir / "out")); }},
        {"a folder", makeFolder, "out", "Is a directory",
         [](const faults::Folder& dir) { EXPECT_TRUE(std::filesystem::is_empty(dir / "out")); }},
        {"a link to a file in another folder",
         [](const std::string& path) {
             // The link is relative, "kept/real.blg", so it resolves from the folder that holds
             // it, not from the working directory.
             const std::filesystem::path folder = std::filesystem::path(path).parent_path();
             std::filesystem::create_directory(folder / "kept");
             writeFile((folder / "kept/real.blg").string(), "old");
             std::filesystem::create_symlink("kept/real.blg", path);
             return std::string();
         },
         "out", "",
         [](const faults::Folder& dir) {
             EXPECT_TRUE(std::filesystem::is_symlink(dir / "out"));
             // The link is still a link and the file it points to was replaced: its 3 bytes of
             // "old" now have the size of a written puzzle file, the same size the long-name case
             // expects.
             EXPECT_EQ(faults::contents(dir / "kept/real.blg").size(), 682u);
         }},
        {"a name of 255 bytes", nothing, name255 + ".blg", "",
         [name255](const faults::Folder& dir) { EXPECT_EQ(faults::contents(dir / (name255 + ".blg")).size(), 682u); }},
    };
    for (const OutputCase& c : cases) {
        faults::Folder dir;
        // A solvable puzzle file is made first so that solve has an input; import then writes the
        // same target from the typed text.
        writeFile(dir / "p.txt", joined(solvable));
        ASSERT_EQ(runTool({"import", dir / "p.txt", "-o", dir / "p.blg"}).status, cli::exitSolved);
        const std::string out = dir / c.target;
        if (skipped(c.name, c.make(out)))
            continue;
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"solve", dir / "p.blg", "-o", out},
              std::vector<std::string>{"import", dir / "p.txt", "-o", out}}) {
            SCOPED_TRACE(std::string(c.name) + ", " + args[0]);
            faults::FifoGuard guard(out, 1s);
            const Outcome outcome = runTool(args);
            // The guard firing would mean a command opened the pipe at the target, which would
            // block without a reader.
            EXPECT_FALSE(guard.fired()) << "the command opened the pipe";
            if (c.reason.empty()) {
                EXPECT_EQ(outcome.status, cli::exitSolved) << outcome.err;
            } else {
                EXPECT_EQ(outcome.status, cli::exitCannotWrite);
                EXPECT_EQ(outcome.err, "kovra-cli: cannot write " + out + ": " + c.reason + "\n");
            }
            c.check(dir);
        }
        // Whether the write went through or was refused, no file whose name starts with ".kovra-"
        // may be left in the folder after either command.
        for (const std::string& name : dir.names())
            EXPECT_FALSE(name.starts_with(".kovra-")) << c.name;
    }
}

TEST(Faults, AFullDiskKeepsTheOldFileAndExits73)
{
    faults::TinyFileSystem disk;
    // Mounting a small file system can need rights the test runner lacks, so the test is skipped
    // with the reason given.
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    TempDir dir;
    writeFile(dir / "p.txt", joined(solvable));
    ASSERT_EQ(runTool({"import", dir / "p.txt", "-o", dir / "p.blg"}).status, cli::exitSolved);
    // The old file is written before the disk is filled, so the attempt to replace it has no room
    // for a new copy.
    writeFile(disk / "old.blg", "the old puzzle");
    disk.fill();

    // Both replacing an existing file and making a new one must fail with the system's
    // out-of-space message.
    for (const std::string& target : {disk / "old.blg", disk / "new.blg"}) {
        const Outcome outcome = runTool({"solve", dir / "p.blg", "-o", target});
        EXPECT_EQ(outcome.status, cli::exitCannotWrite);
        EXPECT_EQ(outcome.err, "kovra-cli: cannot write " + target + ": No space left on device\n");
    }
    EXPECT_EQ(faults::contents(disk / "old.blg"), "the old puzzle");
    // Sorted because the order names() returns is not relied on; only "filler" and the untouched
    // old file may remain, so neither write left a partial file behind.
    auto names = disk.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"filler", "old.blg"}));
}

// The real program's standard output, on a device that takes nothing.
TEST(Faults, StandardOutputThatCannotBeWrittenExits73WithTheReason)
{
    // Every write to /dev/full fails with "No space left on device", so it stands in for a full
    // standard output; systems without it skip the test.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0)
        GTEST_SKIP() << "no /dev/full: " << std::strerror(errno);
    TempDir dir;
    writeFile(dir / "p.txt", joined(solvable));
    ASSERT_EQ(runTool({"import", dir / "p.txt", "-o", dir / "p.blg"}).status, cli::exitSolved);

    const std::vector<std::vector<std::string>> commands = {
        {"show", dir / "p.blg"}, {"solve", dir / "p.blg"}, {"check", dir / "p.blg"},
        {"export", dir / "p.blg"}, {"import", dir / "p.txt"}, {"solve", dir / "p.blg", dir / "p.blg"},
        {"--help"},
    };
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args[0]);
        // cli::run is called in-process with standard output on the /dev/full descriptor, so the
        // failure comes from a real write and not from a captured stream; the list includes
        // two-file solve and --help so every output path is covered.
        cli::DescriptorOutput output(full);
        std::ostream out(&output);
        std::istringstream in;
        std::ostringstream err;
        EXPECT_EQ(cli::run(args, {in, out, err, false}), cli::exitCannotWrite);
        EXPECT_EQ(err.str(), "kovra-cli: cannot write to standard output: No space left on device\n");
    }
    ::close(full);
}

}  // namespace
}  // namespace kovra::clitest
