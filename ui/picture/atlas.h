// Source rectangles of the pictures in the atlas bitmap.
#pragma once

#include <QPixmap>
#include <QRect>

namespace kovra::ui::atlas {

inline constexpr int width = 242;
inline constexpr int height = 283;

inline constexpr QRect emptyCreate{0, 0, 28, 28};
inline constexpr QRect emptySolve{0, 28, 28, 28};
inline constexpr QRect horizontal1{0, 56, 28, 28};
inline constexpr QRect horizontal2{0, 84, 28, 28};
inline constexpr QRect vertical1{0, 112, 28, 28};
inline constexpr QRect vertical2{0, 140, 28, 28};
inline constexpr QRect blankPaletteTile{0, 189, 27, 28};
inline constexpr QRect paletteStrip{28, 0, 28, 217};
inline constexpr QRect paletteHighlight(int n) { return {56, 27 * (n - 1), 27, 27}; }

inline constexpr QRect buttonToSolve{84, 0, 101, 35};
inline constexpr QRect buttonToCreate{84, 35, 101, 35};
inline constexpr QRect buttonBackToStart{84, 70, 101, 35};
inline constexpr QRect buttonClearAll{84, 105, 101, 35};
inline constexpr QRect buttonBackOne{84, 140, 101, 35};
inline constexpr QRect buttonAutoSolve{84, 175, 101, 35};
inline constexpr QRect labelCreate{84, 211, 101, 22};
inline constexpr QRect labelSolve{84, 234, 101, 22};
inline constexpr QRect title{0, 257, 150, 21};
inline constexpr QRect island(int n) { return {186, 27 * n - 26, 26, 26}; }
inline constexpr QRect doneIsland(int n) { return {214, 27 * n - 26, 26, 26}; }

// The atlas embedded in the program; decoded once.
const QPixmap& pixmap();
// The atlas for a zoom: at 1 the embedded one; otherwise the same pictures drawn with every
// unit covering `scale` pixels, a rectangle r of the atlas at Pixels-rounded r * scale.
const QPixmap& pixmapAt(double scale);

}  // namespace kovra::ui::atlas
