// The self-tests of the order choice at open, run twice for each account in
// one process as the program may run them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "load/current_page.h"
#include "load/rcv_master.h"
#include "load/shipment_plan.h"
#include "masters/masters_fixture.h"
#include "selftest/saved_order_open_choices_tests.h"
#include "solver/stacks/d_master_fixture.h"
#include "support/scoped_state.h"
#include "support/source_dir.h"
#include "support/world_state_scope.h"
#include "workbook/test_folder.h"

namespace fs = std::filesystem;

namespace {

// Each body passes twice in a row; afterwards its folder is gone and the
// profile, the settings, the receivers and the plan pages are as before.
TEST(SavedOrderOpenChoicesSelfTests, BodiesPassTwiceAndPutTheStateBack) {
    DMasterResetScope dMaster;
    WorldStateScope world;
    MastersScope masters;
    TestFolder folder;
    fs::create_directory_symlink(fs::path(VUZI_SOURCE_DIR) / "data", folder / "data");
    WorkingFolderScope cwd(folder.path());

    const AccountProfile keptProfile = theAccountProfile;
    const Settings keptSettings = theSettings;
    const std::vector<WStr> keptReceivers = theRcvMaster.names;
    const uint32_t pages = theShipmentPlan.count();
    const PageId page = theCurrentPageId;
    const std::vector<std::pair<const char*, void (*)()>> bodies = {
        {"SavedOrderSnapshotOpenChoices", testSavedOrderSnapshotOpenChoices},
        {"SavedOrderSnapshotForpOpenChoices", testSavedOrderSnapshotForpOpenChoices},
    };
    for (const auto& [name, body] : bodies) {
        for (int run = 1; run <= 2; ++run) {
            EXPECT_NO_THROW(body()) << name << " run " << run;
            EXPECT_FALSE(fs::exists("saved_shipment_open_choices_test")) << name << " run " << run;
            EXPECT_TRUE(theAccountProfile == keptProfile) << name;
            EXPECT_TRUE(theSettings == keptSettings) << name;
            EXPECT_EQ(theRcvMaster.names, keptReceivers) << name;
            EXPECT_EQ(theShipmentPlan.count(), pages) << name;
            EXPECT_EQ(theCurrentPageId, page) << name;
        }
    }
}

}  // namespace
