// Puzzles in the formats the community shares them in, to and from a board value:
//
//   text    the picture kovra-cli has always read: one row a line, 1..8 an island, . or 0 water
//   url     a puzz.link URL, https://puzz.link/p?hashi/COLS/ROWS/BODY
//   pzprv3  the web editor's text file, with the answer's bridges
//   gameid  a game id of the desktop puzzle collection, WxHm2:DESC, or one of its save files
//
// Pure functions over values: nothing here reads or writes `puzzle` or any other process-wide
// state, so every function may run on any thread. A decoder takes any bytes and gives either a
// board that Kovra's board can hold (6..30 x 6..40 cells, islands 1..8, bridges as whole runs
// between two islands) or a fault naming the place and the reason. Each format's facts live in a
// table at the top of its own file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovra::formats {

enum class Format { text, url, pzprv3, gameid };

inline constexpr Format allFormats[] = {Format::text, Format::url, Format::pzprv3, Format::gameid};

// "text", "url", "pzprv3", "gameid": the names --from and --to take.
std::string_view formatName(Format format);
std::optional<Format> formatNamed(std::string_view name);

// Cell (x, y), column x from 1 at the left, row y from 1 at the top, as on Kovra's board. Every
// vector holds one entry a cell, row by row: cell (x, y) is entry (y - 1) * width + (x - 1).
struct Board {
    int width = 0;   // columns
    int height = 0;  // rows
    std::vector<std::uint8_t> islands;  // 0 water, 1..8 an island needing that many bridges
    // Bridges (0, 1 or 2) on the unit segment from the cell to its right neighbour, and to the
    // cell below it. The last column's `right` and the last row's `below` are always 0. A run of
    // bridges between two islands is the same count on every segment between them.
    std::vector<std::uint8_t> right;
    std::vector<std::uint8_t> below;

    static Board empty(int width, int height);  // all water, no bridges
    std::size_t at(int x, int y) const { return static_cast<std::size_t>((y - 1) * width + (x - 1)); }
    bool operator==(const Board&) const = default;
};

struct Fault {
    int line = 0;         // from 1; 0 in a one-line format, where `column` counts characters
    int column = 0;       // from 1
    std::string message;  // empty: no fault
    explicit operator bool() const { return !message.empty(); }
};

// "line 3, column 5", or "character 12" for a one-line format.
std::string placeOf(const Fault& fault);

struct Decoded {
    Board board;  // meaningful only without a fault
    Fault fault;
};

// Which format `text` is in, from its first characters: a save file or any id of the desktop
// collection, a pzprv3 file, a URL or any other address; anything else is a text picture. An id or
// an address of another kind thus goes to the decoder that refuses it saying what it is.
Format detect(std::string_view text);

Decoded decode(Format format, std::string_view text);
Decoded decodeText(std::string_view text);
Decoded decodeUrl(std::string_view text);
Decoded decodePzprv3(std::string_view text);
Decoded decodeGameId(std::string_view text);  // a game id, or a save file holding one

struct Encoded {
    std::string text;     // the whole file, ending in a line feed
    std::string refusal;  // not empty: the board cannot be written in this format, and why
};

// Writes the islands, and for pzprv3 the bridges too, of a board of any size. Refused: islands
// side by side for all but text (the web editor joins them directly, the collection refuses
// them), for pzprv3 a board that fails bridgeFault, for a game id fewer than 2 islands.
Encoded encode(Format format, const Board& board);

// The first bridge that Kovra's board cannot hold: one that does not run straight from an island
// to the next island with the same count all the way, one between islands side by side (no cell
// between them to carry it), or one crossing another. Rows are looked at top to bottom, then the
// columns left to right. (x, y) is the segment's first cell; `downward` tells `below` from `right`.
struct BridgeFault {
    int x = 0, y = 0;
    bool downward = false;
    std::string message;  // names the cells
};
std::optional<BridgeFault> bridgeFault(const Board& board);

}  // namespace kovra::formats
