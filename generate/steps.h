// The steps of making a puzzle, each in a file of its own: growing a solution with a shape
// (grow.cpp), cutting it down to the only one (unique.cpp), and the driver that keeps a puzzle of
// the grade asked (generate.cpp).
#pragma once

#include "generate/generate.h"
#include "generate/random.h"

#include <optional>

namespace kovra::generate::detail {

// How solutions are grown for a grade.
struct Style {
    int doublePercent;  // a new bridge is a double one
    // Cutting down to one solution, a single bridge that differs becomes double (else it goes).
    int repairDoublePercent;
    int loopPercent;  // a step joins two islands already there, when it can
    bool core;        // a crowded core of islands on rows and columns of its own (see grow.cpp)
    // A spot that leaves a bridge of four cells or more is likelier (long bridges on a large
    // board); without it every length is as likely, as a small board needs.
    bool longBridges = true;
    // A spot that would complete a 2 x 2 lattice motif (islands two cells apart on both sides
    // and diagonally), or a loop that would close a rectangle of four islands, is seldom taken.
    bool offLattice = false;
};

// A grown solution: the board, its problem and the bridge count of every pair.
struct Grown {
    complete::Board board;
    complete::Problem problem;
    complete::Solution solution;
};

// One connected solution of `target` islands, or fewer when the board fills up first.
Grown grow(Random& rng, int width, int height, const Style& style, int target);

// Cuts the grown solution down to the only one, changing its numbers; the search nodes of the
// proof that it is the only one (1: settled without branching), or nullopt when it gave up.
std::optional<std::uint64_t> cutToOne(Random& rng, Grown& grown, const Limits& limits, int repairDoublePercent);

// One bridge count of the unique solution changed towards an easier puzzle (a single bridge made
// double) or a harder one (a double made single, or a single one taken away where the islands
// stay joined), the numbers at both ends with it; false when no pair allows it. The puzzle may
// then have other solutions: cutToOne follows.
bool nudge(Random& rng, Grown& grown, bool harder);

inline bool overLimit(const Limits& limits)
{
    return (limits.stop && limits.stop->load(std::memory_order_relaxed)) ||
           (limits.deadline && std::chrono::steady_clock::now() >= *limits.deadline);
}

}  // namespace kovra::generate::detail
