#include "selftest/test_worlds.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "solver/stacks/d_master.h"
#include "support/world_state_scope.h"

namespace {

// Puts back what the worlds replace.
class TestWorldsTest : public MastersTest {
private:
    WorldStateScope world_;
};

TEST_F(TestWorldsTest, TheBlockModelWorldIsTheSameEachTime) {
    const BTopologyFixture a = makeBModelTestWorld();
    const BTopologyFixture b = makeBModelTestWorld();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.jueTopSplit1, a.jueTopSplit2);
    EXPECT_NE(a.jueTopSplitHigh, a.jueTopSplitLow);
    EXPECT_EQ(theEMaster.count(), 6);
    EXPECT_TRUE(theAccountProfile.isUnitLoad);
    EXPECT_EQ(theAccountProfile.editionFamily, H7);
}

TEST_F(TestWorldsTest, TheBlockModelWorldHoldsSixShapeArticles) {
    const BTopologyFixture f = makeBModelTestWorld();
    const char16_t* names[] = {u"UTBASE", u"UTTOP", u"UTTOPSPLIT", u"UTTOPSPLITASYM", u"UTTINY", u"UTTINYALT"};
    const int32_t jes[] = {f.jeBase, f.jeTop, f.jeTopSplit, f.jeTopSplitAsym, f.jeTiny, f.jeTinyAlt};
    ASSERT_EQ(theArtMaster.arts.size(), 6u);
    for (int32_t ja = 0; ja < 6; ++ja) {
        const Art& a = theArtMaster.at(ja);
        EXPECT_EQ(a.name, names[ja]);
        EXPECT_EQ(a.nArtNo, ja + 1);
        EXPECT_EQ(a.nArtKey, kArtUnset);
        EXPECT_EQ(a.je, jes[ja]);
    }
    EXPECT_EQ(gArtNcp(theArtMaster.at(2)), 20);
    EXPECT_EQ(gArtNcp(theArtMaster.at(3)), 70);
}

TEST_F(TestWorldsTest, UnitsOfAFixtureBlockTakeTheirArticlesAndConsecutiveSections) {
    const BTopologyFixture f = makeBModelTestWorld();
    EXPECT_EQ(BTopologyFixture::jaByJe(f.jeTiny), 4);
    EXPECT_THROW(BTopologyFixture::jaByJe(99), std::runtime_error);

    Ba ba = makeTestBaFromB(f.threeLevelStackB());
    BTopologyFixture::bindUaJa(ba, 77);
    ASSERT_EQ(ba.layout.uas.size(), 3u);
    // Bottom-up UTBASE, UTTOP, UTTINY: articles 0, 1 and 4.
    const int32_t jas[] = {0, 1, 4};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ba.layout.uas[i].ja, jas[i]);
        EXPECT_EQ(ba.layout.uas[i].iSection, 77 + static_cast<int32_t>(i));
    }
    Ba doubled = makeTestBaFromB(f.doubleBaseB());
    BTopologyFixture::bindUaJa(doubled, 0);
    ASSERT_EQ(doubled.layout.uas.size(), 2u);
    EXPECT_EQ(doubled.layout.uas[1].ja, 0);
    EXPECT_EQ(doubled.layout.uas[1].iSection, 1);

    theArtMaster.clear();
    EXPECT_THROW(BTopologyFixture::bindUaJa(doubled, 0), std::runtime_error) << "no article for the unit entry";
}

TEST_F(TestWorldsTest, TheBlockModelContainerAndSpec) {
    makeBModelTestWorld();
    ASSERT_EQ(theCtrMaster.count, 1u);
    const CtrRow& row = theCtrMaster.rows[0];
    EXPECT_EQ(row.lx, 12000);
    EXPECT_EQ(row.lz, 24000);
    EXPECT_EQ(row.ly, 4000);
    EXPECT_EQ(row.vol, int64_t{12000} * 24000 * 4000);
    EXPECT_EQ(theCtrSpecMaster.heights, (std::vector<Len>{4000}));
    EXPECT_EQ(theCtrSpecMaster.count, 1u);
    const CtrSpec& spec = theCtrSpecMaster.at(0);
    EXPECT_EQ(spec.hcMiddle, 0);
    EXPECT_EQ(spec.floorArea, 12000 * 24000);
}

TEST_F(TestWorldsTest, TheSmallFloorChangesOnlyTheFloor) {
    const BTopologyFixture big = makeBModelTestWorld();
    const BTopologyFixture small = makeSmallFloorTestWorld();
    EXPECT_EQ(big, small);
    EXPECT_EQ(theCtrMaster.rows[0].ly, 4000);
    EXPECT_EQ(theCtrMaster.rows[0].vol, int64_t{1000} * 1200 * 4000);
    EXPECT_EQ(theCtrSpecMaster.at(0).lx, 1000);
    EXPECT_EQ(theCtrSpecMaster.at(0).lz, 1200);
    EXPECT_EQ(theCtrSpecMaster.at(0).ly, 4000);
    EXPECT_EQ(theCtrSpecMaster.at(0).floorArea, 1000 * 1200);
}

TEST_F(TestWorldsTest, TheFloorPlannerWorldKeepsArticlesAndNarrowsAWideDoor) {
    const int32_t ja = theArtMaster.addCatalogArt(u"kept", 600, 400, 500, 1000, 10000);
    const DppTestWorld w = makeDppTestWorld(100, 200, 150, 0, 0, 0, 0, 4);
    EXPECT_EQ(theArtMaster.at(ja).name, u"kept");
    EXPECT_EQ(w.jCtrSpec, 0);
    EXPECT_EQ(theCtrMaster.rows[0].lxb, 150);
    EXPECT_EQ(theCtrSpecMaster.at(0).lxDoor, 100);
    EXPECT_EQ(theSettings.dpp.njdMax.value, 4);
    const int32_t jds[] = {w.jd40x30, w.jd60x60, w.jd60x40, w.jd80x30};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) EXPECT_NE(jds[i], jds[j]);
    EXPECT_EQ(theDMaster.get(static_cast<uint32_t>(w.jd60x40)).l, 60);
}

TEST_F(TestWorldsTest, TheGuardsPutBackWhatTheyChange) {
    const int32_t a = theArtMaster.addCatalogArt(u"a", 600, 400, 500, 1000, 10000);
    const int32_t b = theArtMaster.addCatalogArt(u"b", 600, 400, 500, 1000, 10000);
    theArtMaster.at(a).qVolOwn = 1;
    theArtMaster.at(a).volOwn = 123;
    const AccountProfile before = theAccountProfile;
    {
        GortArtGuard guard(a, b);
        EXPECT_TRUE(theAccountProfile.isGort);
        theArtMaster.at(a).qVolOwn = 0;
        theArtMaster.at(b).qVolOwn = 1;
        theArtMaster.at(b).volOwn = 9;
    }
    EXPECT_EQ(theArtMaster.at(a).qVolOwn, 1);
    EXPECT_EQ(theArtMaster.at(a).volOwn, 123);
    EXPECT_EQ(theArtMaster.at(b).qVolOwn, 0);
    EXPECT_EQ(theAccountProfile, before);

    const CtrSpecMaster specs = theCtrSpecMaster;
    {
        Ctr40HWorldGuard guard;
        EXPECT_TRUE(theAccountProfile.isG7);
        ASSERT_EQ(theCtrMaster.count, 1u);
        EXPECT_EQ(theCtrMaster.rows[0].id, u"40H");
        EXPECT_EQ(theCtrSpecMaster.at(0).lz, 12000);
    }
    EXPECT_EQ(theAccountProfile, before);
    EXPECT_EQ(theCtrSpecMaster.specs.size(), specs.specs.size());
}

}  // namespace
