// The file layer against what a real file system can do: full, read-only, pipes, devices, links,
// names at the length limit.
#include "fileio/fileio.h"

#include "tests/fileio/faults.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include <csignal>

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace kovra {
namespace {

using namespace std::chrono_literals;
using faults::contents;
using faults::put;

std::string text(const FileRead& read) { return {read.bytes.begin(), read.bytes.end()}; }

// Both ways of keeping the bytes until they are complete: each test of writing runs with both.
constexpr Temporary bothWays[] = {Temporary::unnamedWherePossible, Temporary::named};

const char* nameOf(Temporary way) { return way == Temporary::named ? "named" : "unnamed"; }

bool hasTemporaryFiles(const faults::Folder& folder)
{
    for (const std::string& name : folder.names())
        if (name.starts_with(".kovra-"))
            return true;
    return false;
}

struct ReadCase {
    const char* name;
    std::function<std::string(const faults::Folder&)> make;  // makes "in"; "" or why it cannot
    std::size_t maxBytes;
    bool opened;
    std::string bytes;
    bool truncated;
    std::string error;  // a part of it; "" for none
};

TEST(ReadFileLimited, TakesFilesAndPipesUpToTheLimitAndRefusesTheRestAtOnce)
{
    const auto file = [](std::string bytes) {
        return [bytes](const faults::Folder& dir) { put(dir / "in", bytes); return std::string(); };
    };
    const ReadCase cases[] = {
        {"a file", file("abc"), 10, true, "abc", false, ""},
        {"an empty file", file(""), 10, true, "", false, ""},
        {"exactly the limit", file("0123456789"), 10, true, "0123456789", false, ""},
        {"past the limit", file("0123456789ab"), 10, true, "0123456789", true, ""},
        {"missing", [](const faults::Folder&) { return std::string(); }, 10, false, "", false,
         "No such file or directory"},
        {"a folder", [](const faults::Folder& dir) { std::filesystem::create_directory(dir / "in"); return std::string(); },
         10, false, "", false, "Is a directory"},
        {"a link to a file",
         [](const faults::Folder& dir) {
             put(dir / "real", "linked");
             std::filesystem::create_symlink("real", dir / "in");
             return std::string();
         },
         10, true, "linked", false, ""},
        {"a pipe without a writer",
         [](const faults::Folder& dir) { return ::mkfifo((dir / "in").c_str(), 0600) == 0 ? "" : std::strerror(errno); },
         10, true, "", false, ""},
        {"a device", [](const faults::Folder& dir) { return faults::makeDevice(dir / "in"); }, 10, false, "", false,
         "not a regular file or a pipe"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        faults::Folder dir;
        if (const std::string why = c.make(dir); !why.empty()) {
            std::cout << "[  SKIPPED ] " << c.name << ": " << why << "\n";
            continue;
        }
        faults::FifoGuard guard(dir / "in", 1s);
        const FileRead read = readFileLimited(dir / "in", c.maxBytes);
        EXPECT_LT(guard.finish(), 1s);
        EXPECT_FALSE(guard.fired()) << "the read waited for a writer";
        EXPECT_EQ(read.opened, c.opened);
        EXPECT_EQ(text(read), c.bytes);
        EXPECT_EQ(read.truncated, c.truncated);
        if (c.error.empty())
            EXPECT_EQ(read.error, "");
        else
            EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
    }
}

// The window's reads: a pipe is refused before it is opened, even one whose writer stays open and
// silent (which would hold a read until the writer closes).
TEST(ReadFileLimited, RegularFilesOnlyRefusesPipesAndDevicesUnopened)
{
    faults::Folder dir;
    put(dir / "file", "abc");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const int writer = ::open((dir / "pipe").c_str(), O_RDWR | O_CLOEXEC);  // open, never writes
    ASSERT_GE(writer, 0);
    const bool withDevice = faults::makeDevice(dir / "device").empty();  // needs root
    const struct {
        const char* name;
        bool opened;
        std::string bytes;
        std::string error;
    } cases[] = {
        {"file", true, "abc", ""},
        {"pipe", false, "", "not a regular file"},
        {"device", false, "", "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.name == std::string_view("device") && !withDevice)
            continue;
        faults::FifoGuard guard(dir / "pipe", 1s);
        const FileRead read = readFileLimited(dir / c.name, 10, ReadFrom::regularFile);
        EXPECT_LT(guard.finish(), 1s);
        EXPECT_EQ(read.opened, c.opened);
        EXPECT_EQ(text(read), c.bytes);
        EXPECT_EQ(read.error, c.error);
    }
    ::close(writer);
}

// A pipe whose writer is still writing is read whole: the read blocks again once it is open.
TEST(ReadFileLimited, ReadsAPipeWhoseWriterIsSlowToTheEnd)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], "hel", 3), 3);
    std::thread writer([&] {
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(::write(ends[1], "lo", 2), 2);
        ::close(ends[1]);
    });
    const FileRead read = readFileLimited("/proc/self/fd/" + std::to_string(ends[0]), 100);
    writer.join();
    ::close(ends[0]);
    EXPECT_TRUE(read.opened);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(text(read), "hello");
}

struct WriteCase {
    const char* name;
    std::function<std::string(const faults::Folder&)> make;  // "" or why it cannot be made
    std::string target;
    std::string error;  // a part of it; "" when the write succeeds
    std::function<void(const faults::Folder&)> check;
};

TEST(WriteFileAtomically, ReplacesOnlyRegularFilesAndWritesThroughLinks)
{
    const auto nothing = [](const faults::Folder&) { return std::string(); };
    const std::string name255(251, 'n');
    const WriteCase cases[] = {
        {"a new file", nothing, "new.blg", "",
         [](const faults::Folder& dir) {
             struct stat st {};
             ASSERT_EQ(::stat((dir / "new.blg").c_str(), &st), 0);
             EXPECT_EQ(st.st_mode & 07777, 0640u) << "0666 less the umask (027 here)";
         }},
        {"an existing file keeps its permissions",
         [](const faults::Folder& dir) {
             put(dir / "old.blg", "old");
             return ::chmod((dir / "old.blg").c_str(), 0604) == 0 ? "" : std::strerror(errno);
         },
         "old.blg", "",
         [](const faults::Folder& dir) {
             struct stat st {};
             ASSERT_EQ(::stat((dir / "old.blg").c_str(), &st), 0);
             EXPECT_EQ(st.st_mode & 07777, 0604u);
         }},
        {"a chain of links, relative to their folders",
         [](const faults::Folder& dir) {
             std::filesystem::create_directories(dir / "a/b");
             put(dir / "a/b/real.blg", "old");
             std::filesystem::create_symlink("b/real.blg", dir / "a/inner");
             std::filesystem::create_symlink("a/inner", dir / "outer.blg");
             return std::string();
         },
         "outer.blg", "",
         [](const faults::Folder& dir) {
             EXPECT_EQ(contents(dir / "a/b/real.blg"), "new bytes");
             EXPECT_TRUE(std::filesystem::is_symlink(dir / "outer.blg"));
             EXPECT_TRUE(std::filesystem::is_symlink(dir / "a/inner"));
         }},
        {"a link to nothing yet creates what it names",
         [](const faults::Folder& dir) {
             std::filesystem::create_symlink("later.blg", dir / "link.blg");
             return std::string();
         },
         "link.blg", "",
         [](const faults::Folder& dir) {
             EXPECT_EQ(contents(dir / "later.blg"), "new bytes");
             EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.blg"));
         }},
        {"a link loop",
         [](const faults::Folder& dir) {
             std::filesystem::create_symlink("two", dir / "one");
             std::filesystem::create_symlink("one", dir / "two");
             return std::string();
         },
         "one", "Too many levels of symbolic links", {}},
        {"a device", [](const faults::Folder& dir) { return faults::makeDevice(dir / "dev"); }, "dev",
         "not a regular file", [](const faults::Folder& dir) { EXPECT_TRUE(faults::isDevice(dir / "dev")); }},
        {"a link to a device",
         [](const faults::Folder& dir) {
             std::filesystem::create_symlink("dev", dir / "link");
             return faults::makeDevice(dir / "dev");
         },
         "link", "not a regular file", [](const faults::Folder& dir) { EXPECT_TRUE(faults::isDevice(dir / "dev")); }},
        {"a pipe", [](const faults::Folder& dir) { return ::mkfifo((dir / "fifo").c_str(), 0600) == 0 ? "" : std::strerror(errno); },
         "fifo", "not a regular file", [](const faults::Folder& dir) { EXPECT_TRUE(faults::isFifo(dir / "fifo")); }},
        {"a folder",
         [](const faults::Folder& dir) { std::filesystem::create_directory(dir / "sub"); return std::string(); },
         "sub", "Is a directory", [](const faults::Folder& dir) { EXPECT_TRUE(std::filesystem::is_empty(dir / "sub")); }},
        {"a missing folder", nothing, "no/such.blg", "No such file or directory", {}},
        {"a name of 255 bytes", nothing, name255 + ".blg", "",
         [name255](const faults::Folder& dir) { EXPECT_EQ(contents(dir / (name255 + ".blg")), "new bytes"); }},
        {"a name of 256 bytes", nothing, name255 + "x.blg", "File name too long", {}},
    };
    const mode_t oldMask = ::umask(027);
    for (const Temporary way : bothWays)
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(nameOf(way));
        faults::Folder dir;
        if (const std::string why = c.make(dir); !why.empty()) {
            std::cout << "[  SKIPPED ] " << c.name << ": " << why << "\n";
            continue;
        }
        faults::FifoGuard guard(dir / c.target, 1s);
        const std::string error = writeFileAtomically(dir / c.target, std::string_view("new bytes"), way);
        EXPECT_LT(guard.finish(), 1s);
        if (c.error.empty()) {
            EXPECT_EQ(error, "");
            if (!std::filesystem::is_symlink(dir / c.target)) {
                EXPECT_EQ(contents(dir / c.target), "new bytes");
            }
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
        if (c.check)
            c.check(dir);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".kovra-")) << entry.path();
    }
    ::umask(oldMask);
}

TEST(WriteFileAtomically, AFullFileSystemKeepsTheOldFileWhole)
{
    for (const Temporary way : bothWays) {
        SCOPED_TRACE(nameOf(way));
        faults::TinyFileSystem disk;
        if (!disk.mounted())
            GTEST_SKIP() << disk.why();
        put(disk / "old.blg", "the old puzzle");
        disk.fill();
        const std::string big(8192, 'x');  // more than any page the filler may have left
        EXPECT_EQ(writeFileAtomically(disk / "old.blg", big, way), "No space left on device");
        EXPECT_EQ(contents(disk / "old.blg"), "the old puzzle");
        EXPECT_EQ(writeFileAtomically(disk / "new.blg", big, way), "No space left on device");
        EXPECT_FALSE(std::filesystem::exists(disk / "new.blg"));
        EXPECT_FALSE(hasTemporaryFiles(disk));
        // A file of two names, written in place: refused before either name changes.
        ASSERT_EQ(::link((disk / "old.blg").c_str(), (disk / "other.blg").c_str()), 0) << std::strerror(errno);
        EXPECT_EQ(writeFileAtomically(disk / "old.blg", big, way), "No space left on device");
        EXPECT_EQ(contents(disk / "old.blg"), "the old puzzle");
        EXPECT_EQ(contents(disk / "other.blg"), "the old puzzle");
        EXPECT_FALSE(hasTemporaryFiles(disk));
    }
}

TEST(WriteFileAtomically, AReadOnlyFileSystemIsReportedAndLeftAlone)
{
    for (const Temporary way : bothWays) {
        SCOPED_TRACE(nameOf(way));
        faults::TinyFileSystem disk;
        if (!disk.mounted())
            GTEST_SKIP() << disk.why();
        put(disk / "old.blg", "the old puzzle");
        ASSERT_TRUE(disk.makeReadOnly()) << std::strerror(errno);
        EXPECT_EQ(writeFileAtomically(disk / "old.blg", std::string_view("new"), way), "Read-only file system");
        EXPECT_EQ(contents(disk / "old.blg"), "the old puzzle");
    }
}

// A save stopped half way (at the file size limit it was given), then killed: the old file stays
// whole, and where the file system has unnamed files no temporary file is seen, neither while the
// writer waits nor after the kill. The named way leaves one; that is what the unnamed way is for.
TEST(WriteFileAtomically, ASaveKilledHalfWayLeavesNothingWhereUnnamedFilesExist)
{
    faults::Folder dir;
    if (!faults::hasUnnamedFiles(dir.path()))
        GTEST_SKIP() << "no unnamed files (O_TMPFILE) in " << dir.path();
    put(dir / "old.blg", "the old puzzle");
    for (const Temporary way : bothWays)
        for (const char* target : {"old.blg", "new.blg"}) {
            SCOPED_TRACE(nameOf(way));
            SCOPED_TRACE(target);
            const pid_t writer = ::fork();
            ASSERT_GE(writer, 0) << std::strerror(errno);
            if (writer == 0) {
                const rlimit limit{4096, 4096};
                ::setrlimit(RLIMIT_FSIZE, &limit);
                ::signal(SIGXFSZ, [](int) { ::raise(SIGSTOP); });
                (void)writeFileAtomically(dir / target, std::string(65536, 'x'), way);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(writer, &status, WUNTRACED), writer);
            ASSERT_TRUE(WIFSTOPPED(status)) << "the writer ended before its file was complete";
            const bool named = way == Temporary::named;
            EXPECT_EQ(hasTemporaryFiles(dir), named) << "while the writer waits";
            ::kill(writer, SIGKILL);
            ASSERT_EQ(::waitpid(writer, &status, 0), writer);
            EXPECT_EQ(hasTemporaryFiles(dir), named) << "after the kill";
            EXPECT_EQ(contents(dir / "old.blg"), "the old puzzle");
            EXPECT_FALSE(std::filesystem::exists(dir / "new.blg"));
            for (const std::string& name : dir.names())
                if (name.starts_with(".kovra-"))
                    std::filesystem::remove(dir / name);
        }
}

// 0, or why the flag cannot be changed here.
int setImmutable(const std::string& path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    int flags = 0;
    int error = fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 ? errno : 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    if (error == 0 && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
        error = errno;
    if (fd >= 0)
        ::close(fd);
    return error;
}

TEST(WriteFileAtomically, AnImmutableFileIsReportedAndLeftAlone)
{
    faults::TinyFileSystem disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    put(disk / "old.blg", "the old puzzle");
    if (const int error = setImmutable(disk / "old.blg", true); error != 0)
        GTEST_SKIP() << "cannot make a file immutable here: " << std::strerror(error);
    EXPECT_EQ(writeFileAtomically(disk / "old.blg", std::string_view("new")), "Operation not permitted");
    EXPECT_EQ(contents(disk / "old.blg"), "the old puzzle");
    EXPECT_FALSE(hasTemporaryFiles(disk));
    setImmutable(disk / "old.blg", false);
}

TEST(WriteAll, ReportsAFullDevice)
{
    const int fd = ::open("/dev/full", O_WRONLY);
    if (fd < 0)
        GTEST_SKIP() << "no /dev/full: " << std::strerror(errno);
    const std::uint8_t bytes[] = {1, 2, 3};
    EXPECT_EQ(writeAll(fd, bytes), "No space left on device");
    ::close(fd);
}

}  // namespace
}  // namespace kovra
