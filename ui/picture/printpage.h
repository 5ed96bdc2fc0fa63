// The printed page: title, circles, numbers and bridge lines in tenths of a millimetre.
#pragma once

class QPainter;

namespace kovra {
struct PuzzleState;
}

namespace kovra::ui {

struct PrintPitch {
    int pitch;       // P, the side of one printed cell
    int fontHeight;  // F, the height of the number font
    int half() const { return pitch / 2; }
    int lineOffset() const { return pitch / 10; }
    int digitIndent() const { return 2 * pitch / 7; }
};

PrintPitch printPitch(int width, int height);

// Draws the page from `state` alone (the view passes `puzzle`). Page units are 0.1 mm with the origin at the top-left of
// the printable area and y growing upward (every y on the page is negative); `dotsPerInch` is the
// device's resolution.
void OnPrintPage(QPainter& painter, double dotsPerInch, const PuzzleState& state);

}  // namespace kovra::ui
