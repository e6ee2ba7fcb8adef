// The freeze audit: the families of the census, the two run summaries, the
// K7 resets of the audited run only, the report on standard output and in
// its file, and the boot that fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audits/freeze_audit.h"
#include "cli/run_cli.h"
#include "core/intern.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "runs/json_file.h"
#include "shipment/shipment.h"
#include "solver/k7dpp/k7_latch.h"
#include "support/boot_scope.h"
#include "support/scoped_state.h"

using nlohmann::json;

namespace {

// Notes n keys "<family> i" into the census.
void noteKeys(CacheFamilies& census, const char* family, int n) {
    // Each key carries its own index, so the keys are distinct and an empty census ends with
    // exactly n keys under the family.
    for (int i = 0; i < n; ++i) census.note(family, utf8ToWStr(std::string(family) + " " + std::to_string(i)));
}

// The census as the audit found it, put back after the test.
class FreezeAuditTest : public testing::Test {
protected:
    // Members are set up before the constructor body runs, so census_ takes the global census
    // before the body empties it. Reversing that order would put back an empty census after the
    // test.
    FreezeAuditTest() : census_(theCacheFamilies) { theCacheFamilies = CacheFamilies(); }
    ScopedRestore<CacheFamilies> census_;
};

}  // namespace

// Families sort by count from high to low, then by name. For example, gic 3, gcc 3 and mdjk7 5
// come out as mdjk7, then gcc before gic.
TEST(FreezeFamilies, OrderedByCountThenName) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, int>> noted;
        std::vector<std::pair<std::string, int>> expected;
    } cases[] = {
        {"no new key", {}, {}},
        {"3, 3 and 5", {{"gic", 3}, {"gcc", 3}, {"mdjk7", 5}}, {{"mdjk7", 5}, {"gcc", 3}, {"gic", 3}}},
        // Byte order: upper case before lower case.
        {"names in byte order", {{"b", 1}, {"B", 1}, {"a", 1}}, {{"B", 1}, {"a", 1}, {"b", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case notes into a local census, so the global census is never touched and no
        // fixture is needed.
        CacheFamilies census;
        for (const auto& [family, n] : c.noted) noteKeys(census, family, n);
        const json families = freezeFamiliesJson(census.families);
        ASSERT_TRUE(families.is_array());
        ASSERT_EQ(families.size(), c.expected.size());
        for (size_t i = 0; i < families.size(); ++i) {
            EXPECT_EQ(families[i]["name"], c.expected[i].first);
            EXPECT_EQ(families[i]["count"], c.expected[i].second);
        }
    }
}

// The count keeps all 25 keys, while the samples stop at the first twenty noted, "gnc 0" through
// "gnc 19".
TEST(FreezeFamilies, TwentyFiveKeysKeepTwentySamples) {
    CacheFamilies census;
    noteKeys(census, "gnc", 25);
    const json families = freezeFamiliesJson(census.families);
    ASSERT_EQ(families.size(), 1u);
    EXPECT_EQ(families[0]["count"], 25);
    ASSERT_EQ(families[0]["samples"].size(), 20u);
    EXPECT_EQ(families[0]["samples"][0], "gnc 0");
    EXPECT_EQ(families[0]["samples"][19], "gnc 19");
}

// A default Shipment has no order pack, so both runs show the largest 32-bit unsigned value and
// "0.00" m3. The two equal summaries match, and since nothing is noted, "families" is empty.
TEST_F(FreezeAuditTest, ALoadWithoutAnOrderPackShowsItUnsignedInBothSummaries) {
    const json report = freezeAuditRuns(u"o.xlsx", [] { return freezeRunSummary(Shipment()); });
    for (const char* run : {"warm", "audit"}) {
        EXPECT_EQ(report[run]["summary"]["orderPackIndex"], 4294967295u) << run;
        EXPECT_EQ(report[run]["summary"]["m3"], "0.00") << run;
    }
    EXPECT_EQ(report["summariesMatch"], true);
    EXPECT_EQ(report["families"], json::array());
    EXPECT_EQ(report["orderFile"], "o.xlsx");
    EXPECT_EQ(report["schemaVersion"], 1);
}

// A reset in the first run (the warm one) is not counted: valid stays true with delta 0. A reset
// in the second, audited run gives delta 1 and valid false.
TEST_F(FreezeAuditTest, OnlyAK7ResetOfTheAuditedRunCounts) {
    const struct {
        const char* name;
        int resetInRun;  // 1 the first run, 2 the audited one
        bool valid;
        int delta;
    } cases[] = {{"first run", 1, true, 0}, {"audited run", 2, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        testing::internal::CaptureStdout();  // the reset's console line
        const json report = freezeAuditRuns(u"o.xlsx", [&] {
            if (++calls == c.resetInRun) K7ResetStats();
            return json{{"orderPackIndex", 0}};
        });
        // The captured text is thrown away, but this call is still needed to end the capture.
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(report["valid"], c.valid);
        EXPECT_EQ(report["k7ResetDelta"], c.delta);
        // Each case runs the lambda exactly twice, once per run.
        EXPECT_EQ(calls, 2);
    }
}

// The census is on only for the second call, so the only sample is "run 2". The m3 values "1" and
// "2" differ, so the summaries do not match.
TEST_F(FreezeAuditTest, TheCensusCountsTheAuditedRunOnlyAndIsOffAfterIt) {
    int calls = 0;
    const json report = freezeAuditRuns(u"o.xlsx", [&] {
        ++calls;
        // Every table notes only while the census is on, as the memos do.
        if (theCacheFamilies.enabled) theCacheFamilies.note("gic", utf8ToWStr("run " + std::to_string(calls)));
        return json{{"m3", std::to_string(calls)}};
    });
    EXPECT_FALSE(theCacheFamilies.enabled);
    ASSERT_EQ(report["families"].size(), 1u);
    EXPECT_EQ(report["families"][0]["samples"], json::array({"run 2"}));
    EXPECT_EQ(report["summariesMatch"], false);

    // A run that throws leaves the census off too.
    theCacheFamilies.enabled = false;
    calls = 0;
    // The census was forced off first, so finding it off after the throw in the second call shows
    // that the audit switched it off on the failing path too.
    EXPECT_THROW(freezeAuditRuns(u"o.xlsx",
                                 [&]() -> json {
                                     if (++calls == 2) throw std::runtime_error("compute failed");
                                     return json::object();
                                 }),
                 std::runtime_error);
    EXPECT_FALSE(theCacheFamilies.enabled);
}

TEST_F(FreezeAuditTest, TextOutsideAsciiIsEscapedInTheFileAndUtf8OnTheConsole) {
    const json report = freezeAuditRuns(u"o.xlsx", [] {
        if (theCacheFamilies.enabled) theCacheFamilies.note("names", u"\u7bb1");  // 箱
        return json::object();
    });
    const std::string file = jsonFileText(report);
    const std::string console = freezeConsoleText(report);
    EXPECT_NE(file.find("\"\\u7bb1\""), std::string::npos) << file;
    EXPECT_EQ(file.find("\xe7\xae\xb1"), std::string::npos);
    EXPECT_NE(console.find("\"\xe7\xae\xb1\""), std::string::npos) << console;
    EXPECT_EQ(json::parse(file), json::parse(console));
    // The same layout otherwise: only the escape differs.
    std::string unescaped = file;
    unescaped.replace(unescaped.find("\\u7bb1"), 6, "\xe7\xae\xb1");
    EXPECT_EQ(unescaped, console);
}

namespace {

class FreezeAuditCommand : public BootScopeTest {};

}  // namespace

TEST_F(FreezeAuditCommand, ABootThatFailsEndsTheAuditWithCode2AndNoReport) {
    // A data root in a folder that does not exist makes the boot fail before any run.
    setDataRootOverride(pathText(folder_.path() / "nodata"));
    const std::vector<WStr> args = {u"VuziCli", u"--freeze-audit", u"quav", u"o.xlsx", u"out"};
    const std::vector<CliRow> table = cliTable();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = dispatchCli(table, static_cast<int>(args.size()), args.data());
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 2);
    // rfind with position 0 checks that the error text starts with the prefix.
    EXPECT_EQ(err.rfind("[VuziCli] ", 0), 0u) << err;
    // A report printed to standard output would contain "valid", so its absence shows no report
    // was written there, and the check below shows no file was written either.
    EXPECT_EQ(out.find("\"valid\""), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "out" / "freeze_audit.json"));
}
