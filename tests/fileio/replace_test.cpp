// What a replaced file keeps (its other names, extended attributes, ACLs), a save that fails
// while writing a file in place, a target another writer takes away, and an append-only folder.
#include "fileio/fileio.h"
#include "fileio/seams.h"

#include "tests/fileio/faults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <optional>

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>

namespace kovra {
namespace {

using faults::contents;
using faults::put;

constexpr Temporary bothWays[] = {Temporary::unnamedWherePossible, Temporary::named};

const char* nameOf(Temporary way) { return way == Temporary::named ? "named" : "unnamed"; }

std::vector<std::string> temporaryFiles(const faults::Folder& folder)
{
    std::vector<std::string> found;
    for (const std::string& name : folder.names())
        if (name.starts_with(".kovra-"))
            found.push_back(name);
    return found;
}

// "other.blg", a second name of "old.blg".
void addSecondName(const faults::Folder& dir)
{
    ASSERT_EQ(::link((dir / "old.blg").c_str(), (dir / "other.blg").c_str()), 0) << std::strerror(errno);
}

std::span<const std::uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::optional<std::string> attribute(const std::string& path, const char* name)
{
    char value[256];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    if (n < 0)
        return std::nullopt;
    return std::string(value, static_cast<std::size_t>(n));
}

// An access ACL as the kernel stores it: owner rw, user 4242 r, group r, mask rw, others none.
std::string aclGrantingUser4242()
{
    std::string acl;
    const auto le32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            acl += static_cast<char>(v >> (8 * i));
    };
    const auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        acl += static_cast<char>(tag & 0xff);
        acl += static_cast<char>(tag >> 8);
        acl += static_cast<char>(perm & 0xff);
        acl += static_cast<char>(perm >> 8);
        le32(id);
    };
    constexpr std::uint32_t noId = 0xffffffff;
    le32(2);  // the version
    entry(0x01, 6, noId);   // the owner
    entry(0x02, 4, 4242);   // a named user
    entry(0x04, 4, noId);   // the group
    entry(0x10, 6, noId);   // the mask
    entry(0x20, 0, noId);   // others
    return acl;
}

// A one-name and a two-name file, replaced both ways: every name shows the new bytes, and the
// attributes, ACL and permissions the file had are still there.
TEST(ReplacedFile, KeepsItsOtherNamesAttributesAndAcl)
{
    const std::string acl = aclGrantingUser4242();
    for (const Temporary way : bothWays)
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(nameOf(way));
            SCOPED_TRACE(linked ? "two names" : "one name");
            faults::Folder dir;
            const std::string file = dir / "old.blg";
            put(file, "the old puzzle, longer than the new one");
            ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
            if (linked)
                addSecondName(dir);
            const bool userAttributes = ::setxattr(file.c_str(), "user.kovra.note", "kept", 4, 0) == 0;
            if (!userAttributes)
                std::cout << "[  SKIPPED ] user.* attributes: " << std::strerror(errno) << "\n";
            const bool acls = ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
            if (!acls)
                std::cout << "[  SKIPPED ] ACLs: " << std::strerror(errno) << "\n";
            const std::optional<std::string> aclBefore = attribute(file, "system.posix_acl_access");
            struct stat before {};
            ASSERT_EQ(::stat(file.c_str(), &before), 0);

            ASSERT_EQ(writeFileAtomically(file, std::string_view("new"), way), "");

            EXPECT_EQ(contents(file), "new");
            struct stat after {};
            ASSERT_EQ(::stat(file.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode);
            if (linked) {
                EXPECT_EQ(contents(dir / "other.blg"), "new");
                EXPECT_EQ(after.st_ino, before.st_ino);
                EXPECT_EQ(after.st_nlink, 2u);
            }
            if (userAttributes) {
                EXPECT_EQ(attribute(file, "user.kovra.note"), "kept");
            }
            if (acls) {
                EXPECT_EQ(attribute(file, "system.posix_acl_access"), aclBefore);
            }
            EXPECT_EQ(temporaryFiles(dir), std::vector<std::string>());
        }
}

// A replacement is made in the folder, which hands its default ACL to every new file; the old
// file had none, so the replacement has none either.
TEST(ReplacedFile, GetsNoAclFromItsFolder)
{
    const std::string acl = aclGrantingUser4242();
    for (const Temporary way : bothWays) {
        SCOPED_TRACE(nameOf(way));
        faults::Folder dir;
        put(dir / "old.blg", "old");
        ASSERT_EQ(::chmod((dir / "old.blg").c_str(), 0600), 0);
        if (::setxattr(dir.path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0)
            GTEST_SKIP() << "no default ACLs here: " << std::strerror(errno);
        ASSERT_EQ(writeFileAtomically(dir / "old.blg", std::string_view("new"), way), "");
        EXPECT_EQ(attribute(dir / "old.blg", "system.posix_acl_access"), std::nullopt);
        struct stat st {};
        ASSERT_EQ(::stat((dir / "old.blg").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
}

// A file with two names is written in place; a write that fails part way puts the old bytes
// back, and when even that fails the old bytes wait in the backup the message names.
TEST(ReplacedFile, AnInPlaceWriteThatFailsPartWayLeavesTheOldBytes)
{
    const std::string oldBytes(100000, 'o'), newBytes(150000, 'n');
    for (const bool restoreFails : {false, true}) {
        SCOPED_TRACE(restoreFails ? "putting back fails too" : "put back");
        faults::Folder dir;
        const std::string file = dir / "old.blg";
        put(file, oldBytes);
        addSecondName(dir);
        bool wrotePart = false;
        fileseams::Seams seams;
        seams.inPlaceWrite = [&](std::size_t offset, bool restoring) {
            if (restoring)
                return restoreFails ? EIO : 0;
            wrotePart = wrotePart || offset > 0;
            return offset > 0 ? ENOSPC : 0;
        };
        const std::string error = fileseams::writeFile(file, bytesOf(newBytes), Temporary::unnamedWherePossible, seams);
        EXPECT_TRUE(wrotePart) << "the failure came before any new byte reached the file";
        EXPECT_TRUE(error.starts_with("No space left on device")) << error;
        const std::vector<std::string> left = temporaryFiles(dir);
        if (!restoreFails) {
            EXPECT_EQ(contents(file), oldBytes);
            EXPECT_EQ(contents(dir / "other.blg"), oldBytes);
            EXPECT_EQ(left, std::vector<std::string>());
        } else {
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(contents(dir / left[0]), oldBytes);
            EXPECT_NE(error.find(dir / left[0]), std::string::npos) << error;
        }
    }
}

// On a file system whose rename is not atomic, another writer's rename takes the name away for a
// moment: a target gone between two looks is a new file, not an error.
TEST(WriteFileAtomically, ATargetThatVanishesMeanwhileIsWrittenAsANewFile)
{
    for (const Temporary way : bothWays)
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(nameOf(way));
            SCOPED_TRACE(linked ? "two names" : "one name");
            faults::Folder dir;
            put(dir / "old.blg", "old");
            if (linked)
                addSecondName(dir);
            fileseams::Seams seams;
            seams.afterLook = [](const std::string& target) { ::unlink(target.c_str()); };
            EXPECT_EQ(fileseams::writeFile(dir / "old.blg", bytesOf("new"), way, seams), "");
            EXPECT_EQ(contents(dir / "old.blg"), "new");
            if (linked) {
                EXPECT_EQ(contents(dir / "other.blg"), "old");
            }
            EXPECT_EQ(temporaryFiles(dir), std::vector<std::string>());
        }
}

// 0, or why the folder's append-only flag cannot be changed here.
int setAppendOnly(const std::string& folder, bool on)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    int error = fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 ? errno : 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    if (error == 0 && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
        error = errno;
    if (fd >= 0)
        ::close(fd);
    return error;
}

// A folder that takes new names but never lets one go: a temporary name made there could never
// be removed again, so a save that needs one is refused before it makes anything. A new file
// without a name of its own till it is complete is linked in directly and still works.
TEST(WriteFileAtomically, AnAppendOnlyFolderIsRefusedBeforeAnythingIsMade)
{
    struct Case {
        const char* target;
        bool linked;
        bool refusedUnnamed;  // the named way needs a temporary name always
    };
    const Case cases[] = {{"old.blg", false, true}, {"old.blg", true, true}, {"new.blg", false, false}};
    for (const bool real : {true, false})
        for (const Temporary way : bothWays)
            for (const Case& c : cases) {
                SCOPED_TRACE(real ? "chattr +a" : "seam");
                SCOPED_TRACE(nameOf(way));
                SCOPED_TRACE(std::string(c.target) + (c.linked ? ", two names" : ""));
                faults::Folder dir;
                put(dir / "old.blg", "old");
                if (c.linked)
                    addSecondName(dir);
                fileseams::Seams seams;
                if (!real) {
                    seams.appendOnly = [](const std::string&) { return true; };
                } else if (const int error = setAppendOnly(dir.path(), true); error != 0) {
                    std::cout << "[  SKIPPED ] chattr +a on " << dir.path() << ": " << std::strerror(error) << "\n";
                    continue;
                }
                const bool unnamed = way == Temporary::unnamedWherePossible && faults::hasUnnamedFiles(dir.path());
                const bool refused = !unnamed || c.refusedUnnamed;
                const std::string error = fileseams::writeFile(dir / c.target, bytesOf("new"), way, seams);
                const std::vector<std::string> left = temporaryFiles(dir);
                if (real) {
                    ASSERT_EQ(setAppendOnly(dir.path(), false), 0);
                }
                EXPECT_EQ(left, std::vector<std::string>());
                EXPECT_EQ(contents(dir / "old.blg"), "old");
                if (refused) {
                    EXPECT_EQ(error, "the folder is append-only");
                    EXPECT_FALSE(std::filesystem::exists(dir / "new.blg"));
                } else {
                    EXPECT_EQ(error, "");
                    EXPECT_EQ(contents(dir / "new.blg"), "new");
                }
            }
}

}  // namespace
}  // namespace kovra
