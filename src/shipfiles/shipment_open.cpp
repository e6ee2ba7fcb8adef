#include "shipfiles/shipment_open.h"

#include <stdexcept>

#include "shipment/shipment.h"

std::vector<WStr> shipmentDataSheetNames() { throw std::logic_error("not built yet"); }

ShipmentFileCheck checkShipmentFile(const WStr&) { throw std::logic_error("not built yet"); }

bool Shipment::open(const WStr&, const ShipmentOpenOptions&) { throw std::logic_error("not built yet"); }

bool Shipment::open(const WStr& path) { return open(path, ShipmentOpenOptions{}); }

void Shipment::addOpenWarning(const WStr&) { throw std::logic_error("not built yet"); }
