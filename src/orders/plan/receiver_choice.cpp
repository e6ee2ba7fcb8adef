#include <stdexcept>

#include "orders/plan/plan.h"

void OrderSheet::allocateStock(const std::vector<int32_t>&) { throw std::logic_error("not built yet"); }
int32_t OrderSheet::bestOpenReceiver(int32_t) const { throw std::logic_error("not built yet"); }
void OrderSheet::openPlanReceivers(const std::vector<int32_t>&, const ShipmentReqSettings&, int32_t) {
    throw std::logic_error("not built yet");
}
int32_t OrderSheet::pickPlanReceiver(const std::vector<int32_t>&, const ShipmentReqSettings&, int32_t) {
    throw std::logic_error("not built yet");
}
int32_t OrderSheet::nextPlanReceiver(const std::vector<int32_t>&, int32_t, int32_t) {
    throw std::logic_error("not built yet");
}
