/*
 * Links the view's presses, paints and scroll bars to the play marks. beforePress records the mode
 * and solved state, and afterPress compares against them to decide on the sign; redo runs its move
 * between the same two calls. paint keeps the transform and scroll it drew with for
 * scrollToCursor.
 */
#include "ui/window/playaids.h"

#include "board/board.h"
#include "board/layout.h"
#include "review/review.h"
#include "ui/window/commands.h"
#include "ui/window/mainframe.h"
#include "ui/window/viewoptions.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

namespace kovra::ui {

CPlayAids::CPlayAids(QAbstractScrollArea& view, CMainFrame* frame) : m_view(view), m_frame(frame)
{
    m_signTimer.setSingleShot(true);
    m_signTimer.setInterval(solvedSignMs);
    connect(&m_signTimer, &QTimer::timeout, this, &CPlayAids::hideSolvedSign);
    if (m_frame && m_frame->toolsMenu())
        connect(m_frame->toolsMenu(), &QMenu::aboutToShow, this, [this] {
            if (QAction* item = m_frame->action(ID_TOOLS_REDO))
                item->setEnabled(canRedo());
        });
}

void CPlayAids::repaint()
{
    m_view.viewport()->update();
}

void CPlayAids::hideSolvedSign()
{
    // Stopped even when the sign is already hidden, so a pending timeout cannot fire later.
    m_signTimer.stop();
    if (!m_marks.solvedSign)
        return;
    m_marks.solvedSign = false;
    repaint();
}

void CPlayAids::beforePress(bool mouse)
{
    hideSolvedSign();
    if (mouse && m_marks.cursor.shown) {
        m_marks.cursor.shown = false;
        repaint();
    }
    m_modeBefore = puzzle.mode;
    m_solvedBefore = review::isSolved(puzzle);
}

void CPlayAids::afterPress()
{
    // There is no sign in create mode, nor for a press that turns modeSolveFresh into modeSolved.
    if (puzzle.mode == modeCreate || (m_modeBefore == modeSolveFresh && puzzle.mode == modeSolved))
        return;
    // The sign shows only on the change from unsolved to solved, so further presses on a solved
    // board never bring it back.
    if (m_solvedBefore || !announceSolved() || !review::isSolved(puzzle))
        return;
    m_marks.solvedSign = true;
    m_signTimer.start();
    repaint();
}

void CPlayAids::redo()
{
    if (!canRedo())
        return;
    // Passing false keeps the key cursor shown.
    beforePress(false);
    if (m_redo.redo().kind != Repaint::None)
        repaint();
    afterPress();
}

void CPlayAids::paint(QPainter& painter)
{
    m_paintTransform = painter.worldTransform();
    m_paintScroll = {m_view.horizontalScrollBar()->value(), m_view.verticalScrollBar()->value()};
    // Read from the option on every paint, so switching it needs only a repaint.
    m_marks.mistakes = showMistakes();
    const QRectF visible = m_paintTransform.inverted().mapRect(QRectF(m_view.viewport()->rect()));
    drawMarks(painter, puzzle, m_marks, visible);
}

void CPlayAids::scrollToCursor()
{
    const KeyCursor cursor = settledCursor(puzzle, m_marks.cursor);
    if (cursor.x == 0)
        return;
    const QRectF cell(layout::cellLeft(cursor.x), layout::cellTop(cursor.y), layout::cellSize, layout::cellSize);
    const QPoint scroll(m_view.horizontalScrollBar()->value(), m_view.verticalScrollBar()->value());
    // Corrects for scrolling since that paint: painted at horizontal value 100 and now at 130, the
    // cell sits 30 px further left.
    const QRect shown = m_paintTransform.mapRect(cell).toAlignedRect().translated(m_paintScroll - scroll);
    const QRect page = m_view.viewport()->rect();
    QScrollBar* h = m_view.horizontalScrollBar();
    QScrollBar* v = m_view.verticalScrollBar();
    // Each axis scrolls by just the overshoot. A shown.right of 520 against a page.right of 499
    // adds 21 to the bar.
    if (shown.left() < page.left())
        h->setValue(h->value() - (page.left() - shown.left()));
    else if (shown.right() > page.right())
        h->setValue(h->value() + (shown.right() - page.right()));
    if (shown.top() < page.top())
        v->setValue(v->value() - (page.top() - shown.top()));
    else if (shown.bottom() > page.bottom())
        v->setValue(v->value() + (shown.bottom() - page.bottom()));
}

}  // namespace kovra::ui
