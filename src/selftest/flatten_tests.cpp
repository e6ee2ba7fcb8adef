/*
 * Self-tests of flattening a container load: each builds a test world, puts unit blocks straight
 * into the load's block map, records owner tallies and request boards, flattens and compares. One
 * test covers when partial pallets may be combined, and one drives the section kernel flattenOne
 * and flattenMulti directly. Tests that attach an order sheet and cut collect their results into
 * flags and clear the order context before any check can throw.
 */
#include "selftest/flatten_tests.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/date.h"
#include "load/ctr_load.h"
#include "load/flatten.h"
#include "load/rcv_unit_key.h"
#include "masters/art_master.h"
#include "masters/art_quantities.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "selftest/edit_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/order_edit_fixtures.h"
#include "shipment/ctr_lit.h"
#include "solver/blocks/b_memo.h"
#include "solver/k7dpp/flatten_search.h"
#include "solver/rows/profile.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

using Board = std::vector<std::map<int32_t, int32_t>>;

// Throws std::runtime_error carrying the sentence when ok is false.
void check(bool ok, const char* sentence) {
    if (!ok) throw std::runtime_error(sentence);
}

// The lowest of the six orientation indices the D allows; 0 when it allows none.
uint8_t firstOrient(uint32_t jd) {
    const D& d = theDMaster.get(jd);
    for (uint8_t o = 0; o < 6; ++o)
        if (d.orients.has(o)) return o;
    return 0;
}

// One unit of the entry with its article and stored section, unbound with
// the stamp, at (x0, z0, y) in the first orientation its D allows, stored
// as block k.
void addUnitBlock(CtrLoad& load, uint32_t k, int32_t jue, int32_t ja, int32_t section, RcvUnitKey stamp,
                  int16_t x0, int16_t z0, int16_t y) {
    Ua ua(static_cast<uint32_t>(jue));
    ua.ja = ja;
    ua.iSection = section;
    ua.mSectionRqe = stamp;
    // The D is found by interning a block for the unit with an empty footprint and reading its
    // base D, so the real footprint below can use that D's first orientation.
    const uint32_t jd = theBMemo.at(Ba::fromUa(ua, DvFootprint()).jb).jdBase;
    Ba ba = Ba::fromUa(ua, DvFootprint(jd, firstOrient(jd), Xzy(x0, z0, y)));
    ba.iib = k;
    // emplace leaves an existing entry untouched, so block k is erased first to let a repeated
    // call replace it.
    load.baMap.erase(k);
    load.baMap.emplace(k, ba);
}

// Owner key -> pieces over every unit.
std::map<BindingKey, int32_t> ownerTally(const CtrLoad& load) { return bindingGroups(load); }

// The light list's requests per section, zero entries removed.
Board litRequests(const CtrLoad& load) {
    Board out;
    for (const CtrLitSection& s : load.ctrLit.sections) {
        std::map<int32_t, int32_t> m;
        // Zero counts are dropped, so a section lit with 0 for an article compares like one
        // without it.
        for (const auto& [ja, n] : s.requests)
            if (n != 0) m[static_cast<int32_t>(ja)] = n;
        out.push_back(m);
    }
    return out;
}

// The block's first unit; map::at and vector::at throw std::out_of_range when block k or its units
// are missing.
Ua& unitOf(CtrLoad& load, uint32_t k) { return load.baMap.at(k).layout.uas.at(0); }

int16_t deepest(const Profile& p) { return std::max({p.d0, p.d1, p.d2}); }

}  // namespace

void testFlattenPreservesUnassignedFreeLoad() {
    const BTopologyFixture f = makeBModelTestWorld();
    setTestCtrDims(500, 500, 400);
    const int32_t top = BTopologyFixture::jaByJe(f.jeTop);
    CtrLoad load;
    load.ctr = Ctr(0, 26000000, 0);
    // Block 0 sits in section 2 and block 1 has section -1, so sectionless cargo lies next to a
    // section whose lower indices are empty.
    addUnitBlock(load, 0, f.jueTop, top, 2, kNoRcvUnitKey, 0, 0, 0);
    addUnitBlock(load, 1, f.jueTop, top, -1, kNoRcvUnitKey, 100, 0, 0);
    // Both baselines are taken before flattening; the layout's board must come back unchanged as
    // the light list's requests.
    const std::map<BindingKey, int32_t> t0 = ownerTally(load);
    const Board r0 = load.requestsFromLayout();
    load.flatten();
    check(ownerTally(load) == t0, "free-load cargo with no section must survive Flatten without gaining a section");
    check(litRequests(load) == r0, "unassigned free-load cargo must not add a board column or shift stored sections");
}

void testFlattenRequiresWholePalletsPerOwner() {
    RcvMasterGuard receivers;
    const BTopologyFixture f = makeBModelTestWorld();
    const int32_t split = BTopologyFixture::jaByJe(f.jeTopSplit);
    const int32_t p = gArtNcp(theArtMaster.at(split));
    OrderSheet sheet;
    std::optional<OrderCut> cut;
    CtrLoad load;
    // Each step below changes one property of the two partial units and checks whether they may
    // still be combined into one pallet.
    check(!load.qFlattenable(), "empty load must not enable Flatten");

    addUnitBlock(load, 0, f.jueTopSplit1, split, 0, kNoRcvUnitKey, 0, 0, 0);
    check(!load.qFlattenable(), "one partial pallet must not enable Flatten");
    addUnitBlock(load, 1, f.jueTopSplit2, split, 1, kNoRcvUnitKey, 100, 0, 0);
    check(!load.qFlattenable(), "partials in different sections must not combine for Flatten");
    unitOf(load, 1).iSection = 0;
    check(load.qFlattenable(), "complementary free-load parts in one section must enable Flatten");

    // Two distinct receiver stamps; giving each part its own keeps them apart, copying one stamp
    // over the other joins them again.
    const RcvUnitKey a = RcvUnitKeys::make(u"UT-FLAT-A", false);
    const RcvUnitKey b = RcvUnitKeys::make(u"UT-FLAT-B", false);
    unitOf(load, 0).mSectionRqe = a;
    unitOf(load, 1).mSectionRqe = b;
    check(!load.qFlattenable(), "unmatched parts for different receivers must stay separate");
    unitOf(load, 1).mSectionRqe = unitOf(load, 0).mSectionRqe;
    check(load.qFlattenable(), "complementary parts for one unmatched receiver must enable Flatten");

    // Two order rows for receiver a, each for p pieces; the cut and the receiver lists make a the
    // load's only section receiver.
    sheet.rows.push_back(makeDatedTestOrderRow(0, split, p, a, today() + 2));
    sheet.rows.push_back(makeDatedTestOrderRow(1, split, p, a, today() + 2));
    sheet.refresh();
    cut.emplace(&sheet, std::vector<RcvUnitKey>{a}, 0, today() + 2);
    load.setOrderCut(&*cut);
    load.rpLists = {{a}};
    unitOf(load, 0).bindOrderRow(&sheet, 0);
    unitOf(load, 1).bindOrderRow(&sheet, 1);
    // Three arrangements are tried in turn: parts bound to different rows, one part unbound but
    // stamped a, and both bound to row 0; only the last may enable Flatten.
    const bool twoRows = load.qFlattenable();
    unitOf(load, 1).unbindOrderRow();
    unitOf(load, 1).mSectionRqe = a;
    const bool halfUnmatched = load.qFlattenable();
    unitOf(load, 1).bindOrderRow(&sheet, 0);
    const bool sameRow = load.qFlattenable();
    load.clearOrderContext();
    check(!twoRows, "two partial order allocations must not become one pallet");
    check(!halfUnmatched, "half ordered and half unmatched must not become one pallet");
    check(sameRow, "complementary parts of the same order must enable Flatten");
}

void testFlattenPreservesOrdersExtrasAndLights() {
    RcvMasterGuard receivers;
    const BTopologyFixture f = makeBModelTestWorld();
    setTestCtrDims(1000, 1200, 400);
    const int32_t top = BTopologyFixture::jaByJe(f.jeTop);
    const uint32_t utop = static_cast<uint32_t>(top);
    const int32_t p = gArtNcp(theArtMaster.at(top));
    const RcvUnitKey a = RcvUnitKeys::make(u"UT-FLAT-A", false);
    const RcvUnitKey none = RcvUnitKeys::make(u"UT-FLAT-EMPTY", false);
    const RcvUnitKey b = RcvUnitKeys::make(u"UT-FLAT-B", false);
    const RcvUnitKey extra = RcvUnitKeys::make(u"UT-FLAT-EXTRA", false);

    // After the refresh: row 0 is B's single unit, row 1 A's two, row 2 A's three.
    OrderSheet sheet;
    sheet.rows.push_back(makeDatedTestOrderRow(0, top, 3 * p, a, today() + 2));
    sheet.rows.push_back(makeDatedTestOrderRow(1, top, 2 * p, a, today() + 2));
    sheet.rows.push_back(makeDatedTestOrderRow(2, top, p, b, today() + 2));
    sheet.refresh();
    OrderCut cut(&sheet, {a, b}, 0, today() + 2);
    CtrLoad load;
    load.ctr = Ctr(0, 26000000, 0);
    load.setOrderCut(&cut);
    // Three sections: a, an empty receiver with no cargo and b; the middle one must survive on the
    // board.
    load.rpLists = {{a}, {none}, {b}};

    // Six blocks at x = 0, 100, ..., 500: three in section 0 bound to rows 0, 0 and 1, one in
    // section 0 unmatched but stamped a, one in section 2 bound to row 2 and one with no section
    // stamped as extra.
    const struct {
        int32_t section;
        int32_t row;
        RcvUnitKey stamp;
    } blocks[6] = {{0, 0, kNoRcvUnitKey}, {0, 0, kNoRcvUnitKey}, {0, 1, kNoRcvUnitKey},
                   {0, -1, a},            {2, 2, kNoRcvUnitKey}, {-1, -1, extra}};
    for (uint32_t k = 0; k < 6; ++k) {
        addUnitBlock(load, k, f.jueTop, top, blocks[k].section, blocks[k].stamp, static_cast<int16_t>(100 * k), 0, 0);
        if (blocks[k].row != -1) unitOf(load, k).bindOrderRow(&sheet, blocks[k].row);
    }

    const std::map<BindingKey, int32_t> t0 = ownerTally(load);
    const std::vector<int32_t> bal0 = sheet.bal;
    const Board r0 = load.requestsFromLayout();
    // The light list gets the layout's board as its requests, so the comparison after flattening
    // starts from the same board on both sides.
    std::vector<JnMap> maps;
    for (const auto& m : r0) {
        JnMap j;
        for (const auto& [ja, n] : m) j[static_cast<uint32_t>(ja)] = n;
        maps.push_back(j);
    }
    load.ctrLit.setRequests(maps);
    // Every section's light for the article is seeded with 3 so a recalculation shows: sections 0
    // and 2 must drop below 3 and the last section must turn negative.
    for (CtrLitSection& s : load.ctrLit.sections) s.lights[utop] = 3;

    const bool eligible = load.qFlattenable();
    std::vector<std::map<uint32_t, int8_t>> lights;
    bool kept = false, board = false, relit = false, fresh = false;
    if (eligible) {
        load.flatten();
        kept = ownerTally(load) == t0 && sheet.bal == bal0;
        board = load.requestsFromLayout() == r0 && litRequests(load) == r0;
        for (const CtrLitSection& s : load.ctrLit.sections) lights.push_back(s.lights);
        const size_t n = lights.size();
        relit = n >= 3 && lights.back().at(utop) < 0 && lights.at(0).at(utop) < 3 && lights.at(2).at(utop) < 3;
        // Recomputing the lights on the flattened layout must reproduce, section by section, the
        // lights flatten left.
        load.syncLightsToScope();
        fresh = load.ctrLit.sections.size() == n;
        for (size_t i = 0; fresh && i < n; ++i) fresh = load.ctrLit.sections[i].lights == lights[i];
    }
    load.clearOrderContext();
    check(eligible, "whole orders and whole unmatched cargo must remain eligible");
    check(kept, "Flatten must preserve exact order allocations, unmatched receivers and remaining orders");
    check(board, "Flatten board must retain the empty receiver section and extras column");
    check(relit, "Flatten must recalculate real-section lights and disable the extras light");
    check(fresh, "Flatten lights must agree with a fresh calculation on its resulting layout");
}

void testFlattenReservesLaterSections() {
    const BTopologyFixture f = makeBModelTestWorld();
    setTestCtrDims(100, 350, 400);
    const int32_t top = BTopologyFixture::jaByJe(f.jeTop);
    const int32_t p = gArtNcp(theArtMaster.at(top));
    Ctr c(0, 26000000, 0);

    // The section kernel.
    JnMap four;
    four[static_cast<uint32_t>(top)] = 4;
    // t lists four units of the article and e none; single is the kernel's result for t alone, the
    // reference for how deep one section goes unconstrained.
    const JnList* t = jeListOfJaMap(four);
    const JnList* e = jeListOfJaMap(JnMap());
    const Ske single = flattenOne(c, t);
    // Sections 0 and 2 are empty, 1 and 3 hold four units each, so section 1 has to stop short of
    // where it would end alone.
    std::vector<Ske> multi = flattenMulti(c, {e, t, e, t});
    check(multi.size() == 4, "Flatten must find both sections without consuming the later section's floor");
    check(multi[0].placements.empty() && multi[2].placements.empty(),
          "empty first and middle sections must retain their indices");
    check(deepest(multi[1].frame.to) < deepest(single.frame.to), "earlier section must leave floor for the later cargo");
    // Each section must start exactly where the previous one ended, both in frontier runs and in
    // dent side.
    for (size_t i = 1; i < 4; ++i)
        check(Profile::compareRuns(multi[i].frame.from, multi[i - 1].frame.to, 2) &&
                  multi[i - 1].frame.toFrame == multi[i].frame.fromFrame,
              "Flatten section frontiers and dent sides must chain exactly");
    check(deepest(multi[3].frame.to) <= c.usableLength, "every Flatten section must remain inside the container");

    // A load of two four-unit stacks in sections 1 and 3.
    CtrLoad load;
    load.ctr = c;
    const uint32_t u = static_cast<uint32_t>(f.jueTop) & 0x3FFFFFFFu;
    // Four copies of the same entry are interned as one stack block; its base height, stackBase,
    // is the unflattened height compared below.
    const B stack(theEpMemo.intern({makeJje(kJjeUe, u), makeJje(kJjeUe, u), makeJje(kJjeUe, u), makeJje(kJjeUe, u)}));
    const uint32_t jbStack = theBMemo.intern(stack);
    const int32_t stackBase = theBMemo.at(jbStack).baseHeight;
    // Two stacks side by side at z = 0 and 100, in sections 1 and 3 (2k + 1).
    for (uint32_t k = 0; k < 2; ++k) {
        BLayout layout(jbStack);
        for (Ua& ua : layout.uas) {
            ua.ja = top;
            ua.iSection = static_cast<int32_t>(2 * k + 1);
        }
        const uint32_t jd = theBMemo.at(jbStack).jdBase;
        Ba ba(layout, DvFootprint(jd, 0, Xzy(0, static_cast<int16_t>(100 * k), 0)));
        ba.iib = k;
        load.baMap.emplace(k, ba);
    }
    // Sections 0 and 2 stay empty and 1 and 3 each ask for 4p pieces, so flatten must keep the
    // section indices rather than compact them.
    const Board want = {{}, {{top, 4 * p}}, {}, {{top, 4 * p}}};
    load.flatten();
    check(load.requestsFromLayout() == want && litRequests(load) == want,
          "Flatten must retain free-load section positions and refresh their board");
    check(!qBaMapOverlap(load.baMap), "flattened sections must not overlap");
    // Blocks of section 1 must come out lower than the four-high stack they started as.
    for (const auto& [iib, ba] : load.baMap)
        if (!ba.layout.uas.empty() && ba.layout.uas.front().iSection == 1)
            check(ba.b().baseHeight < stackBase, "the earlier section must actually be flattened");

    // An occupied nose.
    c.setDent(true, L2kBorder{50, 100, 50, 0}, true, 0);
    multi = flattenMulti(c, {t, t});
    check(multi.size() == 2 && L2kBorder::sameShape(L2kBorder::copy(multi[0].frame.from), c.dentBorder()) &&
              multi[0].frame.fromFrame != 0,
          "Flatten must start at the occupied nose's actual frontier and dent side");
    check(Profile::compareRuns(multi[1].frame.from, multi[0].frame.to, 2) &&
              multi[0].frame.toFrame == multi[1].frame.fromFrame,
          "Flatten must carry the chosen physical frontier into the following section");
    // With a flat occupied border, both sections must still fit within the usable length, which
    // holds only when the nose area is counted once.
    c.setDent(true, L2kBorder::flat(100, 100), false, 0);
    multi = flattenMulti(c, {t, t});
    check(multi.size() == 2 && deepest(multi[1].frame.to) <= c.usableLength,
          "an occupied nose must not have its area deducted twice while flattening later sections");
}
