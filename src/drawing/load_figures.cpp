/*
 * Computes a load's summary figures by walking its blocks' units and its flat lists. ncpByJa and
 * uaCountByJa build the per-article maps that extrasByJa, the volume and weight sums and the
 * article lists reuse, and each call rebuilds them from scratch. Volume and weight take each
 * article's piece count times a unit value, divided by the pieces per unit, reading the article
 * and unit-entry masters. The weight centre goes through uaWeight and combineWeightCentres twice:
 * first the units within a block, then the blocks across the load.
 */
#include "drawing/load_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "config/account_profile.h"
#include "orders/order_row.h"
#include "masters/ctr_spec.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "solver/blocks/block_type.h"
#include "solver/recipes/box_type.h"
#include "solver/stacks/ep_memo.h"

namespace {

// The value of one unit of the article, by the mode's own-value rule.
int64_t unitVolume(const Art& art, int32_t mode) {
    // je indexes theEMaster.es directly, so it must be -1 or a valid entry index; no bounds check
    // is made here.
    if (mode == 1 && art.qVolOwn) return art.volOwn;
    if (art.je == -1) return gArtT(art).volume;
    return theEMaster.es[static_cast<size_t>(art.je)].volNet;
}

// Same fallback order as unitVolume, with the own weight and gEWeight of the unit entry.
int64_t unitWeight(const Art& art, int32_t mode) {
    if (mode == 1 && art.qWtOwn) return art.wtOwn;
    if (art.je == -1) return gArtT(art).weight;
    return gEWeight(theEMaster.es[static_cast<size_t>(art.je)]);
}

// Pieces per unit that turn a unit's value into a piece's: 1 in the G7
// family and for an article without a unit entry.
int64_t piecesPerUnit(const Art& art) {
    // A unit entry whose ncp is 0 or negative also falls back to 1, so the divisions in the sums
    // never divide by zero.
    if (theAccountProfile.isG7 || art.je == -1) return 1;
    const int32_t ncp = gEEy(theEMaster.es[static_cast<size_t>(art.je)]).ncp;
    return ncp > 0 ? ncp : 1;
}

// The division is done once per article, after the 64-bit multiply. Example: 5 pieces of unit
// value 1000 with 3 per unit add 5000 / 3 = 1666, not 5 x 333.
template <typename ValueOf>
int64_t loadedSum(const JnMap& ncp, ValueOf valueOf) {
    int64_t sum = 0;
    for (const auto& [ja, n] : ncp) {
        if (ja >= theArtMaster.arts.size()) continue;  // a placeholder unit has no article
        const Art& art = theArtMaster.arts[ja];
        sum += int64_t{n} * valueOf(art) / piecesPerUnit(art);
    }
    return sum;
}

}  // namespace

JnMap ncpByJa(const CtrLoad& load) {
    // Starts from the flat lists' counts and adds each block article's pieces on top, so an
    // article present in both is summed.
    JnMap out = flatLoadNcpByJa(load.flatLists);
    for (const auto& [ja, n] : baMapNcpByJa(load.baMap)) out[static_cast<uint32_t>(ja)] += n;
    return out;
}

JnMap uaCountByJa(const CtrLoad& load) {
    JnMap out;
    // Only layout units are counted, so articles that appear only in the flat lists never show up
    // here.
    for (const auto& [iib, ba] : load.baMap)
        for (const Ua& ua : ba.layout.uas) out[static_cast<uint32_t>(ua.ja)] += 1;
    return out;
}

JnMap extrasByJa(const CtrLoad& load) {
    const JnMap pieces = ncpByJa(load);
    JnMap out;
    for (const auto& [ja, units] : uaCountByJa(load)) {
        const auto it = pieces.find(ja);
        const int32_t n = it == pieces.end() ? 0 : it->second;
        const int32_t perUnit = ja < theArtMaster.arts.size() ? gArtNcp(theArtMaster.arts[ja]) : 0;
        // Example: 3 units holding 25 pieces of an article with 10 per unit make whole = 2, so the
        // surplus is 1. An article outside the master, or with a per-unit count of 0, gets whole =
        // 0, so every one of its units counts as surplus.
        const int32_t whole = perUnit > 0 ? n / perUnit : 0;
        if (units - whole > 0) out[ja] = units - whole;
    }
    return out;
}

int64_t loadedVolume(const CtrLoad& load, int32_t mode) {
    return loadedSum(ncpByJa(load), [mode](const Art& art) { return unitVolume(art, mode); });
}

// Repeats loadedSum's loop inline with unitWeight in place of unitVolume.
int64_t loadedWeight(const CtrLoad& load, int32_t mode) {
    int64_t sum = 0;
    for (const auto& [ja, n] : ncpByJa(load)) {
        if (ja >= theArtMaster.arts.size()) continue;
        const Art& art = theArtMaster.arts[ja];
        sum += int64_t{n} * unitWeight(art, mode) / piecesPerUnit(art);
    }
    return sum;
}

std::vector<int32_t> blockArticles(const CtrLoad& load) {
    std::vector<int32_t> out;
    // Only the keys are kept; the counts are dropped.
    for (const auto& [ja, n] : uaCountByJa(load)) out.push_back(static_cast<int32_t>(ja));
    return out;
}

std::vector<int32_t> loadedArticles(const CtrLoad& load) {
    std::vector<int32_t> out;
    for (const auto& [ja, n] : ncpByJa(load)) out.push_back(static_cast<int32_t>(ja));
    return out;
}

std::map<RcvUnitKey, JnMap> ncpByRcvKey(const CtrLoad& load) {
    std::map<RcvUnitKey, JnMap> out;
    for (const auto& [iib, ba] : load.baMap)
        for (const Ua& ua : ba.layout.uas) {
            // The order row supplies both the receiver key and the article, so the unit's own ja
            // plays no part here.
            const OrderRow& row = ua.orderRow();
            out[row.rcvKey][static_cast<uint32_t>(row.ja)] += ua.ncp();
        }
    return out;
}

// Reads the unit entry directly, so the mode and the article's own weight play no part, and a
// per-unit count below 1 is raised to 1. Example: entry weight 12000 g with 4 per unit and a unit
// of 3 pieces gives 9000.
int32_t uaWeight(const Ua& ua) {
    if (ua.ja < 0 || static_cast<size_t>(ua.ja) >= theArtMaster.arts.size()) return 0;
    const Art& art = theArtMaster.arts[static_cast<size_t>(ua.ja)];
    if (art.je == -1) return 0;
    const E& e = theEMaster.es[static_cast<size_t>(art.je)];
    const int32_t perUnit = std::max(1, gEEy(e).ncp);
    return static_cast<int32_t>(int64_t{gEWeight(e)} * ua.ncp() / perUnit);
}

WeightCentre combineWeightCentres(const std::vector<WeightCentre>& parts) {
    // A single part is returned unchanged, without the rounding path. The sums are kept in double
    // so weight x coordinate cannot overflow. Example: 100 g at x 0 and 300 g at x 1000 give x =
    // 300000 / 400 = 750.
    if (parts.size() == 1) return parts.front();
    WeightCentre out;
    double sx = 0, sz = 0, sy = 0;
    int64_t total = 0;
    for (const WeightCentre& p : parts) {
        total += p.weight;
        sx += double{1.0} * p.weight * p.x;
        sz += double{1.0} * p.weight * p.z;
        sy += double{1.0} * p.weight * p.y;
    }
    out.weight = static_cast<int32_t>(total);
    // With a zero total the coordinates stay 0 instead of dividing by zero.
    if (total == 0) return out;
    out.x = static_cast<int16_t>(std::lround(sx / static_cast<double>(total)));
    out.z = static_cast<int16_t>(std::lround(sz / static_cast<double>(total)));
    out.y = static_cast<int16_t>(std::lround(sy / static_cast<double>(total)));
    return out;
}

WeightCentre weightCentre(const CtrLoad& load) {
    std::vector<WeightCentre> blocks;
    for (const auto& [iib, ba] : load.baMap) {
        // The block's units as placed: each unit's box centre, by its weight.
        const std::vector<UnitView> views = ba.unitViews(load.blockSideFlags(ba), &load);
        std::vector<WeightCentre> units;
        // Views and units are paired by index, and the loop stops at the shorter of the two lists.
        for (size_t i = 0; i < views.size() && i < ba.layout.uas.size(); ++i) {
            const Cuboid& c = views[i].box.box;
            WeightCentre u;
            u.weight = uaWeight(ba.layout.uas[i]);
            // The box centre in whole millimetres (halves truncated).
            u.x = static_cast<int16_t>((c.x0 + c.x1) / 2);
            u.z = static_cast<int16_t>((c.z0 + c.z1) / 2);
            u.y = static_cast<int16_t>((c.y0 + c.y1) / 2);
            units.push_back(u);
        }
        // A block with no units is skipped, so it adds no point at (0, 0, 0).
        if (!units.empty()) blocks.push_back(combineWeightCentres(units));
    }
    if (blocks.empty()) return WeightCentre{};
    // The blocks are combined by their summed weights, so the result is the flat weighted mean
    // apart from the rounding of each block's centre.
    return combineWeightCentres(blocks);
}
