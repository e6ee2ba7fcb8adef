#pragma once
// Support of the block-edit self-tests: footprints compared and printed,
// the one other block of a map, and the checks of a block cut in two by a
// placement. Failures throw std::runtime_error with the sentences quoted
// below (or the caller's message). Main thread only.
#include <cstdint>
#include <string>

#include "load/ctr_load.h"
#include "solver/rows/row_plan.h"

// "jd=7 orient=1 spc=(80,360,380,460) y=420": every number in plain
// decimal, coordinates signed.
std::string dvFootprintText(const DvFootprint& fp);
// Returns when jd, orientation, y and the rectangle agree; otherwise throws
// message + ": got " + the actual text + " expected " + the expected text.
void expectSameDvFootprint(const DvFootprint& actual, const DvFootprint& expected, const std::string& message);
// The load after the base under a top Eq of three 100 x 100 members was
// deleted and the Eq split into its members: the source block gone, exactly
// three blocks, which in ascending x0 (i from 0) each hold one unit with
// section first + i at its one flat layer (2, 0), stand at (x0 + 100 i, z0)
// with a 100 x 100 footprint on height y, have a valid layout and are no Eq
// block any more.
void expectEqOnlySplit(const CtrLoad& load, uint32_t source, int32_t first, int16_t x0, int16_t z0, int16_t y);
// The single block id of the map other than key; throws the message when
// there is none or more than one.
uint32_t onlyOtherKey(const BaMap& map, uint32_t key, const char* message);
// The id of the block one of whose units carries the section number, blocks
// in id order; "test section matched multiple Bas" when a unit of a second
// block carries it too, "test section not found" when none does.
uint32_t baIdOfTestSection(const CtrLoad& load, int32_t section);
// The load after one Eq-member layer of a top-Eq member stack block, its
// units marked from b (base b, member 0 b + 1, the layer on member 0 b + 2,
// member 1 b + 3), was split off and placed: two blocks, the source gone, a
// stay block with b, b + 1, b + 3 and a moved block with b + 2 alone, both
// valid layouts, the moved block the only selection and no layer selected.
void expectSplitPlaceResult(const CtrLoad& load, uint32_t source, int32_t b);
