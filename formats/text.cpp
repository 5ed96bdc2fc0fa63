// The text picture: one board row a line, top row first.
#include "formats/formats.h"

#include "board/board.h"
#include "formats/reading.h"

#include <algorithm>

namespace kovra::formats {

using detail::describeCharacter;

namespace {

// The format's facts.
constexpr char waterChars[] = {'.', '0'};  // '.' is what the writer uses
constexpr char firstIslandChar = '1', lastIslandChar = '8';
constexpr char writtenWater = '.';
// Bridges, as kovra-cli show and solve draw them: one or two horizontal, one or two vertical. Each
// marks a cell a run crosses; the runs they draw are laid, and must be whole.
struct BridgeChar {
    char c;
    bool downward;
    std::uint8_t count;
};
constexpr BridgeChar bridgeChars[] = {{'-', false, 1}, {'=', false, 2}, {'|', true, 1}, {'"', true, 2}};
// Lines end in LF or CR-LF; the last line end may be missing; empty lines at the end are not rows.
// show's header fields (a first line "mode: N", up to the first empty line) come before its board.
constexpr std::string_view showHeaderStart = "mode: ";

bool isWater(char c) { return c == waterChars[0] || c == waterChars[1]; }

// In a row: 0 water, 1..8 an island, or a bridge char's place in bridgeChars plus this.
constexpr std::uint8_t firstBridgeCode = 100;

const BridgeChar* bridgeCharOf(int c)
{
    for (const BridgeChar& bridge : bridgeChars)
        if (bridge.c == c)
            return &bridge;
    return nullptr;
}

// Lays the runs the bridge cells draw; a fault names the line and column of the cell.
Fault layBridges(Board& board, const std::vector<std::vector<std::uint8_t>>& rows, const std::vector<int>& lineOfRow)
{
    const auto faultAt = [&](int x, int y, std::string message) {
        return Fault{lineOfRow[static_cast<std::size_t>(y - 1)], x, std::move(message)};
    };
    for (int y = 1; y <= board.height; ++y)
        for (int x = 1; x <= board.width; ++x) {
            const std::uint8_t code = rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)];
            if (code < firstBridgeCode)
                continue;
            const BridgeChar& bridge = bridgeChars[code - firstBridgeCode];
            const char* name = bridge.downward ? "vertical" : "horizontal";
            if (bridge.downward ? y == 1 || y == board.height : x == 1 || x == board.width)
                return faultAt(x, y, std::string(name) + " bridge at " + detail::cellName(x, y) + " runs off the board");
            std::vector<std::uint8_t>& segments = bridge.downward ? board.below : board.right;
            for (const std::size_t i : {bridge.downward ? board.at(x, y - 1) : board.at(x - 1, y), board.at(x, y)}) {
                if (segments[i] != 0 && segments[i] != bridge.count)
                    return faultAt(x, y, std::string(name) + " run changes between one and two bridges at " +
                                             detail::cellName(x, y));
                segments[i] = bridge.count;
            }
        }
    if (const auto bad = bridgeFault(board))
        return faultAt(bad->x, bad->y, bad->message);
    // A whole run drawn with a gap: a cell it crosses drawn as water.
    for (int y = 1; y <= board.height; ++y)
        for (int x = 1; x <= board.width; ++x) {
            const std::size_t i = board.at(x, y);
            if (rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)] != 0)
                continue;
            const bool across = x > 1 && board.right[board.at(x - 1, y)] != 0 && board.right[i] != 0;
            const bool down = y > 1 && board.below[board.at(x, y - 1)] != 0 && board.below[i] != 0;
            if (across || down)
                return faultAt(x, y, std::string(across ? "horizontal" : "vertical") + " run crosses " +
                                         detail::cellName(x, y) + ", drawn as an empty cell");
        }
    return {};
}

}  // namespace

Decoded decodeText(std::string_view text)
{
    std::vector<std::vector<std::uint8_t>> rows;
    std::vector<std::uint8_t> row;
    std::size_t width = 0;
    int line = 1;
    int firstEmptyLine = 0;  // empty lines only count as a fault when a row follows them
    int lastRowLine = 0;
    const auto fault = [&](int column, std::string message) {
        return Decoded{{}, Fault{line, column, std::move(message)}};
    };
    const std::string widthRange = "a board has " + std::to_string(minBoardWidth) + " to " +
                                   std::to_string(maxBoardWidth) + " columns";

    std::vector<int> lineOfRow;
    std::size_t start = 0;
    if (text.starts_with(showHeaderStart)) {
        const std::size_t blank = text.find("\n\n");
        const std::size_t blankCr = text.find("\n\r\n");
        const std::size_t end = std::min(blank, blankCr);
        start = end == std::string_view::npos ? text.size() : end + (end == blankCr ? 3 : 2);
        for (std::size_t i = 0; i < start; ++i)
            line += text[i] == '\n';
    }

    for (std::size_t pos = start;;) {
        const bool atEnd = pos == text.size();
        const int c = atEnd ? -1 : static_cast<unsigned char>(text[pos++]);
        const bool lineEnd = atEnd || c == '\n' || (c == '\r' && pos < text.size() && text[pos] == '\n');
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
            if (c >= firstIslandChar && c <= lastIslandChar)
                code = static_cast<std::uint8_t>(c - '0');
            else if (isWater(static_cast<char>(c)))
                code = 0;
            else if (const BridgeChar* bridge = bridgeCharOf(c))
                code = static_cast<std::uint8_t>(firstBridgeCode + (bridge - bridgeChars));
            else
                return fault(column, "unexpected " + describeCharacter(text, pos - 1) +
                                         "; use 1 to 8 for an island, . or 0 for an empty cell (- = | \" for bridges)");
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
            ++pos;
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
            lineOfRow.push_back(line);
        } else if (firstEmptyLine == 0 && !atEnd) {
            firstEmptyLine = line;
        }
        if (atEnd)
            break;
        ++line;
    }

    if (rows.empty()) {
        line = start == 0 ? 1 : line;
        return fault(1, "no rows: type the board one row a line, 1 to 8 an island, . empty");
    }
    if (static_cast<int>(rows.size()) < minBoardHeight) {
        line = lastRowLine + 1;
        return fault(1, "only " + std::to_string(rows.size()) + " rows; a board has " +
                            std::to_string(minBoardHeight) + " to " +
                            std::to_string(maxBoardHeight) + " rows");
    }

    Decoded decoded;
    decoded.board = Board::empty(static_cast<int>(width), static_cast<int>(rows.size()));
    bool bridges = false;
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t code = rows[y][x];
            decoded.board.islands[y * width + x] = code < firstBridgeCode ? code : 0;
            bridges = bridges || code >= firstBridgeCode;
        }
    if (bridges)
        decoded.fault = layBridges(decoded.board, rows, lineOfRow);
    return decoded;
}

std::string detail::encodeText(const Board& board)
{
    std::string text;
    for (int y = 1; y <= board.height; ++y) {
        for (int x = 1; x <= board.width; ++x) {
            const int n = board.islands[board.at(x, y)];
            text += n == 0 ? writtenWater : static_cast<char>('0' + n);
        }
        text += '\n';
    }
    return text;
}

}  // namespace kovra::formats
