// Any bytes to every reader of formats/. Whatever a reader accepts must be a board Kovra's board
// holds, and writing it in every format and reading that back must give the same board; a fault
// must name a place inside the text. The sanitizers turn any step outside a buffer into a crash.
#include "formats/formats.h"

#include "board/board.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using namespace kovra;
using formats::Board;
using formats::Format;

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "formats_fuzz: broken: %s\n", what);
        std::abort();
    }
}

#define require(condition) check(condition, #condition)

bool sideBySide(const Board& b)
{
    for (int y = 1; y <= b.height; ++y)
        for (int x = 1; x <= b.width; ++x)
            if (b.islands[b.at(x, y)] != 0 &&
                ((x < b.width && b.islands[b.at(x + 1, y)] != 0) || (y < b.height && b.islands[b.at(x, y + 1)] != 0)))
                return true;
    return false;
}

long islandCount(const Board& b)
{
    return std::count_if(b.islands.begin(), b.islands.end(), [](std::uint8_t n) { return n != 0; });
}

void requireHeld(const Board& b, bool bridgesAllowed)
{
    require(b.width >= minBoardWidth && b.width <= maxBoardWidth);
    require(b.height >= minBoardHeight && b.height <= maxBoardHeight);
    const auto cells = static_cast<std::size_t>(b.width * b.height);
    require(b.islands.size() == cells && b.right.size() == cells && b.below.size() == cells);
    for (std::uint8_t n : b.islands)
        require(n <= cellIslandLast);
    for (int y = 1; y <= b.height; ++y)
        for (int x = 1; x <= b.width; ++x) {
            const std::size_t i = b.at(x, y);
            require(b.right[i] <= 2 && b.below[i] <= 2);
            require(bridgesAllowed || (b.right[i] == 0 && b.below[i] == 0));
            require(x < b.width || b.right[i] == 0);
            require(y < b.height || b.below[i] == 0);
        }
    require(!formats::bridgeFault(b));
}

void requirePlaceInside(const formats::Fault& fault, std::string_view text)
{
    require(!fault.message.empty());
    require(fault.column >= 1);
    if (fault.line == 0) {
        require(static_cast<std::size_t>(fault.column) <= text.size() + 1);
        return;
    }
    // The line after the last one, when a text ends too soon.
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    require(fault.line >= 1 && fault.line <= lines + 1);
    require(static_cast<std::size_t>(fault.column) <= text.size() + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    formats::detect(text);
    for (Format from : formats::allFormats) {
        const formats::Decoded read = formats::decode(from, text);
        if (read.fault) {
            requirePlaceInside(read.fault, text);
            continue;
        }
        const Board& board = read.board;
        requireHeld(board, from == Format::pzprv3 || from == Format::text);  // answers, drawn bridges
        Board islands = board;
        std::fill(islands.right.begin(), islands.right.end(), 0);
        std::fill(islands.below.begin(), islands.below.end(), 0);
        for (Format to : formats::allFormats) {
            const formats::Encoded written = formats::encode(to, board);
            if (!written.refusal.empty()) {
                // Islands side by side: the web editor joins them, the collection refuses them;
                // and the collection wants at least two islands.
                require(to != Format::text && (sideBySide(board) || (to == Format::gameid && islandCount(board) < 2)));
                continue;
            }
            require(formats::detect(written.text) == to);
            const formats::Decoded back = formats::decode(to, written.text);
            require(!back.fault);
            require(back.board == (to == Format::pzprv3 ? board : islands));
        }
    }
    return 0;
}
