// Board pictures out, typed puzzles in, and the solution check.
#include "cli/cli.h"

#include "board/board.h"

#include <array>
#include <cstdio>
#include <istream>
#include <utility>

namespace kovra::cli {

char pictureChar(int code)
{
    switch (code) {
    case cellEmpty: return '.';
    case cellHorizontal1: return '-';
    case cellHorizontal2: return '=';
    case cellVertical1: return '|';
    case cellVertical2: return '"';
    default: break;
    }
    if (isIsland(code))
        return static_cast<char>('0' + code);
    if (isDoneIsland(code))
        return static_cast<char>('0' + code - cellDoneOffset);
    return '?';
}

namespace {

template <typename CharOf>
std::string picture(CharOf charOf)
{
    std::string text;
    for (int y = 1; y <= puzzle.boardHeight; ++y) {
        if (y > 1)
            text += '\n';
        for (int x = 1; x <= puzzle.boardWidth; ++x)
            text += charOf(puzzle.grid[x][y]);
    }
    return text;
}

std::string describeByte(int c)
{
    if (c > ' ' && c < 0x7f)
        return std::string("character '") + static_cast<char>(c) + "'";
    if (c == ' ')
        return "space";
    if (c == '\t')
        return "tab";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", c);
    return std::string("byte ") + hex;
}

}  // namespace

std::string boardPicture() { return picture(pictureChar); }

std::string islandPicture()
{
    return picture([](int code) {
        return isAnyIsland(code) ? static_cast<char>('0' + code % cellDoneOffset) : '.';
    });
}

ImportError parsePicture(std::istream& text, std::vector<std::vector<std::uint8_t>>& rows)
{
    rows.clear();
    std::vector<std::uint8_t> row;
    std::size_t width = 0;
    int line = 1;
    int firstEmptyLine = 0;  // empty lines only count as a fault when a row follows them
    int lastRowLine = 0;
    const auto fault = [&](int column, std::string message) {
        rows.clear();
        return ImportError{line, column, std::move(message)};
    };
    const std::string widthRange = "a board has " + std::to_string(minBoardWidth) + " to " +
                                   std::to_string(maxBoardWidth) + " columns";

    for (;;) {
        const int c = text.get();
        const bool lineEnd = c == '\n' || c == std::char_traits<char>::eof() ||
                             (c == '\r' && text.peek() == '\n');
        if (!lineEnd) {
            const int column = static_cast<int>(row.size()) + 1;
            if (row.empty()) {
                if (firstEmptyLine != 0) {
                    line = firstEmptyLine;
                    return fault(1, "empty line inside the board: every row needs its cells");
                }
                if (static_cast<int>(rows.size()) == maxBoardHeight)
                    return fault(1, "more than " + std::to_string(maxBoardHeight) +
                                        " rows; a board has " + std::to_string(minBoardHeight) +
                                        " to " + std::to_string(maxBoardHeight) + " rows");
            }
            std::uint8_t code;
            if (c >= '1' && c <= '8')
                code = static_cast<std::uint8_t>(c - '0');
            else if (c == '.' || c == '0')
                code = cellEmpty;
            else
                return fault(column, "unexpected " + describeByte(c) +
                                         "; use 1 to 8 for an island, . or 0 for an empty cell");
            if (rows.empty() && column > maxBoardWidth)
                return fault(column, "the first row is longer than " +
                                         std::to_string(maxBoardWidth) + " columns; " + widthRange);
            if (!rows.empty() && static_cast<std::size_t>(column) > width)
                return fault(column, "this row is longer than the first row (" +
                                         std::to_string(width) + " columns)");
            row.push_back(code);
            continue;
        }

        if (c == '\r')
            text.get();
        if (!row.empty()) {
            const int column = static_cast<int>(row.size()) + 1;
            if (rows.empty() && row.size() < static_cast<std::size_t>(minBoardWidth))
                return fault(column, "the first row has " + std::to_string(row.size()) +
                                         " columns; " + widthRange);
            if (!rows.empty() && row.size() < width)
                return fault(column, "this row has " + std::to_string(row.size()) +
                                         " columns, the first row has " + std::to_string(width));
            width = row.size();
            rows.push_back(std::move(row));
            row.clear();
            lastRowLine = line;
        } else if (firstEmptyLine == 0 && c != std::char_traits<char>::eof()) {
            firstEmptyLine = line;
        }
        if (c == std::char_traits<char>::eof())
            break;
        ++line;
    }

    if (rows.empty()) {
        line = 1;
        return fault(1, "no rows: type the board one row a line, 1 to 8 an island, . empty");
    }
    if (static_cast<int>(rows.size()) < minBoardHeight) {
        line = lastRowLine + 1;
        return fault(1, "only " + std::to_string(rows.size()) + " rows; a board has " +
                            std::to_string(minBoardHeight) + " to " +
                            std::to_string(maxBoardHeight) + " rows");
    }
    return {};
}

// --- The solution check -------------------------------------------------------------------------

namespace {

struct Step {
    int dx, dy;
    const char* name;
};
constexpr Step up{0, -1, "above"}, down{0, 1, "below"}, left{-1, 0, "on the left"},
    right{1, 0, "on the right"};

bool isHorizontal(int code) { return code == cellHorizontal1 || code == cellHorizontal2; }
bool isVertical(int code) { return code == cellVertical1 || code == cellVertical2; }
bool isBridge(int code) { return isHorizontal(code) || isVertical(code); }

// Off the board is outside, whatever a damaged file left in the ring.
int codeAt(int x, int y) { return isOnBoard(x, y) ? int{puzzle.grid[x][y]} : int{cellOutside}; }

int islandNumber(int code) { return code % cellDoneOffset; }

CheckFault faultAt(int x, int y, std::string message) { return {true, x, y, std::move(message)}; }

// A run is whole when each of its cells continues with the same code or meets an island on
// both sides; checking neighbours cell by cell therefore checks every run end to end.
CheckFault runFault(int x, int y, int code, Step side)
{
    const int next = codeAt(x + side.dx, y + side.dy);
    if (next == code || isAnyIsland(next))
        return {};
    const bool horizontal = isHorizontal(code);
    if (isBridge(next) && isHorizontal(next) != horizontal)
        return faultAt(x, y, "bridges cross: a run across this one " + std::string(side.name));
    if (isBridge(next))
        return faultAt(x, y, "one run changes between one and two bridges " + std::string(side.name));
    if (next == cellOutside)
        return faultAt(x, y, "bridge runs off the board " + std::string(side.name));
    return faultAt(x, y, "bridge does not reach an island " + std::string(side.name));
}

int bridgesToward(int x, int y, Step side)
{
    const int next = codeAt(x + side.dx, y + side.dy);
    if (side.dx == 0 ? isVertical(next) : isHorizontal(next))
        return next % 10;
    return 0;
}

}  // namespace

CheckFault checkSolution()
{
    const int w = puzzle.boardWidth, h = puzzle.boardHeight;

    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) {
            const int code = puzzle.grid[x][y];
            if (code == cellEmpty || isAnyIsland(code))
                continue;
            if (!isBridge(code))
                return faultAt(x, y, "cell code " + std::to_string(code) + " belongs on no board");
            const std::array<Step, 2> sides =
                isHorizontal(code) ? std::array{left, right} : std::array{up, down};
            for (Step side : sides)
                if (CheckFault f = runFault(x, y, code, side); f.found)
                    return f;
        }

    int firstX = 0, firstY = 0, islands = 0;
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) {
            const int code = puzzle.grid[x][y];
            if (!isAnyIsland(code))
                continue;
            if (islands++ == 0)
                firstX = x, firstY = y;
            int carried = 0;
            for (Step side : {up, down, left, right})
                carried += bridgesToward(x, y, side);
            if (carried != islandNumber(code))
                return faultAt(x, y, "island " + std::to_string(islandNumber(code)) + " carries " +
                                         std::to_string(carried) +
                                         (carried == 1 ? " bridge" : " bridges"));
        }
    if (islands == 0)
        return {};

    // One group: a flood over the runs from the first island. The runs are whole by now, so a
    // walk along one always ends on an island.
    static bool reached[gridColumns][gridRows];
    for (auto& column : reached)
        for (bool& cell : column)
            cell = false;
    static std::pair<int, int> waiting[gridColumns * gridRows];
    int count = 0;
    waiting[count++] = {firstX, firstY};
    reached[firstX][firstY] = true;
    while (count > 0) {
        const auto [x, y] = waiting[--count];
        for (Step side : {up, down, left, right}) {
            if (bridgesToward(x, y, side) == 0)
                continue;
            int ex = x + side.dx, ey = y + side.dy;
            while (!isAnyIsland(codeAt(ex, ey)))
                ex += side.dx, ey += side.dy;
            if (!reached[ex][ey]) {
                reached[ex][ey] = true;
                waiting[count++] = {ex, ey};
            }
        }
    }
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y)
            if (isAnyIsland(puzzle.grid[x][y]) && !reached[x][y])
                return faultAt(x, y, "island " + std::to_string(islandNumber(puzzle.grid[x][y])) +
                                         " is not connected to the island at (" +
                                         std::to_string(firstX) + ", " + std::to_string(firstY) + ")");
    return {};
}

}  // namespace kovra::cli
