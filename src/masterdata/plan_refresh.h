#pragma once
// The multi-day plan of a unit-load account after a boot: the inventory
// ledger reloaded from its memo workbook, the plan's stock allocated to the
// plan order sheet for today and its order records cooked, and the plan
// shipments from today on reopened from their plan-page files. Main thread
// only.
namespace Boot {

// Does nothing outside the unit-load family. Otherwise, in this order:
// InventoryLedger::loadMemo, theOWR.allocate(today, the plan order sheet's
// receiver unit keys), theOWR.cookXgr, openPlanShipmentsFromToday. The memo
// reader's throw passes (the ledger then stays as it was, nothing after it
// runs).
void refreshUnitLoadPlan();

}  // namespace Boot
