#pragma once
// Descriptions of the sample order workbooks below data/<account>/orders/.
#include "workbook_spec.h"

// The quav sample order ("data/quav/orders/sample-order.xlsx"): one week of
// order lines of three stores (one also as its E twin), about three 40HQ
// containers of pallets.
WorkbookSpec quavSampleOrder();
