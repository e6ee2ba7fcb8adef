#include "shipfiles/order_context_restore.h"

#include <stdexcept>

#include "core/workbook_manifest.h"
#include "shipfiles/shipment_open.h"
#include "shipment/shipment.h"

std::vector<RcvUnitKey> distinctRcvKeys(const std::vector<std::vector<RcvUnitKey>>&) {
    throw std::logic_error("not built yet");
}

bool WorkbookManifest::readOrderRPs(std::vector<std::vector<uint32_t>>&) const {
    throw std::logic_error("not built yet");
}

bool Shipment::restoreOrderContext(const WStr&, const ShipmentOpenOptions&) {
    throw std::logic_error("not built yet");
}
