#pragma once
// Bodies of the block-tree edit self-tests (category "Edit"): layer edits of
// a block whose top Eq carries member stacks (a base delete splitting an
// Eq-only block into its members, an add on a member's top, a member's top
// layer deleted), the unit lookup and erase at a member path, and the flat
// form of a layout cut by selected paths or by Eq members. Each throws
// std::runtime_error with one English sentence at the first failed check.
#include <cstdint>

#include "load/ctr_load.h"

void testBaEditDeleteBaseSplitsEqOnlyMembers();
void testBaEditAddIntoTopEqMemberPath();
void testBaEditDeleteEqMemberStackLayer();
void testBaEqMemberStackPathLookup();
void testBaEraseEqMemberStackLayerRebuildsFlatRefs();

void testBaFlatSplitEqOnlyTripleMembers();
void testBaFlatSplitMiddleLayerRebuildsValidFlats();
void testBaFlatSplitEqMemberStackLayer();
void testBaFlatSubByTopEqMemberStackPreservesPayload();
void testBaFlatEqMemberStackPathMatch();
