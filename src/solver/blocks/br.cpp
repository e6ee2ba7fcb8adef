/*
 * Summaries and checks over Brs and their bcs, all read through blocks fetched from theBMemo by
 * jb. Per-bc totals are built first (units, weight/height pairs, article maps, heights per
 * footprint, height classes), and Br-wide totals fold them. Unit counts simply add, while weight
 * pairs pass through combineGywt twice: once per bc and once across bcs. The cap check gQokFail
 * walks bcs in step with the dnc ids and the caps lists by index, and qok reads only its found
 * flag. Dominance tests compare total footprint area from theDMaster before the list containment
 * test.
 */
#include "solver/blocks/br.h"

#include <algorithm>
#include <functional>

#include "masters/art_quantities.h"
#include "masters/ctr_spec_master.h"
#include "masters/ey.h"
#include "solver/blocks/b_memo.h"
#include "solver/stacks/d_master.h"

namespace {

const B& blockOf(uint32_t jb) { return theBMemo.at(jb); }

// Caps that never rise along the bc: the last cap is the smallest.
bool qNonIncreasing(const std::vector<int16_t>& caps) {
    // Empty and one-element lists count as non-increasing, so the loop starts at 1.
    for (size_t j = 1; j < caps.size(); ++j)
        if (caps[j] > caps[j - 1]) return false;
    return true;
}

}  // namespace

Gywt combineGywt(const std::vector<Gywt>& pairs) {
    // No pairs give the default Gywt, and a single pair is returned as is, so it skips the
    // averaging and its truncation.
    if (pairs.empty()) return {};
    if (pairs.size() == 1) return pairs[0];
    std::vector<CountHeight> list;
    list.reserve(pairs.size());
    // weight stands in for the count and y for the height, so the mean height is weighted by
    // weight.
    for (const Gywt& g : pairs) list.push_back(CountHeight{g.weight, g.y});
    const CountHeight c = combineCountHeights(list);
    return Gywt{c.count, c.height};
}

const JnList* CandSeed::fullUnits(const CandSeed& seed) {
    // A seed without a bc is read as an empty block list.
    return fullUnitCounts(theBMemo.enulOf(seed.bc ? *seed.bc : std::vector<uint32_t>{}));
}

JnMap gBcsEnul(const std::vector<Bc>& bcs) {
    JnMap sum;
    for (Bc bc : bcs) JnMap::add(sum, theBMemo.enulOf(*bc));
    return sum;
}

uint32_t bcUnitCount(Bc bc) {
    uint32_t n = 0;
    for (uint32_t jb : *bc) n += static_cast<uint32_t>(B::baseUnitCount(blockOf(jb)));
    return n;
}

Gywt bcGywt(Bc bc) {
    std::vector<Gywt> pairs;
    pairs.reserve(bc->size());
    for (uint32_t jb : *bc) pairs.push_back(B::gywt(blockOf(jb)));
    return combineGywt(pairs);
}

JnMap bcFullUnitMap(Bc bc) { return fullUnitCountMap(theBMemo.enulOf(*bc)); }

std::map<uint32_t, std::vector<int16_t>> bcHeightsByJd(Bc bc) {
    std::map<uint32_t, std::vector<int16_t>> byJd;
    for (uint32_t jb : *bc) {
        const B& b = blockOf(jb);
        // Blocks are grouped by their own jdBase, not by position in the bc, and each group is
        // then sorted tallest first.
        byJd[b.jdBase].push_back(b.baseHeight);
    }
    for (auto& [jd, heights] : byJd) std::sort(heights.begin(), heights.end(), std::greater<int16_t>());
    return byJd;
}

uint64_t bcHeightClasses(Bc bc, int32_t jCtrSpec) {
    const CtrSpec& spec = theCtrSpecMaster.at(jCtrSpec);
    // Both limits are capped by spec.ly. Example: ly 250, lyNose 240, lyDoor 220 give limits 240
    // and 220, so height 245 is tall, 230 is mid and 220 is low.
    const int32_t underNose = std::min<int32_t>(spec.ly, spec.lyNose);
    const int32_t underDoor = std::min<int32_t>(spec.ly, spec.lyDoor);
    uint32_t tall = 0, mid = 0, low = 0;
    for (uint32_t jb : *bc) {
        const int32_t h = blockOf(jb).baseHeight;
        if (h > underNose) ++tall;
        else if (h > underDoor) ++mid;
        else ++low;
    }
    const uint32_t jd = bc->empty() ? 0 : blockOf((*bc)[0]).jdBase;
    // Masks keep each count inside its field, 16 bits for tall and 8 each for mid and low.
    // Example: tall 2, mid 1, low 3 give 0x00020103.
    const uint32_t classes = (tall & 0xFFFF) << 16 | (mid & 0xFF) << 8 | (low & 0xFF);
    // An empty bc yields jd 0 in the low half.
    return uint64_t{classes} << 32 | jd;
}

int32_t Br::mixedBlockCount(const Br& br) {
    int32_t n = 0;
    for (Bc bc : br.bcs)
        for (uint32_t jb : *bc)
            if (B::enul(blockOf(jb)).size() > 1) ++n;
    return n;
}

int32_t Br::unitCount(const Br& br) {
    uint32_t n = 0;
    for (Bc bc : br.bcs) n += bcUnitCount(bc);
    return static_cast<int32_t>(n);
}

Gywt Br::gywt(const Br& br) {
    std::vector<Gywt> pairs;
    pairs.reserve(br.bcs.size());
    for (Bc bc : br.bcs) pairs.push_back(bcGywt(bc));
    return combineGywt(pairs);
}

bool Br::qAllBased(const Br& br) {
    for (Bc bc : br.bcs)
        for (uint32_t jb : *bc)
            if (!blockOf(jb).hasBase()) return false;
    return true;
}

bool Br::qWithin(const Br& a, const Br& b) {
    // The area comparison runs first, and the list test runs only when it holds.
    return theDMaster.totalArea(a.dnc) <= theDMaster.totalArea(b.dnc) && JnList::isWithin(a.dnc, b.dnc);
}

bool Br::qContains(const Br& a, const Br& b) {
    return theDMaster.totalArea(a.dnc) >= theDMaster.totalArea(b.dnc) && JnList::contains(a.dnc, b.dnc);
}

std::vector<uint64_t> Br::heightClassPairs(const Br& br, int32_t jCtrSpec) {
    std::vector<uint64_t> pairs;
    pairs.reserve(br.bcs.size());
    for (Bc bc : br.bcs) pairs.push_back(bcHeightClasses(bc, jCtrSpec));
    return pairs;
}

QokFail gQokFail(const Br& br, const HeightCaps& caps) {
    const std::vector<uint32_t>& dncIds = *JnList::ids(br.dnc);
    for (size_t i = 0; i < br.bcs.size(); ++i) {
        const std::vector<uint32_t>& bc = *br.bcs[i];
        // A bc past the end of the dnc ids reports jd 0.
        const uint32_t jd = i < dncIds.size() ? dncIds[i] : 0;
        // A missing or mismatched caps list fails before any height is read, with id, h, hcap and
        // overshoot left at 0.
        if (i >= caps.size() || caps[i].size() != bc.size()) {
            QokFail f;
            f.found = true;
            f.ijd = static_cast<uint32_t>(i);
            f.jd = jd;
            f.jb = bc.empty() ? 0 : bc[0];
            return f;
        }
        const std::vector<int16_t>& c = caps[i];
        // An empty caps list here matches an empty bc, which has nothing to check.
        if (c.empty()) continue;
        // Fast pass: when caps never rise, only the last (smallest) cap is compared, and only with
        // the first block's height.
        if (qNonIncreasing(c) && c.back() >= blockOf(bc[0]).baseHeight) continue;
        // The scan runs backward, so the last failing position is reported. Example: caps {10, 8}
        // and heights {9, 9} miss the fast pass (8 < 9), then j = 1 fails with overshoot 1.
        for (size_t j = c.size(); j-- > 0;) {
            const int16_t h = blockOf(bc[j]).baseHeight;
            if (c[j] < h) {
                return QokFail{true,  static_cast<uint32_t>(i), jd, static_cast<uint32_t>(j), bc[j], h, c[j],
                               static_cast<int16_t>(h - c[j])};
            }
        }
    }
    // Reached when every bc passed, so found stays false.
    return {};
}

bool qok(const Br& br, const HeightCaps& caps) { return !gQokFail(br, caps).found; }

std::vector<const JnList*> gJnListsByArea(const std::vector<Br>& candidates) {
    JnListSet distinct;
    for (const Br& br : candidates) distinct.insert(br.dnc);
    std::vector<const JnList*> lists(distinct.begin(), distinct.end());
    // Duplicates are dropped by the set, then theDMaster orders the lists by total area.
    theDMaster.sortByArea(lists);
    return lists;
}
