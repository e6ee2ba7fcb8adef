#pragma once
// Whole units per route point and article taken from an order sheet's open
// balances, and per day. The operations are members of OrderSheet
// (orders/order_sheet.h, bodies in order_lists.cpp); RpQtyMap
// (load/route_points.h) is the one per-RP quantity type: RP -> (article ->
// units).
#include <cstdint>
#include <map>

#include "load/route_points.h"

// day -> RP -> (article -> units)
using RpQtyByDay = std::map<int32_t, RpQtyMap>;
