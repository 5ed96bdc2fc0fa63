// What the window would have done around a command: start, read, paint, press, save.
#include "cli/cli.h"

#include "board/board.h"
#include "board/layout.h"
#include "fileio/fileio.h"
#include "play/play.h"
#include "puzzlefile/puzzlefile.h"

#include <span>
#include <string>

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
    // Nothing beyond the largest possible puzzle is ever looked at.
    return readAsWindow(readFileLimited(path, maxPuzzleFileSize));
}

ReadResult readAsWindow(const FileRead& file)
{
    startAsIfLaunched();
    ReadResult result;
    if (!file.opened) {
        result.reason = file.error;
        puzzleFileNotOpened();
        paintAsIfShown();
        return result;
    }
    const std::size_t got = file.bytes.size();
    const PuzzleRead read = decodePuzzleFile(file.bytes.data(), got);
    // Decided before the paint: a stored initState of 0 would let it reset the board and
    // clear message 3 again.
    result.ok = puzzle.messageIndex != unreadableMessage;
    if (!file.error.empty())
        result.reason = file.error;
    else if (!read.complete)
        result.reason = "not a complete puzzle file (the read stops after byte " +
                        std::to_string(read.consumed) + " of " + std::to_string(got) + ")";
    else if (!result.ok)
        result.reason = "the file itself carries the message that it was not read correctly";

    static std::uint8_t stream[maxPuzzleFileSize];
    if (diskToStream(file.bytes.data(), got, stream) > storedInitStateOffset)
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

formats::Board islandsOf(const complete::Board& board)
{
    formats::Board islands = formats::Board::empty(board.width, board.height);
    for (const complete::Island& island : board.islands)
        islands.islands[islands.at(island.x, island.y)] = static_cast<std::uint8_t>(island.number);
    return islands;
}

PuzzleBytes importedPuzzleFile(const formats::Board& board)
{
    const PuzzleState kept = puzzle;
    setImportedBoard(board);
    const PuzzleBytes bytes = encodePuzzleFile();
    puzzle = kept;
    return bytes;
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
    reason = writeFileAtomically(path, std::span(bytes, size));
    return reason.empty();
}

}  // namespace kovra::cli
