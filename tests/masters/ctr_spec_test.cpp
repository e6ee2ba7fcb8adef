/*
 * Tests how theCtrSpecMaster turns container rows into specs. Rows of equal geometry share one
 * spec that remembers its first row, and every row records its spec index in jCtrSpec. The tests
 * also cover the derived zone values, floor area and volume, the shared sorted list of height
 * limits, the 32 spec limit, plain specs from findOrAddPlain with their reset hooks, clear, and
 * the front cache census.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/intern.h"
#include "core/jn_list.h"
#include "masters/ctr_fixture.h"

namespace {

class CtrSpecTest : public testing::Test {
protected:
    CtrMastersScope scope_;
};

// The two 40H rows have the same geometry and share spec 0. The spec keeps the first of its rows,
// and maxLz and maxLy are taken over all specs.
TEST_F(CtrSpecTest, RowsOfEqualGeometryShareOneSpec) {
    setCtrRows({ctrRow(u"40H", 12032, 2352, 2698), ctrRow(u"40HC", 12032, 2352, 2698), ctrRow(u"20GP", 5898, 2352, 2393)});
    ASSERT_EQ(theCtrSpecMaster.count, 2u);
    EXPECT_EQ(theCtrMaster.row(0).jCtrSpec, 0);
    EXPECT_EQ(theCtrMaster.row(1).jCtrSpec, 0);
    EXPECT_EQ(theCtrMaster.row(2).jCtrSpec, 1);
    EXPECT_EQ(theCtrSpecMaster.at(0).jRow, 0);
    EXPECT_EQ(theCtrSpecMaster.at(1).jRow, 2);
    EXPECT_EQ(theCtrSpecMaster.at(1).jCtrSpec, 1);
    EXPECT_EQ(theCtrSpecMaster.maxLz, 12032);
    EXPECT_EQ(theCtrSpecMaster.maxLy, 2698);
}

TEST_F(CtrSpecTest, ARebuildFollowsAChangedRow) {
    setCtrRows({ctrRow(u"40H", 11900, 2352, 2698)});
    EXPECT_EQ(theCtrSpecMaster.at(0).lz, 11900);
    // Editing a row changes nothing until rebuild runs.
    theCtrMaster.row(0).lz = 12032;
    theCtrSpecMaster.rebuild();
    EXPECT_EQ(theCtrSpecMaster.at(0).lz, 12032);
}

// The length margin is first taken out of the 30 mm door frame. A margin of 10 leaves 20, 30 uses
// it all, and 50 also uses 20 beyond it. zDoorFrame stays at 200 - 30 = 170 throughout.
TEST_F(CtrSpecTest, TheLengthMarginIsTakenAtTheDoorEnd) {
    struct Case {
        Len margin;
        Len dzDoor;
        Len dzPastDoor;
    };
    for (const Case c : {Case{10, 20, 0}, Case{30, 0, 0}, Case{50, 0, 20}}) {
        CtrRow row = ctrRow(u"C", 200, 100, 100);
        row.dzDoor = 30;
        row.lxb = 100;
        row.clearanceZ = c.margin;
        setCtrRows({row});
        const CtrSpec& s = theCtrSpecMaster.at(0);
        EXPECT_EQ(s.dzDoor, c.dzDoor) << c.margin;
        EXPECT_EQ(s.dzPastDoor, c.dzPastDoor) << c.margin;
        EXPECT_EQ(s.zDoorFrame, 170) << c.margin;
        EXPECT_EQ(s.lz, 200 - c.margin);
    }
}

// Each recess is half the narrowing, rounded up. 100 - 70 = 30 gives 15, and 31 gives 16. A door
// as wide as the inside or wider gives no recess.
TEST_F(CtrSpecTest, DoorRecessesTakeHalfTheNarrowingRoundedUp) {
    struct Case {
        Len lxb;
        Len dxDoor;
        Len xDoorRight;
    };
    for (const Case c : {Case{70, 15, 85}, Case{69, 16, 84}, Case{100, 0, 100}, Case{10000, 0, 100}}) {
        CtrRow row = ctrRow(u"C", 200, 100, 100);
        row.lxb = c.lxb;
        setCtrRows({row});
        const CtrSpec& s = theCtrSpecMaster.at(0);
        EXPECT_EQ(s.dxDoor, c.dxDoor) << c.lxb;
        EXPECT_EQ(s.xDoorRight, c.xDoorRight) << c.lxb;
        EXPECT_EQ(s.qDoorNarrow, c.dxDoor > 0 ? 1 : 0);
    }
}

TEST_F(CtrSpecTest, FloorAreaAndVolumeOfAPlainBox) {
    setCtrRows({ctrRow(u"40H", 12032, 2352, 2698)});
    const CtrSpec& s = theCtrSpecMaster.at(0);
    EXPECT_EQ(s.floorArea, 12032 * 2352);
    EXPECT_EQ(s.volume, int64_t{2352} * 2698 * 12032);
    // The cuboid spans x 0 to width, z 0 to length and y 0 to height.
    EXPECT_EQ(s.innerBox, Cuboid(0, 0, 0, 2352, 12032, 2698));
}

// 80 = 100 - 2 × 10 between the fittings, and 150 = 170 - 20 between the nose and door zones. The
// floor is full width up to z 170, then only the 70 wide door opening for 30 mm. The volume takes
// off two 10 × 15 × 20 fitting blocks and, over the 30 mm door zone, the part of the 100 × 120
// section outside the 70 × 100 opening.
TEST_F(CtrSpecTest, CornerFittingsAndTheDoorZoneReduceFloorAndVolume) {
    setCtrRows({smallCtrRow()});
    const CtrSpec& s = theCtrSpecMaster.at(0);
    EXPECT_EQ(s.lxInner, 80);
    EXPECT_EQ(s.lyNose, 105);
    EXPECT_EQ(s.lyDoor, 100);
    EXPECT_EQ(s.lzMiddle, 150);
    EXPECT_EQ(s.zDoorZone, 170);
    EXPECT_EQ(s.dzNoseDoor, 50);
    EXPECT_EQ(s.floorArea, 170 * 100 + 30 * 70);
    EXPECT_EQ(s.volume, int64_t{100} * 120 * 200 - 2 * 10 * 15 * 20 - (100 * 120 - 70 * 100) * 30);
    // Slices add up to the whole.
    EXPECT_EQ(s.volumeOfZRange(0, 20) + s.volumeOfZRange(20, 170) + s.volumeOfZRange(170, 200), s.volume);
    // A slice inside the nose zone loses the two fitting blocks over its 10 mm.
    EXPECT_EQ(s.volumeOfZRange(10, 20), int64_t{100} * 120 * 10 - 2 * 10 * 15 * 10);
}

// The list is the sorted union of every spec's limits, led by 0. HC gives nose 2600 - 50 = 2550,
// door 2500 and middle 2600, while GP gives 2400 for all three. hc values are indexes into this
// list.
TEST_F(CtrSpecTest, HeightClassesIndexOneSharedList) {
    CtrRow high = ctrRow(u"HC", 12000, 2350, 2600);
    high.dyNose = 50;
    high.lyb = 2500;
    setCtrRows({high, ctrRow(u"GP", 12000, 2350, 2400)});
    EXPECT_EQ(theCtrSpecMaster.heights, (std::vector<Len>{0, 2400, 2500, 2550, 2600}));
    EXPECT_EQ(theCtrSpecMaster.topHeight, 2600);
    const CtrSpec& a = theCtrSpecMaster.at(0);
    const CtrSpec& b = theCtrSpecMaster.at(1);
    EXPECT_EQ((std::vector<int>{a.hcMiddle, a.hcNose, a.hcDoor}), (std::vector<int>{4, 3, 2}));
    EXPECT_EQ((std::vector<int>{b.hcMiddle, b.hcNose, b.hcDoor}), (std::vector<int>{1, 1, 1}));
}

TEST_F(CtrSpecTest, RowsThatDifferOnlyInTheNoseLimitGetSpecsOfTheirOwn) {
    // The same usable space, but the second row's taller inside (less its
    // larger margin) leaves more room under its corner fittings.
    CtrRow a = ctrRow(u"A", 12000, 2350, 2600);
    a.dyNose = 100;
    CtrRow b = ctrRow(u"B", 12000, 2350, 2650);
    b.clearanceY = 50;
    b.dyNose = 100;
    setCtrRows({a, b});
    ASSERT_EQ(theCtrSpecMaster.count, 2u);
    // The expected nose limits are each row's inside height less its 100 mm fitting: 2600 - 100
    // and 2650 - 100.
    EXPECT_EQ(theCtrSpecMaster.at(0).lyNose, 2500);
    EXPECT_EQ(theCtrSpecMaster.at(1).lyNose, 2550);
    EXPECT_EQ(theCtrMaster.row(1).jCtrSpec, 1);
}

// The rows differ only in length, 1000 + i, so each one gets a spec of its own.
std::vector<CtrRow> distinctRows(int n) {
    std::vector<CtrRow> rows;
    for (int i = 0; i < n; ++i) rows.push_back(ctrRow(u"C", static_cast<Len>(1000 + i), 2000, 2000));
    return rows;
}

// The rows are assigned directly, so only the explicit rebuild sees 33 geometries. It throws and
// keeps the two old specs, and row 32 is left with jCtrSpec -1.
TEST_F(CtrSpecTest, A33rdGeometryIsRefusedAndNothingChanges) {
    setCtrRows(distinctRows(2));
    std::vector<CtrRow> rows = distinctRows(33);
    theCtrMaster.rows = rows;
    theCtrMaster.count = 33;
    try {
        theCtrSpecMaster.rebuild();
        FAIL() << "no limit message";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Container masterdata contains 33 distinct specifications; the current limit is 32.");
    }
    EXPECT_EQ(theCtrSpecMaster.count, 2u);
    EXPECT_EQ(theCtrSpecMaster.specs.size(), 2u);
    EXPECT_EQ(theCtrMaster.row(32).jCtrSpec, -1);

    // With the Chinese UI flag, the same limit message comes in Chinese.
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(ctrSpecLimitMessage(33), u"集装箱主数据包含 33 个不同规格；当前最多支持 32 个。");
}

int resets = 0;
void countReset() { ++resets; }

TEST_F(CtrSpecTest, PlainSpecsAreSharedAndResetTheLaterMemosWhenAdded) {
    // Registering the same hook twice still gives one reset per added spec, as the count of 1
    // below shows.
    registerPlainSpecResetHook(countReset);
    registerPlainSpecResetHook(countReset);
    resets = 0;
    setCtrRows({ctrRow(u"40H", 12032, 2352, 2698)});
    // A plain spec has no row (jRow -1). Adding it runs the hooks and inserts 1500 into the
    // heights list, while finding it again runs none.
    const int32_t j = theCtrSpecMaster.findOrAddPlain(1200, 1000, 1500);
    EXPECT_EQ(j, 1);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(theCtrSpecMaster.findOrAddPlain(1200, 1000, 1500), 1);
    EXPECT_EQ(resets, 1);
    const CtrSpec& s = theCtrSpecMaster.at(j);
    EXPECT_EQ(s.jRow, -1);
    EXPECT_EQ(s.floorArea, 1200 * 1000);
    EXPECT_EQ(theCtrSpecMaster.count, 2u);
    EXPECT_EQ(theCtrSpecMaster.heights, (std::vector<Len>{0, 1500, 2698}));
    // After unregistering, adding another plain spec leaves the count at 1.
    unregisterPlainSpecResetHook(countReset);
    theCtrSpecMaster.findOrAddPlain(800, 600, 1000);
    EXPECT_EQ(resets, 1);
}

TEST_F(CtrSpecTest, NoRoomForAPlainSpecGivesMinusOne) {
    setCtrRows(distinctRows(32));
    // With all 32 places taken, findOrAddPlain returns -1 instead of throwing and adds nothing.
    EXPECT_EQ(theCtrSpecMaster.findOrAddPlain(1200, 1000, 1500), -1);
    EXPECT_EQ(theCtrSpecMaster.specs.size(), 32u);
}

TEST_F(CtrSpecTest, ClearKeepsTheFloorAreaMaximum) {
    setCtrRows({ctrRow(u"40H", 12032, 2352, 2698)});
    // clear empties specs and heights and resets maxLz to 0, but keeps maxFloorArea.
    theCtrSpecMaster.clear();
    EXPECT_TRUE(theCtrSpecMaster.specs.empty());
    EXPECT_TRUE(theCtrSpecMaster.heights.empty());
    EXPECT_EQ(theCtrSpecMaster.maxLz, 0);
    EXPECT_EQ(theCtrSpecMaster.maxFloorArea, 12032 * 2352);
    EXPECT_EQ(theCtrSpecMaster.memoryBytes(), 0);
}

// Keys are only noted while the census is enabled. Of the two enabled DFront calls with the same
// key, one is counted, and its sample is recorded once. A list key is sampled as its id count
// followed by the ids. The saved families are put back at the end.
TEST_F(CtrSpecTest, CensusNotesNewFrontKeysOnly) {
    const CacheFamilies saved = theCacheFamilies;
    theCacheFamilies = CacheFamilies();
    FrontCache::noteSpecKey("DFront", false, 3, 17u);
    theCacheFamilies.enabled = true;
    FrontCache::noteSpecKey("DFront", true, 3, 17u);
    FrontCache::noteSpecKey("DFront", false, 3, 17u);
    FrontCache::noteSpecKey("EFrontJ", false, 1, JnList::two(4, 1, 9, 2));
    EXPECT_EQ(theCacheFamilies.families["DFront"].count, 1);
    EXPECT_EQ(theCacheFamilies.families["DFront"].samples, (std::vector<WStr>{u"jCtrSpec=3 j=17"}));
    EXPECT_EQ(theCacheFamilies.families["EFrontJ"].samples, (std::vector<WStr>{u"jCtrSpec=1 jc=2 4 9"}));
    theCacheFamilies = saved;
}

}  // namespace
