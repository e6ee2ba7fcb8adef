#include <stdexcept>

#include "shipment/shipment.h"

void Shipment::UseOrderPackIndex(int32_t) { throw std::logic_error("not built yet"); }
void Shipment::ApplyFk4Inputs(const std::optional<Ctr>&, const CtrLit&, bool, bool, bool) {
    throw std::logic_error("not built yet");
}
bool Shipment::postAlt() { throw std::logic_error("not built yet"); }
void Shipment::reapplyMasterdata() { throw std::logic_error("not built yet"); }
void Shipment::capacityRecook() { throw std::logic_error("not built yet"); }
