#pragma once
// The loaded-orders report of a shipment workbook and the placement of its
// columns next to an order worksheet.
//
// Report columns from the first report column f (row 0 headers):
//   f     "Planned Shipment Date"  the day as a date serial (date style)
//   f+1   "Sender LT Calc"         leadTime
//   f+2   "Sender LT Act"          day - rcvDate
//   f+3   "LT Deviation"           |day - origDate|
//   f+4   "CUT OFF"                leadTimeCap
//   f+5   "OTD Sender"             otdOnDay(day), 3 decimals
//   f+7   "Value"                  value(loaded) / 100
//   f+8   "OTD * Value"            Value x the unrounded score
//   f+9   (labels of the totals)   "<= Sum", "<= otd"
//   f+10  "Qty_Loaded"             loaded pieces (quantity mode only)
// Synthetic rows get no report row and add nothing to the totals.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/wstr.h"

class Exl;
struct OrderSheet;

// The headers that mark saved-order and report columns.
const std::vector<WStr>& savedOrderMarkHeaders();

// The first report column for an order worksheet: the leftmost column whose
// row-0 header is one of savedOrderMarkHeaders; else the number of the
// row-0 texts of columns 0..99 up to the last non-empty one, plus 1.
int32_t reportStartColumn(const Exl& book);

// Writes the report into the selected sheet of target (the caller saves).
// loaded: (row index, pieces) in the load's order; pairs whose row is not
// below nRow, and synthetic rows, are skipped. toAdd: article -> units bound
// to no order row. With qQtyMode, or in the unit-load family (the full
// layout), the saved-orders table comes first and row r lands on row r + 1;
// otherwise the order worksheet's first columns are copied and the rows
// follow one another, and the result maps each reported row to its
// position (0, 1, ...). The full layout answers an empty map.
std::map<uint32_t, int32_t> writeLoadedOrdersReport(const OrderSheet& sheet, Exl& target,
                                                     const std::vector<std::pair<uint32_t, int32_t>>& loaded,
                                                     const std::map<int32_t, int32_t>& toAdd, int32_t day,
                                                     bool qQtyMode);

// The open failure of a shipment whose saved orders do not read, in the
// profile's language.
WStr savedOrdersOpenFailureText();
