#pragma once
// Bodies of the self-tests that pin the identity of a unit's stop in a load
// tied to an order cut: how the order-cut after-edit pass picks an order row
// (inside a valid stored stop only, by tier, then date, then the RP list's
// receiver order; an undecided unit by the block's preferred receiver), how
// a receiver pick and a later apply keep the picked stop, how a wipe freezes
// the resolved stop into the stored one, that alien cargo stays unassigned,
// that split halves pair only within one resolved stop, and that the
// solution memory keys a kept layout by its resolved stops. Each throws
// std::runtime_error with one English sentence at the first failed check;
// the block-model world stays set, and the receivers master is put back.

void testSectionIdentityMatcherDatePrecedesRpOrder();
void testSectionIdentityMatcherPrefersSplitRemainder();
void testSectionIdentityMatcherSameDayUsesRpOrder();
void testSectionIdentityMatcherTierPrecedesDate();
void testSectionIdentityN1UsesStoredStopMatcher();
void testSectionIdentityValidStoredStopIsNeverRewritten();
void testSectionIdentityRegressionUndecidedUsesBlockPreference();
void testSectionIdentityN1bApplyKeepsPickedStop();

void testSectionIdentityAlienStaysAlienAcrossRealApply();
void testSectionIdentityAlienStaysAlienAcrossWipe();
void testSectionIdentityCrossStopSplitPairingForbidden();
void testSectionIdentityRegressionFreeLoadGuessUntouched();
void testSectionIdentityRegressionSingleReceiverAutoBinds();
void testSectionIdentityRegressionStampedAlienSkipsGuess();
void testSectionIdentitySnapshotLaundersStoredStop();
void testSectionIdentityReplayJsonUsesResolvedStopAfterWipe();
void testSectionIdentitySolutionMemoryUsesResolvedKey();
