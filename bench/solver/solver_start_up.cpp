// The benchmarks start the solver as the program does, before any benchmark
// runs.
#include "solver/solver_start_up.h"

namespace {
const bool kSolverStarted = (solverStartUp(), true);
}  // namespace
