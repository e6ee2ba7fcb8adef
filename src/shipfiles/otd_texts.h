#pragma once
// The on-time texts of a shipment (members of Shipment in
// shipfiles/otd_texts.cpp): the score of shipping the loaded order rows on
// the days around the ship day, and the range of their order days.
#include <cstdint>

#include "core/wstr.h"

// One line of Shipment::gxxsMdotd: the day's "M-D" text (empty for day 0),
// ":  " and the score as pctText with 2 decimals in zero mode 0.
WStr otdDayLine(int32_t day, float score);
// The line of a day without a load: "M-D:  -".
WStr otdDayLineWithoutLoad(int32_t day);
