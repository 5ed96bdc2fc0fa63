// A plain, literal auto-solver: full-board sweeps, a flood that rescans the board for every island
// it expands, a whole-board save and restore around every trial. Slow, and obviously the rules as
// written (with the sound two-missing trial); the fast solver is compared against it.
#pragma once

namespace kovra::reference {

void autoSolve();

}  // namespace kovra::reference
