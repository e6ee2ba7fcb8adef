#pragma once
// Builders shared by the side-avoid self-tests: small free-standing
// container specs with 30 x 20 x 20 corner fittings, the floor footprint of a
// block, a height failure naming one block, floor layouts over a whole
// floor, the block-model world's base with one top member at a chosen
// offset, and the corner set-ups of container type 0 they run against.
// They make records and change the process-wide state they name; they check
// nothing and throw nothing of their own.
//
// Axes as in the solver: x across from the left wall, z from the nose toward
// the door, y up; sizes in millimetres.
#include <cstdint>
#include <vector>

#include "masters/ctr_spec.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/block_type.h"
#include "solver/blocks/br.h"
#include "solver/blocks/etobb_memo.h"
#include "solver/blocks/side_avoid_geom.h"
#include "solver/rows/row_plan.h"

// A free-standing container type (no row, no index; height-class codes unset): lx by
// lz, 200 high; corner fittings 30 wide, 20 deep, 20 high, so 180 of room
// under them; no door frame depth; door 300 wide and 200 high. Its corner
// boxes are x 0..30 and lx - 30..lx, z 0..20, y 180..200.
CtrSpec makeSideAvoidTestCtrSpec(int16_t lx, int16_t lz);

// The footprint of b's base D at (x, z) on the floor, in the first
// orientation its D allows (0 when it allows none).
DvFootprint makeTestDvFootprintOfB(const B& b, int16_t x, int16_t z);

// A found height failure of block jb at the first position of the first bc:
// its height over a cap one millimetre lower.
QokFail makeQokFailForJb(uint32_t jb);

// A floor layout over the whole floor of the container type: a straight start at depth
// 0, a straight end at its length, no dent flags, the given DVs.
DjLayout makeFloorSectionForSpec(const CtrSpec& spec, const std::vector<DvFootprint>& dvs);
// The same for spec jCtrSpec of theCtrSpecMaster.
DjLayout makeFloorSection(int32_t jCtrSpec, const std::vector<DvFootprint>& dvs);

// UTBASE carrying one UTTOP as a one-member top Eq at (dx, dz) from the
// base's low corner: 300 x 100 at the floor, 200 high. Equal offsets give the
// same interned stack.
B makeTopEqOneMemberB(const BTopologyFixture& f, int16_t dx, int16_t dz);

// setTestCtrSpecHeights(main, low), then on container type 0: door as wide
// as the container, no door frame depth, corner fittings 100 wide, 100 deep
// and 10 high.
void setTestCtrSpecCorners(int16_t main, int16_t low);
// setTestCtrSpecCorners(200, 180) on a 600 wide floor with fittings 250 wide
// and 100 deep: 100 of width between them.
void setTestNarrowCtrSpecCorners();

// An E-to-BB entry of container type 0 for the request of br's blocks' whole
// units, holding br as its one candidate.
EtoBBEntry makeTestEtoBBEntry(const Br& br);
