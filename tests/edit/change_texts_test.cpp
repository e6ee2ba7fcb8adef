/*
 * Checks the English and Chinese texts a load builds for block edits (CtrLoadEdit) and layer edits
 * (BaEdit), and the free insert-mode words. The fixture puts two blocks into a load, names article
 * 2, builds a 20-piece unit of it and registers one floor placement point and one upper one. Each
 * test fills one edit record and compares the rendered text as UTF-8. Positions render as (x, z,
 * y): the floor point with x 300, z 400, y 0 reads "(300,400,0)".
 */
#include "edit/change_texts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/text.h"
#include "load/load_world.h"
#include "solver/stacks/ue_master.h"

namespace {

// Converting to UTF-8 lets the checks compare against narrow literals and print readable text when
// they fail.
std::string u8(const WStr& w) { return wstrToUtf8(w); }

// A load of two blocks standing at (0,0,0) and (0,1200,0), ids 1 and 2 below
// (their real ids are read from the map), and the unit of article "1001":
// a whole UTTOPSPLIT unit of 20 pieces.
class ChangeTextsTest : public LoadWorldTest {
protected:
    void SetUp() override {
        LoadWorldTest::SetUp();
        // The second block's rectangle starts at 1200, which is why its texts read "(0,1200,0)"
        // while the first reads "(0,0,0)".
        Ba a = blockOf({top(0)}, Rect4(0, 0, 1200, 800));
        Ba b = blockOf({top(0)}, Rect4(0, 1200, 1200, 2000));
        // The ids come from the built blocks rather than being assumed, so every selection below
        // matches whatever ids the blocks were given.
        first = static_cast<int32_t>(a.iib);
        second = static_cast<int32_t>(b.iib);
        add(load, a);
        add(load, b);
        // The name set here is what articleName() returns and what the texts print after "artno".
        theArtMaster.arts[2].name = u"1001";
        // The unit is built from the default unit type of the top-split shape and tied to article
        // 2 through ja. The asserts guard the "x20" and "1001" that the expected texts rely on.
        unit = Ua(static_cast<uint32_t>(gDefaultJue(f.jeTopSplit)));
        unit.ja = 2;
        ASSERT_EQ(unit.ncp(), 20);
        ASSERT_EQ(unit.articleName(), u"1001");
        // One floor point (id 5) at (300, 400) and one on a level at 500 (id 6).
        PvRecord floorPv;
        floorPv.pv.x = 300;
        floorPv.pv.z = 400;
        floorPv.pv.y = 0;
        floorPv.iipv = 5;
        // Points in set 0 count as floor points and render by coordinates. Set 500 is given y 500,
        // so its point 6 is not on the floor and renders as "pv#6".
        load.uiState.pvSets[0].pvs[5] = floorPv;
        PvRecord upperPv = floorPv;
        upperPv.pv.y = 500;
        upperPv.iipv = 6;
        load.uiState.pvSets[500].y = 500;
        load.uiState.pvSets[500].pvs[6] = upperPv;
    }

    // Only the selection is filled, so each case turns on exactly the part it is testing.
    CtrLoadEdit select(std::set<int32_t> ids) {
        CtrLoadEdit e;
        e.iibsSelect = std::move(ids);
        return e;
    }

    CtrLoad load;
    int32_t first = 0;
    int32_t second = 0;
    Ua unit;
};

}  // namespace

TEST_F(ChangeTextsTest, FinishedTextsOfTheFiveKinds) {
    CtrLoadEdit del = select({first, second});
    // With two ids the text uses the plural "blocks" and lists both positions in id order.
    del.deleteMark = 1;
    EXPECT_EQ(u8(load.ctrLoadEditTextEn(del)), "Delete blocks at [(0,0,0),(0,1200,0)]");

    CtrLoadEdit distance = select({first});
    // Side indices map as 0 X0, 1 X1, 2 Z0, 3 Z1, as the cases below confirm: copy to side 3 reads
    // "Z1" and a move by side 2 reads "Z0".
    distance.moveDistance = MoveDistance{1, 300};
    EXPECT_EQ(u8(load.ctrLoadEditTextZh(distance)), "移动托栋 [(0,0,0)] 沿 X1 偏移 300mm");

    CtrLoadEdit rotate = select({first});
    // Corners map as 1 (X0, Z1), 2 (X1, Z0), 3 (X1, Z1), so bit 0 picks Z1 and bit 1 picks X1.
    rotate.rotateCorner = 1;
    EXPECT_EQ(u8(load.ctrLoadEditTextEn(rotate)), "Rotate block at [(0,0,0)] by the (X0, Z1) corner");

    BaEdit addBelow;
    addBelow.iibSelect = first;
    // The layer index prints as an ordinal one higher: index 0 reads "1st layer" and index 1 reads
    // "2nd layer". iAddU 1 reads "below".
    addBelow.jpathsSelect = {SlotPath::of(2, 0)};
    addBelow.uaToInsert = unit;
    addBelow.iAddU = 1;
    EXPECT_EQ(u8(load.baEditTextEn(addBelow)), "Add artno 1001 x20 below (1st layer) of block at (0,0,0)");

    BaEdit deleteLayer;
    deleteLayer.iibSelect = first;
    deleteLayer.jpathsSelect = {SlotPath::of(2, 1)};
    // An edit with no unit to insert renders as a layer delete.
    EXPECT_EQ(u8(load.baEditTextZh(deleteLayer)), "删除托栋 (0,0,0)的(2nd layer)");
}

// Every row of the block-edit table in both languages; a part higher in the
// table wins over the ones below it.
TEST_F(ChangeTextsTest, BlockEditTextsByCondition) {
    struct Case {
        const char* name;
        CtrLoadEdit edit;
        const char* en;
        const char* zh;
    };
    std::vector<Case> cases;
    // Each case pairs a selection with a setter that turns on its parts, so all rows share one
    // loop that checks both languages.
    auto with = [&](const char* name, std::set<int32_t> ids, auto set, const char* en, const char* zh) {
        CtrLoadEdit e = select(std::move(ids));
        set(e);
        cases.push_back({name, e, en, zh});
    };
    with("delete", {first}, [](CtrLoadEdit& e) { e.deleteMark = 1; }, "Delete block at [(0,0,0)]", "删除托栋 [(0,0,0)]");
    // Both parts are set here, but only the delete text appears: a delete takes precedence over a
    // move.
    with("delete beats move", {first}, [](CtrLoadEdit& e) { e.deleteMark = 1; e.moveToSide = 1; },
         "Delete block at [(0,0,0)]", "删除托栋 [(0,0,0)]");
    with("copy", {first, second}, [](CtrLoadEdit& e) { e.copyToSide = 3; },
         "Copy blocks at [(0,0,0),(0,1200,0)] to side Z1", "复制托栋 [(0,0,0),(0,1200,0)] 到 Z1 侧");
    // Only sides 0 to 3 have names. Side 7 and side -1 both print "?".
    with("copy to side 7", {first}, [](CtrLoadEdit& e) { e.copyToSide = 7; }, "Copy block at [(0,0,0)] to side ?",
         "复制托栋 [(0,0,0)] 到 ? 侧");
    with("copy to side -1", {first}, [](CtrLoadEdit& e) { e.copyToSide = -1; }, "Copy block at [(0,0,0)] to side ?",
         "复制托栋 [(0,0,0)] 到 ? 侧");
    with("move to side", {second}, [](CtrLoadEdit& e) { e.moveToSide = 0; }, "Move block at [(0,1200,0)] to side X0",
         "移动托栋 [(0,1200,0)] 到 X0 侧");
    with("move distance", {first}, [](CtrLoadEdit& e) { e.moveDistance = MoveDistance{2, -15}; },
         "Move block at [(0,0,0)] by Z0 -15mm", "移动托栋 [(0,0,0)] 沿 Z0 偏移 -15mm");
    with("move to position", {first}, [](CtrLoadEdit& e) { e.moveToPosition = BlockPos{-40, 0, 9, 9, 120}; },
         "Move block at [(0,0,0)] to (-40,0,120)", "移动托栋 [(0,0,0)] 到 (-40,0,120)");
    with("rotate", {first}, [](CtrLoadEdit& e) { e.rotateCorner = 2; }, "Rotate block at [(0,0,0)] by the (X1, Z0) corner",
         "旋转托栋 [(0,0,0)] 按 (X1, Z0) 角点");
    // An id with no block prints as the bare number inside the list, and the rotate text is still
    // built.
    with("missing block", {first, 999999}, [](CtrLoadEdit& e) { e.rotateCorner = 3; },
         "Rotate blocks at [(0,0,0),999999] by the (X1, Z1) corner", "旋转托栋 [(0,0,0),999999] 按 (X1, Z1) 角点");
    // An empty selection still uses the plural form and prints "[]".
    with("empty selection", {}, [](CtrLoadEdit& e) { e.moveToSide = 1; }, "Move blocks at [] to side X1",
         "移动托栋 [] 到 X1 侧");
    // A record with nothing but a selection renders as empty text in both languages.
    with("no change", {first}, [](CtrLoadEdit&) {}, "", "");
    const Ua u = unit;
    // With a unit to insert, the English text becomes a create with the article and piece count.
    // The Chinese text keeps the move form with an empty list.
    with("create at a floor point", {}, [u](CtrLoadEdit& e) { e.placementPoint = 5; e.uaToInsert = u; },
         "Create block artno 1001 x20 at (300,400,0)", "移动托栋 [] 到 (300,400,0)");
    with("place at a floor point", {first}, [](CtrLoadEdit& e) { e.placementPoint = 5; },
         "Move block at [(0,0,0)] to (300,400,0)", "移动托栋 [(0,0,0)] 到 (300,400,0)");
    // For a point off the floor, the create text drops the article and prints the point id
    // instead.
    with("create at an upper point", {}, [u](CtrLoadEdit& e) { e.placementPoint = 6; e.uaToInsert = u; },
         "Create block at pv#6", "移动托栋 [] 到 pv#6");
    with("place at an upper point", {first}, [](CtrLoadEdit& e) { e.placementPoint = 6; },
         "Move block at [(0,0,0)] to pv#6", "移动托栋 [(0,0,0)] 到 pv#6");
    // Id 77 exists in no set, so it reads by its id like an upper point.
    with("unknown point", {first}, [](CtrLoadEdit& e) { e.placementPoint = 77; }, "Move block at [(0,0,0)] to pv#77",
         "移动托栋 [(0,0,0)] 到 pv#77");
    for (const Case& c : cases) {
        EXPECT_EQ(u8(load.ctrLoadEditTextEn(c.edit)), c.en) << c.name;
        EXPECT_EQ(u8(load.ctrLoadEditTextZh(c.edit)), c.zh) << c.name;
    }
}

// A load without a floor level (G7, J7) reads every placement point as not found.
TEST_F(ChangeTextsTest, WithoutAFloorLevelAPointReadsByItsId) {
    // Once every set is removed, point 5 is no longer found on a floor and falls back to "pv#5".
    load.uiState.pvSets.clear();
    CtrLoadEdit e = select({first});
    e.placementPoint = 5;
    EXPECT_EQ(u8(load.ctrLoadEditTextEn(e)), "Move block at [(0,0,0)] to pv#5");
    EXPECT_EQ(u8(load.ctrLoadEditTextZh(e)), "移动托栋 [(0,0,0)] 到 pv#5");
}

TEST_F(ChangeTextsTest, LayerEditTextsByCondition) {
    struct Case {
        const char* name;
        std::vector<SlotPath> paths;
        bool withUnit;
        std::optional<int32_t> iAddU;
        const char* en;
        const char* zh;
    };
    // A three-segment path whose text form is taken from SlotPath::text() itself rather than
    // written out.
    const SlotPath nested({{2, 1}, {3, 0}, {2, 1}});
    // Insert modes map as 0 above, 1 below, and 2 or more a top slot numbered mode minus 2 (mode 4
    // reads "slot-2"). A unit without a mode, and a record with neither unit nor path, give empty
    // text.
    const Case cases[] = {
        {"above a layer", {SlotPath::of(2, 2)}, true, 0, "Add artno 1001 x20 above (3rd layer) of block at (0,0,0)",
         "添加货号 1001 x20 之上 (3rd layer)的托栋 (0,0,0)"},
        {"below without a layer", {}, true, 1, "Add artno 1001 x20 below of block at (0,0,0)",
         "添加货号 1001 x20 之下的托栋 (0,0,0)"},
        {"on top slot 2", {SlotPath::of(2, 0)}, true, 4, "Add artno 1001 x20 on top slot-2 of block at (0,0,0)",
         "添加货号 1001 x20 在顶位2顶端的托栋 (0,0,0)"},
        {"unit without a mode", {SlotPath::of(2, 0)}, true, std::nullopt, "", ""},
        {"delete a nested layer", {nested}, false, std::nullopt, "", ""},
        {"nothing selected", {}, false, 0, "", ""},
    };
    for (const Case& c : cases) {
        BaEdit e;
        e.iibSelect = first;
        e.jpathsSelect = c.paths;
        if (c.withUnit) e.uaToInsert = unit;
        e.iAddU = c.iAddU;
        // The nested case compares wide strings built from nested.text(), so the test does not
        // depend on how a multi-segment path is spelled.
        if (std::string(c.name) == "delete a nested layer") {
            // A path of more than one segment shows its full text.
            EXPECT_EQ(load.baEditTextEn(e), u"Delete " + nested.text() + u" of block at (0,0,0)") << c.name;
            EXPECT_EQ(load.baEditTextZh(e), u"删除托栋 (0,0,0)的" + nested.text()) << c.name;
            continue;
        }
        EXPECT_EQ(u8(load.baEditTextEn(e)), c.en) << c.name;
        EXPECT_EQ(u8(load.baEditTextZh(e)), c.zh) << c.name;
    }
}

TEST_F(ChangeTextsTest, LayerEditOfAMissingBlockThrows) {
    BaEdit e;
    e.iibSelect = 999999;
    e.jpathsSelect = {SlotPath::of(2, 0)};
    // Unlike a block edit, which prints a missing id as a number, a layer edit on an unknown block
    // throws std::out_of_range in both languages.
    EXPECT_THROW(load.baEditTextEn(e), std::out_of_range);
    EXPECT_THROW(load.baEditTextZh(e), std::out_of_range);
}

TEST(InsertModeTexts, BothLanguages) {
    struct Case {
        int32_t mode;
        const char* en;
        const char* zh;
    };
    // Mode 2 maps to slot 0 and mode 4 to slot 2. A negative mode yields empty text.
    const Case cases[] = {{0, "above", "之上"}, {1, "below", "之下"}, {2, "on top slot-0", "在顶位0顶端"},
                          {4, "on top slot-2", "在顶位2顶端"}, {-1, "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(u8(insertModeTextEn(c.mode)), c.en) << c.mode;
        EXPECT_EQ(u8(insertModeTextZh(c.mode)), c.zh) << c.mode;
    }
}
