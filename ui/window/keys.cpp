// The board's keys: each stands for a press (play/play.h), so a game by keys saves the bytes of
// the same game by the mouse.
#include "ui/window/playaids.h"

#include "board/board.h"

#include <QKeyEvent>

namespace kovra::ui {

namespace {

// Sets `direction` only for the four arrow keys; any other key leaves it untouched and returns
// false.
bool directionOf(int key, Direction& direction)
{
    switch (key) {
    case Qt::Key_Up: direction = Direction::up; return true;
    case Qt::Key_Down: direction = Direction::down; return true;
    case Qt::Key_Left: direction = Direction::left; return true;
    case Qt::Key_Right: direction = Direction::right; return true;
    default: return false;
    }
}

}  // namespace

bool CPlayAids::keyPress(QKeyEvent* event)
{
    // Keypad digits and arrows are the same keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool solving = puzzle.mode != modeCreate;
    const bool plain = modifiers == Qt::NoModifier;
    Direction direction{};
    const bool arrow = directionOf(key, direction);

    // In solve mode only, Shift or Ctrl with an arrow lays or removes toward a neighbour. In
    // create mode, 0 and Delete also act as the right press, and 1 to 8 type a number: Qt::Key_5
    // becomes 5 through key - Qt::Key_0.
    enum class Act { move, lay, remove, left, right, number, none } act = Act::none;
    if (arrow && plain)
        act = Act::move;
    else if (arrow && solving && modifiers == Qt::ShiftModifier)
        act = Act::lay;
    else if (arrow && solving && modifiers == Qt::ControlModifier)
        act = Act::remove;
    else if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter))
        act = Act::left;
    else if (plain && (key == Qt::Key_Space || (!solving && (key == Qt::Key_0 || key == Qt::Key_Delete))))
        act = Act::right;
    else if (plain && !solving && key >= Qt::Key_1 && key <= Qt::Key_8)
        act = Act::number;
    // An unmapped key returns false, so the view passes it to the scroll area's own handling.
    if (act == Act::none)
        return false;

    // beforePress(false) and afterPress bracket every handled key, even one that changed nothing,
    // as the view brackets a mouse press with beforePress(true).
    beforePress(false);
    KeyCursor& cursor = m_marks.cursor;
    bool changed = false;
    switch (act) {
    case Act::move: changed = moveCursor(cursor, direction); break;
    case Act::lay: changed = pressToward(cursor, direction, true); break;
    case Act::remove: changed = pressToward(cursor, direction, false); break;
    case Act::left: changed = pressAtCursor(cursor, true); break;
    case Act::right: changed = pressAtCursor(cursor, false); break;
    case Act::number: changed = typeNumber(cursor, key - Qt::Key_0); break;
    case Act::none: break;
    }
    // Only a change scrolls the cursor into view and repaints at once.
    if (changed) {
        scrollToCursor();
        repaint();
    }
    afterPress();
    return true;
}

}  // namespace kovra::ui
