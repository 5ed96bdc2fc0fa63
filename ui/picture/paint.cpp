#include "ui/picture/paint.h"

#include "board/board.h"
#include "board/layout.h"
#include "ui/picture/atlas.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace kovra::ui {

namespace atlas {

const QPixmap& pixmap()
{
    static const QPixmap image(QStringLiteral(":/kovra/atlas.bmp"));
    return image;
}

}  // namespace atlas

QFont statusFont()
{
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(16);
    font.setStyleStrategy(QFont::NoAntialias);  // the text stays two-coloured, yellow on teal
    return font;
}

namespace {

using namespace layout;

struct Band {
    int left, top, right, bottom;
};

// The areas no picture covers. Each is painted one pixel beyond its left and top edges to close
// the seams between bands and pictures; its right and bottom edges meet a picture or a band.
void drawBands(QPainter& painter, int w, int h)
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
        painter.fillRect(QRect(QPoint(band.left - 1, band.top - 1), QPoint(band.right - 1, band.bottom - 1)), teal);
}

void copy(QPainter& painter, int left, int top, const QPixmap& atlasImage, const QRect& source)
{
    painter.drawPixmap(QPoint(left, top), atlasImage, source);
}

void drawCell(QPainter& painter, const QPixmap& atlasImage, const PuzzleState& state, int x, int y)
{
    const int code = state.grid[x][y];
    const int sx = cellLeft(x);
    const int sy = cellTop(y);
    switch (code) {
    case cellEmpty:
        copy(painter, sx, sy, atlasImage, state.mode == modeCreate ? atlas::emptyCreate : atlas::emptySolve);
        return;
    case cellHorizontal1: copy(painter, sx, sy, atlasImage, atlas::horizontal1); return;
    case cellHorizontal2: copy(painter, sx, sy, atlasImage, atlas::horizontal2); return;
    case cellVertical1: copy(painter, sx, sy, atlasImage, atlas::vertical1); return;
    case cellVertical2: copy(painter, sx, sy, atlasImage, atlas::vertical2); return;
    default: break;
    }
    if (isIsland(code))
        copy(painter, sx + 1, sy + 1, atlasImage, atlas::island(code));
    else if (isDoneIsland(code))
        copy(painter, sx + 1, sy + 1, atlasImage, atlas::doneIsland(code - cellDoneOffset));
    // Any other code has no picture (only a damaged file brings one): the square stays bare.
}

// Islands cover only the inside of their square, odd codes none of it. What the neighbours'
// pictures leave of such a square shows the background: laid first, under every picture, so no
// neighbour's shared line is painted over and nothing from an earlier paint stays.
void fillBareSquares(QPainter& painter, const PuzzleState& state, int lastX, int lastY)
{
    for (int x = 1; x <= lastX; ++x)
        for (int y = 1; y <= lastY; ++y) {
            const int code = state.grid[x][y];
            const bool wholeSquare = code == cellEmpty || code == cellHorizontal1 || code == cellHorizontal2
                                     || code == cellVertical1 || code == cellVertical2;
            if (!wholeSquare)
                painter.fillRect(cellLeft(x), cellTop(y), cellSize, cellSize, viewBackground);
        }
}

void drawPalette(QPainter& painter, const QPixmap& atlasImage, const PuzzleState& state, int w)
{
    const int left = paletteLeft(w);
    if (state.mode == modeCreate) {
        copy(painter, left, paletteTop, atlasImage, atlas::paletteStrip);
        const int s = state.selectedNumber;
        if (s >= 1 && s <= 8)  // a file may bring any byte; the atlas has highlights 1..8 only
            copy(painter, left, cellPitch * s + 23, atlasImage, atlas::paletteHighlight(s));
        return;
    }
    for (int k = 0; k < 8; ++k)
        copy(painter, left, paletteTop + 27 * k, atlasImage, atlas::blankPaletteTile);
}

void drawPanel(QPainter& painter, const QPixmap& atlasImage, const PuzzleState& state, int w)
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
        copy(painter, left, lowerPanelButtonTop, atlasImage, *lower);
    else
        painter.fillRect(left, lowerPanelButtonTop, panelButtonWidth, panelButtonHeight, viewBackground);
    if (upper)
        copy(painter, left, upperPanelButtonTop, atlasImage, *upper);
    else
        painter.fillRect(left, upperPanelButtonTop, panelButtonWidth, panelButtonHeight, viewBackground);
    copy(painter, left, modeLabelTop, atlasImage, state.mode == modeCreate ? atlas::labelCreate : atlas::labelSolve);
}

}  // namespace

void drawBoard(QPainter& painter, const QPixmap& atlasImage, const PuzzleState& state)
{
    const int w = state.boardWidth;
    const int h = state.boardHeight;

    drawBands(painter, w, h);
    copy(painter, titleLeft, titleTop, atlasImage, atlas::title);

    if (const char* text = statusMessageText(state.messageIndex)) {
        painter.save();
        painter.setFont(statusFont());
        painter.setPen(statusYellow);
        painter.setBackground(teal);
        painter.setBackgroundMode(Qt::OpaqueMode);
        const QFontMetrics metrics(painter.font());
        painter.drawText(statusLeft, statusTop + metrics.ascent(), QString::fromUtf8(text));
        painter.restore();
    }

    // x outer, y inner: a later square overlaps the shared pixel line of the earlier one.
    // The sizes come from a file as well, so the walk never leaves the grid array.
    const int lastX = w < gridColumns - 1 ? w : gridColumns - 2;
    const int lastY = h < gridRows - 1 ? h : gridRows - 2;
    fillBareSquares(painter, state, lastX, lastY);
    for (int x = 1; x <= lastX; ++x)
        for (int y = 1; y <= lastY; ++y)
            drawCell(painter, atlasImage, state, x, y);

    drawPalette(painter, atlasImage, state, w);
    drawPanel(painter, atlasImage, state, w);
}

}  // namespace kovra::ui
