// The benchmarks start the solver as the program does, before any benchmark
// runs.
#include "replay/capture/capture.h"
#include "solver/solver_start_up.h"

namespace {
const bool kSolverStarted = (solverStartUp(), replayCaptureStartUp(), true);
}  // namespace
