#include "ui/window/pointer.h"

#include "board/layout.h"
#include "ui/window/kovraview.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <array>
#include <climits>

namespace kovra::ui {

namespace {

// Orange appears nowhere else on the board, so the outline reads as the box's.
constexpr QColor outlineColour{255, 120, 0};
constexpr int outlineWidth = 3;
constexpr int outlineGap = 2;  // between the cells' edge and the middle of the line

std::vector<PointedSpan> pointed;  // what the open box names; empty when none is open

// Room kept between the box and what it points at.
constexpr int clearance = 8;

}  // namespace

QRect pointedRect(const PointedSpan& span)
{
    const int left = layout::cellLeft(std::min(span.fromX, span.toX));
    const int top = layout::cellTop(std::min(span.fromY, span.toY));
    const int right = layout::cellLeft(std::max(span.fromX, span.toX)) + layout::cellSize;
    const int bottom = layout::cellTop(std::max(span.fromY, span.toY)) + layout::cellSize;
    const int out = outlineGap + outlineWidth;
    return QRect(QPoint(left - out, top - out), QPoint(right + out - 1, bottom + out - 1));
}

void drawPointer(QPainter& painter)
{
    if (pointed.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(outlineColour, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const PointedSpan& span : pointed) {
        // The line's middle, half its width inside the rectangle it takes.
        const QRectF line = QRectF(pointedRect(span)).adjusted(0, 0, 1, 1).marginsRemoved(
            QMarginsF(outlineWidth / 2.0, outlineWidth / 2.0, outlineWidth / 2.0, outlineWidth / 2.0));
        painter.drawRoundedRect(line, 6, 6);
    }
    painter.restore();
}

QPoint clearOf(const QRect& target, QPoint at, QSize size, const QRect& screen, const QMargins& frame)
{
    const auto framed = [&](QPoint p) { return QRect(p, size).marginsAdded(frame); };
    const QRect keep = target.adjusted(-clearance, -clearance, clearance, clearance);
    if (!framed(at).intersects(keep))
        return at;
    const auto inside = [&](QPoint p) {
        const QRect f = framed(p);
        const int x = std::clamp(f.left(), screen.left(), std::max(screen.left(), screen.right() - f.width() + 1));
        const int y = std::clamp(f.top(), screen.top(), std::max(screen.top(), screen.bottom() - f.height() + 1));
        return QPoint(x + frame.left(), y + frame.top());
    };
    const std::array<QPoint, 4> beside = {
        QPoint(at.x(), keep.bottom() + 1 + frame.top()),
        QPoint(at.x(), keep.top() - size.height() - frame.bottom()),
        QPoint(keep.right() + 1 + frame.left(), at.y()),
        QPoint(keep.left() - size.width() - frame.right(), at.y()),
    };
    QPoint best = at;
    long long nearest = LLONG_MAX;
    for (QPoint p : beside) {
        p = inside(p);
        if (framed(p).intersects(keep))
            continue;
        const long long dx = p.x() - at.x(), dy = p.y() - at.y();
        if (dx * dx + dy * dy < nearest) {
            nearest = dx * dx + dy * dy;
            best = p;
        }
    }
    return best;
}

PointerScope::PointerScope(CKovraView& view, QWidget& box, std::vector<PointedSpan> spans)
    : m_view(view), m_box(box)
{
    pointed = std::move(spans);
    m_view.viewport()->update();
    m_box.installEventFilter(this);
}

PointerScope::~PointerScope()
{
    pointed.clear();
    m_view.viewport()->update();
}

bool PointerScope::eventFilter(QObject* watched, QEvent* event)
{
    // A dialog shows centred on its parent and sizes itself as it shows; both come before the
    // window is mapped, so the box is in place when it appears.
    if (watched != &m_box || m_placing)
        return false;
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
        place();
    // A window manager places a dialog itself as it maps it (openbox centres it on its parent
    // whatever position it asked for), and honours a move only once it is mapped: once more then.
    if (event->type() == QEvent::Show)
        QMetaObject::invokeMethod(this, [this] { place(); }, Qt::QueuedConnection);
    return false;
}

void PointerScope::place()
{
    if (pointed.empty())
        return;
    QRect logical;
    for (const PointedSpan& span : pointed)
        logical |= pointedRect(span);
    const QRect target = m_view.logicalToGlobal(logical);
    QScreen* screen = m_box.screen() ? m_box.screen() : m_view.screen();
    const QRect room = screen ? screen->availableGeometry() : QRect(QPoint(-100000, -100000), QSize(200000, 200000));
    // A window manager's frame is known once the box is mapped; before, room for a title bar.
    const QRect client = m_box.geometry(), framed = m_box.frameGeometry();
    const QMargins frame = framed == client ? QMargins(4, 32, 4, 4)
                                            : QMargins(client.left() - framed.left(), client.top() - framed.top(),
                                                       framed.right() - client.right(), framed.bottom() - client.bottom());
    const QPoint to = clearOf(target, client.topLeft(), client.size(), room, frame);
    if (to != client.topLeft()) {
        m_placing = true;
        m_box.move(to - (client.topLeft() - framed.topLeft()));  // a window's position is its frame's
        m_placing = false;
    }
}

}  // namespace kovra::ui
