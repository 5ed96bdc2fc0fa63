/*
 * The main view is a scroll area that paints the board from the global `puzzle`, routes file,
 * print, help and view commands, and turns mouse presses into pressLeft and pressRight calls at
 * points of the unzoomed picture. A changed puzzle is detected by comparing the bytes a save would
 * write with a snapshot that markUnmodified takes after a complete read, a save, or the first
 * paint. The zoom is a percent: zoomed, logicalToWidget and widgetToLogical convert between the
 * plain picture and widget pixels. Reads and size changes alter `puzzle` and request a paint, and
 * OnDraw performs the deferred steps flagged by initState and resizePending.
 */
#include "ui/window/kovraview.h"

#include "board/board.h"
#include "board/layout.h"
#include "fileio/fileio.h"
#include "play/play.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/sizedlg.h"
#include "ui/picture/atlas.h"
#include "ui/picture/paint.h"
#include "ui/picture/printing.h"
#include "ui/picture/printpage.h"
#include "ui/system/texts.h"
#include "ui/window/mainframe.h"
#include "ui/window/playaids.h"
#include "ui/window/pointer.h"
#include "ui/window/viewoptions.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>

#include <span>
#include <string>
#include <cstring>

namespace kovra::ui {

namespace {

// Press state shared by both buttons' handlers.
int clickScrollX, clickScrollY;
// The press point in the unzoomed picture, stored together with the scroll values above at every
// press.
int clickLogicalX, clickLogicalY;

// `context` must be the CKovraView passed to pressLeft alongside this callback.
void paintNow(void* context)
{
    // Erase and paint before returning, so the message stands while the solver works.
    static_cast<CKovraView*>(context)->viewport()->repaint();
}

}  // namespace

// The play aids get the view and the frame; keys, redo and their overlay all go through m_aids.
CKovraView::CKovraView(CMainFrame* frame) : m_frame(frame)
{
    setObjectName(QStringLiteral("CKovraView"));
    setFrameShape(QFrame::NoFrame);
    // The paint covers every pixel itself; nothing is erased first, so nothing flickers.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAcceptDrops(true);
    m_aids = std::make_unique<CPlayAids>(*this, frame);
}

CKovraView::~CKovraView() = default;

// The view's own ids answer true. Any other id is true only when the attached tools claim it, so
// the router offers ﾂｰﾙ commands to the view, and they reach CTools through onCommand's default
// branch.
bool CKovraView::handlesCommand(int id) const
{
    switch (id) {
    case ID_FILE_OPEN:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_SIZE_CHANGE:
    case ID_HELP_RULES:
    case ID_HELP_CREATE:
    case ID_HELP_SOLVE:
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
    case ID_FILE_PRINT_PREVIEW:
    case ID_VIEW_ZOOM_IN:
    case ID_VIEW_ZOOM_OUT:
    case ID_VIEW_ZOOM_RESET:
    case ID_VIEW_FIT_WINDOW:
    case ID_VIEW_SHOW_MISTAKES:
    case ID_VIEW_ANNOUNCE_SOLVED:
    case ID_TOOLS_REDO:
        return true;
    default:
        return m_tools && m_tools->handlesCommand(id);
    }
}

// Help dialogs run modally with the frame as their parent.
void CKovraView::onCommand(int id)
{
    switch (id) {
    case ID_HELP_RULES: {
        CRulesDlg dialog(m_frame);
        dialog.exec();
        break;
    }
    case ID_HELP_CREATE: {
        CCreateHelpDlg dialog(m_frame);
        dialog.exec();
        break;
    }
    case ID_HELP_SOLVE: {
        CSolveHelpDlg dialog(m_frame);
        dialog.exec();
        break;
    }
    case ID_SIZE_CHANGE:
        OnSizeChange();
        break;
    case ID_FILE_OPEN:
        OnReadProblem();
        break;
    case ID_FILE_SAVE:  // Ctrl+S saves the puzzle the one way the program knows
    case ID_FILE_SAVE_AS:
        OnSaveProblem();
        break;
    case ID_FILE_PRINT:
        OnFilePrint(false);
        break;
    case ID_FILE_PRINT_DIRECT:
        OnFilePrint(true);
        break;
    case ID_FILE_PRINT_PREVIEW:
        OnFilePrintPreview();
        break;
    case ID_TOOLS_REDO:
        m_aids->redo();
        break;
    case ID_VIEW_ZOOM_IN:
    case ID_VIEW_ZOOM_OUT:
    case ID_VIEW_ZOOM_RESET:
    case ID_VIEW_FIT_WINDOW:
    case ID_VIEW_SHOW_MISTAKES:
    case ID_VIEW_ANNOUNCE_SOLVED:
        changeViewOption(id);
        break;
    default:
        if (m_tools && m_tools->handlesCommand(id))
            m_tools->onCommand(id);
        break;
    }
}

namespace {

// Open and save dialogs alike: one file type, default extension "blg", no existing file needed.
QString choosePuzzleFile(QWidget* parent, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent);
    prepareFileDialog(dialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Data Files (*.blg)"));
    dialog.setDefaultSuffix(QStringLiteral("blg"));
    // An empty result means the dialog was cancelled, and every caller then does nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString path = dialog.selectedFiles().constFirst();
    // A name typed without an extension gets .blg only when no file of that exact name exists: foo
    // becomes foo.blg, while an existing extensionless foo is kept.
    if (QFileInfo(path).suffix().isEmpty() && !QFileInfo::exists(path))
        path += QStringLiteral(".blg");
    return path;
}

}  // namespace

void CKovraView::OnReadProblem()
{
    // The path is chosen before the save question, so cancelling the dialog never asks about
    // unsaved changes.
    const QString path = choosePuzzleFile(m_frame, QFileDialog::AcceptOpen);
    if (!path.isEmpty() && SaveModified())
        readProblem(path);
}

// decodePuzzleFile writes the global puzzle; only a complete decode becomes the new unmodified
// snapshot, and an incomplete one leaves the old snapshot in place.
void CKovraView::readProblem(const QString& path)
{
    // Nothing beyond the largest possible puzzle is ever looked at; a read error ends the bytes.
    const FileRead file =
        readFileLimited(QFile::encodeName(path).toStdString(), maxPuzzleFileSize, ReadFrom::regularFile);
    if (!file.opened) {
        // Only the status message changes: a puzzle that had no changes still has none.
        const bool unchanged = !isModified();
        puzzleFileNotOpened();
        if (unchanged)
            markUnmodified();
    } else if (decodePuzzleFile(file.bytes.data(), file.bytes.size()).complete) {
        markUnmodified();
    }
    viewport()->update();
}

// Applies bytes already in memory with the same snapshot rule as readProblem.
void CKovraView::openPuzzleBytes(const PuzzleBytes& bytes)
{
    if (decodePuzzleFile(bytes.data, bytes.size).complete)
        markUnmodified();
    viewport()->update();
}

// A failed save keeps the puzzle counted as changed; the warning shows the path with native
// separators and the reason from saveProblem.
void CKovraView::OnSaveProblem()
{
    const QString path = choosePuzzleFile(m_frame, QFileDialog::AcceptSave);
    if (path.isEmpty())
        return;
    QString error;
    if (!saveProblem(path, &error))
        QMessageBox::warning(m_frame, QApplication::applicationName(),
                             QStringLiteral("%1 に保存できませんでした。\n%2").arg(QDir::toNativeSeparators(path), error));
    viewport()->update();
}

// writeFileAtomically returns an empty string on success and a reason otherwise. Success makes the
// written state the snapshot. `error` may be null.
bool CKovraView::saveProblem(const QString& path, QString* error)
{
    const PuzzleBytes bytes = encodePuzzleFile();
    const std::string failure =
        writeFileAtomically(QFile::encodeName(path).toStdString(), std::span(bytes.data, bytes.size));
    if (failure.empty()) {
        markUnmodified();
        return true;
    }
    if (error)
        *error = windowReason(failure);
    return false;
}

namespace {

// The bytes a save would write once the next paint has run: the paint after a read turns
// initState 1 into 2, which changes nothing of the puzzle.
PuzzleBytes settledPuzzleBytes()
{
    // Encodes with initState 1 counted as 2, then restores it. This way a comparison made before
    // the first paint after a read and one made after it see the same bytes; states 0 and 2 encode
    // as themselves.
    const std::uint8_t initState = puzzle.initState;
    if (puzzle.initState == 1)
        puzzle.initState = 2;
    const PuzzleBytes bytes = encodePuzzleFile();
    puzzle.initState = initState;
    return bytes;
}

}  // namespace

void CKovraView::markUnmodified()
{
    m_unmodified = settledPuzzleBytes();
}

bool CKovraView::isModified() const
{
    if (m_unmodifiedAtPaint)  // not even painted yet: nothing can have changed
        return false;
    const PuzzleBytes now = settledPuzzleBytes();
    // Sizes are compared first, so memcmp only ever runs over two buffers of equal length.
    return now.size != m_unmodified.size || std::memcmp(now.data, m_unmodified.data, now.size) != 0;
}

// True means the caller may replace the puzzle: there was nothing to save, it was saved, or it was
// discarded.
bool CKovraView::SaveModified()
{
    if (!isModified())
        return true;
    QMessageBox question(QMessageBox::Warning, QApplication::applicationName(),
                         QStringLiteral("変更を保存しますか？"),
                         QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_frame);
    question.button(QMessageBox::Save)->setText(QStringLiteral("保存"));
    question.button(QMessageBox::Discard)->setText(QStringLiteral("破棄"));
    question.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // Enter saves and Escape cancels; closing the box also yields Cancel, which the default branch
    // turns into false.
    question.setDefaultButton(QMessageBox::Save);
    question.setEscapeButton(QMessageBox::Cancel);
    switch (question.exec()) {
    case QMessageBox::Save:
        OnSaveProblem();
        return !isModified();  // a cancelled or failed save keeps the window
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

// The dialog starts from the current size. The cast to std::uint8_t relies on the dialog's values
// staying within 0 to 255.
void CKovraView::OnSizeChange()
{
    CSizeDlg dialog(m_frame);
    dialog.m_width = puzzle.boardWidth;
    dialog.m_height = puzzle.boardHeight;
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    puzzle.boardWidth = static_cast<std::uint8_t>(dialog.m_width);
    puzzle.boardHeight = static_cast<std::uint8_t>(dialog.m_height);
    puzzle.initState = 0;  // the next paint clears the board and fits the window
    viewport()->update();
}

// Direct printing uses the shared printer's settings without a dialog; otherwise a cancelled
// dialog returns false and nothing prints.
bool CKovraView::OnPreparePrinting(QPrinter& printer, bool direct)
{
    // One page, so no page range is offered.
    if (direct)
        return true;
    QPrintDialog dialog(&printer, m_frame);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

void CKovraView::OnPrint(QPainter& painter, QPrinter& printer)
{
    OnPrintPage(painter, printer.resolution(), puzzle);
}

// The printer is shared with the preview, so settings chosen in one carry over to the other. If
// the painter cannot begin on the printer, nothing prints and no message shows.
void CKovraView::OnFilePrint(bool direct)
{
    QPrinter& printer = sharedPrinter();
    if (!OnPreparePrinting(printer, direct))
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    OnBeginPrinting(painter, printer);
    OnPrint(painter, printer);
    OnEndPrinting(painter, printer);
    painter.end();
}

void CKovraView::OnFilePrintPreview()
{
    // Each time the preview needs its page, it repeats OnFilePrint's begin, print and end
    // sequence.
    QPrintPreviewDialog preview(&sharedPrinter(), m_frame);
    preview.setObjectName(QStringLiteral("printPreview"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        QPainter painter(printer);
        OnBeginPrinting(painter, *printer);
        OnPrint(painter, *printer);
        OnEndPrinting(painter, *printer);
    });
    preview.exec();
}

void CKovraView::OnInitialUpdate()
{
    // Until the first paint, the scroll area is the initial size scaled by the current zoom;
    // fitToBoard later replaces it with the paint size.
    const layout::Size size = layout::initialScrollSize(puzzle.boardWidth, puzzle.boardHeight);
    SetScrollSizes(zoomed(size.width, size.height));
}

void CKovraView::OnDraw(QPainter& painter)
{
    // Deferred work: initState 0 clears the board. Either that state or a pending resize sizes the
    // window to the board and brings the frame forward, and the resize flag is then cleared so
    // this happens once.
    if (puzzle.initState == 0 || puzzle.resizePending == 1) {
        if (puzzle.initState == 0)
            resetBoard();
        fitToBoard();
        if (m_frame) {
            m_frame->raise();
            m_frame->activateWindow();
        }
        puzzle.resizePending = 0;
    }
    // After the first paint, a read puzzle's initState 1 becomes 2, which settledPuzzleBytes
    // anticipates.
    if (puzzle.initState == 1)
        puzzle.initState = 2;
    // The snapshot is taken only after initState has settled above.
    if (m_unmodifiedAtPaint) {
        markUnmodified();
        m_unmodifiedAtPaint = false;
    }
    const QPoint offset = scrollPosition();
    const double density = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    // The scale combines zoom and device pixel ratio: 150% on a ratio-2 screen gives 3, so the
    // board is drawn from the atlas at 3 into device pixels, with the painter scaled by 1/2.
    const double scale = m_zoom / 100.0 * density;
    // Exactly 1.0, meaning 100% on a ratio-1 screen, uses the plain atlas with only a translation.
    if (scale == 1.0) {
        painter.translate(-offset.x(), -offset.y());
        drawBoard(painter, atlas::pixmap(), puzzle);
    } else {
        // The pictures are drawn for the screen's pixels: the painter works in them.
        painter.setTransform(QTransform::fromTranslate(-offset.x(), -offset.y()).scale(1 / density, 1 / density));
        drawBoard(painter, atlas::pixmapAt(scale), puzzle, scale);
    }
    // The pointer and the aids are drawn after the board, in logical coordinates.
    painter.setTransform(logicalToWidget());
    drawPointer(painter);
    m_aids->paint(painter);
}

QSize CKovraView::zoomed(int width, int height) const
{
    // Rounds up, so a partial pixel is never cut off: 641 at 150% gives (96150 + 99) / 100 = 962.
    return {(width * m_zoom + 99) / 100, (height * m_zoom + 99) / 100};
}

void CKovraView::fitToBoard()
{
    const layout::Size window = layout::zoomedWindowSize(puzzle.boardWidth, puzzle.boardHeight, m_zoom);
    if (m_frame) {
        // The plain window always fits a 640 x 480 screen; a zoomed one is held to the screen.
        QSize outer(window.width, window.height);
        if (m_zoom != 100)
            if (const QScreen* screen = m_frame->screen())
                outer = outer.boundedTo(screen->availableGeometry().size());
        // setOuterSize takes the whole window's size, as computed by layout::zoomedWindowSize.
        m_frame->setOuterSize(outer.width(), outer.height());
    }
    const layout::Size scroll = layout::paintScrollSize(puzzle.boardWidth, puzzle.boardHeight);
    SetScrollSizes(zoomed(scroll.width, scroll.height));
}

void CKovraView::setZoomPercent(int percent)
{
    // An unchanged percent returns at once, so repeated calls from resizeEvent and
    // applyViewOptions cost nothing.
    if (percent == m_zoom)
        return;
    // The view keeps showing the same place in its top-left corner.
    const QPoint corner = scrollPosition();
    const int before = m_zoom;
    m_zoom = percent;
    ViewOptions options = viewOptions();
    options.zoomPercent = percent;
    setViewOptions(options);
    const layout::Size scroll = layout::paintScrollSize(puzzle.boardWidth, puzzle.boardHeight);
    // While the view follows the window, only the scroll sizes change; otherwise the frame is
    // resized to the zoomed board.
    if (options.fitToWindow)
        SetScrollSizes(zoomed(scroll.width, scroll.height));
    else
        fitToBoard();
    // Scroll values scale with the zoom: a corner at x 200 goes to 400 from 100% to 200%.
    // SetScrollSizes has already widened the ranges, so the new value is not clipped to the old
    // ones.
    horizontalScrollBar()->setValue(corner.x() * m_zoom / before);
    verticalScrollBar()->setValue(corner.y() * m_zoom / before);
    viewport()->update();
}

QTransform CKovraView::logicalToWidget() const
{
    const QPoint offset = scrollPosition();
    // The scale applies first and then the scroll offset: logical (10, 10) at 200% with a scroll
    // of (5, 0) maps to widget (15, 20).
    return QTransform::fromTranslate(-offset.x(), -offset.y()).scale(m_zoom / 100.0, m_zoom / 100.0);
}

QPoint CKovraView::widgetToLogical(QPoint point) const
{
    const QPoint content = point + scrollPosition();
    // Floor division: a pixel belongs to the logical pixel whose square it lies in.
    auto logical = [this](int v) { return v >= 0 ? v * 100 / m_zoom : -((-v * 100 + m_zoom - 1) / m_zoom); };
    return {logical(content.x()), logical(content.y())};
}

int CKovraView::zoomFittingView() const
{
    const layout::Size picture = layout::paintScrollSize(puzzle.boardWidth, puzzle.boardHeight);
    // The whole widget: once the picture fits, no scroll bar takes room from it.
    const QSize room = contentsRect().size();
    // The result is the last step in zoomSteps' order at which both dimensions fit, or the first
    // step when none fits. Cross-multiplying avoids division: a 500-wide picture fits 760 at step
    // 150, since 75000 <= 76000.
    int best = zoomSteps.front();
    for (int step : zoomSteps)
        if (picture.width * step <= room.width() * 100 && picture.height * step <= room.height() * 100)
            best = step;
    return best;
}

// Every branch ends in applyViewOptions, which updates the check marks and applies the stored
// zoom.
void CKovraView::changeViewOption(int id)
{
    ViewOptions options = viewOptions();
    switch (id) {
    case ID_VIEW_ZOOM_IN:
    case ID_VIEW_ZOOM_OUT:
    case ID_VIEW_ZOOM_RESET:
        // A zoom chosen by hand no longer follows the window.
        options.fitToWindow = false;
        setViewOptions(options);
        // Zoom in and out move one step through nextZoomStep from the current zoom; reset goes to
        // 100.
        setZoomPercent(id == ID_VIEW_ZOOM_RESET ? 100 : nextZoomStep(m_zoom, id == ID_VIEW_ZOOM_IN ? 1 : -1));
        break;
    case ID_VIEW_FIT_WINDOW:
        options.fitToWindow = !options.fitToWindow;
        setViewOptions(options);
        // Turning fit off keeps the zoom the view had.
        if (options.fitToWindow)
            setZoomPercent(zoomFittingView());
        break;
    case ID_VIEW_SHOW_MISTAKES:
        options.showMistakes = !options.showMistakes;
        setViewOptions(options);
        break;
    case ID_VIEW_ANNOUNCE_SOLVED:
        options.announceSolved = !options.announceSolved;
        setViewOptions(options);
        break;
    default:
        break;
    }
    applyViewOptions();
}

void CKovraView::applyViewOptions()
{
    const ViewOptions& options = viewOptions();
    if (m_frame) {
        // Only these three items carry check marks; each action is looked up by id, and a missing
        // one is skipped.
        const std::pair<int, bool> checks[] = {{ID_VIEW_FIT_WINDOW, options.fitToWindow},
                                               {ID_VIEW_SHOW_MISTAKES, options.showMistakes},
                                               {ID_VIEW_ANNOUNCE_SOLVED, options.announceSolved}};
        for (const auto& [id, checked] : checks)
            if (QAction* action = m_frame->action(id))
                action->setChecked(checked);
    }
    // Following the window, the zoom is fitted as the window takes its size.
    setZoomPercent(options.zoomPercent);
    viewport()->update();
}

void CKovraView::SetScrollSizes(QSize total)
{
    // The zoomed content size, which updateScrollBars turns into ranges here and on every resize.
    m_total = total;
    updateScrollBars();
}

QPoint CKovraView::scrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QRect CKovraView::logicalToGlobal(const QRect& logical) const
{
    const QRect widget = logicalToWidget().mapRect(QRectF(logical)).toAlignedRect();
    return QRect(viewport()->mapToGlobal(widget.topLeft()), widget.size());
}

void CKovraView::updateScrollBars()
{
    const QSize page = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // The range is the content minus the page, never below 0: content 900 wide in a 600-wide
    // viewport scrolls from 0 to 300. A single step is a hundredth of the content, at least 1.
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
    OnDraw(painter);
}

void CKovraView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    if (viewOptions().fitToWindow)
        setZoomPercent(zoomFittingView());
}

void CKovraView::scrollContentsBy(int, int)
{
    // Scrolling only repaints: OnDraw reads the scroll position itself, and the base class's shift
    // of the viewport is not used.
    viewport()->update();
}

void CKovraView::mousePressEvent(QMouseEvent* event)
{
    const bool left = event->button() == Qt::LeftButton;
    if (!left && event->button() != Qt::RightButton)
        return;
    // Only the left and right buttons press; the viewport grabs the mouse until the matching
    // release.
    m_aids->beforePress(true);
    m_clickX = event->position().toPoint().x();
    m_clickY = event->position().toPoint().y();
    viewport()->grabMouse();
    clickScrollX = horizontalScrollBar()->value();
    clickScrollY = verticalScrollBar()->value();
    // The press reads the point of the plain picture under the pointer, whatever the zoom.
    const QPoint logical = widgetToLogical(QPoint(m_clickX, m_clickY));
    clickLogicalX = logical.x();
    clickLogicalY = logical.y();

    // Only a left press gets the repaint callback and the redo list.
    const Repaint repaint = left ? pressLeft(clickLogicalX, clickLogicalY, paintNow, this, m_aids->redoList())
                                 : pressRight(clickLogicalX, clickLogicalY);
    switch (repaint.kind) {
    case Repaint::None:
        break;
    case Repaint::Cell:
    case Repaint::Palette:
        // repaintRect's right and bottom edges are exclusive, hence the -1 for QRect's inclusive
        // corner. It is used only at 100%; at other zooms the whole viewport repaints.
        if (m_zoom == 100) {
            const ClientRect r = repaintRect(repaint, clickScrollX, clickScrollY);
            viewport()->update(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
        } else {
            viewport()->update();
        }
        break;
    case Repaint::Full:
        viewport()->update();
        break;
    }
    m_aids->afterPress();
}

void CKovraView::keyPressEvent(QKeyEvent* event)
{
    // Keys the aids do not take go to the scroll area's default handling.
    if (!m_aids->keyPress(event))
        QAbstractScrollArea::keyPressEvent(event);
}

void CKovraView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release of either press button ends the grab begun by the press; other buttons never grab.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        viewport()->releaseMouse();
}

}  // namespace kovra::ui
