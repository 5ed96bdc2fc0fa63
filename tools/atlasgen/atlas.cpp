#include "atlas.h"

#include "palette.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>

namespace atlasgen {

namespace {

const QString gothic = QStringLiteral("IPAGothic");
const QString proportionalGothic = QStringLiteral("IPAPGothic");

QFont letteringFont(const QString &family, int pixelSize, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // Two-level glyphs keep every pixel in the palette; full hinting keeps them crisp and
    // independent of the desktop's font settings.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Pixel-exact shapes are rasterised by hand: symmetric, and free of any antialiasing.
class Canvas {
public:
    Canvas(int width, int height, QRgb background)
        : m_image(width, height, QImage::Format_RGB32)
    {
        m_image.fill(background);
    }

    QImage &image() { return m_image; }

    void fill(const QRect &rect, QRgb colour)
    {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                m_image.setPixel(x, y, colour);
    }

    void frame(const QRect &rect, QRgb colour)
    {
        fill(QRect(rect.left(), rect.top(), rect.width(), 1), colour);
        fill(QRect(rect.left(), rect.bottom(), rect.width(), 1), colour);
        fill(QRect(rect.left(), rect.top(), 1, rect.height()), colour);
        fill(QRect(rect.right(), rect.top(), 1, rect.height()), colour);
    }

    // A disc filling the square `bounds`, with a one-pixel outline: the disc pixels that have
    // a 4-neighbour outside the disc.
    void disc(const QRect &bounds, QRgb body, QRgb outline)
    {
        const double r = bounds.width() / 2.0;
        const double cx = bounds.left() + r;
        const double cy = bounds.top() + r;
        auto inside = [&](int x, int y) { return std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r; };
        for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
            for (int x = bounds.left(); x <= bounds.right(); ++x) {
                if (!inside(x, y))
                    continue;
                const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1)
                                  || !inside(x, y + 1);
                m_image.setPixel(x, y, edge ? outline : body);
            }
        }
    }

    // A rectangle whose short sides are half circles.
    void pill(const QRect &bounds, QRgb colour)
    {
        const double r = bounds.height() / 2.0;
        const double cy = bounds.top() + r;
        const double left = bounds.left() + r;
        const double right = bounds.left() + bounds.width() - r;
        for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
            for (int x = bounds.left(); x <= bounds.right(); ++x) {
                const double px = std::clamp(x + 0.5, left, right);
                if (std::hypot(x + 0.5 - px, y + 0.5 - cy) <= r)
                    m_image.setPixel(x, y, colour);
            }
        }
    }

    // Text whose inked pixels are centred on (cx, cy), or start at cx when left-aligned.
    void text(const QString &text, const QFont &font, QRgb colour, int cx, int cy,
              bool leftAligned = false)
    {
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(QColor::fromRgb(colour));
        const QRect ink = QFontMetrics(font).tightBoundingRect(text);
        const int x = leftAligned ? cx - ink.left() : cx - ink.left() - ink.width() / 2;
        const int baseline = cy - ink.top() - ink.height() / 2;
        painter.drawText(QPoint(x, baseline), text);
    }

private:
    QImage m_image;
};

// Cell squares: 28 x 28, neighbours on the board share their outer line.
void drawSquares(Canvas &canvas)
{
    for (int top : {0, 28, 56, 84, 112, 140})
        canvas.fill(QRect(0, top, 28, 28), white);
    canvas.frame(QRect(0, 0, 28, 28), silver);

    auto rows = [&](int top, std::initializer_list<int> firsts) {
        for (int first : firsts)
            canvas.fill(QRect(0, top + first, 28, 2), black);
    };
    auto columns = [&](int top, std::initializer_list<int> firsts) {
        for (int first : firsts)
            canvas.fill(QRect(first, top, 2, 28), black);
    };
    rows(56, {13});
    rows(84, {10, 16});
    columns(112, {13});
    columns(140, {10, 16});
}

QFont digitFont()
{
    return letteringFont(gothic, 18, true);
}

void drawNumberDisc(Canvas &canvas, const QRect &bounds, int n, QRgb body, QRgb digit,
                    const QFont &font)
{
    canvas.disc(bounds, body, black);
    const QPoint centre = bounds.center();
    canvas.text(QString::number(n), font, digit, centre.x() + 1, centre.y() + 1);
}

// Palette tiles and highlights hold the same 25-pixel disc, one pixel in from the tile's
// top-left corner, so a highlight copied onto tile n covers its disc exactly.
void drawPalette(Canvas &canvas)
{
    const QFont font = digitFont();
    for (int n = 1; n <= 8; ++n) {
        const int top = 27 * (n - 1);
        drawNumberDisc(canvas, QRect(28 + 1, top + 1, 25, 25), n, white, blue, font);
        drawNumberDisc(canvas, QRect(56 + 1, top + 1, 25, 25), n, aqua, red, font);
    }
}

// Islands fill their 26 x 26 picture; the corners stay white like the square beneath.
void drawIslands(Canvas &canvas)
{
    const QFont font = digitFont();
    for (int n = 1; n <= 8; ++n) {
        const int top = 27 * n - 26;
        canvas.fill(QRect(186, top, 26, 26), white);
        canvas.fill(QRect(214, top, 26, 26), white);
        drawNumberDisc(canvas, QRect(186, top, 26, 26), n, white, blue, font);
        drawNumberDisc(canvas, QRect(214, top, 26, 26), n, white, green, font);
    }
}

struct Button {
    int top;
    const char *lettering;
    QRgb body;
    QRgb shadow;
    QRgb ink;
};

void drawButtons(Canvas &canvas)
{
    static const Button buttons[] = {
        {0, "解答モードへ", blue, navy, white},
        {35, "作成モードへ", blue, navy, white},
        {70, "最初に戻る", lime, green, red},
        {105, "全クリア", red, maroon, white},
        {140, "1つ戻る", lime, green, black},
        {175, "自動解答", yellow, olive, blue},
    };
    const QFont font = letteringFont(gothic, 14, false);
    for (const Button &button : buttons) {
        const QRect body(84, button.top, 97, 32);
        canvas.pill(body.translated(4, 3), button.shadow);
        canvas.pill(body, button.body);
        canvas.text(QString::fromUtf8(button.lettering), font, button.ink, body.left() + 48,
                    body.top() + 16);
    }
}

void drawPencil(QImage &image, const QPoint &tip)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    // Drawn lying along +x with its point at the origin, then turned to point down-left.
    painter.setTransform(QTransform().translate(tip.x(), tip.y()).rotate(-45));
    painter.setBrush(QColor::fromRgb(silver));
    painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(6, -3), QPoint(6, 3)}));
    painter.setBrush(QColor::fromRgb(black));
    painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(2, -1), QPoint(2, 1)}));
    painter.setBrush(QColor::fromRgb(red));
    painter.drawRect(QRect(6, -3, 12, 6));
    painter.setBrush(QColor::fromRgb(maroon));
    painter.drawRect(QRect(18, -3, 3, 6));
}

void drawModeLabels(Canvas &canvas)
{
    const QFont lettering = letteringFont(gothic, 14, false);
    const QFont mark = letteringFont(gothic, 20, true);

    const int create = 211;
    canvas.text(QStringLiteral("?"), mark, yellow, 84 + 10, create + 11);
    canvas.text(QStringLiteral("作成モード"), lettering, white, 84 + 24, create + 11, true);

    const int solve = 234;
    drawPencil(canvas.image(), QPoint(84 + 4, solve + 18));
    canvas.text(QStringLiteral("解答モード"), lettering, white, 84 + 24, solve + 11, true);
}

void drawTitle(Canvas &canvas)
{
    const QFont font = letteringFont(proportionalGothic, 18, false);
    canvas.text(QStringLiteral("簡易 Kovra"), font, white, 4, 257 + 10, true);
}

// 3 x 5 digits for the icon, one row a string: a face this small is drawn, not rendered.
void drawTinyDigit(QImage &image, int digit, int left, int top, QRgb colour)
{
    static const char *const glyphs[10][5] = {
        {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
        {"###", "..#", "###", "#..", "###"}, {"###", "..#", ".##", "..#", "###"},
        {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
        {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", ".#.", ".#."},
        {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
    };
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            if (glyphs[digit][y][x] == '#')
                image.setPixel(left + x, top + y, colour);
}

} // namespace

QImage toPalette(const QImage &image)
{
    QImage indexed(image.size(), QImage::Format_Indexed8);
    indexed.setColorTable(QList<QRgb>(standardPalette.begin(), standardPalette.end()));
    int inexact = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = image.pixel(x, y);
            int best = 0;
            int bestDistance = INT_MAX;
            for (int i = 0; i < 16; ++i) {
                const QRgb candidate = standardPalette[std::size_t(i)];
                const int dr = qRed(rgb) - qRed(candidate);
                const int dg = qGreen(rgb) - qGreen(candidate);
                const int db = qBlue(rgb) - qBlue(candidate);
                const int distance = dr * dr + dg * dg + db * db;
                if (distance < bestDistance) {
                    best = i;
                    bestDistance = distance;
                }
            }
            if (bestDistance != 0)
                ++inexact;
            indexed.setPixel(x, y, uint(best));
        }
    }
    if (inexact != 0) // something was drawn with smoothing after all
        qWarning("atlasgen: %d pixels were off the palette", inexact);
    return indexed;
}

QImage drawAtlas()
{
    // Pixels outside every region are never copied; teal keeps them quiet.
    Canvas canvas(atlasWidth, atlasHeight, teal);
    drawSquares(canvas);
    drawPalette(canvas);
    drawIslands(canvas);
    drawButtons(canvas);
    drawModeLabels(canvas);
    drawTitle(canvas);
    return toPalette(canvas.image());
}

QImage drawIcon()
{
    // Four islands in the corners: the two 3s joined once along the top, each doubled down
    // to a 2.
    constexpr int size = 32;
    constexpr int d = 13;
    constexpr int far = size - d;
    constexpr int mid = d / 2;
    constexpr int gap = far - d;
    Canvas canvas(size, size, white);

    canvas.fill(QRect(d, mid, gap, 1), black);
    for (int left : {0, far}) {
        canvas.fill(QRect(left + mid - 2, d, 1, gap), black);
        canvas.fill(QRect(left + mid + 2, d, 1, gap), black);
    }

    const struct {
        int x, y, n;
    } islands[] = {{0, 0, 3}, {far, 0, 3}, {0, far, 2}, {far, far, 2}};
    for (const auto &island : islands) {
        canvas.disc(QRect(island.x, island.y, d, d), white, black);
        drawTinyDigit(canvas.image(), island.n, island.x + mid - 1, island.y + mid - 2, black);
    }
    return toPalette(canvas.image());
}

QString missingFonts()
{
    QStringList missing;
    const QStringList families = QFontDatabase::families();
    for (const QString &family : {gothic, proportionalGothic})
        if (!families.contains(family))
            missing << family;
    return missing.join(QStringLiteral(", "));
}

} // namespace atlasgen
