// The technique table, the solver loop that always takes the easiest step, and the contract's
// entry points.
#include "human/human.h"

#include "human/ladder.h"

#include <algorithm>
#include <optional>

namespace kovra::human {

namespace {

using detail::Graph;
using detail::State;

// The ladder in one place: each technique's rung and names, easiest first.
struct Entry {
    Technique technique;
    int rank;
    const char* name;
    const char* nameJa;
    const char* key;
};

constexpr Entry ladder[techniqueCount] = {
    {Technique::fullCapacity, 1, "full capacity", "満杯", "full-capacity"},
    {Technique::onlyWayLeft, 2, "only way left", "残りの道", "only-way-left"},
    {Technique::fewLeft, 3, "few left", "残りわずか", "few-left"},
    {Technique::noShortCircuit, 3, "no short circuit", "孤立の回避", "no-short-circuit"},
    {Technique::mustReachOut, 4, "must reach out", "唯一の出口", "must-reach-out"},
    {Technique::lookahead, 5, "lookahead", "一手先読み", "lookahead"},
    {Technique::nestedLookahead, 6, "nested lookahead", "深い先読み", "nested-lookahead"},
    {Technique::caseSplit, 6, "case split", "場合分け", "case-split"},
};

const Entry& entry(Technique technique) { return ladder[static_cast<int>(technique)]; }

complete::SearchLimits searchLimits(const Limits& limits)
{
    complete::SearchLimits search;
    search.maxSolutions = 2;
    search.deadline = limits.deadline;
    search.stop = limits.stop;
    return search;
}

// The easiest step from `s`: techniques 1-6 in order, the case split last. `solution` is searched
// for when first needed; `outcome` says why there is no step when the search finds the board has
// no or several solutions or a limit ran out.
bool easiestStep(const Graph& g, const State& s, Step& step, bool words, const Limits& limits,
                 std::optional<Counts>& solution, Outcome& outcome)
{
    if (detail::findFullCapacity(g, s, step, words) || detail::findOnlyWayLeft(g, s, step, words) ||
        detail::findFewLeft(g, s, step, words) || detail::findNoShortCircuit(g, s, step, words) ||
        detail::findMustReachOut(g, s, step, words))
        return true;
    if (detail::brokenRule(g, s)) {
        outcome = Outcome::noSolution;
        return false;
    }
    if (detail::findLookahead(g, s, step, words, limits))
        return true;
    if (detail::pastLimit(limits)) {
        outcome = Outcome::unknown;
        return false;
    }
    // Before anything deeper: is there one solution at all? The search starts from the board.
    if (!solution) {
        const complete::SearchResult result = complete::search(g.problem, searchLimits(limits));
        switch (complete::countOf(result)) {
        case complete::Count::unique:
            solution = result.solutions.front();
            break;
        case complete::Count::none:
            outcome = Outcome::noSolution;
            return false;
        case complete::Count::several:
            outcome = Outcome::several;
            return false;
        case complete::Count::unknown:
            outcome = Outcome::unknown;
            return false;
        }
    }
    if (detail::findNestedLookahead(g, s, step, words, limits))
        return true;
    if (detail::pastLimit(limits)) {
        outcome = Outcome::unknown;
        return false;
    }
    if (detail::findCaseSplit(g, s, *solution, step, words))
        return true;
    outcome = Outcome::noSolution;  // the only solution does not fit what is known
    return false;
}

Result solveFrom(const Graph& g, State s, const Limits& limits, bool words)
{
    Result result;
    std::optional<Counts> solution;
    Step step;
    int hardest = 1;
    for (;;) {
        if (detail::pastLimit(limits)) {
            result.outcome = Outcome::unknown;
            return result;
        }
        // The finders keep lo <= hi even on a board without a solution, so the rules are looked at
        // only where the solver stops or goes deeper than the island rules.
        if (detail::decided(s)) {
            if (detail::brokenRule(g, s)) {
                result.outcome = Outcome::noSolution;
                return result;
            }
            break;
        }
        step.islands.clear();
        step.pairs.clear();
        step.conclusions.clear();
        step.forced = 0;
        Outcome outcome = Outcome::unknown;
        if (!easiestStep(g, s, step, words, limits, solution, outcome)) {
            result.outcome = outcome;
            return result;
        }
        detail::apply(s, step);
        ++result.counts[static_cast<int>(step.technique)];
        hardest = std::max(hardest, techniqueRank(step.technique));
        if (words)
            result.steps.push_back(step);
    }
    result.outcome = Outcome::solved;
    result.solution = s.lo;
    result.level = hardest <= 2 ? Level::easy : hardest <= 4 ? Level::medium : hardest == 5 ? Level::hard : Level::expert;
    return result;
}

Result solve(const complete::Board& board, const Limits& limits, bool words)
{
    const Graph g(board);
    return solveFrom(g, detail::startState(g), limits, words);
}

}  // namespace

int techniqueRank(Technique technique) { return entry(technique).rank; }
const char* techniqueName(Technique technique) { return entry(technique).name; }
const char* techniqueNameJa(Technique technique) { return entry(technique).nameJa; }
const char* techniqueKey(Technique technique) { return entry(technique).key; }

const char* levelName(Level level)
{
    switch (level) {
    case Level::easy: return "easy";
    case Level::medium: return "medium";
    case Level::hard: return "hard";
    case Level::expert: return "expert";
    }
    return "";
}

const char* levelNameJa(Level level)
{
    switch (level) {
    case Level::easy: return "やさしい";
    case Level::medium: return "ふつう";
    case Level::hard: return "むずかしい";
    case Level::expert: return "鬼";
    }
    return "";
}

Level levelOfTechnique(Technique technique)
{
    const int rank = techniqueRank(technique);
    return rank <= 2 ? Level::easy : rank <= 4 ? Level::medium : rank == 5 ? Level::hard : Level::expert;
}

const char* outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::solved: return "solved";
    case Outcome::noSolution: return "no solution";
    case Outcome::several: return "several solutions";
    case Outcome::unknown: return "unknown";
    }
    return "";
}

Result explain(const complete::Board& board, const Limits& limits) { return solve(board, limits, true); }

Result rate(const complete::Board& board, const Limits& limits) { return solve(board, limits, false); }

std::optional<Level> levelOf(const complete::Board& board, const Limits& limits)
{
    return solve(board, limits, false).level;
}

namespace {

// What nextStep starts from: the laid bridges as lower bounds, the runs across them closed; the
// flags set and nothing returned where no step is to be had.
std::optional<State> hintStart(const Graph& g, const Counts& laid, bool& solved, bool& broken)
{
    State s = detail::startState(g);
    if (!laid.empty() && static_cast<int>(laid.size()) != g.m) {
        broken = true;
        return std::nullopt;
    }
    for (int e = 0; e < static_cast<int>(laid.size()); ++e)
        s.lo[e] = std::max(s.lo[e], laid[e]);
    // What the laid bridges show on the board needs no step: the runs across them are closed.
    for (int e = 0; e < g.m; ++e)
        if (s.lo[e] > 0)
            for (const int f : g.cross[e])
                if (s.lo[f] == 0)
                    s.hi[f] = 0;
    // Laid bridges that finish every island leave nothing open: the other pairs stay empty.
    bool finished = true;
    for (int i = 0; i < g.n && finished; ++i) {
        int laidHere = 0;
        for (const int e : g.at[i])
            laidHere += s.lo[e];
        finished = laidHere == g.need[i];
    }
    if (finished)
        s.hi = s.lo;
    if (detail::brokenRule(g, s)) {
        broken = true;
        return std::nullopt;
    }
    if (detail::decided(s)) {
        solved = true;
        return std::nullopt;
    }
    return s;
}

}  // namespace

Hint nextStep(const complete::Board& board, const Counts& laid, const Limits& limits)
{
    Hint hint;
    const Graph g(board);
    std::optional<State> start = hintStart(g, laid, hint.solved, hint.broken);
    if (!start)
        return hint;
    const State& s = *start;
    // Bridges laid wrong may break no rule yet: solving on from them tells.
    const Result rest = solveFrom(g, s, limits, false);
    if (rest.outcome != Outcome::solved) {
        hint.broken = rest.outcome == Outcome::noSolution;
        return hint;
    }
    Step step;
    std::optional<Counts> solution = rest.solution;
    Outcome outcome = Outcome::unknown;
    if (easiestStep(g, s, step, true, limits, solution, outcome))
        hint.step = std::move(step);
    return hint;
}

Lead firstLayingSteps(const complete::Board& board, const Counts& laid, const Limits& limits)
{
    Lead lead;
    const Graph g(board);
    std::optional<State> start = hintStart(g, laid, lead.solved, lead.broken);
    if (!start)
        return lead;
    State s = *start;
    const Counts laidLo = s.lo;
    const Result rest = solveFrom(g, s, limits, false);
    if (rest.outcome != Outcome::solved) {
        lead.broken = rest.outcome == Outcome::noSolution;
        return lead;
    }
    std::optional<Counts> solution = rest.solution;
    // Every step narrows some bound and the board solves from here, so a step that lays comes
    // before the bounds meet.
    while (!detail::decided(s) && !detail::pastLimit(limits)) {
        Step step;
        Outcome outcome = Outcome::unknown;
        if (!easiestStep(g, s, step, true, limits, solution, outcome))
            break;
        detail::apply(s, step);
        const bool lays = std::any_of(step.conclusions.begin(), step.conclusions.end(),
                                      [&](const Bound& b) { return b.lo > laidLo[static_cast<std::size_t>(b.pair)]; });
        lead.steps.push_back(std::move(step));
        if (lays)
            return lead;
    }
    lead.steps.clear();
    return lead;
}

std::string pairText(const complete::Board& board, const complete::Problem& problem, int pair)
{
    const complete::Pair& p = problem.pairs[static_cast<std::size_t>(pair)];
    const complete::Island& a = board.islands[static_cast<std::size_t>(p.a)];
    const complete::Island& b = board.islands[static_cast<std::size_t>(p.b)];
    return "(" + std::to_string(a.x) + ", " + std::to_string(a.y) + ")-(" + std::to_string(b.x) + ", " +
           std::to_string(b.y) + ")";
}

}  // namespace kovra::human
