#include "selftest/lkn_second_attempt_tests.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "config/settings.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "orders/order_cut.h"
#include "platform/path_text.h"
#include "selftest/test_account.h"
#include "selftest/test_files.h"
#include "selftest/unit_test_check.h"
#include "shipment/shipment.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "workbook/exl_ref.h"

namespace {

using nlohmann::json;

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
        if (v)
            unitTestCheck(p.at("Dpp").at("qLkNSecondAttempt").get<bool>(),
                          "The account save carries the enabled second attempt");
        unitTestCheck(readDpp(p).qLkNSecondAttempt.value == v, "The account setting should round-trip");

        s.save(u"tmp/unit_lkn_second_attempt");
        std::ifstream in(folder / "setting.json");
        const json t = json::parse(in);
        const json& group = t.at("Dpp");
        unitTestCheck(group.is_object() && group.contains("qLkNSecondAttempt") == v,
                      "The replay snapshot carries the second attempt only when enabled");
        unitTestCheck(readDpp(t).qLkNSecondAttempt.value == v, "The snapshot setting should round-trip");
    }
    std::filesystem::remove_all(folder);

    const json a = dppGroup(false);
    const json e = json::object();
    const json b = dppGroup(true);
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

FloorPlanAttempt loadRecord(const Shipment& s) {
    FloorPlanAttempt r;
    for (const auto& [ja, pieces] : s.load.ncpByJa()) r.units += pieces;
    r.netVolume = s.load.loadedVolume(1);
    r.cutRemainingNul = s.orderQtyToLoad();
    return r;
}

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
    const uint8_t beam = effectiveBeamWidth();
    dpp.qLkNSecondAttempt.value = false;
    FloorPlanAttempt reference[2];
    for (int i = 0; i < 2; ++i) {
        dpp.kSteps.value = i + 2;
        dpp.beamWidth.value = static_cast<int8_t>(i == 0 ? beam : 8);
        q.compute(ExlRef(order, 0));
        unitTestCheck(q.qHasCtrLoad, "Each reference attempt should load the order");
        reference[i] = loadRecord(q);
    }
    dpp.kSteps.value = 2;
    dpp.beamWidth.value = static_cast<int8_t>(beam);
    k7ModeLatch();
    dpp.qLkNSecondAttempt.value = true;
    const int32_t resetsBefore = k7ResetCount();
    const size_t cuts = theOrderCutMaster.size();

    q.compute(ExlRef(order, 0));
    unitTestCheck(theOrderCutMaster.size() == cuts + 2, "The setting-on call should create two cuts");
    outcome.attempts = q.attempts;
    outcome.keptMode = q.keptMode;
    unitTestCheck((tlsSolverState.geometryTotals.anchorSteps > 0) == (expectedMode == 3),
                  "The counters should be the last attempt's");
    unitTestCheck(q.qHasCtrLoad && q.keptMode == expectedMode && q.attempts.size() == (expectedMode == 3 ? 2u : 3u),
                  "The policy should record the attempts and kept mode");
    for (size_t j = 0; j < q.attempts.size(); ++j)
        unitTestCheck(sameLoad(q.attempts[j], reference[j == 1 ? 1 : 0]),
                      "Each record should match its attempt's load and remainder");
    unitTestCheck(sameLoad(loadRecord(q), reference[expectedMode == 3 ? 1 : 0]),
                  "The final load should match the kept attempt");
    const int32_t resets = k7ResetCount();
    unitTestCheck(dpp.kSteps.value == 2 && resets == resetsBefore + 2 && k7ModeLatch() == 2 && k7ResetCount() == resets,
                  "The call should keep the account's mode and return to it with two resets");
    unitTestCheck(beam == effectiveBeamWidth() && static_cast<uint8_t>(dpp.beamWidth.value) == beam,
                  "The call should return to the account's beam width without changing its setting");
}

// The quav fixture of the kept second attempt: its data root and the
// customer order whose deeper solve loads 661 pieces where kSteps 2 loads 649.
const char16_t* const kQuavFixture = u"b_model/quav_simple_stack_add_20260626";

WStr keptOrder(const WStr& fixture) { return fixture + u"/orders/4500260627.xlsx"; }

}  // namespace

void testLkNSecondAttemptKept() {
    const WStr fixture = findTestFixturesDir(kQuavFixture);
    const SecondAttemptOutcome outcome =
        runSecondAttemptScenario(7, fixture + u"/data", keptOrder(fixture), 3, checkSecondAttemptPolicy);
    unitTestCheck(outcome.attempts.size() >= 2 && outcome.attempts[0].units == 649 && outcome.attempts[1].units == 661,
                  "4500260627 should keep mode 3's 661 units over mode 2's 649 units");
}

void testLkNSecondAttemptRejected() {
    const std::filesystem::path masterdata = pathFromText(findTestDataWorkbook(u"benk", u"masterdata.xlsx"));
    const WStr dataRoot = pathText(masterdata.parent_path().parent_path());
    const WStr order = findTestFixturesDir(u"debug/benk/4600251212.xlsx");
    SecondAttemptOutcome outcome;
    withTestAccount(9, dataRoot, "qx5_second_attempt_", [&] { checkSecondAttemptPolicy(order, outcome, 2); });
}
