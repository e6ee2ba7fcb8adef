// The self-tests that run small replay logs through the replay engine, run
// twice in one process as the program may run them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "load/current_page.h"
#include "load/shipment_plan.h"
#include "selftest/replay_run_self_tests.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::pair<const char*, void (*)()>> kBodies = {
    {"ReplayRecoveryRunnerReplaysWithoutFingerprint", testReplayRecoveryRunnerReplaysWithoutFingerprint},
    {"ReplayRecoveryStopsBeforeCrashOp", testReplayRecoveryStopsBeforeCrashOp},
    {"ReplayOrderSheetNameMismatchFailsEarly", testReplayOrderSheetNameMismatchFailsEarly},
};

// Each body passes twice in a row, leaves nothing of its own in the working
// folder and changes neither the profile, the settings nor the plan pages.
TEST(ReplayRunSelfTests, BodiesPassTwiceAndLeaveNothingBehind) {
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    const AccountProfile keptProfile = theAccountProfile;
    const Settings keptSettings = theSettings;
    const uint32_t pages = theShipmentPlan.count();
    const PageId page = theCurrentPageId;

    TestFolder folder;
    WorkingFolderScope cwd(folder.path());
    const std::string before = folderEntries(folder.path());
    for (const auto& [name, body] : kBodies) {
        for (int run = 1; run <= 2; ++run) {
            EXPECT_NO_THROW(body()) << name << " run " << run;
            EXPECT_EQ(folderEntries(folder.path()), before) << name << " run " << run;
            EXPECT_TRUE(theAccountProfile == keptProfile) << name;
            EXPECT_TRUE(theSettings == keptSettings) << name;
            EXPECT_EQ(theShipmentPlan.count(), pages) << name;
            EXPECT_EQ(theCurrentPageId, page) << name;
        }
    }
}

// What an earlier run left in the working folder under the bodies' own names
// (a log of other records, a folder with a workbook of other sheets) is
// replaced, not replayed, and removed at the end.
TEST(ReplayRunSelfTests, LeftoversOfAnEarlierRunAreReplaced) {
    TestFolder folder;
    WorkingFolderScope cwd(folder.path());
    const std::string before = folderEntries(folder.path());
    for (const char* log : {"replay_recovery_replay_only_test.log", "replay_recovery_stop_before_crash_test.log"}) {
        std::ofstream(log) << "{\"type\":\"UiOp\",\"op\":\"Unknown\",\"stepId\":1}\n";
    }
    fs::create_directories("replay_order_sheet_name_mismatch_test");
    std::ofstream("replay_order_sheet_name_mismatch_test/order.xlsx") << "not a workbook";
    std::ofstream("replay_order_sheet_name_mismatch_test/replay_log.txt") << "{\"type\":\"SessionEnd\"}\n";
    for (const auto& [name, body] : kBodies) EXPECT_NO_THROW(body()) << name;
    EXPECT_EQ(folderEntries(folder.path()), before);
}

}  // namespace
