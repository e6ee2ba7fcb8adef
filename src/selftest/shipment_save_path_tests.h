#pragma once
// Self-tests of a shipment's identity across saves and pages: the remembered
// save path is absolute, a recovered copy must be saved with Save As until a
// path is chosen or the shipment is reset, and the runtime tab id is handed
// out once, counts up across the process and stays with the shipment.

void testShipmentRememberedSavePathIsAbsolute();
void testShipmentRecoveredCopyRequiresSaveAs();
void testShipmentRuntimeTabId();
