// The complete solver: every solution of a bridges puzzle up to a limit, a proof when there is
// none, and the grade the built-in auto-solver gives a puzzle.
//
// Works on values: a Board (size, islands, which rule set) is turned into a Problem (islands and
// the candidate pairs with the cells each pair's bridge would cover), and `search` returns the
// solutions as values. Nothing here reads or writes the process-wide `puzzle`. Every function is
// reentrant: several threads may analyse several boards at once.
//
// The rules: every island carries exactly its number of bridges, at most two bridges join one
// pair, bridges run straight between the nearest islands of a row or column, never cross and
// never pass over an island, and all islands form one connected group.
//
// Two rule sets decide what a pair is:
//   Rules::kovra  a bridge lies on the cells between two islands, so islands side by side are
//                 never joined (and block the line beyond), as on the window's board;
//   Rules::has    islands side by side are joined directly by a bridge that covers no cell, as in
//                 the .has benchmark format.
//
// The .has format (readHas / writeHas): first line "COLS ROWS ISLANDS", then ROWS lines of COLS
// integers separated by spaces, 0 water and 1..8 an island; 1..60 columns and rows; ISLANDS is
// the number of islands.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovra {
struct PuzzleState;
struct SolverState;
}

namespace kovra::complete {

// --- Boards and problems ------------------------------------------------------------------------

enum class Rules { kovra, has };

struct Island {
    int x = 0, y = 0;  // column and row, from 1 at the top left
    int number = 0;    // bridges it needs, 1..8
};

struct Board {
    int width = 0, height = 0;
    std::vector<Island> islands;  // at distinct cells inside the board
    Rules rules = Rules::kovra;
};

// A cell of a board as a number: (y - 1) * width + (x - 1).
inline int cellId(const Board& board, int x, int y) { return (y - 1) * board.width + (x - 1); }

struct Pair {
    int a = 0, b = 0;        // island indices; a lies left of or above b
    bool horizontal = true;  // a and b share a row
    std::vector<int> cells;  // the cells the bridge covers (cellId), empty for side by side
};

// What the search needs: the islands' numbers and the candidate pairs. Pairs that share a cell
// cross and exclude each other. A Problem may be built by hand for other boards, as long as the
// pair indices are valid and no pair joins an island to itself.
struct Problem {
    std::vector<int> need;    // bridges each island needs, by island index
    std::vector<Pair> pairs;  // in any order; a solution gives a count for each, by index
    // Bridges each pair may carry, by pair index, where narrower than 0..2: the search then finds
    // only the solutions within them (is there one where this pair differs?). Empty: 0..2 each.
    std::vector<std::uint8_t> least, most;
};

// The candidate pairs of a board: for each island, the nearest island to its right and below.
// Islands keep their index from board.islands.
Problem buildProblem(const Board& board);

// --- The complete search ------------------------------------------------------------------------

// Bridges per pair (0, 1 or 2), by pair index.
using Solution = std::vector<std::uint8_t>;

struct SearchLimits {
    int maxSolutions = 2;  // stop once this many are found; 2 decides uniqueness
    // Give up at this time (read every propagation round and every few conflicts, so the search
    // ends within milliseconds of it); none: no time limit.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    std::uint64_t maxNodes = 0;  // give up after this many search nodes; 0: no limit
    // Give up once this holds true (looked at as often as the deadline): another thread's cancel.
    const std::atomic<bool>* stop = nullptr;
};

struct SearchResult {
    std::vector<Solution> solutions;  // distinct, each a complete and correct solution
    bool exhausted = false;  // the whole search space was explored: `solutions` are all there are
    bool stopped = false;    // the deadline or maxNodes ended the search first
    std::uint64_t nodes = 0; // search nodes: the root, every branch taken, every conflict and
                             // solver call of the clause stage
};

// Every solution up to limits.maxSolutions. Sound and complete: a solution returned obeys every
// rule, and `exhausted` is set only when there are no others. It ends when it has found
// maxSolutions (neither flag set, unless that was also the last of them), when it has explored
// everything (exhausted) or at a limit (stopped). A problem without islands has one solution, the
// empty one.
//
// Two stages: a branching search propagating pair bounds (island needs and the room left at both
// ends, crossing exclusion, a closed complete group smaller than the board, bridges that would
// close such a group, islands that can no longer reach the rest, pairs whose loss would cut the
// board in two, enough bridges left to join the groups), which decides nearly every board in a
// few dozen nodes; a board it has not decided in 100 (fewer on boards of more than 200 islands)
// goes to a CDCL SAT solver on the same rules, with connectivity as clauses from the start for
// every two pairs whose loss would cut the board, as cuts whenever a solution it finds falls
// apart, and a repair of such a solution between two solver calls.
SearchResult search(const Problem& problem, const SearchLimits& limits = {});

enum class Count { none, unique, several, unknown };

// several with two solutions or more; none or unique when exhausted; unknown otherwise (a limit
// stopped the search, or maxSolutions 1 was reached).
Count countOf(const SearchResult& result);

// Cell codes of a solution on a canvas of the board, row by row, column by column: island
// numbers, bridge codes 21/22 (horizontal) and 31/32 (vertical), 0 water. With spread 2 every
// board cell is followed by a gap cell (the canvas is 2W - 1 by 2H - 1), so that a bridge between
// islands side by side shows too. Returns the canvas width in `canvasWidth`.
std::vector<std::uint8_t> solutionCanvas(const Board& board, const Problem& problem,
                                         const Solution& solution, int spread, int& canvasWidth);

// --- The grade ----------------------------------------------------------------------------------

// How far the built-in auto-solver gets with the islands alone:
//   deduction  its deduction sweeps solve the puzzle without any trial step concluding a bridge;
//   trial      it solves the puzzle with trial steps;
//   search     it does not solve it (it gives up, or the board is larger than 30 x 40), so only
//              the complete search does.
enum class Grade { deduction, trial, search };

// Whether the built-in auto-solver can hold the board: at most 30 x 40 as placed by `grade`
// (a Rules::has board with islands side by side takes 2W - 1 x 2H - 1). Only then does its grade
// say how hard the puzzle is; on a larger board `grade` answers search whatever the puzzle.
bool builtInSolverFits(const Board& board);

// Runs the built-in auto-solver on the board and grades it; meant for puzzles the search found
// unique. The solver works on a puzzle state of this call's own and on `solver`, its scratch: a
// caller that grades many boards keeps one SolverState and saves setting it up each time; the
// first form makes one for the call. Any number of threads may grade at once, each with its own
// scratch.
//
// A Rules::has board whose islands are side by side is placed with a gap cell between every two
// columns and rows, which keeps every pair and every crossing as it is; a board that then does not
// fit 30 x 40 is graded search.
Grade grade(const Board& board);
Grade grade(const Board& board, SolverState& solver);

// The islands on a puzzle state of the window's kind, with its outside ring, as `grade` places
// them for the built-in solver: every `spread`-th cell (2 leaves a gap between every two columns
// and rows). False, and `state` untouched, when that is larger than 30 x 40.
bool placeIslands(const Board& board, PuzzleState& state, int spread = 1);

const char* gradeName(Grade grade);  // "deduction", "trial", "search"

// --- The .has format ----------------------------------------------------------------------------

inline constexpr int maxHasSize = 60;

struct HasRead {
    bool ok = false;
    Board board;          // Rules::has, islands in reading order (row by row)
    int line = 0;         // where the fault is, from 1; 0 when ok
    int column = 0;       // character position in the line, from 1
    std::string message;  // what is wrong there
};

// Reads a .has text. Takes CR LF line ends, runs of spaces and tabs, and empty lines at the end;
// refuses anything else with the line and column of the first fault.
HasRead readHas(std::string_view text);

// The board as a .has text, '\n' line ends.
std::string writeHas(const Board& board);

}  // namespace kovra::complete
