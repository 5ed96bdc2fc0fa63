// The text picture: one board row a line, top row first.
#include "formats/formats.h"

#include "board/board.h"
#include "formats/reading.h"

namespace kovra::formats {

using detail::describeByte;

namespace {

// The format's facts.
constexpr char waterChars[] = {'.', '0'};  // '.' is what the writer uses
constexpr char firstIslandChar = '1', lastIslandChar = '8';
constexpr char writtenWater = '.';
// Lines end in LF or CR-LF; the last line end may be missing; empty lines at the end are not rows.

bool isWater(char c) { return c == waterChars[0] || c == waterChars[1]; }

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

    for (std::size_t pos = 0;;) {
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
        } else if (firstEmptyLine == 0 && !atEnd) {
            firstEmptyLine = line;
        }
        if (atEnd)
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

    Decoded decoded;
    decoded.board = Board::empty(static_cast<int>(width), static_cast<int>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < width; ++x)
            decoded.board.islands[y * width + x] = rows[y][x];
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
