// The self-tests of the replay bundle's writers and folder, run twice in one
// process as the program may run them, and their array-entry check.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "session/replay_session_close.h"
#include "session/replay_session_state.h"
#include "selftest/replay_bundle_tests.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

TEST(ReplayBundleSelfTests, ArrayEntryCheckFindsOnlyAStringMemberOfAnObjectElement) {
    struct Case {
        const char* name;
        const char* object;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"matching element", R"({"issues":[{"issue":"a"},{"issue":"write"}]})", true},
        {"array missing", R"({"other":[{"issue":"write"}]})", false},
        {"member not an array", R"({"issues":{"issue":"write"}})", false},
        {"not an object", R"([{"issue":"write"}])", false},
        {"elements that are not objects skipped", R"({"issues":["write",3,null,{"issue":"write"}]})", true},
        {"non-string member skipped", R"({"issues":[{"issue":7},{"issue":["write"]}]})", false},
        {"other member key", R"({"issues":[{"detail":"write"}]})", false},
        {"text differs", R"({"issues":[{"issue":"write "}]})", false},
        {"empty array", R"({"issues":[]})", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jsonArrayHasEntry(json::parse(c.object), "issues", "issue", "write"), c.expected) << c.name;
}

// Each body passes twice in a row, leaves nothing of its own in the working
// folder and puts the profile, the settings and the replay-log switch back.
TEST(ReplayBundleSelfTests, BodiesPassTwiceAndLeaveNothingBehind) {
    const std::vector<std::pair<const char*, void (*)()>> bodies = {
        {"ReplayLogReadableBeforeClose", testReplayLogReadableBeforeClose},
        {"ReplayLogWriteFailureMarksCaptureIncomplete", testReplayLogWriteFailureMarksCaptureIncomplete},
        {"ReplayBundleWritersInertAfterClose", testReplayBundleWritersInertAfterClose},
        {"BundleFolderOpenMarkerNaming", testBundleFolderOpenMarkerNaming},
        {"LoggerBundleCapturesEachDistinctSave", testLoggerBundleCapturesEachDistinctSave},
    };
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    ScopedRestore<Settings> settings(theSettings);
    const bool replayLogOff = isReplayLogOff();
    theAccountProfile.code = u"kept";
    theSettings.ui.qReplayLog.value = false;
    setReplayLogOff(true);
    const AccountProfile keptProfile = theAccountProfile;
    const Settings keptSettings = theSettings;

    TestFolder folder;
    WorkingFolderScope cwd(folder.path());
    // Setting up account 1 unpacks its built-in workbooks into the working
    // folder: they are there before the first body runs.
    AccountProfile().setUp(1, false);
    const std::string before = folderEntries(folder.path());
    for (const auto& [name, body] : bodies) {
        for (int run = 1; run <= 2; ++run) {
            EXPECT_NO_THROW(body()) << name << " run " << run;
            EXPECT_EQ(folderEntries(folder.path()), before) << name << " run " << run;
            EXPECT_TRUE(theAccountProfile == keptProfile) << name;
            EXPECT_TRUE(theSettings == keptSettings) << name;
            EXPECT_TRUE(isReplayLogOff()) << name;
        }
    }
    logClose();
    setReplayLogOff(replayLogOff);
}

}  // namespace
