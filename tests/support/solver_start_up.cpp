// The test binary starts the solver as the program does, before any test
// runs (a test that needs a stand-in for a hook registers it and puts the
// started one back).
#include "replay/capture/capture.h"
#include "solver/solver_start_up.h"

namespace {
const bool kSolverStarted = (solverStartUp(), replayCaptureStartUp(), true);
}  // namespace
