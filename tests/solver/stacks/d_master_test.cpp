#include <gtest/gtest.h>

#include "config/account_profile.h"
#include "config/settings.h"
#include "solver/stacks/d_master.h"

namespace {

class DMasterTest : public testing::Test {
protected:
    void SetUp() override {
        theDMaster.reset();
        savedSettings_ = theSettings;
        savedProfile_ = theAccountProfile;
    }
    void TearDown() override {
        theDMaster.reset();
        theSettings = savedSettings_;
        theAccountProfile = savedProfile_;
    }

    static uint32_t plain(int16_t l, int16_t w) {
        D d;
        d.l = l;
        d.w = w;
        return theDMaster.addRecord(d);
    }
    static uint32_t composite(uint32_t base) {
        D d;
        d.composite = 1;
        d.jdBase = base;
        return theDMaster.addRecord(d);
    }

private:
    Settings savedSettings_;
    AccountProfile savedProfile_;
};

TEST_F(DMasterTest, RecordsGetDenseIdsAndStayInPlaceAcrossPages) {
    const uint32_t first = plain(600, 400);
    EXPECT_EQ(first, 0u);
    const D* firstRecord = &theDMaster.get(first);
    for (uint32_t i = 1; i <= DMaster::kPageSize; ++i) EXPECT_EQ(plain(static_cast<int16_t>(i), 1), i);
    EXPECT_EQ(theDMaster.count(), DMaster::kPageSize + 1);
    EXPECT_EQ(&theDMaster.get(first), firstRecord);
    EXPECT_EQ(theDMaster.get(4096).jd, 4096u);
    EXPECT_EQ(theDMaster.get(4096).l, 4096);
    const uint32_t epoch = theDMaster.resetEpoch();
    theDMaster.reset();
    EXPECT_EQ(theDMaster.resetEpoch(), epoch + 1);
    EXPECT_EQ(theDMaster.count(), 0u);
    EXPECT_EQ(plain(1, 1), 0u);
}

TEST_F(DMasterTest, BaseSizesOfPlainAndCompositeFootprints) {
    const uint32_t base = plain(1200, 800);
    const D& grid = theDMaster.get(composite(base));
    EXPECT_EQ(grid.baseJd(), base);
    EXPECT_EQ(grid.baseLength(), 1200);
    EXPECT_EQ(grid.baseWidth(), 800);
    EXPECT_EQ(theDMaster.get(base).baseLength(), 1200);
}

TEST_F(DMasterTest, LongBaseBroadwiseThresholds) {
    theAccountProfile = AccountProfile();
    Settings& s = theSettings;
    s = Settings();
    const D& short1899 = theDMaster.get(composite(plain(1899, 800)));
    const D& exact1900 = theDMaster.get(plain(1900, 800));
    const D& long2400 = theDMaster.get(plain(2400, 800));
    // Off by default for every unit.
    for (const D* d : {&short1899, &exact1900, &long2400}) EXPECT_FALSE(s.qLongBaseBroadwise(*d, 2300));
    s.q_l_XL = true;
    EXPECT_FALSE(s.qLongBaseBroadwise(short1899, 2300));
    EXPECT_TRUE(s.qLongBaseBroadwise(exact1900, 2300));
    EXPECT_FALSE(s.qLongBaseBroadwise(long2400, 2300));
    EXPECT_TRUE(s.qLongBaseBroadwise(exact1900, 1900));
}

TEST_F(DMasterTest, LongBaseBroadwiseForBenk) {
    theAccountProfile = AccountProfile();
    theAccountProfile.isBenk = true;
    Settings& s = theSettings;
    s = Settings();
    const D& narrow = theDMaster.get(plain(2000, 700));
    const D& wide = theDMaster.get(plain(2000, 710));
    EXPECT_TRUE(s.qLongBaseBroadwise(narrow, 2300));
    EXPECT_FALSE(s.qLongBaseBroadwise(narrow, 1900));
    EXPECT_FALSE(s.qLongBaseBroadwise(wide, 2300));
    s.q_l_XL = true;  // step 1 applies to the wide base
    EXPECT_TRUE(s.qLongBaseBroadwise(wide, 2300));
}

}  // namespace
