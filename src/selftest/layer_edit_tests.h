#pragma once
// Bodies of the block-tree edit self-tests (category "Edit"): layer edits of
// a block whose top Eq carries member stacks (a base delete splitting an
// Eq-only block into its members, an add on a member's top, a member's top
// layer deleted), the unit lookup and erase at a member path, and the flat
// form of a layout cut by selected paths or by Eq members. Each throws
// std::runtime_error with one English sentence at the first failed check.
#include <cstdint>

#include "load/ctr_load.h"

// The load after the base under a top Eq of three 100 x 100 members was
// deleted: the source block gone, three one-unit blocks in x order at
// (x0 + 100 i, z0) on height y carrying sections p, p + 1, p + 2.
void expectBaseDeleteSplitsEqMembers(const CtrLoad& load, uint32_t source, int32_t p, int16_t x0, int16_t z0,
                                     int16_t y);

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
