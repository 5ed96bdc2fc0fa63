// Waiting for what a window system delivers by events: a window shown, active, focused, painted.
// Each wait is for the event itself, ended only by a time-out long enough for a machine so busy
// that an event takes seconds to come; a wait that ends early is the case's answer at once.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace kovra::ui::waits {

inline constexpr int generousMs = 60000;

inline bool exposed(QWidget* widget) { return QTest::qWaitForWindowExposed(widget, generousMs); }
inline bool active(QWidget* widget) { return QTest::qWaitForWindowActive(widget, generousMs); }

// The keyboard focus is on `window` or on a widget inside it, as keys need it.
inline bool hasFocusIn(const QWidget* window)
{
    const QWidget* focus = QApplication::focusWidget();
    return window->isActiveWindow() && focus && (focus == window || window->isAncestorOf(focus));
}

inline bool focused(QWidget* window)
{
    return QTest::qWaitFor([window] { return hasFocusIn(window); }, generousMs);
}

template <typename Condition>
bool until(Condition condition)
{
    return QTest::qWaitFor(condition, generousMs);
}

}  // namespace kovra::ui::waits
