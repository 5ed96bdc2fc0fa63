// Board pictures out, typed puzzles in, and the solution check.
#include "cli/cli.h"

#include "board/board.h"

#include <array>
#include <istream>
#include <iterator>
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
    const std::string all{std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>()};
    const formats::Decoded decoded = formats::decodeText(all);
    if (decoded.fault)
        return {decoded.fault.line, decoded.fault.column, decoded.fault.message};
    const formats::Board& board = decoded.board;
    for (int y = 1; y <= board.height; ++y) {
        rows.emplace_back();
        for (int x = 1; x <= board.width; ++x)
            rows.back().push_back(board.islands[board.at(x, y)]);
    }
    return {};
}

formats::Board boardOfPuzzle()
{
    const int w = puzzle.boardWidth, h = puzzle.boardHeight;
    formats::Board board = formats::Board::empty(w, h);
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) {
            const int code = puzzle.grid[x][y];
            const std::size_t i = board.at(x, y);
            if (isAnyIsland(code))
                board.islands[i] = static_cast<std::uint8_t>(islandNumberOf(code));
            if (x < w) {
                const int next = puzzle.grid[x + 1][y];
                board.right[i] = static_cast<std::uint8_t>(
                    isHorizontalBridge(code) ? bridgesOf(code) : isHorizontalBridge(next) ? bridgesOf(next) : 0);
            }
            if (y < h) {
                const int next = puzzle.grid[x][y + 1];
                board.below[i] = static_cast<std::uint8_t>(
                    isVerticalBridge(code) ? bridgesOf(code) : isVerticalBridge(next) ? bridgesOf(next) : 0);
            }
        }
    return board;
}

// --- The solution check -------------------------------------------------------------------------

namespace {

struct Step {
    int dx, dy;
    const char* name;
};
constexpr Step up{0, -1, "above"}, down{0, 1, "below"}, left{-1, 0, "on the left"},
    right{1, 0, "on the right"};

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
    const bool horizontal = isHorizontalBridge(code);
    if (isBridge(next) && isHorizontalBridge(next) != horizontal)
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
    if (side.dx == 0 ? isVerticalBridge(next) : isHorizontalBridge(next))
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
                isHorizontalBridge(code) ? std::array{left, right} : std::array{up, down};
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
