#include "play/play.h"

#include "board/board.h"
#include "board/layout.h"
#include "solver/solver.h"

namespace kovra {

namespace {

constexpr int autoSolveMessage = 4;
constexpr int historyKept = historyCapacity / 2;

bool inGrid(int x, int y) { return x >= 0 && x < gridColumns && y >= 0 && y < gridRows; }

// A file may claim any board size; a cell only counts when the arrays hold it too.
bool isBoardCell(int x, int y) { return isOnBoard(x, y) && inGrid(x, y); }

Repaint full() { return {Repaint::Full, 0, 0}; }
Repaint cell(int x, int y) { return {Repaint::Cell, x, y}; }

// One side of a run ends at the nearest island, done or not. A run a damaged file left without
// an island at its end is stopped unwritten by the outside code or by the array's edge.
void writeRunSide(int x, int y, int dx, int dy, std::uint8_t code)
{
    for (x += dx, y += dy; inGrid(x, y); x += dx, y += dy) {
        int c = puzzle.grid[x][y];
        if ((c >= cellIslandFirst && c <= cellDoneLast) || c == cellOutside)
            return;
        puzzle.grid[x][y] = code;
    }
}

void setRun(int x, int y, int dx, int dy, std::uint8_t code)
{
    if (!inGrid(x, y) || puzzle.grid[x][y] == cellOutside)
        return;
    puzzle.grid[x][y] = code;
    writeRunSide(x, y, -dx, -dy, code);
    writeRunSide(x, y, dx, dy, code);
}

// Only empty cells are crossed. A done island closes the direction as a bridge does: the user
// declared it complete, so no new run may reach it.
bool reachesOpenIsland(const PuzzleState& state, int x, int y, int dx, int dy)
{
    for (x += dx, y += dy; inGrid(x, y); x += dx, y += dy) {
        int c = state.grid[x][y];
        if (c != cellEmpty)
            return isIsland(c);
    }
    return false;
}

int runPossible(const PuzzleState& state, int x, int y, int dx, int dy)
{
    if (!inGrid(x, y))
        return 0;
    return reachesOpenIsland(state, x, y, -dx, -dy) && reachesOpenIsland(state, x, y, dx, dy) ? 1 : 0;
}

// Laying a new run and touching a done mark count as moves; changing or removing a run does not.
bool countMove()
{
    if (puzzle.mode != modeSolveFresh)
        return false;
    puzzle.mode = modeSolveMoved;
    return true;
}

Repaint leftOnCell(int x, int y)
{
    if (!isBoardCell(x, y))
        return {};
    const int c = puzzle.grid[x][y];
    switch (c) {
    case cellEmpty:
        if (horizontalRunPossible(x, y)) {
            setHorizontalRun(x, y, cellHorizontal1);
            appendHistory(20, x, y);
        } else if (verticalRunPossible(x, y)) {
            setVerticalRun(x, y, cellVertical1);
            appendHistory(30, x, y);
        } else {
            return {};
        }
        countMove();
        return full();
    case cellHorizontal1:
        setHorizontalRun(x, y, cellHorizontal2);
        appendHistory(c, x, y);
        return full();
    case cellHorizontal2:
        // The double run crosses the vertical line only at (x, y), which the check does not read.
        if (verticalRunPossible(x, y)) {
            setHorizontalRun(x, y, cellEmpty);
            setVerticalRun(x, y, cellVertical1);
            appendHistory(42, x, y);
        } else {
            setHorizontalRun(x, y, cellHorizontal1);
            appendHistory(c, x, y);
        }
        return full();
    case cellVertical1:
        setVerticalRun(x, y, cellVertical2);
        appendHistory(c, x, y);
        return full();
    case cellVertical2:
        if (horizontalRunPossible(x, y)) {
            setVerticalRun(x, y, cellEmpty);
            setHorizontalRun(x, y, cellHorizontal1);
            appendHistory(52, x, y);
        } else {
            setVerticalRun(x, y, cellVertical1);
            appendHistory(c, x, y);
        }
        return full();
    default:
        if (!isIsland(c))
            return {};
        puzzle.grid[x][y] = static_cast<std::uint8_t>(c + cellDoneOffset);
        appendHistory(c, x, y);
        return countMove() ? full() : cell(x, y);
    }
}

Repaint rightOnCell(int x, int y)
{
    if (!isBoardCell(x, y))
        return {};
    const int c = puzzle.grid[x][y];
    switch (c) {
    case cellHorizontal1:
    case cellHorizontal2:
        setHorizontalRun(x, y, cellEmpty);
        appendHistory(c, x, y);
        return full();
    case cellVertical1:
    case cellVertical2:
        setVerticalRun(x, y, cellEmpty);
        appendHistory(c, x, y);
        return full();
    default:
        if (!isDoneIsland(c))
            return {};
        puzzle.grid[x][y] = static_cast<std::uint8_t>(c - cellDoneOffset);
        appendHistory(c, x, y);
        return countMove() ? full() : cell(x, y);
    }
}

void undo(int kind, int x, int y)
{
    switch (kind) {
    case 20: setHorizontalRun(x, y, cellEmpty); break;
    case 21:
    case 22: setHorizontalRun(x, y, static_cast<std::uint8_t>(kind)); break;
    case 30: setVerticalRun(x, y, cellEmpty); break;
    case 31:
    case 32: setVerticalRun(x, y, static_cast<std::uint8_t>(kind)); break;
    case 42:
        setVerticalRun(x, y, cellEmpty);
        setHorizontalRun(x, y, cellHorizontal2);
        break;
    case 52:
        setHorizontalRun(x, y, cellEmpty);
        setVerticalRun(x, y, cellVertical2);
        break;
    default:
        if (kind >= cellIslandFirst && kind <= cellDoneLast)
            puzzle.grid[x][y] = static_cast<std::uint8_t>(kind);
        break;
    }
}

// --- Hit areas. Every bound is strict: a press exactly on one hits nothing. ---

bool hitPalette(int px, int py, int& number)
{
    const int left = layout::paletteLeft(puzzle.boardWidth);
    const int bottom = layout::paletteTop + layout::paletteTilePitch * layout::paletteTileCount;
    if (!(px > left && px < left + layout::paletteStripWidth && py > layout::paletteTop && py < bottom))
        return false;
    number = (py - layout::paletteTop) / layout::paletteTilePitch + 1;
    return true;
}

bool hitBoard(int px, int py, int& x, int& y)
{
    const int right = layout::boardLeft + layout::cellPitch * puzzle.boardWidth;
    const int bottom = layout::boardTop + layout::cellPitch * puzzle.boardHeight;
    if (!(px > layout::boardLeft && px < right && py > layout::boardTop && py < bottom))
        return false;
    x = (px - layout::boardLeft) / layout::cellPitch + 1;
    y = (py - layout::boardTop) / layout::cellPitch + 1;
    return true;
}

// Leaves out the picture's first column and row and takes in one row below it.
bool hitButton(int px, int py, int top)
{
    const int left = layout::panelLeft(puzzle.boardWidth);
    return px > left && px < left + layout::panelButtonWidth && py > top &&
           py < top + layout::panelButtonHeight + 1;
}

Repaint startAutoSolve(PaintNow paintNow, void* context)
{
    // The message must stand on the screen before the solver takes the thread.
    puzzle.messageIndex = autoSolveMessage;
    if (paintNow)
        paintNow(context);
    puzzle.messageIndex = 0;
    SolverState scratch;
    autoSolve(puzzle, scratch);
    puzzle.mode = modeSolved;
    return full();
}

Repaint pressUpperButton(PaintNow paintNow, void* context, RedoList* redo)
{
    switch (puzzle.mode) {
    case modeCreate:
    case modeSolved:
        resetBoard();
        return full();
    case modeSolveFresh:
        return startAutoSolve(paintNow, context);
    case modeSolveMoved:
        if (puzzle.historyLength <= 0)
            return {};
        if (redo)
            redo->stepBack();
        else
            stepBack();
        return full();
    default:
        return {};
    }
}

Repaint pressLowerButton()
{
    switch (puzzle.mode) {
    case modeCreate:
        puzzle.mode = modeSolveFresh;
        puzzle.historyLength = 0;
        break;
    case modeSolveFresh:
        puzzle.messageIndex = 0;
        puzzle.mode = modeCreate;
        break;
    case modeSolveMoved:
    case modeSolved:
        backToStart();
        break;
    default:
        break;
    }
    return full();
}

}  // namespace

void setHorizontalRun(int x, int y, std::uint8_t code) { setRun(x, y, 1, 0, code); }
void setVerticalRun(int x, int y, std::uint8_t code) { setRun(x, y, 0, 1, code); }
int horizontalRunPossible(int x, int y) { return runPossible(puzzle, x, y, 1, 0); }
int verticalRunPossible(int x, int y) { return runPossible(puzzle, x, y, 0, 1); }
int horizontalRunPossible(const PuzzleState& state, int x, int y) { return runPossible(state, x, y, 1, 0); }
int verticalRunPossible(const PuzzleState& state, int x, int y) { return runPossible(state, x, y, 0, 1); }

Repaint solveLeftPress(int x, int y)
{
    Repaint repaint = leftOnCell(x, y);
    compactHistory();
    return repaint;
}

Repaint solveRightPress(int x, int y)
{
    Repaint repaint = rightOnCell(x, y);
    compactHistory();
    return repaint;
}

void appendHistory(int kind, int x, int y)
{
    // Only a damaged file leaves the length outside 0..199: a negative one has nothing to undo,
    // a full or larger one keeps its newest stored entries.
    if (puzzle.historyLength < 0)
        puzzle.historyLength = 0;
    compactHistory();
    const int i = puzzle.historyLength;
    puzzle.historyKind[i] = static_cast<std::uint8_t>(kind);
    puzzle.historyX[i] = static_cast<std::uint8_t>(x);
    puzzle.historyY[i] = static_cast<std::uint8_t>(y);
    puzzle.historyLength = static_cast<std::int16_t>(i + 1);
}

void compactHistory()
{
    if (puzzle.historyLength < historyCapacity)
        return;
    // Entries historyKept.. stay as they were: only the length says they are gone.
    for (int i = 0; i < historyKept; ++i) {
        puzzle.historyKind[i] = puzzle.historyKind[i + historyKept];
        puzzle.historyX[i] = puzzle.historyX[i + historyKept];
        puzzle.historyY[i] = puzzle.historyY[i + historyKept];
    }
    puzzle.historyLength = historyKept;
}

void stepBack()
{
    if (puzzle.historyLength <= 0)
        return;
    if (puzzle.historyLength > historyCapacity)
        puzzle.historyLength = historyCapacity;
    const int i = --puzzle.historyLength;
    const int x = puzzle.historyX[i];
    const int y = puzzle.historyY[i];
    if (isBoardCell(x, y))
        undo(puzzle.historyKind[i], x, y);
    // Also after a compaction, when older moves remain on the board.
    if (puzzle.historyLength == 0)
        puzzle.mode = modeSolveFresh;
}

void backToStart()
{
    const int width = puzzle.boardWidth < gridColumns ? puzzle.boardWidth : gridColumns - 1;
    const int height = puzzle.boardHeight < gridRows ? puzzle.boardHeight : gridRows - 1;
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y) {
            const int c = puzzle.grid[x][y];
            if (c > 20)
                puzzle.grid[x][y] = cellEmpty;
            else if (c > cellDoneOffset)
                puzzle.grid[x][y] = static_cast<std::uint8_t>(c - cellDoneOffset);
        }
    puzzle.mode = modeSolveFresh;
    puzzle.historyLength = 0;
}

Repaint pressLeft(int logicalX, int logicalY, PaintNow paintNow, void* context, RedoList* redo)
{
    int number = 0;
    if (hitPalette(logicalX, logicalY, number)) {
        // Answers in every mode; a choice made in solve mode shows on return to create mode.
        puzzle.selectedNumber = static_cast<std::uint8_t>(number);
        return {Repaint::Palette, 0, 0};
    }
    int x = 0, y = 0;
    if (hitBoard(logicalX, logicalY, x, y)) {
        if (puzzle.mode != modeCreate)
            return solveLeftPress(x, y);
        // An island's number is changed by clearing it first; create mode keeps no history.
        if (!isBoardCell(x, y) || puzzle.grid[x][y] != cellEmpty)
            return {};
        puzzle.grid[x][y] = puzzle.selectedNumber;
        return cell(x, y);
    }
    if (hitButton(logicalX, logicalY, layout::lowerPanelButtonTop))
        return pressLowerButton();
    if (hitButton(logicalX, logicalY, layout::upperPanelButtonTop))
        return pressUpperButton(paintNow, context, redo);
    return {};
}

Repaint pressRight(int logicalX, int logicalY)
{
    int x = 0, y = 0;
    if (!hitBoard(logicalX, logicalY, x, y))
        return {};
    if (puzzle.mode != modeCreate)
        return solveRightPress(x, y);
    // Also a single bridge cell of a board that came into create mode with bridges.
    if (!isBoardCell(x, y) || puzzle.grid[x][y] == cellEmpty)
        return {};
    puzzle.grid[x][y] = cellEmpty;
    return cell(x, y);
}

ClientRect repaintRect(const Repaint& repaint, int scrollX, int scrollY)
{
    switch (repaint.kind) {
    case Repaint::Cell: {
        const int left = layout::cellLeft(repaint.cellX) - scrollX;
        const int top = layout::cellTop(repaint.cellY) - scrollY;
        return {left, top, left + layout::cellPitch, top + layout::cellPitch};
    }
    case Repaint::Palette: {
        const int left = layout::paletteLeft(puzzle.boardWidth);
        // Reaches 55 pixels below the board, which covers the strip on every board from 6 rows.
        const int bottom = layout::boardTop + layout::cellPitch * puzzle.boardHeight + 55;
        return {left - scrollX, layout::paletteTop - scrollY, left + layout::paletteStripWidth - scrollX,
                bottom - scrollY};
    }
    default:
        return {0, 0, 0, 0};
    }
}

}  // namespace kovra
