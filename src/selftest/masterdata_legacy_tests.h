#pragma once
// Self-tests of the customer accounts' committed files: the data folder's
// master data workbooks told apart by their manifest, the unit-load accounts
// booting from the master data in their data folders (the customer accounts'
// workbooks have no manifest and are read by sheet position and title), and
// shipment workbooks saved by earlier releases opening with their blocks.
// Each test puts back the account profile and the settings it found; the
// masters stay as the last boot left them. None writes a file.

void testMrwdWorkbookManifestClassifier();
void testVamoCustomerLegacyMasterdataBoot();
// The legacy binary shipments of forp and gort below their data folders'
// "compat" folders open with their saved blocks.
void testVamoCustomerLegacyShipmentFixturesOpen();
// The quav shipment workbook saved by an earlier release: its saved
// articles keep the leading zeros of their numbers, its load reads with its
// blocks, and the whole shipment opens.
void testQuavLegacyShipmentFixtureOpen();
