#pragma once
// Self-tests of the orders a unit-load shipment keeps (category
// SavedOrderSnapshot). Each works in a folder or workbook of its own below
// the working folder, removed at the end, and puts the receivers, the
// account profile and the settings back; the masters keep its fixture.

// The saved article specs of a split pallet, and the order system's
// figures read from an order file.
// A forp shipment of the compact version-2 form (a fixture) reopens with its
// saved order context, its article 30402246 and 24 pieces ordered and loaded.
void testSavedOrderSnapshotLegacyV2();
// The quav shipment saved with replacement orders (a fixture) reopens with
// 58 order rows, 68 units each on an order of its own article and in the
// section of its receiver's transfer flag, and every order used up.
void testSavedOrderSnapshotQuavReplacement();
void testSavedOrderSnapshotGortSplitSpecs();
void testSavedOrderSnapshotOrderFiguresExact();
// The loaded-order sheet of a saved shipment, from the order sheet kept in
// memory: with loaded order rows, and with only a unit no order takes.
void testOrderLoadedReport();
void testOrderLoadedUnmatchedOnly();
// A shipment saved with its order input and opened again: every order row
// comes back, the load is matched afresh and taken off the balances once,
// and using more of the saved remainder asks once per opening. Full input
// for vamo0 and forp, and the remainder of an earlier shipment.
void testSavedOrderSnapshotFullInput();
void testSavedOrderSnapshotForpFullInput();
void testSavedOrderSnapshotRemainingInput();
// Units saved without their order rows are matched afresh at every reopen,
// also from a file with stale rows and metadata and from a smaller raw
// replacement order.
void testSavedOrderSnapshotFreshMatching();
// A two-section order plan saved and reopened with its saved orders and
// with the same workbook as replacement keeps its sections, cargo and
// board: both ordered articles of section II and a green light for room.
void testReopenBoardOrderSections();
void testReopenBoardOrderSectionsForp();
// A reopened two-pallet container: green for a free spot, red when full,
// no light in the extras column, "+" loads exactly on green rows, and a
// hand delete or a hand add after a failed request works the lights out.
void testReopenBoardFullContainerLights();
