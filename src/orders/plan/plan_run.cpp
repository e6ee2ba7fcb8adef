#include <stdexcept>

#include "orders/plan/plan.h"

void zPlanRun(int32_t, void*) { throw std::logic_error("not built yet"); }
void planDayReport() { throw std::logic_error("not built yet"); }
void planDump(int32_t) { throw std::logic_error("not built yet"); }
