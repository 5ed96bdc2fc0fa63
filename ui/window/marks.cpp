/*
 * Paints the player's overlay on a painter already in logical board coordinates. drawMarks reads
 * the PlayMarks flags and the puzzle's mode, then draws mistakes, the key cursor and the solved
 * sign in that order, so the sign lands on top. Each helper saves and restores the painter,
 * leaving its pen, brush, font and hints as they were.
 */
#include "ui/window/marks.h"

#include "board/board.h"
#include "board/layout.h"
#include "review/review.h"
#include "ui/picture/paint.h"

#include <QPainter>

#include <algorithm>

namespace kovra::ui {

namespace {

using namespace layout;

QRectF islandDisc(const review::Island& island)
{
    return QRectF(cellLeft(island.x) + 1, cellTop(island.y) + 1, islandSize, islandSize);
}

void drawMistakes(QPainter& painter, const PuzzleState& state)
{
    // Mistakes are worked out afresh on every paint; with none, the painter is not touched.
    const review::Mistakes mistakes = review::findMistakes(state);
    if (mistakes.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // An over-full island is tinted as well as ringed: it is wrong by itself, not by its group.
    QColor tint = mistakeColour;
    tint.setAlpha(70);
    painter.setPen(QPen(mistakeColour, 3));
    painter.setBrush(tint);
    // Each ring is inset by half its pen width, 1.5 for the 3-pixel pen. The stroke is centred on
    // the path, so this keeps it inside the disc.
    for (const review::Island& island : mistakes.overfull)
        painter.drawEllipse(islandDisc(island).adjusted(1.5, 1.5, -1.5, -1.5));
    painter.setPen(QPen(mistakeColour, 2));
    // The brush is cleared so closed-off islands get a ring only, without the over-full tint.
    painter.setBrush(Qt::NoBrush);
    for (const review::Island& island : mistakes.closed)
        painter.drawEllipse(islandDisc(island).adjusted(1, 1, -1, -1));
    painter.restore();
}

void drawCursor(QPainter& painter, const KeyCursor& cursor)
{
    painter.save();
    painter.setPen(QPen(cursorColour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // Inside the square's shared edge lines, two pixels wide.
    painter.drawRect(QRectF(cellLeft(cursor.x) + 2, cellTop(cursor.y) + 2, cellSize - 4, cellSize - 4));
    painter.restore();
}

void drawSolvedSign(QPainter& painter, const QRectF& sign)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 3));
    painter.setBrush(solvedSignColour);
    painter.drawRoundedRect(sign, 12, 12);
    QFont font = statusFont();
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setBold(true);
    // Text takes 55 % of the sign's height, never under 12 px: a 72-high sign gives 39 px (39.6
    // truncated).
    font.setPixelSize(std::max(12, static_cast<int>(sign.height() * 0.55)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(sign, Qt::AlignCenter, QStringLiteral("完成！"));
    painter.restore();
}

}  // namespace

QRectF solvedSignRect(const PuzzleState& state, const QRectF& visible)
{
    const QRectF board(boardLeft, boardTop, cellPitch * state.boardWidth + 1, cellPitch * state.boardHeight + 1);
    // Centred on what shows of the board, so a scrolled board shows it too.
    QRectF area = board.intersected(visible);
    // A board wholly outside the visible rectangle gives an empty intersection, so the sign
    // centres on the whole board instead.
    if (area.isEmpty())
        area = board;
    // Subtracting 16 leaves 8 pixels each side, capped at 240 by 72: a 200 by 60 area gives a 184
    // by 44 sign.
    const qreal width = std::min<qreal>(area.width() - 16, 240);
    const qreal height = std::min<qreal>(area.height() - 16, 72);
    QRectF sign(0, 0, width, height);
    sign.moveCenter(area.center());
    return sign;
}

void drawMarks(QPainter& painter, const PuzzleState& state, const PlayMarks& marks, const QRectF& visible)
{
    // Mistakes are never marked in create mode, whatever the flag says.
    if (marks.mistakes && state.mode != modeCreate)
        drawMistakes(painter, state);
    if (marks.cursor.shown) {
        const KeyCursor cursor = settledCursor(state, marks.cursor);
        if (cursor.x != 0)
            drawCursor(painter, cursor);
    }
    if (marks.solvedSign)
        drawSolvedSign(painter, solvedSignRect(state, visible));
}

}  // namespace kovra::ui
