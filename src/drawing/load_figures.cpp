#include "drawing/load_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "config/account_profile.h"
#include "config/settings.h"
#include "orders/order_row.h"
#include "core/std_errors.h"
#include "masters/ctr_spec.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "solver/blocks/block_type.h"
#include "solver/blocks/side_avoid_geom.h"
#include "solver/recipes/box_type.h"
#include "solver/stacks/ep_memo.h"

namespace {

// The value of one unit of the article, by the mode's own-value rule.
int64_t unitVolume(const Art& art, int32_t mode) {
    if (mode == 1 && art.qVolOwn) return art.volOwn;
    if (art.je == -1) return gArtT(art).volume;
    return theEMaster.es[static_cast<size_t>(art.je)].volNet;
}

int64_t unitWeight(const Art& art, int32_t mode) {
    if (mode == 1 && art.qWtOwn) return art.wtOwn;
    if (art.je == -1) return gArtT(art).weight;
    return gEWeight(theEMaster.es[static_cast<size_t>(art.je)]);
}

// Pieces per unit that turn a unit's value into a piece's: 1 in the G7
// family and for an article without a unit entry.
int64_t piecesPerUnit(const Art& art) {
    if (theAccountProfile.isG7 || art.je == -1) return 1;
    const int32_t ncp = gEEy(theEMaster.es[static_cast<size_t>(art.je)]).ncp;
    return ncp > 0 ? ncp : 1;
}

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

JnMap CtrLoad::ncpByJa() const {
    JnMap out = flatLoadNcpByJa(flatLists);
    for (const auto& [ja, n] : baMapNcpByJa(baMap)) out[static_cast<uint32_t>(ja)] += n;
    return out;
}

JnMap CtrLoad::uaCountByJa() const {
    JnMap out;
    for (const auto& [iib, ba] : baMap)
        for (const Ua& ua : ba.layout.uas) out[static_cast<uint32_t>(ua.ja)] += 1;
    return out;
}

JnMap CtrLoad::extrasByJa() const {
    const JnMap pieces = ncpByJa();
    JnMap out;
    for (const auto& [ja, units] : uaCountByJa()) {
        const auto it = pieces.find(ja);
        const int32_t n = it == pieces.end() ? 0 : it->second;
        const int32_t perUnit = ja < theArtMaster.arts.size() ? gArtNcp(theArtMaster.arts[ja]) : 0;
        const int32_t whole = perUnit > 0 ? n / perUnit : 0;
        if (units - whole > 0) out[ja] = units - whole;
    }
    return out;
}

int64_t CtrLoad::loadedVolume(int32_t mode) const {
    return loadedSum(ncpByJa(), [mode](const Art& art) { return unitVolume(art, mode); });
}

int64_t CtrLoad::loadedWeight(int32_t mode) const {
    int64_t sum = 0;
    for (const auto& [ja, n] : ncpByJa()) {
        if (ja >= theArtMaster.arts.size()) continue;
        const Art& art = theArtMaster.arts[ja];
        sum += int64_t{n} * unitWeight(art, mode) / piecesPerUnit(art);
    }
    return sum;
}

void CtrLoad::clear() {
    // A new load's scope and container; the selection, saved articles, wall
    // marks and relight statistics stay.
    const CtrLoad fresh;
    articleScope = fresh.articleScope;
    ctr = fresh.ctr;
    baMap = BaMap();
    FlatLists().swap(flatLists);
    stopWarnings.clear();
    if (!theAccountProfile.isG7 && !theAccountProfile.isJ7) rebuildPvs();
    viewCache.reset();
    ctrLit.reset();
    clearOrderContext();
}

bool CtrLoad::qReverseFallbackPair(const Ba& ba) const {
    if (!theSettings.qTransitionSectionReverseFallback) return false;
    const std::vector<Ua>& uas = ba.layout.uas;
    if (uas.size() != 2) return false;
    const B& b = ba.b();
    if (!b.hasBase()) return false;
    const Ep& ep = B::baseEp(b);
    if (ep.size() != 2) return false;
    for (Jje e : ep.elements)
        if (jjeKind(e) != kJjeUe) return false;
    if (!uas[0].qWhole() || !uas[1].qWhole()) return false;
    // Two unit layers: the lower resting on nothing, the upper on exactly
    // the lower.
    const std::vector<std::vector<uint32_t>> below = B::layerFlatSupports(b);
    if (below.size() != 2 || !below[0].empty() || below[1] != std::vector<uint32_t>{0}) return false;
    const int32_t lower = sectionOfUa(uas[0]);
    const int32_t upper = sectionOfUa(uas[1]);
    return lower != -1 && upper != -1 && lower == upper + 1;
}

bool CtrLoad::qBaHeightOk(const Ba& ba) const {
    const CtrSpec& spec = ctrSpec();
    const BlockPos& p = ba.cPos();
    const Rect4 r = p.rect();
    const B& b = ba.b();
    const int32_t top = int32_t{p.y} + b.baseHeight;
    if (top <= static_cast<int16_t>(spec.sideValueAt(r))) return true;
    if (top > spec.ly || spec.reachesDoorZone(r)) return false;
    const Corner flags = blockSideFlags(ba);
    for (int side : spec.noseSidesHit(r))
        if (!qBClearsCorner(spec, b, DvPlace{r, p.y}, flags, side)) return false;
    return true;
}

std::vector<WStr> CtrLoad::checkStops(const Ba& ba) const {
    const B& b = ba.b();
    const std::vector<SlotPath> paths = B::layerFlatJpaths(b);
    const std::vector<std::vector<uint32_t>> below = B::layerFlatSupports(b);
    const size_t n = paths.size();
    if (n == 0) return {};
    std::vector<std::optional<int32_t>> lo(n), hi(n), under(n);
    for (size_t i = 0; i < n; ++i)
        for (int32_t k : gJpathLayerFlats(ba.layout, paths[i])) {
            if (k < 0 || static_cast<size_t>(k) >= ba.layout.uas.size()) continue;
            const int32_t s = sectionOfUa(ba.layout.uas[static_cast<size_t>(k)]);
            if (s == -1) continue;
            lo[i] = lo[i] ? std::min(*lo[i], s) : s;
            hi[i] = hi[i] ? std::max(*hi[i], s) : s;
        }
    bool mixed = false;
    for (size_t i = 0; i < n; ++i)
        if (lo[i] && hi[i] && *lo[i] != *hi[i]) mixed = true;
    bool fallback = false;
    for (size_t k = 0; k < n; ++k) {
        if (k < below.size())
            for (uint32_t j : below[k]) {
                if (j >= n) continue;
                for (const auto& v : {hi[j], under[j]})
                    if (v) under[k] = under[k] ? std::max(*under[k], *v) : *v;
            }
        if (lo[k] && under[k] && *lo[k] < *under[k]) fallback = true;
    }
    const bool zh = theAccountProfile.chineseUi;
    std::vector<WStr> texts;
    if (fallback && !qReverseFallbackPair(ba)) texts.push_back(zh ? u" 箱段自下而上回落" : u" Stops fall back going up");
    if (mixed) texts.push_back(zh ? u" 同层内箱段不一" : u" Mixed stops in one layer");
    return texts;
}

std::vector<WStr> CtrLoad::checkStacks(uint32_t iib) const {
    const auto it = baMap.find(iib);
    if (it == baMap.end()) throwInvalidMapKey();
    const Ba& ba = it->second;
    std::vector<WStr> texts = ba.checkBaseWidth();
    if (!qBaHeightOk(ba)) texts.push_back(theAccountProfile.chineseUi ? u" 托栋超高" : u" Stack over height");
    if (theSettings.qTransitionSectionCheck)
        for (WStr& t : checkStops(ba)) texts.push_back(std::move(t));
    return texts;
}

bool CtrLoad::qBaStacksOk(uint32_t iib) const { return checkStacks(iib).empty(); }

std::vector<int32_t> CtrLoad::blockArticles() const {
    std::vector<int32_t> out;
    for (const auto& [ja, n] : uaCountByJa()) out.push_back(static_cast<int32_t>(ja));
    return out;
}

std::vector<int32_t> CtrLoad::loadedArticles() const {
    std::vector<int32_t> out;
    for (const auto& [ja, n] : ncpByJa()) out.push_back(static_cast<int32_t>(ja));
    return out;
}

std::map<RcvUnitKey, JnMap> CtrLoad::ncpByRcvKey() const {
    std::map<RcvUnitKey, JnMap> out;
    for (const auto& [iib, ba] : baMap)
        for (const Ua& ua : ba.layout.uas) {
            const OrderRow& row = ua.orderRow();
            out[row.rcvKey][static_cast<uint32_t>(row.ja)] += ua.ncp();
        }
    return out;
}

int32_t uaWeight(const Ua& ua) {
    if (ua.ja < 0 || static_cast<size_t>(ua.ja) >= theArtMaster.arts.size()) return 0;
    const Art& art = theArtMaster.arts[static_cast<size_t>(ua.ja)];
    if (art.je == -1) return 0;
    const E& e = theEMaster.es[static_cast<size_t>(art.je)];
    const int32_t perUnit = std::max(1, gEEy(e).ncp);
    return static_cast<int32_t>(int64_t{gEWeight(e)} * ua.ncp() / perUnit);
}

WeightCentre combineWeightCentres(const std::vector<WeightCentre>& parts) {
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
    if (total == 0) return out;
    out.x = static_cast<int16_t>(std::lround(sx / static_cast<double>(total)));
    out.z = static_cast<int16_t>(std::lround(sz / static_cast<double>(total)));
    out.y = static_cast<int16_t>(std::lround(sy / static_cast<double>(total)));
    return out;
}

WeightCentre CtrLoad::weightCentre() const {
    std::vector<WeightCentre> blocks;
    for (const auto& [iib, ba] : baMap) {
        // The block's units as placed: each unit's box centre, by its weight.
        const std::vector<UnitView> views = ba.unitViews(blockSideFlags(ba), this);
        std::vector<WeightCentre> units;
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
        if (!units.empty()) blocks.push_back(combineWeightCentres(units));
    }
    if (blocks.empty()) return WeightCentre{};
    return combineWeightCentres(blocks);
}
