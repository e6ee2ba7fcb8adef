#pragma once
// What the replay self-tests of block and layer edits build their loads and
// record lines with: the blocks of the block-model world placed at a corner
// position or on an exact rectangle, their units marked through their
// section numbers, the slot paths of the member-stack block, and the one
// record line a test replays.
//
// Every block a test builds gets fresh ids from the process-wide counter;
// the helpers read the masters of the block-model world
// (makeBModelTestWorld). Main thread only.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "core/geometry.h"
#include "core/wstr.h"
#include "load/ctr_load.h"
#include "load/slot_path.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba.h"

// Paths into the member-stack block (a base carrying an Eq of two members,
// one more unit on member 0): the base unit, the first and the second unit
// of member 0, and the unit of member 1.
extern const SlotPath kReplayBasePath;
extern const SlotPath kReplayMember0BasePath;
extern const SlotPath kReplayMember0TopPath;
extern const SlotPath kReplayMember1BasePath;

// The B of one unit of the entry jue.
B replaySingleUnitB(int32_t jue);
// The B of a stack of two units of the entry jue, one on the other.
B replayTwoUnitStackB(int32_t jue);

// The block of b with its corner at (x0, z0) and its base at height y, in
// the orientation makeTestBaFromB chose; x1 and z1 follow from the base D's
// size in that orientation.
Ba replayBlockAt(const B& b, int16_t x0, int16_t z0, int16_t y);
// The block of b on exactly that rectangle at height y (its orientation
// follows the rectangle's size).
Ba replayBlockOn(const B& b, const Rect4& rect, int16_t y);

// Marks the block's units with the sections first, first + 1, ... in list
// order (BTopologyFixture::bindUaJa, which also gives each unit its
// article), puts it into the load's block map and answers its id.
uint32_t insertMarkedBlock(CtrLoad& load, Ba ba, int32_t first);

// The block of the load under iib; std::out_of_range "invalid map<K, T> key"
// when the load holds none.
const Ba& replayBlockOf(const CtrLoad& load, uint32_t iib);
// The section number (the test's marker) of the unit at path in block iib.
int32_t replayMarkerAt(const CtrLoad& load, uint32_t iib, const SlotPath& path);

// {"type":<type>,"stepId":1,"cmd":<the command, compact>} as one line.
WStr replayRecordLine(const char* type, const nlohmann::json& cmd);
