#pragma once
// Self-tests of the transition fork on realised loads: the normal plan comes
// from CtrLoad::zBaMap with the transition check off, then the solve (or
// zBaMap with the check on) realises the winner; the last one re-cooks a
// load around its live mixed block with CtrLoad::CookCtrLit. Each body
// throws std::runtime_error with its sentence when a check fails; each puts
// back the switches it changes.

// A realised fork, its switch, determinism and which article moves.
void testTransitionForkR2T1WinRealized();
void testTransitionForkR2T2SwitchOffKeepsBaseline();
void testTransitionForkR2T4DeterministicRealization();
void testTransitionForkR2T5SharedSpecPicksFirstActualArticle();
void testTransitionForkR2T6SameArticleAtBothStops();
void testTransitionForkR2T7FirstEligibleSelectionPin();
void testTransitionForkR2T8BC1bStamps();

// Reverse, forward priority and three-level forks.
void testTransitionForkReverseFallbackOffKeepsNormal();
void testTransitionForkReverseFallbackRealized();
void testTransitionForkForwardWinnerSuppressesReverse();
void testTransitionForkForwardWinnerSuppressesReverseOnlyAtItsBorder();
void testTransitionForkThreeLevelOffKeepsTwoLevelOnly();
void testTransitionForkDeepPreferredOverShorterTwoLevel();
void testTransitionForkDeepWholeDifferentSpecsRealized();
void testTransitionForkDeepHalfDifferentSpecsRealized();
void testTransitionForkDeepHalfSameArticleKeepsUpperWhole();

// A live mixed block kept and grown by the light cook.
void testTransitionForkCurrentMixedBaLightsAndAdd();
