// The picture of the view, drawn from the puzzle state alone.
#pragma once

#include <QColor>
#include <QFont>

class QPainter;
class QPixmap;

namespace kovra {
struct PuzzleState;
}

namespace kovra::ui {

inline constexpr QColor teal{0, 128, 128};
inline constexpr QColor statusYellow{255, 255, 0};
// The window background: what a pixel shows where no picture and no band lies.
inline constexpr QColor viewBackground{255, 255, 255};

// The font the status text is drawn in; its line fits between y 30 and the board at y 50. At a
// scale its pixel size grows with it.
QFont statusFont(double scale = 1.0);

// Everything after the sizing step: bands, title, status text, cells, palette, panel buttons,
// mode label, in that order, in view coordinates, from `state` alone (the view passes `puzzle`).
// At a `scale` other than 1 the painter works in pixels, every view unit covering `scale` of
// them, and `atlas` is atlas::pixmapAt(scale): each picture is drawn for that size.
void drawBoard(QPainter& painter, const QPixmap& atlas, const PuzzleState& state, double scale = 1.0);

}  // namespace kovra::ui
