/*
 * Registers the side-avoid producer, then the shipment-plan hooks.
 */
#include "solver/solver_start_up.h"

#include "load/shipment_plan.h"
#include "solver/blocks/side_avoid_produce.h"

void solverStartUp() {
    registerSideAvoidProduce();
    registerShipmentPlanHooks();
}
