// What a window manager will put around a window that is not shown yet.
#pragma once

#include <QMargins>

#include <optional>

class QWindow;

namespace kovra::ui {

// The decorations (left, top, right, bottom) the running window manager says it will add to
// `window` once shown: asked before the first show, so that the window can map at its final
// size. Nothing without X11, without a window manager or when it does not answer in time.
std::optional<QMargins> expectedFrameMargins(QWindow* window);

}  // namespace kovra::ui
