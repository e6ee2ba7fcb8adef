#pragma once
// Bodies of the self-tests of category "TransitionFork": the solve's gates,
// the enumeration's orders, caps and telemetry, the E filter and the E
// lists, the solve's observation, every death reason of the evaluation and
// the fields an evaluation records, and the reverse fallback's defaults.
// Each throws std::runtime_error with one English sentence at its first
// failed check; the switches a test changes are put back, the world it
// builds is left for the next test's reset.
void testTransitionForkSwitchOff();
void testTransitionForkAccountIneligible();
void testTransitionForkEnumeratedForVamoAndH7();
void testTransitionForkNoBorder();
void testTransitionForkSingleSectionYieldsNothing();
void testTransitionForkBaseHeightOrderAndTieBreak();
void testTransitionForkTopperVolumeOrderAndTieBreak();
void testTransitionForkCapTelemetryAndDeterministicPrefix();
void testTransitionForkEmptySideKeepsLaterBorder();
void testTransitionForkCandidatePredicateAtomicAndD6();
void testTransitionForkConsolidatesArticlesBySpecAndSection();
void testTransitionForkSelectableLoopWinner();
void testTransitionForkSelectableLoopNoWinner();

void testTransitionForkEvalComparisonTrio();
void testTransitionForkEvalTopperFootprintNotCoveredBeforeBuild();
void testTransitionForkEvalTopperTooHeavyBeforeBuild();
void testTransitionForkEvalTallerThanAnyCap();
void testTransitionForkEvalNoFloorSolution();
void testTransitionForkEvalPlaceholderWidened();
void testTransitionForkEvalSlotOrientationNarrowed();
void testTransitionForkEvalOverHeightAtPosition();
void testTransitionForkEvalEmptyRemainder();
void testTransitionForkEvalSerendipityPrefix();
void testTransitionForkObservationFields();

void testTransitionForkReverseFallbackDefaults();
// Registered under "R2T3SeededFailureIsAtomic": that test has no body.
void testTransitionForkSeededFailureIsAtomic();
