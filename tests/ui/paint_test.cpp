#include "board/board.h"
#include "board/layout.h"
#include "ui/picture/atlas.h"
#include "ui/picture/paint.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace kovra::ui {
namespace {

using namespace layout;

QImage atlasImage() { return atlas::pixmap().toImage().convertToFormat(QImage::Format_RGB32); }

// Paints the view as drawBoard does into an image filled with a colour no picture uses, so a
// pixel the paint leaves alone shows.
QImage paintView(int width = 1100, int height = 1300, QColor before = QColor(1, 2, 3))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(before);
    QPainter painter(&image);
    drawBoard(painter, atlas::pixmap(), puzzle);
    return image;
}

// Whether the painted image shows `source` of the atlas at `dest`, pixel for pixel.
::testing::AssertionResult showsPicture(const QImage& painted, QPoint dest, QRect source)
{
    const QImage atlas = atlasImage();
    for (int dy = 0; dy < source.height(); ++dy)
        for (int dx = 0; dx < source.width(); ++dx) {
            QRgb want = atlas.pixel(source.x() + dx, source.y() + dy);
            QRgb got = painted.pixel(dest.x() + dx, dest.y() + dy);
            if (want != got)
                return ::testing::AssertionFailure()
                       << "pixel (" << dest.x() + dx << ", " << dest.y() + dy << ") is " << std::hex << got
                       << ", atlas (" << std::dec << source.x() + dx << ", " << source.y() + dy << ") is "
                       << std::hex << want;
        }
    return ::testing::AssertionSuccess();
}

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetPuzzleState();
        resetBoard();
    }
};

TEST_F(PaintTest, EveryCellCodeShowsItsPicture)
{
    puzzle.mode = modeSolveMoved;
    const int codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 31};
    int i = 0;
    for (int code : codes) {
        puzzle.grid[1 + i % 9][1 + i / 9] = static_cast<std::uint8_t>(code);
        ++i;
    }
    puzzle.grid[9][9] = cellVertical2;
    const QImage image = paintView();
    i = 0;
    for (int code : codes) {
        const int x = 1 + i % 9, y = 1 + i / 9;
        ++i;
        SCOPED_TRACE(code);
        const QPoint at(cellLeft(x), cellTop(y));
        // Bridge squares: the next square overlaps their last column and row; check the rest.
        QRect source;
        QPoint dest = at;
        if (isIsland(code)) {
            source = atlas::island(code);
            dest += QPoint(1, 1);
        } else if (isDoneIsland(code)) {
            source = atlas::doneIsland(code - 10);
            dest += QPoint(1, 1);
        } else {
            source = (code == 21 ? atlas::horizontal1 : code == 22 ? atlas::horizontal2 : atlas::vertical1)
                         .adjusted(0, 0, -1, -1);
        }
        EXPECT_TRUE(showsPicture(image, dest, source));
    }
    EXPECT_TRUE(showsPicture(image, {cellLeft(9), cellTop(9)}, atlas::vertical2));
    // An empty square in a solve mode: plain, no grid lines.
    EXPECT_TRUE(showsPicture(image, {cellLeft(5), cellTop(5)}, atlas::emptySolve));
}

TEST_F(PaintTest, EmptySquaresHaveGridLinesOnlyInCreateMode)
{
    QImage create = paintView();
    EXPECT_TRUE(showsPicture(create, {cellLeft(9), cellTop(9)}, atlas::emptyCreate));
    EXPECT_EQ(QColor(create.pixel(cellLeft(3), cellTop(3) + 5)), QColor(192, 192, 192));
    puzzle.mode = modeSolveFresh;
    QImage solve = paintView();
    EXPECT_TRUE(showsPicture(solve, {cellLeft(9), cellTop(9)}, atlas::emptySolve));
    EXPECT_EQ(QColor(solve.pixel(cellLeft(3), cellTop(3) + 5)), QColor(Qt::white));
}

TEST_F(PaintTest, OddCellCodesShowTheBackground)
{
    // Codes only a damaged file brings have no picture: their square shows the background.
    for (int code : {9, 10, 19, 23, 33, 99, 100, 255}) {
        puzzle.grid[4][4] = static_cast<std::uint8_t>(code);
        QImage image = paintView();
        EXPECT_EQ(QColor(image.pixel(cellLeft(4) + 13, cellTop(4) + 13)), viewBackground) << code;
        EXPECT_EQ(QColor(image.pixel(cellLeft(4) + 1, cellTop(4) + 1)), viewBackground) << code;
    }
}

// The picture is the same whatever the view showed before: every pixel is a picture, a band or
// the white background. Islands all round the edge leave the rims of their squares to nobody
// (and two islands side by side their shared line), odd codes their whole square, a mode
// outside 0..3 its two button slots.
TEST_F(PaintTest, EveryPixelIsPaintedWhateverLayThereBefore)
{
    struct Row {
        int w, h, mode;
    };
    for (auto [w, h, mode] : {Row{9, 9, 0}, Row{6, 6, 1}, Row{30, 40, 2}, Row{7, 7, 7}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << " mode " << mode);
        puzzle.boardWidth = static_cast<std::uint8_t>(w);
        puzzle.boardHeight = static_cast<std::uint8_t>(h);
        resetBoard();
        puzzle.mode = static_cast<std::uint8_t>(mode);
        for (int x = 1; x <= w; ++x) {
            puzzle.grid[x][1] = static_cast<std::uint8_t>(1 + x % 8);
            puzzle.grid[x][h] = static_cast<std::uint8_t>(11 + x % 8);
        }
        for (int y = 2; y < h; ++y) {
            puzzle.grid[1][y] = static_cast<std::uint8_t>(1 + y % 8);
            puzzle.grid[w][y] = static_cast<std::uint8_t>(11 + y % 8);
        }
        puzzle.grid[3][3] = 9;
        puzzle.grid[4][4] = cellHorizontal1;

        const QImage image = paintView(27 * w + 400, 27 * h + 200);
        EXPECT_EQ(image, paintView(27 * w + 400, 27 * h + 200, Qt::black));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_NE(image.pixel(x, y), qRgb(1, 2, 3)) << "untouched at " << x << "," << y;

        const QPoint rims[] = {
            {cellLeft(1), cellTop(2) + 13},          // left edge
            {cellLeft(2) + 13, cellTop(1)},          // top edge
            {cellLeft(w) + 27, cellTop(2) + 13},     // right edge
            {cellLeft(2) + 13, cellTop(h) + 27},     // bottom edge
            {cellLeft(1), cellTop(1)},               // corners
            {cellLeft(w) + 27, cellTop(h) + 27},
            {cellLeft(2), cellTop(1) + 13},          // between two islands
            {cellLeft(3) + 13, cellTop(3) + 13},     // inside the odd code's square
        };
        for (QPoint p : rims)
            EXPECT_EQ(QColor(image.pixel(p)), viewBackground) << p.x() << "," << p.y();
        if (mode == 7) {
            EXPECT_EQ(QColor(image.pixel(panelLeft(w) + 50, upperPanelButtonTop + 10)), viewBackground);
            EXPECT_EQ(QColor(image.pixel(panelLeft(w) + 50, lowerPanelButtonTop + 10)), viewBackground);
        }
        const QColor bandProbes[] = {image.pixel(0, 0), image.pixel(300, 40), image.pixel(10, 200),
                                     image.pixel(30, 27 * h + 60), image.pixel(27 * w + 40, 100),
                                     image.pixel(27 * w + 100, 100), image.pixel(27 * w + 70, 280),
                                     image.pixel(27 * w + 150, 60), image.pixel(27 * w + 150, 130),
                                     image.pixel(27 * w + 150, 200), image.pixel(27 * w + 150, 300),
                                     image.pixel(27 * w + 300, 100)};
        for (const QColor& c : bandProbes)
            EXPECT_EQ(c, teal) << w << "x" << h;
    }
}

TEST_F(PaintTest, TitleAndPanelByMode)
{
    struct Row {
        int mode;
        const QRect* upper;
        const QRect* lower;
        const QRect* label;
        bool palette;
    };
    const Row rows[] = {
        {0, &atlas::buttonClearAll, &atlas::buttonToSolve, &atlas::labelCreate, true},
        {1, &atlas::buttonAutoSolve, &atlas::buttonToCreate, &atlas::labelSolve, false},
        {2, &atlas::buttonBackOne, &atlas::buttonBackToStart, &atlas::labelSolve, false},
        {3, &atlas::buttonClearAll, &atlas::buttonBackToStart, &atlas::labelSolve, false},
        {7, nullptr, nullptr, &atlas::labelSolve, false},
    };
    const int left = panelLeft(9);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        puzzle.mode = static_cast<std::uint8_t>(row.mode);
        const QImage image = paintView();
        EXPECT_TRUE(showsPicture(image, {10, 5}, atlas::title));
        EXPECT_TRUE(showsPicture(image, {left, 90}, *row.label));
        if (row.upper) {
            EXPECT_TRUE(showsPicture(image, {left, 150}, *row.upper));
            EXPECT_TRUE(showsPicture(image, {left, 210}, *row.lower));
        } else {
            EXPECT_EQ(QColor(image.pixel(left + 50, 160)), viewBackground);
            EXPECT_EQ(QColor(image.pixel(left + 50, 220)), viewBackground);
        }
        if (row.palette) {
            // Tiles 2..8 of the strip; tile 1 carries the highlight.
            EXPECT_TRUE(showsPicture(image, {paletteLeft(9), 77}, atlas::paletteStrip.adjusted(0, 27, 0, 0)));
        } else {
            for (int k = 0; k < 8; ++k)
                EXPECT_TRUE(showsPicture(image, {paletteLeft(9), 50 + 27 * k}, atlas::blankPaletteTile));
        }
    }
}

TEST_F(PaintTest, PaletteHighlightSitsOnTheChosenTile)
{
    for (int s : {1, 4, 8}) {
        puzzle.selectedNumber = static_cast<std::uint8_t>(s);
        const QImage image = paintView();
        EXPECT_TRUE(showsPicture(image, {paletteLeft(9), 27 * s + 23}, atlas::paletteHighlight(s))) << s;
        const int other = s == 1 ? 2 : 1;  // another tile keeps the plain strip
        EXPECT_TRUE(showsPicture(image, {paletteLeft(9), 50 + 27 * (other - 1)}, QRect(28, 27 * (other - 1), 28, 27)));
    }
    // selectedNumber 8: highlight at y 239, copied from (56, 189).
    EXPECT_EQ(atlas::paletteHighlight(8).topLeft(), QPoint(56, 189));
}

TEST_F(PaintTest, StatusTextYellowForMessagesOneToSevenOnly)
{
    const QRect textArea(30, 30, 22 * 16, 20);
    for (int index : {0, 1, 2, 3, 4, 5, 6, 7, 8, 200}) {
        puzzle.messageIndex = static_cast<std::uint8_t>(index);
        const QImage image = paintView().copy(textArea);
        int yellow = 0, other = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                QColor c = image.pixel(x, y);
                yellow += c == statusYellow;
                other += c != statusYellow && c != teal;
            }
        EXPECT_EQ(other, 0) << index;
        if (index >= 1 && index <= 7)
            EXPECT_GT(yellow, 40) << index;
        else
            EXPECT_EQ(yellow, 0) << index;
    }
}

TEST_F(PaintTest, StatusLineFitsAboveTheBoard)
{
    const QFontMetrics metrics(statusFont());
    EXPECT_LE(30 + metrics.height(), 50);
    // All 44 half-width cells of text are laid out, full-width spaces included.
    EXPECT_EQ(metrics.horizontalAdvance(QString::fromUtf8(statusMessages[0])),
              metrics.horizontalAdvance(QString::fromUtf8(statusMessages[5])));
}

TEST_F(PaintTest, DamagedSizesAndNumbersStayInsideGridAndAtlas)
{
    // A file may bring any byte; the paint must neither index beyond the grid nor copy beyond
    // the atlas.
    puzzle.boardWidth = 255;
    puzzle.boardHeight = 255;
    puzzle.selectedNumber = 0;
    QImage image(200, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    drawBoard(painter, atlas::pixmap(), puzzle);
    puzzle.selectedNumber = 200;
    drawBoard(painter, atlas::pixmap(), puzzle);
    SUCCEED();
}

}  // namespace
}  // namespace kovra::ui
