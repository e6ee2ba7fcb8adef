#pragma once
// Bodies of the gap-fill self-tests (category "Edit"): with GapFill
// "qBackdoorRow" off the honeycomb stacks between a door-end row block and
// the door are left out and the others kept; with it on, door-end row blocks
// move to the door instead. Each throws std::runtime_error with one English
// sentence at the first failed check.
#include <cstdint>
#include <utility>

#include "load/ctr_load.h"
#include "selftest/test_worlds.h"

// A load of the block-model world's container with two single UTBASE
// blocks: r ends 100 before the door, q stands right on its nose side (q
// enters the block map first). Returns the load and r's id; throws "test Ba
// should be detected as a backdoor row" when r is not a door-end block.
std::pair<CtrLoad, uint32_t> makeBackdoorRowLoad(const BTopologyFixture& f);

void testGapFillBackdoorRowSettingControlsMoveAndDoorFill();
