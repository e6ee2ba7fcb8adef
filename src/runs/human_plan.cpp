/*
 * Computes the whole-unit analysis of a hand-made shipment's load. humanPlanAnalysisJson gathers
 * pieces per article over the whole load and per section, and builds one divisor table over all of
 * those maps. It splits each section map into whole units and their pieces, then records
 * remainders, volumes and two solver checks. unitRemainders and sectionUnitRemainders use the same
 * master lookup as the table, but skip articles of 0 pieces per unit where the table counts them
 * as 1.
 */
#include "runs/human_plan.h"

#include "drawing/load_figures.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "runs/anchor_compare.h"
#include "runs/saved_dnc_floor.h"
#include "shipment/ctr_lit.h"
#include "shipment/shipment.h"
#include "solver/skeleton/ska.h"

namespace {

// Pieces per unit of ja as the master holds them (possibly 0).
int32_t storedPiecesPerUnit(uint32_t ja) {
    // The id is looked up in ncpOfJa while it is in range; ids beyond that table fall back to
    // piecesPerUnitOf.
    if (ja < theArtMaster.ncpOfJa.size()) return theArtMaster.ncpOfJa[ja];
    return theArtMaster.piecesPerUnitOf(ja);
}

// The divisor and factor table of the whole-unit projection over the ids of
// the maps: pieces per unit, an article of 0 counting as 1 (its pieces are
// then whole units of one piece each).
CountTable unitTable(const std::vector<JnMap>& maps) {
    CountTable t;
    for (const JnMap& m : maps)
        for (const auto& [ja, n] : m) {
            // New slots default to 1, so ids that no map holds divide and scale by 1.
            if (ja >= t.size()) t.resize(static_cast<size_t>(ja) + 1, 1);
            const int32_t u = storedPiecesPerUnit(ja);
            // A value of 0 or below becomes 1; for example, 7 pieces of such an article count as 7
            // whole units. An id seen in several maps is written again with the same value.
            t[ja] = u < 1 ? 1 : u;
        }
    return t;
}

int64_t countSum(const JnMap& m) {
    int64_t s = 0;
    for (const auto& [ja, n] : m) s += n;
    return s;
}

}  // namespace

JnMap unitRemainders(const JnMap& pieces) {
    JnMap out;
    for (const auto& [ja, n] : pieces) {
        const int32_t u = storedPiecesPerUnit(ja);
        // Articles of 0 pieces per unit leave no remainder at all. At 12 pieces per unit, 25
        // pieces leave 1, which is kept, and 24 leave 0, which is dropped.
        if (u <= 0) continue;
        const int32_t r = n % u;
        if (r > 0) out[ja] = r;
    }
    return out;
}

JnMap sectionUnitRemainders(const std::vector<JnMap>& sections) {
    JnMap out;
    // Remainders are summed per section. For example, two sections of 5 pieces at 10 per unit give
    // 10 here, even though the total of 10 divides evenly.
    for (const JnMap& section : sections) JnMap::add(out, unitRemainders(section));
    JnMap::dropZeros(out);
    return out;
}

nlohmann::json humanPlanAnalysisJson(Shipment& shipment) {
    const CtrLoad& load = shipment.load;
    // T, W, S, P, R, Rt.
    const JnMap total = ncpByJa(load);
    std::vector<JnMap> bySection;
    for (const auto& section : load.ncpByJaPerSection()) {
        JnMap m;
        for (const auto& [ja, n] : section) m[static_cast<uint32_t>(ja)] = n;
        bySection.push_back(std::move(m));
    }
    std::vector<JnMap> all = bySection;
    // The total is added so the table also covers the ids the total holds.
    all.push_back(total);
    const CountTable u = unitTable(all);
    const std::vector<JnMap> wholeUnits = JnMap::dividedAll(bySection, u);
    // Scaling the whole units back by the same table gives the pieces of the projection, whose
    // volume is summed into wholeUnitProjectionVfr.
    const std::vector<JnMap> wholePieces = JnMap::scaledAll(wholeUnits, u);
    const JnMap sectionRemainders = sectionUnitRemainders(bySection);
    const JnMap totalRemainders = unitRemainders(total);

    // The K7 start test on the whole units, then a fresh cook of the pieces.
    const bool k7Start = qCanStart(load.ctr, wholeUnits);
    bool cooked = false;
    {
        // The cook runs on a new load that copies only the container, so the shipment's own load
        // is not changed. The block ends the fresh load before the JSON is built.
        CtrLoad fresh;
        fresh.ctr = load.ctr;
        CtrLit lit;
        // The cook's requests are the per-section pieces as loaded, not the whole-unit projection.
        lit.setRequests(bySection);
        cooked = fresh.CookCtrLit(lit);
    }

    int64_t projectionVfr = 0;
    for (const JnMap& p : wholePieces) projectionVfr += jnMapVolume(p);
    const JnMap merged = mergeByBaseJa(total);

    nlohmann::json j = nlohmann::json::object();
    // This is the volume of the base-merged total, the value gain attribution reads as the human
    // plan's analysis volume.
    j["analysisVfr"] = jnMapVolume(merged);
    j["baCount"] = static_cast<int64_t>(load.baMap.size());
    j["cookCtrLitWholeUnitProjection"] = cooked;
    j["loadedQty"] = countSum(total);
    j["netVolumeOms"] = loadedVolume(load, 1);
    j["netVolumePms"] = loadedVolume(load, 0);
    // The plan counts as representable by section only when no section leaves a remainder after
    // summing.
    j["qWholeUnitRepresentableBySection"] = JnMap::allZero(sectionRemainders);
    j["qWholeUnitRepresentableInTotal"] = JnMap::allZero(totalRemainders);
    j["qvaK7WholeUnitProjection"] = k7Start;
    j["s8Count"] = static_cast<int64_t>(load.flatLists.size());
    j["savedDncFloor"] = savedDncFloorJson(shipment);
    j["sectionCount"] = static_cast<int64_t>(bySection.size());
    j["sectionFullUnitRemainderQty"] = countSum(sectionRemainders);
    j["sectionFullUnitRemainderVfr"] = jnMapVolume(sectionRemainders);
    j["topLoadedArticles"] = topArticlesJson(merged, 16);
    j["topSectionRemainders"] = topArticlesJson(sectionRemainders, 12);
    j["totalFullUnitRemainderQty"] = countSum(totalRemainders);
    j["totalFullUnitRemainderVfr"] = jnMapVolume(totalRemainders);
    j["wholeUnitProjectionVfr"] = projectionVfr;
    return j;
}
