// The only view: paints the board, takes the mouse and handles the view's own commands.
#pragma once

#include "puzzlefile/puzzlefile.h"
#include "ui/window/commands.h"

#include <QAbstractScrollArea>
#include <QSize>
#include <QTransform>

#include <memory>

class QMimeData;
class QPrinter;

namespace kovra::ui {

class CMainFrame;
class CPlayAids;
class CTools;

// The ﾂｰﾙ menu (ui/tools) as the view reaches it: the commands the view does not take itself, and
// a dropped file of another format. The menu includes this header and attaches itself to the
// view it serves; the view never includes the menu's.
class CViewTools : public CCmdTarget {
public:
    // Offers the file to import; a refusal shows its reason. Returns whether it was opened.
    virtual bool openImportedFile(const QString& path) = 0;
};

// The file a drag carries: one local file, or empty for anything else. A *.blg file is a puzzle
// file for the read command; any other is offered to import.
QString droppedPuzzleFile(const QMimeData* data);

class CKovraView : public QAbstractScrollArea, public CCmdTarget {
public:
    explicit CKovraView(CMainFrame* frame);
    ~CKovraView() override;

    bool handlesCommand(int id) const override;
    void onCommand(int id) override;

    // Sets the scrollable size for a newly attached (or renewed) document.
    void OnInitialUpdate();
    // The whole paint, including the deferred reset and window fit: the board at the zoom and
    // the screen's density, scrolled. It ends with the painter's transform at logicalToWidget(),
    // where whatever is drawn over the board is drawn in view coordinates of the plain picture.
    void OnDraw(QPainter& painter);
    // The window fit: the main window's outer size and the scrollable size, from the board size
    // and the zoom, the window no larger than the screen's free area.
    void fitToBoard();

    // The zoom in percent of the plain picture, one of zoomSteps.
    int zoomPercent() const { return m_zoom; }
    // Sets the zoom: the scrollable size scales with it, the view keeps the same place in its
    // top-left corner and, unless the zoom follows the window, the window is fitted to the new size.
    void setZoomPercent(int percent);
    // View coordinates of the plain picture (those of layout:: and of presses) to the viewport's,
    // at the zoom and scroll position: scaled by zoomPercent() / 100, then moved by the scroll.
    // A painter set to it draws in view coordinates, sharp at any zoom and density: QPainter
    // renders lines, shapes and text for the device's pixels.
    QTransform logicalToWidget() const;
    // The view point of the plain picture under a viewport point, as a press at 100 % reads it.
    QPoint widgetToLogical(QPoint point) const;
    // Puts the remembered 表示 choices in force on the menu and the view (start-up).
    void applyViewOptions();

    // Printing: the print dialog (none for direct printing), then one page drawn by OnPrint.
    bool OnPreparePrinting(QPrinter& printer, bool direct);
    void OnBeginPrinting(QPainter&, QPrinter&) {}
    void OnPrint(QPainter& painter, QPrinter& printer);
    void OnEndPrinting(QPainter&, QPrinter&) {}
    void OnFilePrint(bool direct);
    void OnFilePrintPreview();

    void OnSizeChange();

    // The read and save commands. The dialogs give a path; the path versions do the work, so
    // the command line and tests reach the same code.
    void OnReadProblem();
    void OnSaveProblem();
    void readProblem(const QString& path);
    // The read command on bytes already in hand (a puzzle file made in memory), then the puzzle
    // as read is the one started with.
    void openPuzzleBytes(const PuzzleBytes& bytes);
    // Writes the puzzle to `path`, replacing it only once every byte is written. On failure the
    // old file is untouched and `error` says why; returns whether it was saved.
    bool saveProblem(const QString& path, QString* error);

    // Closing: asks whether to save a puzzle that differs from the one last read, saved or
    // started with ("変更を保存しますか？"), and saves through the save command when told to.
    // Returns whether the window may close: not on キャンセル, nor when the save did not happen.
    bool SaveModified();
    // Whether the bytes a save would write differ from those of the last read, save or start.
    bool isModified() const;

    // The ﾂｰﾙ menu's commands, once attached; a view that only reads and paints (the command
    // line's export) has none.
    CTools* tools() const { return m_toolsMenu; }
    // Called by the menu as it is made, with `link` the same object, and with nulls as it goes.
    void attachTools(CTools* tools, CViewTools* link)
    {
        m_toolsMenu = tools;
        m_tools = link;
    }
    // The sign when solved, the mistakes, redo and the keys.
    CPlayAids* aids() const { return m_aids.get(); }

    void SetScrollSizes(QSize total);
    QSize scrollSizes() const { return m_total; }
    QPoint scrollPosition() const;
    // A rectangle of the paint's logical (100 %) coordinates on the screen, as the paint maps it.
    QRect logicalToGlobal(const QRect& logical) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A .blg file dropped on the window is read as the read command reads it (drop.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void updateScrollBars();
    // The scrollable size at the zoom for a size of the plain picture.
    QSize zoomed(int width, int height) const;
    // The largest zoom step at which the whole picture fits the view as it is now.
    int zoomFittingView() const;
    void changeViewOption(int id);
    // The puzzle as it stands is the one read, saved or started with.
    void markUnmodified();

    CMainFrame* m_frame;
    CTools* m_toolsMenu = nullptr;
    CViewTools* m_tools = nullptr;
    std::unique_ptr<CPlayAids> m_aids;
    QSize m_total;
    int m_zoom = 100;
    PuzzleBytes m_unmodified{};        // what a save wrote, or would have written, at that moment
    bool m_unmodifiedAtPaint = true;   // the start's moment is its first paint, after the reset
    int m_clickX;  // client position of the last press, before the scroll offset
    int m_clickY;
};

}  // namespace kovra::ui
