// The floor-plan document: its blocks, their sections, the nose obstacle,
// the open warning, the clearance and the unsigned values the row planner's
// qualification reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audits/audit_test_loads.h"
#include "audits/floor_plan_json.h"
#include "support/world_state_scope.h"

using nlohmann::json;

using FloorPlanDocument = BModelWorldTest;

// A load with no blocks still writes "bas" as an empty array rather than leaving it out, and the
// UTF-16 file name comes back as the plain UTF-8 string "s.xlsx".
TEST_F(FloorPlanDocument, ALoadWithoutBlocksHasAnEmptyBlockList) {
    CtrLoad load;
    const json doc = floorPlanDocument(load, u"s.xlsx", u"");
    EXPECT_EQ(doc["bas"], json::array());
    EXPECT_EQ(doc["schemaVersion"], 1);
    EXPECT_EQ(doc["file"], "s.xlsx");
}

// A stored section of -1 becomes null, and later repeats of a section are dropped. For example,
// {1, -1, 1} gives [1, null]: 1 is seen first, -1 maps to null, and the second 1 is skipped.
TEST_F(FloorPlanDocument, SectionsAreDistinctInFirstSeenOrderWithNullForNone) {
    const struct {
        const char* name;
        std::vector<int32_t> sections;  // the units' stored sections, bottom up
        json expected;
    } cases[] = {
        {"no section", {-1, -1, -1}, json::array({nullptr})},
        {"repeats", {2, 0, 2}, json::array({2, 0})},
        {"one of none", {1, -1, 1}, json::array({1, nullptr})},
    };
    for (const auto& c : cases) {
        CtrLoad load;
        // The last argument holds the units' sections, so the block has three units and "nUa"
        // should be 3 whatever the sections are.
        addTestBlock(load, 5, f.threeLevelStackB(), 0, 0, c.sections);
        const json doc = floorPlanDocument(load, u"s.xlsx", u"");
        // ASSERT stops the test before indexing "bas"[0] if the block is missing.
        ASSERT_EQ(doc["bas"].size(), 1u) << c.name;
        EXPECT_EQ(doc["bas"][0]["iSections"], c.expected) << c.name;
        EXPECT_EQ(doc["bas"][0]["nUa"], 3) << c.name;
    }
    // Sections 2, 0, 2, 1 in stored order (a fourth unit appended to the
    // unit list, which is all the document reads): the list is 2, 0, 1.
    CtrLoad load;
    Ba& ba = addTestBlock(load, 5, f.threeLevelStackB(), 0, 0, {2, 0, 2});
    // The copy of the first unit keeps every field but iSection, so only the section differs from
    // the stored units.
    Ua fourth = ba.layout.uas[0];
    fourth.iSection = 1;
    ba.layout.uas.push_back(fourth);
    EXPECT_EQ(floorPlanDocument(load, u"s.xlsx", u"")["bas"][0]["iSections"], json::array({2, 0, 1}));
}

// With qDent 0 the key must still exist and hold null, not be left out; the open warning below
// behaves the other way.
TEST_F(FloorPlanDocument, NoseSectionIsNullButPresentWithoutAnObstacle) {
    CtrLoad load;
    load.ctr.qDent = 0;
    json doc = floorPlanDocument(load, u"s.xlsx", u"");
    ASSERT_TRUE(doc.contains("noseSection"));
    EXPECT_TRUE(doc["noseSection"].is_null());

    // With qDent set, the five dent fields are copied as they are, and qDentAtRight 1 comes out as
    // JSON true rather than the integer 1.
    load.ctr.qDent = 1;
    load.ctr.dent.protrudeW = 900;
    load.ctr.dent.protrudeZ = 300;
    load.ctr.dent.dentW = 1400;
    load.ctr.dent.dentZ = 120;
    load.ctr.dent.qDentAtRight = 1;
    doc = floorPlanDocument(load, u"s.xlsx", u"");
    EXPECT_EQ(doc["noseSection"],
              (json{{"protrudeW", 900}, {"protrudeZ", 300}, {"dentW", 1400}, {"dentZ", 120}, {"qDentAtRight", true}}));
}

// An empty warning leaves out the key altogether, while a non-ASCII warning comes back as the same
// text in UTF-8.
TEST_F(FloorPlanDocument, TheOpenWarningKeyIsPresentOnlyWithAWarning) {
    CtrLoad load;
    EXPECT_FALSE(floorPlanDocument(load, u"s.xlsx", u"").contains("openWarning"));
    EXPECT_EQ(floorPlanDocument(load, u"s.xlsx", u"某警告")["openWarning"], "某警告");
}

// The document reads the global clearance on each call, so changing it between calls changes
// "xClearanceReq". A value of 0 is still written, not dropped.
TEST_F(FloorPlanDocument, XClearanceIsTheSettingsClearance) {
    CtrLoad load;
    theSettings.clearance.xClearance.value = 0;
    EXPECT_EQ(floorPlanDocument(load, u"s.xlsx", u"")["ctrSpec"]["xClearanceReq"], 0);
    theSettings.clearance.xClearance.value = 50;
    EXPECT_EQ(floorPlanDocument(load, u"s.xlsx", u"")["ctrSpec"]["xClearanceReq"], 50);
}

// The id 4000000000 is above 2147483647, so a signed 32-bit write would come out negative. The
// test checks both the unsigned kind and that no minus sign appears in the dumped text.
TEST_F(FloorPlanDocument, IdsAndCountsAreUnsignedNumbersAndOrientIsANumber) {
    CtrLoad load;
    addTestBlock(load, 4000000000u, f.doubleBaseB(), 0, 0, {0, 1});
    const json doc = floorPlanDocument(load, u"s.xlsx", u"");
    const json& ba = doc["bas"][0];
    for (const char* key : {"iib", "jb", "jd"}) EXPECT_TRUE(ba[key].is_number_unsigned()) << key;
    EXPECT_EQ(ba["iib"], 4000000000u);
    EXPECT_TRUE(doc["ctrSpec"]["jCtrSpec"].is_number_unsigned());
    EXPECT_TRUE(doc["sectionCount"].is_number_unsigned());
    // Two distinct sections, 0 and 1, give a count of 2.
    EXPECT_EQ(doc["sectionCount"], 2u);
    EXPECT_TRUE(ba["orient"].is_number_integer());
    EXPECT_TRUE(ba["jd"].is_number());
    // The text form has no sign in front of any of them.
    const std::string text = doc.dump();
    EXPECT_EQ(text.find("\"iib\":-"), std::string::npos);
    EXPECT_EQ(text.find("\"jd\":-"), std::string::npos);
}

// Block 9 is added before block 2, yet 2 comes first, so the order follows "iib" and not
// insertion.
TEST_F(FloorPlanDocument, BlocksGoInAscendingIdWithTheirFootprints) {
    CtrLoad load;
    addTestBlock(load, 9, f.doubleBaseB(), 0, 2000, {0, 0});
    addTestBlock(load, 2, f.doubleBaseB(), 0, 0, {1, 1});
    const json doc = floorPlanDocument(load, u"s.xlsx", u"");
    ASSERT_EQ(doc["bas"].size(), 2u);
    EXPECT_EQ(doc["bas"][0]["iib"], 2u);
    EXPECT_EQ(doc["bas"][1]["iib"], 9u);
    const json& b = doc["bas"][1];
    // The fifth argument of addTestBlock is z0, so block 9 starts at 2000 and its footprint must
    // reach beyond that on z and span a positive width on x.
    EXPECT_EQ(b["z0"], 2000);
    EXPECT_EQ(b["y0"], 0);
    EXPECT_GT(b["z1"].get<int>(), 2000);
    EXPECT_GT(b["x1"].get<int>(), b["x0"].get<int>());
}
