// The window's display choices a player may switch, remembered between runs.
#pragma once

namespace kovra::ui {

// 誤りを表示: over-full islands and closed-off groups marked in solve mode (off by default).
bool showMistakes();
void setShowMistakes(bool on);
// 完成を知らせる: a sign over the board when a hand move solves the puzzle (on by default).
bool announceSolved();
void setAnnounceSolved(bool on);

}  // namespace kovra::ui
