// What a mouse press does, as plain functions of (button, logical position) over `puzzle`.
#pragma once

namespace kovra {

struct Repaint {
    enum Kind { None, Cell, Palette, Full } kind = None;
    int cellX = 0;  // the cell of a Cell repaint
    int cellY = 0;
};

// A client-area rectangle, right and bottom exclusive.
struct ClientRect {
    int left, top, right, bottom;
};

// The view's immediate, erasing full repaint; called once before the auto-solver runs.
using PaintNow = void (*)(void* context);

Repaint pressLeft(int logicalX, int logicalY, PaintNow paintNow, void* context);
Repaint pressRight(int logicalX, int logicalY);

// Client rectangle of a Cell or Palette repaint with the view scrolled to (scrollX, scrollY).
ClientRect repaintRect(const Repaint& repaint, int scrollX, int scrollY);

}  // namespace kovra
