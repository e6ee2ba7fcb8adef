#pragma once
// A test that boots an account: it works in a scratch working folder (the boot
// creates its output and tmp folders there) and leaves the profile, settings,
// data root, masters and replay session as a test without a boot finds them.
#include <gtest/gtest.h>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/debug_log.h"
#include "load/rcv_master.h"
#include "masterdata/boot.h"
#include "masterdata/dunnage_master.h"
#include "masterdata/honeycomb_master.h"
#include "masterdata/milk_run_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "session/replay_session_fixture.h"
#include "session/replay_session_state.h"
#include "solver/skeleton/global_resets.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

class BootScopeTest : public testing::Test {
protected:
    BootScopeTest() : cwd_(folder_.path()), profile_(theAccountProfile), settings_(theSettings) {}
    ~BootScopeTest() override {
        // The boot's session ends whole: its log path, bundle and lock would
        // otherwise reach the next test of this process.
        closeTestReplaySession();
        gSessionClosed = true;
        clearDataRootOverride();
        resetAllMasters();
        theCtrMaster = CtrMaster();
        theCtrSpecMaster.clear();
        theRcvMaster = RcvMaster();
        theMilkRunMaster.clear();
        theDunnageMaster.clear();
        theHoneycombMaster.clear();
    }

    TestFolder folder_;
    WorkingFolderScope cwd_;
    ScopedRestore<AccountProfile> profile_;
    ScopedRestore<Settings> settings_;
};
