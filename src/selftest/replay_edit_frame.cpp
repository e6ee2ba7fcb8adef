/*
 * Builds the blocks, slot paths and record lines the replay edit self-tests share. Blocks are made
 * from interned unit stacks and placed by corner or on a rectangle. Their units are marked through
 * section numbers before the block goes into the map, and lookups read a block or a marker back by
 * id. replayRecordLine wraps a command JSON as the single record each test replays.
 */
#include "selftest/replay_edit_frame.h"

#include "core/std_errors.h"
#include "replay/capture/capture.h"
#include "selftest/b_topology_checks.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/ep_memo.h"

const SlotPath kReplayBasePath({{kSegEpElement, 0}});
const SlotPath kReplayMember0BasePath({{kSegEpElement, 1}, {kSegEqMember, 0}, {kSegEpElement, 0}});
const SlotPath kReplayMember0TopPath({{kSegEpElement, 1}, {kSegEqMember, 0}, {kSegEpElement, 1}});
const SlotPath kReplayMember1BasePath({{kSegEpElement, 1}, {kSegEqMember, 1}, {kSegEpElement, 0}});

B replaySingleUnitB(int32_t jue) { return B(theEpMemo.internOne(unitOf(jue))); }

B replayTwoUnitStackB(int32_t jue) { return B(theEpMemo.intern({unitOf(jue), unitOf(jue)})); }

Ba replayBlockAt(const B& b, int16_t x0, int16_t z0, int16_t y) {
    Ba ba = makeTestBaFromB(b);
    // Only the corner and height are replaced; jd and orientation stay as makeTestBaFromB chose
    // them.
    ba.footprint = DvFootprint(ba.footprint.jd, ba.footprint.orient, Xzy(x0, z0, y));
    return ba;
}

Ba replayBlockOn(const B& b, const Rect4& rect, int16_t y) {
    Ba ba = makeTestBaFromB(b);
    ba.setPos(BlockPos::fromRect(rect, y));
    return ba;
}

uint32_t insertMarkedBlock(CtrLoad& load, Ba ba, int32_t first) {
    BTopologyFixture::bindUaJa(ba, first);
    // The block is marked before it is inserted, and the id returned is the block map's key for
    // it.
    return baMapInsert(load.baMap, ba);
}

const Ba& replayBlockOf(const CtrLoad& load, uint32_t iib) { return mapAt(load.baMap, iib); }

int32_t replayMarkerAt(const CtrLoad& load, uint32_t iib, const SlotPath& path) {
    return replayBlockOf(load, iib).cUaAt(path).iSection;
}

WStr replayRecordLine(const char* type, const nlohmann::json& cmd) {
    WStr line = u"{\"type\":\"";
    // Widens each byte of type to one char16_t, which is right for the ASCII record names the
    // tests pass.
    for (const char* c = type; *c != '\0'; ++c) line.push_back(static_cast<char16_t>(*c));
    line += u"\",\"stepId\":1,\"cmd\":";
    line += commandJsonText(cmd);
    line += u"}";
    return line;
}
