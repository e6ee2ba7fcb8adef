#pragma once
// The multi-day plan: fills the shipment plan (theShipmentPlan) with planned
// containers for the orders of thePlanOrderSheet and ends with the shipment
// plan workbook.
//
//   receiver choice   OrderSheet::allocateStock, bestOpenReceiver,
//                     openPlanReceivers, pickPlanReceiver, nextPlanReceiver
//                     (declared with OrderSheet, receiver_choice.cpp)
//   shipment builders zPlanShipment, planUnitShipment, planUnitShipments,
//                     fillUnitDemand (shipment_builders.cpp)
//   runs              zPlanRun, planDayReport, planDump (plan_run.cpp);
//                     resetShipmentCaches (orders/plan_runs.h)
//
// Reports go to the console progress stream (theConsoleLog) as developer
// records: each begins with "\n", a key word ends in ":" with its value
// right after it, integers in plain decimal.
//
// Every loop is bounded: a receiver (day report, dump) or a unit key whose
// planned container did not lower its open volume gets no further
// container, and no loop plans more than kPlanContainersPerLoop containers
// for one receiver on one day or for one unit key; reaching that bound
// writes one debug-log line.
//
// Main thread only; no solver work may run at the same time. Every planned
// container registers a new OrderCut (kept for the process) and a new page
// of kind 2 on the shipment plan; nothing is removed.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/id_count.h"
#include "load/ctr.h"
#include "load/rcv_unit_key.h"
#include "orders/order_sheet.h"
#include "orders/plan/plan_workbook.h"
#include "orders/plan_runs.h"
#include "shipment/shipment.h"

// The most containers one loop plans for one receiver on one day, or for
// one unit key.
inline constexpr int32_t kPlanContainersPerLoop = 1000;

// ---- Shipment builders ----------------------------------------------------

// One planned container for the receiver on the day: the receiver's order
// cut (cut mode 0 or 1, shipping day the receiver's earliest shipping day
// but not before the day) cooked, and its pack of the policy (0, 1 or 2)
// applied. No pack: a default shipment (qHasCtrLoad false). Otherwise
// qHasCtrLoad is true, dayShipment is the pack's best on-time day, planDay
// the given day, and the route points those of the cut. The cut stays
// registered; the shipment's load points to it.
Shipment zPlanShipment(OrderSheet& sheet, int32_t rcvIndex, int32_t day, int32_t cutMode, int32_t packPolicy);

// One container for the unit key without an order cut: its open rows,
// earliest Orig_Date first, as whole units fitted into a container of
// specification 0 with the receiver's weight cap; registered on the plan as
// a page of kind 2 when it reaches the receiver's targets. False (nothing
// registered) when the key's whole-unit balance volume is below the target
// in whole cubic metres or the fill stays below the targets. A key without
// rows in thePlanOrderSheet throws std::out_of_range "invalid map<K, T> key".
bool planUnitShipment(RcvUnitKey key);
// planUnitShipment for every unit key of thePlanOrderSheet, in list order,
// until it answers false (see the bound above).
void planUnitShipments();
// The accepted units (article -> units) with each (article, units) item
// added as far as the container can hold: an item that does not fit whole
// gets the largest count between its count before and the full count that
// fits (a binary search assuming a single fall-off). The container is made
// the one the K7 caches serve.
JnMap fillUnitDemand(const Ctr& ctr, const JnMap& accepted, const std::vector<std::pair<int32_t, int32_t>>& items);

// ---- Plan inputs -----------------------------------------------------------

// The plan's orders from an order sheet: with the account's inventory
// constraint off the stock view's source becomes the empty reference (every
// article unlimited); then thePlanOrderSheet reads the sheet (no tab scope,
// articles updated). A workbook that does not open reads as no rows.
void loadPlanOrders(const ExlRef& sheet);

// ---- Runs -----------------------------------------------------------------

// The multi-day plan run: the day report for the account quav, the unit-key
// plan for dape, the plan dump (pack policy 0, 1 or 2) for any other; then
// the shipment plan workbook with the elapsed milliseconds. The context is
// not read. The workbook's failures pass as they are thrown.
void zPlanRun(int32_t packPolicy, void* context);
// Days today + 2 to today + 7 of theWMS's day list (the first later day ends
// the report): receivers picked one after another on the day's stock, a
// container planned for each (pack policy 2, cut mode 1) and registered.
void planDayReport();
// Receiver by receiver: containers planned (cut mode 0, today) while the
// receiver's balance volume reaches the target net volume.
void planDump(int32_t packPolicy);
