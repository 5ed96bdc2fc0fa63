// Real file-system faults for tests: a folder of one's own, a tiny file system that can be filled,
// a device node and a pipe without a writer, with a guard so a read that hangs fails instead.
//
// What needs root (a mount, a device node) says why it cannot be had; tests skip with that.
#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kovra::faults {

class Folder {
public:
    Folder()
    {
        std::string name = (std::filesystem::temp_directory_path() / "kovra-faults-XXXXXX").string();
        if (::mkdtemp(name.data()))
            path_ = name;
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

    // Every name in the folder, so a test sees leftovers such as temporary files.
    std::vector<std::string> names() const
    {
        std::vector<std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            all.push_back(entry.path().filename().string());
        return all;
    }

protected:
    std::filesystem::path path_;
};

// A tmpfs of a few pages mounted on a folder of its own; unmounted again at the end.
class TinyFileSystem : public Folder {
public:
    explicit TinyFileSystem(bool readOnly = false)
    {
        if (::mount("tmpfs", path_.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, "size=64k,mode=0755") == 0)
            mounted_ = true;
        else
            why_ = std::string("cannot mount a tmpfs (needs root and permission to mount): ") +
                   std::strerror(errno);
    }
    ~TinyFileSystem()
    {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
    }

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

    // Takes every byte left with a filler file, so the next write of data fails.
    void fill() const
    {
        const int fd = ::open((path_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const char page[4096] = {};
        while (fd >= 0 && ::write(fd, page, sizeof page) > 0) {
        }
        while (fd >= 0 && ::write(fd, page, 1) > 0) {
        }
        if (fd >= 0)
            ::close(fd);
    }

    // Remounts read-only, files and all.
    bool makeReadOnly() const
    {
        return ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
    }

private:
    bool mounted_ = false;
    std::string why_;
};

// A character device like /dev/full (1, 7) at `path`: "" when made, otherwise why not.
inline std::string makeDevice(const std::string& path)
{
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0)
        return {};
    return std::string("cannot make a device node (needs root): ") + std::strerror(errno);
}

inline bool isDevice(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

inline bool isFifo(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// While alive: if the guarded code is still running after `limit`, opens the pipe's writing end
// and closes it, which lets a reader stuck waiting for a writer go on. fired() says it had to.
class FifoGuard {
public:
    FifoGuard(std::string fifo, std::chrono::milliseconds limit)
        : fifo_(std::move(fifo)), start_(std::chrono::steady_clock::now()),
          thread_([this, limit] {
              std::unique_lock lock(mutex_);
              if (done_.wait_for(lock, limit, [this] { return finished_; }))
                  return;
              fired_ = true;
              // Retried: a reader may be between its look at the pipe and its open.
              while (!finished_) {
                  const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0)
                      ::close(fd);
                  done_.wait_for(lock, std::chrono::milliseconds(50), [this] { return finished_; });
              }
          })
    {
    }
    ~FifoGuard() { finish(); }

    // Stops the guard; returns how long the guarded code took.
    std::chrono::milliseconds finish()
    {
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start_);
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        if (thread_.joinable())
            thread_.join();
        return took;
    }
    bool fired() const { return fired_; }

private:
    std::string fifo_;
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::atomic<bool> fired_ = false;
    std::thread thread_;
};

// Whether files without a name (O_TMPFILE) can be made in `folder`.
inline bool hasUnnamedFiles(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

inline std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace kovra::faults
