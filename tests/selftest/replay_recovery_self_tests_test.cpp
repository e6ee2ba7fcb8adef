// The self-tests of the recovery report, the candidate scan and the replay
// gates, run twice in one process as the program may run them, and their
// report readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "session/replay_bundle_input.h"
#include "session/replay_session_close.h"
#include "session/replay_session_state.h"
#include "selftest/replay_recovery_tests.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// jsonArrayHasString is true only when the named member is an array holding a string element equal
// to the text; elements of other types, such as the number and the object whose member value
// matches, are passed over without ending the search.
TEST(ReplayRecoverySelfTests, ArrayStringCheck) {
    struct Case {
        const char* object;
        bool expected;
    };
    const std::vector<Case> cases = {
        {R"({"errors":["a","manifest_parse_failed"]})", true},
        {R"({"errors":[1,{"x":"manifest_parse_failed"},"manifest_parse_failed"]})", true},
        {R"({"errors":["manifest_parse_failed "]})", false},
        {R"({"errors":"manifest_parse_failed"})", false},
        {R"({"warnings":["manifest_parse_failed"]})", false},
        {R"(["manifest_parse_failed"])", false},
    };
    // The object text is streamed as the failure message, so a failing case names its own input.
    for (const Case& c : cases)
        EXPECT_EQ(jsonArrayHasString(json::parse(c.object), "errors", "manifest_parse_failed"), c.expected) << c.object;
}

// recoveryCandidateNameAt reads the bundleDir of the candidate at an index and gives the last
// component of that path; a non-object element, a bundleDir that is not a string, an index past
// the end or a report with no candidates all give an empty name.
TEST(ReplayRecoverySelfTests, CandidateNamesAreTheLastComponentOfTheirFolder) {
    const json report = json::parse(R"({"candidates":[{"bundleDir":"/t/a/open_log"},7,{"bundleDir":3},)"
                                    R"({"bundleDir":"/t/legacy_日志"}]})");
    EXPECT_EQ(recoveryCandidateNameAt(report, 0), u"open_log");
    EXPECT_EQ(recoveryCandidateNameAt(report, 1), u"");
    EXPECT_EQ(recoveryCandidateNameAt(report, 2), u"");
    // A component past ASCII comes back whole in the UTF-16 name.
    EXPECT_EQ(recoveryCandidateNameAt(report, 3), u"legacy_日志");
    EXPECT_EQ(recoveryCandidateNameAt(report, 4), u"");
    EXPECT_TRUE(hasRecoveryCandidate(report, u"legacy_日志"));
    // Names match only as whole last components: "a" is an earlier component of the first path and
    // "open" only a prefix of "open_log".
    EXPECT_FALSE(hasRecoveryCandidate(report, u"a"));
    EXPECT_FALSE(hasRecoveryCandidate(report, u"open"));
    // A candidates member that is an object and not an array holds no candidate.
    EXPECT_FALSE(hasRecoveryCandidate(json::parse(R"({"candidates":{}})"), u"open_log"));
    EXPECT_EQ(recoveryCandidateNameAt(json::object(), 0), u"");
}

// Each body passes twice in a row, leaves nothing of its own in the working
// folder and puts the profile, the settings, the replay-log switch and the
// input override back.
TEST(ReplayRecoverySelfTests, BodiesPassTwiceAndLeaveNothingBehind) {
    const std::vector<std::pair<const char*, void (*)()>> bodies = {
        {"ReplayBuildVersionMismatchIsDiagnostic", testReplayBuildVersionMismatchIsDiagnostic},
        {"ReplayBundleInputOverrideUsesCapturedInput", testReplayBundleInputOverrideUsesCapturedInput},
        {"ReplayBundleRejectsDualIntegerLengthLattice", testReplayBundleRejectsDualIntegerLengthLattice},
        {"LooseReplayLogRejectsDualIntegerLengthLattice", testLooseReplayLogRejectsDualIntegerLengthLattice},
        {"ReplayRecoveryCandidatesFindOpenAndCrashedBundles", testReplayRecoveryCandidatesFindOpenAndCrashedBundles},
        {"ReplayRecoveryCandidatesSortAndLimit", testReplayRecoveryCandidatesSortAndLimit},
        {"ReplayRecoveryCompatibilityReportCurrentBundle", testReplayRecoveryCompatibilityReportCurrentBundle},
        {"ReplayRecoveryCompatibilityReportLooseLogDeveloperOnly",
         testReplayRecoveryCompatibilityReportLooseLogDeveloperOnly},
        {"ReplayRecoveryCompatibilityReportRejectsBadManifest",
         testReplayRecoveryCompatibilityReportRejectsBadManifest},
        {"ReplayRecoveryCompatibilityReportMissingCapabilitiesUnsupported",
         testReplayRecoveryCompatibilityReportMissingCapabilitiesUnsupported},
        {"ReplayRecoveryCompatibilityReportOldBundleVersionUnsupported",
         testReplayRecoveryCompatibilityReportOldBundleVersionUnsupported},
        {"ReplayRecoveryCompatibilityReportCaptureIncompleteUnsupported",
         testReplayRecoveryCompatibilityReportCaptureIncompleteUnsupported},
        {"ReplayRecoveryCompatibilityReportShotIssueRecoverable",
         testReplayRecoveryCompatibilityReportShotIssueRecoverable},
        {"ReplayRecoveryCompatibilityReportRejectsMissingInput",
         testReplayRecoveryCompatibilityReportRejectsMissingInput},
        {"ReplayRecoveryCompatibilityReportRejectsNewerBundleVersion",
         testReplayRecoveryCompatibilityReportRejectsNewerBundleVersion},
        {"ReplayRecoveryCompatibilityReportRejectsAccountMismatch",
         testReplayRecoveryCompatibilityReportRejectsAccountMismatch},
    };
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    ScopedRestore<Settings> settings(theSettings);
    ScopedRestore<WStr> override(gReplayInputBundle);
    // The replay-log switch has no ScopedRestore here: its value is read now and put back by hand
    // at the end.
    const bool replayLogOff = isReplayLogOff();
    // Known values go in before the copies below, so each run is checked against state this test
    // set, not against whatever an earlier test left.
    theAccountProfile.code = u"kept";
    theSettings.ui.qReplayLog.value = false;
    setReplayLogOff(true);
    // With the override cleared, a body that sets it and does not clear it shows up in the check
    // after its run.
    gReplayInputBundle.clear();
    const AccountProfile keptProfile = theAccountProfile;
    const Settings keptSettings = theSettings;

    TestFolder folder;
    WorkingFolderScope cwd(folder.path());
    // Setting up account 1 unpacks its built-in workbooks into the working
    // folder: they are there before the first body runs.
    AccountProfile().setUp(1, false);
    // The snapshot is taken after the account setup, so its unpacked workbooks count as already
    // present; a body that adds or removes any entry changes the listing.
    const std::string before = folderEntries(folder.path());
    for (const auto& [name, body] : bodies) {
        // A second run fails a body that depends on leftovers of its first run or breaks on
        // finding files of the same names.
        for (int run = 1; run <= 2; ++run) {
            EXPECT_NO_THROW(body()) << name << " run " << run;
            EXPECT_EQ(folderEntries(folder.path()), before) << name << " run " << run;
            EXPECT_TRUE(theAccountProfile == keptProfile) << name;
            EXPECT_TRUE(theSettings == keptSettings) << name;
            EXPECT_TRUE(isReplayLogOff()) << name;
            EXPECT_EQ(gReplayInputBundle, u"") << name;
        }
    }
    // The log is closed while the switch is still on, and only then is the value read at the start
    // put back.
    logClose();
    setReplayLogOff(replayLogOff);
}

}  // namespace
