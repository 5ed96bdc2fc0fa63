// Help for players and authors, on a puzzle state as a value: whether the islands have one
// solution and how hard it is, and a hint for the bridges laid so far.
//
// Reads the state it is handed and nothing else (not the window's `puzzle`), so it runs on any
// thread; the complete solver decides the solutions, the built-in solver the grade and the bridges
// its rules force. Bridges and done marks never change the islands' solutions; the hint reads the
// bridges, never the done marks, except where a done island closes the way a press could take.
#pragma once

#include "board/board.h"
#include "complete/complete.h"
#include "human/human.h"

#include <vector>

namespace kovra::assist {

struct Cell {
    int x = 0, y = 0;  // column and row from 1; 0 where none applies
    bool operator==(const Cell&) const = default;
};

// The islands of the state's board (done or not), Rules::kovra, in reading order.
complete::Board islandsOf(const PuzzleState& state);

struct Check {
    complete::Count count = complete::Count::unknown;
    complete::Grade grade = complete::Grade::trial;  // for a unique puzzle
    Cell difference;  // for several: the first cell in visiting order where two solutions differ
};

// How many solutions the islands have (two decide it), within the limits.
Check check(const PuzzleState& state, const complete::SearchLimits& limits);

struct Hint {
    enum class Kind {
        remove,      // a laid run the solution does not have: a right press at `press` empties it
        lessen,      // a double run where the solution has a single: `presses` at `press` take
                     // one bridge away
        lay,         // a left press at `press` lays one bridge of the solution between from and to
        complete,    // every bridge of the solution is laid and no other
        blocked,     // bridges are missing, but each reaches a done island a press cannot lay to
        notUnique,   // the islands have several solutions
        noSolution,  // the islands have none
        unknown,     // the limits ended the search first
    };
    Kind kind = Kind::unknown;
    Cell press;
    Cell from, to;  // remove, lessen and lay: the run's islands, left or top one first
    // lessen: one left press where a cell of the run allows no run the other way (a press tries
    // that way first); else, across, a right press that empties the run and a left press that
    // lays the single again; down, three left presses (single across, double across, single
    // down). Each press is a move.
    enum class Button { left, right };
    std::vector<Button> presses;
    // lay, where the solver of a person's techniques gives it: the steps from the bridges laid to
    // the one that concludes this bridge, that one last; the steps before it only rule bridges out.
    // Empty where the bridge is the built-in solver's choice.
    std::vector<human::Step> steps;
    std::vector<std::pair<Cell, Cell>> pointed;  // the last step's runs and islands (an island: from == to)
};

// With one solution: the first laid run in visiting order the solution does not have, or has with
// one bridge less (lessen, where a press can take that bridge away); when every
// laid run belongs to it, one bridge of it to lay as a left press lays it, the first that the
// deduction rules force on the board (done marks taken off), else the first missing in visiting
// order. Where the solver of a person's techniques finds, within the limits, a step that lays a
// bridge a press can lay, that bridge instead, with the steps that lead to it.
Hint hint(const PuzzleState& state, const complete::SearchLimits& limits);

// The bridges laid, per pair of `problem` (built from islandsOf(state)): a pair's count is that
// of its first cell where a bridge of its way lies there.
human::Counts laidCounts(const PuzzleState& state, const complete::Board& board, const complete::Problem& problem);

}  // namespace kovra::assist
