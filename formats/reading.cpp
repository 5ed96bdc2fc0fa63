// Places, numbers and the refusals every format shares.
#include "formats/reading.h"

#include "board/board.h"

#include <algorithm>
#include <cstdio>

namespace kovra::formats::detail {

namespace {

constexpr long largestShown = 999999;

std::string numberText(long n)
{
    return n > largestShown ? "more than " + std::to_string(largestShown) : std::to_string(n);
}

}  // namespace

int charactersIn(std::string_view text)
{
    int count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

Fault faultAtLine(std::string_view text, std::size_t offset, std::string message)
{
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    const std::size_t end = std::min(offset, text.size());
    const int past = static_cast<int>(offset - end);  // a place after the text's end
    return {line, charactersIn(text.substr(lineStart, end - lineStart)) + past + 1, std::move(message)};
}

Fault faultAtCharacter(std::string_view text, std::size_t offset, std::string message)
{
    const std::size_t end = std::min(offset, text.size());
    return {0, charactersIn(text.substr(0, end)) + static_cast<int>(offset - end) + 1, std::move(message)};
}

Fault faultAt(Places places, std::string_view text, std::size_t offset, std::string message)
{
    return places == Places::lines ? faultAtLine(text, offset, std::move(message))
                                   : faultAtCharacter(text, offset, std::move(message));
}

std::size_t skipLeadingSpace(std::string_view text)
{
    std::size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    return pos;
}

std::size_t trimmedEnd(std::string_view text, std::size_t from)
{
    std::size_t end = text.size();
    while (end > from && isSpace(text[end - 1]))
        --end;
    return end;
}

long readNumber(std::string_view text, std::size_t& pos, long cap)
{
    if (pos >= text.size() || !isDigit(text[pos]))
        return -1;
    long value = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        if (value <= cap)
            value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    return value > cap ? cap + 1 : value;
}

std::string widthRefusal(long columns)
{
    if (columns >= minBoardWidth && columns <= maxBoardWidth)
        return {};
    return numberText(columns) + " columns; a board has " + std::to_string(minBoardWidth) + " to " +
           std::to_string(maxBoardWidth) + " columns";
}

std::string heightRefusal(long rows)
{
    if (rows >= minBoardHeight && rows <= maxBoardHeight)
        return {};
    return numberText(rows) + " rows; a board has " + std::to_string(minBoardHeight) + " to " +
           std::to_string(maxBoardHeight) + " rows";
}

std::string numberRefusal(long number, int x, int y)
{
    if (number >= cellIslandFirst && number <= cellIslandLast)
        return {};
    return "island " + numberText(number) + " at " + cellName(x, y) + "; an island needs " +
           std::to_string(cellIslandFirst) + " to " + std::to_string(cellIslandLast) + " bridges";
}

std::string unknownIslandRefusal(int x, int y)
{
    return "island without a number at " + cellName(x, y) + "; every island needs its number, " +
           std::to_string(cellIslandFirst) + " to " + std::to_string(cellIslandLast);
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

std::string describeCharacter(std::string_view text, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xF0 && lead < 0xF5 ? 4 : 1;
    if (length == 1 || pos + length > text.size())
        return describeByte(lead);
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80)
            return describeByte(lead);
    return "character '" + std::string(text.substr(pos, length)) + "'";
}

std::string cellName(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

std::optional<SideBySide> neighbourBefore(const Board& board, int x, int y)
{
    if (board.islands[board.at(x, y)] == 0)
        return std::nullopt;
    if (x > 1 && board.islands[board.at(x - 1, y)] != 0)
        return SideBySide{x - 1, y, x, y};
    if (y > 1 && board.islands[board.at(x, y - 1)] != 0)
        return SideBySide{x, y - 1, x, y};
    return std::nullopt;
}

std::optional<SideBySide> islandsSideBySide(const Board& board)
{
    for (int y = 1; y <= board.height; ++y)
        for (int x = 1; x <= board.width; ++x)
            if (const auto pair = neighbourBefore(board, x, y))
                return pair;
    return std::nullopt;
}

std::string sideBySideName(const SideBySide& pair)
{
    return "islands side by side at " + cellName(pair.x1, pair.y1) + " and " + cellName(pair.x2, pair.y2);
}

std::string joinedIslandsRefusal(const SideBySide& pair)
{
    return sideBySideName(pair) +
           "; the web editor joins them directly, but Kovra's board has no cell between them for a bridge";
}

std::string writeCells(const std::vector<std::uint8_t>& islands, char firstRun, char lastRun)
{
    const int longestRun = lastRun - firstRun + 1;
    std::string text;
    int run = 0;
    const auto endRun = [&] {
        if (run > 0)
            text += static_cast<char>(firstRun + run - 1);
        run = 0;
    };
    for (const std::uint8_t n : islands) {
        if (n == 0) {
            if (++run == longestRun)
                endRun();
            continue;
        }
        endRun();
        text += static_cast<char>('0' + n);
    }
    endRun();
    return text;
}

}  // namespace kovra::formats::detail
