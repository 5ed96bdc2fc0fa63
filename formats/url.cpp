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
// A clue of several hex digits: the prefix, how many digits follow it, and what they are added to.
struct LongClue {
    char prefix;
    int digits;
    long offset;
};
constexpr LongClue longClues[] = {
    {'-', 2, 0},     // 16..255
    {'+', 3, 0},     // 256..4095
    {'=', 3, 4096},  // 4096..8191
    {'%', 3, 8192},  // 8192 and up
};
constexpr char firstRun = 'g', lastRun = 'z';  // 1..20 empty cells
// 0-9 and a-f are a clue of that hex value. Every other character is one empty cell, as the web
// editor counts it (one UTF-16 unit: a character beyond U+FFFF is two), except line ends, which
// it drops from the whole URL first. Whatever follows a full board is not read, and a body that
// ends early leaves the rest of the board empty. The writer adds a '/' when the body's last
// character is not a letter or digit, which a Kovra board never gives: it ends in a digit or a run.
// The web editor joins islands side by side directly; Kovra's board cannot, so they are refused.
// Addresses that hold puzzles in another way: Kanpen's, whose query is ?problem= or ?pzpr=.
constexpr std::string_view kanpenHosts[] = {"kanpen.net"sv, "geocities.jp/pencil_applet"sv,
                                            "geocities.co.jp/pencil_applet"sv};

// A clue digit: 0-9 and a-f only.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A digit after a prefix, which the web editor reads with parseInt and so in either case.
int prefixedHexValue(char c) { return c >= 'A' && c <= 'F' ? c - 'A' + 10 : hexValue(c); }

const LongClue* longClueOf(char c)
{
    for (const LongClue& clue : longClues)
        if (clue.prefix == c)
            return &clue;
    return nullptr;
}

// How many cells the web editor counts for the byte: a UTF-8 continuation byte none, the first
// byte of a character beyond U+FFFF two, and line ends none.
std::size_t cellsOfByte(unsigned char c)
{
    if (c == '\r' || c == '\n' || (c >= 0x80 && c < 0xC0))
        return 0;
    return c >= 0xF0 ? 2 : 1;
}

// Where the query after the first '?' of the first word starts, or npos.
std::size_t queryStart(std::string_view text, std::size_t pos)
{
    std::size_t end = pos;
    while (end < text.size() && !detail::isSpace(text[end]))
        ++end;
    const std::size_t query = text.substr(0, end).find('?', pos);
    return query == std::string_view::npos ? query : query + 1;
}

// Where the type name starts: after the first '?' and a type= prefix, or at `pos` without a '?'.
std::size_t typeStart(std::string_view text, std::size_t pos)
{
    if (const std::size_t query = queryStart(text, pos); query != std::string_view::npos)
        pos = query;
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

// An address: its first word starts with a scheme and "://", or holds a '?'.
bool isAddress(std::string_view text, std::size_t pos)
{
    std::size_t p = pos;
    while (p < text.size() && detail::isLetter(text[p]))
        ++p;
    return (p > pos && text.substr(p).starts_with("://")) || queryStart(text, pos) != std::string_view::npos;
}

bool isKanpen(std::string_view text, std::size_t pos)
{
    const std::size_t query = queryStart(text, pos);
    const std::string_view address = text.substr(pos, query == std::string_view::npos ? 0 : query - pos);
    for (std::string_view host : kanpenHosts)
        if (address.find(host) != std::string_view::npos)
            return true;
    return false;
}

// Why the text starting at `pos` is not a hashi URL, and where: the type name at `type` is not
// one of hashi's.
Fault notHashi(std::string_view text, std::size_t pos, std::size_t type)
{
    using detail::faultAtCharacter;
    if (isKanpen(text, pos))
        return faultAtCharacter(pos, "a Kanpen URL; Kovra reads the web editor's hashi URLs, " +
                                         std::string(writtenStart) + "COLS/ROWS/BODY");
    if (isAddress(text, pos)) {
        std::size_t end = type;
        while (end < text.size() && text[end] != '/' && !detail::isSpace(text[end]))
            ++end;
        std::string_view name = text.substr(type, end - type);
        for (std::string_view suffix : typeSuffixes)
            if (name.ends_with(suffix))
                name.remove_suffix(suffix.size());
        const bool typed = queryStart(text, pos) != std::string_view::npos && !name.empty();
        if (typed && end < text.size() && text[end] == '/') {
            constexpr std::size_t longest = 30;
            return faultAtCharacter(type, "a URL of the web editor's " + std::string(name.substr(0, longest)) +
                                              (name.size() > longest ? "..." : "") +
                                              " puzzle, not of hashi (hashi, hashikake or bridges)");
        }
        return faultAtCharacter(type, "not a puzzle URL: expected ?hashi/COLS/ROWS/BODY, as in " +
                                          std::string(writtenStart) + "COLS/ROWS/BODY");
    }
    return faultAtCharacter(type, "not a hashi URL: expected hashi/, hashikake/ or bridges/ here");
}

}  // namespace

namespace detail {

bool looksLikeUrl(std::string_view text, std::size_t pos)
{
    return afterType(text, typeStart(text, pos)) != std::string_view::npos || isAddress(text, pos);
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
    if (pos == std::string_view::npos || isKanpen(text, start))
        return {{}, notHashi(text, start, type)};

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
        if (c >= firstRun && c <= lastRun) {
            cell += static_cast<std::size_t>(c - firstRun + 1);
            continue;
        }
        if (c == unknownIsland)
            return fault(pos, unknownIslandRefusal(x, y));
        const std::size_t clueAt = pos;
        long number = hexValue(c);
        if (const LongClue* clue = longClueOf(c)) {
            number = 0;
            for (int i = 1; i <= clue->digits; ++i) {
                const int digit = pos + 1 < text.size() ? prefixedHexValue(text[pos + 1]) : -1;
                if (digit < 0)
                    return fault(pos + 1, std::string("'") + c + "' takes " +
                                              std::to_string(clue->digits) + " hex digits");
                number = number * 16 + digit;
                ++pos;
            }
            number += clue->offset;
        } else if (number < 0) {
            cell += cellsOfByte(static_cast<unsigned char>(c));
            continue;
        }
        if (const std::string why = numberRefusal(number, x, y); !why.empty())
            return fault(clueAt, why);
        board.islands[cell] = static_cast<std::uint8_t>(number);
        if (const auto pair = neighbourBefore(board, x, y))
            return fault(clueAt, joinedIslandsRefusal(*pair));
        ++cell;
    }
    return decoded;
}

Encoded detail::encodeUrl(const Board& board)
{
    if (const auto pair = islandsSideBySide(board))
        return {{}, joinedIslandsRefusal(*pair)};
    std::string text(writtenStart);
    text += std::to_string(board.width) + "/" + std::to_string(board.height) + "/" +
            writeCells(board.islands, firstRun, lastRun);
    return {text + "\n", {}};
}

}  // namespace kovra::formats
