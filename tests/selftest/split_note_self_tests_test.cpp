// The gort split-note self-test runs as the program runs it and puts the
// account profile and the settings back.
#include "selftest/split_note_tests.h"

#include <gtest/gtest.h>

#include "config/account_profile.h"
#include "config/settings.h"
#include "masters/art_master.h"
#include "support/scoped_state.h"
#include "support/self_test_run.h"

namespace {

TEST(SplitNoteSelfTests, TheGortHalfSplitTestPasses) {
    expectSelfTestsPassInOrder(u"GortHalfSplitNotes", "Shipment", {"GortHalfSplitNotes"});
}

// The scopes put back the masters, the D master, the world state, the profile and the settings
// when the test ends, so the checks below see only what testGortHalfSplitNotes leaves behind.
TEST(SplitNoteSelfTests, TheTestPutsProfileAndSettingsBackAndLeavesItsArticle) {
    MastersScope masters;
    DMasterResetScope dMaster;
    WorldStateScope world;
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    ScopedRestore<Settings> settings(theSettings);
    // The benk account and a kSteps of 3 are set first so the checks afterwards can tell that the
    // self-test restored what it found.
    MastersScope::useAccount(u"benk");
    theSettings.dpp.kSteps.value = 3;
    testGortHalfSplitNotes();
    EXPECT_TRUE(theAccountProfile.isBenk);
    EXPECT_FALSE(theAccountProfile.isGort);
    EXPECT_EQ(theSettings.dpp.kSteps.value, 3);
    // The article count after the call shows the self-test's one article stays in the masters
    // until MastersScope ends.
    ASSERT_EQ(theArtMaster.arts.size(), 1u) << "the masters keep the test's article";
    EXPECT_EQ(theArtMaster.at(0).codeText, u"60616726");
}

}  // namespace
