// Writes the fuzz target's seed corpus: puzzle files saved by the writer from states a user can
// reach, a few damaged ones, and some followed by presses for the target to play.
#include "board/board.h"
#include "fuzz/press_script.h"
#include "play/play.h"
#include "puzzlefile/puzzlefile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace kovra;
using Bytes = std::vector<std::uint8_t>;

// '.' empty, '1'..'8' island, 'A'..'H' done island, '-' '=' and '|' '!' single and double
// horizontal and vertical bridge cells.
void setBoard(const std::vector<std::string>& rows)
{
    resetPuzzleState();
    puzzle.boardWidth = static_cast<std::uint8_t>(rows[0].size());
    puzzle.boardHeight = static_cast<std::uint8_t>(rows.size());
    resetBoard();
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            char c = rows[y][x];
            std::uint8_t code = c == '-' ? cellHorizontal1 : c == '=' ? cellHorizontal2
                              : c == '|' ? cellVertical1   : c == '!' ? cellVertical2
                              : c >= '1' && c <= '8'       ? static_cast<std::uint8_t>(c - '0')
                              : c >= 'A' && c <= 'H'       ? static_cast<std::uint8_t>(c - 'A' + 11)
                                                           : cellEmpty;
            puzzle.grid[x + 1][y + 1] = code;
        }
    puzzle.initState = 2;
}

Bytes saved()
{
    PuzzleBytes file = encodePuzzleFile();
    return Bytes(file.data, file.data + file.size);
}

Bytes withPresses(Bytes file, std::initializer_list<std::uint8_t> script)
{
    file.insert(file.end(), script);
    return file;
}

bool write(const std::string& dir, const char* name, const Bytes& bytes)
{
    std::string path = dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

const std::vector<std::string> puzzle7x7 = {
    "2..3..1",
    ".......",
    "3..5..2",
    ".......",
    "..1....",
    ".......",
    "2..4..2",
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    using namespace kovra::fuzz;

    resetPuzzleState();
    resetBoard();
    puzzle.initState = 2;
    ok &= write(dir, "empty-9x9.blg", saved());

    setBoard(puzzle7x7);
    puzzle.selectedNumber = 3;
    ok &= write(dir, "create-7x7.blg", saved());
    // To solve mode, then lay runs and mark islands.
    ok &= write(dir, "create-7x7-play.blg",
                withPresses(saved(), {lowerButton, 0, 0, leftOnCell, 2, 1, leftOnCell, 2, 1,
                                      leftOnCell, 1, 2, leftOnCell, 1, 1, rightOnCell, 3, 1,
                                      upperButton, 0, 0, leftOnCell, 5, 3, lowerButton, 0, 0}));

    setBoard({
        "2=3..1",
        "|.|...",
        "3.C-2.",
        "!...|.",
        "2...1.",
        "......",
    });
    puzzle.mode = modeSolveMoved;
    appendHistory(20, 2, 1);
    appendHistory(21, 2, 1);
    appendHistory(30, 1, 2);
    appendHistory(30, 3, 2);
    appendHistory(3, 3, 3);
    appendHistory(20, 4, 3);
    appendHistory(30, 5, 4);
    appendHistory(31, 1, 4);
    puzzle.remainingIslands = 5;
    ok &= write(dir, "half-solved-6x6.blg", saved());
    ok &= write(dir, "half-solved-6x6-undo.blg",
                withPresses(saved(), {upperButton, 0, 0, upperButton, 0, 0, leftOnCell, 4, 3,
                                      rightOnCell, 2, 1, upperButton, 0, 0, lowerButton, 0, 0}));

    // A puzzle with a solution, in create mode: to solve mode, then the solver.
    setBoard({
        "3..5..2",
        ".......",
        ".......",
        "4..4...",
        ".......",
        ".......",
        "3..4..3",
    });
    ok &= write(dir, "solvable-7x7.blg", withPresses(saved(), {lowerButton, 0, 0, upperButton, 0, 0}));

    // Mode 3 after a failed auto-solve, on a 10 x 10 board: width and height go to disk as 13 10.
    resetPuzzleState();
    puzzle.boardWidth = 10;
    puzzle.boardHeight = 10;
    resetBoard();
    puzzle.initState = 2;
    for (int x : {1, 4, 7, 10})
        for (int y : {1, 5, 10})
            puzzle.grid[x][y] = static_cast<std::uint8_t>(1 + (x + y) % 4);
    puzzle.mode = modeSolveFresh;
    ok &= write(dir, "islands-10x10.blg", saved());
    ok &= write(dir, "islands-10x10-solve.blg", withPresses(saved(), {upperButton, 0, 0}));
    puzzle.mode = modeSolved;
    puzzle.messageIndex = 2;
    ok &= write(dir, "gave-up-10x10.blg", saved());

    // The largest board, islands against every edge.
    resetPuzzleState();
    puzzle.boardWidth = 30;
    puzzle.boardHeight = 40;
    resetBoard();
    puzzle.initState = 2;
    puzzle.grid[1][1] = 2;
    puzzle.grid[30][1] = 2;
    puzzle.grid[1][40] = 2;
    puzzle.grid[30][40] = 2;
    puzzle.grid[15][20] = 4;
    puzzle.grid[15][1] = 3;
    puzzle.grid[15][40] = 3;
    puzzle.mode = modeSolveFresh;
    ok &= write(dir, "corners-30x40.blg", saved());

    // A history one move short of full, so the next move compacts it.
    setBoard(puzzle7x7);
    puzzle.mode = modeSolveMoved;
    for (int i = 0; i < historyCapacity - 1; ++i)
        appendHistory(i % 2 ? 1 : 11, 1, 1);
    puzzle.grid[1][1] = 12;
    ok &= write(dir, "history-199-7x7.blg",
                withPresses(saved(), {leftOnCell, 7, 1, leftOnCell, 7, 1, upperButton, 0, 0}));

    // Cut inside the cell block.
    setBoard(puzzle7x7);
    Bytes cut = saved();
    cut.resize(40);
    ok &= write(dir, "truncated-7x7.blg", cut);

    // Everything a damaged file can carry that the reader keeps as it is.
    setBoard({
        "--1...=",
        "|.....1",
        "!.9....",
        "...2...",
        ".......",
        "1.....|",
    });
    puzzle.mode = modeSolved;
    puzzle.selectedNumber = 0;
    puzzle.remainingIslands = -5;
    puzzle.messageIndex = 9;
    for (int y = 0; y <= 7; ++y)
        puzzle.grid[0][y] = 0;  // a ring that does not stop walks
    puzzle.grid[8][1] = 21;
    puzzle.grid[4][4] = 218;    // a stream byte 10 inside the cell block
    appendHistory(42, 40, 60);
    appendHistory(52, 1, 1);
    appendHistory(22, 0, 3);
    appendHistory(99, 7, 6);
    ok &= write(dir, "odd-fields.blg", withPresses(saved(), {leftOnCell, 1, 1, rightOnCell, 1, 1}));
    puzzle.mode = modeSolveMoved;
    ok &= write(dir, "odd-fields-mode2.blg",
                withPresses(saved(), {upperButton, 0, 0, upperButton, 0, 0, upperButton, 0, 0,
                                      upperButton, 0, 0, lowerButton, 0, 0}));

    // A width the grid has no room for: read as if the file ended there.
    setBoard(puzzle7x7);
    PuzzleBytes stream = encodePuzzleStream();
    stream.data[2] = 31;
    PuzzleBytes disk;
    disk.size = streamToDisk(stream.data, stream.size, disk.data);
    ok &= write(dir, "width-31.blg", Bytes(disk.data, disk.data + disk.size));

    if (!ok)
        std::fprintf(stderr, "make_corpus: could not write into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
