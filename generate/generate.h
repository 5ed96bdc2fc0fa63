// The generator: new puzzles with exactly one solution, at a size and a grade.
//
// A puzzle is grown as its own solution: islands joined by bridge runs into one group, with a
// shape (long straight bridges, open water, crowded and sparse parts, drawn afresh for each
// puzzle), then stripped to the islands and their numbers. Then, while there is a
// second solution (a swap of bridges around four islands, found by a look at the board, or else
// one the complete solver of complete/ finds), a bridge count of the grown solution where the two
// differ is changed, which rules that second solution out and keeps the grown one. A puzzle the
// complete solver proves unique is kept when the built-in auto-solver grades it as asked.
//
// Pure: a request and a seed give one board, the same on every run of the same build, on any
// thread. Random numbers come from the generator's own xoshiro256** (generate/random.h); nothing
// depends on the clock except giving up at the deadline. The grade runs the built-in auto-solver
// through complete::grade, on a puzzle state of its own: workers on every core share nothing.
#pragma once

#include "complete/complete.h"
#include "human/human.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace kovra::generate {

inline constexpr int minWidth = 6, maxWidth = 30, minHeight = 6, maxHeight = 40;

// One island per 10 cells, four at least (three make no puzzle of the trial grade on 6 x 6): long
// bridges need the water between them (at one per 8 cells a 30 x 40 board has room for few).
int defaultIslands(int width, int height);

// The most islands a request may ask for: one on every other cell of every other row, as many as
// the board holds with water between every two of them.
int mostIslands(int width, int height);

// --- Shape ---------------------------------------------------------------------------------------
// What a player sees of a puzzle: the generator keeps to these bounds, its tests check them on a
// batch and its benchmark prints them beside the desktop peer's.

inline constexpr int longBridgeCells = 10;    // a long bridge runs over this many cells or more
inline constexpr int blockSide = 5;           // open water: a block of 5 x 5 cells without an island
inline constexpr int mostParityPercent = 65;  // islands on rows (columns) of one parity, at most
inline constexpr int parityFrom = 12;         // ... on a board of this many islands or more

struct Shape {
    int islands = 0;
    int bridges = 0;      // pairs that carry a bridge in the solution, a double one counted once
    int bridgeCells = 0;  // cells under those bridges, summed
    int longBridges = 0;  // of them over longBridgeCells cells or more
    // The most islands on rows of one parity (odd or even), and on columns: a lattice of every
    // other row and column has all of them there, a board without one about half.
    int sameRowParity = 0, sameColumnParity = 0;
    // The board cut into whole blocks of blockSide cells from its top left (the last rows and
    // columns left over when the side does not divide), and how many of them hold no island.
    int blocks = 0, emptyBlocks = 0;
    int largestEmptySquare = 0;  // the side of the largest square of cells without an island
    // What makes a puzzle trivial or a lattice: its numbers, its double bridges, the rows and
    // columns that hold an island, the islands at a corner of a 2 x 2 lattice motif (islands two
    // cells right, two down and two diagonally of one), and the rectangles of four islands joined
    // all round by the solution's bridges.
    int onesAndTwos = 0;
    int doubles = 0;  // of `bridges`, the double ones
    int rowsUsed = 0, columnsUsed = 0;
    int motifIslands = 0;
    int rectangleLoops = 0;
};

// The shape of a board and its solution (bridges per pair of complete::buildProblem(board)).
Shape shapeOf(const complete::Board& board, const complete::Solution& solution);
Shape shapeOf(const complete::Board& board, const complete::Problem& problem, const complete::Solution& solution);

int largestEmptySquare(const complete::Board& board);

// At most mostParityPercent of the islands on rows of one parity, and on columns; a board of
// fewer than parityFrom islands passes whatever they are (two islands a bridge joins share a row
// or a column, so a few cannot help sharing a parity).
bool parityWithin(const Shape& shape);

// The widest square without an island a puzzle may have: half the board's shorter side, or, on a
// board of so few islands that they cannot help leaving more, the side of a square of the cells
// of four islands.
int widestOpenSquare(int width, int height, int islands);

struct Request {
    int width = 15, height = 15;
    // The level a person needs (human::levelOf), when set; else the built-in solver's grade.
    std::optional<human::Level> level;
    complete::Grade grade = complete::Grade::trial;
    // About this many islands, 2..mostIslands; 0: defaultIslands. The deduction and trial grades
    // keep to it unless the board fills up first (never below four fifths of it). The search
    // grade's own default is a share of defaultIslands by the board's area: 275 % on 7 x 7,
    // 160 % on 10 x 10, 120 % on 15 x 15, 100 % on 20 x 20 and 80 % on 30 x 40, in proportion to
    // the area in between; on a board under 20 x 20 it takes at least that many. Search counts
    // vary by a twelfth either way, up to mostIslands.
    int islands = 0;
};

// The islands a request of a level takes by default: about as many per cell as the desktop peer's
// puzzles hold at that size (about 24 per 100 cells on 7 x 7, 20 on 10 x 10, 16 on 15 x 15, 13
// on 20 x 20, in proportion to the area in between; 8.5 on 30 x 40, between the peer's easiest
// puzzles there, 7.5, and its hardest, 9.2).
int levelIslands(int width, int height);

// Whether a request can be met: a level is offered where a puzzle of it is found within a second
// at the worst (the expert level only on boards of expertLeastCells to expertMostCells: smaller
// ones seldom have a puzzle that needs it, on larger ones the search for one takes seconds), a
// grade everywhere.
bool offered(const Request& request);
inline constexpr int expertLeastCells = 100, expertMostCells = 400;

// The seed of puzzle `index` of a batch made with `batchSeed`: each puzzle depends on nothing
// else, so a batch gives the same puzzles whichever thread makes which.
std::uint64_t puzzleSeed(std::uint64_t batchSeed, std::uint64_t index);

struct Puzzle {
    complete::Board board;        // Rules::kovra, islands in reading order
    complete::Solution solution;  // bridges per pair of complete::buildProblem(board)
    int attempts = 0;             // solutions grown until this one (1: the first)
};

// When to give up. Checked between the searches that make up a puzzle, which take well under a
// second each even on the largest board; nothing else about a puzzle depends on time.
struct Limits {
    std::optional<std::chrono::steady_clock::time_point> deadline;
    const std::atomic<bool>* stop = nullptr;  // give up once this holds true
};

// A puzzle of the request's size and grade with exactly one solution, or nullopt when a limit
// ends the work first (a small board may have no puzzle of the search grade at all). The request
// must hold a size and an island count within the limits above. Every puzzle has its islands
// spread over the whole board: each quarter of the rows and of the columns holds at least a third
// of its share, no square without islands is wider than widestOpenSquare, and parityWithin holds.
std::optional<Puzzle> generate(const Request& request, std::uint64_t seed, const Limits& limits = {});

}  // namespace kovra::generate
