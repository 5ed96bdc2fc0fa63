// Boards for the format tests: written as pictures, or generated at random.
//
// Picture characters: '.' water, '1'..'8' an island, '-' '=' one, two horizontal bridges through a
// water cell, '|' '"' one, two vertical bridges, as kovra-cli prints a board.
#pragma once

#include "formats/formats.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kovra::formatstest {

using formats::Board;
using Picture = std::vector<std::string>;

inline Board boardOf(const Picture& rows)
{
    Board b = Board::empty(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    const auto at = [&](int x, int y) { return rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)]; };
    const auto count = [](char c, char one, char two) { return c == one ? 1 : c == two ? 2 : 0; };
    for (int y = 1; y <= b.height; ++y)
        for (int x = 1; x <= b.width; ++x) {
            const char c = at(x, y);
            if (c >= '1' && c <= '8')
                b.islands[b.at(x, y)] = static_cast<std::uint8_t>(c - '0');
            if (const int n = count(c, '-', '='); n != 0) {
                b.right[b.at(x - 1, y)] = static_cast<std::uint8_t>(n);
                b.right[b.at(x, y)] = static_cast<std::uint8_t>(n);
            }
            if (const int n = count(c, '|', '"'); n != 0) {
                b.below[b.at(x, y - 1)] = static_cast<std::uint8_t>(n);
                b.below[b.at(x, y)] = static_cast<std::uint8_t>(n);
            }
        }
    return b;
}

// The islands only.
inline Board islandsOf(Board b)
{
    std::fill(b.right.begin(), b.right.end(), 0);
    std::fill(b.below.begin(), b.below.end(), 0);
    return b;
}

// Random islands and, between islands that see each other across water, random runs that never
// cross. `sideBySide` lets islands touch, which a game id cannot hold.
inline Board randomBoard(int width, int height, std::mt19937& rng, bool sideBySide)
{
    Board b = Board::empty(width, height);
    const auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    const auto island = [&](int x, int y) { return b.islands[b.at(x, y)] != 0; };
    for (int y = 1; y <= height; ++y)
        for (int x = 1; x <= width; ++x)
            if (chance(25) && (sideBySide || ((x == 1 || !island(x - 1, y)) && (y == 1 || !island(x, y - 1)))))
                b.islands[b.at(x, y)] = static_cast<std::uint8_t>(1 + rng() % 8);

    const auto vertical = [&](int x, int y) { return y > 1 && b.below[b.at(x, y - 1)] != 0; };
    const auto horizontal = [&](int x, int y) { return x > 1 && b.right[b.at(x - 1, y)] != 0; };
    for (int y = 1; y <= height; ++y)
        for (int x = 1; x <= width; ++x) {
            if (!island(x, y))
                continue;
            int end = x + 1;
            while (end <= width && !island(end, y))
                ++end;
            if (end <= width && end > x + 1 && chance(50)) {
                const auto n = static_cast<std::uint8_t>(1 + rng() % 2);
                for (int i = x; i < end; ++i)
                    b.right[b.at(i, y)] = n;
            }
        }
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y) {
            if (!island(x, y))
                continue;
            int end = y + 1;
            bool clear = true;
            for (; end <= height && !island(x, end); ++end)
                clear = clear && !horizontal(x, end) && !vertical(x, end);
            if (end <= height && end > y + 1 && clear && chance(50)) {
                const auto n = static_cast<std::uint8_t>(1 + rng() % 2);
                for (int i = y; i < end; ++i)
                    b.below[b.at(x, i)] = n;
            }
        }
    return b;
}

// The board as a picture, for messages.
inline std::string pictureOf(const Board& b)
{
    std::string text;
    for (int y = 1; y <= b.height; ++y) {
        for (int x = 1; x <= b.width; ++x) {
            const std::size_t i = b.at(x, y);
            char c = '.';
            if (b.islands[i] != 0)
                c = static_cast<char>('0' + b.islands[i]);
            else if (x > 1 && b.right[b.at(x - 1, y)] != 0)
                c = b.right[b.at(x - 1, y)] == 1 ? '-' : '=';
            else if (y > 1 && b.below[b.at(x, y - 1)] != 0)
                c = b.below[b.at(x, y - 1)] == 1 ? '|' : '"';
            text += c;
        }
        text += '\n';
    }
    return text;
}

}  // namespace kovra::formatstest
