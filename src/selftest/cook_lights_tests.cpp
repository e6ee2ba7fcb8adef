/*
 * Self-tests of cooking container lights on the slice world and the block-model world. A load is
 * built with addBaseBlock and refreshed, or a single Ba is inserted directly. CtrLit requests are
 * cooked through CtrLoad::CookCtrLit or Shipment::ApplyFk4Inputs. Each section's pieces per
 * article are then compared, through quantitiesAre, with the requested maps. The order-cut test
 * also checks how cargo stored under an out-of-range section appears in the raw and derived
 * per-section views before the recook.
 */
#include "selftest/cook_lights_tests.h"

#include <optional>
#include <vector>

#include "config/settings.h"
#include "core/date.h"
#include "core/geometry.h"
#include "load/ctr_load.h"
#include "load/rcv_unit_key.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "selftest/edit_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "selftest/order_edit_fixtures.h"
#include "shipment/shipment.h"
#include "solver/skeleton/ba_map.h"

namespace {

// A map holding one article with n pieces.
JnMap one(int32_t ja, int32_t n) {
    JnMap m;
    m[static_cast<uint32_t>(ja)] = n;
    return m;
}

// Pieces per section of the load against the expectation, section by
// section (the same number of sections).
bool quantitiesAre(const CtrLoad& load, const std::vector<JnMap>& expected) {
    // ncpByJaPerSection gives one map per section. Its keys are converted to uint32_t so each
    // section can be compared with a JnMap, and a different section count fails before any map is
    // compared.
    const std::vector<std::map<int32_t, int32_t>> got = load.ncpByJaPerSection();
    if (got.size() != expected.size()) return false;
    for (size_t s = 0; s < got.size(); ++s) {
        JnMap m;
        for (const auto& [ja, n] : got[s]) m[static_cast<uint32_t>(ja)] = n;
        if (m != expected[s]) return false;
    }
    return true;
}

// The slice world's shipment: its container, the two base blocks (sections
// 0 and 1), refreshed.
struct SliceShipment {
    // Members are initialised in declaration order, so f must come first: a, t, s, the piece
    // counts and r are all read from it.
    BTopologyFixture f = makeSliceWorld();
    int32_t a = BTopologyFixture::jaByJe(f.jeBase);
    int32_t t = BTopologyFixture::jaByJe(f.jeTop);
    int32_t s = BTopologyFixture::jaByJe(f.jeTiny);
    int32_t nA = gArtNcp(theArtMaster.at(a));
    int32_t nT = gArtNcp(theArtMaster.at(t));
    // The request has two sections: section 0 asks for the base article only, and section 1 asks
    // for the base plus the top article.
    std::vector<JnMap> r = {one(a, nA), JnMap::fromJnMaps(one(a, nA), one(t, nT))};
    Shipment ship;

    SliceShipment() {
        ship.load.ctr = Ctr(0, 26000000, 0);
        addBaseBlock(f, ship.load, 0, 0);
        addBaseBlock(f, ship.load, 1, 300);
        // Refresh after the direct edits, so data derived from the blocks matches them before any
        // cook.
        ship.load.refreshAfterEdit();
    }
    CtrLit lights(const std::vector<JnMap>& requests) const {
        CtrLit lit;
        lit.setRequests(requests);
        // Only the base and top articles get light rows here.
        lit.syncArticles({static_cast<uint32_t>(a), static_cast<uint32_t>(t)});
        return lit;
    }
    // The panel's apply: no container change, memory kept, history recorded,
    // the second attempt allowed.
    bool apply(const CtrLit& lit) {
        ship.ApplyFk4Inputs(std::nullopt, lit, false, true, true);
        // Success is read back from qHasCtrLoad after the apply.
        return ship.qHasCtrLoad;
    }
};

}  // namespace

void testAnbSolutionMemoryRestoresPreviousTopAdd() {
    SliceShipment w;
    JnMap over = one(w.a, w.nA);
    // Section 1 asks for 300 top loads on top of the base, which the test expects to fail.
    for (int i = 0; i < 300; ++i) JnMap::add(over, one(w.t, w.nT));
    const std::vector<JnMap> o = {one(w.a, w.nA), over};

    const CtrLit seed = w.lights(w.r);
    // Order matters: a valid seed, then the failing over request, then the seed again. The last
    // step shows that the earlier solution comes back.
    unitTestCheck(w.apply(seed), "ANB memory seed top request should cook by current-layout add");
    unitTestCheck(quantitiesAre(w.ship.load, w.r), "ANB memory seed top request quantities changed");
    unitTestCheck(!w.apply(w.lights(o)), "ANB memory over request should fail before restoring previous state");
    unitTestCheck(w.ship.load.baMap.empty(), "ANB memory over request should leave an empty failed layout");
    unitTestCheck(w.apply(seed), "ANB memory should restore previous valid top request");
    unitTestCheck(quantitiesAre(w.ship.load, w.r), "ANB memory restored top request quantities changed");
}

void testAnbLightOptionsPreserveCurrentLayout() {
    SliceShipment w;
    unitTestCheck(w.apply(w.lights(w.r)), "ANB light-options seed request should cook by current-layout add");
    unitTestCheck(!w.ship.load.baMap.empty(), "ANB light-options seed layout should not be empty");
    unitTestCheck(quantitiesAre(w.ship.load, w.r), "ANB light-options seed quantities changed");
    const size_t seedCount = w.ship.load.baMap.size();

    // The lights the load shows after cooking are copied. Each section gets the third article s as
    // well, and every light is turned on.
    CtrLit shown = w.ship.load.ctrLit;
    const std::vector<uint32_t> articles = {static_cast<uint32_t>(w.a), static_cast<uint32_t>(w.t),
                                            static_cast<uint32_t>(w.s)};
    for (CtrLitSection& section : shown.sections) {
        section.syncArticles(articles);
        section.relight({1, 1});
    }
    unitTestCheck(w.apply(shown), "red/green display options should not make a valid layout fail");
    unitTestCheck(w.ship.load.baMap.size() == seedCount,
                  "red/green display options should not empty or rebuild the current layout");
    unitTestCheck(quantitiesAre(w.ship.load, w.r), "red/green display options should preserve requested quantities");
    unitTestCheck(!qBaMapOverlap(w.ship.load.baMap), "red/green display options should preserve non-overlapping layout");
    // Even though no s is loaded, every section of the applied load must still hold a light row
    // for s.
    bool everyRow = true;
    for (const CtrLitSection& section : w.ship.load.ctrLit.sections)
        everyRow = everyRow && section.lights.count(static_cast<uint32_t>(w.s)) > 0;
    unitTestCheck(everyRow, "red/green display options should keep unloaded article light row");
}

void testAnbSameSectionTopAddSmoke() {
    const BTopologyFixture f = makeSliceWorld();
    const int32_t a = BTopologyFixture::jaByJe(f.jeBase);
    const int32_t t = BTopologyFixture::jaByJe(f.jeTop);
    const int32_t nA = gArtNcp(theArtMaster.at(a));
    const int32_t nT = gArtNcp(theArtMaster.at(t));
    const std::vector<JnMap> r = {one(a, nA), JnMap::fromJnMaps(one(a, nA), one(t, nT))};

    CtrLoad load;
    load.ctr = Ctr(0, 26000000, 0);
    addBaseBlock(f, load, 0, 0);
    addBaseBlock(f, load, 1, 300);
    load.refreshAfterEdit();
    // Before any cook, each section holds only the base article, which is what makes the top add a
    // same-section change.
    unitTestCheck(quantitiesAre(load, {one(a, nA), one(a, nA)}), "ANB smoke base current layout section quantities changed");
    unitTestCheck(load.qCanAdd1ul(f.jeTop, 1), "ANB smoke base layout should expose same-section top-add route");

    CtrLit lit;
    lit.setRequests(r);
    lit.syncArticles({static_cast<uint32_t>(a), static_cast<uint32_t>(t)});
    unitTestCheck(load.CookCtrLit(lit), "ANB smoke top request should cook");
    unitTestCheck(quantitiesAre(load, r), "ANB smoke top request should realize requested section quantities");
    // The test reads the value 2 for the top article in section 1 as the green top-add light.
    unitTestCheck(load.ctrLit.sections.at(1).lights.at(static_cast<uint32_t>(t)) == 2,
                  "ANB smoke should show green same-section top-add light after cook");
    // The same lights are cooked again on the layout they produced.
    unitTestCheck(load.CookCtrLit(lit), "ANB smoke exact current-layout recook should stay valid");
    bool topInSection1 = false;
    // Any top unit stored under section 1 satisfies the check.
    for (const Ua* ua : load.allUas()) topInSection1 = topInSection1 || (ua->ja == t && ua->iSection == 1);
    unitTestCheck(topInSection1, "ANB smoke generated solution should include same-section top unit");
}

void testCookCtrLitOrderCutKeepsLayoutOnOutOfRangeSection() {
    RcvMasterGuard receivers;
    const BTopologyFixture f = makeBModelTestWorld();
    const int32_t jaBase = BTopologyFixture::jaByJe(f.jeBase);
    const int32_t jaTop = BTopologyFixture::jaByJe(f.jeTop);
    const int32_t ncpBase = gArtNcp(theArtMaster.at(jaBase));
    const int32_t ncpTop = gArtNcp(theArtMaster.at(jaTop));
    const JnMap r = one(jaBase, ncpBase);

    Ba block = makeTestBaFromB(f.doubleBaseB());
    BTopologyFixture::bindUaJa(block, 0);
    // The second unit is stored under section 2, while the request below has one section, so that
    // unit is out of range.
    block.layout.uas.at(1).iSection = 2;
    CtrLoad load;
    load.ctr = Ctr(0, 26000000, 0);
    load.ctr.setWeightOverride(0);
    baMapInsert(load.baMap, block);

    const RcvUnitKey k = RcvUnitKeys::make(u"UT-ANB-KEEP", false);
    OrderSheet sheet;
    // The order row is dated two days ahead, the same day the cut is made for, so the cut includes
    // it.
    sheet.rows.push_back(makeDatedTestOrderRow(0, jaTop, ncpTop, k, today() + 2));
    sheet.refresh();
    OrderCut cut(&sheet, {k}, 0, today() + 2);
    load.setOrderCut(&cut);
    load.rpLists = {{k}};

    const std::vector<std::map<int32_t, int32_t>> raw = load.ncpByJaPerSection();
    // The raw view spans up to the highest stored section: section 0, an empty section 1 and
    // section 2.
    unitTestCheck(raw.size() == 3, "ANB keep-layout raw view should span to the stored out-of-range section");
    unitTestCheck(raw[1].empty(), "the skipped section number must stay an empty slot, not vanish");
    unitTestCheck(raw[2].count(jaBase) && raw[2].at(jaBase) == ncpBase,
                  "the out-of-range cargo must stay under its own stored section number");
    // The derived view keeps section 0 and appends the out-of-range cargo as one extras bucket.
    const std::vector<std::map<int32_t, int32_t>> derived = load.requestsFromLayout();
    unitTestCheck(derived.size() == 2, "ANB derived view should append a non-empty extras bucket");
    unitTestCheck(derived[0].count(jaBase) && derived[0].at(jaBase) == ncpBase,
                  "ANB derived view should keep in-range cargo in section 0");
    unitTestCheck(derived[1].count(jaBase) && derived[1].at(jaBase) == ncpBase,
                  "ANB derived view should put OOR cargo in the extras bucket");

    CtrLit lit;
    // A single-section request, so the non-empty extras bucket lies beyond every requested
    // section.
    lit.setRequests({JnMap::fromJnMaps(r, r)});
    unitTestCheck(lit.sectionCount() == 1, "ANB keep-layout request should be a single real section");
    const bool cooked = load.CookCtrLit(lit);
    // The order context is cleared right after the cook and before the check, which may throw.
    load.clearOrderContext();
    unitTestCheck(!cooked, "ANB qty recook should reject non-empty extras beyond the request sections");
}
