// What the codecs share: places in the text, numbers, the reasons Kovra's board gives for
// refusing a size or an island, and the cells of the one-line formats. Private to formats/.
#pragma once

#include "formats/formats.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovra::formats::detail {

// Each format's own file: whether a text starting at `pos` is in it, and its writer.
bool looksLikeGameId(std::string_view text, std::size_t pos);
bool looksLikePzprv3(std::string_view text, std::size_t pos);
bool looksLikeUrl(std::string_view text, std::size_t pos);
std::string encodeText(const Board& board);
Encoded encodeUrl(const Board& board);
Encoded encodePzprv3(const Board& board);
Encoded encodeGameId(const Board& board);

// How many characters the UTF-8 text holds: every byte but a continuation byte starts one.
int charactersIn(std::string_view text);

// A fault at byte `offset` of `text`, as line and column; the column counts characters, not bytes.
Fault faultAtLine(std::string_view text, std::size_t offset, std::string message);

// A fault at byte `offset` of a one-line text, as its character position.
Fault faultAtCharacter(std::string_view text, std::size_t offset, std::string message);

// How a place is named: by line and column, or by character position.
enum class Places { lines, characters };
Fault faultAt(Places places, std::string_view text, std::size_t offset, std::string message);

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where the text starts once a UTF-8 byte order mark and white space are passed.
std::size_t skipLeadingSpace(std::string_view text);

// Where the text ends without its trailing white space.
std::size_t trimmedEnd(std::string_view text, std::size_t from);

// Decimal digits at `pos`, advancing past them. No digits: -1. Values above `cap` read as cap + 1,
// so a long run of digits never overflows.
long readNumber(std::string_view text, std::size_t& pos, long cap = 999999);

// Why a size or a cell does not fit Kovra's board; empty when it fits.
std::string widthRefusal(long columns);
std::string heightRefusal(long rows);
std::string numberRefusal(long number, int x, int y);  // an island needing `number` bridges
std::string unknownIslandRefusal(int x, int y);        // an island whose number is not given

// "character 'q'", "space", "tab" or "byte 0xEF" for a byte value 0..255.
std::string describeByte(int c);
// The same for the character starting at text[pos]: "character 'あ'" for a whole UTF-8 character.
std::string describeCharacter(std::string_view text, std::size_t pos);

// "(x, y)"
std::string cellName(int x, int y);

// Two islands side by side: (x2, y2) is right of or below (x1, y1).
struct SideBySide {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// The island at (x, y) and one left of it or else above it, as a reader meets them.
std::optional<SideBySide> neighbourBefore(const Board& board, int x, int y);
// The first such pair in reading order of the later island.
std::optional<SideBySide> islandsSideBySide(const Board& board);
// "islands side by side at (1, 1) and (2, 1)"
std::string sideBySideName(const SideBySide& pair);
// Why the web editor's formats cannot carry them: it joins them directly, Kovra's board cannot.
std::string joinedIslandsRefusal(const SideBySide& pair);

// The cells in reading order as the game id and the URL write them: an island as its digit, a run
// of water as one letter, `firstRun` for one cell up to `lastRun` (a longer run takes several).
std::string writeCells(const std::vector<std::uint8_t>& islands, char firstRun, char lastRun);

}  // namespace kovra::formats::detail
