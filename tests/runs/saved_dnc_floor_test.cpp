#include "runs/saved_dnc_floor.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/jn_list.h"
#include "load/ctr.h"
#include "load/load_world.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/block_type.h"
#include "solver/k7dpp/dpp_fixture.h"
#include "solver/k7dpp/k7_lookups.h"

namespace {

using Json = nlohmann::json;

// ---- The floor check on a 20' container (2350 wide, 5900 long) ------------

class QFloorDncK7Test : public DppWorld {
protected:
    static Ctr container() { return Ctr(0, Ctr::kDefaultWeight, 0); }
};

// Section lists stand on the floor one after another: 2000 x 2000 cartons
// never stand two abreast on 2350, so two of them take 4000 of the 5900 and
// a third in a later section needs 6000.
TEST_F(QFloorDncK7Test, SectionsStackOnOneFrontier) {
    const uint32_t small = carton(1200, 800);
    const uint32_t big = carton(2000, 2000);
    const JnList* none = JnList::fromMap(JnMap{});
    struct Case {
        const char* what;
        std::vector<const JnList*> lists;
        bool fits;
    };
    const Case cases[] = {
        {"two 1200 x 800 cartons", {list({small}, {2})}, true},
        {"an empty list is skipped", {none, list({small}, {2}), none}, true},
        {"two big cartons in one section", {list({big}, {2})}, true},
        {"a third big carton in a later section passes the length", {list({big}, {2}), list({big}, {1})}, false},
        {"three big cartons: area within the floor, length not", {list({big}, {3})}, false},
        // 15 x 960,000 = 14,400,000 mm2 over the floor's 13,865,000.
        {"more area than the floor", {list({small}, {15})}, false},
        {"no list: the empty floor", {}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(qFloorDncK7(container(), c.lists), c.fits) << c.what;
}

// The budget is the container's own floor area (less its obstacle); only a
// container without one falls back to its type's floor.
TEST_F(QFloorDncK7Test, BudgetIsTheContainersFloorAreaElseItsTypes) {
    const JnList* two = list({carton(1200, 800)}, {2});  // 1,920,000 mm2
    Ctr narrow = container();
    narrow.floorArea = 1900000;
    EXPECT_FALSE(qFloorDncK7(narrow, {two}));
    narrow.floorArea = 1920000;
    EXPECT_TRUE(qFloorDncK7(narrow, {two}));
    Ctr unset = container();
    unset.floorArea = 0;
    EXPECT_TRUE(qFloorDncK7(unset, {two})) << "a floor area below 1 takes the type's";
}

// The check first resets K7 tables that have outgrown their cap.
TEST_F(QFloorDncK7Test, GuardsTheK7TableSizeFirst) {
    const JnList* one = list({carton(100, 100)}, {1});
    for (uint32_t i = 0; i <= kK7ResetCap; ++i)
        theK7DTable.intern(Djk7Key(one, makeJjk7(1u << 27, 0, i & 0xFFFFF) + (i >> 20)));
    ASSERT_GT(theK7DTable.count(), kK7ResetCap);
    const int32_t before = k7ResetCount();
    bool fits = false;
    console([&] { fits = qFloorDncK7(container(), {list({carton(1200, 800)}, {2})}); });
    EXPECT_EQ(k7ResetCount(), before + 1);
    EXPECT_TRUE(fits) << "the check runs on the emptied tables";
    console([] { k7SizeGuard(); });
    EXPECT_EQ(k7ResetCount(), before + 1) << "a table within its cap is kept";
}

// ---- The block floor report in the block-model world -------------------------

// Articles: 0 UTBASE (footprint 300 x 100, 30,000 mm2), 1 UTTOP (100 x 100,
// 10,000 mm2). The container is 12000 x 24000.
class SavedDncFloorTest : public LoadWorldTest {
protected:
    // A two-UTBASE block at x, its units in the given sections.
    Ba doubleBase(int16_t x, std::vector<int32_t> sections) {
        Ba ba = makeTestBaFromB(f.doubleBaseB());
        place(ba, x, sections);
        return ba;
    }
    Ba singleTop(int16_t x, int32_t section) {
        Ba ba = makeTestBaFromB(B::fromE(f.jeTop));
        place(ba, x, {section});
        return ba;
    }
    static void place(Ba& ba, int16_t x, const std::vector<int32_t>& sections) {
        ba.moveBy(Xz(x, 0));
        EXPECT_EQ(ba.layout.uas.size(), sections.size());
        for (size_t i = 0; i < ba.layout.uas.size() && i < sections.size(); ++i)
            ba.layout.uas[i].iSection = sections[i];
    }
    static Json emptyReport() {
        return Json::parse(R"({
          "baCount": 0, "baMissingJdCount": 0, "baMissingSectionCount": 0,
          "method": "saved_BaMap_Bv_DV_jd_grouped_by_first_Ua_iSection",
          "proxyNote": "DNC-only floor check; it does not regenerate B/Br or article assignments.",
          "qAvailable": false, "qBaMapClash": false, "qFloorDncK7": false, "sectionCount": 0, "sections": []})");
    }
};

TEST_F(SavedDncFloorTest, APlanWithoutBlocks) {
    const CtrLoad load;
    EXPECT_EQ(savedDncFloorJson(load), emptyReport());
}

// Sections from the units: a block whose units share section 2 goes there;
// a block of two sections and a block of unsectioned units go to section 0
// and count as missing their section.
TEST_F(SavedDncFloorTest, BlocksGroupedBySectionAndFloorD) {
    CtrLoad load;
    add(load, doubleBase(0, {2, 2}));
    add(load, doubleBase(1000, {2, -1}));
    add(load, singleTop(2000, 0));
    add(load, doubleBase(3000, {0, 1}));
    add(load, doubleBase(4000, {-1, -1}));
    Json want = emptyReport();
    want["baCount"] = 5;
    want["baMissingSectionCount"] = 2;
    want["qAvailable"] = true;
    want["qFloorDncK7"] = true;
    want["sectionCount"] = 2;
    want["sections"] = Json::parse(R"([
      {"area": 70000, "baCount": 3, "dCount": 3, "dTypeCount": 2, "iSection": 0},
      {"area": 60000, "baCount": 2, "dCount": 2, "dTypeCount": 1, "iSection": 2}])");
    EXPECT_EQ(savedDncFloorJson(load), want);
}

// A block without a D (no footprint D and a block type without base) is
// left out and spoils the check, though the others are still listed.
TEST_F(SavedDncFloorTest, ABlockWithoutAFloorDSpoilsTheCheck) {
    CtrLoad load;
    add(load, doubleBase(0, {2, 2}));
    add(load, blockOf({top(2)}, Rect4(1000, 0, 1100, 100)));  // jd all ones, block type 0
    const Json got = savedDncFloorJson(load);
    EXPECT_EQ(got["baCount"], 2);
    EXPECT_EQ(got["baMissingJdCount"], 1);
    EXPECT_EQ(got["baMissingSectionCount"], 0);
    EXPECT_EQ(got["qAvailable"], false);
    EXPECT_EQ(got["qFloorDncK7"], false);
    EXPECT_EQ(got["sections"],
              Json::parse(R"([{"area": 30000, "baCount": 1, "dCount": 1, "dTypeCount": 1, "iSection": 2}])"));
}

// The footprint's own D wins over the block type's base D.
TEST_F(SavedDncFloorTest, TheFootprintDComesBeforeTheBlockTypes) {
    CtrLoad load;
    Ba ba = doubleBase(0, {1, 1});
    const Ba top = singleTop(0, 0);
    ba.footprint.jd = top.footprint.jd;
    add(load, ba);
    EXPECT_EQ(savedDncFloorJson(load)["sections"],
              Json::parse(R"([{"area": 10000, "baCount": 1, "dCount": 1, "dTypeCount": 1, "iSection": 1}])"));
}

TEST_F(SavedDncFloorTest, OverlappingBlocksAreAClash) {
    CtrLoad load;
    add(load, doubleBase(0, {0, 0}));
    add(load, doubleBase(0, {0, 0}));  // the same place
    EXPECT_EQ(savedDncFloorJson(load)["qBaMapClash"], true);
}

}  // namespace
