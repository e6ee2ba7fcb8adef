#include "solver/k7dpp/solver_thread_state.h"

thread_local SolverThreadState tlsSolverState;
