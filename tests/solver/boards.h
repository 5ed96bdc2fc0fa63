// Boards as text pictures, and random puzzles, for the solver's tests and benchmark.
//
// Picture characters: '.' empty, '1'..'8' island, 'a'..'h' done island (11..18), '-' and '='
// one and two horizontal bridges, '|' and 'H' one and two vertical bridges, 'X' the outside code,
// '9' and '0' codes 9 and 10. Every row is one board row, top first.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace kovra::testing {

// Sets the board size from the picture and fills the grid; every other cell is outside.
void setBoard(std::initializer_list<const char*> rows);
void setBoard(const std::vector<std::string>& rows);

// The board in the same characters, rows joined by '\n'; unknown codes show as '?'.
std::string boardPicture();

// A random connected solution of w x h, stripped to its islands, on the board. `links` attempts
// to add a bridge run, each at most `maxLength` cells long (the new island at that distance).
// Returns the solution picture.
std::vector<std::string> generatePuzzle(std::mt19937& rng, int w, int h, int links, int maxLength);

// Random islands with random numbers: mostly inconsistent.
void generateNoise(std::mt19937& rng, int w, int h, int islands);

// Sprinkles user-made bridges, done marks and stray codes over the board.
void sprinkleLeftovers(std::mt19937& rng, int count);

// Crowded boards on which the trial step works hardest: a checkerboard of 1s with columns of 2s
// along the right side (`twoColumns` of them), or with a 2 at every `twoEvery`-th point.
void checkerboardWithTwoColumns(int w, int h, int twoColumns);
void checkerboardWithTwoEvery(int w, int h, int twoEvery);

// A board file: one picture row a line, as kovra-cli import reads it ('.' and '1'..'8').
// Empty when the file cannot be read or is not a rectangle of 6..30 x 6..40.
std::vector<std::string> readBoardFile(const std::string& path);

struct NamedBoard {
    std::string name;
    std::vector<std::string> rows;
};

// The hardest boards the search in bench/ found, kept in tests/solver/hard/, by file name.
std::vector<NamedBoard> hardBoards();

}  // namespace kovra::testing
