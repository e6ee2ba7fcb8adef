#pragma once
// Bodies of the section-model self-tests (category "Edit") that save a
// unit-load shipment tied to an order cut, reopen it and edit the reopened
// load: the order context comes back exactly (stops of several receivers
// included), an order-less pallet keeps its saved stop without an invented
// receiver stamp, split halves of one stop still pair, a legacy file
// reopens into the stops its saved orders imply, and a later edit binds a
// pallet only inside its own stop. Each throws std::runtime_error with one
// English sentence at the first failed check; the receivers, the account
// profile and the settings are put back and the test's folder removed.
#include <cstdint>

#include "core/wstr.h"
#include "load/rcv_unit_key.h"

// Rewrites a saved shipment workbook into the legacy form: a second,
// synthetic saved order (article ja, pieces, the key's receiver, planned
// and needed on day) in row 2 of its "orders" sheet, the stop-1 unit of
// that article pointed at it, and the manifest written again without the
// data format version, the saved order context and the saved route points.
// Throws std::runtime_error "P1b R3 T2 setup: ..." sentences when a step
// cannot be made.
void patchShipmentToLegacyV1(const WStr& path, int32_t ja, int32_t pieces, RcvUnitKey key, int32_t day);

void testSectionModelP1bRound3MultiReceiverReopenEditKeepsStop();
void testSectionModelP1bRound3V1ReopenApplyEditKeepsStop();
void testSectionModelP1bRound3PairingSurvivesReopen();
