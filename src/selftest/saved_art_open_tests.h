#pragma once
// Self-tests of opening H7 and G7 shipment workbooks whose saved article
// rows differ from the current master data (category Shipment): the opened
// shipment takes a runtime tab, warns, and binds its units (H7) or its
// loose cargo (G7) to tab-local copies of the saved rows while the catalogue
// rows keep the current data; an article only the file knows stays out of
// the catalogue lookups. Each starts from resetTestMasters and restores
// nothing; the workbooks are removed after the last check.
void testH7ShipmentOpenUsesSavedArtTabScope();
void testH7ShipmentOpenUsesSavedOnlyArt();
void testG7ShipmentOpenUsesSavedArtTabScope();
