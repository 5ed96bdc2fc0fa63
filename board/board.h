// The puzzle: one process-wide instance of every variable the program plays with.
//
// Everything that draws, plays, solves or stores a puzzle reads and writes `puzzle` directly;
// nothing is notified of a change. Whoever changes it asks the view for a repaint, and the paint
// draws everything from this state alone.
#pragma once

#include <cstdint>

namespace kovra {

inline constexpr int gridColumns = 33;  // x 0..32: the board is 1..W with an outside ring
inline constexpr int gridRows = 47;     // y 0..46: the board is 1..H with an outside ring
inline constexpr int historyCapacity = 200;
inline constexpr int minBoardWidth = 6, maxBoardWidth = 30;
inline constexpr int minBoardHeight = 6, maxBoardHeight = 40;

// Cell codes of `grid`.
enum CellCode : std::uint8_t {
    cellEmpty = 0,
    cellIslandFirst = 1,       // 1..8: island needing that many bridges
    cellIslandLast = 8,
    cellDoneOffset = 10,       // 11..18: island marked done (number + 10)
    cellDoneFirst = 11,
    cellDoneLast = 18,
    cellHorizontal1 = 21,
    cellHorizontal2 = 22,
    cellVertical1 = 31,
    cellVertical2 = 32,
    cellOutside = 100,
};

enum Mode : std::uint8_t {
    modeCreate = 0,
    modeSolveFresh = 1,   // solve mode, no move made yet
    modeSolveMoved = 2,   // solve mode, at least one move made
    modeSolved = 3,       // solve mode after the auto-solver ran
};

struct PuzzleState {
    // grid[x][y]; stored column by column (element 47x + y), as puzzle files expect.
    std::uint8_t grid[gridColumns][gridRows] = {};
    std::uint8_t boardWidth = 9;
    std::uint8_t boardHeight = 9;
    std::uint8_t mode = modeCreate;
    std::uint8_t initState = 0;       // 0 reset+fit at next paint, 1 reset/read not painted, 2 painted
    std::uint8_t selectedNumber = 1;  // palette choice placed by a create-mode press
    std::uint8_t resizePending = 0;   // 1: the next paint fits the window without resetting
    std::uint8_t messageIndex = 0;    // index into statusMessages; above 7 shows nothing
    std::int16_t historyLength = 0;
    std::uint8_t historyKind[historyCapacity] = {};
    std::uint8_t historyX[historyCapacity] = {};
    std::uint8_t historyY[historyCapacity] = {};
    std::int16_t remainingIslands = 0;
    std::int32_t islandCount = 0;
};

// The one puzzle of the process.
extern PuzzleState puzzle;

// Back to the values of program start (whole grid 0, no outside ring yet). For tests and tools.
void resetPuzzleState();

// Empties the board at the current size with its outside ring, clears the history arrays and
// returns to create mode. Leaves the size, historyLength, resizePending and the solver counters.
void resetBoard();

inline constexpr int statusMessageCount = 8;
inline constexpr int statusMessageCells = 44;  // every text covers 44 half-width cells

// UTF-8 texts, each padded with full-width spaces to exactly 44 half-width cells.
extern const char* const statusMessages[statusMessageCount];

// The status text `messageIndex` selects, or nullptr when the index shows nothing.
const char* statusMessageText(int index);

// Half-width cells a UTF-8 text covers: ASCII and half-width katakana one, everything else two.
int displayCells(const char* utf8);

inline bool isIsland(int code) { return code >= cellIslandFirst && code <= cellIslandLast; }
inline bool isDoneIsland(int code) { return code >= cellDoneFirst && code <= cellDoneLast; }
inline bool isAnyIsland(int code) { return isIsland(code) || isDoneIsland(code); }
// The bridges an island needs, done or not; 0 for any other code.
inline int islandNumberOf(int code)
{
    return isDoneIsland(code) ? code - cellDoneOffset : isIsland(code) ? code : 0;
}
inline bool isHorizontalBridge(int code) { return code == cellHorizontal1 || code == cellHorizontal2; }
inline bool isVerticalBridge(int code) { return code == cellVertical1 || code == cellVertical2; }
inline bool isBridge(int code) { return isHorizontalBridge(code) || isVerticalBridge(code); }
// The bridges a cell's run holds: 1 or 2, 0 for a cell without a bridge.
inline int bridgesOf(int code) { return isBridge(code) ? code % 10 : 0; }
inline bool isOnBoard(int x, int y)
{
    return x >= 1 && x <= puzzle.boardWidth && y >= 1 && y <= puzzle.boardHeight;
}

}  // namespace kovra
