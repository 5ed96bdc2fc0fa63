/*
 * Checks what a mouse press on the view changes in the puzzle and which part of the viewport it
 * asks to repaint. Each test hooks a PaintRecorder onto the viewport. press() empties the
 * recorder, sends a press and a release at a client point, then drains the event queue, so
 * painted() unions just the regions that one click caused. Tests compare that union with one cell,
 * the palette column or the whole viewport.
 */
#include "board/board.h"
#include "board/layout.h"
#include "ui/app/kovraapp.h"
#include "ui/window/kovraview.h"
#include "ui/window/mainframe.h"

#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "running_app.h"

#include <memory>
#include <vector>

namespace kovra::ui {
namespace {

using namespace layout;

// Records what the view's viewport is asked to paint, and the message showing at each paint.
class PaintRecorder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returning false below lets every paint reach the viewport; the filter only watches.
        if (event->type() == QEvent::Paint) {
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
            // The message index is read at paint time, so a test sees what message a paint made
            // during a long call showed.
            messages.push_back(puzzle.messageIndex);
        }
        return false;
    }
    std::vector<QRegion> regions;
    std::vector<int> messages;
};

class MouseTest : public RunningApp {
protected:
    void SetUp() override
    {
        RunningApp::SetUp();
        view()->viewport()->installEventFilter(&recorder);
    }
    void TearDown() override
    {
        // Removed before RunningApp::TearDown, so no later paint reaches the filter.
        view()->viewport()->removeEventFilter(&recorder);
        RunningApp::TearDown();
    }
    CKovraView* view() { return app->view(); }
    QWidget* viewport() { return view()->viewport(); }

    // A press at a client point of the view, and the paints that follow it.
    void press(Qt::MouseButton button, QPoint client)
    {
        // Flushing first keeps paints left over from setup out of the record.
        QApplication::processEvents();
        recorder.regions.clear();
        recorder.messages.clear();
        QTest::mousePress(viewport(), button, {}, client);
        // Read between press and release, so a test can tell whether the viewport captured the
        // mouse at the press.
        pressedGrabber = QWidget::mouseGrabber();
        QTest::mouseRelease(viewport(), button, {}, client);
        // Draining after the release lets queued repaints land in the recorder.
        QApplication::processEvents();
    }
    QRegion painted() const
    {
        QRegion all;
        for (const QRegion& region : recorder.regions)
            all += region;
        return all;
    }

    PaintRecorder recorder;
    QWidget* pressedGrabber = nullptr;
};

TEST_F(MouseTest, CreateModePlacesAndClearsWithCellRepaints)
{
    press(Qt::LeftButton, {cellLeft(2) + 5, cellTop(3) + 5});
    EXPECT_EQ(puzzle.grid[2][3], 1);
    // A cell square is 27 by 27 pixels from its top-left corner.
    EXPECT_EQ(painted(), QRegion(cellLeft(2), cellTop(3), 27, 27));
    EXPECT_EQ(pressedGrabber, viewport());        // captured at the press
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);  // released at the release

    press(Qt::RightButton, {cellLeft(2) + 5, cellTop(3) + 5});
    EXPECT_EQ(puzzle.grid[2][3], 0);
    EXPECT_EQ(painted(), QRegion(cellLeft(2), cellTop(3), 27, 27));

    press(Qt::RightButton, {cellLeft(2) + 5, cellTop(3) + 5});  // empty: nothing to repaint
    EXPECT_TRUE(painted().isEmpty());
}

TEST_F(MouseTest, PaletteChoiceRepaintsThePaletteColumn)
{
    // y = 50 + 27*4 + 3 lies in the fifth 27-pixel tile below the palette top at 50, hence number
    // 5.
    press(Qt::LeftButton, {paletteLeft(9) + 10, 50 + 27 * 4 + 3});
    EXPECT_EQ(puzzle.selectedNumber, 5);
    EXPECT_EQ(painted(), QRegion(QRect(QPoint(paletteLeft(9), 50), QPoint(paletteLeft(9) + 27, 27 * 9 + 104))));
}

TEST_F(MouseTest, PanelButtonsRepaintTheWholeView)
{
    press(Qt::LeftButton, {panelLeft(9) + 50, lowerPanelButtonTop + 10});  // "解答モードへ"
    EXPECT_EQ(puzzle.mode, modeSolveFresh);
    EXPECT_EQ(painted(), QRegion(viewport()->rect()));
}

TEST_F(MouseTest, ScrolledViewActsOnLogicalPositions)
{
    puzzle.boardWidth = 30;
    puzzle.boardHeight = 40;
    puzzle.initState = 0;
    viewport()->repaint();
    QApplication::processEvents();
    // Without this much room setValue would clamp, and the client-to-logical shift would not be
    // 100 and 200.
    ASSERT_GT(view()->verticalScrollBar()->maximum(), 200);
    ASSERT_GT(view()->horizontalScrollBar()->maximum(), 100);
    view()->horizontalScrollBar()->setValue(100);
    view()->verticalScrollBar()->setValue(200);
    QApplication::processEvents();

    // Cell (10, 12) is drawn at logical (268, 347), so at client (168, 147).
    press(Qt::LeftButton, {168 + 3, 147 + 3});
    EXPECT_EQ(puzzle.grid[10][12], 1);
    EXPECT_EQ(painted(), QRegion(168, 147, 27, 27));
}

TEST_F(MouseTest, AutoSolveShowsMessageFourWhileTheSolverRuns)
{
    puzzle.grid[1][1] = 1;
    puzzle.grid[3][1] = 1;
    puzzle.mode = modeSolveFresh;
    viewport()->repaint();
    QApplication::processEvents();
    recorder.messages.clear();

    // Only a press, with no processEvents: whatever is recorded when it returns was painted
    // synchronously inside the handler.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, {panelLeft(9) + 50, upperPanelButtonTop + 10});
    // The immediate repaint happened inside the press, with message 4 on the screen.
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages.front(), 4);
    // The solver has finished before the press returns.
    EXPECT_EQ(puzzle.mode, modeSolved);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, {panelLeft(9) + 50, upperPanelButtonTop + 10});
}

}  // namespace
}  // namespace kovra::ui
