// What a mouse press does, as plain functions of (button, logical position) over `puzzle`.
//
// Owns the press logic of every mode: placing and clearing islands in create mode, the palette,
// the two panel buttons, and in the solve modes the bridge runs, the done marks and the move
// history (`historyLength`, `historyKind`, `historyX`, `historyY`). Reads the layout of
// board/layout.h for hit-testing, so a press hits exactly what the paint drew there. Writes
// `grid`, `mode`, `selectedNumber`, `messageIndex` and the history; calls `resetBoard` and
// `autoSolve`. Never touches the window: every press returns the repaint it wants.
//
// Whatever a puzzle file brought (a `mode` outside 0..3, a `historyLength` outside 0..199,
// history entries off the board, codes outside the table, a ring that is not outside), nothing
// here reads or writes outside `grid` or the history arrays.
#pragma once

#include "board/board.h"

#include <cstdint>
#include <vector>

namespace kovra {

class RedoList;

struct Repaint {
    enum Kind { None, Cell, Palette, Full } kind = None;
    int cellX = 0;  // the cell of a Cell repaint
    int cellY = 0;
};

// A client-area rectangle, right and bottom exclusive.
struct ClientRect {
    int left, top, right, bottom;
};

// The view's immediate, erasing full repaint; called once before the auto-solver runs.
using PaintNow = void (*)(void* context);

// A press of either button at a logical position (client position plus scroll position).
// The left press of "自動解答" calls paintNow(context) with message 4 set, then `autoSolve`,
// and leaves mode 3 whatever the solver found. Given a redo list, "一つ戻る" steps back through
// it, so the move it takes back can be laid again.
Repaint pressLeft(int logicalX, int logicalY, PaintNow paintNow, void* context, RedoList* redo = nullptr);
Repaint pressRight(int logicalX, int logicalY);

// Client rectangle of a Cell or Palette repaint with the view scrolled to (scrollX, scrollY);
// an empty rectangle for None and Full.
ClientRect repaintRect(const Repaint& repaint, int scrollX, int scrollY);

// --- The solve modes, on a board cell (x, y) already hit-tested ---

// Left press: lays a run on an empty cell, cycles a run 21 → 22 → 31 → 32 → 21 (skipping an
// impossible direction) or marks an island done. Right press: un-marks a done island or empties
// the run through the cell. Each change appends one history entry and may take mode 1 to 2;
// both compact a full history before returning.
Repaint solveLeftPress(int x, int y);
Repaint solveRightPress(int x, int y);

// Write `code` (0, 21 or 22) into (x, y) and every cell between it and the nearest island
// (done or not) to its left and right. The vertical one works along the column.
void setHorizontalRun(int x, int y, std::uint8_t code);
void setVerticalRun(int x, int y, std::uint8_t code);

// 1 when both sides of (x, y) along the row reach an island that is not done across empty cells
// only; the cell itself is not read. The vertical one looks along the column.
int horizontalRunPossible(int x, int y);
int verticalRunPossible(int x, int y);
// The same on any puzzle state, which is only read: what a press would lay there.
int horizontalRunPossible(const PuzzleState& state, int x, int y);
int verticalRunPossible(const PuzzleState& state, int x, int y);

// History kind codes: the state one step back returns the pressed cell or its run to.
//   1..8, 11..18  the cell's code before the press (a mark or un-mark)
//   20, 30        a new single run was laid (one step back empties it)
//   21, 22, 31, 32  the run's code before the press
//   42            a horizontal double was replaced by a vertical single
//   52            a vertical double was replaced by a horizontal single
void appendHistory(int kind, int x, int y);

// A full history keeps its newest 100 entries, so an append always finds a free slot.
void compactHistory();

// Undoes the newest entry; emptying the history returns to mode 1. An entry whose cell is off
// the board is dropped without effect; an empty history is left alone.
void stepBack();

// Removes every bridge and done mark: mode 1, empty history.
void backToStart();

// --- Redo: the moves one step back took back, laid again one at a time ---

// The presses "一つ戻る" took back, newest last. Kept in memory only: the puzzle file has no place
// for them. Any change of the board, the mode or the history other than through this list (a
// new move, a read, "最初に戻る", a change of mode) forgets them, so a redo only ever lays a move
// again on the very board it was taken back from.
class RedoList {
public:
    // One step back, as `stepBack` does it, remembering the press it took back.
    void stepBack();
    // Whether a move waits to be laid again on the puzzle as it stands.
    bool available() const;
    // Lays the newest move taken back again with the press that made it, and gives back the mode
    // it had before the step back; the puzzle is then byte for byte what it was before that
    // step back. The repaint the press wanted; none when nothing waits.
    Repaint redo();
    void forget() { m_presses.clear(); }

private:
    struct Press {
        bool left;
        std::uint8_t x, y;
        std::uint8_t mode;  // before the step back
    };
    void remember();
    std::vector<Press> m_presses;
    PuzzleState m_left;  // what the last step back or redo left
};

// --- Keys: the presses a keyboard stands for ---
//
// Every key that changes the puzzle makes the very press (`pressLeft`, `pressRight`) at the middle
// of the cell or palette tile it stands for, so a game played by keys saves the bytes the same
// game played with the mouse saves.

enum class Direction { up, down, left, right };

// Where the keys act: an island in the solve modes, any board cell in create mode. Hidden until
// a key needs it; the key that finds it hidden, or off such a cell, only puts it in place, so
// nothing happens out of sight.
struct KeyCursor {
    int x = 0, y = 0;
    bool shown = false;
};

// The cursor as `state` stands. Solve modes: on its island, else on the first island in the
// board's visiting order (x outer, y inner), else (0, 0) on a board without islands. Create mode:
// on its cell, else (1, 1).
KeyCursor settledCursor(const PuzzleState& state, KeyCursor cursor);

// The island an arrow moves to from island `from`: the nearest one along the row or column in
// that direction; where that line has none, the nearest beyond in that direction, counting a step
// aside twice (ties: the first in visiting order); `from` when there is none at all.
KeyCursor islandToward(const PuzzleState& state, KeyCursor from, Direction direction);

// An arrow: the cursor moves (to the next island, or in create mode to the next cell, stopping at
// the edge). Returns whether anything shows differently.
bool moveCursor(KeyCursor& cursor, Direction direction);
// Shift+arrow (left) or Ctrl+arrow (right) in the solve modes: the press on the cell next to the
// cursor's island toward its neighbour along that line, the first cell of the run between them.
// Nothing without such a neighbour (the line is blocked or empty, or the neighbour touches).
bool pressToward(KeyCursor& cursor, Direction direction, bool left);
// Enter (left) or Space (right): the press on the cursor's cell.
bool pressAtCursor(KeyCursor& cursor, bool left);
// Create mode, 1 to 8: the palette's choice of that number, then the left press on the cursor's
// cell. 0 and Delete are `pressAtCursor(cursor, false)`.
bool typeNumber(KeyCursor& cursor, int number);

}  // namespace kovra
