// How the fuzz target turns bytes into presses: three bytes a press, the first choosing what is
// pressed, the other two where. Shared with the corpus generator so its seeds play real moves.
#pragma once

#include <cstdint>

namespace kovra::fuzz {

enum PressOp : std::uint8_t {
    leftOnCell = 0,    // cell (a mod (W + 2), b mod (H + 2)), the ring included
    rightOnCell = 1,
    upperButton = 2,   // "全クリア", "自動解答" or "一つ戻る", by mode
    lowerButton = 3,   // "解答モードへ", "作成モードへ" or "最初に戻る", by mode
    paletteTile = 4,   // tile a mod 10: 0 and 9 miss the palette
    leftAnywhere = 5,  // logical (5a - 50, 5b - 50) plus a small offset from the op byte
    rightAnywhere = 6,
    leftOnCellAgain = 7,
    pressOpCount = 8,
};

inline constexpr int pressBytes = 3;
inline constexpr int maxPresses = 300;

}  // namespace kovra::fuzz
