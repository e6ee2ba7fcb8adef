#include "solver/solver_start_up.h"

#include "solver/blocks/side_avoid_produce.h"

void solverStartUp() { registerSideAvoidProduce(); }
