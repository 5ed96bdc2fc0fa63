// Random boards for the complete solver's tests and benchmark, as values.
#pragma once

#include "complete/complete.h"

#include <random>

namespace kovra::completetest {

// A random connected solution of w x h, stripped to its islands: `links` attempts to add a bridge
// run of at most `maxLength` steps from a random island (the new island at that distance, or an
// island met on the way). Under Rules::has a run may be one step long. Has at least one solution.
complete::Board solvedBoard(std::mt19937& rng, int w, int h, complete::Rules rules, int links, int maxLength);

// Random islands with random numbers 1..8 at `islands` random cells: mostly no solution.
complete::Board noiseBoard(std::mt19937& rng, int w, int h, complete::Rules rules, int islands);

// One island one higher and another one lower (keeping the total even): sometimes still solvable.
void nudge(std::mt19937& rng, complete::Board& board);

// A board with a given number of islands on w x h, built as solvedBoard grows it, stopping at
// that count (fewer if the board fills up first).
complete::Board boardWithIslands(std::mt19937& rng, int w, int h, complete::Rules rules, int islands,
                                 int maxLength);

// A .has board of the published benchmark's kind: a tree of bridge runs grown to exactly
// `islands` islands (side by side allowed: half the runs one step long, the others 2..maxLength),
// then `loops` attempts to join two islands already there by runs of 2..maxLength; every joined
// pair double with chance doublePercent / 100. Has at least one solution, mostly several.
complete::Board grownBoard(std::mt19937& rng, int w, int h, int islands, int doublePercent, int maxLength,
                           int loops);

// Makes `board` unsolvable through connectivity alone, as an author cutting a large board in two
// does: one bridge of `solution` (a solution of it) whose loss splits the solution in two is taken
// away, and the numbers at its ends are lowered by its count, so that both parts keep every
// island's number and the counts alone stay solvable. The bridge is picked at random among those
// whose ends keep a number of 1 at least; `solution` loses it. False, and nothing changed, when
// there is none. Often, not always, leaves no connected solution.
bool splitSolution(std::mt19937& rng, const complete::Problem& problem, complete::Board& board,
                   complete::Solution& solution);

// A .has board of size x size islands side by side, each numbered with its links in the spanning
// tree of the grid that Kruskal's method picks when links are weighed by a fixed scramble of their
// place. As many bridges as it takes to join the islands, so every solution is such a tree: at 60
// the complete search neither finds one nor rules them out in thirty seconds.
complete::Board spanningTreeBoard(int size);

}  // namespace kovra::completetest
