/*
 * Tests the export renderer against what the window draws. Boards are written as text pictures,
 * loaded into the global puzzle and encoded the way the save command encodes them, then rendered
 * as PNG, PDF or SVG through renderExport. The PNG is compared pixel for pixel with a grab of the
 * window started on the same file. Doubling the scale must enlarge each pixel outside the status
 * band. PDF pages are rasterised with pdftoppm and probed at cell positions, and the SVG is parsed
 * for its width, circles and title. Any unreadable input must yield no bytes and one message per
 * failing file, in input order.
 */
#include "board/board.h"
#include "board/layout.h"
#include "puzzlefile/puzzlefile.h"
#include "ui/app/commandline.h"
#include "ui/app/kovraapp.h"
#include "ui/window/kovraview.h"
#include "ui/window/mainframe.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "running_app.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace kovra::ui {
namespace {

using Picture = std::vector<std::string>;

// A board as a picture, one row a line: 1..8 island, A..H the same island done, - = one and two
// horizontal bridges, | " one and two vertical bridges, . empty.
void setBoard(const Picture& rows)
{
    // Width is taken from the first row and height from the number of rows; both are set before
    // resetBoard runs.
    puzzle.boardWidth = static_cast<std::uint8_t>(rows.front().size());
    puzzle.boardHeight = static_cast<std::uint8_t>(rows.size());
    resetBoard();
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            const char c = rows[y][x];
            int code = cellEmpty;
            // Islands are 1..8 and done islands are the same numbers plus cellDoneOffset; for
            // example 'C' becomes 3 + cellDoneOffset.
            if (c >= '1' && c <= '8')
                code = c - '0';
            else if (c >= 'A' && c <= 'H')
                code = c - 'A' + 1 + cellDoneOffset;
            else if (c == '-' || c == '=')
                code = c == '-' ? cellHorizontal1 : cellHorizontal2;
            else if (c == '|' || c == '"')
                code = c == '|' ? cellVertical1 : cellVertical2;
            // The grid is indexed [x][y] with a one-cell offset, so picture row 4, column 0 lands
            // in grid[1][5].
            puzzle.grid[x + 1][y + 1] = static_cast<std::uint8_t>(code);
        }
}

// Saves the board as the save command would, in a given mode and with a given status message.
void savePuzzle(const QString& path, const Picture& rows, int mode, int message, int selected = 1)
{
    // Clears every field first, so history or flags left by an earlier case never reach the
    // encoded file.
    resetPuzzleState();
    setBoard(rows);
    puzzle.mode = static_cast<std::uint8_t>(mode);
    puzzle.messageIndex = static_cast<std::uint8_t>(message);
    puzzle.selectedNumber = static_cast<std::uint8_t>(selected);
    puzzle.initState = 2;
    // encodePuzzleFile takes no argument and encodes the global puzzle, so every field above must
    // be set before this call.
    const PuzzleBytes bytes = encodePuzzleFile();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data), static_cast<qint64>(bytes.size));
}

// Holds 11 island circles: three in row 0, two in row 2, three in row 4, one in row 6 and two in
// row 8. The SVG test counts them.
const Picture halfSolved9x9 = {
    "C=B.....1",
    "|........",
    "|...3-2..",
    "|........",
    "1..2....3",
    ".........",
    "..8......",
    ".........",
    "4.......1",
};

// Islands on every edge and in every corner, where the squares' outer rims are painted white.
Picture crowded30x40()
{
    Picture rows(40, std::string(30, '.'));
    // Steps i = 0, 3, … 27 along the top and bottom rows with numbers cycling through 1..8: 0→'1',
    // 3→'4', 9→'2'. The bottom row gets the done letters.
    for (int i = 0; i < 30; i += 3) {
        rows[0][static_cast<std::size_t>(i)] = static_cast<char>('1' + i % 8);
        rows[39][static_cast<std::size_t>(i)] = static_cast<char>('A' + i % 8);
    }
    // Rows 0, 4, … 36 get a 2 at the left edge and a 7 at the right edge, which overwrites the top
    // corners. Row 39 is not reached, so its left corner keeps 'A'.
    for (int j = 0; j < 40; j += 4) {
        rows[static_cast<std::size_t>(j)][0] = '2';
        rows[static_cast<std::size_t>(j)][29] = '7';
    }
    // Column 29 is not a multiple of 3, so the bottom-right corner would stay empty without this
    // line.
    rows[39][29] = '5';
    // An 8 and a 3 joined by one horizontal bridge, in the middle of the board.
    rows[20][10] = '8';
    rows[20][11] = '-';
    rows[20][12] = '3';
    return rows;
}

class ExportTest : public RunningApp {
protected:
    // Does not call RunningApp::SetUp, so no window exists during rendering; shownByWindow starts
    // one only when a test compares against it.
    void SetUp() override { resetPuzzleState(); }

    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    static ExportResult render(ExportFormat format, const QStringList& inputs, int scale = 1)
    {
        ExportRequest request;
        request.format = format;
        request.inputs = inputs;
        request.scale = scale;
        return renderExport(request);
    }

    // What the window, started with `path`, shows of its view; the window is made large enough
    // to show the whole board first when `enlarge` is set.
    QImage shownByWindow(const QString& path, QSize size, bool enlarge)
    {
        // The window reads the file into a freshly reset state, as an export does.
        resetPuzzleState();
        start({QStringLiteral("kovra"), path});
        if (enlarge) {
            // The frame is resized with 100 pixels to spare in each direction, then painted so the
            // grab sees the new layout.
            app->frame()->resize(size + QSize(100, 100));
            paint();
        }
        CKovraView* view = app->view();
        // A scrolled view would shift the grab off the board's top-left corner.
        EXPECT_EQ(view->scrollPosition(), QPoint(0, 0));
        // grabWindow takes coordinates relative to the window, so the viewport's origin is mapped
        // into the frame.
        const QPoint at = view->viewport()->mapTo(app->frame(), QPoint(0, 0));
        // The off-screen platform grabs from the window's backing store: what a screen shows.
        return app->frame()->screen()->grabWindow(app->frame()->winId(), at.x(), at.y(), size.width(), size.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir dir;
};

TEST_F(ExportTest, PngIsWhatTheWindowShowsWholeBoardAtOneToOne)
{
    struct Case {
        const char* name;
        Picture board;
        int mode, message, selected;
        QSize size;
        bool enlarge;  // the window is made large enough to show the whole board
    };
    // The 9x9 export measures 463×363 and fits the default window. The 30x40 export measures
    // 1030×1200, so the window must be enlarged for it.
    const Case cases[] = {
        {"9x9.blg", halfSolved9x9, modeSolveMoved, 6, 1, {463, 363}, false},
        {"30x40.blg", crowded30x40(), modeCreate, 7, 8, {1030, 1200}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        savePuzzle(file(c.name), c.board, c.mode, c.message, c.selected);
        const ExportResult result = render(ExportFormat::Png, {file(c.name)});
        ASSERT_TRUE(result.unreadable.isEmpty()) << result.unreadable.join(u'\n').toStdString();
        const QImage png = QImage::fromData(result.bytes, "PNG").convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(png.size(), c.size);

        const QImage shown = shownByWindow(file(c.name), c.size, c.enlarge);
        ASSERT_EQ(shown.size(), c.size);
        int differing = 0;
        for (int y = 0; y < c.size.height(); ++y)
            for (int x = 0; x < c.size.width(); ++x) {
                // Every mismatch is counted, but only the first five are reported.
                if (png.pixel(x, y) != shown.pixel(x, y) && differing++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): export " << std::hex << png.pixel(x, y)
                                  << ", window " << shown.pixel(x, y) << std::dec;
            }
        EXPECT_EQ(differing, 0);
        // Destroys the window so the next case's start builds a fresh one.
        app.reset();
    }
}

TEST_F(ExportTest, ScaleEnlargesThePicturesWithoutSmoothing)
{
    savePuzzle(file("p.blg"), halfSolved9x9, modeSolveMoved, 2);
    const QImage one = QImage::fromData(render(ExportFormat::Png, {file("p.blg")}).bytes);
    const QImage two = QImage::fromData(render(ExportFormat::Png, {file("p.blg")}, 2).bytes);
    ASSERT_EQ(two.size(), one.size() * 2);
    int yellow = 0;
    for (int y = 0; y < two.height(); ++y)
        for (int x = 0; x < two.width(); ++x) {
            // Rows whose halved y falls in [statusTop, boardTop) hold the status text. It is
            // redrawn at the larger size, not copied from the smaller picture, so those pixels are
            // counted as yellow instead of compared.
            if (y / 2 >= layout::statusTop && y / 2 < layout::boardTop) {
                // The status text is drawn anew at twice the size, sharper; still yellow on teal.
                yellow += QColor(two.pixel(x, y)) == QColor(255, 255, 0);
                continue;
            }
            // Everywhere else each pixel repeats its source pixel; for example (5, 7) must equal
            // (2, 3) in the scale-1 picture.
            ASSERT_EQ(two.pixel(x, y), one.pixel(x / 2, y / 2)) << x << ", " << y;
        }
    // More than 1000 yellow pixels shows that the status text was actually drawn.
    EXPECT_GT(yellow, 1000);
}

TEST_F(ExportTest, PdfHasOnePageAPuzzleWithTheCirclesInTheirPlaces)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm missing";
    // Puzzle i has its island in cell (i, 1), so each page shows which file it came from.
    QStringList inputs;
    for (int i = 1; i <= 3; ++i) {
        Picture rows(9, std::string(9, '.'));
        rows[0][static_cast<std::size_t>(i - 1)] = '4';
        rows[1][static_cast<std::size_t>(i - 1)] = '"';
        const QString path = file(("p" + std::to_string(i) + ".blg").c_str());
        savePuzzle(path, rows, modeSolveMoved, 0);
        inputs << path;
    }
    // Renders one file first, then all three, to check that each input gets its own page.
    for (const QStringList& batch : {inputs.mid(0, 1), inputs}) {
        SCOPED_TRACE(batch.size());
        const ExportResult result = render(ExportFormat::Pdf, batch);
        ASSERT_TRUE(result.unreadable.isEmpty());
        QFile pdf(file("sheet.pdf"));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write(result.bytes);
        pdf.close();
        // Old page images are removed, so a leftover file cannot pass the page-count check below.
        for (int page = 1; page <= 4; ++page)
            QFile::remove(file(("page-" + std::to_string(page) + ".png").c_str()));
        QProcess renderer;
        // The top-left corner of each page, where the board is.
        renderer.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-W"), QStringLiteral("700"),
                                  QStringLiteral("-H"), QStringLiteral("700"), QStringLiteral("-png"), pdf.fileName(),
                                  file("page")});
        ASSERT_TRUE(renderer.waitForFinished(60000));
        // A page numbered one past the batch size must not exist, so there is exactly one page per
        // puzzle.
        EXPECT_FALSE(QFile::exists(file(("page-" + std::to_string(batch.size() + 1) + ".png").c_str())));

        for (int page = 1; page <= batch.size(); ++page) {
            SCOPED_TRACE(page);
            const QImage image(file(("page-" + std::to_string(page) + ".png").c_str()));
            ASSERT_FALSE(image.isNull());
            // The printable area begins 10 points (35.3 page units) in from the paper's edge.
            const auto dark = [&](double x, double y) {
                // Checks a 3×3 patch around the shifted point, so a line landing a pixel off still
                // counts; gray below 128 counts as dark.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (qGray(image.pixel(qRound(x + 35.28) + dx, qRound(y + 35.28) + dy)) < 128)
                            return true;
                return false;
            };
            for (int i = 1; i <= 3; ++i) {
                // Cell (i, 1): left 100 + 100i, top 400; the circle's top and bottom, the double
                // bridge below it at 10 units either side of the centre line.
                const double cx = 150 + 100 * i;
                EXPECT_EQ(dark(cx, 400), i == page) << "circle top, cell " << i;
                EXPECT_EQ(dark(cx, 500), i == page) << "circle bottom, cell " << i;
                EXPECT_EQ(dark(cx - 10, 550), i == page) << "bridge, cell " << i;
                EXPECT_EQ(dark(cx + 10, 550), i == page) << "bridge, cell " << i;
                // The gap between the two lines of the double bridge must stay light.
                EXPECT_FALSE(dark(cx, 550)) << "between the bridge lines, cell " << i;
            }
        }
    }
}

TEST_F(ExportTest, SvgIsThePrintedPageWithACircleAnIslandAndTheTitle)
{
    savePuzzle(file("p.blg"), halfSolved9x9, modeSolveMoved, 0);
    const ExportResult result = render(ExportFormat::Svg, {file("p.blg")});
    ASSERT_TRUE(result.unreadable.isEmpty());

    QXmlStreamReader svg(result.bytes);
    int circles = 0;
    QString text, width;
    while (!svg.atEnd()) {
        svg.readNext();
        if (svg.isStartElement() && svg.name() == QLatin1String("svg"))
            width = svg.attributes().value(QLatin1String("width")).toString();
        if (svg.isStartElement() && svg.name() == QLatin1String("circle"))
            ++circles;
        if (svg.isStartElement() && svg.name() == QLatin1String("text"))
            text += svg.readElementText();
    }
    ASSERT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    // 210 mm is the width of an A4 page.
    EXPECT_EQ(width, QStringLiteral("210mm"));
    EXPECT_EQ(circles, 11);  // the islands of the board, done or not
    EXPECT_TRUE(text.startsWith(QStringLiteral("簡易 Kovra"))) << text.toStdString();
}

TEST_F(ExportTest, UnreadableInputsAreNamedAndNothingIsRendered)
{
    savePuzzle(file("good.blg"), halfSolved9x9, modeSolveMoved, 0);
    // This file is complete, but its status message 3 still makes it rejected.
    savePuzzle(file("says3.blg"), halfSolved9x9, modeSolveMoved, 3);  // complete, but showing message 3
    QFile good(file("good.blg"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QFile shortFile(file("short.blg"));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    // The first 100 bytes of a valid file make a truncated copy.
    shortFile.write(good.read(100));
    shortFile.close();

    const ExportResult result =
        render(ExportFormat::Pdf, {file("good.blg"), file("absent.blg"), file("short.blg"), file("says3.blg")});
    // One unreadable input stops the whole export, even though good.blg on its own could be read.
    EXPECT_TRUE(result.bytes.isEmpty());
    // good.blg is left out of the list; the other three failures appear in input order.
    ASSERT_EQ(result.unreadable.size(), 3);
    const QString message = QStringLiteral("問題が正常に読み込めません");
    // The reason for a missing file is the system's ENOENT text, decoded from the local 8-bit
    // encoding.
    EXPECT_EQ(result.unreadable[0], file("absent.blg") + QStringLiteral(": ") + message + QStringLiteral(" (") +
                                         QString::fromLocal8Bit(std::strerror(ENOENT)) + QStringLiteral(")"));
    EXPECT_EQ(result.unreadable[1], file("short.blg") + QStringLiteral(": ") + message + QStringLiteral(" (not a complete puzzle file)"));
    EXPECT_TRUE(result.unreadable[2].startsWith(file("says3.blg") + QStringLiteral(": ") + message));
}

}  // namespace
}  // namespace kovra::ui
