// Any bytes as a puzzle file, then play on whatever it brought: presses, one step back, back to
// start, the solver, and a save that must read back to the same file. The sanitizers turn any
// step outside the grid, the history arrays or a buffer into a crash.
#include "board/board.h"
#include "board/layout.h"
#include "fuzz/press_script.h"
#include "play/play.h"
#include "puzzlefile/puzzlefile.h"
#include "solver/solver.h"

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

using namespace kovra;

void noPaint(void*) {}

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "puzzlefile_fuzz: broken: %s\n", what);
        std::abort();
    }
}

#define require(condition) check(condition, #condition)

// What the next paint does with the state a read left.
void paintHandOver()
{
    if (puzzle.initState == 0)
        resetBoard();
    puzzle.resizePending = 0;
    puzzle.initState = 2;
}

int cellCenterX(int x) { return layout::cellLeft(x) + layout::cellPitch / 2; }
int cellCenterY(int y) { return layout::cellTop(y) + layout::cellPitch / 2; }

void press(const std::uint8_t* p)
{
    const int w = puzzle.boardWidth, h = puzzle.boardHeight;
    const int op = p[0] % fuzz::pressOpCount, a = p[1], b = p[2];
    const int buttonX = layout::panelLeft(w) + layout::panelButtonWidth / 2;
    const int nudge = (p[0] >> 3) % 5;
    switch (op) {
    case fuzz::leftOnCell:
    case fuzz::leftOnCellAgain:
        pressLeft(cellCenterX(a % (w + 2)), cellCenterY(b % (h + 2)), noPaint, nullptr);
        break;
    case fuzz::rightOnCell:
        pressRight(cellCenterX(a % (w + 2)), cellCenterY(b % (h + 2)));
        break;
    case fuzz::upperButton:
        pressLeft(buttonX, layout::upperPanelButtonTop + 10, noPaint, nullptr);
        break;
    case fuzz::lowerButton:
        pressLeft(buttonX, layout::lowerPanelButtonTop + 10, noPaint, nullptr);
        break;
    case fuzz::paletteTile:
        pressLeft(layout::paletteLeft(w) + 10, layout::paletteTop + 27 * (a % 10 - 1) + 13, noPaint,
                  nullptr);
        break;
    case fuzz::leftAnywhere:
        pressLeft(5 * a - 50 + nudge, 5 * b - 50 + nudge, noPaint, nullptr);
        break;
    case fuzz::rightAnywhere:
        pressRight(5 * a - 50 + nudge, 5 * b - 50 + nudge);
        break;
    default:
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The board in memory before the read shows through wherever a file ends early.
    resetPuzzleState();
    if (size >= 2) {
        puzzle.boardWidth = static_cast<std::uint8_t>(minBoardWidth + data[size - 1] % 25);
        puzzle.boardHeight = static_cast<std::uint8_t>(minBoardHeight + data[size - 2] % 35);
    }
    resetBoard();

    PuzzleRead read = decodePuzzleFile(data, size);
    require(read.consumed <= size);
    paintHandOver();

    // Bytes after the message byte are the presses; a file that ended early plays itself.
    const std::uint8_t* script = data + read.consumed;
    std::size_t scriptSize = size - read.consumed;
    if (scriptSize < fuzz::pressBytes) {
        script = data;
        scriptSize = size;
    }
    for (std::size_t i = 0, n = 0; i + fuzz::pressBytes <= scriptSize && n < fuzz::maxPresses;
         i += fuzz::pressBytes, ++n)
        press(script + i);

    // One step back and back to start, through their buttons where the mode offers them and
    // directly whatever the mode, then the solver the same two ways.
    const int buttonX = layout::panelLeft(puzzle.boardWidth) + layout::panelButtonWidth / 2;
    if (puzzle.mode == modeSolveMoved)
        pressLeft(buttonX, layout::upperPanelButtonTop + 10, noPaint, nullptr);
    stepBack();
    if (puzzle.mode == modeSolveMoved || puzzle.mode == modeSolved)
        pressLeft(buttonX, layout::lowerPanelButtonTop + 10, noPaint, nullptr);
    backToStart();
    if (puzzle.mode == modeSolveFresh)
        pressLeft(buttonX, layout::upperPanelButtonTop + 10, noPaint, nullptr);
    SolverState scratch;
    autoSolve(puzzle, scratch);
    require(puzzle.historyLength >= 0 && puzzle.historyLength < historyCapacity);

    // Whatever play made of it saves into a file that reads back whole and saves the same stream
    // again, but for the initState byte, which a complete read sets to 1.
    PuzzleBytes file = encodePuzzleFile();
    PuzzleBytes stream = encodePuzzleStream();
    require(stream.size == puzzleStreamSize(puzzle.boardWidth, puzzle.boardHeight));
    require(file.size >= stream.size && file.size <= maxPuzzleFileSize);
    PuzzleRead again = decodePuzzleFile(file.data, file.size);
    require(again.complete);
    PuzzleBytes reread = encodePuzzleStream();
    require(reread.size == stream.size);
    require(reread.data[1] == (puzzle.messageIndex == 3 ? stream.data[1] : 1));
    // A remainingIslands whose pair wraps below byte 0 (only a damaged file brings one, and nothing
    // uses it) reads back as what its two bytes say, and that is written as another pair.
    require(puzzle.remainingIslands == (stream.data[5] - 48) * 100 + (stream.data[6] - 48));
    for (int i : {1, 5, 6})
        reread.data[i] = stream.data[i];
    require(std::memcmp(reread.data, stream.data, stream.size) == 0);
    return 0;
}
