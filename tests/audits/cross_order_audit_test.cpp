// The cross-order audit: its report and line over snapshots made by hand,
// the trimming of block identities, and the command on the shipped quav
// orders (a completed audit exits 0, a boot that fails exits 4).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audits/cross_order_audit.h"
#include "cli/run_cli.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "support/boot_scope.h"
#include "support/source_dir.h"

using nlohmann::json;

namespace {

// A snapshot of n blocks; block i sits at x = 100 * i.
json snapshot(int n) {
    // The "bas" blocks carry only a position, enough for two plans to differ when a block moves.
    json s = {{"schemaVersion", 1}, {"bas", json::array()}};
    for (int i = 0; i < n; ++i) s["bas"].push_back({{"dv", {{"x0", 100 * i}}}});
    return s;
}

// The report gives these times in whole milliseconds, truncated: 8999999 ns gives 8, 1000000 ns
// gives 1 and 999999 ns gives 0.
CrossOrderFigures figures(const json& cold, const json& warm) {
    CrossOrderFigures f;
    f.account = u"quav";
    f.orderFirst = u"first.xlsx";
    f.orderTarget = u"target.xlsx";
    f.nsColdTarget = 8999999;
    f.nsOther = 1000000;
    f.nsWarmTarget = 999999;
    f.planCold = cold;
    f.planWarm = warm;
    return f;
}

}  // namespace

TEST(CrossOrderReport, TheVerdictAndWhatItCarries) {
    json moved = snapshot(2);
    // Only the second block moves, from x0 = 100 to 150.
    moved["bas"][1]["dv"]["x0"] = 150;
    const struct {
        const char* name;
        json cold, warm;
        bool match;
        int nBaCold, nBaWarm;
        bool covers;
    } cases[] = {
        {"equal plans", snapshot(2), snapshot(2), true, 2, 2, true},
        {"a block moved", snapshot(2), moved, false, 2, 2, true},
        {"a block less", snapshot(3), snapshot(2), false, 3, 2, true},
        {"an empty plan", snapshot(0), snapshot(0), true, 0, 0, false},
        {"no bas member", json{{"schemaVersion", 1}}, json{{"schemaVersion", 1}}, true, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const json r = crossOrderReport(figures(c.cold, c.warm));
        EXPECT_EQ(r["plansMatch"], c.match);
        EXPECT_EQ(r["nBaCold"], c.nBaCold);
        EXPECT_EQ(r["nBaWarm"], c.nBaWarm);
        EXPECT_EQ(r["qPlanSnapshotCoversCargo"], c.covers);
        EXPECT_EQ(r["msColdTarget"], 8);
        EXPECT_EQ(r["msOther"], 1);
        EXPECT_EQ(r["msWarmTarget"], 0);
        EXPECT_EQ(r["schemaVersion"], 1);
        EXPECT_EQ(r["account"], "quav");
        EXPECT_EQ(r["orderFileFirst"], "first.xlsx");
        EXPECT_EQ(r["orderFileTarget"], "target.xlsx");
        // The two plans are carried in the report only when they differ.
        if (c.match) {
            EXPECT_FALSE(r.contains("planCold"));
            EXPECT_FALSE(r.contains("planWarm"));
        } else {
            EXPECT_EQ(r["planCold"], c.cold);
            EXPECT_EQ(r["planWarm"], c.warm);
        }
    }
    // A match prints "yes"; a mismatch prints "NO" in capitals.
    EXPECT_EQ(crossOrderLine(u"t.xlsx", u"f.xlsx", true), "[CrossOrderAudit] target=t.xlsx after=f.xlsx plansMatch=yes");
    EXPECT_EQ(crossOrderLine(u"t.xlsx", u"f.xlsx", false), "[CrossOrderAudit] target=t.xlsx after=f.xlsx plansMatch=NO");
}

TEST(CrossOrderReport, OnePlanNumberedTwiceComparesEqualOnceStripped) {
    json cold = snapshot(2);
    json warm = snapshot(2);
    // The same plan numbered 1 and 2 in one run and 17 and 18 in the other, with the relations
    // following the numbering.
    cold["bas"][0]["iib"] = 1;
    cold["bas"][1]["iib"] = 2;
    cold["bas"][1]["relations"] = {{"upon", {1}}, {"below", json::array()}};
    warm["bas"][0]["iib"] = 17;
    warm["bas"][1]["iib"] = 18;
    warm["bas"][1]["relations"] = {{"upon", {17}}, {"below", json::array()}};
    // The plans must differ before stripping, or the test would prove nothing.
    ASSERT_NE(cold, warm);
    stripPlanIdentities(cold);
    stripPlanIdentities(warm);
    // Stripping removes iib and relations from every block, which leaves the plain snapshot.
    EXPECT_EQ(cold, snapshot(2));
    EXPECT_EQ(crossOrderReport(figures(cold, warm))["plansMatch"], true);
}

TEST(StripPlanIdentities, WhatItRemovesAndWhatItRefuses) {
    const struct {
        const char* name;
        json dump, expected;
    } cases[] = {
        {"no bas", json{{"summary", {{"baCount", 0}}}}, json{{"summary", {{"baCount", 0}}}}},
        {"an element without iib", json{{"bas", {{{"relations", {{"upon", {3}}}}, {"dv", 1}}}}},
         json{{"bas", {{{"dv", 1}}}}}},
        {"both members", json{{"bas", {{{"iib", 4}, {"relations", json::object()}, {"layers", json::array()}}}}},
         json{{"bas", {{{"layers", json::array()}}}}}},
    };
    for (const auto& c : cases) {
        json d = c.dump;
        stripPlanIdentities(d);
        EXPECT_EQ(d, c.expected) << c.name;
    }
    // erase on a number element raises nlohmann's type_error, which reaches the caller unchanged.
    json number = {{"bas", {7}}};
    try {
        stripPlanIdentities(number);
        ADD_FAILURE() << "a number element was accepted";
    } catch (const json::type_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot use erase() with number"), std::string::npos) << e.what();
    }
}

namespace {

class CrossOrderCommand : public BootScopeTest {
protected:
    // The program name is put in front of args, and both streams are captured into out and err for
    // the test to inspect.
    int run(std::vector<WStr> args) {
        args.insert(args.begin(), u"VuziCli");
        const std::vector<CliRow> table = cliTable();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = dispatchCli(table, static_cast<int>(args.size()), args.data());
        err = testing::internal::GetCapturedStderr();
        out = testing::internal::GetCapturedStdout();
        return code;
    }
    std::string out, err;
};

}  // namespace

TEST_F(CrossOrderCommand, TheSampleOrdersGiveOnePlanAfterTheOther) {
    const std::string data = std::string(VUZI_SOURCE_DIR) + "/data";
    const WStr sample = utf8ToWStr(data + "/quav/orders/sample-order.xlsx");
    const WStr target = utf8ToWStr(data + "/quav/orders/one-container.xlsx");
    // Argument order: account, first order, target order, data root, report path.
    EXPECT_EQ(run({u"--cross-order-audit-data-root", u"quav", sample, target, utf8ToWStr(data), u"out/co.json"}), 0)
        << err;
    EXPECT_NE(out.find("[CrossOrderAudit] target=" + wstrToUtf8(target) + " after=" + wstrToUtf8(sample) +
                       " plansMatch=yes\n"),
              std::string::npos)
        << out;
    // The relative report path is read below folder_, the test's working folder.
    const json report = json::parse(readText(folder_.path() / "out" / "co.json"));
    EXPECT_EQ(report["plansMatch"], true);
    EXPECT_GT(report["nBaCold"], 0);
    EXPECT_EQ(report["nBaCold"], report["nBaWarm"]);
    // The data-root form leaves the override cleared when it ends, on success here and on failure
    // below.
    EXPECT_TRUE(theDataRootOverride.empty());
}

TEST_F(CrossOrderCommand, AnAccountThatDoesNotBootEndsWith4AndNoReport) {
    // "nodata" names a folder that the command does not find, so the account cannot boot.
    EXPECT_EQ(run({u"--cross-order-audit-data-root", u"quav", u"a.xlsx", u"b.xlsx", u"nodata", u"out/co.json"}), 4);
    // The audit's own failure line comes first, then the tool's line; rfind with position 0 checks
    // that prefix.
    EXPECT_EQ(err.rfind("[CrossOrderAudit] initSolver failed\n[VuziCli] ", 0), 0u) << err;
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "out" / "co.json"));
    EXPECT_TRUE(theDataRootOverride.empty());
}
