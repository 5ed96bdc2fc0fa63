#include "solver/solver.h"

namespace kovra {

void autoSolve() {}

}  // namespace kovra
