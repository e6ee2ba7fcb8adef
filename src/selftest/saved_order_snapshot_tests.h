#pragma once
// Self-tests of the orders a unit-load shipment keeps (category
// SavedOrderSnapshot): the saved article specs of a split pallet and the
// order system's figures read from an order file. Each works in a folder or
// workbook of its own below the working folder, removed at the end.
void testSavedOrderSnapshotGortSplitSpecs();
void testSavedOrderSnapshotOrderFiguresExact();
// The loaded-order sheet of a saved shipment, from the order sheet kept in
// memory: with loaded order rows, and with only a unit no order takes.
void testOrderLoadedReport();
void testOrderLoadedUnmatchedOnly();
