/*
 * Self-tests of how a section-model load tied to an order cut treats an extras pallet, meaning a
 * pallet whose stop lies beyond the real stops of the RP list. The cases cover a cook that keeps
 * the extras layout, a one-unit add, a re-solve that drops the extras once, a masterdata reapply,
 * the reopen of a saved shipment with a corrupted stop, and the warning lifecycle of the capacity
 * re-cook, the order-pack switch and the solution-memory retry. Helpers in the anonymous namespace
 * build request maps in whole units and the shared one-receiver world. They also read section
 * lights and compare stop warnings. Each test builds its own world and fails through unitTestCheck
 * at the first failed check.
 */
#include "selftest/section_model_extras_tests.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "core/date.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "core/workbook_manifest.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "platform/path_text.h"
#include "selftest/edit_fixtures.h"
#include "selftest/masterdata_checks.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/saved_order_fixtures.h"
#include "selftest/section_model_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipfiles/shipment_open.h"
#include "shipfiles/shipment_save.h"
#include "shipment/shipment.h"
#include "workbook/exl.h"
#include "workbook/exl_ref.h"

namespace {

using PieceMaps = std::vector<std::map<int32_t, int32_t>>;

// Turns an article number into the unsigned key used by JnMap and the light maps; a negative
// number wraps under the cast.
uint32_t id(int32_t ja) { return static_cast<uint32_t>(ja); }

// One section's request of whole units, in pieces.
JnMap units(std::initializer_list<std::pair<int32_t, int32_t>> entries) {
    JnMap m;
    // Whole units become pieces. For example, {{ja, 2}} with artPieces(ja) == 40 stores 80 under
    // id(ja). If an article is listed twice, the later entry overwrites the earlier one.
    for (const auto& [ja, n] : entries) m[id(ja)] = n * artPieces(ja);
    return m;
}

int8_t lightOf(const CtrLoad& load, size_t section, int32_t ja) {
    // Reads the light stored for the article in the given section of the derived view. The tests
    // treat 0..3 as a computed light and a negative value as disabled.
    return mapAt(vectorAt(load.ctrLit.sections, section).lights, id(ja));
}

// Exactly one warning {kind, ja, one unit of ja}.
bool onlyWarning(const std::vector<StopWarning>& w, int32_t kind, int32_t ja) {
    // Compares the whole vector, so a second warning, a wrong kind or a count other than exactly
    // one unit of ja all fail.
    return w == std::vector<StopWarning>{StopWarning{kind, ja, artPieces(ja)}};
}

// A sheet of one row: the article's given pieces for the receiver, planned
// on today + 2.
OrderSheet oneRowSheet(RcvUnitKey k, int32_t ja, int32_t pieces) {
    OrderSheet sheet;
    // Each row is {receiver, article, pieces, planned day}.
    fillDatedSheet(sheet, {{k, ja, pieces, today() + 2}});
    return sheet;
}

// The extras world: one receiver, its order of one whole unit of the
// row article, and a load tied to the cut with the one RP list [k] holding
// the one-unit blocks 0 (UTBASE, stop 0) and 1 (the extras pallet of the
// given shape, stop 1, 500 across), both unbound.
struct ExtrasLoad {
    // The members are declared in dependency order, because each initializer reads an earlier
    // member: a from f, sheet from k and a, cut from &sheet.
    BTopologyFixture f;
    SectionModelArts a;
    RcvUnitKey k;
    OrderSheet sheet;
    OrderCut cut;
    CtrLoad load;

    ExtrasLoad(const char16_t* receiver, int32_t SectionModelArts::*rowArt, int32_t BTopologyFixture::*extraJue,
               int32_t SectionModelArts::*extraArt)
        : f(makeBModelTestWorld()), a(f), k(rcvKey(receiver)),
          sheet(oneRowSheet(k, a.*rowArt, artPieces(a.*rowArt))), cut(&sheet, {k}, 0, today() + 2) {
        // Block 0 always carries a.base at stop 0, whatever row article is passed, so T3 starts
        // with a real-stop pallet that differs from its request.
        makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueBase), a.base, 0, nullptr, -1, 0, 0, 0);
        makeTestBaForUa(load, 1, static_cast<uint32_t>(f.*extraJue), a.*extraArt, 1, nullptr, -1, 500, 0, 0);
        // The RP list holds only k, so there is one real stop. Block 1, at stop 1, is therefore
        // the section past the real stop count that the tests call extras.
        load.setOrderCut(&cut);
        load.rpLists = {{k}};
    }
    // Copying is deleted because cut is given &sheet and load is given &cut; a copy would still
    // point into the original world.
    ExtrasLoad(const ExtrasLoad&) = delete;
    ExtrasLoad& operator=(const ExtrasLoad&) = delete;
};

// After an operation that cooks on its own account: nothing left to take
// (else `consumed`), then the next apply of an ALT pallet of no real stop
// must report exactly that pallet (else `next`).
void expectConsumedThenNextApply(Shipment& shipment, const BTopologyFixture& f, const SectionModelArts& a,
                                 const char* consumed, const char* next) {
    // takeStopWarnings empties the queue, so an empty result here means the operation already took
    // its own warnings.
    unitTestCheck(shipment.load.takeStopWarnings().empty(), consumed);
    expectStopWarningConsumedOnce(shipment, static_cast<uint32_t>(f.jueTinyAlt), a.alt, a.top, next);
}

}  // namespace

void testSectionModelP1bKeepWithExtras() {
    RcvMasterGuard rcvGuard;
    ExtrasLoad world(u"UT-P1B-T1", &SectionModelArts::base, &BTopologyFixture::jueTiny, &SectionModelArts::tiny);
    const SectionModelArts& a = world.a;
    CtrLoad& load = world.load;
    // The weight override and the UI state are reset before the cook, so the result depends only
    // on the requests and blocks set up here.
    load.ctr.setWeightOverride(0);
    load.uiState.clear();

    // One request map is given, for the single real stop, asking for one base unit; the allowed
    // articles are base and tiny.
    const bool ok = load.CookCtrLit(testLightOptions({units({{a.base, 1}})}, {a.base, a.tiny}));
    unitTestCheck(ok, "P1b T1: a solver-infeasible exact real-stop request must keep the extras layout");
    // Both blocks must survive, including the stop-1 pallet that no request names.
    unitTestCheck(load.baMap.size() == 2, "P1b T1: keep-with-extras must retain both the real-stop and extras pallets");
    unitTestCheck(load.ctrLit.qOk && load.ctrLit.sectionCount() == 2,
                  "P1b T1: the re-derived view must stay valid and keep its extras column");
    // Section 0 is the real stop; its light must fall in the computed range. Section 1 is the
    // extras column, which must stay negative.
    const int8_t real = lightOf(load, 0, a.base);
    unitTestCheck(real >= 0 && real <= 3, "P1b T1: the real-stop traffic light must be computed");
    unitTestCheck(lightOf(load, 1, a.tiny) < 0, "P1b T1: extras-column traffic lights must stay disabled/unknown");
}

void testSectionModelP1bOneAddWithExtras() {
    RcvMasterGuard rcvGuard;
    ExtrasLoad world(u"UT-P1B-T2", &SectionModelArts::base, &BTopologyFixture::jueTinyAlt, &SectionModelArts::alt);
    const SectionModelArts& a = world.a;
    CtrLoad& load = world.load;

    // cookOneAdd runs on a load whose stop-1 block already holds an alt pallet.
    unitTestCheck(cookOneAdd(load, a), "P1b T2: the whole-unit current-layout add must fire despite loaded extras");
    // The expected per-section requests: the real stop gains one top unit beside its existing base
    // unit, and the extras section keeps exactly its one alt unit.
    const PieceMaps want = {{{a.base, artPieces(a.base)}, {a.top, artPieces(a.top)}}, {{a.alt, artPieces(a.alt)}}};
    unitTestCheck(load.requestsFromLayout() == want,
                  "P1b T2: one-add-with-extras must add in the real stop and retain the extras pallet");
}

void testSectionModelP1bResolveDropsExtrasOnce() {
    RcvMasterGuard rcvGuard;
    ExtrasLoad world(u"UT-P1B-T3", &SectionModelArts::top, &BTopologyFixture::jueTinyAlt, &SectionModelArts::alt);
    const SectionModelArts& a = world.a;
    CtrLoad& load = world.load;

    // The request names top while block 0 holds base, so the load has to be re-solved rather than
    // kept.
    const bool ok = load.CookCtrLit(testLightOptions({units({{a.top, 1}})}, {a.top, a.alt}));
    // The warnings are taken once, right after the cook. The final take then has to come back
    // empty, which shows they are consumed once.
    const std::vector<StopWarning> w = load.takeStopWarnings();
    unitTestCheck(ok, "P1b T3: the changed real-stop request must re-solve successfully");
    unitTestCheck(load.requestsFromLayout() == PieceMaps{{{a.top, artPieces(a.top)}}},
                  "P1b T3: the solved layout must not retain a section beyond the real stop count");
    unitTestCheck(load.ctrLit.sectionCount() == 1,
                  "P1b T3: the re-derived view must not retain the dropped trailing request section");
    // The dropped extras pallet is reported as kind 0 with one unit of alt.
    unitTestCheck(onlyWarning(w, 0, a.alt),
                  "P1b T3: re-solving an extras layout must report the dropped article and count once");
    unitTestCheck(load.takeStopWarnings().empty(), "P1b T3: cook warnings must be consume-once");
}

void testSectionModelP1bMasterdataReapplyPreservesExactContext() {
    RcvMasterGuard rcvGuard;
    const BTopologyFixture f = makeBModelTestWorld();
    const SectionModelArts a(f);
    // ke has no rows and is added as an empty receiver, so the cut has a planned stop with no
    // cargo.
    const RcvUnitKey ka = rcvKey(u"UT-P1B-T10-A"), kb = rcvKey(u"UT-P1B-T10-B"), ke = rcvKey(u"UT-P1B-T10-EMPTY");
    OrderSheet sheet;
    fillDatedSheet(sheet, {{ka, a.base, artPieces(a.base), today() + 2}, {kb, a.base, artPieces(a.base), today() + 2}});
    sheet.addEmptyReceivers({ke});
    OrderCut cut(&sheet, {ka, kb, ke}, 0, today() + 2);
    // This RP order differs from the cut's receiver order, so the equality checks after each
    // reapply show that the exact order is kept rather than rebuilt.
    const std::vector<Rp> rps = {{kb}, {ke}, {ka}};

    Shipment s1;
    s1.load.setOrderCut(&cut);
    s1.load.rpLists = rps;
    s1.load.orderPackIndex = 7;
    s1.load.packShipDay = today() + 1;
    s1.load.packOtd = 0.73f;
    // Four request sections are given against three real stops. The fourth, with one tiny unit, is
    // the cargo the reapply must clamp and report as kind 1.
    s1.load.ctrLit.setRequests({units({{a.base, 1}}), {}, {}, units({{a.tiny, 1}})});
    // The flag starts false so that the check below shows the reapply sets it.
    s1.qHasCtrLoad = false;
    s1.reapplyMasterdata();
    std::vector<StopWarning> w = s1.load.takeStopWarnings();
    unitTestCheck(s1.qHasCtrLoad, "P1b T10: successful masterdata reapply must assign qHasCtrLoad");
    unitTestCheck(s1.load.qOrderCut() && s1.load.rpLists == rps,
                  "P1b T10: successful masterdata reapply must restore the planned-empty stop and exact RP order");
    unitTestCheck(s1.load.ctrLit.qOk && s1.load.ctrLit.sectionCount() == 3,
                  "P1b T10: successful masterdata reapply must solve only the three real stops");
    unitTestCheck(onlyWarning(w, 1, a.tiny), "P1b T10: successful masterdata reapply must report the clamped request cargo");

    Shipment s2;
    s2.load.setOrderCut(&cut);
    s2.load.rpLists = rps;
    const int32_t g = theArtMaster.at(a.base).gWeight(theAccountProfile.artWeightMode);
    unitTestCheck(g >= 1, "P1b T10 setup: failed reapply needs a positive unit weight");
    JnMap heavy;
    // Asks for 26000000 / g + 1 units of base, whose weight passes 26000000. For example, g = 1000
    // gives 26001 units weighing 26001000.
    heavy[id(a.base)] = artPieces(a.base) * (26000000 / g + 1);
    s2.load.ctrLit.setRequests({heavy, {}, {}, units({{a.tiny, 1}})});
    // The flag starts true here, the opposite of s1, so the test can show that the failing reapply
    // clears it.
    s2.qHasCtrLoad = true;
    s2.reapplyMasterdata();
    w = s2.load.takeStopWarnings();
    unitTestCheck(!s2.qHasCtrLoad, "P1b T10: failed masterdata reapply must clear qHasCtrLoad");
    unitTestCheck(s2.load.qOrderCut() && s2.load.rpLists == rps,
                  "P1b T10: failed masterdata reapply must retain the exact order context");
    unitTestCheck(!s2.load.ctrLit.qOk && s2.load.ctrLit.sectionCount() == 3,
                  "P1b T10: failed masterdata reapply must retain the clamped real-stop view");
    // Only the count and kind are checked, because the failed solve still clamps the fourth
    // section.
    unitTestCheck(w.size() == 1 && w[0].kind == 1, "P1b T10: failed masterdata reapply must still emit its clamp warning");
}

void testSectionModelP1bCorruptedStopReopenKeepsContext() {
    const SavedOrderScratch scratch("section_model_p1b_corrupt_stop_test");
    const std::filesystem::path& folder = scratch.path();
    const BTopologyFixture f = makeBModelTestWorld();
    const SectionModelArts a(f);
    setArticleTextsToNumbers();
    useTestAccountDataPaths(folder, 0);
    const RcvUnitKey ka = rcvKey(u"UT-P1B-T11-A"), kb = rcvKey(u"UT-P1B-T11-B");
    const WStr orders = pathText(folder / "orders.xlsx");
    const int32_t p = artPieces(a.base);
    // Two order rows for the same article go to two receivers on different planned days.
    writePhase2OrderWorkbook(orders, {{a.base, p, ka, u"100000000081", 0, today() + 2, 100, 0},
                                      {a.base, p, kb, u"100000000082", 0, today() + 3, 100, 0}});
    OrderSheet* sheet = OrderSheet::fromOrderFile(ExlRef::fromSheetName(orders, u"orders"), 0, false, nullptr);
    OrderCut& cut = OrderCut::make(*sheet);

    Shipment shipment(Ctr(0, 26000000, 0));
    makeTestBaForUa(shipment.load, 0, static_cast<uint32_t>(f.jueBase), a.base, 0, sheet, 0, 0, 0, 0);
    makeTestBaForUa(shipment.load, 1, static_cast<uint32_t>(f.jueTiny), a.tiny, 1, nullptr, -1, 500, 0, 0);
    // The synthetic shipment is given one RP list per receiver, so stops 0 and 1 are both real;
    // the tiny block at stop 1 is saved with them.
    setupPhase2SyntheticShipment(shipment, cut, {{ka}, {kb}});
    const WStr saved = saveFileTo(shipment, pathText(folder / "shipment.mrwd.xlsx"));
    unitTestCheck(!saved.empty(), "P1b T11 setup: v2 shipment save failed");

    {
        Exl book(ExlRef(saved, 0));
        const WorkbookManifest manifest = WorkbookManifest::read(book);
        book.selectSheet(manifest.value(u"DataSheet"));
        // Cell (1,0) holds the count of payload rows, which start at row 2.
        const int32_t n = book.getInt(1, 0);
        // setArticleTextsToNumbers has already set the article names, and this name, framed by '_'
        // and ';', marks the tiny pallet's entry.
        const std::string token = "_" + wstrToUtf8(theArtMaster.at(a.tiny).name) + ";";
        bool patched = false;
        // The loop stops after the first row with a patched element, and it saves that row once.
        // Every matching element within that row is patched.
        for (int32_t i = 0; i < n && !patched; ++i) {
            nlohmann::json payload = nlohmann::json::parse(wstrToUtf8(book.getText(i + 2, 0)));
            for (nlohmann::json& element : payload.at("uas")) {
                const std::string text = element.get<std::string>();
                if (text.find(token) == std::string::npos) continue;
                // Replaces everything before the first underscore with "9". For example, "1_x;..."
                // becomes "9_x;...".
                element = "9" + text.substr(text.find('_'));
                patched = true;
            }
            if (patched) {
                book.setText(i + 2, 0, utf8ToWStr(payload.dump()));
                book.save();
            }
        }
        unitTestCheck(patched, "P1b T11 setup: saved extras pallet token was not found for patching");
    }

    Shipment reopened;
    unitTestCheck(openShipment(reopened, saved, ShipmentOpenOptions()),
                  "P1b T11: corrupted-stop v2 shipment must reopen");
    CtrLoad& r = reopened.load;
    unitTestCheck(r.qOrderCut() && r.rpLists == std::vector<Rp>{{ka}, {kb}},
                  "P1b T11: reopen must restore the valid v2 order context and exact RPs");
    // The two real stops plus one extras bucket, which now holds the pallet with the corrupted
    // stop.
    unitTestCheck(r.requestsFromLayout().size() == 3, "P1b T11: the corrupted saved stop must appear in the extras bucket");
    r.ctr.setWeightOverride(0);
    // The requests for the two real stops are one base unit for the first and nothing for the
    // second; both match the reopened layout.
    const bool ok = r.CookCtrLit(testLightOptions({units({{a.base, 1}}), {}}, {a.base, a.tiny}));
    unitTestCheck(ok && r.requestsFromLayout().size() == 3,
                  "P1b T11: the first re-cook must preserve the extras layout when every real stop matches");
}

void testSectionModelP1bRound3CapacityRecookWarningLifecycle() {
    RcvMasterGuard rcvGuard;
    const BTopologyFixture f = makeBModelTestWorld();
    const SectionModelArts a(f);
    const RcvUnitKey k = rcvKey(u"UT-P1B-R3-T5");
    OrderSheet sheet = oneRowSheet(k, a.base, 2 * artPieces(a.base));
    OrderCut cut(&sheet, {k}, 0, today() + 2);
    Shipment shipment;
    CtrLoad& load = shipment.load;
    // The only block is a tiny pallet at stop 1. The section sets ask for two base units for k, so
    // the re-cook has to replace that pallet.
    makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueTiny), a.tiny, 1, nullptr, -1, 0, 0, 0);
    load.setOrderCut(&cut);
    load.rpLists = {{k}};
    load.ctr = Ctr(0, 26000000, 0);
    load.setSectionSets({{Rp{k}, {{a.base, 2}}}});

    shipment.capacityRecook();
    expectConsumedThenNextApply(shipment, f, a, "P1b R3 T5: the capacity re-cook must consume its warning before returning",
                                "P1b R3 T5: the next apply must expose only its own warning event");
}

void testSectionModelP1bRound3OrderPackSwitchWarningLifecycle() {
    RcvMasterGuard rcvGuard;
    const BTopologyFixture f = makeBModelTestWorld();
    const SectionModelArts a(f);
    const RcvUnitKey k = rcvKey(u"UT-P1B-R3-T4"), old = rcvKey(u"UT-P1B-R3-T4-OLD");
    OrderSheet sheet = oneRowSheet(k, a.base, 2 * artPieces(a.base));
    OrderCut cut(&sheet, {k}, 0, today() + 2);
    // The cut is cooked with this container before a pack is chosen; the same container is copied
    // to the load below.
    cut.ctr = Ctr(0, 26000000, 0);
    cut.Cook();
    const int32_t i = cut.packIndex(1);
    unitTestCheck(i != -1, "P1b R3 T4 setup: the focused order cut must produce an order pack");
    const OrderPack& pack = cut.pack(i);
    const auto set = pack.rpQty.find(Rp{k});
    // The pack must hold exactly one entry for base under k, and that entry must be 2.
    const bool two = set != pack.rpQty.end() && set->second.count(id(a.base)) == 1 && set->second.at(id(a.base)) == 2;
    unitTestCheck(two, "P1b R3 T4 setup: the selected order pack must request two whole pallets");

    Shipment shipment;
    CtrLoad& load = shipment.load;
    makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueTiny), a.tiny, 1, nullptr, -1, 0, 0, 0);
    load.setOrderCut(&cut);
    // old is not in the cut, so the RP list starts out different from what the pack implies.
    load.rpLists = {{k}, {old}};
    std::map<Rp, std::map<int32_t, int32_t>> sets;
    for (const auto& [rp, counts] : cut.rpManulToLoad())
        for (const auto& [ja, n] : counts) sets[rp][static_cast<int32_t>(ja)] = n;
    load.setSectionSets(sets);
    load.ctr = cut.ctr;

    shipment.UseOrderPackIndex(i);
    expectConsumedThenNextApply(shipment, f, a, "P1b R3 T4: the order-pack switch must consume its warning before returning",
                                "P1b R3 T4: the next apply must expose only its own warning event");
}

void testSectionModelP1bWarningSurvivesSolutionMemoryRetry() {
    RcvMasterGuard rcvGuard;
    const BTopologyFixture f = makeBModelTestWorld();
    const SectionModelArts a(f);
    Shipment shipment;
    CtrLoad& load = shipment.load;
    makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueBase), a.base, 0, nullptr, -1, 0, 0, 0);
    makeTestBaForUa(load, 1, static_cast<uint32_t>(f.jueTiny), a.tiny, 1, nullptr, -1, 500, 0, 0);
    load.ctr.setWeightOverride(0);
    // With no order cut set, the first apply below is a free load.
    load.refreshAfterEdit();

    // The first apply stores a solution for base and tiny in solution memory. It must leave no
    // warning, so the later merged warning can only come from the order-cut apply.
    shipment.ApplyFk4Inputs(std::nullopt,
                            testLightOptions({units({{a.base, 1}}), units({{a.tiny, 1}})}, {a.base, a.tiny}), false,
                            true, true);
    unitTestCheck(shipment.qHasCtrLoad, "P1b T9 setup: the public free-load apply must seed solution memory");
    unitTestCheck(load.takeStopWarnings().empty(), "P1b T9 setup: the free-load seed must not create a stop warning");

    const RcvUnitKey k = rcvKey(u"UT-P1B-T9");
    OrderSheet sheet = oneRowSheet(k, a.base, artPieces(a.base));
    OrderCut cut(&sheet, {k}, 0, today() + 2);
    // From here on the load is tied to a one-stop cut, which leaves the stop-1 tiny pallet outside
    // the real stops.
    load.setOrderCut(&cut);
    load.rpLists = {{k}};

    // Three hundred base units on the single stop is the input for which the messages expect both
    // a first cook and a solution-memory retry. Both drop tiny, and the queue must hold one merged
    // warning, not two.
    shipment.ApplyFk4Inputs(std::nullopt, testLightOptions({units({{a.base, 300}})}, {a.base, a.tiny}), false, true,
                            true);
    unitTestCheck(onlyWarning(load.takeStopWarnings(), 0, a.tiny),
                  "P1b T9: the first cook and solution-memory retry must merge one de-duplicated warning");
    unitTestCheck(load.takeStopWarnings().empty(), "P1b T9: the merged solution-memory warning must be consume-once");

    CtrLit clean;
    // A single empty request for the one real stop, so this apply has nothing to drop and must
    // report nothing.
    clean.setRequests({JnMap{}});
    shipment.ApplyFk4Inputs(std::nullopt, clean, false, true, true);
    unitTestCheck(load.takeStopWarnings().empty(), "P1b T9: the next clean apply must start with an empty warning event");
}
