/*
 * Sets up and maintains a container load: a new or cleared load gets every article in scope, the
 * start container, empty blocks and flat lists, and no order context. It also gathers units and
 * article indices from the placed blocks and flat lists. From block positions it derives the z
 * stops along each side wall and the rows between them. Snapshots copy the container, blocks, flat
 * lists and light state, and restore them.
 */
#include "load/ctr_load.h"

#include <set>
#include <utility>

#include "config/account_profile.h"
#include "masters/ctr_spec_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"

namespace {

ArtJeList allArticlesScope() {
    std::vector<uint32_t> arts(theArtMaster.arts.size());
    for (size_t i = 0; i < arts.size(); ++i) arts[i] = static_cast<uint32_t>(i);
    return artJeListOf(arts);
}

// The container a new load starts from: specification 0, 26 t, no target
// volume; a blank one of specification 0 while no specification is loaded.
Ctr startCtr() {
    // With no specification loaded, derive would throw, so the container is returned underived
    // with only its index set.
    if (theCtrSpecMaster.specs.empty()) {
        Ctr c;
        c.jCtrSpec = 0;
        return c;
    }
    return Ctr(0, CtrLoad::kDefaultWeight, int64_t{0});
}

}  // namespace

CtrLoad::CtrLoad() {
    articleScope = allArticlesScope();
    ctr = startCtr();
    baMap = BaMap();
    flatLists.clear();
    stopWarnings.clear();
    if (!theAccountProfile.isG7 && !theAccountProfile.isJ7) rebuildPvs();
    viewCache.reset();
    ctrLit.reset();
    clearOrderContext();
}

void CtrLoad::clear() {
    // A new load's scope and container; the selection, saved articles, wall
    // marks and relight statistics stay.
    const CtrLoad fresh;
    articleScope = fresh.articleScope;
    ctr = fresh.ctr;
    baMap = BaMap();
    // Swapping with an empty list also gives up the old lists' storage, which clear() alone need
    // not do.
    FlatLists().swap(flatLists);
    stopWarnings.clear();
    if (!theAccountProfile.isG7 && !theAccountProfile.isJ7) rebuildPvs();
    viewCache.reset();
    ctrLit.reset();
    clearOrderContext();
}

const CtrSpec& CtrLoad::ctrSpec() const { return ctr.spec(); }

std::set<int32_t> CtrLoad::loadedJaSet() const {
    std::set<int32_t> jas;
    for (const auto& [iib, ba] : baMap)
        for (const Ua& ua : ba.layout.uas) jas.insert(ua.ja);
    for (const FlatItems& items : flatLists)
        for (const FlatItem& item : items)
            for (const auto& [ja, n] : item.counts) jas.insert(static_cast<int32_t>(ja));
    return jas;
}

// The pointers reach into the blocks' unit lists and stay valid only while neither baMap nor those
// lists change.
std::vector<Ua*> CtrLoad::allUas() {
    std::vector<Ua*> out;
    for (auto& [iib, ba] : baMap)
        for (Ua& ua : ba.layout.uas) out.push_back(&ua);
    return out;
}

std::vector<const Ua*> CtrLoad::allUas() const {
    std::vector<const Ua*> out;
    for (const auto& [iib, ba] : baMap)
        for (const Ua& ua : ba.layout.uas) out.push_back(&ua);
    return out;
}

bool CtrLoad::qOrderCut() const { return orderCut != nullptr && orderCut->qValid(); }

// A valid cut on the default order sheet does not count as having an order cut.
bool CtrLoad::qHasOrderCut() const { return qOrderCut() && orderCut->sheet != &theDefaultOrderSheet; }

std::optional<OrderSheet*> CtrLoad::orderSheet() const {
    if (!qOrderCut()) return std::nullopt;
    return orderCut->sheet;
}

void CtrLoad::clearOrderContext() {
    orderCut = nullptr;
    orderPackIndex = -1;
    packShipDay = 0;
    packOtd = 0;
    rpLists.clear();
    sectionSets.clear();
}

void CtrLoad::cookZStops() {
    const int32_t width = ctrSpec().lx;
    // A block counts at wall 0 when its left edge lies within the first fifth of the width, and at
    // wall 1 when its right edge lies within the last fifth: width 2350 gives 470, so x0 ≤ 470 or
    // x1 ≥ 1880.
    const int32_t fifth = width / 5;
    std::set<int16_t> stops0;
    std::set<int16_t> stops1;
    for (const auto& [id, ba] : baMap) {
        const BlockPos& p = ba.cPos();
        if (p.x0 <= fifth) stops0.insert({p.z0, p.z1});
        if (p.x1 >= width - fifth) stops1.insert({p.z0, p.z1});
    }
    wallEdges0.assign(stops0.begin(), stops0.end());
    wallEdges1.assign(stops1.begin(), stops1.end());
    recomputeRows();
}

void CtrLoad::recomputeRows() {
    std::set<std::pair<int16_t, int16_t>> ranges;
    for (const auto& [id, ba] : baMap) ranges.emplace(ba.cPos().z0, ba.cPos().z1);
    // A row is a pair of neighbouring stops that matches some block's exact z range: stops 0,
    // 1200, 2400 with blocks spanning 0..1200 and 0..2400 give only the row 0..1200.
    auto rowsOf = [&](const std::vector<int16_t>& stops, std::vector<LRange>& rows) {
        rows.clear();
        for (size_t i = 0; i + 1 < stops.size(); ++i)
            if (ranges.count({stops[i], stops[i + 1]}) != 0) rows.push_back(LRange{stops[i], stops[i + 1]});
    };
    rowsOf(wallEdges0, wallMarks0);
    rowsOf(wallEdges1, wallMarks1);
}

CtrLoadSnapshot::CtrLoadSnapshot(const Ctr& c, const BaMap& m, const FlatLists& f, const CtrLit& lit)
    : ctr(c), baMap(m), flatLists(f), qok(lit.qOk), sections(lit.sections) {}

void CtrLoadSnapshot::restoreTo(Ctr& c, BaMap& m, FlatLists& f, CtrLit& lit) {
    // The address checks skip self-assignment when restoring into the snapshot's own members.
    if (&c != &ctr) c = ctr;
    // A container of no loaded specification has no seed to derive.
    if (c.jCtrSpec >= 0 && static_cast<size_t>(c.jCtrSpec) < theCtrSpecMaster.specs.size()) c.refreshK7Seed();
    if (&m != &baMap) m = baMap;
    if (&f != &flatLists) f = flatLists;
    lit.qOk = qok;
    if (&lit.sections != &sections) lit.sections = sections;
}
