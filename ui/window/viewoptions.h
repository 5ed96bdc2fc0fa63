// What the 表示 menu chooses: the zoom, whether it follows the window, and two aids to play.
// The choices hold for the whole program and are remembered between runs.
#pragma once

#include <array>

namespace kovra::ui {

// The zooms 拡大 and 縮小 step through, in percent; 100 is the plain picture.
inline constexpr std::array<int, 6> zoomSteps = {100, 150, 200, 250, 300, 400};

struct ViewOptions {
    int zoomPercent = 100;        // one of zoomSteps
    bool fitToWindow = false;     // 窓に合わせる: the zoom follows the window's size
    bool showMistakes = false;    // 誤りを表示
    bool announceSolved = true;   // 完成を知らせる
    friend bool operator==(const ViewOptions&, const ViewOptions&) = default;
};

// The choices in force. Start-up loads them (loadViewOptions); the menu changes them.
const ViewOptions& viewOptions();
// 誤りを表示 is checked: the board marks over-full islands and closed groups.
inline bool showMistakes() { return viewOptions().showMistakes; }
// 完成を知らせる is checked: a hand move that solves the puzzle shows the solved sign.
inline bool announceSolved() { return viewOptions().announceSolved; }

// Makes `options` the ones in force and writes them to the user's settings.
void setViewOptions(const ViewOptions& options);
// Reads the remembered choices into force; anything missing or out of range keeps its default.
void loadViewOptions();

// The zoom step after (direction > 0) or before (direction < 0) `percent`, staying at the ends;
// a percent between steps goes to the nearest step that way.
int nextZoomStep(int percent, int direction);
// Switch one aid, as its menu item does: in force and remembered.
void setShowMistakes(bool on);
void setAnnounceSolved(bool on);

}  // namespace kovra::ui
