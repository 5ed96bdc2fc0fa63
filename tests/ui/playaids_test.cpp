#include "board/board.h"
#include "board/layout.h"
#include "puzzlefile/puzzlefile.h"
#include "review/review.h"
#include "ui/window/commands.h"
#include "ui/window/kovraview.h"
#include "ui/window/mainframe.h"
#include "ui/window/marks.h"
#include "ui/window/playaids.h"
#include "ui/window/viewoptions.h"

#include <QAction>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "running_app.h"

#include <cstdlib>
#include <string>

namespace kovra::ui {
namespace {

using namespace layout;

std::string savedBytes()
{
    const PuzzleBytes bytes = encodePuzzleFile();
    return {reinterpret_cast<const char*>(bytes.data), bytes.size};
}

int pixelsOf(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

// Islands 1, 3, 3, 1 at the corners of a square; its one solution: a single run along the top,
// a double down the right, a single along the bottom.
void squareOfIslands(int mode)
{
    puzzle.grid[1][1] = 1;
    puzzle.grid[4][1] = 3;
    puzzle.grid[4][4] = 3;
    puzzle.grid[1][4] = 1;
    puzzle.mode = static_cast<std::uint8_t>(mode);
    puzzle.historyLength = 0;
}

class PlayAidsTest : public RunningApp {
protected:
    void SetUp() override
    {
        // The choices are remembered in the user's settings: here in a folder of the test's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        RunningApp::SetUp();
        app->frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app->frame()));
    }
    void TearDown() override
    {
        RunningApp::TearDown();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    CKovraView* view() { return app->view(); }
    CPlayAids* aids() { return app->view()->aids(); }
    void settle()
    {
        QApplication::processEvents();
        paint();
    }
    void click(int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(view()->viewport(), button, {}, QPoint(cellLeft(x) + 13, cellTop(y) + 13));
        settle();
    }
    void clickPalette(int n)
    {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                          QPoint(paletteLeft(puzzle.boardWidth) + 13, paletteTop + 27 * (n - 1) + 13));
        settle();
    }
    void clickPanel(int top)
    {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(panelLeft(puzzle.boardWidth) + 50, top + 17));
        settle();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(view(), k, modifiers);
        settle();
    }
    QImage shot() { return view()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    void solveTheSquareByHand()
    {
        click(2, 1);
        click(4, 2);
        click(4, 2);
        click(3, 4);
    }

    QTemporaryDir settings;
};

TEST_F(PlayAidsTest, NothingShowsUntilAsked)
{
    squareOfIslands(modeSolveFresh);
    click(2, 1);
    click(2, 1);  // a double run on a 1: over-full
    click(4, 3);
    const QImage image = shot();
    for (QColor colour : {mistakeColour, cursorColour, solvedSignColour})
        EXPECT_EQ(pixelsOf(image, colour), 0) << colour.name().toStdString();
}

TEST_F(PlayAidsTest, TheSignOfAHandSolveComesWithItsMoveAndGoes)
{
    squareOfIslands(modeSolveFresh);
    paint();
    click(2, 1);
    click(4, 2);
    click(4, 2);
    EXPECT_FALSE(aids()->solvedSignShown());
    const std::string before = savedBytes();
    QElapsedTimer shown;
    shown.start();
    click(3, 4);  // the last bridge: the paint that shows the move shows the sign
    ASSERT_TRUE(aids()->solvedSignShown());
    EXPECT_GT(pixelsOf(shot(), solvedSignColour), 2000);
    const std::string solved = savedBytes();
    EXPECT_NE(solved, before);

    // It goes by itself, not before two seconds, and leaves the puzzle's bytes as they were.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !aids()->solvedSignShown(); }, 10000));
    EXPECT_GE(shown.elapsed(), 2000);
    settle();
    EXPECT_EQ(pixelsOf(shot(), solvedSignColour), 0);
    EXPECT_EQ(savedBytes(), solved);
}

TEST_F(PlayAidsTest, TheNextPressTakesTheSignAway)
{
    squareOfIslands(modeSolveFresh);
    solveTheSquareByHand();
    ASSERT_TRUE(aids()->solvedSignShown());
    const std::string solved = savedBytes();
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));  // on nothing
    settle();
    EXPECT_FALSE(aids()->solvedSignShown());
    EXPECT_EQ(pixelsOf(shot(), solvedSignColour), 0);
    EXPECT_EQ(savedBytes(), solved);

    // A key is a press as well.
    clickPanel(upperPanelButtonTop);  // 一つ戻る
    app->router().route(ID_TOOLS_REDO);
    settle();
    ASSERT_TRUE(aids()->solvedSignShown());
    key(Qt::Key_Right);
    EXPECT_FALSE(aids()->solvedSignShown());

    // Marking an island done leaves the puzzle solved: no new sign.
    click(1, 4);
    click(1, 4, Qt::RightButton);
    EXPECT_FALSE(aids()->solvedSignShown());
}

TEST_F(PlayAidsTest, NoSignForTheAutoSolverNorWhenSwitchedOff)
{
    squareOfIslands(modeSolveFresh);
    clickPanel(upperPanelButtonTop);  // 自動解答
    EXPECT_EQ(puzzle.mode, modeSolved);
    EXPECT_TRUE(review::isSolved(puzzle));
    EXPECT_FALSE(aids()->solvedSignShown());

    clickPanel(lowerPanelButtonTop);  // 最初に戻る
    setAnnounceSolved(false);
    solveTheSquareByHand();
    EXPECT_FALSE(aids()->solvedSignShown());
    EXPECT_EQ(pixelsOf(shot(), solvedSignColour), 0);
    setAnnounceSolved(true);
}

TEST_F(PlayAidsTest, MistakesMarkedOnRequestAndClearedByTheNextPress)
{
    setShowMistakes(true);
    squareOfIslands(modeSolveFresh);
    puzzle.grid[1][8] = 1;
    puzzle.grid[3][8] = 1;
    settle();
    EXPECT_EQ(pixelsOf(shot(), mistakeColour), 0) << "a fresh puzzle has no mistake";
    // The left edge of an island's ring, on its middle row.
    const auto ringed = [&](const QImage& image, int x, int y) {
        const QColor c = image.pixelColor(cellLeft(x) + 2, cellTop(y) + 14);
        return std::abs(c.red() - mistakeColour.red()) + std::abs(c.green() - mistakeColour.green()) +
                   std::abs(c.blue() - mistakeColour.blue()) < 24;
    };

    click(2, 8);  // the two 1s full: a group closed off from the square
    QImage image = shot();
    EXPECT_GT(pixelsOf(image, mistakeColour), 40);
    EXPECT_TRUE(ringed(image, 1, 8));
    EXPECT_TRUE(ringed(image, 3, 8));
    EXPECT_FALSE(ringed(image, 1, 1));

    click(2, 8, Qt::RightButton);
    click(2, 1);
    click(2, 1);
    click(4, 2);
    click(4, 2);  // the 1 at (1, 1) carries 2, the 3 at (4, 1) carries 4
    image = shot();
    EXPECT_TRUE(ringed(image, 1, 1));
    EXPECT_TRUE(ringed(image, 4, 1));
    EXPECT_FALSE(ringed(image, 1, 8));

    clickPanel(upperPanelButtonTop);  // 一つ戻る: the 3 carries 3, the 3 below can still reach the 1
    image = shot();
    EXPECT_TRUE(ringed(image, 1, 1));
    EXPECT_FALSE(ringed(image, 4, 1));
    EXPECT_FALSE(ringed(image, 4, 4));
    clickPanel(upperPanelButtonTop);
    clickPanel(upperPanelButtonTop);
    EXPECT_EQ(pixelsOf(shot(), mistakeColour), 0) << "taken back to a single run along the top";
    click(2, 1);  // double again

    EXPECT_TRUE(ringed(shot(), 1, 1));
    setShowMistakes(false);
    settle();
    EXPECT_EQ(pixelsOf(shot(), mistakeColour), 0) << "switched off";

    // Create mode marks nothing, whatever its board holds.
    setShowMistakes(true);
    puzzle.mode = modeCreate;
    settle();
    EXPECT_EQ(pixelsOf(shot(), mistakeColour), 0) << "create mode";
    setShowMistakes(false);
}

TEST_F(PlayAidsTest, RedoByMenuAndCtrlYUntilANewMove)
{
    squareOfIslands(modeSolveFresh);
    click(2, 1);
    click(1, 3);
    click(1, 1);
    const std::string three = savedBytes();
    QMenu* tools = app->frame()->toolsMenu();
    QAction* item = app->frame()->action(ID_TOOLS_REDO);
    ASSERT_NE(item, nullptr);
    emit tools->aboutToShow();
    EXPECT_FALSE(item->isEnabled());

    clickPanel(upperPanelButtonTop);  // 一つ戻る
    const std::string two = savedBytes();
    clickPanel(upperPanelButtonTop);
    emit tools->aboutToShow();
    EXPECT_TRUE(item->isEnabled());

    QTest::keyClick(app->frame(), Qt::Key_Y, Qt::ControlModifier);
    settle();
    EXPECT_EQ(savedBytes(), two);
    item->trigger();
    settle();
    EXPECT_EQ(savedBytes(), three);
    emit tools->aboutToShow();
    EXPECT_FALSE(item->isEnabled());

    clickPanel(upperPanelButtonTop);
    click(4, 2);  // a new move: what was taken back is gone
    const std::string moved = savedBytes();
    emit tools->aboutToShow();
    EXPECT_FALSE(item->isEnabled());
    QTest::keyClick(app->frame(), Qt::Key_Y, Qt::ControlModifier);
    settle();
    EXPECT_EQ(savedBytes(), moved);
}

TEST_F(PlayAidsTest, ARedoThatSolvesShowsTheSign)
{
    squareOfIslands(modeSolveFresh);
    solveTheSquareByHand();
    clickPanel(upperPanelButtonTop);
    EXPECT_FALSE(aids()->solvedSignShown());
    app->router().route(ID_TOOLS_REDO);
    settle();
    EXPECT_TRUE(aids()->solvedSignShown());
}

// One game twice from the same start, by the mouse and by the keys: the same bytes.
TEST_F(PlayAidsTest, KeysSaveTheBytesOfTheClicksTheyStandFor)
{
    const auto start = [&] {
        resetPuzzleState();
        settle();
    };
    start();
    clickPalette(2);
    click(1, 1);
    clickPalette(3);
    click(4, 1);
    clickPalette(2);
    click(4, 4);
    click(4, 4, Qt::RightButton);
    clickPalette(2);
    click(4, 4);
    clickPalette(1);
    click(1, 4);
    clickPanel(lowerPanelButtonTop);  // 解答モードへ
    click(1, 3);
    click(2, 1);
    click(4, 2);
    click(4, 2);
    click(4, 1);
    clickPanel(upperPanelButtonTop);  // 一つ戻る
    click(3, 1, Qt::RightButton);
    const std::string byMouse = savedBytes();
    EXPECT_EQ(pixelsOf(shot(), cursorColour), 0);

    start();
    key(Qt::Key_Right);  // shows the cursor on (1, 1)
    EXPECT_GT(pixelsOf(shot(), cursorColour), 0);
    key(Qt::Key_2);
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Right);
    key(Qt::Key_3);
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Down);
    key(Qt::Key_2);
    key(Qt::Key_Delete);
    key(Qt::Key_2);
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Left);
    key(Qt::Key_1);
    clickPanel(lowerPanelButtonTop);  // no key for the panel
    key(Qt::Key_Up);  // the press hid the cursor: this shows it again, on the island at (1, 4)
    key(Qt::Key_Up, Qt::ShiftModifier);
    key(Qt::Key_Up);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Right);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Return);
    clickPanel(upperPanelButtonTop);
    key(Qt::Key_Left);  // the press hid the cursor: this shows it, on (4, 1)
    key(Qt::Key_Left, Qt::ControlModifier);
    key(Qt::Key_Right);                       // nothing further right
    key(Qt::Key_Left, Qt::ControlModifier);  // the run is gone: a right press on water
    EXPECT_EQ(savedBytes(), byMouse);
    EXPECT_EQ(aids()->cursor().x, 4);
}

}  // namespace
}  // namespace kovra::ui
