// What the window would have done around a command: start, read, paint, press, save.
#include "cli/cli.h"

#include "board/board.h"
#include "board/layout.h"
#include "play/play.h"
#include "puzzlefile/puzzlefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kovra::cli {

namespace {

constexpr int unreadableMessage = 3;
constexpr std::size_t storedInitStateOffset = 1;  // mode, then initState

void paintNow(void*) { paintAsIfShown(); }

// The middle of a panel button's picture lies inside its hit area whatever the board size.
void pressPanelButton(int top)
{
    pressLeft(layout::panelLeft(puzzle.boardWidth) + layout::panelButtonWidth / 2,
              top + layout::panelButtonHeight / 2, paintNow, nullptr);
}

}  // namespace

void paintAsIfShown()
{
    if (puzzle.initState == 0 || puzzle.resizePending == 1) {
        if (puzzle.initState == 0)
            resetBoard();
        puzzle.resizePending = 0;
    }
    if (puzzle.initState == 1)
        puzzle.initState = 2;
}

void startAsIfLaunched()
{
    resetPuzzleState();
    paintAsIfShown();
}

ReadResult readAsWindow(const std::string& path)
{
    startAsIfLaunched();
    ReadResult result;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        result.reason = std::strerror(errno);
        puzzleFileNotOpened();
        paintAsIfShown();
        return result;
    }
    static std::uint8_t bytes[maxPuzzleFileSize];
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, file);
    const int readError = std::ferror(file) ? errno : 0;
    std::fclose(file);

    const PuzzleRead read = decodePuzzleFile(bytes, got);
    // Decided before the paint: a stored initState of 0 would let it reset the board and
    // clear message 3 again.
    result.ok = puzzle.messageIndex != unreadableMessage;
    if (readError != 0)
        result.reason = std::strerror(readError);
    else if (!read.complete)
        result.reason = "not a complete puzzle file (the read stops after byte " +
                        std::to_string(read.consumed) + " of " + std::to_string(got) + ")";
    else if (!result.ok)
        result.reason = "the file itself carries the message that it was not read correctly";

    static std::uint8_t stream[maxPuzzleFileSize];
    if (diskToStream(bytes, got, stream) > storedInitStateOffset)
        result.storedInitState = stream[storedInitStateOffset];
    paintAsIfShown();
    return result;
}

void setImportedPuzzle(const std::vector<std::vector<std::uint8_t>>& rows)
{
    startAsIfLaunched();
    // The size dialog, then the paint that clears the board at the new size.
    puzzle.boardWidth = static_cast<std::uint8_t>(rows.front().size());
    puzzle.boardHeight = static_cast<std::uint8_t>(rows.size());
    puzzle.initState = 0;
    paintAsIfShown();
    // Create-mode presses on empty cells put the palette's number there and record nothing;
    // the palette is left at 1.
    for (int y = 1; y <= puzzle.boardHeight; ++y)
        for (int x = 1; x <= puzzle.boardWidth; ++x)
            puzzle.grid[x][y] = rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)];
    pressPanelButton(layout::lowerPanelButtonTop);  // "解答モードへ"
    paintAsIfShown();
}

void setImportedBoard(const formats::Board& board)
{
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(board.height));
    for (int y = 1; y <= board.height; ++y)
        for (int x = 1; x <= board.width; ++x)
            rows[static_cast<std::size_t>(y - 1)].push_back(board.islands[board.at(x, y)]);
    setImportedPuzzle(rows);

    // The runs are whole, so a water cell carries a run exactly when the segment before it does.
    bool laid = false;
    for (int y = 1; y <= board.height; ++y)
        for (int x = 1; x <= board.width; ++x) {
            if (board.islands[board.at(x, y)] != 0)
                continue;
            if (const int n = x > 1 ? board.right[board.at(x - 1, y)] : 0; n != 0) {
                puzzle.grid[x][y] = static_cast<std::uint8_t>(cellHorizontal1 - 1 + n);
                laid = true;
            }
            if (const int n = y > 1 ? board.below[board.at(x, y - 1)] : 0; n != 0) {
                puzzle.grid[x][y] = static_cast<std::uint8_t>(cellVertical1 - 1 + n);
                laid = true;
            }
        }
    if (laid)
        puzzle.mode = modeSolveMoved;
}

void solveAsWindow()
{
    puzzle.mode = modeSolveFresh;  // the auto-solve button is pressed as in mode 1
    pressPanelButton(layout::upperPanelButtonTop);  // "自動解答"
    paintAsIfShown();
}

bool writeFileSafely(const std::string& path, const std::uint8_t* bytes, std::size_t size,
                     std::string& reason)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();

    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    // A replaced file keeps its permissions; a new one gets what the umask allows, as any
    // program's new file does (mkstemp alone would make it private).
    struct stat existing {};
    mode_t permissions;
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        permissions = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        permissions = 0666 & ~mask;
    }

    int error = ::fchmod(fd, permissions) == 0 ? 0 : errno;
    for (std::size_t done = 0; error == 0 && done < size;) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR)
            error = errno;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        reason = std::strerror(error);
        return false;
    }
    return true;
}

}  // namespace kovra::cli
