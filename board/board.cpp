/*
 * Keeps the one global puzzle state, resets it, and counts how many display cells a UTF-8 status
 * text fills. Half-width kana take one cell, like ASCII, and every other character takes two.
 */
#include "board/board.h"

#include <cstring>

namespace kovra {

PuzzleState puzzle;

void resetPuzzleState() { puzzle = PuzzleState{}; }

// Reads puzzle.boardWidth and boardHeight, so set them before calling. It also sets mode to
// modeCreate, so a caller that wants another mode sets it afterwards.
void resetBoard()
{
    // Every cell is written, so whatever a file or a larger board left beyond the new edge
    // becomes outside and stops every walk.
    for (int x = 0; x < gridColumns; ++x)
        for (int y = 0; y < gridRows; ++y)
            puzzle.grid[x][y] = (x >= 1 && x <= puzzle.boardWidth && y >= 1 && y <= puzzle.boardHeight)
                                    ? cellEmpty
                                    : cellOutside;
    std::memset(puzzle.historyKind, 0, sizeof puzzle.historyKind);
    std::memset(puzzle.historyY, 0, sizeof puzzle.historyY);
    std::memset(puzzle.historyX, 0, sizeof puzzle.historyX);
    puzzle.initState = 1;
    puzzle.messageIndex = 0;
    puzzle.mode = modeCreate;
    puzzle.selectedNumber = 1;
}

const char* const statusMessages[statusMessageCount] = {
    "　　　　　　　　　　　　　　　　　　　　　　",
    "この問題は成立していません　　　　　　　　　",
    "このプログラムでは解けません　　　　　　　　",
    "問題が正常に読み込めません　　　　　　　　　",
    "自動解析中！　しばらくお待ちください　　　　",
    "この問題は別解があります（○が黒マスの場合）",
    "数字合計がマス数より少ないです　　　　　　　",
    "数字合計がマス数より多いです　　　　　　　　",
};

const char* statusMessageText(int index)
{
    // Any index out of range gives nullptr, not an empty text.
    return index >= 0 && index < statusMessageCount ? statusMessages[index] : nullptr;
}

int displayCells(const char* utf8)
{
    int cells = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        unsigned lead = *p;
        int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        unsigned codePoint = lead;
        // Only three-byte sequences are decoded, since half-width kana lie there. For example, EF
        // BD B1 gives 0xF000|0xF40|0x31 = 0xFF71, which counts as one cell.
        if (length == 3 && p[1] && p[2])
            codePoint = ((lead & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        bool halfWidthKana = codePoint >= 0xFF61 && codePoint <= 0xFF9F;
        cells += (length == 1 || halfWidthKana) ? 1 : 2;
        // The check on *p stops at the terminator when a sequence is cut short.
        for (int i = 0; i < length && *p; ++i)
            ++p;
    }
    return cells;
}

}  // namespace kovra
