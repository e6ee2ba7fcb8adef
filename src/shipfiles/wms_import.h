#pragma once
// The warehouse workbook of the account quav for the multi-day plan: its
// pre-plan sheet ("...预排计划...": article codes in row 4, first-day stock
// in units in row 5, the start date right of "起始库存", one shipment day per
// row under "发货时间") and its week-plan sheets ("...周计划...": article
// codes under "物料编码", six days right of "汇总" with their dates in row 1).
// WMS::importWorkbook fills theWMS (baseStock, firstDay, ownOut, all in
// pieces) and theWeekPlan; it is the stock import that WMS::setSource calls
// for quav (registered at start-up). No exception leaves it; warnings go to
// theConsoleLog, each on a line of its own. Main thread only.
#include <cstdint>
#include <map>

#include "core/id_count.h"
#include "orders/stock_view.h"

// Planned quantities per day (day number) and article, as the week-plan
// sheets write them (no unit conversion). Empty at start; imports add to and
// overwrite it, nothing clears it.
extern std::map<int32_t, JnMap> theWeekPlan;
