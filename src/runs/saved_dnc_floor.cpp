#include "runs/saved_dnc_floor.h"

#include <stdexcept>

#include "load/ctr_load.h"
#include "shipment/shipment.h"

bool qFloorDncK7(const Ctr&, const std::vector<const JnList*>&) { throw std::logic_error("not built yet"); }

nlohmann::json savedDncFloorJson(const CtrLoad&) { throw std::logic_error("not built yet"); }

nlohmann::json savedDncFloorJson(const Shipment& shipment) { return savedDncFloorJson(shipment.load); }
