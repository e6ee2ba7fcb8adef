#include <stdexcept>

#include "orders/plan/plan.h"

Shipment zPlanShipment(OrderSheet&, int32_t, int32_t, int32_t, int32_t) { throw std::logic_error("not built yet"); }
bool planUnitShipment(RcvUnitKey) { throw std::logic_error("not built yet"); }
void planUnitShipments() { throw std::logic_error("not built yet"); }
JnMap fillUnitDemand(const Ctr&, const JnMap&, const std::vector<std::pair<int32_t, int32_t>>&) {
    throw std::logic_error("not built yet");
}
