// The replay-edit self-tests as the program runs them, twice in one process,
// and the runner and check they share: what is left on disk, what is put
// back, and the failure texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "config/settings.h"
#include "load/ctr_load.h"
#include "load/shipment_plan.h"
#include "selftest/replay_edit_frame.h"
#include "selftest/replay_edit_self_tests.h"
#include "selftest/replay_test_support.h"
#include "selftest/shipment_pages_guard.h"
#include "selftest/test_worlds.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"
#include "support/thrown_text.h"

namespace fs = std::filesystem;

namespace {

TEST(ExpectReplayOk, PassesWithoutFailedRecordAndOtherwiseNamesTheFirstFailureInAscii) {
    struct Case {
        const char* what;
        uint32_t failed;
        std::vector<WStr> failures;
        std::string thrown;
    };
    const std::vector<Case> cases = {
        {"no failed record", 0, {}, ""},
        // Only the count decides; a stray text beside a zero count is no failure.
        {"texts without a failed count", 0, {u"Step 1 failed (file line 1): x"}, ""},
        {"a failed record without a text", 1, {}, "Replay should run"},
        {"the first of two texts", 2,
         {u"Step 1 failed (file line 3): CtrLoadEdit blockSig anchor matched multiple iibs",
          u"Step 2 failed (file line 4): other"},
         "Replay should run: Step 1 failed (file line 3): CtrLoadEdit blockSig anchor matched multiple iibs"},
        // Each UTF-16 unit past ASCII becomes one "?", a surrogate pair two.
        {"Chinese and a pair", 1, {u"Step 1 failed (file line 1): 托栋超高 \U0001F4E6 x"},
         "Replay should run: Step 1 failed (file line 1): ???? ?? x"},
    };
    for (const Case& c : cases) {
        ReplayRunResult result;
        result.failed = c.failed;
        result.failures = c.failures;
        EXPECT_EQ(runtimeErrorText([&] { expectReplayOk(result, "Replay should run"); }), c.thrown) << c.what;
    }
}

// A file that holds no record line does not load: the caller's text is
// thrown and the file stays for a look at it; a loaded file is removed after
// the run, and the caller's load is replayed on a copy, never changed.
TEST(RunReplayLinesForTest, LoadFailureKeepsTheFileAndARunRemovesItAndLeavesTheCallersLoad) {
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    ScopedRestore<Settings> settings(theSettings);
    ShipmentPagesGuard pages;
    TestFolder folder;
    WorkingFolderScope cwd(folder.path());

    EXPECT_EQ(runtimeErrorText([] { runReplayLinesForTest(u"replay_no_record.log", u"# only a note", CtrLoad(), "no log"); }),
              "no log");
    EXPECT_EQ(readText(folder / "replay_no_record.log"), "# only a note\n");

    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    const uint32_t iib = insertMarkedBlock(load, replayBlockAt(replaySingleUnitB(f.jueBase), 200, 320, 420), 40);
    const nlohmann::json cmd = {{"args", {{"delete", true}}},
                                {"target", {{"blocks", {{"iibs", nlohmann::json::array({iib})}}}}},
                                {"v", 1},
                                {"verb", "layout.block.delete"}};
    const WStr line = replayRecordLine("CtrLoadEdit", cmd);
    const ReplayRunResult result = runReplayLinesForTest(u"replay_delete.log", line, load, "no log");
    EXPECT_EQ(result.failed, 0u);
    EXPECT_EQ(result.applied, 1u);
    EXPECT_FALSE(fs::exists(folder / "replay_delete.log"));
    EXPECT_EQ(currentCtrLoad().baMap.count(iib), 0u);
    EXPECT_EQ(load.baMap.count(iib), 1u);
}

// Every body passes twice in a row (each builds its own world and block ids),
// leaves no record file behind and puts the plan pages and the current page
// back.
TEST(ReplayEditSelfTests, BodiesPassTwiceAndLeaveNothingBehind) {
    const std::vector<std::pair<const char*, void (*)()>> bodies = {
        {"ReplayBaEditResolvesEqMemberAnchors", testReplayBaEditResolvesEqMemberAnchors},
        {"ReplayBaEditAddIntoTopEqMemberPath", testReplayBaEditAddIntoTopEqMemberPath},
        {"ReplayBaEditBaseDeleteSplitsEqOnlyMembers", testReplayBaEditBaseDeleteSplitsEqOnlyMembers},
        {"ReplayCtrLoadEditResolvesBlockSigAnchors", testReplayCtrLoadEditResolvesBlockSigAnchors},
        {"ReplayCtrLoadEditAcceptsLegacyCaEditRecord", testReplayCtrLoadEditAcceptsLegacyCaEditRecord},
        {"ReplayCtrLoadEditMoveToPositionCmd", testReplayCtrLoadEditMoveToPositionCmd},
        {"ReplayCtrLoadEditCopyToSideCmd", testReplayCtrLoadEditCopyToSideCmd},
        {"ReplayCtrLoadEditMoveDistanceCmd", testReplayCtrLoadEditMoveDistanceCmd},
        {"ReplayCtrLoadEditCreateBlockAtSavedPosition", testReplayCtrLoadEditCreateBlockAtSavedPosition},
        {"ReplayCtrLoadEditRotateCmd", testReplayCtrLoadEditRotateCmd},
        {"ReplayCtrLoadEditPlacementPointSigCmd", testReplayCtrLoadEditPlacementPointSigCmd},
        {"ReplayCtrLoadEditPlaceMultipleBlocksCmd", testReplayCtrLoadEditPlaceMultipleBlocksCmd},
        {"ReplayCtrLoadEditPlaceSelectedLayerCmd", testReplayCtrLoadEditPlaceSelectedLayerCmd},
        {"ReplayCtrLoadEditUsesCurrentSelectionForDuplicateAnchor",
         testReplayCtrLoadEditUsesCurrentSelectionForDuplicateAnchor},
        {"ReplayCtrLoadEditRejectsAmbiguousBlockSigAnchor", testReplayCtrLoadEditRejectsAmbiguousBlockSigAnchor},
    };
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    ScopedRestore<Settings> settings(theSettings);
    ShipmentPagesGuard outer;
    TestFolder folder;
    WorkingFolderScope cwd(folder.path());
    installTestPlanPage(CtrLoad());
    const PageId page = theCurrentPageId;
    const uint32_t pageCount = theShipmentPlan.count();
    for (const auto& [name, body] : bodies) {
        for (int run = 1; run <= 2; ++run) {
            EXPECT_NO_THROW(body()) << name << " run " << run;
            EXPECT_EQ(folderEntries(folder.path()), "") << name << " run " << run;
            EXPECT_EQ(theCurrentPageId, page) << name;
            EXPECT_EQ(theShipmentPlan.count(), pageCount) << name;
            EXPECT_TRUE(currentCtrLoad().baMap.empty()) << name;
        }
    }
}

}  // namespace
