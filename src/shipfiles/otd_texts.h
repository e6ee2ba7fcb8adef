#pragma once
// The on-time texts of a shipment: the score of shipping the loaded order
// rows on the days around the ship day, and the range of their order days.
// Queries of a const Shipment&; main thread only.
#include <cstdint>
#include <map>
#include <vector>

#include "core/wstr.h"

struct Shipment;

// The on-time score of the loaded order rows shipped on dayShipment - 1,
// dayShipment and dayShipment + 1 (each 0 for a load of no valid order
// cut).
std::map<int32_t, float> otdByDay(const Shipment& shipment);
// The score of dayShipment; 0 when the map has none.
float otdOnShipDay(const Shipment& shipment);
// Three lines "M-D:  score" (or "M-D:  -" without a load); empty, with a
// debug-log line, when dayShipment is 0.
std::vector<WStr> gxxsMdotd(const Shipment& shipment);
// "M-D~M-D" over the loaded order rows' order days; empty without an
// active order sheet.
WStr orderDateRangeText(const Shipment& shipment);

// One line of gxxsMdotd: the day's "M-D" text (empty for day 0), ":  " and
// the score as pctText with 2 decimals in zero mode 0.
WStr otdDayLine(int32_t day, float score);
// The line of a day without a load: "M-D:  -".
WStr otdDayLineWithoutLoad(int32_t day);
