#pragma once
// Self-tests of the container row an H7 shipment workbook keeps (category
// Shipment): the saved row read back and compared with the current master,
// a manifest sheet beside the saved sheets, and a load read from a workbook
// whose saved row differs from the master, which then plans on the saved
// row. Each writes one workbook of a fixed name in the working folder,
// removed before and after, and puts the profile and the container master
// back on every way out.
void testH7ShipmentContainerSpecRoundTrip();
void testH7ShipmentManifestDoesNotBlockSavedSpecs();
void testH7ShipmentOpenAppliesSavedContainerSpec();
