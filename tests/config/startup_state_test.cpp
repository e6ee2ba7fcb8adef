// The process-wide state that exists before the entry runs. It is recorded
// by a global test environment, before the first test of the process runs,
// so the checks see the state of start-up whether each test runs in a fresh
// process (CTest) or all of them in one.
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
#include "session/replay_session_state.h"
#include "solver/stacks/d_master.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace {

// What the checks below look at, as it was before any test ran.
struct StartUpSnapshot {
    // Full copies of the four configuration globals; the fields after them keep only the flag,
    // count or value that a check compares, so a snapshot stays small and needs no further access
    // to the globals.
    AccountProfile profile;
    Settings settings;
    WStr dataRootOverride;
    Ctr ctrTemplate;

    bool debugLogOpen = false;
    WStr replayBundleDir;
    std::string runStamp;
    nlohmann::json replayManifest;
    WStr replayLogPath;
    int sessionLock = 0;
    uint32_t replayStepCounter = 0;
    bool sessionClosed = false;
    bool sessionCrashed = false;
    bool replayLogOff = false;
    bool forkArmed = false;
    bool capturesEmpty = false;

    bool cacheFamiliesEnabled = false;
    uint64_t dCount = 0;
    bool artsEmpty = false;
    int32_t nArt = 0;
    bool artJacSet = false;
    bool orderRowsEmpty = false;
    bool orderPathEmpty = false;
    uint32_t orderRows = 0;
    bool orderBookOpen = false;

    // Reads every global at the moment it is called, which is once, from StartUpRecorder::SetUp,
    // so each value predates every test body of the process.
    static StartUpSnapshot take() {
        StartUpSnapshot s;
        s.profile = theAccountProfile;
        s.settings = theSettings;
        s.dataRootOverride = theDataRootOverride;
        s.ctrTemplate = theCtrTemplate;
        s.debugLogOpen = theDebugLog.is_open();
        s.replayBundleDir = gReplayBundleDir;
        s.runStamp = gRunStamp;
        s.replayManifest = gReplayManifest;
        s.replayLogPath = gReplayLogPath;
        s.sessionLock = gSessionLock;
        s.replayStepCounter = gReplayStepCounter;
        s.sessionClosed = gSessionClosed;
        s.sessionCrashed = gSessionCrashed;
        s.replayLogOff = gReplayLogOff;
        s.forkArmed = gPendingFork.armed;
        // True only when all three capture lists are empty; one non-empty list makes the whole
        // flag false.
        s.capturesEmpty = gCapturedInputs.empty() && gCapturedOutputs.empty() && gMissingInputs.empty();
        s.cacheFamiliesEnabled = theCacheFamilies.enabled;
        s.dCount = theDMaster.count();
        s.artsEmpty = theArtMaster.arts.empty();
        s.nArt = theArtMaster.nArt;
        s.artJacSet = theArtMaster.mJac != nullptr;
        s.orderRowsEmpty = thePlanOrderSheet.rows.empty();
        s.orderPathEmpty = thePlanOrderSheet.ref.path.empty();
        s.orderRows = thePlanOrderSheet.nRow;
        s.orderBookOpen = thePlanOrderSheet.book != nullptr;
        return s;
    }
};

// A function-local static is built on first use, so it exists whatever the order of static
// initialisation; it stays default-constructed until the environment's SetUp overwrites it.
StartUpSnapshot& startUp() {
    static StartUpSnapshot s;
    return s;
}

class StartUpRecorder : public testing::Environment {
public:
    // Google Test runs the SetUp of each global environment before the first test, which is what
    // makes the snapshot a start-up record.
    void SetUp() override { startUp() = StartUpSnapshot::take(); }
};

// Registering from a namespace-scope initialiser installs the recorder before main runs; Google
// Test owns the environment object from here on.
testing::Environment* const kStartUpRecorder = testing::AddGlobalTestEnvironment(new StartUpRecorder);

// Reads the live interning state rather than the snapshot: every way of interning an empty
// sequence must give back the one shared constant.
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
    // Typed empty vectors check the vector form of the calls as well as the braced form above.
    EXPECT_EQ(gic(std::vector<uint32_t>()), kEmptyIds);
    EXPECT_EQ(gnc(std::vector<int32_t>()), kEmptyCounts);
    // Both empty constants carry serial 0.
    EXPECT_EQ(internSerial(kEmptyIds), 0u);
    EXPECT_EQ(internSerial(kEmptyCounts), 0u);
    // Together they form the shared empty id list.
    EXPECT_EQ(JnList::ids(JnList::empty()), kEmptyIds);
    EXPECT_EQ(JnList::counts(JnList::empty()), kEmptyCounts);
    EXPECT_EQ(JnList::fromVectors({}, {}), JnList::empty());
}

// Every size and dent field is zero, both weight fields are 26000000, neither override is set and
// jCtrSpec is -1.
TEST(StartUpState, ContainerTemplateIsBlank) {
    const Ctr& t = startUp().ctrTemplate;
    EXPECT_EQ(t.jCtrSpec, -1);
    EXPECT_EQ(t.weightCap, 26000000);
    EXPECT_EQ(t.weightLimit, 26000000);
    EXPECT_EQ(t.qDent, 0);
    const CtrDent& d = t.dent;
    EXPECT_TRUE(d.protrudeW == 0 && d.protrudeZ == 0 && d.dentW == 0 && d.dentZ == 0 && d.qDentAtRight == 0 &&
                d.qDentExtra == 0 && d.weightDeduction == 0);
    EXPECT_FALSE(t.weightOverride.has_value());
    EXPECT_FALSE(t.heightOverride.has_value());
    EXPECT_EQ(t.k7Seed, 0u);
    EXPECT_EQ(t.profileSide, 0);
    EXPECT_EQ(t.usableLength, 0);
    EXPECT_EQ(t.floorArea, 0);
    EXPECT_EQ(t.volume, 0);
    EXPECT_EQ(t.targets, VolWt());
    EXPECT_EQ(t.ratedVolume, 0);
}

// Each field is compared with a default-constructed value or with its known starting value;
// sessionLock starts at -1, not 0.
TEST(StartUpState, NoAccountNoSessionEmptyMasters) {
    const StartUpSnapshot& s = startUp();
    EXPECT_EQ(s.profile, AccountProfile());
    EXPECT_EQ(s.settings, Settings());
    EXPECT_TRUE(s.dataRootOverride.empty());

    EXPECT_FALSE(s.debugLogOpen);
    EXPECT_TRUE(s.replayBundleDir.empty());
    EXPECT_TRUE(s.runStamp.empty());
    EXPECT_TRUE(s.replayManifest.is_null());
    EXPECT_TRUE(s.replayLogPath.empty());
    EXPECT_EQ(s.sessionLock, -1);
    EXPECT_EQ(s.replayStepCounter, 0u);
    EXPECT_FALSE(s.sessionClosed || s.sessionCrashed || s.replayLogOff || s.forkArmed);
    EXPECT_TRUE(s.capturesEmpty);

    EXPECT_FALSE(s.cacheFamiliesEnabled);
    EXPECT_EQ(s.dCount, 0u);
    EXPECT_TRUE(s.artsEmpty);
    EXPECT_EQ(s.nArt, 0);
    EXPECT_FALSE(s.artJacSet);
    EXPECT_TRUE(s.orderRowsEmpty);
    EXPECT_TRUE(s.orderPathEmpty);
    EXPECT_EQ(s.orderRows, 0u);
    EXPECT_FALSE(s.orderBookOpen);
}


// The working folder is switched to an empty test folder, so any file the logging created would
// land there and show up in the final check.
TEST(StartUpState, LoggingBeforeABootWritesNoFileButReachesTheConsole) {
    TestFolder folder;
    {
        WorkingFolderScope scope(folder.path());
        testing::internal::CaptureStdout();
        debugLog(u"Boot start");
        theConsoleLog << u"[zOrderFile] " << u"装箱 " << 42 << "\n";
        // Without the flush the console text could still be buffered when stdout capture ends.
        theConsoleLog.flush();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "[zOrderFile] \xe8\xa3\x85\xe7\xae\xb1 42\n");
    }
    // Checked after the scope has restored the working folder: the debug log is still closed and
    // the test folder holds nothing.
    EXPECT_FALSE(theDebugLog.is_open());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
