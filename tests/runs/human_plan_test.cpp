#include "runs/human_plan.h"

#include <gtest/gtest.h>

#include <vector>

#include "load/load_world.h"
#include "masters/art_master.h"
#include "shipment/shipment.h"

namespace {

using Json = nlohmann::json;

// Articles of the block-model world: 0 UTBASE (one piece a unit,
// 3,000,000 mm3), 1 UTTOP (one piece, 1,000,000 mm3), 2 UTTOPSPLIT (20
// pieces a unit in halves of 10, 1,000,000 mm3 a unit), 3 UTTOPSPLITASYM (70
// pieces a unit in parts of 50 and 20, 1,000,000 mm3 a unit). The container
// is 12000 x 24000 x 4000.
class HumanPlanTest : public LoadWorldTest {
protected:
    void SetUp() override {
        LoadWorldTest::SetUp();
        // The shipment was made before the world: its container now.
        shipment.load.ctr = Ctr(0, Ctr::kDefaultWeight, 0);
    }
    Ua unit(int32_t jue, int32_t ja, int32_t iSection) {
        Ua ua(static_cast<uint32_t>(jue));
        ua.ja = ja;
        ua.iSection = iSection;
        return ua;
    }
    Ua base(int32_t s) { return unit(f.jueBase, 0, s); }
    Ua topUnit(int32_t s) { return unit(f.jueTop, 1, s); }
    Ua half(int32_t s) { return unit(f.jueTopSplit1, 2, s); }
    Ua asymHigh(int32_t s) { return unit(f.jueTopSplitHigh, 3, s); }
    Ua asymLow(int32_t s) { return unit(f.jueTopSplitLow, 3, s); }
    // Each block a column of its own along x.
    void addBlocks(const std::vector<std::vector<Ua>>& blocks) {
        int x = 0;
        for (const auto& uas : blocks) {
            add(shipment.load, blockOf(uas, Rect4(x, 0, x + 100, 100)));
            x += 1000;
        }
    }
    static JnMap m(std::initializer_list<std::pair<uint32_t, int32_t>> entries) {
        JnMap out;
        for (const auto& [ja, n] : entries) out[ja] = n;
        return out;
    }

    Shipment shipment;
};

// Remainders beyond whole units, per map and summed over section maps.
TEST_F(HumanPlanTest, UnitRemaindersOfMaps) {
    struct Case {
        const char* what;
        std::vector<JnMap> sections;
        JnMap perSection;
        JnMap total;  // unitRemainders of the summed sections
    };
    const Case cases[] = {
        {"whole units leave nothing", {m({{0, 3}, {2, 40}})}, m({}), m({})},
        {"50 and 20 of a 70-piece unit: 70 by section, none in total", {m({{3, 50}}), m({{3, 20}})},
         m({{3, 70}}), m({})},
        {"three halves of 10 in three sections: 30 by section, 10 in total", {m({{2, 10}}), m({{2, 10}}), m({{2, 10}})},
         m({{2, 30}}), m({{2, 10}})},
        {"45 pieces of 20 a unit: 5 over", {m({{2, 45}, {1, 2}})}, m({{2, 5}}), m({{2, 5}})},
        {"zero and negative counts give nothing", {m({{2, 0}, {3, -5}})}, m({}), m({})},
        {"no section", {}, m({}), m({})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sectionUnitRemainders(c.sections), c.perSection) << c.what;
        JnMap sum;
        for (const JnMap& s : c.sections) JnMap::add(sum, s);
        EXPECT_EQ(unitRemainders(sum), c.total) << c.what;
    }
}

// An article whose stored pieces per unit is 0 has no remainder, and its
// pieces project as whole units of one piece: the half of 10 pieces gives
// 10 x 1,000,000 mm3, and nothing divides by zero.
TEST_F(HumanPlanTest, NoRemainderWithoutPiecesPerUnit) {
    theArtMaster.ncpOfJa.at(2) = 0;
    EXPECT_EQ(unitRemainders(m({{2, 15}})), m({}));
    EXPECT_EQ(sectionUnitRemainders({m({{2, 15}})}), m({}));
    addBlocks({{half(0)}});
    const Json j = humanPlanAnalysisJson(shipment);
    EXPECT_EQ(j["qWholeUnitRepresentableBySection"], true);
    EXPECT_EQ(j["qWholeUnitRepresentableInTotal"], true);
    EXPECT_EQ(j["sectionFullUnitRemainderQty"], 0);
    EXPECT_EQ(j["wholeUnitProjectionVfr"], 10000000);
}

// Every article in whole units in every section: both flags true, no
// remainder, and the projection is the sections' volume: section 0 two
// tops (2,000,000), section 1 a base and a top (4,000,000).
TEST_F(HumanPlanTest, AWholeUnitPlan) {
    addBlocks({{base(1), topUnit(1)}, {topUnit(0)}, {topUnit(0)}});
    const Json j = humanPlanAnalysisJson(shipment);
    EXPECT_EQ(j["analysisVfr"], 6000000);
    EXPECT_EQ(j["baCount"], 3);
    EXPECT_EQ(j["loadedQty"], 4);
    EXPECT_EQ(j["netVolumePms"], 6000000);
    EXPECT_EQ(j["netVolumeOms"], 6000000);
    EXPECT_EQ(j["qWholeUnitRepresentableBySection"], true);
    EXPECT_EQ(j["qWholeUnitRepresentableInTotal"], true);
    EXPECT_EQ(j["qvaK7WholeUnitProjection"], true);
    EXPECT_EQ(j["cookCtrLitWholeUnitProjection"], true);
    EXPECT_EQ(j["s8Count"], 0);
    EXPECT_EQ(j["sectionCount"], 2);
    EXPECT_EQ(j["sectionFullUnitRemainderQty"], 0);
    EXPECT_EQ(j["sectionFullUnitRemainderVfr"], 0);
    EXPECT_EQ(j["totalFullUnitRemainderQty"], 0);
    EXPECT_EQ(j["totalFullUnitRemainderVfr"], 0);
    EXPECT_EQ(j["topSectionRemainders"], Json::array());
    EXPECT_EQ(j["wholeUnitProjectionVfr"], 6000000);
    EXPECT_EQ(j["topLoadedArticles"], Json::parse(R"([
      {"artId": "UTBASE", "baseJa": 0, "ja": 0, "ncp": 1, "ncpRemainder": 0, "ncpUWhole": 1,
       "nulWholeProjection": 1, "vfr": 3000000},
      {"artId": "UTTOP", "baseJa": 1, "ja": 1, "ncp": 3, "ncpRemainder": 0, "ncpUWhole": 1,
       "nulWholeProjection": 3, "vfr": 3000000}])"));
    EXPECT_EQ(j["savedDncFloor"]["baCount"], 3);
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "analysisVfr", "baCount", "cookCtrLitWholeUnitProjection", "loadedQty", "netVolumeOms",
                        "netVolumePms", "qWholeUnitRepresentableBySection", "qWholeUnitRepresentableInTotal",
                        "qvaK7WholeUnitProjection", "s8Count", "savedDncFloor", "sectionCount",
                        "sectionFullUnitRemainderQty", "sectionFullUnitRemainderVfr", "topLoadedArticles",
                        "topSectionRemainders", "totalFullUnitRemainderQty", "totalFullUnitRemainderVfr",
                        "wholeUnitProjectionVfr"}));
}

// The 50- and 20-piece parts of one 70-piece unit in two sections: a
// section remainder of 70 pieces (V = 1,000,000), none in total, and no
// whole unit to project; a half of 10 pieces beside them adds 10 to both
// remainders (V = 10 x 1,000,000 / 20 = 500,000).
TEST_F(HumanPlanTest, PartsOfOneUnitInTwoSections) {
    addBlocks({{asymHigh(0)}, {asymLow(1)}, {topUnit(1)}, {half(1)}});
    const Json j = humanPlanAnalysisJson(shipment);
    EXPECT_EQ(j["loadedQty"], 81);
    EXPECT_EQ(j["qWholeUnitRepresentableBySection"], false);
    EXPECT_EQ(j["qWholeUnitRepresentableInTotal"], false);
    EXPECT_EQ(j["sectionFullUnitRemainderQty"], 80);
    EXPECT_EQ(j["sectionFullUnitRemainderVfr"], 1500000);
    EXPECT_EQ(j["totalFullUnitRemainderQty"], 10);
    EXPECT_EQ(j["totalFullUnitRemainderVfr"], 500000);
    EXPECT_EQ(j["wholeUnitProjectionVfr"], 1000000) << "only the top is a whole unit";
    EXPECT_EQ(j["analysisVfr"], 2500000);
    EXPECT_EQ(j["qvaK7WholeUnitProjection"], true);
    EXPECT_EQ(j["topSectionRemainders"], Json::parse(R"([
      {"artId": "UTTOPSPLITASYM", "baseJa": 3, "ja": 3, "ncp": 70, "ncpRemainder": 0, "ncpUWhole": 70,
       "nulWholeProjection": 1, "vfr": 1000000},
      {"artId": "UTTOPSPLIT", "baseJa": 2, "ja": 2, "ncp": 10, "ncpRemainder": 10, "ncpUWhole": 20,
       "nulWholeProjection": 0, "vfr": 500000}])"));

    shipment.load.baMap.clear();
    addBlocks({{asymHigh(0)}, {asymLow(1)}});
    const Json only = humanPlanAnalysisJson(shipment);
    EXPECT_EQ(only["qWholeUnitRepresentableBySection"], false);
    EXPECT_EQ(only["qWholeUnitRepresentableInTotal"], true);
    EXPECT_EQ(only["sectionFullUnitRemainderQty"], 70);
    EXPECT_EQ(only["totalFullUnitRemainderQty"], 0);
    EXPECT_EQ(only["wholeUnitProjectionVfr"], 0);
}

// An empty plan: nothing loaded, both flags true, no lists. Its pieces per
// section are one empty section (a load always has at least one).
TEST_F(HumanPlanTest, AnEmptyPlan) {
    const Json j = humanPlanAnalysisJson(shipment);
    EXPECT_EQ(j["sectionCount"], 1);
    for (const char* key : {"analysisVfr", "baCount", "loadedQty", "netVolumeOms", "netVolumePms", "s8Count",
                            "sectionFullUnitRemainderQty", "sectionFullUnitRemainderVfr",
                            "totalFullUnitRemainderQty", "totalFullUnitRemainderVfr", "wholeUnitProjectionVfr"})
        EXPECT_EQ(j[key], 0) << key;
    EXPECT_EQ(j["qWholeUnitRepresentableBySection"], true);
    EXPECT_EQ(j["qWholeUnitRepresentableInTotal"], true);
    EXPECT_EQ(j["qvaK7WholeUnitProjection"], true) << "no requests can always start";
    EXPECT_EQ(j["topLoadedArticles"], Json::array());
    EXPECT_EQ(j["topSectionRemainders"], Json::array());
    EXPECT_EQ(j["savedDncFloor"]["sectionCount"], 0);
}

// The K7 start test takes the container's weight limit: bases of 10 g in a
// container of 50 g start up to five of them, and the cook of the same
// pieces fails with the sixth.
TEST_F(HumanPlanTest, ADemandOverTheWeightLimitCannotStart) {
    struct Case {
        int bases;
        bool starts;
    };
    for (const Case c : {Case{5, true}, Case{6, false}}) {
        shipment.load.baMap.clear();
        shipment.load.ctr = Ctr(0, 50, 0);
        addBlocks({std::vector<Ua>(static_cast<size_t>(c.bases), base(0))});
        const Json j = humanPlanAnalysisJson(shipment);
        EXPECT_EQ(j["loadedQty"], c.bases);
        EXPECT_EQ(j["qvaK7WholeUnitProjection"], c.starts) << c.bases;
        if (!c.starts) { EXPECT_EQ(j["cookCtrLitWholeUnitProjection"], false) << c.bases; }
    }
}

// Saved copies count under their source in the analysis volume and the top
// list, and as loaded in the section remainders.
TEST_F(HumanPlanTest, SavedCopiesCountUnderTheirSource) {
    Art copy = theArtMaster.at(2);
    copy.ja = static_cast<int32_t>(theArtMaster.arts.size());
    copy.qTabLocal = 1;
    copy.baseJa = 2;
    copy.nArtNo = copy.ja + 1;
    theArtMaster.append(copy);
    theArtMaster.refresh();
    const int32_t c = copy.ja;
    addBlocks({{half(0)}, {unit(f.jueTopSplit1, c, 0)}, {unit(f.jueTopSplit1, c, 1)}});
    const Json j = humanPlanAnalysisJson(shipment);
    // 30 pieces of UTTOPSPLIT under ja 2: 1.5 units, 1,500,000 mm3.
    EXPECT_EQ(j["analysisVfr"], 1500000);
    ASSERT_EQ(j["topLoadedArticles"].size(), 1u);
    EXPECT_EQ(j["topLoadedArticles"][0]["ja"], 2);
    EXPECT_EQ(j["topLoadedArticles"][0]["ncp"], 30);
    // Section 0: 10 of ja 2 and 10 of the copy; section 1: 10 of the copy.
    EXPECT_EQ(j["topSectionRemainders"], Json::parse(R"([
      {"artId": "UTTOPSPLIT", "baseJa": 2, "ja": )" + std::to_string(c) + R"(, "ncp": 20, "ncpRemainder": 0,
       "ncpUWhole": 20, "nulWholeProjection": 1, "vfr": 1000000},
      {"artId": "UTTOPSPLIT", "baseJa": 2, "ja": 2, "ncp": 10, "ncpRemainder": 10, "ncpUWhole": 20,
       "nulWholeProjection": 0, "vfr": 500000}])"));
}

}  // namespace
