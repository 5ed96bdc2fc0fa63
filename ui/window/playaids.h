// The player's comforts in the window: the sign of a solved puzzle, the mistakes on request, redo
// (ﾂｰﾙ → 1つ進む) and the keys. The view hands them its presses, keys and paint; the puzzle's bytes
// stay those of the presses: nothing here is saved.
#pragma once

#include "play/play.h"
#include "ui/window/marks.h"

#include <QObject>
#include <QPoint>
#include <QTimer>
#include <QTransform>

class QAbstractScrollArea;
class QKeyEvent;
class QPainter;

namespace kovra::ui {

class CMainFrame;

class CPlayAids : public QObject {
public:
    CPlayAids(QAbstractScrollArea& view, CMainFrame* frame);

    // How long the sign stays unless a press takes it away first.
    static constexpr int solvedSignMs = 2500;

    // Around a mouse press, or a key's: a press takes the sign away and a mouse press hides the
    // cursor; a hand move that leaves the puzzle solved shows the sign (the auto-solver's does not).
    void beforePress(bool mouse);
    void afterPress();
    // Where "一つ戻る" steps back, so 1つ進む can lay the move again.
    RedoList* redoList() { return &m_redo; }

    // 1つ進む: the newest move taken back, laid again; nothing when none waits.
    void redo();
    bool canRedo() const { return m_redo.available(); }

    // A key of the board (keys.cpp); false for any other key, which the view handles as before.
    bool keyPress(QKeyEvent* event);

    // Draws the marks at the end of the view's paint, on its painter as the paint leaves it.
    void paint(QPainter& painter);

    const KeyCursor& cursor() const { return m_marks.cursor; }
    bool solvedSignShown() const { return m_marks.solvedSign; }

private:
    void hideSolvedSign();
    void repaint();
    // Scrolls the view so the cursor's cell shows, as far as the last paint tells where it stands.
    void scrollToCursor();

    QAbstractScrollArea& m_view;
    CMainFrame* m_frame;
    RedoList m_redo;
    PlayMarks m_marks;
    QTimer m_signTimer;
    std::uint8_t m_modeBefore = 0;
    bool m_solvedBefore = false;
    QTransform m_paintTransform;  // logical to viewport, at the last paint
    QPoint m_paintScroll;         // the scroll position then
};

}  // namespace kovra::ui
