/*
 * Checks how loaded quantities and cargo lists are indexed by section. The free-load test cooks
 * light options with cargo only in the third section and checks that ncpByJaPerSection and
 * sectionCount keep the empty sections' slots and that the maps feed back into light options
 * unchanged. The order-cut test stamps one unit with a receiver and gives another an out-of-range
 * stored section, then checks that sectionListsOfUas buckets the first by the stop derived from
 * its receiver and the second into a trailing extras list.
 */
#include "selftest/section_quantity_tests.h"

#include <map>
#include <utility>
#include <vector>

#include "core/date.h"
#include "core/id_count.h"
#include "load/ctr_load.h"
#include "load/rcv_unit_key.h"
#include "load/section_cargo_lists.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "selftest/edit_fixtures.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/section_model_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipment/ctr_lit.h"
#include "solver/skeleton/ba_map.h"

namespace {

// Keeps one map per section in order, empty ones included, so section indexes stay aligned after
// conversion.
std::vector<JnMap> asJnMaps(const std::vector<std::map<int32_t, int32_t>>& maps) {
    std::vector<JnMap> out;
    for (const auto& m : maps) {
        JnMap& j = out.emplace_back();
        for (const auto& [ja, n] : m) j[static_cast<uint32_t>(ja)] = n;
    }
    return out;
}

bool contains(const WStr& text, const WStr& part) { return text.find(part) != WStr::npos; }

// A missing article reads as 0 pieces.
int32_t countOf(const std::map<int32_t, int32_t>& counts, int32_t ja) {
    const auto it = counts.find(ja);
    return it == counts.end() ? 0 : it->second;
}

}  // namespace

void testFreeLoadQuantitiesStayUnderTheirOwnSection() {
    unitTestCheck(initSolver(1), "free-load section index test should initialize H7 solver");
    unitTestCheck(theArtMaster.nArt >= 1, "free-load section index test needs H7 article data");
    // One whole unit of article 0 is the only cargo, asked in section 2 with sections 0 and 1 left
    // empty.
    const JnMap r{{0u, artPieces(0)}};

    CtrLit lit;
    lit.setRequests({JnMap{}, JnMap{}, r});
    lit.syncArticles({0u});
    CtrLoad load;
    load.ctr = Ctr(0, 26000000, 0);
    unitTestCheck(load.CookCtrLit(lit), "free-load cook should allow empty sections around a loaded one");
    // No order cut is set on this load, so the quantities must come from the free-load path.
    unitTestCheck(!load.qOrderCut(), "this must exercise the free-load owner, not the order-cut one");

    const std::vector<JnMap> q = asJnMaps(load.ncpByJaPerSection());
    unitTestCheck(q.size() == 3, "loaded quantities must be indexed by section number, so an empty middle section keeps its slot");
    unitTestCheck(q[0].empty() && q[1].empty(), "the two empty sections must report no cargo");
    unitTestCheck(q[2] == r, "section 2's cargo must stay under section 2, not slide down into section 1");
    unitTestCheck(load.sectionCount() == 3,
                  "the section count must span to the highest stored section, not count the distinct ones");

    // Feeding the loaded quantities back as requests stands in for a reopen; three sections must
    // return with the cargo at index 2.
    CtrLit reopened;
    reopened.setRequests(asJnMaps(load.ncpByJaPerSection()));
    unitTestCheck(reopened.sectionCount() == 3, "reopen must restore three sections");
    unitTestCheck(reopened.sections[2].requests == r, "reopen must put section 2's cargo back under section 2");
}

// Stops run opposite to the sheet: {B} is stop 0 and {A} stop 1. w0 is stamped A while its stored
// section stays 0, so its derived section 1 must win; w1's stored section 99 lies outside the two
// stops, so it derives -1 and goes to the trailing extras.
void testSectionListsDeriveSectionByReceiverForOrderCut() {
    RcvMasterGuard rcvGuard;
    const BTopologyFixture f = makeBModelTestWorld();
    const SectionModelArts a(f);
    const RcvUnitKey ka = rcvKey(u"UT-LIST-A"), kb = rcvKey(u"UT-LIST-B");
    OrderSheet sheet;
    fillDatedSheet(sheet, {{ka, a.top, artPieces(a.top), today() + 2}, {kb, a.top, artPieces(a.top), today() + 2}});
    Ba ba = makeTestBaFromB(f.doubleBaseB());
    BTopologyFixture::bindUaJa(ba, 0);
    CtrLoad load;
    const uint32_t iib = baMapInsert(load.baMap, ba);
    OrderCut cut(&sheet, {ka, kb}, 0, today() + 2);
    load.setOrderCut(&cut);
    load.rpLists = {{kb}, {ka}};
    Ua& w0 = load.baMap.at(iib).layout.uas.at(0);
    Ua& w1 = load.baMap.at(iib).layout.uas.at(1);
    w0.mSectionRqe = ka;
    w1.iSection = 99;

    unitTestCheck(w0.qUnbound(), "SectionLists order-cut setup should keep receiver-picked Ua order-less");
    unitTestCheck(w0.iSection == 0, "SectionLists order-cut setup should keep a stale stored section");
    unitTestCheck(load.sectionOfUa(w0) == 1, "SectionLists setup should derive receiver A to route section 1");
    unitTestCheck(load.sectionOfUa(w1) == -1, "SectionLists setup should make the second Ua truly unassigned");

    // std::as_const selects the const allUas; stop 0, with no cargo, yields no list, so exactly
    // the stop-1 bucket and the extras are expected.
    const std::vector<SectionCargoList> lists = sectionListsOfUas(std::as_const(load).allUas(), &load);
    unitTestCheck(lists.size() == 2, "SectionLists should emit the derived receiver bucket plus trailing extras");
    const SectionCargoList& first = lists[0];
    // The title must come from the derived stop and receiver A, and must not name B, the receiver
    // of stored section 0.
    unitTestCheck(contains(first.label, u"分区II"), "SectionLists should title the derived route section, not stored section 0");
    unitTestCheck(contains(first.label, RcvUnitKeys::text(ka)), "SectionLists should title the bucket with receiver A");
    unitTestCheck(!contains(first.label, RcvUnitKeys::text(kb)),
                  "SectionLists should not title the derived receiver bucket with route section 0");
    unitTestCheck(countOf(first.counts, a.base) == w0.ncp(), "SectionLists should count receiver-picked cargo in derived section");
    unitTestCheck(first.units == std::vector<const Ua*>{&w0}, "SectionLists should collect receiver-picked cargo in derived section");
    const SectionCargoList& extras = lists[1];
    unitTestCheck(extras.label == u"未分区", "SectionLists should append unassigned extras with unassigned title");
    unitTestCheck(countOf(extras.counts, a.base) == w1.ncp(), "SectionLists should count unassigned cargo in extras");
    unitTestCheck(extras.units == std::vector<const Ua*>{&w1}, "SectionLists should collect unassigned cargo in extras");
}
