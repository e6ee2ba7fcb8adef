#pragma once
// Applying an order pack to a load and restoring a reopened load's order
// context (the members are declared in load/ctr_load.h under "Load and
// order"). Main thread only.
//
// Restore log lines (debug log):
//   "restoreOrderContextByOrderCut failed: v2 saved RP list is empty"
//   "restoreOrderContextByOrderCut failed: empty mrpmanulToLoad,
//    ctrLitSectionCount=<n>"
//   "restoreOrderContextByOrderCut failed: rpsToLoad=<n>,
//    ctrLitSectionCount=<m>"
#include <optional>
#include <vector>

#include "load/ctr_load.h"
#include "load/route_points.h"

// Rebuilds the order context of a reopened load from its order cut: pack
// index -1, no day, score, RP lists or section sets; then, for a valid cut,
// the sheet's balances reset, the sections taken from the saved RP lists
// (a version-2 file) or from the cut's quantities to load (those must give
// as many non-empty RP lists as the light options have sections), the
// container's weight cap from the cut's route points, the units re-pointed
// to the sheet (the unit-load family drops every binding and binds again),
// the balances re-applied, the section sets stored, the requests taken
// from the layout and the article scope refreshed. False, with the context
// cleared (out of order-cut mode) and one log line, when it cannot.
bool restoreOrderContextByOrderCut(CtrLoad& load, const std::optional<std::vector<Rp>>& saved);
