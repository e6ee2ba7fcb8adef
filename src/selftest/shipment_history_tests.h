#pragma once
// Self-tests of what survives a step back in time and a trip through a
// shipment workbook (category "Edit"): undo and redo of a loaded and a failed
// plan, and a free load whose block holds two stops saved and reopened in an
// H7 account. Each throws std::runtime_error with one English sentence at the
// first failed check.
#include <cstdint>

#include "load/ctr_load.h"

// True when one of the check texts of the block (CtrLoad::checkStacks),
// longer than one character, holds the Chinese stop fall-back word "回落".
bool blockFlagsStopFallBack(const CtrLoad& load, uint32_t iib);

// Two snapshots (a loaded plan on day 101, a failed one on day 202): undo and
// redo restore each whole, and a change after an undo cuts off the redo.
void testShipmentCurrentHistoryRestoresLiveState();
// An H7 free load whose block holds stops 0 (below) and 1 (on top) keeps both
// across save and reopen and still tells the stop order apart.
void testH7FreeLoadMixedSectionBaSurvivesSaveReopen();
