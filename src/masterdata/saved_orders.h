#pragma once
// The saved orders table of a shipment workbook: the rows of an order sheet
// under fixed column names, beside a copy of the source order sheet's own
// columns, read back into an order sheet when the shipment is reopened.
//
// Standard columns (header written when absent / headers accepted):
//   "Art_No"              nArtNo                        article (required)
//   "Rcv"                 receiver name                 text, not empty (required)
//   "ERcv", "PM_Code"     integers                      0 when absent
//   "Bal_Qty" / "Bkd_Qty" "Orig_Qty" "Csm_Qty" "Bal_Qty"  whole number >= 1 (required)
//   "Bal_UL"              qty / pieces per unit         not read
//   "Orig_Date", "Rcv_Date", "Need_Dsp_Date"/"NDD"      date serials, date style
//   "Price"               unitPrice / 100               x 100, rounded
//   "Order"               48-bit order number           at most 2^48 - 1
//   "Order_Seq"/"Ord_Seq" sequence                      at most 65535
//   "Csm_No"              the row's csmNo               text
//   "CsmPlanDate"         the sheet's plan date         from row 1
//   "SavedOrderSynthetic" 1 synthetic, else 0           0 or 1; absent 0
// Order row i is sheet row i + 1. Header matching is exact, leftmost.
#include <cstdint>
#include <utility>
#include <vector>

#include "workbook/exl_ref.h"

class Exl;
struct OrderSheet;

// Writes the table into the selected sheet of target; answers the first
// free column after it.
int32_t writeSavedOrders(const OrderSheet& sheet, Exl& target);

// Reads the table of the referenced sheet into sheet (meant to be empty).
// tabId 0 finds articles by number, another tab by name id in that tab.
// False, and sheet unchanged, when the workbook does not open, a required
// column is missing or any row is invalid; a table without data rows is a
// valid empty order.
bool readSavedOrders(OrderSheet& sheet, const ExlRef& ref, int32_t tabId);

// writeSavedOrders, then "Qty_Loaded" and "IsLoaded" with each row's loaded
// pieces (pairs of one row add up) and its loaded flag.
void writeOrderUsage(const OrderSheet& sheet, Exl& target, const std::vector<std::pair<uint32_t, int32_t>>& loaded);
