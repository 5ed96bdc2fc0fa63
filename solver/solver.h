// The auto-solver.
#pragma once

namespace kovra {

// Solves the puzzle in `puzzle.grid` in place. Leaves messageIndex 0 when solved, 1 when the
// puzzle is inconsistent, 2 when it is beyond the solver.
void autoSolve();

}  // namespace kovra
