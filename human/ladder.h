// The techniques as units: a finder per technique that returns the first place it applies as a
// Step, and the fast settling the lookaheads run. Not part of the contract (human.h).
#pragma once

#include "human/human.h"

#include <cstdint>
#include <vector>

namespace kovra::human::detail {

// The board's problem as flat lists: the pairs at each island, the pairs crossing each pair.
struct Graph {
    explicit Graph(const complete::Board& board);
    const complete::Board& board;
    complete::Problem problem;
    int n = 0, m = 0;
    std::vector<int> need, pa, pb;
    std::vector<std::vector<int>> at;     // pairs at island i
    std::vector<std::vector<int>> cross;  // pairs crossing pair e
};

// What is known: pair e carries lo[e]..hi[e] bridges.
struct State {
    std::vector<std::uint8_t> lo, hi;
};

// The start: nothing laid, no pair above 2 or either island's number.
State startState(const Graph& g);

bool decided(const State& s);

// What a contradiction is, for the reasons of the lookaheads.
struct Broken {
    enum Kind { none, tooMany, tooFew, crossing, closedGroup, cutOff } kind = none;
    int where = -1;  // an island (tooMany, tooFew, closedGroup, cutOff) or a pair (crossing)
    explicit operator bool() const { return kind != none; }
};

// The first rule the state breaks for certain, if any: an island over or short of its number
// whatever the open pairs carry, two bridges across each other, a finished group smaller than the
// board, islands that can no longer reach each other.
Broken brokenRule(const Graph& g, const State& s);

// Applies techniques up to `rank` (2: the island rules, up to 5) everywhere until nothing changes
// or a rule breaks; returns the broken rule. The island rules start from the islands in `work`
// (empty: all), so a state at their fixpoint but for a few islands settles in a few operations.
// Meant for lookaheads: no steps, no texts.
Broken settle(const Graph& g, State& s, int rank, const Limits& limits, std::vector<int> work = {});

// The finders: the first place the technique applies, as a step (texts when `words`); false when
// it applies nowhere.
bool findFullCapacity(const Graph& g, const State& s, Step& step, bool words);
bool findOnlyWayLeft(const Graph& g, const State& s, Step& step, bool words);
bool findFewLeft(const Graph& g, const State& s, Step& step, bool words);
bool findNoShortCircuit(const Graph& g, const State& s, Step& step, bool words);
bool findMustReachOut(const Graph& g, const State& s, Step& step, bool words);
bool findLookahead(const Graph& g, const State& s, Step& step, bool words, const Limits& limits);
bool findNestedLookahead(const Graph& g, const State& s, Step& step, bool words, const Limits& limits);
// The last resort: one open pair set to its count in `solution`, the board's only one.
bool findCaseSplit(const Graph& g, const State& s, const Counts& solution, Step& step, bool words);

void apply(State& s, const Step& step);

bool pastLimit(const Limits& limits);

}  // namespace kovra::human::detail
