#include "ui/picture/paint.h"

#include "board/board.h"
#include "board/layout.h"
#include "ui/picture/atlas.h"

#include "tools/atlasgen/atlas.h"  // the drawing of the atlas, for zoomed pictures

#include <QFont>
#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <map>

namespace kovra::ui {

namespace atlas {

const QPixmap& pixmap()
{
    static const QPixmap image(QStringLiteral(":/kovra/atlas.bmp"));
    return image;
}

const QPixmap& pixmapAt(double scale)
{
    if (scale == 1.0)
        return pixmap();
    // A few zooms are in use at a time (one per screen density); each is drawn once.
    static std::map<double, QPixmap> drawn;
    auto it = drawn.find(scale);
    if (it == drawn.end()) {
        if (drawn.size() >= 4)
            drawn.clear();
        it = drawn.emplace(scale, QPixmap::fromImage(atlasgen::drawScaledAtlas(scale))).first;
    }
    return it->second;
}

}  // namespace atlas

QFont statusFont(double scale)
{
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(std::max(1, int(std::lround(16 * scale))));
    font.setStyleStrategy(QFont::NoAntialias);  // the text stays two-coloured, yellow on teal
    return font;
}

namespace {

using namespace layout;

// View units to pixels at a scale: a unit edge falls on the pixel edge nearest to it, the same
// rounding the zoomed atlas was drawn with, so pictures and the areas between them meet.
class Pixels {
public:
    explicit Pixels(double scale) : m_scale(scale) {}
    int operator()(int unit) const { return m_scale == 1.0 ? unit : int(std::floor(unit * m_scale + 0.5)); }
    // The pixels of the unit rectangle (left, top, width, height).
    QRect rect(int left, int top, int width, int height) const
    {
        return QRect(QPoint((*this)(left), (*this)(top)),
                     QPoint((*this)(left + width) - 1, (*this)(top + height) - 1));
    }
    QRect rect(const QRect& units) const { return rect(units.x(), units.y(), units.width(), units.height()); }
    double scale() const { return m_scale; }

private:
    double m_scale;
};

struct Band {
    int left, top, right, bottom;
};

// The areas no picture covers. Each is painted one pixel beyond its left and top edges to close
// the seams between bands and pictures; its right and bottom edges meet a picture or a band.
void drawBands(QPainter& painter, const Pixels& px, int w, int h)
{
    const int right = cellPitch * w;
    const int below = cellPitch * h;
    const Band bands[] = {
        {0, 0, 4096, 50},
        {0, 0, 25, 2048},
        {right + 214, 0, 4096, 2048},
        {25, below + 52, right + 26, 2048},
        {right + 27, 51, right + 58, 2048},
        {right + 86, 51, right + 113, 2048},
        {right + 59, 268, right + 112, 2048},
        {right + 114, 51, right + 213, 90},
        {right + 114, 113, right + 213, 150},
        {right + 114, 186, right + 213, 210},
        {right + 114, 246, right + 213, 2048},
    };
    for (const Band& band : bands)
        painter.fillRect(px.rect(band.left - 1, band.top - 1, band.right - band.left + 1, band.bottom - band.top + 1),
                         teal);
}

void copy(QPainter& painter, const Pixels& px, int left, int top, const QPixmap& atlasImage, const QRect& source)
{
    const QRect from = px.rect(source);
    const QRect to = px.rect(left, top, source.width(), source.height());
    // At a zoom between whole numbers a picture and its place may round a pixel apart: the
    // picture is stretched by that pixel, one row or column doubled, never smoothed.
    if (from.size() == to.size())
        painter.drawPixmap(to.topLeft(), atlasImage, from);
    else
        painter.drawPixmap(to, atlasImage, from);
}

void drawCell(QPainter& painter, const Pixels& px, const QPixmap& atlasImage, const PuzzleState& state, int x, int y)
{
    const int code = state.grid[x][y];
    const int sx = cellLeft(x);
    const int sy = cellTop(y);
    switch (code) {
    case cellEmpty:
        copy(painter, px, sx, sy, atlasImage, state.mode == modeCreate ? atlas::emptyCreate : atlas::emptySolve);
        return;
    case cellHorizontal1: copy(painter, px, sx, sy, atlasImage, atlas::horizontal1); return;
    case cellHorizontal2: copy(painter, px, sx, sy, atlasImage, atlas::horizontal2); return;
    case cellVertical1: copy(painter, px, sx, sy, atlasImage, atlas::vertical1); return;
    case cellVertical2: copy(painter, px, sx, sy, atlasImage, atlas::vertical2); return;
    default: break;
    }
    if (isIsland(code))
        copy(painter, px, sx + 1, sy + 1, atlasImage, atlas::island(code));
    else if (isDoneIsland(code))
        copy(painter, px, sx + 1, sy + 1, atlasImage, atlas::doneIsland(code - cellDoneOffset));
    // Any other code has no picture (only a damaged file brings one): the square stays bare.
}

// Islands cover only the inside of their square, odd codes none of it. What the neighbours'
// pictures leave of such a square shows the background: laid first, under every picture, so no
// neighbour's shared line is painted over and nothing from an earlier paint stays.
void fillBareSquares(QPainter& painter, const Pixels& px, const PuzzleState& state, int lastX, int lastY)
{
    for (int x = 1; x <= lastX; ++x)
        for (int y = 1; y <= lastY; ++y) {
            const int code = state.grid[x][y];
            const bool wholeSquare = code == cellEmpty || code == cellHorizontal1 || code == cellHorizontal2
                                     || code == cellVertical1 || code == cellVertical2;
            if (!wholeSquare)
                painter.fillRect(px.rect(cellLeft(x), cellTop(y), cellSize, cellSize), viewBackground);
        }
}

void drawPalette(QPainter& painter, const Pixels& px, const QPixmap& atlasImage, const PuzzleState& state, int w)
{
    const int left = paletteLeft(w);
    if (state.mode == modeCreate) {
        copy(painter, px, left, paletteTop, atlasImage, atlas::paletteStrip);
        const int s = state.selectedNumber;
        if (s >= 1 && s <= 8)  // a file may bring any byte; the atlas has highlights 1..8 only
            copy(painter, px, left, cellPitch * s + 23, atlasImage, atlas::paletteHighlight(s));
        return;
    }
    for (int k = 0; k < 8; ++k)
        copy(painter, px, left, paletteTop + 27 * k, atlasImage, atlas::blankPaletteTile);
}

void drawPanel(QPainter& painter, const Pixels& px, const QPixmap& atlasImage, const PuzzleState& state, int w)
{
    const QRect* upper = nullptr;
    const QRect* lower = nullptr;
    switch (state.mode) {
    case modeCreate: upper = &atlas::buttonClearAll; lower = &atlas::buttonToSolve; break;
    case modeSolveFresh: upper = &atlas::buttonAutoSolve; lower = &atlas::buttonToCreate; break;
    case modeSolveMoved: upper = &atlas::buttonBackOne; lower = &atlas::buttonBackToStart; break;
    case modeSolved: upper = &atlas::buttonClearAll; lower = &atlas::buttonBackToStart; break;
    default: break;
    }
    const int left = panelLeft(w);
    if (lower)
        copy(painter, px, left, lowerPanelButtonTop, atlasImage, *lower);
    else
        painter.fillRect(px.rect(left, lowerPanelButtonTop, panelButtonWidth, panelButtonHeight), viewBackground);
    if (upper)
        copy(painter, px, left, upperPanelButtonTop, atlasImage, *upper);
    else
        painter.fillRect(px.rect(left, upperPanelButtonTop, panelButtonWidth, panelButtonHeight), viewBackground);
    copy(painter, px, left, modeLabelTop, atlasImage, state.mode == modeCreate ? atlas::labelCreate : atlas::labelSolve);
}

}  // namespace

void drawBoard(QPainter& painter, const QPixmap& atlasImage, const PuzzleState& state, double scale)
{
    const Pixels px(scale);
    const int w = state.boardWidth;
    const int h = state.boardHeight;

    drawBands(painter, px, w, h);
    copy(painter, px, titleLeft, titleTop, atlasImage, atlas::title);

    if (const char* text = statusMessageText(state.messageIndex)) {
        painter.save();
        painter.setFont(statusFont(scale));
        painter.setPen(statusYellow);
        painter.setBackground(teal);
        painter.setBackgroundMode(Qt::OpaqueMode);
        const QFontMetrics metrics(painter.font());
        painter.drawText(px(statusLeft), px(statusTop) + metrics.ascent(), QString::fromUtf8(text));
        painter.restore();
    }

    // x outer, y inner: a later square overlaps the shared pixel line of the earlier one.
    // The sizes come from a file as well, so the walk never leaves the grid array.
    const int lastX = w < gridColumns - 1 ? w : gridColumns - 2;
    const int lastY = h < gridRows - 1 ? h : gridRows - 2;
    fillBareSquares(painter, px, state, lastX, lastY);
    for (int x = 1; x <= lastX; ++x)
        for (int y = 1; y <= lastY; ++y)
            drawCell(painter, px, atlasImage, state, x, y);

    drawPalette(painter, px, atlasImage, state, w);
    drawPanel(painter, px, atlasImage, state, w);
}

}  // namespace kovra::ui
