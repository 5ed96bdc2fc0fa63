// A plain, literal auto-solver: full-board sweeps, a flood that rescans the board for every island
// it expands, a whole-board save and restore around every trial. Slow, and obviously the rules as
// written (with the sound two-missing trial); the fast solver is compared against it.
#pragma once

namespace kovra::reference {

// With `soundTwoMissingTrial` false, the two-missing trial also tries a direction while the other
// directions' needs add up to more than two, and draws a bridge from a contradiction that proves
// nothing; kept to show the wrong result that gives.
void autoSolve(bool soundTwoMissingTrial = true);

// Its steps, to compare the solver's own on any board (the sound two-missing trial).
void deduceSweep();
void deduceToFixpoint();
void trialStep();

}  // namespace kovra::reference
