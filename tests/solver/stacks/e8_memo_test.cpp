#include <gtest/gtest.h>

#include <string>

#include "masters/ctr_spec_master.h"
#include "platform/console.h"
#include "solver/stacks/stack_fixture.h"

namespace {

// Columns are synced up to the tallest container: a high cube's 2698 mm.
class E8MemoTest : public StackTest {
protected:
    void SetUp() override {
        StackTest::SetUp();
        savedMaxLy_ = theCtrSpecMaster.maxLy;
        theCtrSpecMaster.maxLy = 2698;
    }
    void TearDown() override {
        theCtrSpecMaster.maxLy = savedMaxLy_;
        StackTest::TearDown();
    }

private:
    Len savedMaxLy_ = 0;
};

TEST_F(E8MemoTest, ResetLeavesTheBlankAtZero) {
    EXPECT_EQ(theE8Memo.size(), 1u);
    const E8& blank = theE8Memo.at(0);
    EXPECT_EQ(blank.key, 0u);
    EXPECT_EQ(blank.nlwh, Nlwh(1, 1, 1));
    EXPECT_EQ(blank.u, (U{0, 0, 67108863}));
    const uint32_t jue = unit(600, 400, 1000, 100000, 500000);
    EXPECT_EQ(theE8Memo.intern(jue, Nlwh(1, 1, 1), 3), 1u);
}

TEST_F(E8MemoTest, InternKeepsOneRecordPerGridAndTurnSet) {
    const uint32_t jue = unit(600, 400, 1000, 100000, 500000);
    const uint32_t a = theE8Memo.intern(jue, Nlwh(1, 1, 3), 3);
    EXPECT_EQ(theE8Memo.intern(jue, Nlwh(1, 1, 3), 3), a);
    EXPECT_EQ(theE8Memo.internGrid(jue, nlwos::make(1, 1, OrientSet(3)), 3), a);
    const uint32_t b = theE8Memo.intern(jue, Nlwh(1, 1, 3), 1);
    EXPECT_NE(b, a);
    const E8& g = theE8Memo.at(a);
    EXPECT_EQ(g.u.jd, theUeMaster.get(jue).u.jd);
    EXPECT_EQ(gWeightOfPacked(g.u), 300000);
    EXPECT_EQ(gTopLoadOfPacked(g.u), 300000);
    EXPECT_EQ(gHeightOfPacked(g.u), 3000);
    EXPECT_EQ(g.jue(), jue);
    EXPECT_EQ(g.jnPair(), (std::pair<uint32_t, int32_t>{ueKeyJe(theUeMaster.get(jue).key), 3}));
    EXPECT_THROW(theE8Memo.intern(theUeMaster.size(), Nlwh(1, 1, 1), 3), std::out_of_range);
}

TEST_F(E8MemoTest, GridsOfSeveralUnitsStandOnTheCompositeFootprint) {
    const uint32_t jue = unit(600, 400, 1000, 100000, 500000);
    const E8& g = theE8Memo.at(theE8Memo.intern(jue, Nlwh(2, 3, 2), 1));
    const D& d = theDMaster.get(static_cast<uint32_t>(g.u.jd));
    EXPECT_EQ(d.composite, 1);
    EXPECT_EQ(d.nL(), 2u);
    EXPECT_EQ(d.nW(), 3u);
    EXPECT_EQ(d.orients, OrientSet(1));
    EXPECT_EQ(gTopLoadOfPacked(g.u), (500000 - 100000) * 6);
}

TEST_F(E8MemoTest, TheFourThousandNinetySeventhRecordOpensAPage) {
    const uint32_t jue = unit(20, 10, 5, 1000, 2147483647);
    const E8* first = &theE8Memo.at(1);
    for (uint32_t n = 1; theE8Memo.size() <= 4096; ++n) theE8Memo.intern(jue, Nlwh(1 + n / 500, n % 500 + 1, 1), 1);
    EXPECT_EQ(theE8Memo.size(), 4097u);
    EXPECT_EQ(&theE8Memo.at(1), first);
    EXPECT_EQ(theE8Memo.at(4096).jue(), jue);
}

TEST_F(E8MemoTest, SyncInternsEachColumnOnceAndSaysHowManyEntries) {
    const uint32_t jue = unit(600, 400, 1000, 100000, 500000);
    console::freshOutLine();  // the set-up's reset line stays open; it ends outside the capture
    console::flush();         // what earlier commands left in an unsynchronised stream
    testing::internal::CaptureStdout();
    theE8Memo.sync();
    console::flush();  // standard output may be unsynchronised by an earlier command
    // 2698 mm hold two units of 1000 mm: columns of 1 and 2.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "E8Memo: 2 entries cooked.\n");
    EXPECT_EQ(theE8Memo.size(), 3u);
    EXPECT_EQ(theE8Memo.at(2).nlwh, Nlwh(1, 1, 2));
    EXPECT_EQ(theE8Memo.intern(jue, Nlwh(1, 1, 2), 3), 2u);
    console::flush();
    testing::internal::CaptureStdout();
    theE8Memo.sync();
    console::flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(theE8Memo.size(), 3u);

    // A composite the footprint master knows gets the columns of a new
    // article on its base; the old article is not visited again.
    const uint32_t jd = static_cast<uint32_t>(theUeMaster.get(jue).u.jd);
    theDMaster.gridOf(CompositeKey::of(jd, 2, 1));
    unit(600, 400, 1300, 90000, 90000);
    console::flush();
    testing::internal::CaptureStdout();
    theE8Memo.sync();
    console::flush();
    // Columns of the new unit: min(2698 / 1300, 90000 / 90000 + 1) = 2, on the grid and alone.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "E8Memo: 6 entries cooked.\n");
    EXPECT_EQ(theE8Memo.at(3).nlwh, Nlwh(2, 1, 1));
}

TEST_F(E8MemoTest, CensusNotesInternAndSyncUnderTheirOwnNames) {
    // The 1 x 2 grid made by intern is a composite the sync visits too.
    const uint32_t jue = unit(600, 400, 1000, 100000, 500000);
    CensusScope census;
    theE8Memo.intern(jue, Nlwh(1, 2, 1), 1);
    EXPECT_EQ(theCacheFamilies.families["theE8Memo"].samples,
              std::vector<WStr>{u"jue=" + intText64(jue, false, 1) + u" nlwh=1 2 1 orient=1 je8=1"});
    console::flush();
    testing::internal::CaptureStdout();
    theE8Memo.sync();
    console::flush();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(theCacheFamilies.families["theE8Memo.sync"].samples, (std::vector<WStr>{u"je8=2", u"je8=3", u"je8=4"}));
}

}  // namespace
