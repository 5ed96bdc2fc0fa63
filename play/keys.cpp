#include "play/play.h"

#include "board/layout.h"

#include <cstdlib>

namespace kovra {

namespace {

struct Offset {
    int dx, dy;
};

Offset offsetOf(Direction direction)
{
    switch (direction) {
    case Direction::up: return {0, -1};
    case Direction::down: return {0, 1};
    case Direction::left: return {-1, 0};
    case Direction::right: return {1, 0};
    }
    return {0, 0};
}

bool inGrid(int x, int y) { return x >= 0 && x < gridColumns && y >= 0 && y < gridRows; }

// The board's cells that also lie in the array: a file may claim any size.
int lastColumn(const PuzzleState& state) { return state.boardWidth < gridColumns - 1 ? state.boardWidth : gridColumns - 2; }
int lastRow(const PuzzleState& state) { return state.boardHeight < gridRows - 1 ? state.boardHeight : gridRows - 2; }

bool islandAt(const PuzzleState& state, int x, int y)
{
    return x >= 1 && x <= lastColumn(state) && y >= 1 && y <= lastRow(state) && isAnyIsland(state.grid[x][y]);
}

bool solving(const PuzzleState& state) { return state.mode != modeCreate; }

// Where a key's press lands: the middle of the cell, well inside every hit area's strict bounds.
int middleX(int x) { return layout::cellLeft(x) + layout::cellPitch / 2; }
int middleY(int y) { return layout::cellTop(y) + layout::cellPitch / 2; }

bool changed(const Repaint& repaint) { return repaint.kind != Repaint::None; }

// Settles the cursor. A key that finds it hidden, or off the cell it may stand on, only puts it in
// place: nothing happens out of sight. Returns whether the key may act.
bool ready(KeyCursor& cursor, bool& shows)
{
    const KeyCursor settled = settledCursor(puzzle, cursor);
    shows = !cursor.shown || settled.x != cursor.x || settled.y != cursor.y;
    cursor = settled;
    cursor.shown = true;
    return !shows && cursor.x != 0;
}

}  // namespace

KeyCursor settledCursor(const PuzzleState& state, KeyCursor cursor)
{
    if (!solving(state)) {
        if (cursor.x < 1 || cursor.x > lastColumn(state) || cursor.y < 1 || cursor.y > lastRow(state))
            cursor.x = cursor.y = 1;
        return cursor;
    }
    if (islandAt(state, cursor.x, cursor.y))
        return cursor;
    for (int x = 1; x <= lastColumn(state); ++x)
        for (int y = 1; y <= lastRow(state); ++y)
            if (isAnyIsland(state.grid[x][y])) {
                cursor.x = x;
                cursor.y = y;
                return cursor;
            }
    cursor.x = cursor.y = 0;
    return cursor;
}

KeyCursor islandToward(const PuzzleState& state, KeyCursor from, Direction direction)
{
    const Offset d = offsetOf(direction);
    KeyCursor best = from;
    int bestScore = 0;
    // Visiting order, and only a strictly better score replaces: ties go to the first.
    for (int x = 1; x <= lastColumn(state); ++x)
        for (int y = 1; y <= lastRow(state); ++y) {
            if (!isAnyIsland(state.grid[x][y]))
                continue;
            const int ahead = (x - from.x) * d.dx + (y - from.y) * d.dy;
            if (ahead <= 0)
                continue;
            const int aside = std::abs((x - from.x) * d.dy) + std::abs((y - from.y) * d.dx);
            // The line itself comes before anything beside it, however far.
            const int score = aside == 0 ? ahead : 1000 + ahead + 2 * aside;
            if (bestScore == 0 || score < bestScore) {
                bestScore = score;
                best.x = x;
                best.y = y;
            }
        }
    return best;
}

bool moveCursor(KeyCursor& cursor, Direction direction)
{
    bool shows = false;
    if (!ready(cursor, shows))
        return shows;
    KeyCursor next = cursor;
    if (solving(puzzle)) {
        next = islandToward(puzzle, cursor, direction);
    } else {
        const Offset d = offsetOf(direction);
        if (cursor.x + d.dx >= 1 && cursor.x + d.dx <= lastColumn(puzzle))
            next.x += d.dx;
        if (cursor.y + d.dy >= 1 && cursor.y + d.dy <= lastRow(puzzle))
            next.y += d.dy;
    }
    const bool moved = next.x != cursor.x || next.y != cursor.y;
    cursor = next;
    return shows || moved;
}

bool pressToward(KeyCursor& cursor, Direction direction, bool left)
{
    bool shows = false;
    if (!solving(puzzle) || !ready(cursor, shows))
        return shows;
    const Offset d = offsetOf(direction);
    const int firstX = cursor.x + d.dx, firstY = cursor.y + d.dy;
    // Past open water and the run along this line; a crossing run or the edge means no neighbour.
    int x = firstX, y = firstY;
    while (inGrid(x, y)) {
        const int c = puzzle.grid[x][y];
        const bool along = d.dx != 0 ? isHorizontalBridge(c) : isVerticalBridge(c);
        if (c != cellEmpty && !along)
            break;
        x += d.dx;
        y += d.dy;
    }
    if (!islandAt(puzzle, x, y) || (x == firstX && y == firstY))
        return shows;
    const Repaint repaint = left ? pressLeft(middleX(firstX), middleY(firstY), nullptr, nullptr)
                                 : pressRight(middleX(firstX), middleY(firstY));
    return shows || changed(repaint);
}

bool pressAtCursor(KeyCursor& cursor, bool left)
{
    bool shows = false;
    if (!ready(cursor, shows))
        return shows;
    const Repaint repaint = left ? pressLeft(middleX(cursor.x), middleY(cursor.y), nullptr, nullptr)
                                 : pressRight(middleX(cursor.x), middleY(cursor.y));
    return shows || changed(repaint);
}

bool typeNumber(KeyCursor& cursor, int number)
{
    bool shows = false;
    if (solving(puzzle) || number < 1 || number > layout::paletteTileCount || !ready(cursor, shows))
        return shows;
    const int tileX = layout::paletteLeft(puzzle.boardWidth) + layout::paletteTileWidth / 2;
    const int tileY = layout::paletteTop + layout::paletteTilePitch * (number - 1) + layout::paletteTilePitch / 2;
    const bool chosen = puzzle.selectedNumber != number;
    pressLeft(tileX, tileY, nullptr, nullptr);
    const Repaint repaint = pressLeft(middleX(cursor.x), middleY(cursor.y), nullptr, nullptr);
    return shows || chosen || changed(repaint);
}

}  // namespace kovra
