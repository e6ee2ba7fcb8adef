/*
 * Tests the JSON records of edits and their anchors, the words for edit outcomes, and the layer
 * and block signatures taken from a block. Records are compared byte for byte as UTF-8. Anchors
 * are written in two forms: an edit form that keeps member order and signed ids, and a command
 * form that sorts members and writes ids as unsigned 32-bit patterns. The signatures are computed
 * on a block built from the top-Eq member stack, whose flat layer order and tops are traced in the
 * tests.
 */
#include "edit/edit_records.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "edit/anchor_json.h"
#include "load/rcv_master.h"
#include "orders/order_sheet.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba.h"
#include "support/world_state_scope.h"

namespace {

std::string u8(const WStr& w) { return wstrToUtf8(w); }

// Builds a path of a layer slot, a member slot and a layer slot within that member, the shape that
// addresses one member's layer.
SlotPath path3(int32_t a, int32_t b, int32_t c) { return SlotPath({{2, a}, {3, b}, {2, c}}); }

// The block of the top-Eq member stack: UTBASE (ja 0) carrying UTTOP (ja 1)
// members 0 and 1, with UTTINY (ja 4) on member 0; every unit one piece,
// each shape 100 high.
class EditRecordsTest : public BModelWorldTest {
protected:
    Ba memberStackBlock() {
        Ba ba = makeTestBaFromB(f.topEqMemberStackB());
        BTopologyFixture::bindUaJa(ba, 0);
        // Every unit's section is set to -1 before the block is handed to the tests.
        for (Ua& ua : ba.layout.uas) ua.iSection = -1;
        return ba;
    }
};

}  // namespace

// The record of a move of block 7 to side X1 with its anchors filled, byte for byte.
TEST(EditRecordJson, MoveToSideRecordIsExact) {
    CtrLoadEdit e;
    e.iibsSelect = {7};
    e.blockPositionsSelect = {BlockPos{0, 0, 1200, 800, 0}};
    BlockSig sig;
    sig.jb = 12;
    sig.mancp = {{3, 40}};
    sig.layerSigs = {LayerSig(), LayerSig()};
    sig.layerSigs[0].y1 = 500;
    sig.layerSigs[0].mancp = {{3, 20}};
    sig.layerSigs[1].y1 = 1000;
    sig.layerSigs[1].mancp = {{3, 20}};
    e.blockSigsSelect = {sig};
    e.moveToSide = 1;
    // Parts left unset are omitted, and keys follow a fixed table order: selection, positions,
    // signatures, then the edit part.
    EXPECT_EQ(u8(e.toJson()),
              R"({"iibsSelect":[7],"blockPositionsSelect":[{"x0":0,"x1":1200,"z0":0,"z1":800,"y":0}],)"
              R"("blockSigsSelect":[{"jb":12,"mancp":[{"ja":3,"ncp":40}],"layerSigs":[{"y1":500,"mancp":[{"ja":3,"ncp":20}]},)"
              R"({"y1":1000,"mancp":[{"ja":3,"ncp":20}]}]}],"moveToSide":1})");
}

// Every optional part present: the members follow the record's table order
// whatever order they were set in; negative 16-bit values stay signed.
TEST(EditRecordJson, CtrLoadEditWritesEveryPartInTableOrder) {
    CtrLoadEdit e;
    e.blockPosCreated = BlockPos{-5, 0, 100, 200, 0};
    e.placementPointSig = PlacementPointSig{10, -20, 30, 3};
    e.placementPoint = 44;
    e.rotateCorner = 3;
    e.moveToPosition = BlockPos{1, 2, 999, 999, 3};
    e.moveDistance = MoveDistance{1, -300};
    e.moveToSide = 2;
    e.copyToSide = 3;
    e.deleteMark = 1;
    e.jpathsSelect = {SlotPath::of(2, 0)};
    // The ids are set as 9 then 2 and written as [2,9], so the selection is written in ascending
    // order.
    e.iibsSelect = {9, 2};
    // moveToPosition writes only x0, z0 and y, so the 999s never appear, while blockPosCreated
    // writes all five fields. deleteMark 1 is written as "delete":true.
    EXPECT_EQ(u8(e.toJson()),
              R"({"iibsSelect":[2,9],"jpathsSelect":[{"segs":[{"type":2,"idx":0}]}],"delete":true,"copyToSide":3,)"
              R"("moveToSide":2,"moveDistance":{"side":1,"distance":-300},"moveToPosition":{"x0":1,"z0":2,"y":3},)"
              R"("rotateCorner":3,"placementPoint":44,"placementPointSig":{"x":10,"z":-20,"y":30,"jSide2":3},)"
              R"("blockPosCreated":{"x0":-5,"x1":100,"z0":0,"z1":200,"y":0}})");
}

TEST(EditRecordJson, MinimalAndInvalidPathRecords) {
    struct Case {
        const char* name;
        WStr json;
        const char* expected;
    };
    CtrLoadEdit selectionOnly;
    selectionOnly.iibsSelect = {3, 99};
    BaEdit noLayers;
    noLayers.iibSelect = 4;
    BaEdit invalidInList;
    invalidInList.iibSelect = 4;
    invalidInList.jpathsSelect = {SlotPath(), SlotPath::of(2, 1)};
    UaEdit invalidPath;
    invalidPath.iibSelect = 5;
    // An empty selection still writes its key as []. An invalid SlotPath writes null, either alone
    // or inside a list. Article maps are written in ascending ja order, so -1 comes before 7.
    const Case cases[] = {
        {"selection only", selectionOnly.toJson(), R"({"iibsSelect":[3,99]})"},
        {"empty selection", CtrLoadEdit().toJson(), R"({"iibsSelect":[]})"},
        {"layer edit without layers", noLayers.toJson(), R"({"iibSelect":4,"jpathsSelect":[]})"},
        {"invalid path in a list", invalidInList.toJson(),
         R"({"iibSelect":4,"jpathsSelect":[null,{"segs":[{"type":2,"idx":1}]}]})"},
        {"unit edit with an invalid path", invalidPath.toJson(), R"({"iibSelect":5,"jpathSelect":null})"},
        {"invalid path alone", SlotPath().toJson(), "null"},
        {"nested path", path3(1, 0, 1).toJson(),
         R"({"segs":[{"type":2,"idx":1},{"type":3,"idx":0},{"type":2,"idx":1}]})"},
        {"empty article map", mancpToJson({}), "[]"},
        {"article map ascending", mancpToJson({{7, 1}, {-1, 2}}), R"([{"ja":-1,"ncp":2},{"ja":7,"ncp":1}])"},
    };
    for (const Case& c : cases) EXPECT_EQ(u8(c.json), c.expected) << c.name;
}

TEST_F(EditRecordsTest, UnitToInsertCarriesSectionAndRowOnlyWhenTheyApply) {
    Ua plain(static_cast<uint32_t>(f.jueTop));
    plain.ja = 1;
    // A plain unit writes only ja and ncp.
    EXPECT_EQ(u8(plain.toJson()), R"({"ja":1,"ncp":1})");

    OrderSheet sheet;
    sheet.rows.resize(3);
    for (uint32_t i = 0; i < 3; ++i) sheet.rows[i].iRow = i;
    sheet.nRow = 3;
    // Three rows with index equal to position and a balance of 10 each give the bind of row 1 a
    // row to attach to.
    sheet.bal = {10, 10, 10};
    Ua bound = plain;
    bound.iSection = 2;
    bound.bindOrderRow(&sheet, 1);
    // Once the unit is bound and has a section, it also writes iSection and the row as "jo".
    EXPECT_EQ(u8(bound.toJson()), R"({"ja":1,"ncp":1,"iSection":2,"jo":1})");

    Ua rememberedOnly = plain;
    rememberedOnly.setRowIndexUnbound(2);  // remembered, not bound: no "jo"
    EXPECT_EQ(u8(rememberedOnly.toJson()), R"({"ja":1,"ncp":1})");

    BaEdit add;
    add.iibSelect = 8;
    add.jpathsSelect = {SlotPath::of(2, 0)};
    add.iLayerFlatsSelect = {0};
    add.uaToInsert = bound;
    add.iAddU = 1;
    EXPECT_EQ(u8(add.toJson()), R"({"iibSelect":8,"jpathsSelect":[{"segs":[{"type":2,"idx":0}]}],)"
                                R"("iLayerFlatsSelect":[0],"uaToInsert":{"ja":1,"ncp":1,"iSection":2,"jo":1},)"
                                R"("iAddU":1})");
}

// One anchor of each shape in both forms, as a stored log holds them: the
// edit object keeps its member order and signed ids, the command object
// sorts its members and writes ids as their unsigned 32-bit pattern.
TEST_F(EditRecordsTest, EachAnchorShapeInTheEditAndTheCommandForm) {
    // BlockPos{x0, z0, x1, z1, y}: x0 -5 and z0 10 are written signed in the edit form. In the
    // command form, ids such as ja -1 and iSection -2 become 4294967295 and 4294967294, and the
    // unit also writes its jue.
    LayerSig layer;
    layer.y1 = 500;
    layer.mancp = {{3, 4}};
    BlockSig block;
    block.jb = -1;
    block.mancp = {{3, 4}};
    block.layerSigs = {layer};
    Ua unit(static_cast<uint32_t>(f.jueTop));
    unit.ja = 1;
    unit.iSection = -2;
    const std::string jue = std::to_string(f.jueTop);
    struct Case {
        const char* name;
        std::string edit;
        std::string cmd;
        std::string expectedEdit;
        std::string expectedCmd;
    };
    const BlockPos pos{-5, 10, 1200, 800, 300};
    const JaNcpMap counts = {{7, 1}, {-1, 2}};
    const SlotPath path({{2, 1}, {3, 0}});
    const PlacementPointSig point{10, -20, 30, -1};
    const Case cases[] = {
        {"block position", blockPosJsonOf<EditJsonForm>(pos).dump(), blockPosJsonOf<CmdJsonForm>(pos).dump(),
         R"({"x0":-5,"x1":1200,"z0":10,"z1":800,"y":300})", R"({"x0":-5,"x1":1200,"y":300,"z0":10,"z1":800})"},
        {"article counts", mancpJsonOf<EditJsonForm>(counts).dump(), mancpJsonOf<CmdJsonForm>(counts).dump(),
         R"([{"ja":-1,"ncp":2},{"ja":7,"ncp":1}])", R"([{"ja":4294967295,"ncp":2},{"ja":7,"ncp":1}])"},
        {"layer signature", layerSigJsonOf<EditJsonForm>(layer).dump(), layerSigJsonOf<CmdJsonForm>(layer).dump(),
         R"({"y1":500,"mancp":[{"ja":3,"ncp":4}]})", R"({"mancp":[{"ja":3,"ncp":4}],"y1":500})"},
        {"block signature", blockSigJsonOf<EditJsonForm>(block).dump(), blockSigJsonOf<CmdJsonForm>(block).dump(),
         R"({"jb":-1,"mancp":[{"ja":3,"ncp":4}],"layerSigs":[{"y1":500,"mancp":[{"ja":3,"ncp":4}]}]})",
         R"({"jb":4294967295,"layerSigs":[{"mancp":[{"ja":3,"ncp":4}],"y1":500}],"mancp":[{"ja":3,"ncp":4}]})"},
        {"slot path", slotPathJsonOf<EditJsonForm>(path).dump(), slotPathJsonOf<CmdJsonForm>(path).dump(),
         R"({"segs":[{"type":2,"idx":1},{"type":3,"idx":0}]})", R"({"segs":[{"idx":1,"type":2},{"idx":0,"type":3}]})"},
        {"invalid slot path", slotPathJsonOf<EditJsonForm>(SlotPath()).dump(),
         slotPathJsonOf<CmdJsonForm>(SlotPath()).dump(), "null", "null"},
        {"placement point", placementPointSigJsonOf<EditJsonForm>(point).dump(),
         placementPointSigJsonOf<CmdJsonForm>(point).dump(), R"({"x":10,"z":-20,"y":30,"jSide2":-1})",
         R"({"jSide2":4294967295,"x":10,"y":30,"z":-20})"},
        {"unit", uaJsonOf<EditJsonForm>(unit).dump(), uaJsonOf<CmdJsonForm>(unit).dump(),
         R"({"ja":1,"ncp":1,"iSection":-2})", R"({"iSection":4294967294,"ja":1,"jue":)" + jue + R"(,"ncp":1})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.edit, c.expectedEdit) << c.name;
        EXPECT_EQ(c.cmd, c.expectedCmd) << c.name;
    }
}

TEST_F(EditRecordsTest, ReceiverKeyIsWrittenAsEscapedTextAndTag) {
    // The global receiver master is swapped out and restored before the asserts run, so a failing
    // ASSERT cannot leave the test's receivers in place.
    const RcvMaster saved = theRcvMaster;
    theRcvMaster = RcvMaster();
    // The quote and backslash are written escaped, while the non-ASCII character is written as is.
    const RcvUnitKey quoted = RcvUnitKeys::make(u"A\"B\\站", false);  // receiver 0, normal: key 0
    // The E-twin key writes its receiver name with an "e" appended ("Kiele") and writes the key
    // itself as rqeTag.
    const RcvUnitKey second = RcvUnitKeys::make(u"Kiel", true);      // receiver 1, E twin: key 3
    UaEdit e;
    e.iibSelect = 2;
    e.jpathSelect = SlotPath::of(2, 0);
    e.newNcp = 20;
    e.rqe = quoted;
    const std::string zero = u8(e.toJson());
    e.rqe = second;
    const std::string three = u8(e.toJson());
    theRcvMaster = saved;
    ASSERT_EQ(quoted, 0u);
    ASSERT_EQ(second, 3u);
    EXPECT_EQ(zero, "{\"iibSelect\":2,\"jpathSelect\":{\"segs\":[{\"type\":2,\"idx\":0}]},\"newNcp\":20,"
                    "\"rqe\":\"A\\\"B\\\\站\",\"rqeTag\":0}");
    EXPECT_EQ(three, "{\"iibSelect\":2,\"jpathSelect\":{\"segs\":[{\"type\":2,\"idx\":0}]},\"newNcp\":20,"
                     "\"rqe\":\"Kiele\",\"rqeTag\":3}");
}

TEST(EditOutcomeWords, TextAndParse) {
    // Only 0, 1 and 2 have words; every other status reads "unknown".
    EXPECT_EQ(editOutcomeText(0), u"applied");
    EXPECT_EQ(editOutcomeText(1), u"no_op");
    EXPECT_EQ(editOutcomeText(2), u"blocked");
    EXPECT_EQ(editOutcomeText(3), u"unknown");
    EXPECT_EQ(editOutcomeText(255), u"unknown");
    struct Case {
        const char16_t* word;
        std::optional<uint8_t> status;
    };
    // Parsing is exact: a different case, a trailing space, a prefix or the word "unknown" all
    // give no status.
    const Case cases[] = {{u"applied", 0},       {u"no_op", 1},         {u"blocked", 2},
                          {u"Applied", std::nullopt}, {u"unknown", std::nullopt}, {u"applied ", std::nullopt},
                          {u"", std::nullopt},   {u"no_o", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(parseEditOutcome(c.word), c.status) << u8(c.word);
}

// Flat layers of the member stack, bottom up with the members expanded in
// order: base (2,0) top 100, member 0 (2,1)(3,0)(2,0) top 200, UTTINY on it
// top 300, member 1 (2,1)(3,1)(2,0) top 200.
TEST_F(EditRecordsTest, AnchorsOfTheTopEqMemberStack) {
    Ba ba = memberStackBlock();
    // Raising the block base to 50 lifts every layer top by 50: the base from 100 to 150, the
    // member layers from 200 to 250, and UTTINY from 300 to 350.
    ba.pos().y = 50;
    // s is UTTINY on member 0 (its second layer) and m is member 1's first layer.
    const SlotPath s = path3(1, 0, 1);
    const SlotPath m = path3(1, 1, 0);

    const LayerSig sigS(ba, s);
    EXPECT_EQ(sigS.y1, 350);
    EXPECT_EQ(sigS.mancp, (JaNcpMap{{4, 1}}));
    const LayerSig sigM(ba, m);
    EXPECT_EQ(sigM.y1, 250);
    EXPECT_EQ(sigM.mancp, (JaNcpMap{{1, 1}}));
    EXPECT_FALSE(sigS == sigM);

    // The Eq's own path selects both members' stacks: three units.
    const LayerSig sigEq(ba, SlotPath::of(2, 1));
    EXPECT_EQ(sigEq.mancp, (JaNcpMap{{1, 2}, {4, 1}}));

    // A path that does not resolve: the base height and no counts.
    const LayerSig stale(ba, path3(1, 2, 0));
    EXPECT_EQ(stale.y1, 50);
    EXPECT_TRUE(stale.mancp.empty());

    const BlockSig bsig(ba);
    EXPECT_EQ(bsig.jb, static_cast<int32_t>(ba.jb));
    // The block's counts cover every unit: one base, two tops and one tiny.
    EXPECT_EQ(bsig.mancp, (JaNcpMap{{0, 1}, {1, 2}, {4, 1}}));
    ASSERT_EQ(bsig.layerSigs.size(), 4u);
    // The flat order is base, member 0, UTTINY on member 0, then member 1, which is why two layers
    // share the top 250.
    const int16_t tops[] = {150, 250, 350, 250};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(bsig.layerSigs[i].y1, tops[i]) << i;
    EXPECT_EQ(bsig.layerSigs[2], sigS);
    EXPECT_EQ(bsig.layerSigs[3], sigM);

    const B& b = ba.b();
    // flatLayerIndexOf gives a path's place in that same flat order, or nullopt for an unresolved
    // or invalid path.
    EXPECT_EQ(flatLayerIndexOf(b, SlotPath::of(2, 0)), 0);
    EXPECT_EQ(flatLayerIndexOf(b, s), 2);
    EXPECT_EQ(flatLayerIndexOf(b, m), 3);
    EXPECT_EQ(flatLayerIndexOf(b, path3(1, 2, 0)), std::nullopt);
    EXPECT_EQ(flatLayerIndexOf(b, SlotPath()), std::nullopt);
}

TEST_F(EditRecordsTest, BlockSignaturesDifferByHeightAndByBlockType) {
    const Ba low = memberStackBlock();
    Ba high = low;
    high.pos().y = 400;
    EXPECT_EQ(BlockSig(low), BlockSig(low));
    // Equality compares layer tops, so the same block type and counts at a different base height
    // still differ.
    EXPECT_FALSE(BlockSig(low) == BlockSig(high));  // same B and counts, other layer tops

    BlockSig otherJb(low);
    otherJb.jb += 1;
    EXPECT_FALSE(BlockSig(low) == otherJb);

    BlockSig fewerLayers(low);
    fewerLayers.layerSigs.pop_back();
    EXPECT_FALSE(BlockSig(low) == fewerLayers);

    BlockSig otherCount(low);
    otherCount.mancp[1] = 3;
    EXPECT_FALSE(BlockSig(low) == otherCount);
}

// A copied record owns its parts: changing the copy leaves the original.
TEST_F(EditRecordsTest, RecordsCopyDeeply) {
    const Ba ba = memberStackBlock();
    BaEdit e;
    e.iibSelect = 1;
    e.blockSig = BlockSig(ba);
    e.jpathsSelect = {path3(1, 0, 1)};
    BaEdit copy = e;
    // Changing the copy's signature counts and its path's last index (1 to 0) must leave the
    // original's values unchanged.
    copy.blockSig->layerSigs[0].mancp[0] = 99;
    copy.jpathsSelect[0].setBackIdx(0);
    EXPECT_EQ(e.blockSig->layerSigs[0].mancp.at(0), 1);
    EXPECT_EQ(e.jpathsSelect[0], path3(1, 0, 1));
    EXPECT_FALSE(copy == e);
}
