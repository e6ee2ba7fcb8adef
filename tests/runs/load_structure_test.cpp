/*
 * Tests the JSON views of a container load. A BaWorld fixture builds sofa and chair blocks from
 * layouts and block positions, and the tests compare each view with JSON written by hand. The
 * whole-load document, one block, one layer, one unit, a slot path and a block position are each
 * checked. A value of -1 in a 32-bit field is expected as 4294967295, texts as UTF-8, and a
 * summary counts over every block in the map.
 */
#include "runs/load_structure.h"

#include <gtest/gtest.h>

#include <string>

#include "load/ctr_load.h"
#include "orders/order_sheet.h"
#include "solver/skeleton/ba_world.h"

namespace {

using Json = nlohmann::json;

class LoadStructureTest : public BaWorld {
protected:
    void SetUp() override {
        BaWorld::SetUp();
        // The non-ASCII letter makes the expected artId "S-100\xc3\xa9" check that article codes
        // come out as UTF-8 bytes.
        theArtMaster.at(sofa).codeText = u"S-100\u00e9";
        theArtMaster.at(chair).codeText = u"C-7";
    }

    // Two sofas stacked at the floor origin.
    Ba sofaStack() {
        const Ua s = unit(sofa);
        // BlockPos fields go x0, z0, x1, z1, y, as the blockPosJson test shows. This block spans x
        // 0..1200 and z 0..1000 and stands on the floor (y 0).
        return blockAt(layoutOf({ueOf(s), ueOf(s)}, {s, s}), BlockPos{0, 0, 1200, 1000, 0});
    }
    Ba chairAt(const BlockPos& pos) {
        const Ua c = unit(chair, 1);
        return blockAt(layoutOf({ueOf(c)}, {c}), pos);
    }
    // Read back from the article master, so the expected je follows whatever the master holds
    // rather than a fixed number.
    uint32_t sofaJe() const { return static_cast<uint32_t>(theArtMaster.at(sofa).je); }
};

TEST_F(LoadStructureTest, EmptyLoadHasNoBlocksAndZeroCounts) {
    const CtrLoad load;
    // A default CtrLoad still carries schemaVersion 1 and every summary count, all at zero.
    const Json want = Json::parse(R"({"bas": [], "schemaVersion": 1, "summary": {"baCount": 0, "flatLayerCount": 0,
        "layerCount": 0, "loadedQty": 0, "uaCount": 0, "ueCount": 0}})");
    EXPECT_EQ(ctrLoadStructureJson(load), want);
}

// A block of two stacked sofas, worked out by hand: two flat layers, one unit
// each, tops at 900 and 1,800 mm; units unbound, in section 0, each one piece.
TEST_F(LoadStructureTest, StackedBlockWorkedExample) {
    Ba ba = sofaStack();
    // Stored as given and expected back as "upon": [9, 4] and "below": [2], so the relations are
    // not sorted.
    ba.above = {9, 4};
    ba.below = {2};
    const B& b = ba.b();
    const Json j = baStructureJson(77, ba);

    Json wantB = Json::object();
    wantB["height"] = 1800;
    wantB["jdBase"] = b.jdBase;
    wantB["nLayers"] = 2;
    wantB["nLayersFlat"] = 2;
    // Taken from B::slotCount itself, so the test does not pin a slot count.
    wantB["nSlots"] = B::slotCount(b);
    wantB["nua"] = 2;
    wantB["nueFlat"] = 2;
    EXPECT_EQ(j.at("b"), wantB);
    EXPECT_EQ(j.at("iib"), 77);
    EXPECT_EQ(j.at("dv").at("jd"), ba.footprint.jd);
    EXPECT_EQ(j.at("dv").at("orient"), ba.footprint.orient);
    EXPECT_EQ(j.at("dv").at("spc2dY"), Json::parse(R"({"x0": 0, "x1": 1200, "y": 0, "z0": 0, "z1": 1000})"));
    EXPECT_EQ(j.at("relations"), Json::parse(R"({"below": [2], "upon": [9, 4]})"));

    ASSERT_EQ(j.at("layers").size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const Json& layer = j.at("layers")[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(layer.at("iuaBegin"), i);
        EXPECT_EQ(layer.at("nua"), 1);
        // The layer tops grow by the sofa height of 900. Layer 0 ends at 900 and layer 1 at 1800,
        // the block height expected above.
        EXPECT_EQ(layer.at("y1"), 900 * (i + 1));
        EXPECT_EQ(layer.at("path"), Json::parse("[{\"idx\": " + std::to_string(i) + ", \"type\": \"Ep\"}]"));
        const Json& jje = layer.at("jje");
        EXPECT_EQ(jje.at("type"), "Ue");
        EXPECT_EQ(jje.at("height"), 900);
        EXPECT_EQ(jje.at("nue"), 1);
        EXPECT_EQ(jje.at("weight"), 40000);
        EXPECT_EQ(jje.at("weightCapacity"), 1000000);
        EXPECT_EQ(jje.at("baseJd"), b.jdBase);
        EXPECT_EQ(jje.at("topJd"), b.jdBase);
        EXPECT_TRUE(jje.at("netVolume").is_number_integer());
        ASSERT_EQ(layer.at("uas").size(), 1u);
        Json wantUa = Json::object();
        wantUa["artId"] = "S-100\xc3\xa9";
        wantUa["iSection"] = 0;
        wantUa["iua"] = i;
        wantUa["ja"] = sofa;
        wantUa["je"] = sofaJe();
        // 4294967295 is -1 read as unsigned 32 bits: an unbound unit has no order row in either jo
        // or joSaved.
        wantUa["jo"] = 4294967295u;
        wantUa["joSaved"] = 4294967295u;
        wantUa["ncp"] = 1;
        wantUa["nq"] = 1;
        wantUa["uRef"] = Json::parse("{\"iua\": 0, \"path\": [{\"idx\": " + std::to_string(i) + ", \"type\": \"Ep\"}]}");
        EXPECT_EQ(layer.at("uas")[0], wantUa);
    }
}

// The unit fields that stand for "none", and when a unit reference is shown.
TEST_F(LoadStructureTest, UnitFieldsAndReferences) {
    OrderSheet sheet;
    // Three rows, with nRow and bal sized to match, so bindOrderRow(s, 2) in one case has a row 2
    // to bind.
    sheet.rows.resize(3);
    sheet.nRow = 3;
    sheet.bal = {5, 5, 5};
    const struct {
        const char* name;
        void (*edit)(Ua&, UaPlace&, OrderSheet*);
        // Each case lists only the fields it changes. They are merged onto the plain unit's
        // expected JSON below.
        const char* want;  // the fields that differ from the plain unit
    } cases[] = {
        {"plain", [](Ua&, UaPlace&, OrderSheet*) {}, R"({})"},
        {"no section", [](Ua& u, UaPlace&, OrderSheet*) { u.iSection = -1; }, R"({"iSection": 4294967295})"},
        {"bound to row 2", [](Ua& u, UaPlace&, OrderSheet* s) { u.bindOrderRow(s, 2); },
         R"({"jo": 2, "joSaved": 2})"},
        {"remembers row 7", [](Ua& u, UaPlace&, OrderSheet*) { u.setRowIndexUnbound(7); }, R"({"joSaved": 7})"},
        {"invalid reference path", [](Ua&, UaPlace& p, OrderSheet*) { p.jpath = SlotPath(); }, R"({"uRef": null})"},
        {"reference path with index -1",
         [](Ua&, UaPlace& p, OrderSheet*) { p.jpath = SlotPath({{2, 0}, {3, -1}}); }, R"({"uRef": null})"},
        {"unit index -1", [](Ua&, UaPlace& p, OrderSheet*) { p.index = -1; }, R"({"uRef": null})"},
        {"member reference", [](Ua&, UaPlace& p, OrderSheet*) { p = UaPlace{SlotPath({{2, 0}, {3, 1}}), 2}; },
         R"({"uRef": {"iua": 2, "path": [{"idx": 0, "type": "Ep"}, {"idx": 1, "type": "Eq"}]}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ba ba = sofaStack();
        // Only unit 1 and its place are edited. The expected JSON is always unit 1's, with uRef
        // naming unit 0 on layer path step 1.
        c.edit(ba.layout.uas[1], ba.layout.places[1], &sheet);
        Json want = Json::parse(R"({"artId": "S-100\u00e9", "iSection": 0, "iua": 1, "jo": 4294967295,
            "joSaved": 4294967295, "ncp": 1, "nq": 1, "uRef": {"iua": 0, "path": [{"idx": 1, "type": "Ep"}]}})");
        want["ja"] = sofa;
        want["je"] = sofaJe();
        // merge_patch treats a null value as "remove this key". So the "uRef": null cases expect
        // uRef to be missing from the unit JSON, not written as null.
        want.merge_patch(Json::parse(c.want));
        EXPECT_EQ(uaStructureJson(ba.layout, 1), want);
    }
}

// A unit without a unit entry has no article id.
TEST_F(LoadStructureTest, UnitWithoutUnitEntryHasEmptyArticleId) {
    Ba ba = sofaStack();
    // With jue set to 0 the unit's artId is expected as an empty string instead of the article
    // code.
    ba.layout.uas[0].jue = 0;
    EXPECT_EQ(uaStructureJson(ba.layout, 0).at("artId"), "");
}

TEST(LoadStructureSteps, SegmentKindsAndCount) {
    const struct {
        SlotPath path;
        const char* want;
    } cases[] = {
        {SlotPath(), "[]"},
        {SlotPath::of(2, 3), R"([{"idx": 3, "type": "Ep"}])"},
        {SlotPath({{2, 0}, {3, 1}, {2, 4}}),
         R"([{"idx": 0, "type": "Ep"}, {"idx": 1, "type": "Eq"}, {"idx": 4, "type": "Ep"}])"},
        {SlotPath({{0, 5}, {1, 6}}), R"([{"idx": 5, "type": "Ue"}, {"idx": 6, "type": "E8"}])"},
        {SlotPath::of(7, 1), R"([{"idx": 1, "type": "Unknown"}])"},
        {SlotPath::of(2, -1), R"([{"idx": 4294967295, "type": "Ep"}])"},
    };
    for (const auto& c : cases) EXPECT_EQ(slotPathStepsJson(c.path), Json::parse(c.want)) << c.want;
    // Segments past the count are not written.
    SlotPath shortened = SlotPath({{2, 0}, {3, 1}});
    // Lowering count to 1 leaves the second segment stored but unwritten.
    shortened.count = 1;
    EXPECT_EQ(slotPathStepsJson(shortened).size(), 1u);
}

TEST(LoadStructureSteps, BlockPositionFields) {
    EXPECT_EQ(blockPosJson(BlockPos{-5, 10, 1200, 2400, 900}),
              Json::parse(R"({"x0": -5, "x1": 1200, "y": 900, "z0": 10, "z1": 2400})"));
}

// A layer head that does not resolve: no level or unit range, no units.
TEST_F(LoadStructureTest, UnresolvedLayerHasNoRangeAndNoUnits) {
    const Ba ba = sofaStack();
    // Layer path step 5 does not exist in this two-layer block, so the layer cannot resolve. Its
    // path and jje are still written, but no level, no unit range and no units.
    const Json layer = layerStructureJson(ba.b(), ba.layout, SlotPath::of(2, 5));
    EXPECT_FALSE(layer.contains("y1"));
    EXPECT_FALSE(layer.contains("iuaBegin"));
    EXPECT_FALSE(layer.contains("nua"));
    EXPECT_EQ(layer.at("uas"), Json::array());
    EXPECT_EQ(layer.at("path"), Json::parse(R"([{"idx": 5, "type": "Ep"}])"));
    EXPECT_TRUE(layer.contains("jje"));
}

// The summary adds up every block: a block without base stack adds no layers
// and no base units, but its loose units count; a block's relations are kept
// in stored order; blocks go in ascending id.
TEST_F(LoadStructureTest, SummaryAddsUpEveryBlock) {
    CtrLoad load;
    const Ba stack = sofaStack();
    const Ba chair1 = chairAt(BlockPos{1200, 0, 2200, 800, 0});
    Ba blank;
    // A default Ba with only two loose chair units has no base stack. It adds zero layers and zero
    // base units, and its footprint jd comes out as 4294967295.
    blank.layout.uas = {unit(chair), unit(chair)};
    for (const Ba* ba : {&stack, &chair1, static_cast<const Ba*>(&blank)}) load.baMap.emplace(ba->iib, *ba);

    const Json doc = ctrLoadStructureJson(load);
    EXPECT_EQ(doc.at("schemaVersion"), 1);
    // Worked from the three blocks. Layers are 2 + 1 + 0 = 3, flat layers the same, base units 2 +
    // 1 + 0 = 3, units 2 + 1 + 2 = 5, and loaded pieces 5.
    EXPECT_EQ(doc.at("summary"), Json::parse(R"({"baCount": 3, "flatLayerCount": 3, "layerCount": 3,
        "loadedQty": 5, "uaCount": 5, "ueCount": 3})"));
    ASSERT_EQ(doc.at("bas").size(), 3u);
    // The bas array follows baMap's iteration; the expected order takes stack, chair1, blank as
    // ascending iib.
    EXPECT_EQ(doc.at("bas")[0].at("iib"), stack.iib);
    EXPECT_EQ(doc.at("bas")[1].at("iib"), chair1.iib);
    const Json& noBase = doc.at("bas")[2];
    EXPECT_EQ(noBase.at("iib"), blank.iib);
    EXPECT_EQ(noBase.at("b").at("nLayers"), 0);
    EXPECT_EQ(noBase.at("b").at("nueFlat"), 0);
    EXPECT_EQ(noBase.at("b").at("nua"), 2);
    EXPECT_EQ(noBase.at("layers"), Json::array());
    EXPECT_EQ(noBase.at("dv").at("jd"), 4294967295u);
}

}  // namespace
