/*
 * Checks the builders of the test worlds: the block-model world and its small-floor variant, the
 * floor-planner world, the guards that put back what they change, the master reset, the pallet
 * container and the SKU rows. Each builder writes the shared masters, the account profile and the
 * settings, so the tests check those globals after the call. The fixture's WorldStateScope member
 * puts the world back after each test, and MastersTest supplies the masters.
 */
#include "selftest/test_worlds.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "masters/tt_master.h"
#include "shipfiles/sku_master.h"
#include "solver/blocks/b_memo.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/recipes/box_type.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/d_master.h"
#include "support/world_state_scope.h"

namespace {

// Puts back what the worlds replace.
class TestWorldsTest : public MastersTest {
private:
    // Held as a member so the world is put back when each test object is destroyed.
    WorldStateScope world_;
};

TEST_F(TestWorldsTest, TheBlockModelWorldIsTheSameEachTime) {
    // Building twice gives equal fixtures, so the builder does not depend on what an earlier build
    // left in the masters.
    const BTopologyFixture a = makeBModelTestWorld();
    const BTopologyFixture b = makeBModelTestWorld();
    EXPECT_EQ(a, b);
    // The two split indexes name one unit, while the high and low split indexes name two.
    EXPECT_EQ(a.jueTopSplit1, a.jueTopSplit2);
    EXPECT_NE(a.jueTopSplitHigh, a.jueTopSplitLow);
    // The world registers six units, uses an H7 unit-load account, and the next test finds six
    // articles.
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
        // Articles are numbered from 1 in the order of the names, while their keys stay unset.
        EXPECT_EQ(a.nArtNo, ja + 1);
        EXPECT_EQ(a.nArtKey, kArtUnset);
        EXPECT_EQ(a.je, jes[ja]);
    }
    // Only the split top and the asymmetric split top hold more than one piece: 20 and 70.
    EXPECT_EQ(gArtNcp(theArtMaster.at(2)), 20);
    EXPECT_EQ(gArtNcp(theArtMaster.at(3)), 70);
}

TEST_F(TestWorldsTest, UnitsOfAFixtureBlockTakeTheirArticlesAndConsecutiveSections) {
    const BTopologyFixture f = makeBModelTestWorld();
    // jaByJe maps a unit back to its article, so the tiny unit gives 4; a unit with no article
    // throws.
    EXPECT_EQ(BTopologyFixture::jaByJe(f.jeTiny), 4);
    EXPECT_THROW(BTopologyFixture::jaByJe(99), std::runtime_error);

    Ba ba = makeTestBaFromB(f.threeLevelStackB());
    // Sections are numbered from the given start, so a start of 77 gives 77, 78 and 79 from the
    // bottom up.
    BTopologyFixture::bindUaJa(ba, 77);
    ASSERT_EQ(ba.layout.uas.size(), 3u);
    // Bottom-up UTBASE, UTTOP, UTTINY: articles 0, 1 and 4.
    const int32_t jas[] = {0, 1, 4};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ba.layout.uas[i].ja, jas[i]);
        EXPECT_EQ(ba.layout.uas[i].iSection, 77 + static_cast<int32_t>(i));
    }
    Ba doubled = makeTestBaFromB(f.doubleBaseB());
    // Both levels of the double base are UTBASE, so both map to article 0, while sections still go
    // 0, 1.
    BTopologyFixture::bindUaJa(doubled, 0);
    ASSERT_EQ(doubled.layout.uas.size(), 2u);
    EXPECT_EQ(doubled.layout.uas[1].ja, 0);
    EXPECT_EQ(doubled.layout.uas[1].iSection, 1);

    theArtMaster.clear();
    // With the articles cleared, the unit entry has no article and bindUaJa throws.
    EXPECT_THROW(BTopologyFixture::bindUaJa(doubled, 0), std::runtime_error) << "no article for the unit entry";
}

TEST_F(TestWorldsTest, TheBlockModelContainerAndSpec) {
    makeBModelTestWorld();
    ASSERT_EQ(theCtrMaster.count, 1u);
    const CtrRow& row = theCtrMaster.rows[0];
    EXPECT_EQ(row.lx, 12000);
    EXPECT_EQ(row.lz, 24000);
    EXPECT_EQ(row.ly, 4000);
    // The volume is computed in 64 bits: 12000 × 24000 × 4000 = 1152000000000 does not fit in 32.
    EXPECT_EQ(row.vol, int64_t{12000} * 24000 * 4000);
    EXPECT_EQ(theCtrSpecMaster.heights, (std::vector<Len>{4000}));
    EXPECT_EQ(theCtrSpecMaster.count, 1u);
    const CtrSpec& spec = theCtrSpecMaster.at(0);
    // A single height of 4000 and no middle height leave the spec plain.
    EXPECT_EQ(spec.hcMiddle, 0);
    EXPECT_EQ(spec.floorArea, 12000 * 24000);
}

TEST_F(TestWorldsTest, TheSmallFloorChangesOnlyTheFloor) {
    const BTopologyFixture big = makeBModelTestWorld();
    const BTopologyFixture small = makeSmallFloorTestWorld();
    // The small-floor world builds the same fixture but shrinks the floor to 1000 by 1200; the
    // height 4000 is kept.
    EXPECT_EQ(big, small);
    EXPECT_EQ(theCtrMaster.rows[0].ly, 4000);
    EXPECT_EQ(theCtrMaster.rows[0].vol, int64_t{1000} * 1200 * 4000);
    EXPECT_EQ(theCtrSpecMaster.at(0).lx, 1000);
    EXPECT_EQ(theCtrSpecMaster.at(0).lz, 1200);
    EXPECT_EQ(theCtrSpecMaster.at(0).ly, 4000);
    EXPECT_EQ(theCtrSpecMaster.at(0).floorArea, 1000 * 1200);
}

TEST_F(TestWorldsTest, TheFloorPlannerWorldKeepsArticlesAndNarrowsAWideDoor) {
    // An article added before the floor-planner world is built is still there afterwards.
    const int32_t ja = theArtMaster.addCatalogArt(u"kept", 600, 400, 500, 1000, 10000);
    const DppTestWorld w = makeDppTestWorld(100, 200, 150, 0, 0, 0, 0, 4);
    EXPECT_EQ(theArtMaster.at(ja).name, u"kept");
    EXPECT_EQ(w.jCtrSpec, 0);
    // The row keeps the third figure, 150, as lxb, while the spec's door width takes the first,
    // 100.
    EXPECT_EQ(theCtrMaster.rows[0].lxb, 150);
    EXPECT_EQ(theCtrSpecMaster.at(0).lxDoor, 100);
    // The last argument becomes the njdMax setting.
    EXPECT_EQ(theSettings.dpp.njdMax.value, 4);
    const int32_t jds[] = {w.jd40x30, w.jd60x60, w.jd60x40, w.jd80x30};
    // The four D's differ pairwise, so none of the sizes share an index.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) EXPECT_NE(jds[i], jds[j]);
    EXPECT_EQ(theDMaster.get(static_cast<uint32_t>(w.jd60x40)).l, 60);
}

TEST_F(TestWorldsTest, TheGuardsPutBackWhatTheyChange) {
    const int32_t a = theArtMaster.addCatalogArt(u"a", 600, 400, 500, 1000, 10000);
    const int32_t b = theArtMaster.addCatalogArt(u"b", 600, 400, 500, 1000, 10000);
    // Values set before the guard are what the guard has to bring back.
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
    // On leaving, article a gets back its flag and its 123 and b gets back its 0, undoing the
    // edits made inside.
    EXPECT_EQ(theArtMaster.at(a).qVolOwn, 1);
    EXPECT_EQ(theArtMaster.at(a).volOwn, 123);
    EXPECT_EQ(theArtMaster.at(b).qVolOwn, 0);
    // The guard switches the account to gort only while it lives.
    EXPECT_EQ(theAccountProfile, before);

    const CtrSpecMaster specs = theCtrSpecMaster;
    {
        // The guard installs a G7 account with one 40H container of length 12000 while it lives
        // and afterwards puts back the profile and the number of specs.
        Ctr40HWorldGuard guard;
        EXPECT_TRUE(theAccountProfile.isG7);
        ASSERT_EQ(theCtrMaster.count, 1u);
        EXPECT_EQ(theCtrMaster.rows[0].id, u"40H");
        EXPECT_EQ(theCtrSpecMaster.at(0).lz, 12000);
    }
    EXPECT_EQ(theAccountProfile, before);
    EXPECT_EQ(theCtrSpecMaster.specs.size(), specs.specs.size());
}

TEST_F(TestWorldsTest, TheBootedWorldGuardEmptiesTheMastersAndPutsProfileAndSettingsBack) {
    const AccountProfile profile = theAccountProfile;
    const Settings settings = theSettings;
    const auto bootSomething = [] {
        theAccountProfile.isH7 = true;
        theSettings.qN3 = !theSettings.qN3;
        setTestContainer40H(2350, 12000, 2600);
        theArtMaster.addCatalogArt(u"a", 600, 400, 500, 1000, 10000);
    };
    {
        const BootedWorldGuard guard;
        bootSomething();
    }
    try {
        const BootedWorldGuard guard;
        bootSomething();
        throw std::runtime_error("test failed");
    } catch (const std::runtime_error&) {
    }
    // The profile and the qN3 setting come back, while the container, spec and article masters are
    // left empty whatever bootSomething added.
    EXPECT_EQ(theAccountProfile, profile);
    EXPECT_EQ(theSettings.qN3, settings.qN3);
    EXPECT_EQ(theCtrMaster.count, 0u);
    EXPECT_TRUE(theCtrSpecMaster.specs.empty());
    EXPECT_TRUE(theArtMaster.arts.empty());
}

TEST_F(TestWorldsTest, ResettingTheTestMastersEmptiesTheArticleSideOnly) {
    const BTopologyFixture f = makeBModelTestWorld();
    // A block and a SKU row are added so that the reset has both kinds of content in front of it.
    theBMemo.intern(B(theEpMemo.internOne(makeJje(kJjeUe, static_cast<uint32_t>(f.jueBase)))));
    addTestSkuRow(500, 500, 100, 1000, 1, u"Kept until reset", u"K");
    theAccountProfile.isJ7 = true;
    theSettings.dpp.njdMax.value = 3;
    const uint32_t stacks = theEpMemo.size();
    const uint32_t blocks = theBMemo.size();
    ASSERT_GT(blocks, 0u);

    resetTestMasters();

    // The profile returns to its default, and the settings match the defaults except for the
    // direct compute mode and the recipe cache turned off.
    EXPECT_EQ(theAccountProfile, AccountProfile());
    Settings expected;
    expected.t.computeMode = kComputeDirect;
    expected.t.qUseRecipeCache.value = false;
    EXPECT_EQ(theSettings, expected);
    EXPECT_EQ(theSkuMaster.size, 0);
    EXPECT_TRUE(theSkuMaster.skus.empty());
    EXPECT_EQ(theTMaster.size(), 0u);
    EXPECT_EQ(theEMaster.count(), 0);
    EXPECT_TRUE(theArtMaster.arts.empty());
    // The container masters and the stack and block memos keep what they held.
    ASSERT_EQ(theCtrMaster.count, 1u);
    EXPECT_EQ(theCtrMaster.rows[0].lz, 24000);
    EXPECT_EQ(theCtrSpecMaster.at(0).lz, 24000);
    EXPECT_EQ(theEpMemo.size(), stacks);
    EXPECT_EQ(theBMemo.size(), blocks);
}

TEST_F(TestWorldsTest, ThePalletContainerIsOneRowAndOnePlainSpec) {
    makeBModelTestWorld();
    // Adding one base fills the seed table and the memo, so the clearing done by the pallet call
    // can be seen.
    theDppMemo.findOrAddBase(k7Root(0, false));
    ASSERT_GT(theK7SeedTable.count(), 0u);
    ASSERT_GT(theDppMemo.baseCount(), 0u);

    setTestPalletContainer(1200, 1000, 1500);

    ASSERT_EQ(theCtrMaster.count, 1u);
    ASSERT_EQ(theCtrMaster.rows.size(), 1u);
    const CtrRow& row = theCtrMaster.rows[0];
    EXPECT_EQ(row.id, u"UT_PLT");
    EXPECT_EQ(row.jRow, 0);
    EXPECT_EQ(row.jCtrSpec, 0);
    EXPECT_EQ(row.lx, 1200);
    EXPECT_EQ(row.lz, 1000);
    EXPECT_EQ(row.ly, 1500);
    // The volume is 1200 × 1000 × 1500 = 1800000000, while wv, lxb and lyb are fixed values that
    // do not follow the arguments.
    EXPECT_EQ(row.vol, int64_t{1800000000});
    EXPECT_EQ(row.wv, 26000000);
    EXPECT_EQ(row.lxb, 10000);
    EXPECT_EQ(row.lyb, 10000);

    ASSERT_EQ(theCtrSpecMaster.count, 1u);
    ASSERT_EQ(theCtrSpecMaster.specs.size(), 1u);
    const CtrSpec& spec = theCtrSpecMaster.at(0);
    EXPECT_EQ(spec.jRow, 0);
    EXPECT_EQ(spec.jCtrSpec, 0);
    EXPECT_EQ(spec.lx, 1200);
    EXPECT_EQ(spec.lz, 1000);
    EXPECT_EQ(spec.ly, 1500);
    // A pallet spec has no nose or door cut: lyNose and lyDoor equal ly, lxDoor equals lx, and all
    // corner offsets are zero.
    EXPECT_EQ(spec.lyNose, 1500);
    EXPECT_EQ(spec.lyDoor, 1500);
    EXPECT_EQ(spec.lxDoor, 1200);
    EXPECT_EQ(spec.dzDoor, 0);
    EXPECT_EQ(spec.dxCorner + spec.dyCorner + spec.dzCorner, 0);
    EXPECT_EQ(spec.floorArea, 1200000);
    EXPECT_EQ(spec.hcMiddle, 0);
    EXPECT_EQ(theCtrSpecMaster.maxLx, 1200);
    EXPECT_EQ(theCtrSpecMaster.maxLz, 1000);
    EXPECT_EQ(theCtrSpecMaster.maxLy, 1500);
    EXPECT_EQ(theCtrSpecMaster.maxFloorArea, 1200000);
    // The height list holds 0 and the full height, 1500, which is also the top height.
    EXPECT_EQ(theCtrSpecMaster.heights, (std::vector<Len>{0, 1500}));
    EXPECT_EQ(theCtrSpecMaster.topHeight, 1500);

    // Setting the pallet container empties the seed table, its key entries and the memo's bases,
    // and leaves an empty mJac in place.
    EXPECT_EQ(theK7SeedTable.count(), 0u);
    EXPECT_EQ(theK7SeedTable.keyEntries(), 0u);
    EXPECT_EQ(theDppMemo.baseCount(), 0u);
    ASSERT_NE(theArtMaster.mJac, nullptr);
    EXPECT_TRUE(theArtMaster.mJac->empty());
}

TEST_F(TestWorldsTest, SkuRowsCountFromZeroAndShareTheBoxTypeOfEqualCartons) {
    // After a reset the SKU master is empty, so indexes start from 0.
    resetTestMasters();
    const int32_t a = addTestSkuRow(500, 500, 100, 1000, 1, u"Same T A", u"A");
    const int32_t b = addTestSkuRow(500, 500, 100, 1000, 1, u"Same T B", u"B");
    const int32_t heavier = addTestSkuRow(500, 500, 100, 1200, 1, u"Same Geo B", u"GB");
    const int32_t lying = addTestSkuRow(500, 500, 100, 1000, 0, u"Lying", u"L");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(heavier, 2);
    EXPECT_EQ(lying, 3);
    ASSERT_EQ(theSkuMaster.size, 4);
    const Sku& first = theSkuMaster.skus[0];
    EXPECT_EQ(first.jSku, 0);
    EXPECT_EQ(first.id9cn, u"Same T A");
    EXPECT_EQ(first.id5cn, u"A");
    EXPECT_EQ(theSkuMaster.skus[1].jSku, 1);
    // Rows with equal size, weight and upright flag share one box type; a different weight or a
    // lying flag gives each its own.
    EXPECT_EQ(theSkuMaster.skus[1].jT, first.jT);
    EXPECT_NE(theSkuMaster.skus[2].jT, first.jT);
    EXPECT_NE(theSkuMaster.skus[3].jT, first.jT);
    const T& t = theTMaster.at(static_cast<uint32_t>(first.jT));
    // The shared box type's key is built from the carton's figures with the upright flag set, and
    // a 0 upright argument gives a type that is not upright-only.
    EXPECT_EQ(tKeyOfT(t), tKeyOf(500, 500, 100, 1000, true));
    EXPECT_TRUE(t.gUprightOnly());
    EXPECT_FALSE(theTMaster.at(static_cast<uint32_t>(theSkuMaster.skus[3].jT)).gUprightOnly());
}

}  // namespace
