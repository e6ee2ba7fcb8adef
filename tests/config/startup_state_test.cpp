// The process-wide state that exists before the entry runs. CTest runs each
// test in a fresh process, so these checks see the state of start-up; other
// tests restore what they change.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/debug_log.h"
#include "core/intern.h"
#include "core/jn_list.h"
#include "load/ctr.h"
#include "masters/art_master.h"
#include "orders/order_sheet.h"
#include "platform/console_log.h"
#include "replay/replay_session_state.h"
#include "solver/stacks/d_master.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace {

TEST(StartUpState, EmptySequencesAreTheSharedConstants) {
    ASSERT_NE(kEmptyIds, nullptr);
    ASSERT_NE(kEmptyCounts, nullptr);
    EXPECT_TRUE(kEmptyIds->empty());
    EXPECT_TRUE(kEmptyCounts->empty());
    EXPECT_EQ(gic({}), kEmptyIds);
    EXPECT_EQ(gnc({}), kEmptyCounts);
    EXPECT_EQ(gicOfSet({}), kEmptyIds);
    // Still the same after other sequences were interned.
    gic({1, 2, 3});
    gnc({-4});
    EXPECT_EQ(gic(std::vector<uint32_t>()), kEmptyIds);
    EXPECT_EQ(gnc(std::vector<int32_t>()), kEmptyCounts);
    EXPECT_EQ(internSerial(kEmptyIds), 0u);
    EXPECT_EQ(internSerial(kEmptyCounts), 0u);
    // Together they form the shared empty id list.
    EXPECT_EQ(JnList::ids(JnList::empty()), kEmptyIds);
    EXPECT_EQ(JnList::counts(JnList::empty()), kEmptyCounts);
    EXPECT_EQ(JnList::fromVectors({}, {}), JnList::empty());
}

TEST(StartUpState, ContainerTemplateIsBlank) {
    EXPECT_EQ(theCtrTemplate.jCtrSpec, -1);
    EXPECT_EQ(theCtrTemplate.weightCap, 26000000);
    EXPECT_EQ(theCtrTemplate.weightLimit, 26000000);
    EXPECT_EQ(theCtrTemplate.qDent, 0);
    const CtrDent& d = theCtrTemplate.dent;
    EXPECT_TRUE(d.protrudeW == 0 && d.protrudeZ == 0 && d.dentW == 0 && d.dentZ == 0 && d.qDentAtRight == 0 &&
                d.qDentExtra == 0 && d.weightDeduction == 0);
    EXPECT_FALSE(theCtrTemplate.weightOverride.has_value());
    EXPECT_FALSE(theCtrTemplate.heightOverride.has_value());
    EXPECT_EQ(theCtrTemplate.k7Seed, 0u);
    EXPECT_EQ(theCtrTemplate.profileSide, 0);
    EXPECT_EQ(theCtrTemplate.usableLength, 0);
    EXPECT_EQ(theCtrTemplate.floorArea, 0);
    EXPECT_EQ(theCtrTemplate.volume, 0);
    EXPECT_EQ(theCtrTemplate.targets, VolWt());
    EXPECT_EQ(theCtrTemplate.ratedVolume, 0);
}

TEST(StartUpState, NoAccountNoSessionEmptyMasters) {
    EXPECT_EQ(theAccountProfile, AccountProfile());
    EXPECT_EQ(theSettings, Settings());
    EXPECT_TRUE(theDataRootOverride.empty());

    EXPECT_FALSE(theDebugLog.is_open());
    EXPECT_TRUE(gReplayBundleDir.empty());
    EXPECT_TRUE(gRunStamp.empty());
    EXPECT_TRUE(gReplayManifest.is_null());
    EXPECT_TRUE(gReplayLogPath.empty());
    EXPECT_EQ(gSessionLock, -1);
    EXPECT_EQ(gReplayStepCounter, 0u);
    EXPECT_FALSE(gSessionClosed || gSessionCrashed || gReplayLogOff || gPendingFork.armed);
    EXPECT_TRUE(gCapturedInputs.empty() && gCapturedOutputs.empty() && gMissingInputs.empty());

    EXPECT_FALSE(theCacheFamilies.enabled);
    EXPECT_EQ(theDMaster.count(), 0u);
    EXPECT_TRUE(theArtMaster.arts.empty());
    EXPECT_EQ(theArtMaster.nArt, 0);
    EXPECT_EQ(theArtMaster.mJac, nullptr);
    EXPECT_TRUE(thePlanOrderSheet.rows.empty());
    EXPECT_TRUE(thePlanOrderSheet.ref.path.empty());
    EXPECT_EQ(thePlanOrderSheet.nRow, 0u);
    EXPECT_EQ(thePlanOrderSheet.book, nullptr);
}


TEST(StartUpState, LoggingBeforeABootWritesNoFileButReachesTheConsole) {
    TestFolder folder;
    {
        WorkingFolderScope scope(folder.path());
        testing::internal::CaptureStdout();
        debugLog(u"Boot start");
        theConsoleLog << u"[zOrderFile] " << u"装箱 " << 42 << "\n";
        theConsoleLog.flush();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "[zOrderFile] \xe8\xa3\x85\xe7\xae\xb1 42\n");
    }
    EXPECT_FALSE(theDebugLog.is_open());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
