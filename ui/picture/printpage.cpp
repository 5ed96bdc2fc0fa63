#include "ui/picture/printpage.h"

#include "board/board.h"
#include "ui/dialogs/dialogs.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace kovra::ui {

PrintPitch printPitch(int width, int height)
{
    if (width <= 17 && height <= 23)
        return {100, 80};
    if (width <= 23 && height <= 31)
        return {75, 60};
    return {50, 40};
}

namespace {

// The IPA faces have no bold of their own, and Qt emboldens them on images and screens (the
// preview) only below 64 pixels, counted in the font's own size, page units here, whatever the
// device: the numbers of 10 mm cells, 80 units high, would come out regular. So the number font
// is set at half its height and drawn twice as large.
constexpr int numberMagnification = 2;

struct PrintFont {
    QFont font;
    double magnification = 1;
};

PrintFont printFont(int height, bool bold, bool italic)
{
    const int magnification = bold ? numberMagnification : 1;
    QFont font(windowsFace(QStringLiteral("ＭＳ 明朝")));
    // IPA faces put ascent + descent at exactly one em, so the em is the cell height asked for.
    font.setPixelSize(height / magnification);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    return {font, static_cast<double>(magnification)};
}

// Writes text with its top-left corner at a page point, upright although the page's y axis
// points up.
void textOut(QPainter& painter, double x, double y, const QString& text, const PrintFont& printed, const QColor& colour)
{
    const QPointF at = painter.transform().map(QPointF(x, y));
    const double scale = painter.transform().m11() * printed.magnification;
    const QFont& font = printed.font;
    painter.save();
    painter.resetTransform();
    painter.translate(at);
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPointF(0, QFontMetricsF(font).ascent()), text);
    painter.restore();
}

}  // namespace

void OnPrintPage(QPainter& painter, double dotsPerInch, const PuzzleState& state)
{
    painter.save();
    const double scale = dotsPerInch / 254.0;  // device dots per 0.1 mm
    painter.scale(scale, -scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::white);

    textOut(painter, 200, -150, QStringLiteral("簡易 Kovra"), printFont(100, false, true), Qt::black);

    const PrintPitch pitch = printPitch(state.boardWidth, state.boardHeight);
    const int p = pitch.pitch;
    const int h = pitch.half();
    const int d = pitch.lineOffset();
    const int n = pitch.digitIndent();
    const PrintFont numberFont = printFont(pitch.fontHeight, true, false);

    // Sizes may come from a damaged file: the walk never leaves the grid array.
    const int lastX = state.boardWidth < gridColumns ? state.boardWidth : gridColumns - 1;
    const int lastY = state.boardHeight < gridRows ? state.boardHeight : gridRows - 1;
    for (int x = 1; x <= lastX; ++x)
        for (int y = 1; y <= lastY; ++y) {
            const int c = state.grid[x][y];
            const int left = 100 + x * p;
            const int right = left + p;
            const int top = -(300 + y * p);
            const int bottom = top - p;
            const int cx = left + h;
            const int cy = top - h;
            if (c >= 1 && c <= 18) {
                painter.drawEllipse(QRectF(left, bottom, p, p));
                const QChar digit(u'0' + c % 10);
                textOut(painter, left + n, top - d, QString(digit), numberFont, QColor(0, 0, 255));
            } else if (c == cellHorizontal1) {
                painter.drawLine(QPointF(left, cy), QPointF(right, cy));
            } else if (c == cellHorizontal2) {
                painter.drawLine(QPointF(left, cy + d), QPointF(right, cy + d));
                painter.drawLine(QPointF(left, cy - d), QPointF(right, cy - d));
            } else if (c == cellVertical1) {
                painter.drawLine(QPointF(cx, top), QPointF(cx, bottom));
            } else if (c == cellVertical2) {
                painter.drawLine(QPointF(cx + d, top), QPointF(cx + d, bottom));
                painter.drawLine(QPointF(cx - d, top), QPointF(cx - d, bottom));
            }
        }
    painter.restore();
}

}  // namespace kovra::ui
