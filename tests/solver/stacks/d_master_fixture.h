#pragma once
// A test with an empty footprint master and default settings and account
// profile, all put back afterwards; plain footprints made from a few numbers.
#include <gtest/gtest.h>

#include "config/account_profile.h"
#include "config/settings.h"
#include "masters/dd_master.h"
#include "solver/stacks/d_master.h"

class DMasterFixture : public testing::Test {
protected:
    void SetUp() override {
        savedSettings_ = theSettings;
        savedProfile_ = theAccountProfile;
        theSettings = Settings();
        theAccountProfile = AccountProfile();
        theDMaster.reset();
        // A reset keeps the grid caches' slots; the test's master starts
        // without them, as a fresh one does.
        theDMaster.nlwOsCaches = NlwOsCaches();
        theDDMaster.clear();
    }
    void TearDown() override {
        theDMaster.reset();
        theDDMaster.clear();
        theSettings = savedSettings_;
        theAccountProfile = savedProfile_;
    }

    static uint32_t plain(int16_t l, int16_t w, uint8_t set = 3, uint8_t pitch = 0) {
        return theDMaster.findOrAdd(OrientedFootprint(l, w, OrientSet(set), pitch));
    }

private:
    Settings savedSettings_;
    AccountProfile savedProfile_;
};

// For a test whose code under test interns footprints of its own: the
// footprint master and its pair table are emptied when the scope ends, as a
// test finds them.
class DMasterResetScope {
public:
    DMasterResetScope() = default;
    ~DMasterResetScope() {
        theDMaster.reset();
        theDDMaster.clear();
    }
    DMasterResetScope(const DMasterResetScope&) = delete;
    DMasterResetScope& operator=(const DMasterResetScope&) = delete;
};
