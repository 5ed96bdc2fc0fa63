// puzz.link URLs: https://puzz.link/p?hashi/COLS/ROWS/BODY
#include "formats/formats.h"

#include "formats/reading.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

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
// A long clue's digits are read as the web editor reads them (white space, a sign, 0x, then hex
// digits as far as they go), but its group is always that many characters. Two numbers are not
// islands there: -1 is no clue (an empty cell), -2 a clue without its number.
constexpr long noNumber = -1, unknownNumber = -2;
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
int hexValue(char32_t c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    return -1;
}

const LongClue* longClueOf(char32_t c)
{
    for (const LongClue& clue : longClues)
        if (static_cast<char32_t>(clue.prefix) == c)
            return &clue;
    return nullptr;
}

// One UTF-16 unit of the body as the web editor holds it, and the byte where its character starts.
struct Unit {
    char32_t value;  // a code point up to U+FFFF; a surrogate half of one beyond; U+FFFD for a bad byte
    std::size_t at;
};

// text[from, to) as UTF-16 units, without line ends (the web editor drops them from the whole URL).
std::vector<Unit> unitsOf(std::string_view text, std::size_t from, std::size_t to)
{
    std::vector<Unit> units;
    for (std::size_t pos = from; pos < to;) {
        const std::size_t at = pos;
        const auto lead = static_cast<unsigned char>(text[pos++]);
        const int more = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 && lead < 0xF0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : 0;
        char32_t value = more == 3 ? lead & 0x07u : more == 2 ? lead & 0x0Fu : more == 1 ? lead & 0x1Fu : lead;
        bool whole = lead < 0x80 || more > 0;
        for (int i = 0; whole && i < more; ++i) {
            const auto next = pos < to ? static_cast<unsigned char>(text[pos]) : 0;
            whole = (next & 0xC0) == 0x80;
            if (whole) {
                value = value << 6 | (next & 0x3Fu);
                ++pos;
            }
        }
        if (!whole || value > 0x10FFFF || (more == 2 && value < 0x800) || (more == 3 && value < 0x10000))
            value = 0xFFFD;  // as a decoder replaces it
        if (value == '\r' || value == '\n')
            continue;
        if (value > 0xFFFF) {
            units.push_back({0xD800 + ((value - 0x10000) >> 10), at});
            units.push_back({0xDC00 + ((value - 0x10000) & 0x3FF), at});
        } else {
            units.push_back({value, at});
        }
    }
    return units;
}

// White space the web editor's number reading passes over.
bool isScriptSpace(char32_t c)
{
    return c == '\t' || c == '\n' || c == 0x0B || c == 0x0C || c == '\r' || c == ' ' || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// The number a long clue's group of units gives, read as the web editor reads it: white space, a
// sign and a 0x are passed over, then hex digits in either case as far as they go. No digit: none.
std::optional<long> groupNumber(const std::vector<Unit>& units, std::size_t from, std::size_t to)
{
    while (from < to && isScriptSpace(units[from].value))
        ++from;
    const bool negative = from < to && units[from].value == '-';
    if (from < to && (units[from].value == '-' || units[from].value == '+'))
        ++from;
    if (to - from >= 2 && units[from].value == '0' && (units[from + 1].value == 'x' || units[from + 1].value == 'X'))
        from += 2;
    long number = 0;
    std::size_t digits = 0;
    for (; from < to; ++from, ++digits) {
        const char32_t c = units[from].value;
        const int digit = hexValue(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
        if (digit < 0)
            break;
        number = number * 16 + digit;
    }
    if (digits == 0)
        return std::nullopt;
    return negative ? -number : number;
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
        return faultAtCharacter(text, pos, "a Kanpen URL; Kovra reads the web editor's hashi URLs, " +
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
            return faultAtCharacter(text, type, "a URL of the web editor's " + std::string(name.substr(0, longest)) +
                                              (name.size() > longest ? "..." : "") +
                                              " puzzle, not of hashi (hashi, hashikake or bridges)");
        }
        return faultAtCharacter(text, type, "not a puzzle URL: expected ?hashi/COLS/ROWS/BODY, as in " +
                                          std::string(writtenStart) + "COLS/ROWS/BODY");
    }
    return faultAtCharacter(text, type, "not a hashi URL: expected hashi/, hashikake/ or bridges/ here");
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
    const auto fault = [&text](std::size_t at, std::string message) {
        return Decoded{{}, faultAtCharacter(text, at, std::move(message))};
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
    const std::vector<Unit> units = unitsOf(text, pos, text.size());
    std::size_t cell = 0;
    for (std::size_t i = 0; i < units.size() && cell < cells; ++i) {
        const char32_t c = units[i].value;
        const int x = static_cast<int>(cell % static_cast<std::size_t>(cols)) + 1;
        const int y = static_cast<int>(cell / static_cast<std::size_t>(cols)) + 1;
        const std::size_t clueAt = units[i].at;
        if (c >= static_cast<char32_t>(firstRun) && c <= static_cast<char32_t>(lastRun)) {
            cell += static_cast<std::size_t>(c - firstRun + 1);
            continue;
        }
        if (c == static_cast<char32_t>(unknownIsland))
            return fault(clueAt, unknownIslandRefusal(x, y));
        long number = hexValue(c);
        if (const LongClue* clue = longClueOf(c)) {
            // The group is always its full length, even where its number ends sooner.
            const std::size_t groupEnd = std::min(units.size(), i + 1 + static_cast<std::size_t>(clue->digits));
            const std::optional<long> read = groupNumber(units, i + 1, groupEnd);
            i = groupEnd - 1;
            if (!read)
                return fault(clueAt, "no hex number after '" + std::string(1, clue->prefix) + "' for the island at " +
                                         cellName(x, y) + "; '" + clue->prefix + "' takes " +
                                         std::to_string(clue->digits) + " hex digits");
            number = *read + clue->offset;
            if (number == noNumber) {
                ++cell;
                continue;
            }
            if (number == unknownNumber)
                return fault(clueAt, unknownIslandRefusal(x, y));
        } else if (number < 0) {
            ++cell;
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
