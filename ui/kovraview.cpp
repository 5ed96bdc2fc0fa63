#include "ui/kovraview.h"

#include "board/board.h"
#include "board/layout.h"
#include "play/play.h"
#include "ui/atlas.h"
#include "ui/dialogs.h"
#include "ui/mainframe.h"
#include "ui/paint.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace kovra::ui {

namespace {

// Press state shared by both buttons' handlers.
int clickScrollX, clickScrollY;
int clickLogicalX, clickLogicalY;

void paintNow(void* context)
{
    // Erase and paint before returning, so the message stands while the solver works.
    static_cast<CKovraView*>(context)->viewport()->repaint();
}

}  // namespace

CKovraView::CKovraView(CMainFrame* frame) : m_frame(frame)
{
    setObjectName(QStringLiteral("CKovraView"));
    setFrameShape(QFrame::NoFrame);
    // The paint covers every pixel itself; nothing is erased first, so nothing flickers.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

bool CKovraView::handlesCommand(int id) const
{
    switch (id) {
    case ID_FILE_OPEN:
    case ID_FILE_SAVE_AS:
    case ID_SIZE_CHANGE:
    case ID_HELP_RULES:
    case ID_HELP_CREATE:
    case ID_HELP_SOLVE:
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
    case ID_FILE_PRINT_PREVIEW:
        return true;
    default:
        return false;
    }
}

void CKovraView::onCommand(int id)
{
    switch (id) {
    case ID_HELP_RULES: {
        CRulesDlg dialog;
        dialog.exec();
        break;
    }
    case ID_HELP_CREATE: {
        CCreateHelpDlg dialog;
        dialog.exec();
        break;
    }
    case ID_HELP_SOLVE: {
        CSolveHelpDlg dialog;
        dialog.exec();
        break;
    }
    default:
        break;
    }
}

void CKovraView::OnInitialUpdate()
{
    const layout::Size size = layout::initialScrollSize(puzzle.boardWidth, puzzle.boardHeight);
    SetScrollSizes({size.width, size.height});
}

void CKovraView::OnDraw(QPainter& painter)
{
    if (puzzle.initState == 0 || puzzle.resizePending == 1) {
        if (puzzle.initState == 0)
            resetBoard();
        const layout::Size window = layout::windowSize(puzzle.boardWidth, puzzle.boardHeight);
        if (m_frame) {
            m_frame->setOuterSize(window.width, window.height);
            m_frame->raise();
            m_frame->activateWindow();
        }
        puzzle.resizePending = 0;
        const layout::Size scroll = layout::paintScrollSize(puzzle.boardWidth, puzzle.boardHeight);
        SetScrollSizes({scroll.width, scroll.height});
    }
    if (puzzle.initState == 1)
        puzzle.initState = 2;
    drawBoard(painter, atlas::pixmap());
}

void CKovraView::SetScrollSizes(QSize total)
{
    m_total = total;
    updateScrollBars();
}

QPoint CKovraView::scrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CKovraView::updateScrollBars()
{
    const QSize page = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, qMax(0, m_total.width() - page.width()));
    h->setPageStep(page.width());
    h->setSingleStep(qMax(1, m_total.width() / 100));
    v->setRange(0, qMax(0, m_total.height() - page.height()));
    v->setPageStep(page.height());
    v->setSingleStep(qMax(1, m_total.height() / 100));
}

void CKovraView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QPoint offset = scrollPosition();
    painter.translate(-offset.x(), -offset.y());
    OnDraw(painter);
}

void CKovraView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void CKovraView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void CKovraView::mousePressEvent(QMouseEvent* event)
{
    const bool left = event->button() == Qt::LeftButton;
    if (!left && event->button() != Qt::RightButton)
        return;
    m_clickX = event->position().toPoint().x();
    m_clickY = event->position().toPoint().y();
    viewport()->grabMouse();
    clickScrollX = horizontalScrollBar()->value();
    clickScrollY = verticalScrollBar()->value();
    clickLogicalX = m_clickX + clickScrollX;
    clickLogicalY = m_clickY + clickScrollY;

    const Repaint repaint = left ? pressLeft(clickLogicalX, clickLogicalY, paintNow, this)
                                 : pressRight(clickLogicalX, clickLogicalY);
    switch (repaint.kind) {
    case Repaint::None:
        break;
    case Repaint::Cell:
    case Repaint::Palette: {
        const ClientRect r = repaintRect(repaint, clickScrollX, clickScrollY);
        viewport()->update(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
        break;
    }
    case Repaint::Full:
        viewport()->update();
        break;
    }
}

void CKovraView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        viewport()->releaseMouse();
}

}  // namespace kovra::ui
