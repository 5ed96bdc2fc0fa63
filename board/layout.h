// Where things stand on the view, in view pixels (origin at the top-left of the scrollable area).
// The paint and the hit-testing of presses both read these, so they always agree.
#pragma once

namespace kovra::layout {

inline constexpr int boardLeft = 25;  // left edge of column 1
inline constexpr int boardTop = 50;   // top edge of row 1
inline constexpr int cellPitch = 27;  // squares are 28 x 28, so neighbours share one pixel line
inline constexpr int cellSize = 28;
inline constexpr int islandSize = 26; // islands sit at (sx + 1, sy + 1), leaving the rim to neighbours

inline constexpr int paletteLeft(int w) { return cellPitch * w + 58; }
inline constexpr int panelLeft(int w) { return cellPitch * w + 113; }
inline constexpr int paletteTop = 50;
inline constexpr int paletteTileWidth = 27;
inline constexpr int paletteTileHeight = 28;
inline constexpr int paletteStripWidth = 28;  // the strip is one pixel wider than a blank tile
inline constexpr int paletteTilePitch = 27;   // tile n starts 27(n - 1) below paletteTop
inline constexpr int paletteTileCount = 8;

inline constexpr int modeLabelTop = 90;
inline constexpr int modeLabelWidth = 101;
inline constexpr int modeLabelHeight = 22;
inline constexpr int upperPanelButtonTop = 150;
inline constexpr int lowerPanelButtonTop = 210;
inline constexpr int panelButtonWidth = 101;
inline constexpr int panelButtonHeight = 35;

inline constexpr int titleLeft = 10, titleTop = 5;
inline constexpr int statusLeft = 30, statusTop = 30;

// Top-left corner of the square of cell (x, y), x and y 1-based.
inline constexpr int cellLeft(int x) { return boardLeft + cellPitch * (x - 1); }
inline constexpr int cellTop(int y) { return boardTop + cellPitch * (y - 1); }

struct Size {
    int width;
    int height;
    friend constexpr bool operator==(Size, Size) = default;
};

// Outer size of the main window fitted to a W x H board; capped at 639 x 479.
inline constexpr Size windowSize(int w, int h)
{
    int width = cellPitch * w + 240 < 640 ? cellPitch * w + 240 : 639;
    int tall = cellPitch * h + 170;
    int height = tall < 390 ? 390 : tall < 480 ? tall : 479;
    return {width, height};
}

// The same at a zoom in percent: the frame and menu bar (20 x 50) stay, the view and its caps
// grow with the zoom; at 100 it is windowSize.
inline constexpr Size zoomedWindowSize(int w, int h, int percent)
{
    const Size plain = windowSize(w, h);
    return {20 + (plain.width - 20) * percent / 100, 50 + (plain.height - 50) * percent / 100};
}

// Scrollable size set by the paint whenever it fits the window.
inline constexpr Size paintScrollSize(int w, int h)
{
    int tall = cellPitch * h + 120;
    return {cellPitch * w + 220, tall > 310 ? tall : 310};
}

// Scrollable size set when the view is first attached (and after a new document).
inline constexpr Size initialScrollSize(int w, int h)
{
    int tall = cellPitch * h + 120;
    return {cellPitch * w + 240, tall > 340 ? tall : 340};
}

}  // namespace kovra::layout
