// Boards as text pictures, a private temporary folder and an in-process run of the tool.
//
// Picture characters are the tool's own: '.' empty, '1'..'8' island, '-' '=' one, two
// horizontal bridges, '|' '"' one, two vertical bridges; tests add 'a'..'h' for done islands
// and '#' for the outside code.
#pragma once

#include "board/board.h"
#include "cli/cli.h"
#include "puzzlefile/puzzlefile.h"
#include "tests/fileio/faults.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace kovra::clitest {

using Picture = std::vector<std::string>;

inline std::uint8_t codeOf(char c)
{
    switch (c) {
    case '-': return cellHorizontal1;
    case '=': return cellHorizontal2;
    case '|': return cellVertical1;
    case '"': return cellVertical2;
    case '#': return cellOutside;
    default: break;
    }
    if (c >= '1' && c <= '8')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'h')
        return static_cast<std::uint8_t>(c - 'a' + cellDoneFirst);
    return cellEmpty;
}

// A small puzzle with one solution, the one docs/formats.md types.
inline const Picture solvable = {
    "1.5..2",
    "......",
    "..3..1",
    "......",
    "2.4..2",
    "......",
};

// Sizes the board to the picture, resets it and fills it; the rest of the state is untouched.
inline void setBoard(const Picture& rows)
{
    puzzle.boardWidth = static_cast<std::uint8_t>(rows.front().size());
    puzzle.boardHeight = static_cast<std::uint8_t>(rows.size());
    resetBoard();
    for (int y = 1; y <= puzzle.boardHeight; ++y)
        for (int x = 1; x <= puzzle.boardWidth; ++x)
            puzzle.grid[x][y] = codeOf(rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)]);
}

inline std::string joined(const Picture& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    return text;
}

// A fresh folder, removed with everything in it at the end.
using TempDir = faults::Folder;

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string bytesOf(const PuzzleBytes& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data), bytes.size};
}

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

inline Outcome runTool(const std::vector<std::string>& args, const std::string& input = {})
{
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = cli::run(args, {in, out, err, false});
    return {status, out.str(), err.str()};
}

}  // namespace kovra::clitest
