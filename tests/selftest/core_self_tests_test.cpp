// The self-tests of the core values, settings and lengths, run as the program
// runs them, and the check helpers they share.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "selftest/core_tests.h"
#include "selftest/length_tests.h"
#include "selftest/unit_test_registry.h"
#include "support/scoped_state.h"
#include "support/self_test_run.h"
#include "workbook/test_folder.h"

namespace {

// The lines the runner writes for tests that all pass: every registered test
// the filter does not run, with a body or without, counts as skipped.
std::string passLines(const std::string& filter, const std::string& category, const std::vector<std::string>& names) {
    // The registered count sums the tests of every registry block, so the skipped count covers
    // every test the filter does not run. For example, 728 registered and 22 run gives
    // skipped=706, as CoreTestsPassInTheirOrder checks.
    int32_t registered = 0;
    for (const UnitTestBlock& block : unitTestRegistry()) registered += static_cast<int32_t>(block.tests.size());
    // The filter line opens the output and, with the counts added, closes it. Between them, each
    // name gets a line ending in "..." and then a PASS line, in the order the names are given.
    std::string out = "[UnitTest] filter=" + filter + "\n";
    for (const std::string& name : names) {
        out += "[UnitTest] " + category + "/" + name + "...\n";
        out += "[UnitTest] " + category + "/" + name + " PASS\n";
    }
    // The name count is cast to int32_t before subtracting, so the skipped figure is worked in
    // signed arithmetic.
    return out + "[UnitTest] filter=" + filter + " ran=" + std::to_string(names.size()) +
           " skipped=" + std::to_string(registered - static_cast<int32_t>(names.size())) + "\n";
}

// The whole stderr is compared with the built text. The test order, the filter lines and both
// counts must all match exactly.
TEST(CoreSelfTests, CoreTestsPassInTheirOrder) {
    const CliRun run = runSelfTests(u"core");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, passLines("core", "Core",
                                 {"Base32", "Serialize", "AccountKeyParsing", "AccountOutputFlags", "SpcSpecAdapters",
                                  "ReplayTmpWarningSettingsPersist", "SettingsInitRestoresDeclaredDefaults",
                                  "HistoryLogCleanupPlanAndRetention", "MemoryPressureLevelPolicy",
                                  "MemoryPressureCleanupKeepsContainerStarts", "ComputeTelemetrySnapshotSummary",
                                  "ShipmentFirstSavePolicyDefaults", "ZxtEmfDefaultsAndOverrides",
                                  "GapFillBackdoorRowDefaultsAndOverrides", "ShipmentDefaultSavePathAvoidsExistingFiles",
                                  "ShipmentRememberedSavePathIsAbsolute", "ShipmentRecoveredCopyRequiresSaveAs",
                                  "DateTextWithWeekday", "LongBaseUnitBroadwisePolicy", "JJvhPacking",
                                  "ShipmentRuntimeTabId", "SIMD"}));
    // The 22 Core tests run and the other 706 of the 728 count as skipped.
    EXPECT_TRUE(run.err.ends_with("[UnitTest] filter=core ran=22 skipped=706\n")) << run.err;
}

// The run is asked for u"LowLevel", but the expected filter line says "lowlevel". So the runner
// must echo the filter in lower case, while the category keeps its case.
TEST(CoreSelfTests, LowLevelTestsPassInTheirOrder) {
    const CliRun run = runSelfTests(u"LowLevel");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err,
              passLines("lowlevel", "LowLevel",
                        {"QuantBasicInit", "QuantToLAndToJ", "QuantSnap", "QuantIrregularStops", "XzyCountSaturates", "VolWtEquality", "VolWtParetoMoreOrEqual",
                         "VolWtParetoLessOrEqual", "VolWtParetoMore", "VolWtArithmetic", "VolWtValid",
                         "RateConstructionAndFloat", "RateComparison", "RateMakeRate", "RatePrecision",
                         "LRangeCoverPoint", "LRangeCoverRange", "LRangeClash", "LRangeGetMid", "LRangeDistance",
                         "LRangeOverlap", "LRangeComparison", "MjnCoverReadsMissingAsZero", "NcpStepToWholePallets",
                         "FreeNotInMapErasesAbsentKeys"}));
}

TEST(CoreSelfTests, LengthTestsPassInTheirOrder) {
    const CliRun run = runSelfTests(u"length");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, passLines("length", "Length",
                                 {"ExactLengthBoundaryConversions", "LengthBoundarySignedAndInvalidInput",
                                  "StableInchLengthFormatting", "StableSignedCoordinateAndEndpointFormatting",
                                  "LengthUnitMetadataAndSetting", "WorkbookLengthBoundary",
                                  "ContainerLengthFieldClassifications"}));
}

// The profile and settings are first set to values that differ from their defaults. Five
// settings-related self-test bodies are then called directly in a temporary working folder.
// Afterwards both structs must compare equal to the changed copies. Only then are the originals
// assigned back.
TEST(CoreSelfTests, SettingsTestsPutTheProfileAndSettingsBack) {
    const AccountProfile profile = theAccountProfile;
    const Settings settings = theSettings;
    theAccountProfile.isBenk = true;
    theAccountProfile.code = u"changed";
    theSettings.qN3 = true;
    theSettings.dpp.njdMax.value = 9;
    const AccountProfile changedProfile = theAccountProfile;
    const Settings changedSettings = theSettings;
    {
        TestFolder folder;
        WorkingFolderScope cwd(folder.path());
        testSettingsInitRestoresDeclaredDefaults();
        testZxtEmfDefaultsAndOverrides();
        testGapFillBackdoorRowDefaultsAndOverrides();
        testAccountKeyParsing();
        testReplayTmpWarningSettingsPersist();
    }
    // Whole-struct comparison, so any field a self-test body left altered fails here.
    EXPECT_TRUE(theAccountProfile == changedProfile);
    EXPECT_TRUE(theSettings == changedSettings);
    theAccountProfile = profile;
    theSettings = settings;
}

// Each case starts from default Settings and changes one or more fields. The check must then throw
// a runtime_error whose text is exactly the case's message. The "case" label passed in does not
// appear in any expected message.
TEST(CoreSelfTests, DeclaredDefaultsCheckNamesTheFirstDifference) {
    const Settings saved = theSettings;
    struct Case {
        void (*change)(Settings&);
        const char* message;
    };
    const Case cases[] = {
        {[](Settings& s) { s.qTransitionSectionCheck = false; },
         "a settings file without the transition-section key must restore the declared default (ON since the "
         "后压前 release, owner 2026-08-10)"},
        {[](Settings& s) { s.qTransitionSectionReverseFallback = true; },
         "a settings file without the reverse-fallback key must restore its declared default (OFF)"},
        {[](Settings& s) { s.qN3 = true; }, "qN3 must restore its declared default"},
        {[](Settings& s) { s.qSideAvoid = false; }, "qSideAvoid must restore its declared default"},
        {[](Settings& s) { s.q_l_XL = true; }, "the long-base-unit switch must restore its declared default"},
        {[](Settings& s) { s.q_ebgen_activated = true; },
         "the grouped-stacking switch must restore its declared default"},
        {[](Settings& s) { s.dpp.njdMax.value = 5; }, "a group read with read() must restore its declared default too"},
        {[](Settings& s) { s.railway.trackGauge.value = 1520; },
         "the railway group must restore its declared default too"},
        // The first difference wins.
        {[](Settings& s) {
             // Both qN3 and the railway gauge differ here, yet only qN3's message is expected.
             // This pins the order of the check: it stops at the first field it finds changed.
             s.qN3 = true;
             s.railway.trackGauge.value = 1520;
         },
         "qN3 must restore its declared default"},
    };
    for (const Case& c : cases) {
        // Resetting to Settings() keeps one case's change from carrying into the next.
        theSettings = Settings();
        c.change(theSettings);
        try {
            expectDeclaredSettingDefaults("case");
            // Reached only when the check returns normally. The failure is recorded and the loop
            // goes on to the next case.
            ADD_FAILURE() << "no failure for: " << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Plain defaults must pass without a throw. The saved settings are then assigned back.
    theSettings = Settings();
    EXPECT_NO_THROW(expectDeclaredSettingDefaults("defaults"));
    theSettings = saved;
}

TEST(CoreSelfTests, SettingsFileIsWrittenAsGiven) {
    TestFolder folder;
    // The text is written into setting.json as given, even "null", which is not a JSON object.
    writeTestSettingsFile(folder.path().string(), "null");
    EXPECT_EQ(readText(folder / "setting.json"), "null");
    writeTestSettingsFile(folder.path().string(), "{}");
    EXPECT_EQ(readText(folder / "setting.json"), "{}");
    // The target folder does not exist, so the write is expected to throw runtime_error.
    EXPECT_THROW(writeTestSettingsFile((folder / "missing").string(), "{}"), std::runtime_error);
}

TEST(CoreSelfTests, LengthParseCheckReportsTheParserError) {
    // The lambda returns the exception text, or an empty string when the check passes.
    auto failure = [](const WStr& text, int32_t unit, LenRole role, Len expected) -> std::string {
        try {
            expectLenParse(text, unit, role, expected, "msg");
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    };
    // "3.2" in inches matches 82 but not 81. A value mismatch throws the bare message "msg".
    EXPECT_EQ(failure(u"3.2", kUnitInch, 0, 82), "");
    EXPECT_EQ(failure(u"3.2", kUnitInch, 0, 81), "msg");
    // Parser errors append ": " and the parser's own text after the message. A negative length and
    // exponent notation are both rejected this way.
    EXPECT_EQ(failure(u"-1", kUnitInch, 0, 0), "msg: length must not be negative");
    EXPECT_EQ(failure(u"1e3", kUnitMm, 0, 0), "msg: length is not a plain decimal number");
}

}  // namespace
