// A board as facts for the answer-set encoding tests/complete/hashi.lp, for the cross-check and
// the benchmark's side-by-side timing.
#pragma once

#include "complete/complete.h"

#include <ostream>

namespace kovra::completetest {

// board(B), island(B,I,N), pair(B,E,A,C) and cross(B,E,F) for every two pairs over one cell.
void writeFacts(std::ostream& out, int b, const complete::Problem& problem);

}  // namespace kovra::completetest
