#pragma once
// Bodies of the section-model edit self-tests (category "Edit"): how a unit
// of a load tied to an order cut keeps its stop and its receiver through an
// article change, a positional section pick, a one-unit add of the light
// cook, a quantity change, an add-article action, block edits and the
// order-cut wipe. Each throws std::runtime_error with one English sentence
// at the first failed check.

void testSectionModelP1bArticleChangeKeepsStop();
void testSectionModelP1bBC1bTB1PositionalPickNamesNoReceiver();
void testSectionModelP1bBC1bTB2OneUnitAddNamesNoReceiver();
void testSectionModelP1bBC1bTB3SingleReceiverStampKept();
void testSectionModelP1bBC1bTB4PickComposesWithStoredStopLadder();
void testSectionModelP1bCopyResolvesBeforeWipe();

void testSectionModelP1bFueAddBindsBlockStop();
void testSectionModelP1bQuantityChangeRespectsReceiverPick();
void testSectionModelP1bQuantityRebindKeepsStop();
void testSectionModelP1bOrderCutWipeBoundsSplitPairing();

void testSectionModelP1bSingleStopEditRowIdentityPin();
