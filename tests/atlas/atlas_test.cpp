#include "atlas.h"
#include "bmp4.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

constexpr QRgb black = 0xff000000, maroon = 0xff800000, green = 0xff008000, olive = 0xff808000,
               navy = 0xff000080, teal = 0xff008080, silver = 0xffc0c0c0, red = 0xffff0000,
               lime = 0xff00ff00, yellow = 0xffffff00, blue = 0xff0000ff, aqua = 0xff00ffff,
               white = 0xffffffff;

// The standard 16-colour palette in bitmap order.
const QList<QRgb> standard16 = {
    0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00, 0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Colour -> number of pixels in a rectangle of the atlas.
std::map<QRgb, int> census(const QImage &image, const QRect &rect)
{
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    return counts;
}

std::set<QRgb> colours(const std::map<QRgb, int> &counts)
{
    std::set<QRgb> result;
    for (const auto &[rgb, count] : counts)
        result.insert(rgb);
    return result;
}

int count(const std::map<QRgb, int> &counts, QRgb rgb)
{
    const auto it = counts.find(rgb);
    return it == counts.end() ? 0 : it->second;
}

// Picture `a` equals picture `b` once b's colours are renamed by `recolour`.
void expectRecoloured(const QImage &image, const QRect &a, const QRect &b,
                      const std::map<QRgb, QRgb> &recolour)
{
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            QRgb want = image.pixel(b.left() + x, b.top() + y);
            if (const auto it = recolour.find(want); it != recolour.end())
                want = it->second;
            ASSERT_EQ(image.pixel(a.left() + x, a.top() + y), want)
                << "at (" << a.left() + x << ", " << a.top() + y << ")";
        }
    }
}

class Atlas : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        bytes = new QByteArray(readAll(QStringLiteral(KOVRA_ATLAS_BMP)));
        image = new QImage(QImage::fromData(*bytes, "BMP"));
    }
    static void TearDownTestSuite()
    {
        delete image;
        delete bytes;
    }
    static QRgb at(int x, int y) { return image->pixel(x, y); }

    static inline QByteArray *bytes = nullptr;
    static inline QImage *image = nullptr;
};

TEST_F(Atlas, IsAnUncompressedFourBitBitmap)
{
    ASSERT_GE(bytes->size(), 54);
    auto u16 = [&](int offset) { return qFromLittleEndian<quint16>(bytes->constData() + offset); };
    auto u32 = [&](int offset) { return qFromLittleEndian<quint32>(bytes->constData() + offset); };
    EXPECT_EQ(bytes->left(2), "BM");
    EXPECT_EQ(u32(2), quint32(bytes->size()));
    EXPECT_EQ(u32(18), 242u);
    EXPECT_EQ(u32(22), 283u);
    EXPECT_EQ(u16(28), 4u);  // bits per pixel
    EXPECT_EQ(u32(30), 0u);  // no compression
    EXPECT_EQ(u32(46), 16u); // colours used
}

TEST_F(Atlas, ReadsBackAs242By283InTheStandardPalette)
{
    ASSERT_FALSE(image->isNull());
    EXPECT_EQ(image->size(), QSize(242, 283));
    ASSERT_EQ(image->format(), QImage::Format_Indexed8);
    EXPECT_EQ(image->colorTable(), standard16);
    const auto used = colours(census(*image, image->rect()));
    for (QRgb rgb : used)
        EXPECT_TRUE(standard16.contains(rgb)) << std::hex << rgb;
}

TEST_F(Atlas, EmptySquares)
{
    const QRect create(0, 0, 28, 28);
    for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < 28; ++x) {
            const bool rim = x == 0 || y == 0 || x == 27 || y == 27;
            ASSERT_EQ(at(x, y), rim ? silver : white) << x << ", " << y;
        }
    }
    EXPECT_EQ(census(*image, QRect(0, 28, 28, 28)), (std::map<QRgb, int>{{white, 28 * 28}}));
}

TEST_F(Atlas, BridgeLinesSitOnTheirRowsAndColumns)
{
    struct Case {
        int top;
        bool horizontal;
        std::set<int> lines;
    };
    const Case cases[] = {
        {56, true, {13, 14}},
        {84, true, {10, 11, 16, 17}},
        {112, false, {13, 14}},
        {140, false, {10, 11, 16, 17}},
    };
    for (const Case &c : cases) {
        for (int y = 0; y < 28; ++y) {
            for (int x = 0; x < 28; ++x) {
                const bool line = c.lines.count(c.horizontal ? y : x) != 0;
                ASSERT_EQ(at(x, c.top + y), line ? black : white)
                    << "picture at row " << c.top << ", pixel " << x << ", " << y;
            }
        }
    }
}

TEST_F(Atlas, BlankPaletteTileIsTeal)
{
    EXPECT_EQ(census(*image, QRect(0, 189, 27, 28)), (std::map<QRgb, int>{{teal, 27 * 28}}));
}

TEST_F(Atlas, PaletteTilesAndHighlights)
{
    // The strip's last column and its row below tile 8 are teal.
    EXPECT_EQ(colours(census(*image, QRect(55, 0, 1, 217))), std::set<QRgb>{teal});
    EXPECT_EQ(colours(census(*image, QRect(28, 216, 28, 1))), std::set<QRgb>{teal});

    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        const QRect tile(28, 27 * (n - 1), 27, 27);
        const QRect highlight(56, 27 * (n - 1), 27, 27);
        const auto tileColours = census(*image, tile);
        EXPECT_EQ(colours(tileColours), (std::set<QRgb>{teal, white, black, blue}));
        EXPECT_GT(count(tileColours, blue), 15);
        EXPECT_EQ(at(tile.left(), tile.top()), teal);
        EXPECT_EQ(at(tile.right(), tile.bottom()), teal);
        EXPECT_EQ(at(tile.center().x(), tile.top() + 1), black); // the disc's outline

        const auto highlightColours = census(*image, highlight);
        EXPECT_EQ(colours(highlightColours), (std::set<QRgb>{teal, aqua, black, red}));
        // Copied onto tile n, the highlight covers the same disc and digit.
        expectRecoloured(*image, highlight, tile, {{white, aqua}, {blue, red}});
    }
}

TEST_F(Atlas, IslandsAndDoneIslands)
{
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        const QRect island(186, 27 * n - 26, 26, 26);
        const QRect done(214, 27 * n - 26, 26, 26);
        for (const QPoint corner : {island.topLeft(), island.topRight(), island.bottomLeft(),
                                    island.bottomRight()})
            EXPECT_EQ(at(corner.x(), corner.y()), white);
        EXPECT_EQ(at(island.center().x(), island.top()), black);
        EXPECT_EQ(at(island.left(), island.center().y()), black);
        const auto islandColours = census(*image, island);
        EXPECT_EQ(colours(islandColours), (std::set<QRgb>{white, black, blue}));
        EXPECT_GT(count(islandColours, blue), 15);

        EXPECT_EQ(colours(census(*image, done)), (std::set<QRgb>{white, black, green}));
        expectRecoloured(*image, done, island, {{blue, green}});
    }
    // Different digits: no two islands look alike.
    for (int n = 2; n <= 8; ++n)
        EXPECT_NE(image->copy(186, 27 * n - 26, 26, 26), image->copy(186, 1, 26, 26)) << n;
}

TEST_F(Atlas, Buttons)
{
    struct Case {
        int top;
        QRgb body, shadow, ink;
    };
    const Case cases[] = {
        {0, blue, navy, white},   // to solve mode
        {35, blue, navy, white},  // to create mode
        {70, lime, green, red},   // back to the start
        {105, red, maroon, white}, // clear all
        {140, lime, green, black}, // back one step
        {175, yellow, olive, blue}, // auto solve
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.top);
        const QRect button(84, c.top, 101, 35);
        const auto counts = census(*image, button);
        EXPECT_EQ(colours(counts), (std::set<QRgb>{teal, c.body, c.shadow, c.ink}));
        EXPECT_GT(count(counts, c.ink), 60);
        EXPECT_GT(count(counts, c.body), 1500);
        for (const QPoint corner : {button.topLeft(), button.topRight(), button.bottomLeft(),
                                    button.bottomRight()})
            EXPECT_EQ(at(corner.x(), corner.y()), teal);
        EXPECT_EQ(at(button.left() + 48, c.top + 2), c.body);
        EXPECT_EQ(at(button.left() + 48, c.top + 33), c.shadow);
        EXPECT_EQ(at(button.right() - 2, c.top + 18), c.shadow);
    }
    // Same colours, different lettering.
    EXPECT_NE(image->copy(84, 0, 101, 35), image->copy(84, 35, 101, 35));
}

TEST_F(Atlas, ModeLabels)
{
    const QRect create(84, 211, 101, 22);
    const QRect solve(84, 234, 101, 22);
    const QRect createMark(84, 211, 20, 22), solveMark(84, 234, 20, 22);
    const QRect createText(108, 211, 77, 22), solveText(108, 234, 77, 22);

    EXPECT_EQ(colours(census(*image, create)), (std::set<QRgb>{teal, yellow, white}));
    EXPECT_GT(count(census(*image, createMark), yellow), 20);
    EXPECT_GT(count(census(*image, createText), white), 80);

    const auto solveColours = colours(census(*image, solve));
    EXPECT_TRUE(solveColours.count(red) && solveColours.count(white)) << solveColours.size();
    EXPECT_EQ(solveColours.count(yellow), 0u);
    EXPECT_GT(count(census(*image, solveMark), red), 20);
    EXPECT_EQ(count(census(*image, solveText), red), 0);
    EXPECT_GT(count(census(*image, solveText), white), 80);
}

TEST_F(Atlas, Title)
{
    const auto counts = census(*image, QRect(0, 257, 150, 21));
    EXPECT_EQ(colours(counts), (std::set<QRgb>{teal, white}));
    EXPECT_GT(count(counts, white), 150);
}

// Nothing drawn for one region spills into the lines that separate it from its neighbours.
TEST_F(Atlas, GapsBetweenRegionsStayTeal)
{
    const QRect gaps[] = {
        {0, 168, 28, 21},  // between the bridges and the blank tile
        {83, 0, 1, 256},   // left of the buttons and labels
        {185, 0, 1, 256},  // between them and the islands
        {84, 210, 101, 1}, // below the last button
        {84, 233, 101, 1}, // between the labels
        {0, 256, 242, 1},  // above the title
        {150, 257, 92, 26},
    };
    for (const QRect &gap : gaps)
        EXPECT_EQ(colours(census(*image, gap)), std::set<QRgb>{teal})
            << gap.x() << ", " << gap.y();
}

TEST(ApplicationIcon, IsBlackOnWhiteIn32By32)
{
    const QImage icon(QStringLiteral(KOVRA_ICON_PNG));
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_LE(icon.colorCount(), 16);
    const auto counts = census(icon, icon.rect());
    EXPECT_EQ(colours(counts), (std::set<QRgb>{black, white}));
    EXPECT_GT(count(counts, black), 150);
}

QString themeIcon(int size, const char *name)
{
    return QStringLiteral(KOVRA_ICONS_DIR "/%1/%2.png").arg(size).arg(QLatin1String(name));
}

TEST(ThemeIcons, SquareAtEverySizeAndTheWindowIconAt32)
{
    for (const int size : atlasgen::iconSizes) {
        SCOPED_TRACE(size);
        const QImage application(themeIcon(size, "application"));
        const QImage file(themeIcon(size, "puzzle-file"));
        EXPECT_EQ(application.size(), QSize(size, size));
        EXPECT_EQ(file.size(), QSize(size, size));
        // The application icon is a white square; the sheet leaves the corners of its square
        // clear, and its folded corner is silver.
        EXPECT_EQ(application.pixel(0, size - 1), white);
        EXPECT_EQ(qAlpha(file.pixel(size - 1, 0)), 0);
        EXPECT_EQ(qAlpha(file.pixel(size / 2, size / 2)), 255);
        const QImage opaque = file.convertToFormat(QImage::Format_ARGB32);
        EXPECT_GT(count(census(opaque, opaque.rect()), silver), 0);
    }
    EXPECT_EQ(QImage(themeIcon(32, "application")).convertToFormat(QImage::Format_ARGB32),
              QImage(QStringLiteral(KOVRA_ICON_PNG)).convertToFormat(QImage::Format_ARGB32));
}

TEST(Bmp4Writer, RoundTripsEveryIndexAtOddWidths)
{
    for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(7, 5), QSize(16, 3)}) {
        SCOPED_TRACE(size.width());
        QImage indexed(size, QImage::Format_Indexed8);
        indexed.setColorTable(standard16);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                indexed.setPixel(x, y, uint((x * 5 + y * 3) % 16));

        const QByteArray bytes = atlasgen::encodeBmp4(indexed);
        const int rowBytes = (size.width() * 4 + 31) / 32 * 4;
        EXPECT_EQ(bytes.size(), 118 + rowBytes * size.height());
        const QImage back = QImage::fromData(bytes, "BMP");
        ASSERT_EQ(back.size(), size);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                ASSERT_EQ(back.pixel(x, y), indexed.pixel(x, y)) << x << ", " << y;
    }
}

TEST(Bmp4Writer, RefusesWhatItCannotEncode)
{
    EXPECT_TRUE(atlasgen::encodeBmp4(QImage()).isEmpty());
    EXPECT_TRUE(atlasgen::encodeBmp4(QImage(4, 4, QImage::Format_RGB32)).isEmpty());
    QImage wide(4, 4, QImage::Format_Indexed8);
    wide.setColorCount(17);
    EXPECT_TRUE(atlasgen::encodeBmp4(wide).isEmpty());
}

// The committed images are exactly what the generator draws today.
TEST(AtlasGenerator, ReproducesTheCommittedImages)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess generator;
    generator.start(QStringLiteral(KOVRA_ATLASGEN), {out.path()});
    ASSERT_TRUE(generator.waitForFinished(60000));
    ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

    EXPECT_TRUE(readAll(out.filePath(QStringLiteral("atlas.bmp")))
                == readAll(QStringLiteral(KOVRA_ATLAS_BMP)))
        << "res/atlas.bmp is stale: build the 'atlas' target and commit the result";
    const QImage icon(out.filePath(QStringLiteral("kovra.png")));
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon, QImage(QStringLiteral(KOVRA_ICON_PNG)))
        << "res/kovra.png is stale: build the 'atlas' target and commit the result";
    for (const int size : atlasgen::iconSizes)
        for (const char *name : {"application", "puzzle-file"})
            EXPECT_EQ(QImage(out.filePath(QStringLiteral("icons/%1/%2.png").arg(size).arg(QLatin1String(name)))),
                      QImage(themeIcon(size, name)))
                << "res/icons/" << size << "/" << name << ".png is stale: build the 'atlas' target";
}

} // namespace
