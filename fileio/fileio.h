// Files as the window and kovra-cli read and write them: whole, bounded, and never left half
// written. One place for what the file system can do to a program (a full disk, a pipe without a
// writer, a device or a link where a file was expected), so both programs meet it alike.
//
// Reading takes a regular file or a pipe and at most a given number of bytes; it never waits for
// a writer that is not there, and never opens a device, which may act on being opened.
//
// Writing replaces a file all at once or not at all: the bytes go to a temporary file beside the
// target, which is checked, synced and given the target's name only when complete. Where the file
// system allows, that file has no name until then (O_TMPFILE), so a program killed while saving
// leaves nothing behind; elsewhere it is short-named (.kovra-XXXXXXXX) and a kill leaves it there.
// A symbolic link is written through to the file it names; a target that exists and is not a regular file
// (a device, a pipe, a folder) is refused and left alone. A replaced file keeps its permissions,
// its extended attributes and ACLs (those the process may set) and its owner, where the system
// allows; a new one gets 0666 less the umask. A target that vanishes between two looks (another
// writer's rename, not atomic on some file systems) is a new file.
//
// A file with more than one name (hard links) is written in place instead, so that every name
// shows the new bytes: room is asked for first, a copy of the old bytes is synced beside it
// (.kovra-XXXXXXXX), and the old bytes are put back if a write fails, the copy kept and named in
// the reason only if even that fails. A crash or a kill during that write can leave the file
// part new, part old, with the old bytes whole in the copy.
//
// An append-only folder (chattr +a) would keep any temporary name for good: a save there that
// needs one is refused before anything is made; only a new file linked in whole works.
//
// Failures come back as the system's own reason ("No space left on device"), or a plain one where
// the system has none. POSIX only; no global state, so any thread may call these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovra {

struct FileRead {
    bool opened = false;              // false: nothing was read and `error` says why
    std::vector<std::uint8_t> bytes;  // the file's first bytes, at most the limit
    bool truncated = false;           // the file goes on past the limit
    std::string error;                // empty unless opening or reading failed; bytes read
                                      // before a read error are kept
};

// What a read takes. The window reads regular files only: a pipe whose writer stays open and
// silent would hold it until the writer closes. kovra-cli reads pipes too.
enum class ReadFrom { fileOrPipe, regularFile };

// Reads `path` (following links) up to `maxBytes`. A pipe without a writer reads as empty.
FileRead readFileLimited(const std::string& path, std::size_t maxBytes, ReadFrom from = ReadFrom::fileOrPipe);

// Where the bytes wait for their name; `named` is for tests of that way on any file system.
enum class Temporary { unnamedWherePossible, named };

// Replaces `path` with `bytes`; returns "" when done, otherwise why not (the target untouched,
// but for the in-place write above when its old bytes could not be put back).
[[nodiscard]] std::string writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                              Temporary way = Temporary::unnamedWherePossible);
[[nodiscard]] std::string writeFileAtomically(const std::string& path, std::string_view text,
                                              Temporary way = Temporary::unnamedWherePossible);

// Writes all of `bytes` to an open descriptor (standard output), through short writes and
// interruptions; returns "" or the reason.
[[nodiscard]] std::string writeAll(int fd, std::span<const std::uint8_t> bytes);

}  // namespace kovra
