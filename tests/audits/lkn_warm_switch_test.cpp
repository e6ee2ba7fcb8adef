// The LkN warm switch: the comparable order summary as a table of documents,
// the five steps over a fake whole-order run (which reference each warm step
// meets, a placement difference, the seed flags without a saved workbook,
// the step folders), and the command on the shipped quav order and on the
// quav sample order with one receiver the master does not know.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audits/lkn_warm_switch.h"
#include "cli/guarded_commands.h"
#include "cli/run_cli.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "masterdata/boot.h"
#include "platform/path_text.h"
#include "workbook/exl.h"
#include "support/boot_scope.h"
#include "support/source_dir.h"

using nlohmann::json;

TEST(ComparableOrderSummary, WhatIsTrimmedAndRenumbered) {
    const struct {
        const char* name;
        json summary, expected;
    } cases[] = {
        {"timing and memo members",
         json::parse(R"({"ok": true, "timingMs": {"total": 5}, "outputArg": "out", "savedPath": "out/a.xlsx",
                         "floorPlan": {"memoResets": 2, "memoPeakBytes": 900, "kept": 2}})"),
         json::parse(R"({"ok": true, "floorPlan": {"kept": 2}})")},
        {"second-attempt times",
         json::parse(R"({"floorPlan": {"secondAttempt": {"attempts": [{"floorPlanMs": 1.5, "n": 1},
                                                                    {"floorPlanMs": 2.0, "n": 2}], "kept": 3}}})"),
         json::parse(R"({"floorPlan": {"secondAttempt": {"attempts": [{"n": 1}, {"n": 2}], "kept": 3}}})")},
        // Ids 7, 9, 7: positions 0, 1, 2; the first position wins for 7.
        {"block ids by position",
         json::parse(R"({"floorPlan": {}, "bModel": {"bas": [
             {"iib": 7, "relations": {"upon": [], "below": [9]}},
             {"iib": 9, "relations": {"upon": [7], "below": []}},
             {"iib": 7, "relations": {"upon": [9, 7], "below": []}}]}})"),
         json::parse(R"({"floorPlan": {}, "bModel": {"bas": [
             {"iib": 0, "relations": {"upon": [], "below": [1]}},
             {"iib": 1, "relations": {"upon": [0], "below": []}},
             {"iib": 2, "relations": {"upon": [1, 0], "below": []}}]}})")},
        // true reads as 1, false as 0; a float as its integer part.
        {"boolean and float ids",
         json::parse(R"({"floorPlan": {}, "bModel": {"bas": [
             {"iib": true, "relations": {"upon": [false], "below": []}},
             {"iib": 0.0, "relations": {"upon": [1], "below": [true]}}]}})"),
         json::parse(R"({"floorPlan": {}, "bModel": {"bas": [
             {"iib": 0, "relations": {"upon": [1], "below": []}},
             {"iib": 1, "relations": {"upon": [0], "below": [0]}}]}})")},
    };
    for (const auto& c : cases) EXPECT_EQ(comparableOrderSummary(c.summary), c.expected) << c.name;
}

TEST(ComparableOrderSummary, ASummaryOfTheWrongShapeThrows) {
    const struct {
        const char* name;
        const char* summary;
        const char* text;
    } cases[] = {
        {"an id that is text", R"({"floorPlan": {}, "bModel": {"bas": [{"iib": "7"}]}})",
         "type must be number, but is string"},
        {"a floor plan that is a number", R"({"floorPlan": 5})", "cannot use erase() with number"},
        {"a relation to no block", R"({"floorPlan": {}, "bModel": {"bas": [{"iib": 1, "relations": {"upon": [4]}}]}})",
         "invalid map<K, T> key"},
    };
    for (const auto& c : cases) {
        std::string what = "(nothing thrown)";
        try {
            comparableOrderSummary(json::parse(c.summary));
        } catch (const std::exception& e) {
            what = e.what();
        }
        EXPECT_NE(what.find(c.text), std::string::npos) << c.name << ": " << what;
    }
}

namespace {

// The steps over a fake run on the booted quav account: run i gives a
// summary whose one block stands at x = 100 * kSteps and whose block id
// and timing change from run to run.
class LkNSteps : public BootScopeTest {
protected:
    void SetUp() override { setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data")); }

    bool steps(const WStr& savedByCold2 = u"") {
        return lknWarmSwitchSteps(
            u"o.xlsx", u"out", u"out/report.json",
            [this] {
                ++boots;
                ASSERT_TRUE(initSolver(7));
            },
            [this, savedByCold2](const WStr& folder) {
                folders.push_back(folder);
                const int i = static_cast<int>(folders.size()) - 1;
                const int x = 100 * static_cast<int>(theSettings.dpp.kSteps.value) + (i == moveInRun ? 5 : 0);
                json summary = {{"ok", true},
                                {"timingMs", {{"total", 10 + i}}},
                                {"floorPlan", {{"memoResets", i}}},
                                {"bModel", {{"bas", {{{"iib", 40 + i}, {"dv", {{"x0", x}}}}}}}}};
                return LkNStepRun{summary, i == 0 ? savedByCold2 : WStr(u"out/other.xlsx")};
            });
    }
    json report() const { return json::parse(readText(folder_.path() / "out" / "report.json")); }

    int boots = 0;
    int moveInRun = -1;
    std::vector<WStr> folders;
};

}  // namespace

TEST_F(LkNSteps, EachWarmStepMeetsTheColdRunOfItsStepCount) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(steps());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[LkNWarmSwitch] PASS 2 -> 3 -> 2 o.xlsx\n");
    EXPECT_EQ(boots, 3);
    const json r = report();
    EXPECT_EQ(r["pass"], true);
    const char* names[] = {"cold2", "cold3", "warm2", "warm3", "warm2_return"};
    const unsigned kSteps[] = {2, 3, 2, 3, 2};
    ASSERT_EQ(r["steps"].size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const json& s = r["steps"][i];
        EXPECT_EQ(s["name"], names[i]);
        EXPECT_EQ(s["kSteps"], kSteps[i]);
        EXPECT_EQ(s["pass"], true) << names[i];
        EXPECT_EQ(s["difference"], json::array()) << names[i];
        // Each summary in its own subfolder, as the run wrote it.
        EXPECT_EQ(folders[i], pathText(std::filesystem::path("out") / names[i]));
        const json written = json::parse(readText(folder_.path() / "out" / names[i] / "summary.json"));
        EXPECT_EQ(written["bModel"]["bas"][0]["iib"], 40 + static_cast<int>(i));
    }
    EXPECT_EQ(theSettings.dpp.kSteps.value, 2u);
}

TEST_F(LkNSteps, APlacementDifferenceFailsItsStepAndTheCommand) {
    moveInRun = 3;  // warm3
    testing::internal::CaptureStderr();
    const int code = runLkNWarmSwitch(7, u"o.xlsx", u"out", u"out/report.json",
                                      [this](int32_t, const WStr&, const WStr&, const WStr&) { return steps(); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[LkNWarmSwitch] FAIL 2 -> 3 -> 2 o.xlsx\n");
    EXPECT_EQ(code, 1);
    const json r = report();
    EXPECT_EQ(r["pass"], false);
    EXPECT_EQ(r["steps"][3]["pass"], false);
    EXPECT_EQ(r["steps"][3]["difference"],
              json::parse(R"([{"op": "replace", "path": "/bModel/bas/0/dv/x0", "value": 305}])"));
    for (const size_t i : {0u, 1u, 2u, 4u}) EXPECT_EQ(r["steps"][i]["pass"], true) << i;
}

TEST_F(LkNSteps, WithoutASavedWorkbookEveryStepShowsTheDefaultContainer) {
    testing::internal::CaptureStderr();
    steps();
    testing::internal::GetCapturedStderr();
    for (const json& s : report()["steps"]) {
        EXPECT_EQ(s["seedLoaded"], false) << s["name"];
        EXPECT_EQ(s["seedHasHuman"], false) << s["name"];
        // The 20' of quav: an 80 mm door frame against a 20 mm length margin.
        EXPECT_EQ(s["seedFrame"], true) << s["name"];
    }
}

TEST_F(LkNSteps, ABootThatFailsAbortsWithoutAReport) {
    setDataRootOverride(pathText(folder_.path() / "nodata"));
    testing::internal::CaptureStderr();
    std::string what;
    try {
        LkNWarmSwitch(7, u"o.xlsx", u"out", u"out/report.json");
    } catch (const std::runtime_error& e) {
        what = e.what();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(what, "LkN warm switch could not initialize the account");
    EXPECT_EQ(err.rfind("[VuziCli] ", 0), 0u) << err;
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "out" / "report.json"));
}

namespace {

// The command on a real order of the quav account, booted from the project's
// data; the exit code and the error stream. The whole-order runs of quav set
// no search time budget, so every run does its full search.
class LkNCommand : public BootScopeTest {
protected:
    static std::string dataRoot() { return std::string(VUZI_SOURCE_DIR) + "/data"; }

    int run(const WStr& order, std::string& err) {
        const std::vector<WStr> args = {u"VuziCli", u"--lkn-warm-switch-data-root", u"quav", order,
                                        utf8ToWStr(dataRoot()), u"out/lkn", u"out/lkn/report.json"};
        const std::vector<CliRow> table = cliTable();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = dispatchCli(table, static_cast<int>(args.size()), args.data());
        err = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        return code;
    }
    json report() const { return json::parse(readText(folder_.path() / "out" / "lkn" / "report.json")); }
    json summary(const char* step) const {
        return json::parse(readText(folder_.path() / "out" / "lkn" / step / "summary.json"));
    }
};

}  // namespace

TEST_F(LkNCommand, TheShippedOrderPassesFromTheCommandLine) {
    const WStr order = utf8ToWStr(dataRoot() + "/quav/orders/one-container.xlsx");
    std::string err;
    EXPECT_EQ(run(order, err), 0) << err;
    EXPECT_NE(err.find("[LkNWarmSwitch] PASS 2 -> 3 -> 2 " + wstrToUtf8(order) + "\n"), std::string::npos) << err;
    const json r = report();
    for (const json& s : r["steps"]) {
        const std::string name = s["name"];
        EXPECT_EQ(s["difference"], json::array()) << name;
        EXPECT_EQ(s["seedLoaded"], name != "cold2") << name;
        EXPECT_TRUE(std::filesystem::exists(folder_.path() / "out" / "lkn" / name / "summary.json")) << name;
    }
}

// The sample order with the receiver of its third order row renamed to one the
// master does not know. Its kSteps-2 runs try side-avoid repairs whose
// placement checks leave passing blocks in the E-to-BB memo; the memo must
// start afresh when the K7 mode changes, or the run after a kSteps-3 run
// checks the floors against the blocks of the other mode and repairs less.
TEST_F(LkNCommand, AnOrderWithAnUnknownReceiverComesBackToTheColdRun) {
    const WStr order = pathText(folder_.path() / "new-rcv.xlsx");
    std::filesystem::copy_file(dataRoot() + "/quav/orders/sample-order.xlsx", folder_.path() / "new-rcv.xlsx");
    {
        Exl book(ExlRef(order, 0));
        ASSERT_EQ(book.getText(0, 3), u"Rcv");
        ASSERT_EQ(book.getText(3, 3), u"236-STO");
        book.setText(3, 3, u"NEW-RCV");
        ASSERT_TRUE(book.save());
    }
    ASSERT_EQ(Exl(ExlRef(order, 0)).getText(3, 3), u"NEW-RCV");

    std::string err;
    EXPECT_EQ(run(order, err), 0) << err;
    EXPECT_NE(err.find("[LkNWarmSwitch] PASS 2 -> 3 -> 2 " + wstrToUtf8(order) + "\n"), std::string::npos) << err;
    const json r = report();
    EXPECT_EQ(r["pass"], true);
    ASSERT_EQ(r["steps"].size(), 5u);
    for (const json& s : r["steps"]) {
        EXPECT_EQ(s["pass"], true) << s["name"];
        EXPECT_EQ(s["difference"], json::array()) << s["name"];
    }
    // The repairs ran, and the return to two bands did exactly the cold
    // run's work.
    const json cold2 = summary("cold2")["sideAvoidStats"];
    EXPECT_GT(cold2["attempts"].get<int>(), 0) << cold2;
    EXPECT_EQ(summary("warm2_return")["sideAvoidStats"], cold2);
    EXPECT_EQ(summary("warm2")["sideAvoidStats"], cold2);
    EXPECT_EQ(summary("warm3")["sideAvoidStats"], summary("cold3")["sideAvoidStats"]);
}
