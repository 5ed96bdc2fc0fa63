/*
 * Drives the press handlers through pixel coordinates and checks what each press hits and what it
 * changes on the shared global puzzle. leftHit builds a fresh create-mode board, presses once and
 * names the area from the repaint kind and the visible effect, so the bounds table can give each
 * area's edges as exact pixels. Other tests check that right presses act only on the board, and
 * that repaint rectangles come back in client coordinates under a scroll offset. They also cover
 * placing and clearing numbers in create mode without touching the history, and the panel buttons'
 * mode transitions, including the auto-solve that paints once before its result is stored.
 */
#include "play/play.h"

#include "board/board.h"
#include "board/layout.h"
#include "picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <utility>

namespace kovra {
namespace {

using test::Picture;

// What a left press hit, told apart by its effect on a fresh create-mode board.
struct Hit {
    // Nothing is the default, so a value-initialized Hit {} stands for a press that hit nothing;
    // the enumerator order is also the index into names below.
    enum What { Nothing, Cell, Palette, Upper, Lower } what = Nothing;
    int a = 0, b = 0;  // the cell, or the palette number in a
    // The defaulted comparison checks what, a and b together, so a palette hit must carry its
    // number in a and leave b at 0.
    friend bool operator==(const Hit&, const Hit&) = default;
    // Lets gtest print both sides of a failed EXPECT_EQ; what indexes names directly, so it must
    // be one of the five enumerators.
    friend std::ostream& operator<<(std::ostream& out, const Hit& hit)
    {
        static const char* const names[] = {"nothing", "cell", "palette", "upper button", "lower button"};
        return out << names[hit.what] << " " << hit.a << "," << hit.b;
    }
};

// Width and height differ, so a bound that swaps x and y would show in the table.
constexpr int W = 9, H = 8;

void freshCreateBoard()
{
    // The size is set before resetBoard, which builds the board from boardWidth and boardHeight.
    resetPuzzleState();
    puzzle.boardWidth = W;
    puzzle.boardHeight = H;
    resetBoard();
    // Markers for leftHit: a change of initState from 2 to 1 reveals the upper button, and a cell
    // holding 3 reveals a placed number.
    puzzle.initState = 2;
    puzzle.selectedNumber = 3;
}

// Presses once on a rebuilt board, so no row of a table can affect the next, and classifies the
// press by what it changed.
Hit leftHit(int x, int y)
{
    freshCreateBoard();
    // A full copy, so a press that hit nothing can be shown to have changed no field at all.
    const PuzzleState before = puzzle;
    const Repaint r = pressLeft(x, y, nullptr, nullptr);
    switch (r.kind) {
    case Repaint::Cell:
        // A cell hit must also place the selected number, which tells a real placement from a
        // repaint alone.
        EXPECT_EQ(puzzle.grid[r.cellX][r.cellY], 3);
        return {Hit::Cell, r.cellX, r.cellY};
    case Repaint::Palette:
        return {Hit::Palette, puzzle.selectedNumber};
    case Repaint::Full:
        // Of the two buttons on a create-mode board, only the lower one (解答モードへ) switches to solve
        // mode.
        if (puzzle.mode == modeSolveFresh)
            return {Hit::Lower};
        // The upper one (全クリア) keeps create mode but sets initState back to 1.
        if (puzzle.initState == 1)
            return {Hit::Upper};
        ADD_FAILURE() << "a full repaint with no visible cause";
        return {};
    default:
        EXPECT_TRUE(test::sameState(before, puzzle)) << "a press on nothing changed the state";
        return {};
    }
}

// Each area is probed just inside and just outside every edge. On the board a press's column is (x
// - 25) / 27 + 1 and its row (y - 50) / 27 + 1, with x = 25 and y = 50 themselves excluded: (52,
// 77) gives (27 / 27 + 1, 27 / 27 + 1) = (2, 2), and the last cell ends at x = 27 * W + 24.
TEST(HitAreas, StrictBoundsOfEveryArea)
{
    // Both follow the board's width: the palette starts 33 pixels and the panel 88 pixels past the
    // board's right edge at 27 * W + 25.
    constexpr int palette = 27 * W + 58, panel = 27 * W + 113;
    struct Row {
        int x, y;
        Hit hit;
    };
    // Palette entries share the board's rows: y = 265 gives 215 / 27 + 1 = 8, while y = 266 would
    // be entry 9 and misses. Across, a hit needs palette + 1 to palette + 27. The buttons span
    // panel + 1 to panel + 100 across, the upper one y 151 to 185 and the lower one 211 to 245.
    const Row rows[] = {
        // board
        {25, 60, {}},
        {60, 50, {}},
        {26, 51, {Hit::Cell, 1, 1}},
        {51, 76, {Hit::Cell, 1, 1}},
        {52, 77, {Hit::Cell, 2, 2}},
        {27 * W + 24, 27 * H + 49, {Hit::Cell, W, H}},
        {27 * W + 25, 60, {}},
        {60, 27 * H + 50, {}},
        // palette
        {palette + 10, 51, {Hit::Palette, 1}},
        {palette + 10, 76, {Hit::Palette, 1}},
        {palette + 10, 77, {Hit::Palette, 2}},
        {palette + 10, 239, {Hit::Palette, 8}},
        {palette + 10, 265, {Hit::Palette, 8}},
        {palette + 10, 50, {}},
        {palette + 10, 266, {}},
        {palette, 100, {}},
        {palette + 1, 100, {Hit::Palette, 2}},
        {palette + 27, 100, {Hit::Palette, 2}},
        {palette + 28, 100, {}},
        // buttons: not the picture's first column or row, but one row below it
        {panel, 160, {}},
        {panel + 1, 160, {Hit::Upper}},
        {panel + 100, 160, {Hit::Upper}},
        {panel + 101, 160, {}},
        {panel + 50, 150, {}},
        {panel + 50, 151, {Hit::Upper}},
        {panel + 50, 185, {Hit::Upper}},
        {panel + 50, 186, {}},
        {panel + 50, 210, {}},
        {panel + 50, 211, {Hit::Lower}},
        {panel + 50, 245, {Hit::Lower}},
        {panel + 50, 246, {}},
        {panel + 50, 100, {}},  // the mode label
    };
    for (const Row& r : rows)
        EXPECT_EQ(leftHit(r.x, r.y), r.hit) << "at " << r.x << "," << r.y;
}

TEST(HitAreas, RightButtonActsOnTheBoardOnly)
{
    constexpr int palette = 27 * W + 58, panel = 27 * W + 113;
    // Points on the palette, on both buttons and on the board's border pixel: a right press there
    // must repaint nothing and leave every field alone.
    for (auto [x, y] : {std::pair{palette + 10, 100}, {panel + 50, 160}, {panel + 50, 220}, {25, 60}}) {
        freshCreateBoard();
        // An island for the right press to clear, so a press routed to the wrong cell would show
        // in sameState.
        puzzle.grid[1][2] = 4;
        const PuzzleState before = puzzle;
        EXPECT_EQ(pressRight(x, y).kind, Repaint::None) << x << "," << y;
        EXPECT_TRUE(test::sameState(before, puzzle));
    }
    freshCreateBoard();
    puzzle.grid[1][2] = 4;
    // (26, 78) lies in column (26 - 25) / 27 + 1 = 1 and row (78 - 50) / 27 + 1 = 2, the island's
    // cell, which the press empties.
    EXPECT_EQ(pressRight(26, 78).kind, Repaint::Cell);
    EXPECT_EQ(puzzle.grid[1][2], cellEmpty);
}

TEST(HitAreas, ScrolledViewRepaintsInClientCoordinates)
{
    resetPuzzleState();
    // A 20 by 30 board of empty cells.
    test::setBoard(Picture(30, std::string(20, '.')));
    puzzle.selectedNumber = 6;
    const int scrollX = 135, scrollY = 270;

    // A client press at (40, 30) acts on logical (175, 300): cell (6, 10).
    const Repaint placed = pressLeft(40 + scrollX, 30 + scrollY, nullptr, nullptr);
    ASSERT_EQ(placed.kind, Repaint::Cell);
    EXPECT_EQ(placed.cellX, 6);
    EXPECT_EQ(placed.cellY, 10);
    EXPECT_EQ(puzzle.grid[6][10], 6);
    // pressLeft took logical coordinates (client plus scroll), and repaintRect subtracts the
    // scroll again, so the rectangle must contain the client point (40, 30).
    const ClientRect cell = repaintRect(placed, scrollX, scrollY);
    EXPECT_EQ(cell.left, layout::cellLeft(6) - scrollX);
    EXPECT_EQ(cell.top, layout::cellTop(10) - scrollY);
    EXPECT_EQ(cell.right - cell.left, 27);
    EXPECT_EQ(cell.bottom - cell.top, 27);
    EXPECT_TRUE(cell.left <= 40 && 40 < cell.right && cell.top <= 30 && 30 < cell.bottom);

    // The same client point with the right button clears the number just placed.
    const Repaint cleared = pressRight(40 + scrollX, 30 + scrollY);
    ASSERT_EQ(cleared.kind, Repaint::Cell);
    EXPECT_EQ(puzzle.grid[6][10], cellEmpty);

    // Passed without the scroll: 12 pixels into the palette of a 20-wide board, and y = 100 picks
    // entry (100 - 50) / 27 + 1 = 2.
    const Repaint chosen = pressLeft(27 * 20 + 70, 100, nullptr, nullptr);
    ASSERT_EQ(chosen.kind, Repaint::Palette);
    // The palette repaints as one strip, from its left edge to left + 28 and from y 50 down to 27
    // * height + 105, which reaches past the eight entries; the scroll is subtracted from every
    // side.
    const ClientRect palette = repaintRect(chosen, scrollX, scrollY);
    EXPECT_EQ(palette.left, 27 * 20 + 58 - scrollX);
    EXPECT_EQ(palette.top, 50 - scrollY);
    EXPECT_EQ(palette.right, 27 * 20 + 86 - scrollX);
    EXPECT_EQ(palette.bottom, 27 * 30 + 105 - scrollY);

    // None and Full carry no rectangle: even with cell coordinates filled in, repaintRect gives an
    // empty one.
    for (Repaint::Kind kind : {Repaint::None, Repaint::Full}) {
        const ClientRect none = repaintRect(Repaint{kind, 3, 3}, scrollX, scrollY);
        EXPECT_EQ(none.right - none.left, 0);
        EXPECT_EQ(none.bottom - none.top, 0);
    }
}

TEST(CreateMode, PlaceAndClearWithoutHistory)
{
    resetPuzzleState();
    test::setBoard({"2.....",
                    "-.....",
                    "......"});
    puzzle.selectedNumber = 7;
    // A history length with no real entries behind it: create-mode presses must leave both the
    // length and the stored kinds as they are.
    puzzle.historyLength = 4;
    const PuzzleState before = puzzle;
    // Five pixels into a cell, away from its border.
    const auto at = [](int x, int y) { return std::pair{layout::cellLeft(x) + 5, layout::cellTop(y) + 5}; };

    auto [ix, iy] = at(1, 1);
    EXPECT_EQ(pressLeft(ix, iy, nullptr, nullptr).kind, Repaint::None) << "an island keeps its number";
    auto [ex, ey] = at(3, 1);
    EXPECT_EQ(pressLeft(ex, ey, nullptr, nullptr).kind, Repaint::Cell);
    EXPECT_EQ(pressRight(ix, iy).kind, Repaint::Cell);
    auto [bx, by] = at(1, 2);
    EXPECT_EQ(pressRight(bx, by).kind, Repaint::Cell) << "a bridge cell left over from solve mode";
    auto [wx, wy] = at(4, 3);
    // (4, 3) is already empty, so clearing it repaints nothing.
    EXPECT_EQ(pressRight(wx, wy).kind, Repaint::None);

    EXPECT_EQ(test::boardPicture(), (Picture{"..7...", "......", "......"}));
    EXPECT_EQ(puzzle.historyLength, 4);
    EXPECT_EQ(std::memcmp(before.historyKind, puzzle.historyKind, sizeof puzzle.historyKind), 0);
    EXPECT_EQ(puzzle.mode, modeCreate);
}

// Board, history and messages before a panel press; the entry on top restores a single run.
const Picture panelBoard = {"c=b",
                            "|..",
                            "a.."};
// The panel board without done marks or bridges, which is what 最初に戻る leaves.
const Picture strippedBoard = {"3.2",
                               "...",
                               "1.."};
// What 全クリア leaves.
const Picture emptyBoard = {"...",
                            "...",
                            "..."};

// Half way into the panel, inside both buttons' horizontal span; it also serves the lower button,
// because only y decides which one is pressed.
int upperButtonX() { return layout::panelLeft(puzzle.boardWidth) + 50; }

TEST(PanelButtons, ModeTransitions)
{
    struct Row {
        const char* name;
        int mode;
        bool upper;
        int history;
        Repaint::Kind repaint;
        int endMode;
        Picture end;
        int endHistory;
        int endMessage;
        int endSelected;
    };
    // The buttons change role with the mode: 全クリア and 解答モードへ in create mode, 作成モードへ below in mode
    // 1, 一つ戻る and 最初に戻る in mode 2, and 全クリア and 最初に戻る in mode 3. In mode 7 the upper button does
    // nothing and the lower one only repaints. Entering create mode keeps the history length and
    // sets message 0, entering solve mode empties the history, and only 全クリア resets the selected
    // number, to 1.
    const Row rows[] = {
        {"全クリア in mode 0", modeCreate, true, 3, Repaint::Full, modeCreate, emptyBoard, 3, 0, 1},
        {"解答モードへ", modeCreate, false, 3, Repaint::Full, modeSolveFresh, panelBoard, 0, 2, 5},
        {"作成モードへ", modeSolveFresh, false, 3, Repaint::Full, modeCreate, panelBoard, 3, 0, 5},
        {"一つ戻る", modeSolveMoved, true, 3, Repaint::Full, modeSolveMoved, {"c-b", "|..", "a.."}, 2, 2, 5},
        {"一つ戻る emptying the history", modeSolveMoved, true, 1, Repaint::Full, modeSolveFresh, panelBoard, 0, 2,
         5},
        {"一つ戻る with an empty history", modeSolveMoved, true, 0, Repaint::None, modeSolveMoved, panelBoard, 0, 2,
         5},
        {"最初に戻る in mode 2", modeSolveMoved, false, 3, Repaint::Full, modeSolveFresh, strippedBoard, 0, 2, 5},
        {"全クリア in mode 3", modeSolved, true, 3, Repaint::Full, modeCreate, emptyBoard, 3, 0, 1},
        {"最初に戻る in mode 3", modeSolved, false, 3, Repaint::Full, modeSolveFresh, strippedBoard, 0, 2, 5},
        {"upper button in mode 7", 7, true, 3, Repaint::None, 7, panelBoard, 3, 2, 5},
        {"lower button in mode 7", 7, false, 3, Repaint::Full, 7, panelBoard, 3, 2, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        resetPuzzleState();
        test::setBoard(panelBoard);
        // r.history cuts these three entries. Length 1 keeps only (0, 1, 1), whose step back
        // changes no cell and empties the history. Length 3 puts kind 21 at (2, 1) on top, whose
        // step back turns the double run there back into '-'.
        appendHistory(0, 1, 1);
        appendHistory(0, 1, 1);
        appendHistory(21, 2, 1);
        puzzle.historyLength = static_cast<std::int16_t>(r.history);
        puzzle.mode = static_cast<std::uint8_t>(r.mode);
        // Set first, so each row can show which buttons reset the message and the selected number.
        puzzle.messageIndex = 2;
        puzzle.selectedNumber = 5;

        // Ten pixels below a button's top edge, inside it.
        const int top = r.upper ? layout::upperPanelButtonTop : layout::lowerPanelButtonTop;
        const Repaint repaint = pressLeft(upperButtonX(), top + 10, nullptr, nullptr);
        EXPECT_EQ(repaint.kind, r.repaint);
        EXPECT_EQ(puzzle.mode, r.endMode);
        EXPECT_EQ(test::boardPicture(), r.end);
        EXPECT_EQ(puzzle.historyLength, r.endHistory);
        EXPECT_EQ(puzzle.messageIndex, r.endMessage);
        EXPECT_EQ(puzzle.selectedNumber, r.endSelected);
    }
}

TEST(PanelButtons, PaletteChoiceInSolveModeShowsBackInCreateMode)
{
    resetPuzzleState();
    test::setBoard({"1-1", "...", "..."});
    puzzle.mode = modeSolveMoved;
    appendHistory(20, 2, 1);
    // paletteLeft(3) is the palette of this 3-wide board. The y below gives (27 * 5 + 1) / 27 + 1
    // = 6.
    const int palette = layout::paletteLeft(3) + 10;

    EXPECT_EQ(pressLeft(palette, 50 + 27 * 5 + 1, nullptr, nullptr).kind, Repaint::Palette);
    EXPECT_EQ(puzzle.selectedNumber, 6);
    EXPECT_EQ(puzzle.mode, modeSolveMoved);
    EXPECT_EQ(puzzle.historyLength, 1);
    EXPECT_EQ(test::boardPicture(), (Picture{"1-1", "...", "..."}));

    pressLeft(upperButtonX(), layout::lowerPanelButtonTop + 10, nullptr, nullptr);  // 最初に戻る
    pressLeft(upperButtonX(), layout::lowerPanelButtonTop + 10, nullptr, nullptr);  // 作成モードへ
    ASSERT_EQ(puzzle.mode, modeCreate);
    // Neither button touches the selected number, so the choice made in solve mode is the one
    // placed next.
    EXPECT_EQ(puzzle.selectedNumber, 6);
    pressLeft(layout::cellLeft(2) + 5, layout::cellTop(3) + 5, nullptr, nullptr);
    // Cell (2, 3) receives the 6, and the '-' between the islands is gone since 最初に戻る.
    EXPECT_EQ(test::boardPicture(), (Picture{"1.1", "...", ".6."}));
}

// What the paint callback saw; -1 marks a field it never wrote.
struct SolveStartSeen {
    int calls = 0;
    int message = -1;
    int mode = -1;
};

// The paint callback pressLeft receives with its context. It records the message and mode as they
// are at the moment of painting, so the test can tell the state shown while solving from the
// solve's result.
void recordPaint(void* context)
{
    auto* seen = static_cast<SolveStartSeen*>(context);
    ++seen->calls;
    seen->message = puzzle.messageIndex;
    seen->mode = puzzle.mode;
}

TEST(PanelButtons, AutoSolveShowsMessageFourFirstAndEndsInModeThree)
{
    // Solvable, inconsistent and empty: mode 3 whatever the solver makes of them.
    for (const char* firstRow : {"1.1...", "3.....", "......"}) {
        SCOPED_TRACE(firstRow);
        resetPuzzleState();
        // Six rows of six empty cells, the first one then replaced.
        Picture board(6, "......");
        board[0] = firstRow;
        test::setBoard(board);
        puzzle.mode = modeSolveFresh;
        puzzle.messageIndex = 2;
        SolveStartSeen seen;

        // The upper button in mode 1 starts the solve. The callback must run exactly once, with
        // message 4 while the mode is still 1, and the press ends in mode 3 with a full repaint.
        const Repaint r = pressLeft(upperButtonX(), layout::upperPanelButtonTop + 10, recordPaint, &seen);
        EXPECT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.message, 4);
        EXPECT_EQ(seen.mode, modeSolveFresh);
        EXPECT_EQ(puzzle.mode, modeSolved);
        EXPECT_EQ(r.kind, Repaint::Full);
    }
    // A view with nothing to paint yet still gets the solve.
    resetPuzzleState();
    test::setBoard({"1.1...", "......", "......", "......", "......", "......"});
    puzzle.mode = modeSolveFresh;
    EXPECT_EQ(pressLeft(upperButtonX(), layout::upperPanelButtonTop + 10, nullptr, nullptr).kind, Repaint::Full);
    EXPECT_EQ(puzzle.mode, modeSolved);
}

}  // namespace
}  // namespace kovra
