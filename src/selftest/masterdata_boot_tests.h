#pragma once
// Self-tests of the account boot, the masterdata workbook checks, manifest
// routing, selected-workbook loads and the milk-run master read from the
// data folders' workbooks (categories Masterdata, G7 and Shipment). They are
// run from a working folder below the project, whose data/ folder they find
// by walking up.

// Masterdata
void testH7MasterdataSourceOverride();
void testH7DefaultMasterdataWorkbookShape();
void testH7EmbeddedMasterdataWorkbookShape();
void testEmbeddedWorkbookRecreatesDeletedCacheFile();
void testVamoManifestRoutesMasterdataSheets();
void testVamoReloadSelectedManifestMasterdataCopy();
void testSeedMasterdataManifests();
void testH7MasterdataWorkbookValueValidation();
void testH7InvalidMasterdataLoadPreservesActiveSource();
void testH7ReloadSelectedMasterdataCopy();
// G7
void testG7ReloadSelectedMasterdataCopy();
void testG7MasterdataRejectsNonPositiveDimension();
// Shipment
void testMilkRunWorksheetRequiredOnlyForQuav();
void testQuavMilkRunReceiversInMasterdata();
void testQuavMilkRunSequences();
void testQuavMilkRunMasterdataValidation();
