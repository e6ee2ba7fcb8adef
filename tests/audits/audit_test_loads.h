#pragma once
// Loads for the audit tests, built in memory in the block-model world: one
// block type per call, placed where the test says, its units given articles
// (BTopologyFixture::bindUaJa) and then the stored sections the test names.
// Outside order-cut mode a unit's section is its stored one.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "load/ctr_load.h"
#include "selftest/test_worlds.h"
#include "solver/skeleton/ba.h"

// The block of b under block id iib at (x0, z0) on the floor; its units in
// flat order take the sections (as many as given; the rest keep theirs).
inline Ba& addTestBlock(CtrLoad& load, uint32_t iib, const B& b, int16_t x0, int16_t z0,
                        const std::vector<int32_t>& sections) {
    Ba ba = makeTestBaFromB(b);
    BTopologyFixture::bindUaJa(ba, 0);
    for (size_t i = 0; i < sections.size() && i < ba.layout.uas.size(); ++i) ba.layout.uas[i].iSection = sections[i];
    ba.iib = iib;
    ba.moveBy(Xz(x0, z0));
    return load.baMap.insert_or_assign(iib, ba).first->second;
}

// The keys of a JSON object.
inline std::set<std::string> keysOf(const nlohmann::json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.insert(key);
    return keys;
}
