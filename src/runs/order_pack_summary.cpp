#include "runs/order_pack_summary.h"

#include <stdexcept>

#include "shipment/shipment.h"

OrderPackSummary summarizeOrderPack(Shipment&, int32_t) { throw std::logic_error("not built yet"); }

nlohmann::json selectedPackJson(const OrderPackSummary&) { throw std::logic_error("not built yet"); }
