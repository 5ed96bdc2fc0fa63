// What the window draws over the board for the player, after everything the puzzle state draws:
// the keys' cursor, the mistakes on request and the sign of a solved puzzle. None of it is part
// of the puzzle: printing and export never draw it, and with nothing to show it draws nothing.
#pragma once

#include "play/play.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace kovra::ui {

// Colours the board's pictures never use, so a mark cannot be taken for part of the board.
inline constexpr QColor mistakeColour{230, 20, 110};
inline constexpr QColor cursorColour{255, 140, 0};
inline constexpr QColor solvedSignColour{0, 110, 60};

struct PlayMarks {
    KeyCursor cursor;         // drawn where it settles, when shown
    bool mistakes = false;    // over-full islands and closed-off groups, in the solve modes
    bool solvedSign = false;
};

// In logical (100 %) coordinates on the painter as the view's paint leaves it; `visible` is the
// logical rectangle the view shows, where the sign is centred over the board.
void drawMarks(QPainter& painter, const PuzzleState& state, const PlayMarks& marks, const QRectF& visible);

// Where the sign stands, in logical coordinates.
QRectF solvedSignRect(const PuzzleState& state, const QRectF& visible);

}  // namespace kovra::ui
