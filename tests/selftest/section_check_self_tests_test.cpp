// The stop-order warning self-tests run as the program runs them, and the
// drop query they share refuses a block the load does not hold.
#include "selftest/section_check_tests.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "load/ctr_load.h"
#include "masters/masters_fixture.h"
#include "selftest/test_worlds.h"
#include "support/self_test_run.h"
#include "support/world_state_scope.h"

namespace {

TEST(SectionCheckSelfTests, TheDropAndMixTestsPass) {
    expectSelfTestsPassInOrder(u"SectionDrop", "Edit",
                               {"SectionDropWarningIsAdvisoryAndOffByDefault", "SectionDropFollowsRealSupportChains"});
    expectSelfTestsPassInOrder(u"SectionMix", "Edit", {"SectionMixInOneFlatLayerIsFlagged"});
    expectSelfTestsPassInOrder(u"BaWarningsFollowAccountLanguage", "Edit", {"BaWarningsFollowAccountLanguage"});
    expectSelfTestsPassInOrder(u"MixedSectionBaHasNoSingleSection", "Edit", {"MixedSectionBaHasNoSingleSection"});
}

TEST(SectionCheckSelfTests, TheDropQueryReadsTheChineseWarningAndRefusesAnAbsentBlock) {
    MastersScope masters;
    WorldStateScope world;
    const BTopologyFixture f = makeBModelTestWorld();
    theAccountProfile.chineseUi = true;
    theSettings.qTransitionSectionCheck = true;
    CtrLoad load;
    Ba ba = makeTestBaFromB(f.threeLevelStackB());
    BTopologyFixture::bindUaJa(ba, 0);  // stops 0, 1, 2 going up: no drop
    const uint32_t id = baMapInsert(load.baMap, ba);
    EXPECT_FALSE(hasSectionDropWarning(load, id));
    load.baMap.at(id).layout.uas[2].iSection = 0;
    EXPECT_TRUE(hasSectionDropWarning(load, id));
    theAccountProfile.chineseUi = false;
    EXPECT_FALSE(hasSectionDropWarning(load, id)) << "the English warning holds no Chinese word";
    EXPECT_THROW(hasSectionDropWarning(load, id + 1000), std::out_of_range);
}

TEST(SectionCheckSelfTests, TheLanguageTestPutsBackTheWorldsProfileAndSwitches) {
    MastersScope masters;
    WorldStateScope world;
    testBaWarningsFollowAccountLanguage();
    // The body ends on a fresh Chinese profile with the check on: what the
    // block-model world set must be back instead.
    EXPECT_TRUE(theAccountProfile.isUnitLoad);
    EXPECT_FALSE(theAccountProfile.chineseUi);
    EXPECT_EQ(theSettings.qTransitionSectionCheck, Settings().qTransitionSectionCheck);
    EXPECT_EQ(theSettings.qTransitionSectionReverseFallback, Settings().qTransitionSectionReverseFallback);
}

}  // namespace
