/*
 * Renders the printed page into images at one pixel per 0.1 mm and checks where the ink falls: the
 * pitch and font table, the title alone on an empty board, circles with blue digits, bridge lines,
 * heavier digits and the extent of the largest board. PrintTest resets the shared puzzle state
 * before each test and sizes the board through setSize, and printToImage paints that state through
 * OnPrintPage. Cell (x, y) starts at page unit 100 + x * pitch across and 300 + y * pitch down.
 * PrintCommandTest drives the real print and preview commands of a running app instead.
 */
#include "board/board.h"
#include "ui/app/kovraapp.h"
#include "ui/picture/printing.h"
#include "ui/picture/printpage.h"
#include "ui/window/kovraview.h"

#include "modal.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPicture>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "running_app.h"

#include <memory>

namespace kovra::ui {
namespace {

// At 254 dots per inch one page unit (0.1 mm) is one pixel, and page y -v is pixel row v.
constexpr double unitDpi = 254.0;
const QRgb white = qRgb(255, 255, 255);

// The default is 210 by 297 mm in page units, so a whole A4 page maps pixel for pixel; tests that
// look only at the top-left cells pass 600 or 800 to keep the image small.
QImage printToImage(int width = 2100, int height = 2970)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    OnPrintPage(painter, unitDpi, puzzle);
    return image;
}

bool isDark(QRgb pixel) { return qGray(pixel) < 128; }
// The thresholds leave out the black circle pen and grey fringes, so only the blue of the digits
// counts.
bool isBlueish(QRgb pixel) { return qBlue(pixel) > 150 && qRed(pixel) < 120 && qGreen(pixel) < 120; }

// Counts every pixel that is not pure white, both edges inclusive, so QRect(l, t, w, h) covers
// exactly w * h pixels and anti-aliased grey counts as ink.
int inkIn(const QImage& image, const QRect& area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += image.pixel(x, y) != white;
    return ink;
}

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetPuzzleState();
        setSize(9, 9);
    }
    static void setSize(int w, int h)
    {
        puzzle.boardWidth = static_cast<std::uint8_t>(w);
        puzzle.boardHeight = static_cast<std::uint8_t>(h);
        resetBoard();
    }
};

TEST_F(PrintTest, PitchAndFontByBoardSize)
{
    struct Row {
        int w, h, pitch, font, half, line, indent;
    };
    // Rows sit at the band edges: 17 x 23 is the largest board at pitch 100, 18 wide or 24 high
    // drops to 75, 24 wide or 32 high to 50. The rest follow the pitch: font 0.8 pitch, half pitch
    // / 2 truncated, line pitch / 10, indent 0.28 pitch; at 75 that gives 60, 37, 7 and 21.
    const Row rows[] = {
        {9, 9, 100, 80, 50, 10, 28},   {17, 23, 100, 80, 50, 10, 28}, {18, 6, 75, 60, 37, 7, 21},
        {6, 24, 75, 60, 37, 7, 21},    {23, 31, 75, 60, 37, 7, 21},   {24, 6, 50, 40, 25, 5, 14},
        {6, 32, 50, 40, 25, 5, 14},    {30, 40, 50, 40, 25, 5, 14},
    };
    for (const Row& r : rows) {
        const PrintPitch p = printPitch(r.w, r.h);
        EXPECT_EQ(p.pitch, r.pitch) << r.w << "x" << r.h;
        EXPECT_EQ(p.fontHeight, r.font);
        EXPECT_EQ(p.half(), r.half);
        EXPECT_EQ(p.lineOffset(), r.line);
        EXPECT_EQ(p.digitIndent(), r.indent);
    }
}

TEST_F(PrintTest, BoardWithoutIslandsPrintsOnlyTheTitle)
{
    const QImage page = printToImage();
    const QRect title(200, 150, 600, 110);
    // The whole page's ink minus the title's is zero only if nothing is printed outside the title
    // box.
    EXPECT_GT(inkIn(page, title), 500);
    EXPECT_EQ(inkIn(page, page.rect()) - inkIn(page, title), 0);
}

TEST_F(PrintTest, IslandsAreCirclesWithBlueDigitsInTheirCells)
{
    puzzle.grid[1][1] = 4;
    const QImage page = printToImage();
    // Cell (1, 1): left 200, top 400, pitch 100; circle inscribed, centre (250, 450).
    // The 0.2 mm pen is centred on the circle: rows 399-400 at the top, 499-500 at the bottom.
    EXPECT_TRUE(isDark(page.pixel(250, 400)));
    EXPECT_TRUE(isDark(page.pixel(250, 499)));
    EXPECT_TRUE(isDark(page.pixel(200, 450)) || isDark(page.pixel(201, 450)));  // left
    EXPECT_TRUE(isDark(page.pixel(299, 450)) || isDark(page.pixel(298, 450)));  // right
    EXPECT_EQ(page.pixel(205, 405), white);      // outside the circle, inside the cell
    // The box starts at the digit indent, 200 + 28, and stays inside the circle, so only the digit
    // can add blue.
    int blue = 0;
    for (int y = 410; y < 490; ++y)
        for (int x = 228; x < 290; ++x)
            blue += isBlueish(page.pixel(x, y));
    EXPECT_GT(blue, 200);
    // No grid and no frame: the neighbouring empty cell is blank.
    EXPECT_EQ(inkIn(page, QRect(302, 402, 96, 96)), 0);
}

TEST_F(PrintTest, DoneIslandPrintsLikeItsIsland)
{
    puzzle.grid[2][2] = 3;
    const QImage plain = printToImage(800, 800);
    // Adding 10 marks the island as done, which the printed page must not show: the two images
    // have to match pixel for pixel.
    puzzle.grid[2][2] = 13;
    EXPECT_EQ(printToImage(800, 800), plain);
}

TEST_F(PrintTest, BridgeLinesRunEdgeToEdgeAndDoublesAre2dApart)
{
    struct Row {
        int w, h, code;
    };
    // Codes below 30 are horizontal, the others vertical; a last digit of 2 means a double bridge.
    // The 18 x 6 and 24 x 6 rows repeat the check at pitch 75 and 50.
    for (const Row& r : {Row{9, 9, 21}, Row{9, 9, 22}, Row{9, 9, 31}, Row{9, 9, 32}, Row{18, 6, 22}, Row{24, 6, 32}}) {
        SCOPED_TRACE(testing::Message() << r.w << "x" << r.h << " code " << r.code);
        setSize(r.w, r.h);
        puzzle.grid[2][2] = static_cast<std::uint8_t>(r.code);
        const QImage page = printToImage();
        const PrintPitch p = printPitch(r.w, r.h);
        const int left = 100 + 2 * p.pitch, top = 300 + 2 * p.pitch;
        const bool horizontal = r.code < 30;
        const bool twice = r.code % 10 == 2;
        // Lines across the cell at the centre line, or at +-d from it.
        std::vector<int> want = twice ? std::vector<int>{p.half() - p.lineOffset(), p.half() + p.lineOffset()}
                                      : std::vector<int>{p.half()};
        // One pixel in from each edge and the middle show the line spans the cell; at pitch 100 a
        // double bridge lies at 40 and 60 into the cell.
        for (int offset : want)
            for (int along : {1, p.pitch / 2, p.pitch - 2}) {
                const QRgb pixel = horizontal ? page.pixel(left + along, top + offset) : page.pixel(left + offset, top + along);
                EXPECT_TRUE(isDark(pixel)) << "offset " << offset << " along " << along;
            }
        // Nothing between or beside the lines, nothing outside the cell.
        const int between = p.half();
        if (twice) {
            const QRgb pixel = horizontal ? page.pixel(left + 10, top + between) : page.pixel(left + between, top + 10);
            EXPECT_EQ(pixel, white);
        }
        // The box starts two units right of the cell and one pitch above it, so any bridge ink
        // running past the cell's right edge would show.
        EXPECT_EQ(inkIn(page, QRect(left + p.pitch + 2, top - p.pitch, 400, 400)), 0);
    }
}

// The number font asks for weight 700. The IPA faces have no bold, so it is synthesised, and the
// digits must come out heavier than the regular face of the same height, at every pitch, drawn
// straight onto an image or replayed from a recording as the preview does.
TEST_F(PrintTest, NumbersAreHeavierThanTheRegularFace)
{
    struct Row {
        int w, h;
    };
    for (const Row& r : {Row{9, 9}, Row{18, 6}, Row{24, 6}}) {
        setSize(r.w, r.h);
        const PrintPitch p = printPitch(r.w, r.h);
        const QRect cell(100 + p.pitch, 300 + p.pitch, p.pitch, p.pitch);
        for (const int code : {1, 8}) {
            SCOPED_TRACE(testing::Message() << r.w << "x" << r.h << " island " << code);
            puzzle.grid[1][1] = static_cast<std::uint8_t>(code);

            // The same digit in regular weight, same pixel size and blue, placed digitIndent in
            // and with its top lineOffset below the cell top, as the print places it.
            QImage regular(600, 600, QImage::Format_RGB32);
            regular.fill(Qt::white);
            {
                QPainter painter(&regular);
                QFont font(QStringLiteral("ＭＳ 明朝"));
                font.setPixelSize(p.fontHeight);
                painter.setFont(font);
                painter.setPen(QColor(0, 0, 255));
                painter.drawText(QPointF(cell.left() + p.digitIndent(),
                                         cell.top() + p.lineOffset() + QFontMetricsF(font).ascent()),
                                 QString(QChar(u'0' + code)));
            }
            // Recording into a QPicture and replaying it is the preview's path; OnPrintPage gets
            // the dpi explicitly, so the recording uses the same units as the direct image.
            QPicture recording;
            {
                QPainter painter(&recording);
                OnPrintPage(painter, unitDpi, puzzle);
            }
            QImage replayed(600, 600, QImage::Format_RGB32);
            replayed.fill(Qt::white);
            {
                QPainter painter(&replayed);
                painter.drawPicture(0, 0, recording);
            }
            const auto blueIn = [&cell](const QImage& image) {
                int blue = 0;
                for (int y = cell.top(); y <= cell.bottom(); ++y)
                    for (int x = cell.left(); x <= cell.right(); ++x)
                        blue += isBlueish(image.pixel(x, y));
                return blue;
            };
            const int plain = blueIn(regular);
            // Without a visible reference the 5/4 margin below would prove nothing.
            ASSERT_GT(plain, 20);
            EXPECT_GT(blueIn(printToImage(600, 600)), plain * 5 / 4);
            EXPECT_GT(blueIn(replayed), plain * 5 / 4);
        }
    }
}

TEST_F(PrintTest, LargestBoardEndsAt165And235Millimetres)
{
    // At pitch 50 the last cell, (30, 40), spans 100 + 30 * 50 = 1600 to 1650 units across and 300
    // + 40 * 50 = 2300 to 2350 down, that is 165 and 235 mm; the island at (1, 1) adds ink only up
    // and left.
    setSize(30, 40);
    puzzle.grid[30][40] = 8;
    puzzle.grid[1][1] = 1;
    const QImage page = printToImage();
    // Last cell: left 1600, right 1650, top 2300, bottom 2350.
    int rightmost = 0, lowest = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != white) {
                rightmost = std::max(rightmost, x);
                lowest = std::max(lowest, y);
            }
    EXPECT_NEAR(rightmost, 1650, 2);
    EXPECT_NEAR(lowest, 2350, 2);
    EXPECT_TRUE(isDark(page.pixel(1625, 2300)));  // top of the last circle
}

// The real print path into a PDF, and the preview of the same page.
class PrintCommandTest : public RunningApp {
protected:
    // A 2 at (1, 1), a done 2 at (3, 1) and a double horizontal bridge in the cell between them.
    void SetUp() override
    {
        RunningApp::SetUp();
        puzzle.grid[1][1] = 2;
        puzzle.grid[2][1] = cellHorizontal2;
        puzzle.grid[3][1] = 12;
    }
};

TEST_F(PrintCommandTest, PrintToPdfGivesOnePageWithTheBoard)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm missing";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    // sharedPrinter hands out a reference, so its settings outlive this test; file and format are
    // put back right after the print.
    QPrinter& printer = sharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    app->router().route(ID_FILE_PRINT_DIRECT);
    printer.setOutputFileName({});
    printer.setOutputFormat(QPrinter::NativeFormat);

    QProcess render;
    // At 254 dpi one rendered pixel is one page unit; the rasteriser writes page-N.png for each
    // page, so a second file means a second page.
    render.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-png"), pdf,
                            dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("page-1.png"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("page-2.png"))));  // one page
    const QImage page(dir.filePath(QStringLiteral("page-1.png")));
    // Margins are 0, so page pixels are page units: circle tops at (250, 400) and (450, 400),
    // the double bridge between them at rows 440 and 460.
    EXPECT_TRUE(isDark(page.pixel(250, 400)));
    EXPECT_TRUE(isDark(page.pixel(450, 400)));
    EXPECT_TRUE(isDark(page.pixel(350, 440)));
    EXPECT_TRUE(isDark(page.pixel(350, 460)));
    EXPECT_EQ(page.pixel(350, 450), white);
}

TEST_F(PrintCommandTest, PreviewShowsOnePage)
{
    int pages = -1;
    // Runs on the next modal dialog; pages stays -1 if that dialog holds no preview widget.
    modal::onNextModal([&](QWidget* modal) {
        if (auto* preview = modal->findChild<QPrintPreviewWidget*>()) {
            // updatePreview lays the pages out before pageCount is read; closing the dialog lets
            // route return.
            preview->updatePreview();
            pages = preview->pageCount();
        }
        modal->close();
    });
    app->router().route(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(pages, 1);
}

}  // namespace
}  // namespace kovra::ui
