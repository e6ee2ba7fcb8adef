#pragma once
// Bodies of the block-topology self-tests (category "BModel") that grow and
// edit block types: top-Eq pairs and triples made by unit addition and by
// the pair builder, the split top-Eq seed a split article offers on a top
// slot (and where it is refused), the agreement of the add query with the add, the add
// targets of every cooked slot, capacities at a member path, flat layers and
// support surfaces of grown blocks, and path edits of Eq members. Each throws
// std::runtime_error with one English sentence at the first failed check.

void testBTopologyCookTopEqPair();
void testBTopologyCookEqOnlyPair();
void testBTopologyCookEqMemberStackContinuation();
void testBTopologySeedTopEqFromDoubleBase();
void testBTopologyWholeTopBranchFromSingleBase();
void testBTopologyGrowTopEqPairToTriple();
void testBTopologyTopStackDoesNotExposeUnsupportedSplitPair();
// Leaves cap height 0 of the container masters changed.
void testBTopologySplitTopSeedRejectsOverHeightTopSlot();
void testBTopologyAsymSplitSeedRejectsLowDirectAdd();
void testBTopologyAddQueryMutationAgreement();
void testBTopologyPublicAddReachesStoredShapes();
void testBTopologyAddTargetContract();
void testBTopologyCookedAddOrderMatchesIv();
void testBTopologyCapTripleEqThirdMember();
void testBTopologyCapTripleEqThirdMemberBase();
void testBTopologySupportSurfaceParity();
void testBTopologyFlatLayersMatchPathSpans();
void testBTopologyILayersFlatBelow();
void testBTopologyMutEqPairEraseToStack();
void testBTopologyMutEqTripleEraseMember();
void testBTopologyMutEqMemberStackReplaceLayer();
void testBTopologyRejectInvalidEqMemberReplace();
void testBTopologyMutEqMemberStackEraseLayer();
void testEqMemberBasePathHelper();
void testEqMemberBaseSupportHelper();
