#include "play/play.h"

#include "board/board.h"
#include "board/layout.h"
#include "picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovra {
namespace {

using test::Picture;

void boardIn(const Picture& board, int mode)
{
    resetPuzzleState();
    test::setBoard(board);
    puzzle.mode = static_cast<std::uint8_t>(mode);
    puzzle.initState = 2;
}

Direction directionOf(char c)
{
    switch (c) {
    case 'U': return Direction::up;
    case 'D': return Direction::down;
    case 'L': return Direction::left;
    default: return Direction::right;
    }
}

// Keys, space-separated: U D L R arrows, sR / cR with Shift / Ctrl, sp Space, en Enter, 0..8.
void typeKeys(KeyCursor& cursor, const std::string& keys)
{
    std::size_t at = 0;
    while (at < keys.size()) {
        std::size_t end = keys.find(' ', at);
        if (end == std::string::npos)
            end = keys.size();
        const std::string key = keys.substr(at, end - at);
        at = end + 1;
        if (key == "sp")
            pressAtCursor(cursor, false);
        else if (key == "en")
            pressAtCursor(cursor, true);
        else if (key == "0")
            pressAtCursor(cursor, false);
        else if (key.size() == 1 && key[0] >= '1' && key[0] <= '8')
            typeNumber(cursor, key[0] - '0');
        else if (key.size() == 2 && (key[0] == 's' || key[0] == 'c'))
            pressToward(cursor, directionOf(key[1]), key[0] == 's');
        else
            moveCursor(cursor, directionOf(key[0]));
    }
}

// Presses: "l x y" / "r x y" on a cell, "p n" on the palette.
void pressAll(const std::vector<std::string>& presses)
{
    for (const std::string& press : presses) {
        int a = 0, b = 0;
        if (press[0] == 'p') {
            std::sscanf(press.c_str(), "p %d", &a);
            pressLeft(layout::paletteLeft(puzzle.boardWidth) + 5, layout::paletteTop + 27 * (a - 1) + 3, nullptr,
                      nullptr);
            continue;
        }
        std::sscanf(press.c_str() + 1, "%d %d", &a, &b);
        const int x = layout::cellLeft(a) + 3, y = layout::cellTop(b) + 24;
        if (press[0] == 'l')
            pressLeft(x, y, nullptr, nullptr);
        else
            pressRight(x, y);
    }
}

const Picture solveBoard = {
    "2.3..",
    ".....",
    "..3.1",
    "1.|..",
    "..2..",
};

TEST(Keys, GiveTheBytesOfThePressesTheyStandFor)
{
    struct Row {
        const char* what;
        Picture board;
        int mode;
        const char* keys;  // the first key shows the cursor
        std::vector<std::string> presses;
    };
    const Row rows[] = {
        {"Shift lays toward the neighbour, again doubles", solveBoard, modeSolveFresh, "R sR sR",
         {"l 2 1", "l 2 1"}},
        {"down the column, then a vertical run", solveBoard, modeSolveFresh, "R sD", {"l 1 2"}},
        {"Ctrl removes the run", solveBoard, modeSolveFresh, "R sR R sD L cR", {"l 2 1", "l 3 2", "r 2 1"}},
        {"a crossing run blocks the line", solveBoard, modeSolveFresh, "R D sR D D sL U sR", {"l 4 3"}},
        {"Enter marks, Space un-marks", solveBoard, modeSolveFresh, "R en R en sp", {"l 1 1", "l 3 1", "r 3 1"}},
        {"nothing past the edge or with no island on the line", solveBoard, modeSolveFresh, "R sL sU cL", {}},
        // As a press there: single, double, then the crossing line's single, which blocks the line
        // until Shift+Down from the island above takes the cycle on.
        {"a first cell open both ways", {".2..", "2..2", ".2.."}, modeSolveFresh, "R sR sR sR sR U sD sD",
         {"l 2 2", "l 2 2", "l 2 2", "l 2 2", "l 2 2"}},
        {"create mode: numbers, a taken cell, clearing", {".....", ".....", "....."}, modeCreate,
         "R 3 R R D 5 7 0 D 8", {"p 3", "l 1 1", "p 5", "l 3 2", "p 7", "l 3 2", "r 3 2", "p 8", "l 3 3"}},
        {"create mode: arrows stop at the edges", {"......", "......", "......"}, modeCreate,
         "U L L 2 D D D D R R R R R R R R 4", {"p 2", "l 1 1", "p 4", "l 6 3"}},
        {"create mode: Enter places the chosen number", {"......", "......", "......"}, modeCreate, "R R en",
         {"l 2 1"}},
    };
    for (const Row& r : rows) {
        boardIn(r.board, r.mode);
        pressAll(r.presses);
        const PuzzleState byPresses = puzzle;

        boardIn(r.board, r.mode);
        KeyCursor cursor;
        typeKeys(cursor, r.keys);
        EXPECT_TRUE(test::sameState(puzzle, byPresses)) << r.what;
        if (!test::sameState(puzzle, byPresses)) {
            for (const std::string& row : test::boardPicture())
                ADD_FAILURE() << row;
        }
    }
}

TEST(Keys, TheCursorStartsOnTheFirstIslandColumnByColumn)
{
    boardIn({"..2", "...", ".1."}, modeSolveFresh);
    KeyCursor cursor;
    EXPECT_TRUE(moveCursor(cursor, Direction::right));  // shows it, moves nothing
    EXPECT_TRUE(cursor.shown);
    EXPECT_EQ(cursor.x, 2);
    EXPECT_EQ(cursor.y, 3);
    EXPECT_TRUE(moveCursor(cursor, Direction::right));
    EXPECT_EQ(cursor.x, 3);
    EXPECT_EQ(cursor.y, 1);
    EXPECT_FALSE(moveCursor(cursor, Direction::right));  // nothing further right

    // In create mode the same cursor moves over cells; back in solve mode it returns to an island.
    puzzle.mode = modeCreate;
    moveCursor(cursor, Direction::down);
    EXPECT_EQ(cursor.y, 2);
    puzzle.mode = modeSolveFresh;
    EXPECT_TRUE(moveCursor(cursor, Direction::up));  // only returns to the first island
    EXPECT_EQ(cursor.x, 2);
    EXPECT_EQ(cursor.y, 3);
    EXPECT_TRUE(moveCursor(cursor, Direction::up));
    EXPECT_EQ(cursor.x, 3);
    EXPECT_EQ(cursor.y, 1);

    boardIn({"...", "..."}, modeSolveFresh);
    KeyCursor none;
    moveCursor(none, Direction::down);
    EXPECT_FALSE(pressAtCursor(none, true));
    EXPECT_EQ(none.x, 0);
}

TEST(Keys, ArrowsGoAlongTheLineFirst)
{
    const Picture board = {
        "1....1",
        "..1...",
        "......",
        "1...1.",
    };
    boardIn(board, modeSolveFresh);
    struct Row {
        int x, y;
        Direction direction;
        int toX, toY;
    };
    const Row rows[] = {
        {1, 1, Direction::right, 6, 1},  // the row's island, though (3, 2) is nearer
        {1, 1, Direction::down, 1, 4},
        {3, 2, Direction::right, 6, 1},  // off the row: 3 ahead + 2 × 1 aside beats 2 ahead + 2 × 2
        {3, 2, Direction::up, 1, 1},     // a tie of (1, 1) and (6, 1) goes to the first visited
        {5, 4, Direction::up, 6, 1},
        {5, 4, Direction::down, 5, 4},   // nothing below: it stays
        {6, 1, Direction::left, 1, 1},
    };
    for (const Row& r : rows) {
        const KeyCursor to = islandToward(puzzle, {r.x, r.y, true}, r.direction);
        EXPECT_EQ(to.x, r.toX) << r.x << "," << r.y;
        EXPECT_EQ(to.y, r.toY) << r.x << "," << r.y;
    }
}

}  // namespace
}  // namespace kovra
