#include "atlas.h"

#include "palette.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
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

// Pixel-exact shapes are rasterised by hand: symmetric, and free of any antialiasing. Shapes are
// given in atlas units; at a scale above 1 each unit covers several pixels and the shapes are
// rasterised at that size, so a zoomed picture is as sharp as the plain one.
class Canvas {
public:
    Canvas(int width, int height, QRgb background, QImage::Format format = QImage::Format_RGB32,
           double scale = 1.0)
        : m_image(int(std::ceil(width * scale)), int(std::ceil(height * scale)), format),
          m_scale(scale), m_line(std::max(1, int(std::lround(scale))))
    {
        m_image.fill(background);
    }

    QImage &image() { return m_image; }
    double scale() const { return m_scale; }

    // A unit edge in pixels; neighbouring shapes meet on the same pixel edge.
    int px(double unit) const { return int(std::floor(unit * m_scale + 0.5)); }
    // The pixels a rectangle of units covers.
    QRect pixels(const QRect &units) const
    {
        return QRect(QPoint(px(units.left()), px(units.top())),
                     QPoint(px(units.right() + 1) - 1, px(units.bottom() + 1) - 1));
    }

    void fill(const QRect &rect, QRgb colour) { fillPixels(pixels(rect), colour); }

    void frame(const QRect &rect, QRgb colour)
    {
        fill(QRect(rect.left(), rect.top(), rect.width(), 1), colour);
        fill(QRect(rect.left(), rect.bottom(), rect.width(), 1), colour);
        fill(QRect(rect.left(), rect.top(), 1, rect.height()), colour);
        fill(QRect(rect.right(), rect.top(), 1, rect.height()), colour);
    }

    // A disc filling the square `bounds`, with an outline one unit wide: the disc pixels that
    // have a pixel outside the disc within that width along a row or column (the disc being
    // convex, the pixel at that width tells).
    void disc(const QRect &bounds, QRgb body, QRgb outline)
    {
        const QRect area = pixels(bounds);
        const double r = area.width() / 2.0;
        const double cx = area.left() + r;
        const double cy = area.top() + r;
        auto inside = [&](int x, int y) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            return dx * dx + dy * dy <= r * r;  // quarters and halves: exact
        };
        const int k = m_line;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            QRgb *row = reinterpret_cast<QRgb *>(m_image.scanLine(y));
            for (int x = area.left(); x <= area.right(); ++x) {
                if (!inside(x, y))
                    continue;
                const bool edge = !inside(x - k, y) || !inside(x + k, y) || !inside(x, y - k)
                                  || !inside(x, y + k);
                row[x] = edge ? outline : body;
            }
        }
    }

    // A rectangle whose short sides are half circles.
    void pill(const QRect &bounds, QRgb colour)
    {
        const QRect area = pixels(bounds);
        const double r = area.height() / 2.0;
        const double cy = area.top() + r;
        const double left = area.left() + r;
        const double right = area.left() + area.width() - r;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(m_image.scanLine(y));
            for (int x = area.left(); x <= area.right(); ++x) {
                const double px = std::clamp(x + 0.5, left, right);
                if (std::hypot(x + 0.5 - px, y + 0.5 - cy) <= r)
                    line[x] = colour;
            }
        }
    }

    // Text whose inked pixels are centred on (cx, cy), or start at cx when left-aligned. The
    // font's pixel size is in units.
    void text(const QString &text, QFont font, QRgb colour, int cx, int cy,
              bool leftAligned = false)
    {
        if (m_scale != 1.0)
            font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * m_scale))));
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(QColor::fromRgb(colour));
        const QRect ink = QFontMetrics(font).tightBoundingRect(text);
        const int x = leftAligned ? px(cx) - ink.left() : px(cx) - ink.left() - ink.width() / 2;
        const int baseline = px(cy) - ink.top() - ink.height() / 2;
        painter.drawText(QPoint(x, baseline), text);
    }

private:
    void fillPixels(const QRect &rect, QRgb colour)
    {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb *>(m_image.scanLine(y)) + rect.left(), rect.width(), colour);
    }

    QImage m_image;
    double m_scale;
    int m_line; // pixels of a one-unit outline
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

void drawPencil(QImage &image, const QPoint &tip, double scale)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    // Drawn lying along +x with its point at the origin, then turned to point down-left.
    painter.setTransform(QTransform().scale(scale, scale).translate(tip.x(), tip.y()).rotate(-45));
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
    drawPencil(canvas.image(), QPoint(84 + 4, solve + 18), canvas.scale());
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
    return toPalette(drawScaledAtlas(1.0));
}

QImage drawScaledAtlas(double scale)
{
    // Pixels outside every region are never copied; teal keeps them quiet.
    Canvas canvas(atlasWidth, atlasHeight, teal, QImage::Format_RGB32, scale);
    drawSquares(canvas);
    drawPalette(canvas);
    drawIslands(canvas);
    drawButtons(canvas);
    drawModeLabels(canvas);
    drawTitle(canvas);
    return canvas.image();
}

namespace {

// The application icon drawn pixel by pixel: four islands of diameter `d` in the corners, the two
// 3s joined once along the top, each doubled down to a 2. Below a diameter of 9 a digit would
// merge with the ring, so the islands stay blank.
QImage pixelIcon(int size, int d)
{
    const int far = size - d;
    const int mid = d / 2;
    const int gap = far - d;
    const int apart = std::max(1, d / 6); // either line of a double bridge, from the middle
    Canvas canvas(size, size, white);

    canvas.fill(QRect(d, mid, gap, 1), black);
    for (int left : {0, far}) {
        canvas.fill(QRect(left + mid - apart, d, 1, gap), black);
        canvas.fill(QRect(left + mid + apart, d, 1, gap), black);
    }

    const struct {
        int x, y, n;
    } islands[] = {{0, 0, 3}, {far, 0, 3}, {0, far, 2}, {far, far, 2}};
    for (const auto &island : islands) {
        canvas.disc(QRect(island.x, island.y, d, d), white, black);
        if (d >= 9)
            drawTinyDigit(canvas.image(), island.n, island.x + mid - 1, island.y + mid - 2, black);
    }
    return canvas.image();
}

// A digit as an outline of the bold Gothic face, scaled to `height` and centred on `centre`:
// filled as a path it is smooth at any size and needs no hinting.
void smoothDigit(QPainter &painter, int digit, QPointF centre, double height)
{
    QPainterPath path;
    path.addText(0, 0, letteringFont(gothic, 100, true), QString::number(digit));
    const QRectF bounds = path.boundingRect();
    const double scale = height / bounds.height();
    painter.save();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    painter.fillPath(path, QColor::fromRgb(black));
    painter.restore();
}

// An island: white disc, black ring of width `stroke` inside `bounds`, its number at half the
// diameter when `digit` is not 0.
void smoothIsland(QPainter &painter, const QRectF &bounds, double stroke, int digit)
{
    painter.setPen(QPen(QColor::fromRgb(black), stroke));
    painter.setBrush(QColor::fromRgb(white));
    const double inset = stroke / 2;
    painter.drawEllipse(bounds.adjusted(inset, inset, -inset, -inset));
    if (digit != 0)
        smoothDigit(painter, digit, bounds.center(), bounds.height() / 2);
}

// The same four islands as pixelIcon, in units of 1/32 of the side, smoothed.
QImage smoothIcon(int size)
{
    const double u = size / 32.0;
    const double d = 13 * u;
    const double far = size - d;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // Bridges run from island centre to island centre; the discs cover their ends.
    painter.setPen(QPen(QColor::fromRgb(black), u, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(d / 2, d / 2), QPointF(far + d / 2, d / 2));
    for (double left : {0.0, far})
        for (double side : {-2.0, 2.0})
            painter.drawLine(QPointF(left + d / 2 + side * u, d / 2),
                             QPointF(left + d / 2 + side * u, far + d / 2));

    const struct {
        double x, y;
        int n;
    } islands[] = {{0, 0, 3}, {far, 0, 3}, {0, far, 2}, {far, far, 2}};
    for (const auto &island : islands)
        smoothIsland(painter, QRectF(island.x, island.y, d, d), u, island.n);
    return image;
}

// The file-type icon: a sheet with its top right corner folded over, holding a small puzzle (a 1
// above a 3, the 3 doubled across to a 2). Positions are in units of 1/32 of the side.
struct SheetPuzzle {
    double x, y;
    int n;
};
constexpr SheetPuzzle sheetIslands[] = {{11, 13, 1}, {11, 24, 3}, {22, 24, 2}};

// At the small sizes every pixel is placed by hand: scaled positions would let the islands run
// into the sheet's edge. One blank pixel always separates a ring from the edge and from another.
struct PixelSheet {
    int size, left, top, fold, d;
    QPoint one, three, two; // top left corners of the islands
};
constexpr PixelSheet pixelSheets[] = {
    {16, 0, 0, 4, 5, {2, 2}, {2, 9}, {9, 9}},
    {24, 2, 0, 5, 7, {4, 5}, {4, 14}, {13, 14}},
    {32, 3, 1, 7, 9, {5, 8}, {5, 19}, {17, 19}},
};

QImage pixelFileIcon(int size)
{
    const PixelSheet &sheet =
        *std::find_if(std::begin(pixelSheets), std::end(pixelSheets),
                      [&](const PixelSheet &candidate) { return candidate.size == size; });
    const int right = size - 1 - sheet.left;
    const int bottom = size - 1 - sheet.top;
    const int foldLeft = right - sheet.fold;
    const int foldBottom = sheet.top + sheet.fold;
    Canvas canvas(size, size, qRgba(0, 0, 0, 0), QImage::Format_ARGB32);
    QImage &image = canvas.image();

    auto onSheet = [&](int x, int y) {
        return x >= sheet.left && x <= right && y >= sheet.top && y <= bottom
               && x - foldLeft <= y - sheet.top;
    };
    for (int y = sheet.top; y <= bottom; ++y)
        for (int x = sheet.left; x <= right; ++x)
            if (onSheet(x, y)) {
                const bool edge = !onSheet(x - 1, y) || !onSheet(x + 1, y) || !onSheet(x, y - 1)
                                  || !onSheet(x, y + 1);
                const bool flap = x >= foldLeft && y <= foldBottom;
                image.setPixel(x, y, edge ? black : flap ? silver : white);
            }
    canvas.fill(QRect(foldLeft, sheet.top, 1, sheet.fold + 1), black);
    canvas.fill(QRect(foldLeft, foldBottom, sheet.fold + 1, 1), black);

    const int d = sheet.d;
    const int mid = d / 2;
    canvas.fill(QRect(sheet.one.x() + mid, sheet.one.y() + d, 1, sheet.three.y() - sheet.one.y() - d),
                black);
    for (int side : {-1, 1})
        canvas.fill(QRect(sheet.three.x() + d, sheet.three.y() + mid + side,
                          sheet.two.x() - sheet.three.x() - d, 1),
                    black);
    for (const QPoint &corner : {sheet.one, sheet.three, sheet.two})
        canvas.disc(QRect(corner, QSize(d, d)), white, black);
    return image;
}

QImage smoothFileIcon(int size)
{
    const double u = size / 32.0;
    const double stroke = u;
    const double left = 5 * u + stroke / 2, right = 27 * u - stroke / 2;
    const double top = 1 * u + stroke / 2, bottom = 31 * u - stroke / 2;
    const double fold = right - 7 * u, foldBottom = top + 7 * u;

    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgb(black), stroke, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(QColor::fromRgb(white));
    painter.drawPolygon(QPolygonF({QPointF(left, top), QPointF(fold, top), QPointF(right, foldBottom),
                                   QPointF(right, bottom), QPointF(left, bottom)}));
    painter.setBrush(QColor::fromRgb(silver));
    painter.drawPolygon(
        QPolygonF({QPointF(fold, top), QPointF(fold, foldBottom), QPointF(right, foldBottom)}));

    const double d = 8 * u;
    const SheetPuzzle &one = sheetIslands[0], &three = sheetIslands[1], &two = sheetIslands[2];
    painter.setPen(QPen(QColor::fromRgb(black), stroke, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(one.x * u, one.y * u), QPointF(three.x * u, three.y * u));
    for (double side : {-1.5, 1.5})
        painter.drawLine(QPointF(three.x * u, (three.y + side) * u),
                         QPointF(two.x * u, (two.y + side) * u));
    for (const SheetPuzzle &island : sheetIslands)
        smoothIsland(painter, QRectF(island.x * u - d / 2, island.y * u - d / 2, d, d), stroke,
                     island.n);
    return image;
}

} // namespace

QImage drawIcon()
{
    return toPalette(pixelIcon(32, 13));
}

QImage drawApplicationIcon(int size)
{
    switch (size) {
    case 16:
        return pixelIcon(16, 7).convertToFormat(QImage::Format_ARGB32);
    case 24:
        return pixelIcon(24, 9).convertToFormat(QImage::Format_ARGB32);
    case 32:
        return drawIcon().convertToFormat(QImage::Format_ARGB32);
    default:
        return smoothIcon(size);
    }
}

QImage drawFileIcon(int size)
{
    return size < 48 ? pixelFileIcon(size) : smoothFileIcon(size);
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
