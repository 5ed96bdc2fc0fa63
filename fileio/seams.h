// Points where a test makes the file system change under a save, or fail, at a chosen moment:
// the faults of a busy or unusual file system, made on any file system. The programs never set
// them; writeFileAtomically is this call with none.
#pragma once

#include "fileio/fileio.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>

namespace kovra::fileseams {

struct Seams {
    // Once the target has been looked at, before anything else touches it: another writer's
    // rename may take its name away here.
    std::function<void(const std::string& target)> afterLook;
    // Stands for the folder's append-only flag (chattr +a) when set.
    std::function<bool(const std::string& folder)> appendOnly;
    // Before each write into a file written in place, with its offset, and `restoring` when the
    // old bytes are being put back: an errno fails that write, 0 lets it go on.
    std::function<int(std::size_t offset, bool restoring)> inPlaceWrite;
};

[[nodiscard]] std::string writeFile(const std::string& path, std::span<const std::uint8_t> bytes, Temporary way,
                                    const Seams& seams);

}  // namespace kovra::fileseams
