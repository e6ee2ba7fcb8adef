/*
 * Covers the LkN second-attempt switch: its default, its save and read, and its environment
 * override. It also checks its effect on real orders. `checkSecondAttemptPolicy` first solves an
 * order twice with the switch off as references, once per band count, then once with it on. It
 * then compares each attempt record, the kept mode and the final load with those references and
 * checks that the mode and beam width return to the account's. `checkSecondAttemptBoard` computes
 * the order on its own plan page, takes one pallet off the first request and cooks again with the
 * switch off and then on. The three public tests run these inside test accounts.
 */
#include "selftest/lkn_second_attempt_tests.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "config/settings.h"
#include "core/text.h"
#include "drawing/load_figures.h"
#include "load/ctr_load.h"
#include "load/shipment_plan.h"
#include "masters/art_master.h"
#include "orders/order_cut.h"
#include "platform/path_text.h"
#include "selftest/shipment_pages_guard.h"
#include "selftest/test_account.h"
#include "selftest/test_files.h"
#include "selftest/unit_test_check.h"
#include "shipment/ctr_lit.h"
#include "shipment/shipment.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "workbook/exl_ref.h"

namespace {

using nlohmann::json;

// A fresh `DppSettings`, so the result comes only from the JSON and the environment.
DppSettings readDpp(const json& root) {
    DppSettings s;
    s.readJson(root);
    return s;
}

json dppGroup(bool on) {
    json root = json::object();
    root["Dpp"] = json::object({{"qLkNSecondAttempt", on}});
    return root;
}

}  // namespace

void testLkNSecondAttemptSetting() {
    const DppSettings w;
    // A default-constructed group writes no `Dpp` key at all.
    json c = json::object();
    w.writeJson(c);
    unitTestCheck(!w.qLkNSecondAttempt.value && !(c.is_object() && c.contains("Dpp")),
                  "The second attempt defaults off without an account Dpp group");

    const std::filesystem::path folder = "tmp/unit_lkn_second_attempt";
    std::filesystem::create_directories(folder);
    for (const bool v : {false, true}) {
        Settings s;
        s.dpp.qLkNSecondAttempt.value = v;
        json p = json::object();
        s.dpp.writeJson(p);
        // The key is read only when enabled, since a disabled value is left out of the written
        // group.
        if (v)
            unitTestCheck(p.at("Dpp").at("qLkNSecondAttempt").get<bool>(),
                          "The account save carries the enabled second attempt");
        unitTestCheck(readDpp(p).qLkNSecondAttempt.value == v, "The account setting should round-trip");

        s.save(u"tmp/unit_lkn_second_attempt");
        std::ifstream in(folder / "setting.json");
        const json t = json::parse(in);
        const json& group = t.at("Dpp");
        // `contains(...) == v` requires the key to be absent from the saved file when the switch
        // is off and present when it is on.
        unitTestCheck(group.is_object() && group.contains("qLkNSecondAttempt") == v,
                      "The replay snapshot carries the second attempt only when enabled");
        unitTestCheck(readDpp(t).qLkNSecondAttempt.value == v, "The snapshot setting should round-trip");
    }
    std::filesystem::remove_all(folder);

    const json a = dppGroup(false);
    const json e = json::object();
    const json b = dppGroup(true);
    // `a` saves off and `e` saves nothing: "1" must enable both. "0" must disable `b`, which saves
    // on. An empty value must leave `b` on. The variable is removed before the checks so a failure
    // does not leave it set for later tests.
    setenv("QX5_LKN_SECOND_ATTEMPT", "1", 1);
    const bool h = readDpp(a).qLkNSecondAttempt.value;
    const bool g = readDpp(e).qLkNSecondAttempt.value;
    setenv("QX5_LKN_SECOND_ATTEMPT", "0", 1);
    const bool f = readDpp(b).qLkNSecondAttempt.value;
    setenv("QX5_LKN_SECOND_ATTEMPT", "", 1);
    const bool on = readDpp(b).qLkNSecondAttempt.value;
    unsetenv("QX5_LKN_SECOND_ATTEMPT");
    unitTestCheck(h && g, "The environment enables the second attempt with or without a saved setting");
    unitTestCheck(!f, "The environment disables a saved second attempt");
    unitTestCheck(on, "An empty environment value leaves the saved setting in place");
}

namespace {

// Sums pieces over every article of the load and takes the net volume and what remains for the cut
// to load.
FloorPlanAttempt loadRecord(const Shipment& s) {
    FloorPlanAttempt r;
    for (const auto& [ja, pieces] : ncpByJa(s.load)) r.units += pieces;
    r.netVolume = loadedVolume(s.load, 1);
    r.cutRemainingNul = s.orderQtyToLoad();
    return r;
}

// Only these three fields decide equality; any other field of a record is ignored.
bool sameLoad(const FloorPlanAttempt& a, const FloorPlanAttempt& b) {
    return a.units == b.units && a.netVolume == b.netVolume && a.cutRemainingNul == b.cutRemainingNul;
}

// Inside the booted account: two reference solves (kSteps 2 at the
// account's beam width, kSteps 3 at beam width 8) with the switch off, then
// the order once more with it on, whose records, kept mode and final load
// must match the references and keep `expectedMode`.
void checkSecondAttemptPolicy(const WStr& order, SecondAttemptOutcome& outcome, uint8_t expectedMode) {
    Shipment q;
    DppSettings& dpp = theSettings.dpp;
    // Taken before the reference loop changes the width, so it stays the account's effective width
    // for the later checks.
    const uint8_t beam = effectiveBeamWidth();
    dpp.qLkNSecondAttempt.value = false;
    FloorPlanAttempt reference[2];
    // Reference 0 is `kSteps` 2 at the account's width; reference 1 is `kSteps` 3 at width 8.
    for (int i = 0; i < 2; ++i) {
        dpp.kSteps.value = i + 2;
        dpp.beamWidth.value = static_cast<int8_t>(i == 0 ? beam : 8);
        q.compute(ExlRef(order, 0));
        unitTestCheck(q.qHasCtrLoad, "Each reference attempt should load the order");
        reference[i] = loadRecord(q);
    }
    dpp.kSteps.value = 2;
    dpp.beamWidth.value = static_cast<int8_t>(beam);
    // The latch read puts the mode back to 2 here, so any reset it causes comes before
    // `resetsBefore`.
    k7ModeLatch();
    dpp.qLkNSecondAttempt.value = true;
    const int32_t resetsBefore = k7ResetCount();
    const size_t cuts = theOrderCutMaster.size();

    q.compute(ExlRef(order, 0));
    unitTestCheck(theOrderCutMaster.size() == cuts + 2, "The setting-on call should create two cuts");
    outcome.attempts = q.attempts;
    outcome.keptMode = q.keptMode;
    // When mode 3 is kept the last attempt is the three-band one and must show anchor steps. When
    // mode 2 is kept a third, two-band attempt runs last and leaves none.
    unitTestCheck((tlsSolverState.geometryTotals.anchorSteps > 0) == (expectedMode == 3),
                  "The counters should be the last attempt's");
    unitTestCheck(q.qHasCtrLoad && q.keptMode == expectedMode && q.attempts.size() == (expectedMode == 3 ? 2u : 3u),
                  "The policy should record the attempts and kept mode");
    // Records map to references by position. For example, three attempts [2, 3, 2] are checked
    // against references 0, 1, 0.
    for (size_t j = 0; j < q.attempts.size(); ++j)
        unitTestCheck(sameLoad(q.attempts[j], reference[j == 1 ? 1 : 0]),
                      "Each record should match its attempt's load and remainder");
    unitTestCheck(sameLoad(loadRecord(q), reference[expectedMode == 3 ? 1 : 0]),
                  "The final load should match the kept attempt");
    const int32_t resets = k7ResetCount();
    // Two resets, into three bands and back. A further latch read must then add none.
    unitTestCheck(dpp.kSteps.value == 2 && resets == resetsBefore + 2 && k7ModeLatch() == 2 && k7ResetCount() == resets,
                  "The call should keep the account's mode and return to it with two resets");
    unitTestCheck(beam == effectiveBeamWidth() && static_cast<uint8_t>(dpp.beamWidth.value) == beam,
                  "The call should return to the account's beam width without changing its setting");
}

// The quav fixture of the kept second attempt: its data root and the
// customer order whose deeper solve loads 661 pieces where kSteps 2 loads 649.
const char16_t* const kQuavFixture = u"b_model/quav_simple_stack_add_20260626";

WStr keptOrder(const WStr& fixture) { return fixture + u"/orders/4500260627.xlsx"; }

// Same per-article piece sum as `loadRecord`.
int32_t loadedUnits(const Shipment& s) {
    int32_t units = 0;
    for (const auto& [ja, pieces] : ncpByJa(s.load)) units += pieces;
    return units;
}

// Inside the booted account, on a plan page of its own: the fixture order
// computed with the second attempt on (kSteps 3's 661 units kept), then the
// board's -1 on the first requested article (one pallet less), re-cooked
// once with the switch off, which makes no plan at kSteps 2, and once with
// it on, which plans the rest at kSteps 3 and returns to the account's mode.
void checkSecondAttemptBoard(const WStr& fixture) {
    // The guard puts the plan pages back when the check ends, even on a throw.
    const ShipmentPagesGuard pages;
    theShipmentPlan.clear();
    DppSettings& dpp = theSettings.dpp;

    const WStr order = keptOrder(fixture);
    const std::string orderNumber = pathFromText(order).stem().string();
    dpp.qLkNSecondAttempt.value = true;
    newPlanPage();
    Shipment& s = currentShipment();
    runOrderLoadOnCurrentPage(ExlRef(order, 0));
    // History point taken before the edit.
    s.pushHistory();

    // The first request (lowest article index) of the first section, and
    // the pieces of one pallet of that row.
    CtrLit lit = s.load.ctrLit;
    const std::string kept = orderNumber + "'s order load should keep kSteps 3's 661 units";
    unitTestCheck(!lit.sections.empty() && !lit.sections[0].requests.empty(), kept.c_str());
    const auto h = lit.sections[0].requests.begin();
    // Pieces of one pallet of that request's article, the amount one -1 removes.
    const int32_t l = gArtNcp(theArtMaster.arts.at(h->first));
    // `h->second >= l` keeps the count from going negative after one pallet is taken off.
    unitTestCheck(s.keptMode == 3 && loadedUnits(s) == 661 && h->second >= l, kept.c_str());

    // The board's -1: one pallet of that row less.
    h->second -= l;
    lit.relightAll();

    dpp.qLkNSecondAttempt.value = false;
    const int32_t c = k7ResetCount();
    // With the switch off the cook stays at two bands, so the reset count must not move.
    s.ApplyFk4Inputs(std::nullopt, lit, false, true, true);
    unitTestCheck(!s.qHasCtrLoad && k7ResetCount() == c,
                  "With the setting off the -1 should cook once at kSteps 2 and, as today, make no plan");

    // The failed cook is recorded and stepped back with undo before the cook with the switch on.
    s.pushHistory();
    s.undo();

    dpp.qLkNSecondAttempt.value = true;
    const int32_t u = k7ResetCount();
    s.ApplyFk4Inputs(std::nullopt, lit, false, true, true);
    unitTestCheck(s.qHasCtrLoad && loadedUnits(s) + l == 661,
                  "The board's -1 should make a plan of 661 units less that row's pallet");

    const int32_t r = k7ResetCount();
    // Two resets, into three bands and back, with none from the latch read that follows.
    unitTestCheck(r == u + 2 && k7ModeLatch() == 2 && k7ResetCount() == r,
                  "After it the override should be clear and the process in the account's mode");
}

}  // namespace

void testLkNSecondAttemptKept() {
    const WStr fixture = findTestFixturesDir(kQuavFixture);
    // Account 7 with expected mode 3. The check requires the first attempt to load 649 units and
    // the second 661.
    const SecondAttemptOutcome outcome =
        runSecondAttemptScenario(7, fixture + u"/data", keptOrder(fixture), 3, checkSecondAttemptPolicy);
    unitTestCheck(outcome.attempts.size() >= 2 && outcome.attempts[0].units == 649 && outcome.attempts[1].units == 661,
                  "4500260627 should keep mode 3's 661 units over mode 2's 649 units");
}

void testLkNSecondAttemptRejected() {
    const std::filesystem::path masterdata = pathFromText(findTestDataWorkbook(u"benk", u"masterdata.xlsx"));
    // The data root is two folders above the master data workbook.
    const WStr dataRoot = pathText(masterdata.parent_path().parent_path());
    const WStr order = findTestFixturesDir(u"debug/benk/4600251212.xlsx");
    SecondAttemptOutcome outcome;
    // Expected mode 2: the deeper attempt is not kept, so three attempts are recorded.
    withTestAccount(9, dataRoot, "qx5_second_attempt_", [&] { checkSecondAttemptPolicy(order, outcome, 2); });
}

void testLkNSecondAttemptBoard() {
    const WStr fixture = findTestFixturesDir(kQuavFixture);
    withTestAccount(7, fixture + u"/data", "qx5_second_attempt_board_", [&] { checkSecondAttemptBoard(fixture); });
}
