// Boards as text pictures, one string a row:
//   .  empty       1..8  island       a..h  done island 1..8
//   -  =  one, two horizontal bridges       |  H  one, two vertical bridges
//   #  outside     ?  any other code (only read back)
#pragma once

#include "board/board.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kovra::test {

using Picture = std::vector<std::string>;

inline std::uint8_t codeOf(char c)
{
    switch (c) {
    case '-': return cellHorizontal1;
    case '=': return cellHorizontal2;
    case '|': return cellVertical1;
    case 'H': return cellVertical2;
    case '#': return cellOutside;
    default: break;
    }
    if (c >= '1' && c <= '8')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'h')
        return static_cast<std::uint8_t>(c - 'a' + cellDoneFirst);
    return cellEmpty;
}

inline char charOf(int code)
{
    switch (code) {
    case cellEmpty: return '.';
    case cellHorizontal1: return '-';
    case cellHorizontal2: return '=';
    case cellVertical1: return '|';
    case cellVertical2: return 'H';
    case cellOutside: return '#';
    default: break;
    }
    if (isIsland(code))
        return static_cast<char>('0' + code);
    if (isDoneIsland(code))
        return static_cast<char>('a' + code - cellDoneFirst);
    return '?';
}

// Sizes the board to the picture and resets it (create mode, empty history, outside ring).
inline void setBoard(const Picture& rows)
{
    puzzle.boardWidth = static_cast<std::uint8_t>(rows.front().size());
    puzzle.boardHeight = static_cast<std::uint8_t>(rows.size());
    resetBoard();
    for (int y = 1; y <= puzzle.boardHeight; ++y)
        for (int x = 1; x <= puzzle.boardWidth; ++x)
            puzzle.grid[x][y] = codeOf(rows[y - 1][x - 1]);
}

inline Picture boardPicture()
{
    Picture rows(puzzle.boardHeight, std::string(puzzle.boardWidth, ' '));
    for (int y = 1; y <= puzzle.boardHeight; ++y)
        for (int x = 1; x <= puzzle.boardWidth; ++x)
            rows[y - 1][x - 1] = charOf(puzzle.grid[x][y]);
    return rows;
}

// True while every cell of the ring and beyond still holds the outside code.
inline bool outsideIntact()
{
    for (int x = 0; x < gridColumns; ++x)
        for (int y = 0; y < gridRows; ++y)
            if (!isOnBoard(x, y) && puzzle.grid[x][y] != cellOutside)
                return false;
    return true;
}

// Field by field, so padding never decides.
inline bool sameState(const PuzzleState& a, const PuzzleState& b)
{
    return std::memcmp(a.grid, b.grid, sizeof a.grid) == 0 && a.boardWidth == b.boardWidth &&
           a.boardHeight == b.boardHeight && a.mode == b.mode && a.initState == b.initState &&
           a.selectedNumber == b.selectedNumber && a.resizePending == b.resizePending &&
           a.messageIndex == b.messageIndex && a.historyLength == b.historyLength &&
           std::memcmp(a.historyKind, b.historyKind, sizeof a.historyKind) == 0 &&
           std::memcmp(a.historyX, b.historyX, sizeof a.historyX) == 0 &&
           std::memcmp(a.historyY, b.historyY, sizeof a.historyY) == 0 &&
           a.remainingIslands == b.remainingIslands && a.islandCount == b.islandCount;
}

}  // namespace kovra::test
