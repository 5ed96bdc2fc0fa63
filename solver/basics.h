// What every part of the auto-solver speaks in: cell indices in visiting order, the four
// directions in the rules' order, bit sets of cells and islands, and what a visit of an island did.
#pragma once

#include "board/board.h"

#include <bit>
#include <cstdint>

namespace kovra::solving {

// Linear cell index 47x + y, the order in which the board is visited (x outer, y inner).
inline constexpr int cellTotal = gridColumns * gridRows;
inline constexpr int cellWords = (cellTotal + 63) / 64;
inline constexpr int maxIslands = maxBoardWidth * maxBoardHeight;
inline constexpr int islandWords = (maxIslands + 63) / 64;
inline constexpr int maxEdges = 2 * maxIslands;

// Directions in the order up, down, left, right.
inline constexpr int stepX[4] = {0, 0, -1, 1};
inline constexpr int stepY[4] = {-1, 1, 0, 0};
inline constexpr int opposite[4] = {1, 0, 3, 2};
inline constexpr int singleCode[4] = {cellVertical1, cellVertical1, cellHorizontal1, cellHorizontal1};

inline int cellIndex(int x, int y) { return x * gridRows + y; }
inline int cellX(int index) { return index / gridRows; }
inline int cellY(int index) { return index % gridRows; }

// Codes 9 and 10 only come from a damaged file; the rules read them as water.
inline bool isWater(int code) { return code == cellEmpty || code == 9 || code == 10; }

inline void setBit(std::uint64_t* bits, int i) { bits[i >> 6] |= std::uint64_t{1} << (i & 63); }
inline void clearBit(std::uint64_t* bits, int i) { bits[i >> 6] &= ~(std::uint64_t{1} << (i & 63)); }
inline bool testBit(const std::uint64_t* bits, int i) { return (bits[i >> 6] >> (i & 63) & 1) != 0; }

// First set bit at or after `from`, or -1.
inline int nextBit(const std::uint64_t* bits, int words, int from)
{
    int w = from >> 6;
    if (w >= words)
        return -1;
    std::uint64_t word = bits[w] & (~std::uint64_t{0} << (from & 63));
    for (;;) {
        if (word)
            return (w << 6) + std::countr_zero(word);
        if (++w >= words)
            return -1;
        word = bits[w];
    }
}

// What visiting an island did: nothing, laid bridges or a done mark, or found it cannot be
// completed (too few ways left) or is over its number (too many bridges).
enum class Visit { nothing, acted, tooFew, tooMany };

}  // namespace kovra::solving
