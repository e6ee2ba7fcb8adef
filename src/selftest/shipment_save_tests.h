#pragma once
// Self-tests of the shipment workbook save: the collision-free default
// path, the unit-load manifest and its data-format gate on reopen, and the
// H7 cargo list on the template's first sheet.

void testShipmentDefaultSavePathAvoidsExistingFiles();
void testVamoShipmentSaveWritesMrwdManifest();
void testVamoShipmentFormatVersionBackwardAndForwardGates();
void testH7ShipmentSaveWritesCargoList();
// A saved one-pallet shipment reopened: its nose section and id come from
// the workbook, and a saved article that differs from the catalogue binds
// the pallet to a tab-local row.
void testVamoShipmentOpenRenamedNosePlan();
void testVamoShipmentOpenUsesSavedArtTabScope();
