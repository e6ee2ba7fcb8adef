#pragma once
// Self-tests of the CP receiver selection (category "CpRcvSelect"): the
// receiver panel built from an order sheet, its marks by volume and by hand,
// the selection loop that cooks an order cut over the marked receivers and
// marks the next one while the best pack falls short of the target, the
// recompute over the marked receivers, and the choice between that loop and
// the plain order cut.
//
// Each body builds its order in code: the block-model world with pallet
// articles of 1 m3 net, three or four invented receivers (none on a milk-run
// route) and an order sheet of the order-sheet registry. Each throws
// std::runtime_error with one English sentence at the first failed check;
// the receivers it adds and the shipment requirement's target and switch are
// put back when it ends.

void testRcvSelectFoldsErcvIntoOneReceiverUnit();
void testRcvSelectMissingOmsDisablesAutoSkip();
void testRcvSelectPrefixBounds();
void testRcvSelectDeterministicTiesAndNext();
void testRcvSelectManualOverrideAndLoaded();
void testCpRcvForcedRouteKeepsCpContract();
void testCpRcvLoopSkipsReceiverAndRecomputes();
void testCpRcvLoopFullSetMatchesLegacy();
void testCpRcvSettingOffAndNonCpUseLegacyPath();
