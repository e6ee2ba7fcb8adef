/*
 * Derives unit sections, per-section article counts and section z ranges for a load. In order-cut
 * mode a unit's section is the index of the RP list holding its receiver key; otherwise it is the
 * unit's iSection. requestsFromLayout and ncpByJaPerSection build article-to-piece maps per
 * section, which layoutMatches compares with expected maps. sectionRanges collects the z span of
 * each section, and sectionForRange maps a z span back to a section for the edit rules.
 */
#include "edit/sections.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "config/account_profile.h"
#include "solver/blocks/b_layout.h"

namespace {

using SectionMaps = std::vector<std::map<int32_t, int32_t>>;

// Zero entries are dropped so a map holding only zeros compares equal to an empty one.
void dropZeroCounts(SectionMaps& maps) {
    for (auto& m : maps) std::erase_if(m, [](const auto& e) { return e.second == 0; });
}

}  // namespace

int32_t CtrLoad::sectionOfUa(const Ua& ua) const {
    if (!qOrderCut()) return ua.iSection;
    // An unbound unit is judged by its remembered section key, a bound one by its row's receiver.
    const RcvUnitKey key = ua.qUnbound() ? ua.mSectionRqe : ua.rqe();
    if (key == kNoRcvUnitKey)
        return static_cast<uint32_t>(ua.iSection) < rpLists.size() ? ua.iSection : -1;
    // The first list holding the key wins.
    for (size_t i = 0; i < rpLists.size(); ++i)
        for (RcvUnitKey k : rpLists[i])
            if (equalU32(k, key)) return static_cast<int32_t>(i);
    return -1;
}

SectionMaps CtrLoad::ncpByJaPerSection() const {
    // G7 sums every flat item's counts into one map, ignoring sections.
    if (theAccountProfile.isG7) {
        std::map<int32_t, int32_t> m;
        for (const FlatItems& items : flatLists)
            for (const FlatItem& item : items)
                for (const auto& [ja, n] : item.counts) m[static_cast<int32_t>(ja)] += n;
        return {m};
    }
    std::map<int32_t, std::map<int32_t, int32_t>> bySection;
    int32_t highest = -1;
    for (const auto& [iib, ba] : baMap)
        for (const Ua& ua : ba.layout.uas) {
            // Units without a section are left out of every map.
            if (ua.iSection < 0) continue;
            bySection[ua.iSection][ua.ja] += ua.ncp();
            highest = std::max(highest, ua.iSection);
        }
    // In 64 bits: the highest section may be INT32_MAX (a load read from a
    // file refuses sections past kSectionLimit, but an edited one may not).
    const int64_t n = std::max<int64_t>({1, ctrLit.sectionCount(), int64_t{highest} + 1});
    // Covers the highest section used, the lit section count and at least one entry; e.g. units in
    // sections 0 and 3 with 2 lit sections give 4 maps, with maps 1 and 2 empty.
    SectionMaps out(static_cast<size_t>(n));
    for (auto& [s, m] : bySection) out[static_cast<size_t>(s)] = std::move(m);
    return out;
}

SectionMaps CtrLoad::requestsFromLayout() const {
    if (!qOrderCut()) return ncpByJaPerSection();
    const size_t n = rpLists.size();
    SectionMaps out(n);
    std::map<int32_t, int32_t> extra;
    for (const auto& [iib, ba] : baMap)
        for (const Ua& ua : ba.layout.uas) {
            const auto s = static_cast<uint32_t>(sectionOfUa(ua));
            (s < n ? out[s] : extra)[ua.ja] += ua.ncp();
        }
    // Units whose section names no list are pooled in one trailing map, added only when it holds
    // something.
    if (!extra.empty()) out.push_back(std::move(extra));
    return out;
}

// Compares only the first n maps, with zero counts dropped; in plain mode a non-empty map past n
// fails the match, while order-cut mode ignores them.
bool layoutMatches(const CtrLoad& load, int32_t n, const SectionMaps& expected) {
    SectionMaps got = load.requestsFromLayout();
    dropZeroCounts(got);
    // A negative n counts as 0.
    const size_t count = n < 0 ? 0 : static_cast<size_t>(n);
    if (!load.qOrderCut())
        for (size_t s = count; s < got.size(); ++s)
            if (!got[s].empty()) return false;
    got.resize(count);
    return got == expected;
}

SectionRanges CtrLoad::sectionRanges() const {
    SectionRanges ranges;
    for (const auto& [iib, ba] : baMap) {
        const std::optional<int32_t> s = ba.commonSection();
        // Blocks whose units do not agree on one section add no range.
        if (!s) continue;
        const LRange r(ba.cPos().z0, ba.cPos().z1);
        // A later block of the same section widens the range to cover both spans.
        auto [it, fresh] = ranges.emplace(*s, r);
        if (!fresh) {
            it->second.lo = std::min(it->second.lo, r.lo);
            it->second.hi = std::max(it->second.hi, r.hi);
        }
    }
    return ranges;
}

// Tries in order: the lowest section whose range holds r, 0 when there are no ranges, the highest
// section starting at or before r.lo, the lowest ending at or after r.hi, else 0; e.g. ranges 0 at
// [0, 5000] and 1 at [5000, 9000] with r [4000, 6000] give 0.
int32_t CtrLoad::sectionForRange(LRange r, const SectionRanges& ranges) {
    for (const auto& [s, range] : ranges)
        if (range.lo <= r.lo && r.hi <= range.hi) return s;
    if (ranges.empty()) return 0;
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it)
        if (it->second.lo <= r.lo) return it->first;
    for (const auto& [s, range] : ranges)
        if (range.hi >= r.hi) return s;
    return 0;
}

RcvUnitKey CtrLoad::nearestKeyedBlockRqe(uint32_t iib) const {
    const auto found = baMap.find(iib);
    // An unknown block id throws rather than returning no key.
    if (found == baMap.end()) throw std::out_of_range("invalid map<K, T> key");
    const BlockPos& pos = found->second.cPos();
    // Gap -> the block asked for it; a later block at the same gap replaces
    // the earlier one.
    std::map<int16_t, const Ba*> byGap;
    for (const auto& [id, ba] : baMap) {
        if (id == iib) continue;
        const BlockPos& p = ba.cPos();
        int32_t gap = 0;
        // Overlapping z spans give gap 0; otherwise the gap is the distance between the nearer
        // ends.
        if (p.z1 < pos.z0)
            gap = pos.z0 - p.z1;
        else if (pos.z1 < p.z0)
            gap = p.z0 - pos.z1;
        byGap[static_cast<int16_t>(gap)] = &ba;
    }
    // Gaps ascend, so the nearest block carrying a receiver key wins and nearer blocks without one
    // are skipped.
    for (const auto& [gap, ba] : byGap) {
        const RcvUnitKey key = ba->firstRqe();
        if (key != kNoRcvUnitKey) return key;
    }
    return kNoRcvUnitKey;
}

int32_t CtrLoad::rpIndexOfKey(RcvUnitKey key) const {
    for (size_t i = 0; i < rpLists.size(); ++i)
        for (RcvUnitKey k : rpLists[i])
            if (equalU32(k, key)) return static_cast<int32_t>(i);
    // The list count stands for not found; callers test the index against it.
    return static_cast<int32_t>(rpLists.size());
}

bool CtrLoad::qPathInSection(const Ba& ba, const SlotPath& path, int32_t section) const {
    // Section -1 accepts every path.
    if (section == -1) return true;
    if (!path.qValid()) return false;
    const std::vector<int32_t> flats = gJpathLayerFlats(ba.layout, path);
    // A path with no flat layers belongs to no section.
    if (flats.empty()) return false;
    const bool orderCutMode = qOrderCut();
    for (int32_t i : flats) {
        // A flat layer past the unit list has no unit in the section.
        if (i < 0 || static_cast<size_t>(i) >= ba.layout.uas.size()) return false;
        const Ua& ua = ba.layout.uas[static_cast<size_t>(i)];
        // Every flat layer's unit must name the section; one mismatch fails the path.
        if ((orderCutMode ? sectionOfUa(ua) : ua.iSection) != section) return false;
    }
    return true;
}
