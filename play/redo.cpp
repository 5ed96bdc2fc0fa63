#include "play/play.h"

#include <cstring>

namespace kovra {

namespace {

// What a redo must find unchanged: everything a press reads or writes, bar the palette choice.
bool samePlay(const PuzzleState& a, const PuzzleState& b)
{
    return std::memcmp(a.grid, b.grid, sizeof a.grid) == 0 && a.boardWidth == b.boardWidth &&
           a.boardHeight == b.boardHeight && a.mode == b.mode && a.historyLength == b.historyLength &&
           std::memcmp(a.historyKind, b.historyKind, sizeof a.historyKind) == 0 &&
           std::memcmp(a.historyX, b.historyX, sizeof a.historyX) == 0 &&
           std::memcmp(a.historyY, b.historyY, sizeof a.historyY) == 0;
}

// The button of the press that made a history entry, read before one step back undoes it: the
// kind names the state the cell goes back to, and the cell still holds what the press left. A
// right press empties a run; a left press never empties a cell.
enum class Button { left, right, unknown };

Button buttonOf(int kind, int cellNow)
{
    if (isIsland(kind) || kind == 20 || kind == 30 || kind == 42 || kind == 52)
        return Button::left;
    if (isDoneIsland(kind))
        return Button::right;
    if (isBridge(kind))
        return cellNow == cellEmpty ? Button::right : Button::left;
    return Button::unknown;
}

}  // namespace

bool RedoList::available() const
{
    return !m_presses.empty() && samePlay(m_left, puzzle);
}

void RedoList::remember()
{
    m_left = puzzle;
}

void RedoList::stepBack()
{
    if (!available())
        m_presses.clear();
    const int length = puzzle.historyLength > historyCapacity ? historyCapacity : puzzle.historyLength;
    if (length > 0) {
        const int i = length - 1;
        const int x = puzzle.historyX[i], y = puzzle.historyY[i];
        const Button button = isOnBoard(x, y) && x < gridColumns && y < gridRows
                                  ? buttonOf(puzzle.historyKind[i], puzzle.grid[x][y])
                                  : Button::unknown;
        // An entry only a damaged file brings cannot be laid again, nor anything taken back before it.
        if (button == Button::unknown)
            m_presses.clear();
        else
            m_presses.push_back({button == Button::left, static_cast<std::uint8_t>(x),
                                 static_cast<std::uint8_t>(y), puzzle.mode});
    }
    kovra::stepBack();
    remember();
}

Repaint RedoList::redo()
{
    if (!available())
        return {};
    const Press press = m_presses.back();
    m_presses.pop_back();
    Repaint repaint = press.left ? solveLeftPress(press.x, press.y) : solveRightPress(press.x, press.y);
    // Moves a compaction left on the board keep mode 2 where the press alone would not.
    if (puzzle.mode != press.mode) {
        puzzle.mode = press.mode;
        repaint = {Repaint::Full, 0, 0};
    }
    remember();
    return repaint;
}

}  // namespace kovra
