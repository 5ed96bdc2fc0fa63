// puzz.link URLs: https://puzz.link/p?hashi/COLS/ROWS/BODY
#include "formats/formats.h"

#include "formats/reading.h"

#include <array>

namespace kovra::formats {

namespace {

using namespace std::string_view_literals;

// The format's facts. The host and path before the '?' do not matter, and there may be none.
constexpr std::string_view writtenStart = "https://puzz.link/p?hashi/";
constexpr std::array typeNames = {"hashikake"sv, "hashi"sv, "bridges"sv};  // longest match first
constexpr std::array typeSuffixes = {"_edit"sv, "_play"sv};
constexpr std::array queryPrefixes = {"type=editor&"sv, "type=player&"sv};
// BODY: the cells row by row, left to right, top to bottom, runs continuing across row ends.
constexpr char unknownIsland = '.';
constexpr char twoHexDigits = '-';    // a clue 16..255
constexpr char threeHexDigits = '+';  // a clue 256..4095
constexpr char firstRun = 'g', lastRun = 'z';  // 1..20 empty cells
// 0-9 and a-f are a clue of that hex value; any other character is ignored, and so is whatever
// follows once the board is full. A body that ends early leaves the rest of the board empty.
// The writer adds a '/' when the body's last character is not a letter or digit, which a Kovra
// board never gives: it ends in a digit or a run.

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Where the type name starts: after the first '?' and a type= prefix, or at `pos` without a '?'.
// The part before the '?' is one word.
std::size_t typeStart(std::string_view text, std::size_t pos)
{
    std::size_t end = pos;
    while (end < text.size() && !detail::isSpace(text[end]))
        ++end;
    const std::size_t query = text.substr(0, end).find('?', pos);
    if (query != std::string_view::npos)
        pos = query + 1;
    for (std::string_view prefix : queryPrefixes)
        if (text.substr(pos).starts_with(prefix))
            return pos + prefix.size();
    return pos;
}

// Past the type name, its suffix and the '/', or npos.
std::size_t afterType(std::string_view text, std::size_t pos)
{
    for (std::string_view name : typeNames) {
        if (!text.substr(pos).starts_with(name))
            continue;
        std::size_t p = pos + name.size();
        for (std::string_view suffix : typeSuffixes)
            if (text.substr(p).starts_with(suffix)) {
                p += suffix.size();
                break;
            }
        if (p < text.size() && text[p] == '/')
            return p + 1;
    }
    return std::string_view::npos;
}

}  // namespace

namespace detail {

bool looksLikeUrl(std::string_view text, std::size_t pos)
{
    return afterType(text, typeStart(text, pos)) != std::string_view::npos;
}

}  // namespace detail

using namespace detail;

Decoded decodeUrl(std::string_view text)
{
    const auto fault = [](std::size_t at, std::string message) {
        return Decoded{{}, faultAtCharacter(at, std::move(message))};
    };
    const std::size_t start = skipLeadingSpace(text);
    const std::size_t end = trimmedEnd(text, start);
    text = text.substr(0, end);

    const std::size_t type = typeStart(text, start);
    std::size_t pos = afterType(text, type);
    if (pos == std::string_view::npos)
        return fault(type, "not a hashi URL: expected hashi/, hashikake/ or bridges/ here");

    const std::size_t colsAt = pos;
    const long cols = readNumber(text, pos);
    if (cols < 0 || pos >= text.size() || text[pos] != '/')
        return fault(pos, "expected the number of columns and a '/' here");
    const std::size_t rowsAt = ++pos;
    const long rows = readNumber(text, pos);
    if (rows < 0)
        return fault(pos, "expected the number of rows here");
    if (pos < text.size() && text[pos++] != '/')
        return fault(pos - 1, "expected a '/' and the board here");
    if (const std::string why = widthRefusal(cols); !why.empty())
        return fault(colsAt, why);
    if (const std::string why = heightRefusal(rows); !why.empty())
        return fault(rowsAt, why);

    Decoded decoded;
    Board& board = decoded.board;
    board = Board::empty(static_cast<int>(cols), static_cast<int>(rows));
    const std::size_t cells = board.islands.size();
    std::size_t cell = 0;
    for (; pos < text.size() && cell < cells; ++pos) {
        const char c = text[pos];
        const int x = static_cast<int>(cell % static_cast<std::size_t>(cols)) + 1;
        const int y = static_cast<int>(cell / static_cast<std::size_t>(cols)) + 1;
        long number = hexValue(c);
        if (c >= firstRun && c <= lastRun) {
            cell += static_cast<std::size_t>(c - firstRun + 1);
            continue;
        }
        if (c == unknownIsland)
            return fault(pos, unknownIslandRefusal(x, y));
        const std::size_t clueAt = pos;
        if (c == twoHexDigits || c == threeHexDigits) {
            const int digits = c == twoHexDigits ? 2 : 3;
            number = 0;
            for (int i = 1; i <= digits; ++i) {
                const int digit = pos + 1 < text.size() ? hexValue(text[pos + 1]) : -1;
                if (digit < 0)
                    return fault(pos + 1, std::string("'") + c + "' takes " +
                                              std::to_string(digits) + " hex digits");
                number = number * 16 + digit;
                ++pos;
            }
        } else if (number < 0) {
            continue;
        }
        if (const std::string why = numberRefusal(number, x, y); !why.empty())
            return fault(clueAt, why);
        board.islands[cell++] = static_cast<std::uint8_t>(number);
    }
    return decoded;
}

std::string detail::encodeUrl(const Board& board)
{
    std::string text(writtenStart);
    text += std::to_string(board.width) + "/" + std::to_string(board.height) + "/" +
            writeCells(board.islands, firstRun, lastRun);
    return text + "\n";
}

}  // namespace kovra::formats
