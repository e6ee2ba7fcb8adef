#pragma once
// Self-tests of what a unit-load (vamo) shipment keeps about its sections,
// route points, receivers, unmatched units and order rows when it is saved
// and opened again (category Edit). Each VamoShipmentV2 test works in a
// folder of its own below the working folder, removed at the end, and puts
// the receivers, the account profile and the settings back; the legacy
// restore test works in memory.

void testVamoShipmentV2AllUnmatchedKeepsPlannedEmptySection();
void testVamoShipmentV2CpExtraStaysSectionZeroNoReceiver();
void testVamoShipmentV2KeepsChosenMilkRunOrderAndLiveSections();
void testVamoShipmentV2KeepsEmptySourceRpAndOrderMetrics();
void testVamoShipmentV2KeepsMultipleUnmatchedSectionsAcrossReopen();
void testVamoShipmentV2QuavPm2UnmatchedRoundTrip();
void testVamoShipmentV2ReSaveIdempotentKeepsSectionAndRPs();
void testLegacySyntheticOrderRestoreStillDetachesPlaceholder();
