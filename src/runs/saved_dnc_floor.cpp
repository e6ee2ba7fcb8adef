/*
 * Rebuilds a floor check from a saved load without recomputing it. savedDncFloorJson walks the
 * block map once, counts blocks per section and per floor D, and turns each section's counts into
 * a list. qFloorDncK7 then folds those lists into the container's K7 seed within the floor area
 * and checks the result against the usable length. The JSON reports the counts and the flags; the
 * K7 check runs only when every block had a D.
 */
#include "runs/saved_dnc_floor.h"

#include <map>
#include <optional>

#include "core/id_count.h"
#include "core/jn_list.h"
#include "load/ctr.h"
#include "load/ctr_load.h"
#include "masters/ctr_spec_master.h"
#include "shipment/shipment.h"
#include "solver/blocks/b_memo.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/skeleton/ba.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/d_master.h"

namespace {

// Marks a missing D in both the footprint and the block type's base.
constexpr uint32_t kNoJd = 0xFFFFFFFFu;

// The D a block stands on: its footprint's, else its block type's base D;
// none when both are missing (or the block type is not in the memo).
std::optional<uint32_t> floorJdOf(const Ba& ba) {
    if (ba.footprint.jd != kNoJd) return ba.footprint.jd;
    // The block type index is checked before at(), so an index outside the memo counts as a block
    // with no D.
    if (ba.jb >= theBMemo.size()) return std::nullopt;
    const B& b = theBMemo.at(ba.jb);
    if (!b.hasBase() || b.jdBase == kNoJd) return std::nullopt;
    return b.jdBase;
}

}  // namespace

bool qFloorDncK7(const Ctr& ctr, const std::vector<const JnList*>& lists) {
    k7SizeGuard();
    // A container with no floor area of its own (below 1) falls back to its spec's floor area.
    int32_t budget = ctr.floorArea;
    if (budget < 1) budget = ctr.spec().floorArea;
    Jjk7 h = ctr.k7Seed;
    for (const JnList* list : lists) {
        // Lists with no distinct entries are skipped and leave the state unchanged.
        if (JnList::distinctCount(list) == 0) continue;
        h = djk7(list, h, budget);
        // Stops at the first list that gives no state or an empty one.
        if (h == kNoJjk7 || qK7Empty(h)) return false;
    }
    // Passes only when the smallest length the folded state allows fits within the container's
    // usable length.
    return k7LzMin(h) <= ctr.usableLength;
}

nlohmann::json savedDncFloorJson(const CtrLoad& load) {
    // One walk over the blocks in ascending id.
    std::map<int32_t, JnMap> groups;        // section -> jd -> blocks
    std::map<int32_t, int32_t> blocksIn;    // section -> blocks grouped there
    int32_t missingJd = 0, missingSection = 0;
    for (const auto& [iib, ba] : load.baMap) {
        const std::optional<int32_t> common = ba.commonSection();
        int32_t section = 0;
        // A block with no common section, or with section -1, is still grouped, under section 0,
        // and counted in baMissingSectionCount, so section 0 may mix such blocks with real
        // section-0 blocks.
        if (common && *common != -1) {
            section = *common;
        } else {
            ++missingSection;
        }
        const std::optional<uint32_t> jd = floorJdOf(ba);
        if (!jd) {
            // A block with no D is left out of both groups and blocksIn, so baCount can exceed the
            // sum of the sections' baCount.
            ++missingJd;
            continue;
        }
        ++groups[section][*jd];
        ++blocksIn[section];
    }

    // The sections and their lists, ascending.
    nlohmann::json sections = nlohmann::json::array();
    std::vector<const JnList*> lists;
    // The map iterates in ascending section, so the lists reach qFloorDncK7 in section order.
    for (const auto& [section, jds] : groups) {
        const JnList* list = JnList::fromMap(jds);
        lists.push_back(list);
        int64_t dCount = 0;
        for (const auto& [jd, n] : jds) dCount += n;
        nlohmann::json entry = nlohmann::json::object();
        entry["area"] = theDMaster.totalArea(list);
        entry["baCount"] = blocksIn[section];
        entry["dCount"] = dCount;
        entry["dTypeCount"] = static_cast<int64_t>(jds.size());
        entry["iSection"] = section;
        sections.push_back(std::move(entry));
    }

    // The flags, then the object.
    const bool available = !lists.empty() && missingJd == 0;
    nlohmann::json j = nlohmann::json::object();
    j["baCount"] = static_cast<int64_t>(load.baMap.size());
    j["baMissingJdCount"] = missingJd;
    j["baMissingSectionCount"] = missingSection;
    j["method"] = "saved_BaMap_Bv_DV_jd_grouped_by_first_Ua_iSection";
    j["proxyNote"] = "DNC-only floor check; it does not regenerate B/Br or article assignments.";
    j["qAvailable"] = available;
    j["qBaMapClash"] = qBaMapOverlap(load.baMap);
    // The && skips qFloorDncK7 when unavailable, so the K7 fold never runs on an empty or partial
    // set of lists.
    j["qFloorDncK7"] = available && qFloorDncK7(load.ctr, lists);
    j["sectionCount"] = static_cast<int64_t>(groups.size());
    j["sections"] = std::move(sections);
    return j;
}

nlohmann::json savedDncFloorJson(const Shipment& shipment) { return savedDncFloorJson(shipment.load); }
