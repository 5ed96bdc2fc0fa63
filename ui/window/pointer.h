// What a box of the ﾂｰﾙ menu names on the board (a run, a cell, an island), outlined over the
// board while the box is open, with the box moved clear of it.
//
// The outlines are vectors drawn in the board's logical coordinates (100 %) with the painter as
// the view's paint leaves it, so they follow whatever scale the paint draws at; the box is placed
// by mapping the same logical rectangle to the screen through the view.
#pragma once

#include <QObject>
#include <QRect>

#include <vector>

class QPainter;
class QWidget;

namespace kovra::ui {

class CKovraView;

// Cells from `from` to `to` (column and row from 1), both included: a run with its two islands,
// or one cell.
struct PointedSpan {
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
};

// The logical rectangle the outline of a span takes.
QRect pointedRect(const PointedSpan& span);

// Draws the outlines of what a box points at now; called at the end of the view's paint.
void drawPointer(QPainter& painter);

// While it lives, `spans` are outlined on `view` and `box`, when it shows or changes size, stands
// clear of them on the screen where it can.
class PointerScope : public QObject {
public:
    PointerScope(CKovraView& view, QWidget& box, std::vector<PointedSpan> spans);
    ~PointerScope() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    CKovraView& m_view;
    QWidget& m_box;
    bool m_placing = false;
};

// Where a box of `size` stands clear of `target` within `screen`: `at` when it already does,
// else the nearest place beside the target (below, above, right, left) that fits the screen.
// `frame` is what a window manager may add around the box (its title bar above all).
QPoint clearOf(const QRect& target, QPoint at, QSize size, const QRect& screen, const QMargins& frame);

}  // namespace kovra::ui
