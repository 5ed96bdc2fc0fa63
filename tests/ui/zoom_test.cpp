#include "board/board.h"
#include "board/layout.h"
#include "puzzlefile/puzzlefile.h"
#include "ui/picture/atlas.h"
#include "ui/picture/paint.h"
#include "ui/window/commands.h"
#include "ui/window/kovraview.h"
#include "ui/window/mainframe.h"
#include "ui/window/viewoptions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include "running_app.h"

#include <cmath>
#include <cstring>
#include <set>

namespace kovra::ui {
namespace {

using namespace layout;

TEST(ZoomSteps, StepAndStopAtTheEnds)
{
    const struct {
        int from, direction, to;
    } rows[] = {
        {100, 1, 150}, {150, 1, 200}, {300, 1, 400}, {400, 1, 400}, {400, -1, 300},
        {150, -1, 100}, {100, -1, 100}, {175, 1, 200}, {175, -1, 150}, {50, 1, 100}, {900, -1, 400},
    };
    for (const auto& row : rows)
        EXPECT_EQ(nextZoomStep(row.from, row.direction), row.to) << row.from << " " << row.direction;
}

TEST(ZoomLayout, WindowSizeScalesTheViewAndItsCapsAndIsThePlainOneAt100)
{
    for (int w = 1; w <= 40; ++w)
        for (int h = 1; h <= 40; ++h) {
            ASSERT_EQ(zoomedWindowSize(w, h, 100), windowSize(w, h)) << w << "x" << h;
            const Size plain = windowSize(w, h), doubled = zoomedWindowSize(w, h, 200);
            ASSERT_EQ(doubled.width - 20, 2 * (plain.width - 20));
            ASSERT_EQ(doubled.height - 50, 2 * (plain.height - 50));
        }
}

// A board with every kind of picture: islands, done islands, bridges of both kinds both ways.
void layMixedBoard(std::uint8_t mode)
{
    resetPuzzleState();
    resetBoard();
    puzzle.mode = mode;
    puzzle.messageIndex = 2;
    puzzle.grid[1][1] = 3;
    puzzle.grid[2][1] = cellHorizontal2;
    puzzle.grid[3][1] = 14;
    puzzle.grid[1][2] = cellVertical1;
    puzzle.grid[1][3] = 8;
    puzzle.grid[5][5] = 1;
    puzzle.grid[5][6] = cellVertical2;
    puzzle.grid[5][7] = 2;
    puzzle.grid[6][7] = cellHorizontal1;
    puzzle.grid[7][7] = 5;
}

QImage paintAt(double scale)
{
    const Size plain = paintScrollSize(puzzle.boardWidth, puzzle.boardHeight);
    QImage image(int(std::ceil(plain.width * scale)), int(std::ceil(plain.height * scale)), QImage::Format_RGB32);
    image.fill(QColor(1, 2, 3));
    QPainter painter(&image);
    drawBoard(painter, atlas::pixmapAt(scale), puzzle, scale);
    return image;
}

// Zoomed, the picture is the plain one drawn for more pixels: every pixel in the sixteen colours
// (nothing smoothed), nothing left unpainted (the fill colour is none of them), and the plain
// picture where each plain pixel's block is sampled in its middle, save for the few pixels where
// a rounder disc or a finer digit differs.
TEST(ZoomPaint, ZoomedPictureIsThePlainOneSharp)
{
    const std::set<QRgb> sixteen = {0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080,
                                    0xff008080, 0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
                                    0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};
    for (std::uint8_t mode : {modeCreate, modeSolveMoved}) {
        layMixedBoard(mode);
        const QImage plain = paintAt(1.0);
        for (double scale : {1.5, 2.0, 3.0, 4.0}) {
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << ", scale " << scale);
            const QImage zoomed = paintAt(scale);
            int offPalette = 0;
            for (int y = 0; y < zoomed.height(); ++y)
                for (int x = 0; x < zoomed.width(); ++x)
                    offPalette += !sixteen.count(zoomed.pixel(x, y));
            EXPECT_EQ(offPalette, 0);
            // Between whole numbers a one-pixel line within a picture is one or two pixels wide,
            // depending on where the picture starts: the places are checked at whole zooms.
            if (scale != std::floor(scale))
                continue;
            // Below the lettering of the title and status line, which a finer face draws otherwise.
            int differ = 0;
            for (int y = boardTop; y < plain.height(); ++y)
                for (int x = 0; x < plain.width(); ++x)
                    differ += plain.pixel(x, y) != zoomed.pixel(int((x + 0.5) * scale), int((y + 0.5) * scale));
            EXPECT_LT(differ, plain.width() * (plain.height() - boardTop) / 100) << differ << " pixels differ";
        }
    }
}

// At 200 % an island's outline is two pixels of black between white, row and column alike: drawn
// for the size, not a blown-up or smoothed single line.
TEST(ZoomPaint, IslandOutlineIsTwoPixelsSharpAt200)
{
    layMixedBoard(modeSolveMoved);
    const QImage zoomed = paintAt(2.0);
    const QPoint centre(2 * (cellLeft(5) + 14), 2 * (cellTop(5) + 14));  // the disc's, in pixels
    for (QPoint step : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) {
        SCOPED_TRACE(testing::Message() << step.x() << "," << step.y());
        std::string runs;  // one letter per run of a colour, from just off the centre outwards
        QPoint at = centre + step * 18;  // past the digit
        for (int i = 0; i < 20; ++i, at += step) {
            const QRgb pixel = zoomed.pixel(at);
            ASSERT_TRUE(pixel == 0xffffffff || pixel == 0xff000000) << std::hex << pixel;
            const char letter = pixel == 0xffffffff ? 'w' : 'b';
            if (runs.empty() || runs.back() != letter)
                runs += letter;
            if (letter == 'b') {
                ASSERT_EQ(zoomed.pixel(at + step), 0xff000000u) << "the outline is one pixel wide";
                EXPECT_EQ(zoomed.pixel(at + 2 * step), 0xffffffffu) << "the outline is wider than two pixels";
                break;
            }
        }
        EXPECT_EQ(runs, "wb");
    }
}

class ZoomTest : public RunningApp {
protected:
    void SetUp() override
    {
        setViewOptions(ViewOptions{});
        RunningApp::SetUp();
    }
    void TearDown() override
    {
        RunningApp::TearDown();
        setViewOptions(ViewOptions{});
    }
    void command(int id)
    {
        ASSERT_TRUE(app->router().route(id));
        paint();
    }
    static QVariant stored(const char* key)
    {
        return QSettings(QStringLiteral("kovra"), QStringLiteral("kovra")).value(QStringLiteral("view/") + key);
    }
};

TEST_F(ZoomTest, TheViewMenuStandsBetweenSizeAndTools)
{
    QStringList captions;
    QMenu* view = nullptr;
    for (QAction* top : app->frame()->menuBar()->actions()) {
        captions << top->text();
        if (top->text() == QStringLiteral("表示(&V)"))
            view = top->menu();
    }
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(captions.indexOf(QStringLiteral("表示(&V)")), captions.indexOf(QStringLiteral("ｻｲｽﾞ変更(&S)")) + 1);
    EXPECT_EQ(captions.indexOf(QStringLiteral("ﾂｰﾙ(&T)")), captions.indexOf(QStringLiteral("表示(&V)")) + 1);
    QStringList items;
    for (QAction* item : view->actions())
        items << (item->isSeparator() ? QStringLiteral("-")
                                      : item->text() + (item->isCheckable() ? (item->isChecked() ? "[x]" : "[ ]") : ""));
    EXPECT_EQ(items, QStringList({"拡大(&I)", "縮小(&O)", "100%(&0)", "窓に合わせる(&F)[ ]", "-", "誤りを表示(&M)[ ]",
                                  "完成を知らせる(&S)[x]"}));
}

// The zoom steps through the menu's commands; the window and the scrollable size follow it, the
// window held to the screen; 100% brings the plain window back.
TEST_F(ZoomTest, ZoomCommandsResizeWindowAndScrollableSize)
{
    const QSize screen = app->frame()->screen()->availableGeometry().size();
    const struct {
        int command, zoom;
    } steps[] = {{ID_VIEW_ZOOM_IN, 150}, {ID_VIEW_ZOOM_IN, 200}, {ID_VIEW_ZOOM_OUT, 150}, {ID_VIEW_ZOOM_IN, 200},
                 {ID_VIEW_ZOOM_IN, 250}, {ID_VIEW_ZOOM_IN, 300}, {ID_VIEW_ZOOM_IN, 400}, {ID_VIEW_ZOOM_IN, 400},
                 {ID_VIEW_ZOOM_RESET, 100}, {ID_VIEW_ZOOM_OUT, 100}};
    for (const auto& step : steps) {
        command(step.command);
        SCOPED_TRACE(step.zoom);
        EXPECT_EQ(app->view()->zoomPercent(), step.zoom);
        const Size window = zoomedWindowSize(9, 9, step.zoom);
        EXPECT_EQ(app->frame()->frameGeometry().size(), QSize(window.width, window.height).boundedTo(screen));
        const Size scroll = paintScrollSize(9, 9);
        // A part of a pixel is a pixel more to scroll to.
        EXPECT_EQ(app->view()->scrollSizes(),
                  QSize((scroll.width * step.zoom + 99) / 100, (scroll.height * step.zoom + 99) / 100));
        EXPECT_EQ(stored("zoom").toInt(), step.zoom);
    }
    EXPECT_EQ(app->frame()->frameGeometry().size(), QSize(483, 413));
}

// Every choice of the menu is remembered: the next start has it on the menu and in force.
TEST_F(ZoomTest, ChoicesAreRememberedForTheNextStart)
{
    command(ID_VIEW_ZOOM_IN);
    command(ID_VIEW_ZOOM_IN);
    command(ID_VIEW_SHOW_MISTAKES);
    command(ID_VIEW_ANNOUNCE_SOLVED);
    EXPECT_TRUE(showMistakes());
    EXPECT_FALSE(announceSolved());
    EXPECT_TRUE(app->frame()->action(ID_VIEW_SHOW_MISTAKES)->isChecked());
    EXPECT_FALSE(app->frame()->action(ID_VIEW_ANNOUNCE_SOLVED)->isChecked());

    app.reset();
    start({QStringLiteral("kovra")});
    EXPECT_EQ(app->view()->zoomPercent(), 200);
    EXPECT_TRUE(showMistakes());
    EXPECT_FALSE(announceSolved());
    EXPECT_TRUE(app->frame()->action(ID_VIEW_SHOW_MISTAKES)->isChecked());
    EXPECT_FALSE(app->frame()->action(ID_VIEW_ANNOUNCE_SOLVED)->isChecked());
    const Size window = zoomedWindowSize(9, 9, 200);
    EXPECT_EQ(app->frame()->frameGeometry().size(),
              QSize(window.width, window.height).boundedTo(app->frame()->screen()->availableGeometry().size()));

    // A stored zoom that is no step is not taken.
    app.reset();
    QSettings(QStringLiteral("kovra"), QStringLiteral("kovra")).setValue(QStringLiteral("view/zoom"), 333);
    start({QStringLiteral("kovra")});
    EXPECT_EQ(app->view()->zoomPercent(), 100);
}

// Following the window, the zoom is the largest step at which the whole picture fits the view;
// a zoom chosen by hand ends that.
TEST_F(ZoomTest, FitToWindowTakesTheLargestZoomThatFits)
{
    command(ID_VIEW_FIT_WINDOW);
    EXPECT_TRUE(app->frame()->action(ID_VIEW_FIT_WINDOW)->isChecked());
    const Size picture = paintScrollSize(9, 9);  // 463 x 363
    const struct {
        int width, height, zoom;
    } rows[] = {{300, 300, 100}, {picture.width * 2, picture.height * 2 - 1, 150},
                {picture.width * 2, picture.height * 2, 200}, {picture.width * 3 + 10, picture.height * 4, 300}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height);
        app->view()->resize(row.width, row.height);
        QApplication::processEvents();
        EXPECT_EQ(app->view()->zoomPercent(), row.zoom);
    }
    EXPECT_TRUE(stored("fitToWindow").toBool());
    command(ID_VIEW_ZOOM_OUT);
    EXPECT_FALSE(app->frame()->action(ID_VIEW_FIT_WINDOW)->isChecked());
    EXPECT_EQ(app->view()->zoomPercent(), 250);
}

// A press at any zoom is the press on the same point of the plain picture: one game played at 100 %
// and at 200 % saves the same bytes. The paint ends set to view coordinates, for what is drawn over it.
TEST_F(ZoomTest, PressesAtAZoomAreThePlainOnesAndThePaintEndsInViewCoordinates)
{
    // Create mode: islands from the palette, then to solve mode and bridges.
    const auto cell = [](int x, int y) { return QPoint(cellLeft(x) + 13, cellTop(y) + 13); };
    const auto palette = [](int n) { return QPoint(paletteLeft(9) + 13, paletteTop + 27 * (n - 1) + 13); };
    const QPoint toSolve(panelLeft(9) + 50, lowerPanelButtonTop + 17);
    const std::vector<std::pair<Qt::MouseButton, QPoint>> game = {
        {Qt::LeftButton, palette(2)}, {Qt::LeftButton, cell(1, 1)}, {Qt::LeftButton, cell(4, 1)},
        {Qt::LeftButton, palette(3)}, {Qt::LeftButton, cell(9, 9)}, {Qt::LeftButton, cell(4, 9)},
        {Qt::LeftButton, palette(1)}, {Qt::LeftButton, cell(1, 9)}, {Qt::RightButton, cell(1, 9)},
        {Qt::LeftButton, cell(1, 9)}, {Qt::LeftButton, toSolve},    {Qt::LeftButton, cell(2, 1)},
        {Qt::LeftButton, cell(2, 1)}, {Qt::LeftButton, cell(4, 5)}, {Qt::LeftButton, cell(6, 9)},
        {Qt::RightButton, cell(6, 9)}, {Qt::LeftButton, cell(6, 9)},
    };
    std::vector<QByteArray> saved;
    for (int zoom : {100, 200, 300}) {
        SCOPED_TRACE(zoom);
        app.reset();
        resetPuzzleState();
        start({QStringLiteral("kovra")});
        while (app->view()->zoomPercent() < zoom)
            command(ID_VIEW_ZOOM_IN);
        ASSERT_EQ(app->view()->zoomPercent(), zoom);
        app->view()->horizontalScrollBar()->setValue(0);
        app->view()->verticalScrollBar()->setValue(0);
        for (const auto& [button, point] : game) {
            // The last pixel of the logical pixel's block: a rounding up would leave it.
            const QPoint at = point * zoom / 100 + QPoint(zoom / 100 - 1, zoom / 100 - 1);
            const QPoint scroll = app->view()->scrollPosition();
            QTest::mouseClick(app->view()->viewport(), button, {}, at - scroll);
            paint();
        }
        const PuzzleBytes bytes = encodePuzzleFile();
        saved.emplace_back(reinterpret_cast<const char*>(bytes.data), int(bytes.size));

        QImage image(app->view()->viewport()->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        app->view()->OnDraw(painter);
        EXPECT_EQ(painter.transform(), app->view()->logicalToWidget());
        EXPECT_EQ(painter.transform().map(QPoint(100, 40)), QPoint(100, 40) * zoom / 100 - app->view()->scrollPosition());
    }
    EXPECT_EQ(puzzle.mode, modeSolveMoved);
    EXPECT_EQ(saved[1], saved[0]);
    EXPECT_EQ(saved[2], saved[0]);
}

}  // namespace
}  // namespace kovra::ui
