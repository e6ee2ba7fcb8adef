/*
 * Checks used by the block-edit self-tests: footprint equality with a readable dump on mismatch,
 * finding a block by exclusion or by the section number its units carry, and the exact shape a
 * load must have after a split-place edit or after an Eq-only split. Every check either returns
 * quietly or throws std::runtime_error, directly or through unitTestCheck, so the calling test
 * stops at the first broken expectation. expectSplitPlaceResult finds its two blocks with
 * baIdOfTestSection, so the uniqueness rules of that lookup apply to it as well.
 */
#include "selftest/edit_test_support.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "selftest/unit_test_check.h"
#include "solver/blocks/block_type.h"

// Builds the text by plain concatenation; orient goes through unsigned so std::to_string prints a
// number whatever narrower type it has.
std::string dvFootprintText(const DvFootprint& fp) {
    const BlockPos& p = fp.pos;
    return "jd=" + std::to_string(fp.jd) + " orient=" + std::to_string(static_cast<unsigned>(fp.orient)) +
           " spc=(" + std::to_string(p.x0) + "," + std::to_string(p.z0) + "," + std::to_string(p.x1) + "," +
           std::to_string(p.z1) + ") y=" + std::to_string(p.y);
}

void expectSameDvFootprint(const DvFootprint& actual, const DvFootprint& expected, const std::string& message) {
    const BlockPos& a = actual.pos;
    const BlockPos& e = expected.pos;
    // All seven fields must match; a single difference, say x1 300 against 301, falls through to
    // the throw with both footprints printed.
    if (actual.jd == expected.jd && actual.orient == expected.orient && a.y == e.y && a.x0 == e.x0 &&
        a.z0 == e.z0 && a.x1 == e.x1 && a.z1 == e.z1)
        return;
    throw std::runtime_error(message + ": got " + dvFootprintText(actual) + " expected " + dvFootprintText(expected));
}

// For map ids {3, 5} and key 3 this gives 5; {3} alone or {3, 5, 9} throw the message, the latter
// as soon as 9 is reached. A key absent from the map is no error: {5} with key 3 gives 5, {4, 5}
// with key 3 throws.
uint32_t onlyOtherKey(const BaMap& map, uint32_t key, const char* message) {
    std::optional<uint32_t> found;
    for (const auto& [iib, ba] : map) {
        if (iib == key) continue;
        if (found) throw std::runtime_error(message);
        found = iib;
    }
    if (!found) throw std::runtime_error(message);
    return *found;
}

// Several units of one block may carry the section; only a hit in a different block throws, so the
// result is that block's id whichever of its units matched.
uint32_t baIdOfTestSection(const CtrLoad& load, int32_t section) {
    std::optional<uint32_t> found;
    for (const auto& [iib, ba] : load.baMap)
        for (const Ua& ua : ba.layout.uas) {
            if (ua.iSection != section) continue;
            if (found && *found != iib) throw std::runtime_error("test section matched multiple Bas");
            found = iib;
        }
    if (!found) throw std::runtime_error("test section not found");
    return *found;
}

// With b = 10 the stay block must hold units 10, 11, 13 in that order and the moved block 12
// alone. The two lookups already prove both ids exist, so the at() calls below cannot throw.
void expectSplitPlaceResult(const CtrLoad& load, uint32_t source, int32_t b) {
    unitTestCheck(load.baMap.size() == 2, "CtrLoadEdit split-place should leave two Bas");
    unitTestCheck(load.baMap.count(source) == 0, "CtrLoadEdit split-place should replace original Ba");
    const uint32_t stay = baIdOfTestSection(load, b);
    const uint32_t moved = baIdOfTestSection(load, b + 2);
    unitTestCheck(stay != moved, "CtrLoadEdit split-place should separate stay and moved layers");
    const Ba& stayBa = load.baMap.at(stay);
    const Ba& movedBa = load.baMap.at(moved);
    // The count checks come before the indexing below, so s[2] and uas[0] are read only once they
    // exist.
    unitTestCheck(stayBa.layout.uas.size() == 3, "CtrLoadEdit split-place stay Ua count changed");
    unitTestCheck(movedBa.layout.uas.size() == 1, "CtrLoadEdit split-place moved Ua count changed");
    unitTestCheck(qLayoutValid(stayBa.b()), "CtrLoadEdit split-place stay layout invalid");
    unitTestCheck(qLayoutValid(movedBa.b()), "CtrLoadEdit split-place moved layout invalid");
    const std::vector<Ua>& s = stayBa.layout.uas;
    unitTestCheck(s[0].iSection == b, "CtrLoadEdit split-place stay base payload changed");
    unitTestCheck(s[1].iSection == b + 1, "CtrLoadEdit split-place stay member-base payload changed");
    unitTestCheck(s[2].iSection == b + 3, "CtrLoadEdit split-place stay sibling payload changed");
    unitTestCheck(movedBa.layout.uas[0].iSection == b + 2, "CtrLoadEdit split-place moved payload changed");
    const std::set<uint32_t>& selected = load.uiState.selectedIibs;
    // The size test runs first, so begin() is dereferenced only on a one-element set.
    unitTestCheck(selected.size() == 1 && *selected.begin() == moved, "CtrLoadEdit split-place should select moved Ba");
    unitTestCheck(load.uiState.selectedPaths.empty(), "CtrLoadEdit split-place should clear layer selection");
}

void expectEqOnlySplit(const CtrLoad& load, uint32_t source, int32_t first, int16_t x0, int16_t z0, int16_t y) {
    unitTestCheck(load.baMap.find(source) == load.baMap.end(),
                  "BaEdit base delete should remove the original Ba after Eq-only split");
    unitTestCheck(load.baMap.size() == 3, "BaEdit base delete should split the top Eq into three Bas");
    std::vector<const Ba*> blocks;
    for (const auto& [iib, ba] : load.baMap) blocks.push_back(&ba);
    // stable_sort by x0 gives the left-to-right order that the expected sections and offsets
    // follow; blocks with equal x0 keep map order.
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const Ba* a, const Ba* b) { return a->cPos().x0 < b->cPos().x0; });
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Ba& ba = *blocks[i];
        const int32_t k = static_cast<int32_t>(i);
        unitTestCheck(qLayoutValid(ba.b()), "BaEdit split member Ba should have a valid B layout");
        unitTestCheck(!B::qTopEq(ba.b()), "BaEdit split member Ba should collapse out of Eq");
        unitTestCheck(ba.layout.uas.size() == 1, "BaEdit split member Ba should contain one Ua");
        unitTestCheck(ba.layout.uas[0].iSection == first + k, "BaEdit split member payload order changed");
        // The emptiness test guards places[0].
        unitTestCheck(!ba.layout.places.empty() && ba.layout.places[0].jpath == SlotPath::of(kSegEpElement, 0),
                      "BaEdit split member URef should be rebuilt");
        const BlockPos& pos = ba.cPos();
        // With x0 = 100, the block at k = 2 must span x 300 to 400 and carry section first + 2.
        unitTestCheck(pos.x0 == x0 + 100 * k, "BaEdit split member x0 changed");
        unitTestCheck(pos.x1 == x0 + 100 * k + 100, "BaEdit split member x1 changed");
        unitTestCheck(pos.z0 == z0, "BaEdit split member z0 changed");
        unitTestCheck(pos.z1 == z0 + 100, "BaEdit split member z1 changed");
        unitTestCheck(pos.y == y, "BaEdit split member y changed");
    }
}
