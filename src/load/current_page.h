#pragma once
// The current plan page: the page whose shipment the loading operations act
// on (the replayed UI operations, the edit requests, a recompute copies it
// into its shipment). 0 (day 0, kind 0, number 0) at start. Main thread only.
#include "orders/page_id.h"

extern PageId theCurrentPageId;
