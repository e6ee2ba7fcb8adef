#include "runs/order_summary.h"

#include <stdexcept>

nlohmann::json buildOrderSummaryJson(const OrderFileRun&) { throw std::logic_error("not built yet"); }

void OrderSummaryJson(int32_t, const WStr&, const WStr&, const WStr&) { throw std::logic_error("not built yet"); }
