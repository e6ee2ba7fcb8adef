#pragma once
// Self-tests of the order cut (category "OrderCut"): route-point quantities
// by day, the packs a cut cooks and how a load and a shipment take them,
// the report column of a saved order, the section labels, the twin
// receivers of the account gort, the remaining-pallet fill and the planned
// shipment's day.
//
// Each body builds its world in code (the block-model world with furniture
// pallets, receivers added under an RcvMasterGuard) or in a scratch folder
// it removes, restores the account profile, the settings and the receivers
// it changes, and throws std::runtime_error with one English sentence at
// the first failed check. Cuts made through the registry stay registered,
// with their order sheets, for the rest of the process. Main thread only.

void testOrderSheetGroupsRpManulByDay();
void testOrderPackMatchesLoadedRpByDate();
void testCtrLoadOrderPackKeepsEmptyReceiverSection();
void testCranLoadsAllSmallSyntheticOrder();
void testOrderCutCookBuildsSmallSyntheticPack();
void testOrderCutSearchMoreApiKeepsQuickFrontier();
void testOrderSheetDerivedSaveColStart();
void testSectionRpOptionLabels();
void testGortSameReceiverErcvPairUsesFtlWithoutPartition();
void testShipmentOrderFinishingLoopOrderLimit();
void testShipmentOrderFinishingLoopWeightLimit();
void testAutoPlannedShipmentShipsOnBestOtdDay();
