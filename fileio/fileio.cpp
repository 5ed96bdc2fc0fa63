#include "fileio/fileio.h"
#include "fileio/seams.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kovra {

namespace {

// As many links as the kernel itself follows in one path before giving up with ELOOP.
constexpr int maxLinksFollowed = 40;
constexpr std::size_t readChunk = 64 * 1024;

std::string reasonOf(int error) { return std::strerror(error); }

// Devices are never opened: opening one may already act (a tape rewinds, a watchdog starts).
std::string readRefusal(mode_t mode, ReadFrom from)
{
    if (S_ISREG(mode) || (S_ISFIFO(mode) && from == ReadFrom::fileOrPipe))
        return {};
    if (S_ISDIR(mode))
        return reasonOf(EISDIR);
    return from == ReadFrom::regularFile ? "not a regular file" : "not a regular file or a pipe";
}

std::string writeRefusal(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return reasonOf(EISDIR);
    return "not a regular file";
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // Closes now, so that an error the file system only reports at close is not lost.
    int close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// The path a write really lands on: `path` with every symbolic link at its end followed, so the
// link itself stays and the file it names is replaced. A link to nothing yet names the file to
// create. Sets `error` (and returns "") when the chain cannot be followed.
std::string finalTarget(const std::string& path, int& error)
{
    std::string current = path;
    for (int followed = 0; followed <= maxLinksFollowed; ++followed) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return current;
            error = errno;
            return {};
        }
        if (!S_ISLNK(st.st_mode))
            return current;
        std::string target(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)) + 1, '\0');
        for (;;) {
            const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
            if (n < 0) {
                error = errno;
                return {};
            }
            if (static_cast<std::size_t>(n) < target.size()) {
                target.resize(static_cast<std::size_t>(n));
                break;
            }
            target.resize(target.size() * 2);  // the link changed under us; try again
        }
        // A relative link is relative to the folder holding it.
        const std::size_t slash = current.rfind('/');
        if (target.starts_with('/') || slash == std::string::npos)
            current = target;
        else
            current = current.substr(0, slash + 1) + target;
    }
    error = ELOOP;
    return {};
}

// "folder/" for "folder/name", "" for a bare name.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A short name, so a target named with the full 255 bytes still has room beside it.
std::string temporaryName(const std::string& folder, unsigned attempt)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uint64_t seed = 0;
    if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed))
        seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (static_cast<std::uint64_t>(::getpid()) << 32) ^ attempt;
    std::string name = folder + ".kovra-";
    for (int i = 0; i < 8; ++i, seed /= 62)
        name += letters[seed % 62];
    return name;
}

// What a replacement takes over from the file it replaces.
struct Replaced {
    struct stat status {};
    // Every extended attribute the process could read: user.*, the ACLs (system.posix_acl_*),
    // security.* and, as root, trusted.*.
    std::vector<std::pair<std::string, std::string>> attributes;
};

// The attributes of `path`, as far as they can be read; a file gone meanwhile has none.
std::vector<std::pair<std::string, std::string>> attributesOf(const std::string& path)
{
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string names;
    for (;;) {  // sized afresh while another process changes the list
        const ssize_t size = ::llistxattr(path.c_str(), nullptr, 0);
        if (size <= 0)
            return attributes;
        names.resize(static_cast<std::size_t>(size));
        const ssize_t n = ::llistxattr(path.c_str(), names.data(), names.size());
        if (n >= 0) {
            names.resize(static_cast<std::size_t>(n));
            break;
        }
        if (errno != ERANGE)
            return attributes;
    }
    for (std::size_t at = 0; at < names.size();) {
        std::string name(names.c_str() + at);
        at += name.size() + 1;
        std::string value;
        for (;;) {
            const ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
            if (size < 0)
                break;
            value.resize(static_cast<std::size_t>(size));
            const ssize_t n = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
            if (n >= 0) {
                value.resize(static_cast<std::size_t>(n));
                attributes.emplace_back(std::move(name), std::move(value));
                break;
            }
            if (errno != ERANGE)
                break;
        }
    }
    return attributes;
}

// The old file's attributes on the new one. An attribute the process may not set (security.*
// or trusted.* without the privilege, a name this file system does not take) is left out; a
// failure of the disk itself fails the save.
std::string copyAttributes(int fd, const Replaced& replaced)
{
    constexpr const char* accessAcl = "system.posix_acl_access";
    bool hadAcl = false;
    for (const auto& [name, value] : replaced.attributes) {
        hadAcl = hadAcl || name == accessAcl;
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0 &&
            (errno == ENOSPC || errno == EDQUOT || errno == EIO))
            return reasonOf(errno);
    }
    // A new file inherits the folder's default ACL, which the old one may not have had.
    if (!hadAcl)
        (void)::fremovexattr(fd, accessAcl);
    return {};
}

// The new file's owner, bytes, attributes and permissions, synced to disk: everything but its
// name. The attributes come after the bytes, as a write takes file capabilities away, and the
// permissions last, after a change of owner and a write that may clear set-id bits.
std::string fill(int fd, const Replaced* replaced, std::span<const std::uint8_t> bytes)
{
    // The owner too, where the system lets us (as root).
    if (replaced && ::fchown(fd, replaced->status.st_uid, replaced->status.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), replaced->status.st_gid);
    if (std::string failure = writeAll(fd, bytes); !failure.empty())
        return failure;
    if (replaced) {
        if (std::string failure = copyAttributes(fd, *replaced); !failure.empty())
            return failure;
        if (::fchmod(fd, replaced->status.st_mode & 07777) != 0)
            return reasonOf(errno);
    }
    // Some file systems (network ones, or out of quota) report a failed write only here.
    if (::fsync(fd) != 0)
        return reasonOf(errno);
    return {};
}

// The unnamed file open on `fd` as `path`, through its /proc link (the descriptor alone would do
// only with a privilege). 0 or the errno.
int linkUnnamed(int fd, const std::string& path)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

constexpr const char* appendOnlyRefusal = "the folder is append-only";

// Whether `folder` takes new names but never lets one go (chattr +a): a temporary file made
// there could not be removed or renamed again. False where the flag cannot be read.
bool isAppendOnly(const std::string& folder)
{
    Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    return dir.get() >= 0 && ::ioctl(dir.get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
}

void syncFolder(const std::string& folder)
{
    // Not every file system can sync a folder; what is written is in place either way.
    if (Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        dir.get() >= 0)
        (void)::fsync(dir.get());
}

// Writes `bytes` at `offset` of `fd`; 0 or the errno. The seam may fail any chunk.
int writeAt(int fd, std::span<const std::uint8_t> bytes, std::size_t offset, const fileseams::Seams& seams,
            bool restoring)
{
    for (std::size_t done = 0; done < bytes.size();) {
        if (seams.inPlaceWrite)
            if (const int error = seams.inPlaceWrite(offset + done, restoring); error != 0)
                return error;
        const std::size_t chunk = std::min(bytes.size() - done, readChunk);
        const ssize_t n = ::pwrite(fd, bytes.data() + done, chunk, static_cast<off_t>(offset + done));
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0)
            return EIO;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

// All of `from` over the start of `to`, which is then cut to the same length and synced; 0 or
// the errno. `size` is how much was copied.
int copyWhole(int from, int to, const fileseams::Seams& seams, bool restoring, std::size_t& size)
{
    std::vector<std::uint8_t> chunk(readChunk);
    for (size = 0;;) {
        const ssize_t n = ::pread(from, chunk.data(), chunk.size(), static_cast<off_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        if (const int error = writeAt(to, std::span(chunk.data(), static_cast<std::size_t>(n)), size, seams, restoring);
            error != 0)
            return error;
        size += static_cast<std::size_t>(n);
    }
    if (::ftruncate(to, static_cast<off_t>(size)) != 0 || ::fsync(to) != 0)
        return errno;
    return 0;
}

// A file with more than one name is written in place, as editors do, so every name shows the
// new bytes. Never half: a copy of the old bytes is made beside it and synced first, and put back
// when any write fails; only when even that fails is the copy kept, and the reason names it.
// Room for the new bytes is asked for before anything is touched. Nothing protects the file
// from a crash or a kill during the copy, but the complete old bytes then wait in the copy.
// `vanished`: the target was gone (another writer's rename); nothing was done.
std::string writeInPlace(const std::string& target, const std::string& folder, std::span<const std::uint8_t> bytes,
                         const fileseams::Seams& seams, bool& vanished)
{
    Descriptor file(::open(target.c_str(), O_RDWR | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        vanished = errno == ENOENT;
        return vanished ? "" : reasonOf(errno);
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        return reasonOf(errno);
    if (std::string refusal = writeRefusal(st.st_mode); !refusal.empty())
        return refusal;
    // Another save of this program waits rather than mixing its bytes with ours.
    while (::flock(file.get(), LOCK_EX) != 0)
        if (errno != EINTR)
            return reasonOf(errno);
    if (bytes.size() > static_cast<std::size_t>(st.st_size) &&
        ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
        (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
        return reasonOf(errno);

    std::string backupName;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        backupName = temporaryName(folder, attempt);
        fd = ::open(backupName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return reasonOf(errno);
    }
    if (fd < 0)
        return reasonOf(EEXIST);
    Descriptor backup(fd);
    (void)::fchown(backup.get(), st.st_uid, st.st_gid);  // as root: the copy is the owner's to read
    std::size_t oldSize = 0;
    if (const int error = copyWhole(file.get(), backup.get(), {}, false, oldSize); error != 0) {
        ::unlink(backupName.c_str());
        return reasonOf(error);
    }
    syncFolder(folder);  // the copy's name outlives a crash during the write

    int error = writeAt(file.get(), bytes, 0, seams, false);
    if (error == 0 && (::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0 || ::fsync(file.get()) != 0))
        error = errno;
    if (error == 0) {
        ::unlink(backupName.c_str());
        return {};
    }
    std::size_t restored = 0;
    if (copyWhole(backup.get(), file.get(), seams, true, restored) != 0)
        return reasonOf(error) + "; the old contents are kept in " + backupName;
    ::unlink(backupName.c_str());
    return reasonOf(error);
}

// The way that leaves nothing behind when the program is killed half way: the bytes go to a file
// without a name (O_TMPFILE), which vanishes with its descriptor, and it is linked in only when
// complete. A new target gets its name in one step; a replacement is linked under a temporary
// name and renamed over the target at once, so only a kill between those two calls leaves a
// (complete) temporary file. False, with nothing made, where the file system has no unnamed
// files: the named way follows then.
bool writeUnnamed(const std::string& target, const std::string& folder, const Replaced* replaced, bool appendOnly,
                  std::span<const std::uint8_t> bytes, std::string& failure)
{
    if (::access("/proc/self/fd", X_OK) != 0)
        return false;
    // A new file is created as any program creates one, 0666 less the umask; a replacement
    // starts private and gets the old file's permissions once it holds everything.
    Descriptor file(::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                           replaced ? 0600 : 0666));
    if (file.get() < 0) {
        // EOPNOTSUPP from a file system without unnamed files, EISDIR from a kernel that does
        // not know the flag.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return false;
        failure = reasonOf(errno);
        return true;
    }
    if (failure = fill(file.get(), replaced, bytes); !failure.empty())
        return true;

    int error = EEXIST;
    if (!replaced)
        error = linkUnnamed(file.get(), target);  // EEXIST: made meanwhile, so it is replaced
    if (error != EEXIST) {
        failure = error == 0 ? "" : reasonOf(error);
        return true;
    }
    if (appendOnly) {  // a temporary name could never be taken away again
        failure = appendOnlyRefusal;
        return true;
    }
    std::string temporary;
    for (unsigned attempt = 0; error == EEXIST && attempt < 100; ++attempt) {
        temporary = temporaryName(folder, attempt);
        error = linkUnnamed(file.get(), temporary);
    }
    if (error != 0) {
        failure = reasonOf(error);
        return true;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        failure = reasonOf(errno);
        ::unlink(temporary.c_str());
    }
    return true;
}

// The way for any file system: a short-named temporary file, renamed over the target when
// complete. A kill before the rename leaves it behind.
std::string writeNamed(const std::string& target, const std::string& folder, const Replaced* replaced,
                       std::span<const std::uint8_t> bytes)
{
    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = temporaryName(folder, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                    replaced ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return reasonOf(errno);
    }
    if (fd < 0)
        return reasonOf(EEXIST);
    Descriptor file(fd);

    std::string failure = fill(fd, replaced, bytes);
    if (file.close() != 0 && failure.empty())
        failure = reasonOf(errno);
    if (failure.empty() && ::rename(temporary.c_str(), target.c_str()) != 0)
        failure = reasonOf(errno);
    if (!failure.empty())
        ::unlink(temporary.c_str());
    return failure;
}

}  // namespace

FileRead readFileLimited(const std::string& path, std::size_t maxBytes, ReadFrom from)
{
    FileRead result;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        result.error = reasonOf(errno);
        return result;
    }
    if (result.error = readRefusal(st.st_mode, from); !result.error.empty())
        return result;
    // Non-blocking, so a pipe without a writer opens at once instead of waiting for one.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        result.error = reasonOf(errno);
        return result;
    }
    // Whatever was swapped in between the look and the open is looked at again.
    if (::fstat(file.get(), &st) != 0) {
        result.error = reasonOf(errno);
        return result;
    }
    if (result.error = readRefusal(st.st_mode, from); !result.error.empty())
        return result;
    // Blocking again, so a pipe whose writer is slow is still read whole; one without a writer
    // reads as empty.
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        result.error = reasonOf(errno);
        return result;
    }
    result.opened = true;

    if (S_ISREG(st.st_mode) && st.st_size > 0)
        result.bytes.reserve(std::min(static_cast<std::size_t>(st.st_size), maxBytes));
    for (;;) {
        const std::size_t have = result.bytes.size();
        if (have == maxBytes) {
            std::uint8_t probe;
            const ssize_t n = ::read(file.get(), &probe, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                result.error = reasonOf(errno);
            result.truncated = n > 0;
            break;
        }
        const std::size_t chunk = std::min(maxBytes - have, readChunk);
        result.bytes.resize(have + chunk);
        const ssize_t n = ::read(file.get(), result.bytes.data() + have, chunk);
        const int readError = errno;
        result.bytes.resize(have + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (n > 0)
            continue;
        if (n < 0 && readError == EINTR)
            continue;
        if (n < 0)
            result.error = reasonOf(readError);
        break;
    }
    return result;
}

std::string writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, Temporary way)
{
    return fileseams::writeFile(path, bytes, way, {});
}

std::string fileseams::writeFile(const std::string& path, std::span<const std::uint8_t> bytes, Temporary way,
                                 const Seams& seams)
{
    if (path.empty())
        return reasonOf(ENOENT);
    int error = 0;
    const std::string target = finalTarget(path, error);
    if (error != 0)
        return reasonOf(error);

    struct stat existing {};
    bool replacing = ::lstat(target.c_str(), &existing) == 0;
    if (!replacing && errno != ENOENT)
        return reasonOf(errno);
    if (seams.afterLook)
        seams.afterLook(target);
    if (replacing) {
        if (std::string refusal = writeRefusal(existing.st_mode); !refusal.empty())
            return refusal;
        // A file the user may not write (read-only, immutable) is not replaced behind its back,
        // even though its folder would allow the rename. One gone since the look above was taken
        // away by another writer's rename, which some file systems (fuse2fs) do in two steps:
        // it is a new file.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            if (errno != ENOENT)
                return reasonOf(errno);
            replacing = false;
        }
    }

    const std::string folder = folderOf(target);
    const bool appendOnly = seams.appendOnly ? seams.appendOnly(folder) : isAppendOnly(folder);
    // Only a new file linked in under its own name leaves no name behind there.
    if (appendOnly && (replacing || way == Temporary::named))
        return appendOnlyRefusal;
    if (replacing && existing.st_nlink > 1) {
        bool vanished = false;
        std::string failure = writeInPlace(target, folder, bytes, seams, vanished);
        if (!vanished)
            return failure;
        replacing = false;
    }

    Replaced old;
    if (replacing) {
        old.status = existing;
        old.attributes = attributesOf(target);
    }
    const Replaced* replaced = replacing ? &old : nullptr;
    std::string failure;
    if (way == Temporary::named || !writeUnnamed(target, folder, replaced, appendOnly, bytes, failure)) {
        if (appendOnly)
            return appendOnlyRefusal;
        failure = writeNamed(target, folder, replaced, bytes);
    }
    if (!failure.empty())
        return failure;

    // The new name itself reaches the disk with the folder.
    syncFolder(folder);
    return {};
}

std::string writeFileAtomically(const std::string& path, std::string_view text, Temporary way)
{
    return writeFileAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                               way);
}

std::string writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0)
            return reasonOf(EIO);  // nothing taken and no reason given: never loop on it
        else if (errno != EINTR)
            return reasonOf(errno);
    }
    return {};
}

}  // namespace kovra
