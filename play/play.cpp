#include "play/play.h"

namespace kovra {

Repaint pressLeft(int, int, PaintNow, void*) { return {}; }
Repaint pressRight(int, int) { return {}; }
ClientRect repaintRect(const Repaint&, int, int) { return {0, 0, 0, 0}; }

}  // namespace kovra
