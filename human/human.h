// The solver of a person's techniques: solves a bridges puzzle the way a person does, always by
// the easiest step available, and records each step (the technique, the islands and pairs it
// looked at, the bounds it concludes, a one-line reason). A puzzle's level is the hardest
// technique its solution needs.
//
// Works on values: a complete::Board in, steps and a level out; no global state, every function
// reentrant. What the solver knows is a pair of bounds per pair of complete::buildProblem(board):
// the pair carries at least `lo` and at most `hi` bridges. A step only narrows bounds, and every
// step is sound, so a board the techniques solve has exactly that one solution.
//
// The ladder, easiest first (techniqueRank 1..6):
//   1 fullCapacity     an island's number is what its open directions can hold, or nearly: each
//                      direction carries at least what the others cannot take;
//   2 onlyWayLeft      a finished island closes its other directions, a bridge closes the runs
//                      across it;
//   3 fewLeft          no direction carries more than the island still needs;
//   3 noShortCircuit   a bridge that would close a finished group while other islands remain is
//                      ruled out (two 1s never join; two 2s never join by a double);
//   4 mustReachOut     a group with a single way out to the rest uses it;
//   5 lookahead        assume a bridge more or less on a pair (a double, none), follow 1-4: a rule
//                      breaks;
//   6 nestedLookahead  the same, following 1-5;
//   6 caseSplit        the last resort: every other count on the pair leaves no solution, as the
//                      complete search proves.
// Levels: easy 1-2, medium up to 4, hard needs 5, expert needs 6. A technique is used only where
// no easier one applies, so a puzzle's counts say what it needs.
#pragma once

#include "complete/complete.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kovra::human {

enum class Technique {
    fullCapacity,
    onlyWayLeft,
    fewLeft,
    noShortCircuit,
    mustReachOut,
    lookahead,
    nestedLookahead,
    caseSplit,
};
inline constexpr int techniqueCount = 8;

int techniqueRank(Technique technique);              // 1..6, the ladder's rung
const char* techniqueName(Technique technique);      // "full capacity", "only way left", ...
const char* techniqueNameJa(Technique technique);    // "満杯", "残りの道", ...
const char* techniqueKey(Technique technique);       // "full-capacity", ... for JSON and options

enum class Level { easy, medium, hard, expert };

const char* levelName(Level level);    // "easy", "medium", "hard", "expert"
const char* levelNameJa(Level level);  // "やさしい", "ふつう", "むずかしい", "鬼"
Level levelOfTechnique(Technique technique);

// Bridges per pair of complete::buildProblem(board), by pair index.
using Counts = std::vector<std::uint8_t>;

// A pair's new bounds after a step.
struct Bound {
    int pair = 0;
    std::uint8_t lo = 0, hi = 2;
};

struct Step {
    Technique technique = Technique::fullCapacity;
    std::vector<int> islands;        // the islands it looked at, first the one it is about
    std::vector<int> pairs;          // the pairs (runs) it looked at
    std::vector<Bound> conclusions;  // every pair whose bounds it narrows, with the new bounds
    int forced = 0;                  // a lookahead: the pairs its assumption narrowed before a rule broke
    std::string reason;              // one line, English
    std::string reasonJa;            // one line, Japanese
};

struct Limits {
    // Give up at this time, or once *stop holds true (another thread's cancel).
    std::optional<std::chrono::steady_clock::time_point> deadline;
    const std::atomic<bool>* stop = nullptr;
};

enum class Outcome {
    solved,      // unique: the steps lead to the solution
    noSolution,  // the board breaks the rules whatever is laid
    several,     // more than one solution: no level
    unknown,     // a limit stopped it first
};

const char* outcomeName(Outcome outcome);  // "solved", "no solution", "several solutions", "unknown"

struct Result {
    Outcome outcome = Outcome::unknown;
    std::vector<Step> steps;                       // in order; from explain only
    std::optional<Level> level;                    // set when solved
    std::array<int, techniqueCount> counts{};      // steps per technique, by enum value
    Counts solution;                               // per pair, when solved
};

// Solves the board step by step, each step with its texts.
Result explain(const complete::Board& board, const Limits& limits = {});

// The level alone, for the generator: no texts, no step list. nullopt when the board has no or
// several solutions, or a limit stopped it first.
std::optional<Level> levelOf(const complete::Board& board, const Limits& limits = {});

// The same with the counts per technique (Result::steps empty, no texts).
Result rate(const complete::Board& board, const Limits& limits = {});

// The easiest next step from a partly solved board, for a hint: `laid` holds bridges known to be
// right, per pair of buildProblem(board) (empty: none; otherwise one count per pair, 0..2), and
// they count as lower bounds; the runs across them are closed without a step, as the board shows.
// nullopt in `step` when nothing is left to conclude: the laid bridges finish the board
// (`solved`), leave no solution (`broken`: it solves on from them to know, so a bridge that
// breaks no rule yet is found too), or the board has several solutions (neither flag).
struct Hint {
    std::optional<Step> step;
    bool solved = false;  // the laid bridges finish every island, and the board is solved
    bool broken = false;  // the laid bridges (or the board) leave no solution
};
Hint nextStep(const complete::Board& board, const Counts& laid, const Limits& limits = {});

// The steps from the same start up to the first that lays a bridge, one that raises some pair's
// `lo` above `laid`, for a hint that is a bridge to lay: the steps before it only rule bridges
// out, and it follows from them. `steps` empty where nextStep has no step (the same flags), or a
// limit stopped it first.
struct Lead {
    std::vector<Step> steps;  // the last is the one that lays
    bool solved = false;
    bool broken = false;
};
Lead firstLayingSteps(const complete::Board& board, const Counts& laid, const Limits& limits = {});

// A pair in words, as the reasons name it: "(3, 2)-(3, 5)".
std::string pairText(const complete::Board& board, const complete::Problem& problem, int pair);

}  // namespace kovra::human
