#pragma once
// Bodies of the section-model self-tests (category "Edit") on the extras of
// a load tied to an order cut (cargo that resolves to no real stop) and on
// the lifecycle of the stop warnings: a light cook that matches the real
// stops keeps the extras, one more whole unit is added beside them, a
// changed request re-solves and reports the dropped extras once; a master
// data reapply keeps the exact order context and reports clamped requests
// once; a saved unit with an impossible stop reopens into the extras; the
// capacity re-cook and the order-pack switch consume their own warnings,
// and a failed cook with its solution-memory retry leaves one merged
// warning. Each throws std::runtime_error with one English sentence at the
// first failed check; the receivers master (and where a test changes them,
// the account profile, the settings and its folder) is put back.

void testSectionModelP1bKeepWithExtras();
void testSectionModelP1bOneAddWithExtras();
void testSectionModelP1bResolveDropsExtrasOnce();
void testSectionModelP1bMasterdataReapplyPreservesExactContext();
void testSectionModelP1bCorruptedStopReopenKeepsContext();

void testSectionModelP1bWarningSurvivesSolutionMemoryRetry();
void testSectionModelP1bRound3OrderPackSwitchWarningLifecycle();
void testSectionModelP1bRound3CapacityRecookWarningLifecycle();
