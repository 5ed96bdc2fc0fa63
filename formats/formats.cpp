// The board value, the choice of format, and the bridges Kovra's board can hold.
#include "formats/formats.h"

#include "formats/reading.h"

namespace kovra::formats {

using namespace detail;

namespace {

constexpr std::string_view names[] = {"text", "url", "pzprv3", "gameid"};

}  // namespace

std::string_view formatName(Format format) { return names[static_cast<int>(format)]; }

std::optional<Format> formatNamed(std::string_view name)
{
    for (Format format : allFormats)
        if (formatName(format) == name)
            return format;
    return std::nullopt;
}

Board Board::empty(int width, int height)
{
    const auto cells = static_cast<std::size_t>(width * height);
    return {width, height, std::vector<std::uint8_t>(cells), std::vector<std::uint8_t>(cells),
            std::vector<std::uint8_t>(cells)};
}

std::string placeOf(const Fault& fault)
{
    if (fault.line == 0)
        return "character " + std::to_string(fault.column);
    return "line " + std::to_string(fault.line) + ", column " + std::to_string(fault.column);
}

Format detect(std::string_view text)
{
    const std::size_t pos = skipLeadingSpace(text);
    if (looksLikeGameId(text, pos))
        return Format::gameid;
    if (looksLikePzprv3(text, pos))
        return Format::pzprv3;
    if (looksLikeUrl(text, pos))
        return Format::url;
    return Format::text;
}

Decoded decode(Format format, std::string_view text)
{
    switch (format) {
    case Format::url: return decodeUrl(text);
    case Format::pzprv3: return decodePzprv3(text);
    case Format::gameid: return decodeGameId(text);
    case Format::text: break;
    }
    return decodeText(text);
}

Encoded encode(Format format, const Board& board)
{
    switch (format) {
    case Format::url: return encodeUrl(board);
    case Format::pzprv3: return encodePzprv3(board);
    case Format::gameid: return encodeGameId(board);
    case Format::text: break;
    }
    return {encodeText(board), {}};
}

namespace {

// One direction of the board: along the rows (step right) or down the columns (step below).
struct Direction {
    bool downward;
    const char* name;  // of the bridges
};

// Every run along `line` (a row, or a column when downward) starts on an island, keeps its count
// from segment to segment and ends on the next island, with at least one cell between the two.
std::optional<BridgeFault> runFault(const Board& b, Direction d, int line)
{
    const int length = d.downward ? b.height : b.width;
    const auto cell = [&](int i) { return d.downward ? b.at(line, i) : b.at(i, line); };
    const auto segment = [&](int i) -> int {  // from cell i to cell i + 1
        if (i >= length)
            return 0;
        return d.downward ? b.below[cell(i)] : b.right[cell(i)];
    };
    const auto fault = [&](int i, std::string message) {
        return BridgeFault{d.downward ? line : i, d.downward ? i : line, d.downward, std::move(message)};
    };
    const auto name = [&](int i) { return d.downward ? cellName(line, i) : cellName(i, line); };

    for (int i = 1; i < length;) {
        const int count = segment(i);
        if (count == 0) {
            ++i;
            continue;
        }
        if (b.islands[cell(i)] == 0)
            return fault(i, std::string(d.name) + " bridge starts in the water at " + name(i) +
                                ", not on an island");
        if (b.islands[cell(i + 1)] != 0)
            return fault(i, std::string(d.name) + " bridge between the islands side by side at " +
                                name(i) + " and " + name(i + 1) +
                                "; there is no cell between them to hold it");
        int end = i + 1;
        for (; b.islands[cell(end)] == 0; ++end) {
            if (segment(end) == 0)
                return fault(end - 1, std::string(d.name) + " bridge ends in the water at " +
                                          name(end) + ", not on an island");
            if (segment(end) != count)
                return fault(end, std::string(d.name) + " run changes between one and two bridges at " +
                                      name(end));
        }
        i = end;
    }
    return std::nullopt;
}

}  // namespace

std::optional<BridgeFault> bridgeFault(const Board& board)
{
    for (int y = 1; y <= board.height; ++y)
        if (auto fault = runFault(board, {false, "horizontal"}, y))
            return fault;
    for (int x = 1; x <= board.width; ++x)
        if (auto fault = runFault(board, {true, "vertical"}, x))
            return fault;
    // The runs are whole, so a water cell carries a run exactly when the segment before it does.
    for (int y = 2; y <= board.height; ++y)
        for (int x = 2; x <= board.width; ++x)
            if (board.islands[board.at(x, y)] == 0 && board.right[board.at(x - 1, y)] != 0 &&
                board.below[board.at(x, y - 1)] != 0)
                return BridgeFault{x, y - 1, true, "bridges cross at " + cellName(x, y)};
    return std::nullopt;
}

}  // namespace kovra::formats
