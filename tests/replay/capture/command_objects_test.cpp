/*
 * Tests the JSON command builders of replay capture. These include the small writers for
 * positions, article counts, signatures and slot paths, the unit writer, and the three edit
 * builders that choose a verb and fill target and args. Every check goes through text, which
 * renders with commandJsonText and then UTF-8, so each expected string fixes key order,
 * compactness and number forms. Tests that touch the receiver master save theRcvMaster and restore
 * it around their work.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "load/rcv_master.h"
#include "orders/order_sheet.h"
#include "replay/capture/capture.h"
#include "support/world_state_scope.h"

using nlohmann::json;

namespace {

// Renders a command as the UTF-8 text of commandJsonText; every expectation compares against this
// form.
std::string text(const json& j) { return wstrToUtf8(commandJsonText(j)); }

// A block signature with 40 pieces of article 3, split 20 and 20 over two layers whose y1 are 500
// and 1000.
BlockSig twoLayerSig() {
    BlockSig sig;
    sig.jb = 12;
    sig.mancp = {{3, 40}};
    sig.layerSigs.resize(2);
    sig.layerSigs[0].y1 = 500;
    sig.layerSigs[0].mancp = {{3, 20}};
    sig.layerSigs[1].y1 = 1000;
    sig.layerSigs[1].mancp = {{3, 20}};
    return sig;
}

// A default SlotPath, which the writers treat as invalid: on its own it is written as null, and in
// a layer reference it is left out.
SlotPath invalidPath() { return SlotPath(); }

// The unit tests of the selection signatures need a unit master for the
// pieces of a unit; the block-model world gives units of one piece.
class UnitCommandTest : public BModelWorldTest {};

}  // namespace

// Every reference and signature form, written as a replay reads it back.
TEST(SelectionSignatures, EachFormIsWrittenSortedAndCompact) {
    LayerSig layer;
    layer.y1 = -20;
    // Given out of order so the expected text shows the counts sorted by ja, with article 3 first.
    layer.mancp = {{7, 4}, {3, 2}};
    BlockSig empty;
    empty.jb = 4;
    // A two-segment path; its segments keep their given order when written.
    const SlotPath eqMember({{2, 1}, {3, 0}});
    struct Case {
        const char* name;
        json value;
        const char* expected;
    };
    // Keys come out in alphabetical order. For example, BlockPos{-5, 10, 1200, 800, 300} takes x0,
    // z0, x1, z1, y but is written x0, x1, y, z0, z1. A -1 becomes its unsigned 32-bit pattern
    // 4294967295, and nullopt members are omitted.
    const Case cases[] = {
        {"block position", blockPosCmdJson(BlockPos{-5, 10, 1200, 800, 300}),
         R"({"x0":-5,"x1":1200,"y":300,"z0":10,"z1":800})"},
        {"article counts, article 3 first", mancpCmdJson({{7, 4}, {3, 2}}), R"([{"ja":3,"ncp":2},{"ja":7,"ncp":4}])"},
        {"no article counts", mancpCmdJson({}), "[]"},
        {"article -1 as its 32-bit pattern", mancpCmdJson({{-1, 2}}), R"([{"ja":4294967295,"ncp":2}])"},
        {"layer signature", layerSigCmdJson(layer), R"({"mancp":[{"ja":3,"ncp":2},{"ja":7,"ncp":4}],"y1":-20})"},
        {"block signature without layers", blockSigCmdJson(empty), R"({"jb":4,"layerSigs":[],"mancp":[]})"},
        {"block signature with layers", blockSigCmdJson(twoLayerSig()),
         R"({"jb":12,"layerSigs":[{"mancp":[{"ja":3,"ncp":20}],"y1":500},{"mancp":[{"ja":3,"ncp":20}],"y1":1000}],)"
         R"("mancp":[{"ja":3,"ncp":40}]})"},
        {"slot path", slotPathCmdJson(eqMember), R"({"segs":[{"idx":1,"type":2},{"idx":0,"type":3}]})"},
        {"invalid slot path", slotPathCmdJson(invalidPath()), "null"},
        {"block reference alone", blockRefCmdJson(9, std::nullopt, std::nullopt), R"({"iib":9})"},
        {"block reference -1", blockRefCmdJson(-1, std::nullopt, std::nullopt), R"({"iib":4294967295})"},
        {"block reference whole", blockRefCmdJson(2, BlockPos{0, 0, 10, 20, 0}, empty),
         R"({"blockPos":{"x0":0,"x1":10,"y":0,"z0":0,"z1":20},"blockSig":{"jb":4,"layerSigs":[],"mancp":[]},"iib":2})"},
        {"layer reference, invalid path, nothing else", layerRefCmdJson(invalidPath(), std::nullopt, std::nullopt), "{}"},
        {"layer reference whole", layerRefCmdJson(SlotPath::of(2, 0), 3, layer),
         R"({"iLayerFlat":3,"layerSig":{"mancp":[{"ja":3,"ncp":2},{"ja":7,"ncp":4}],"y1":-20},)"
         R"("slotPath":{"segs":[{"idx":0,"type":2}]}})"},
        {"layer set empty", layersRefCmdJson({}, {}, std::nullopt), "{}"},
        {"layer set, second path invalid", layersRefCmdJson({SlotPath::of(2, 1), invalidPath()}, {}, std::nullopt),
         R"({"slotPaths":[{"segs":[{"idx":1,"type":2}]},null]})"},
        {"layer set with indexes", layersRefCmdJson({SlotPath::of(2, 0)}, {0, -1}, std::nullopt),
         R"({"iLayerFlats":[0,4294967295],"slotPaths":[{"segs":[{"idx":0,"type":2}]}]})"},
        {"placement point alone", placementPointRefCmdJson(5, std::nullopt), R"({"iipv":5})"},
        {"placement point with signature", placementPointRefCmdJson(5, PlacementPointSig{10, -20, 30, 3}),
         R"({"iipv":5,"placementPointSig":{"jSide2":3,"x":10,"y":30,"z":-20}})"},
    };
    // The case name is printed with any mismatch, so a failing form can be identified.
    for (const Case& c : cases) EXPECT_EQ(text(c.value), c.expected) << c.name;
}

// uaCmdJson writes iSection and jo only for a unit bound to an order row. A row index remembered
// with setRowIndexUnbound is not written.
TEST_F(UnitCommandTest, UnitToInsertCarriesSectionAndRowOnlyWhenSet) {
    Ua plain(static_cast<uint32_t>(f.jueTop));
    plain.ja = 1;
    OrderSheet sheet;
    // Three rows whose iRow matches their position, each with balance 10, give bindOrderRow a row
    // to bind to.
    sheet.rows.resize(3);
    for (uint32_t i = 0; i < 3; ++i) sheet.rows[i].iRow = i;
    sheet.nRow = 3;
    sheet.bal = {10, 10, 10};
    Ua bound = plain;
    bound.iSection = 2;
    // Binding row 1 is what produces "jo":1 in the expected text.
    bound.bindOrderRow(&sheet, 1);
    Ua remembered = plain;
    // The remembered row index 2 does not appear in the expected text.
    remembered.setRowIndexUnbound(2);
    const std::string jue = std::to_string(f.jueTop);
    EXPECT_EQ(text(uaCmdJson(plain)), R"({"ja":1,"jue":)" + jue + R"(,"ncp":1})");
    EXPECT_EQ(text(uaCmdJson(bound)), R"({"iSection":2,"ja":1,"jo":1,"jue":)" + jue + R"(,"ncp":1})");
    EXPECT_EQ(text(uaCmdJson(remembered)), R"({"ja":1,"jue":)" + jue + R"(,"ncp":1})");
}

// The verb of each chooser, first rule that holds.
TEST_F(UnitCommandTest, EveryVerbOfTheThreeChoosers) {
    Ua unit(static_cast<uint32_t>(f.jueTop));
    unit.ja = 1;
    // Starts each edit from a selection of block 1 and then applies the given setter.
    auto ctr = [](auto set) {
        CtrLoadEdit e;
        e.iibsSelect = {1};
        set(e);
        return e;
    };
    struct CtrCase {
        CtrLoadEdit edit;
        const char* verb;
    };
    // Each row sets the member its verb is named after plus one that ranks lower, so the expected
    // verb shows which rule wins. The order is delete, copy, move, move_distance, moveTo, rotate,
    // then place, or create when a unit is also given, and edit otherwise.
    const CtrCase ctrCases[] = {
        {ctr([](CtrLoadEdit& e) { e.deleteMark = 1; e.copyToSide = 1; e.placementPoint = 3; }), "layout.block.delete"},
        {ctr([](CtrLoadEdit& e) { e.copyToSide = 1; e.moveToSide = 2; }), "layout.block.copy"},
        {ctr([](CtrLoadEdit& e) { e.moveToSide = 2; e.moveDistance = MoveDistance{0, 5}; }), "layout.block.move"},
        {ctr([](CtrLoadEdit& e) { e.moveDistance = MoveDistance{0, 5}; e.moveToPosition = BlockPos(); }),
         "layout.block.move_distance"},
        {ctr([](CtrLoadEdit& e) { e.moveToPosition = BlockPos(); e.rotateCorner = 1; }), "layout.block.moveTo"},
        {ctr([](CtrLoadEdit& e) { e.rotateCorner = 1; e.placementPoint = 3; }), "layout.block.rotate"},
        {ctr([](CtrLoadEdit&) {}), "layout.block.edit"},
        {ctr([](CtrLoadEdit& e) { e.placementPoint = 3; }), "layout.block.place"},
        {ctr([&](CtrLoadEdit& e) { e.placementPoint = 3; e.uaToInsert = unit; }), "layout.block.create"},
        {ctr([&](CtrLoadEdit& e) { e.uaToInsert = unit; }), "layout.block.edit"},
    };
    for (const CtrCase& c : ctrCases) {
        EXPECT_EQ(ctrLoadEditVerb(c.edit), c.verb);
        // The verb the chooser returns is the same one written into the command's "verb" key.
        EXPECT_EQ(ctrLoadEditCommandJson(c.edit)["verb"], c.verb);
    }

    struct BaCase {
        bool ua, mode, layers;
        const char* verb;
    };
    // With both a unit and an insert mode the verb is add, whatever the layers. With just one of
    // them it is delete when layers are selected and edit when none are. With neither it is edit.
    const BaCase baCases[] = {
        {true, true, true, "layout.unit.add"},       {true, true, false, "layout.unit.add"},
        {true, false, true, "layout.layer.delete"},  {false, true, true, "layout.layer.delete"},
        {true, false, false, "layout.layer.edit"},   {false, true, false, "layout.layer.edit"},
        {false, false, false, "layout.layer.edit"},
    };
    for (const BaCase& c : baCases) {
        BaEdit e;
        e.iibSelect = 1;
        if (c.ua) e.uaToInsert = unit;
        if (c.mode) e.iAddU = 2;
        if (c.layers) e.jpathsSelect = {SlotPath::of(2, 0)};
        EXPECT_EQ(baEditCommandJson(e)["verb"], c.verb) << c.ua << c.mode << c.layers;
    }

    struct UaCase {
        bool ja, ncp, section, rqe;
        const char* verb;
    };
    // The first change present wins, in this order: article, count, section, receiver. With no
    // change present the verb is edit.
    const UaCase uaCases[] = {
        {true, true, true, true, "layout.unit.set_article"}, {false, true, true, true, "layout.unit.set_qty"},
        {false, false, true, true, "layout.unit.set_section"}, {false, false, false, true, "layout.unit.set_receiver"},
        {false, false, false, false, "layout.unit.edit"},
    };
    // The master is emptied so RcvUnitKeys::make starts from a known state; the saved copy is put
    // back at the end.
    const RcvMaster saved = theRcvMaster;
    theRcvMaster = RcvMaster();
    const RcvUnitKey key = RcvUnitKeys::make(u"Kiel", true);
    for (const UaCase& c : uaCases) {
        UaEdit e;
        e.iibSelect = 1;
        if (c.ja) e.newJa = 2;
        if (c.ncp) e.newNcp = 3;
        if (c.section) e.newSection = 1;
        if (c.rqe) e.rqe = key;
        EXPECT_EQ(uaEditCommandJson(e)["verb"], c.verb);
    }
    theRcvMaster = saved;
}

// Whole command texts: target and args as the tables say, every present
// change in args though the verb names only the first.
TEST_F(UnitCommandTest, CommandTextsOfEachRequestKind) {
    Ua unit(static_cast<uint32_t>(f.jueTop));
    unit.ja = 1;
    const std::string ua = R"({"ja":1,"jue":)" + std::to_string(f.jueTop) + R"(,"ncp":1})";

    // The delete verb wins, yet copyToSide still appears in args, and the placement point and its
    // signature go into the target.
    CtrLoadEdit both;
    both.iibsSelect = {5, 2};
    both.deleteMark = 1;
    both.copyToSide = 3;
    both.placementPoint = 44;
    both.placementPointSig = PlacementPointSig{10, -20, 30, 3};
    CtrLoadEdit none;
    // Block indexes given as 5, 2 are written sorted as [2,5].
    none.iibsSelect = {5, 2};
    CtrLoadEdit moveTo;
    moveTo.blockPositionsSelect = {BlockPos{0, 0, 1200, 800, 0}};
    moveTo.blockSigsSelect = {twoLayerSig()};
    moveTo.iibsSelect = {7};
    moveTo.jpathsSelect = {SlotPath::of(2, 1), invalidPath()};
    moveTo.moveToPosition = BlockPos{1, 2, 999, 998, 3};
    moveTo.moveDistance = MoveDistance{1, -300};
    moveTo.rotateCorner = 2;
    // A moveToSide of -1 is written as 4294967295. The verb is move because moveToSide outranks
    // the other changes, and all of them still appear in args.
    moveTo.moveToSide = -1;
    // No blocks are selected, yet "iibs":[] is still written; the created position and the unit go
    // into args.
    CtrLoadEdit create;
    create.placementPoint = 6;
    create.uaToInsert = unit;
    create.blockPosCreated = BlockPos{0, 0, 100, 200, 0};

    // A unit without an insert mode, plus selected layers, gives delete; the unit is still carried
    // in args.
    BaEdit baDelete;
    baDelete.iibSelect = 8;
    baDelete.jpathsSelect = {SlotPath::of(2, 0)};
    baDelete.iLayerFlatsSelect = {0};
    baDelete.uaToInsert = unit;
    // With no layers selected the target still holds an empty "layers" object.
    BaEdit baNone;
    baNone.iibSelect = 8;
    baNone.blockPos = BlockPos{0, 0, 10, 20, 0};
    BaEdit baAdd;
    baAdd.iibSelect = 8;
    baAdd.uaToInsert = unit;
    baAdd.iAddU = 2;

    // Both article and count are set; the verb names the article, but args carry both values.
    UaEdit both2;
    both2.iibSelect = 3;
    both2.jpathSelect = SlotPath::of(2, 1);
    both2.iLayerFlatSelect = 1;
    both2.newJa = 4;
    both2.newNcp = -2;
    const RcvMaster saved = theRcvMaster;
    theRcvMaster = RcvMaster();
    // Registers a receiver before Kiel, so Kiel's key is not the first one made.
    RcvUnitKeys::make(u"Hamburg", false);
    UaEdit receiver;
    receiver.iibSelect = 3;
    receiver.rqe = RcvUnitKeys::make(u"Kiel", true);  // receiver 1, E twin: key 3

    struct Case {
        const char* name;
        json command;
        std::string expected;
    };
    const Case cases[] = {
        {"delete with copy and a placement point", ctrLoadEditCommandJson(both),
         R"({"args":{"copyToSide":3,"delete":true},"target":{"blocks":{"iibs":[2,5]},)"
         R"("placementPoint":{"iipv":44,"placementPointSig":{"jSide2":3,"x":10,"y":30,"z":-20}}},)"
         R"("v":1,"verb":"layout.block.delete"})"},
        {"no change part", ctrLoadEditCommandJson(none),
         R"({"args":{},"target":{"blocks":{"iibs":[2,5]}},"v":1,"verb":"layout.block.edit"})"},
        {"move to a position with all five members", ctrLoadEditCommandJson(moveTo),
         R"({"args":{"moveDistance":{"distance":-300,"side":1},"moveToPosition":{"x0":1,"x1":999,"y":3,"z0":2,"z1":998},)"
         R"("moveToSide":4294967295,"rotateCorner":2},"target":{"blocks":{"blockPositions":[{"x0":0,"x1":1200,"y":0,"z0":0,"z1":800}],)"
         R"("blockSigs":[{"jb":12,"layerSigs":[{"mancp":[{"ja":3,"ncp":20}],"y1":500},{"mancp":[{"ja":3,"ncp":20}],"y1":1000}],)"
         R"("mancp":[{"ja":3,"ncp":40}]}],"iibs":[7]},"layers":{"slotPaths":[{"segs":[{"idx":1,"type":2}]},null]}},)"
         R"("v":1,"verb":"layout.block.move"})"},
        {"create at a placement point", ctrLoadEditCommandJson(create),
         R"({"args":{"blockPosCreated":{"x0":0,"x1":100,"y":0,"z0":0,"z1":200},"ua":)" + ua +
             R"(},"target":{"blocks":{"iibs":[]},"placementPoint":{"iipv":6}},"v":1,"verb":"layout.block.create"})"},
        {"layer delete carrying a unit without a mode", baEditCommandJson(baDelete),
         R"({"args":{"ua":)" + ua +
             R"(},"target":{"block":{"iib":8},"layers":{"iLayerFlats":[0],"slotPaths":[{"segs":[{"idx":0,"type":2}]}]}},)"
             R"("v":1,"verb":"layout.layer.delete"})"},
        {"no layers selected", baEditCommandJson(baNone),
         R"({"args":{},"target":{"block":{"blockPos":{"x0":0,"x1":10,"y":0,"z0":0,"z1":20},"iib":8},"layers":{}},)"
         R"("v":1,"verb":"layout.layer.edit"})"},
        {"unit add on top slot 0", baEditCommandJson(baAdd),
         R"({"args":{"insertMode":2,"ua":)" + ua +
             R"(},"target":{"block":{"iib":8},"layers":{}},"v":1,"verb":"layout.unit.add"})"},
        {"article and count", uaEditCommandJson(both2),
         R"({"args":{"ja":4,"ncp":-2},"target":{"block":{"iib":3},"layer":{"iLayerFlat":1,)"
         R"("slotPath":{"segs":[{"idx":1,"type":2}]}}},"v":1,"verb":"layout.unit.set_article"})"},
        {"receiver with its tag", uaEditCommandJson(receiver),
         R"({"args":{"rqe":"Kiele","rqeTag":3},"target":{"block":{"iib":3},"layer":{}},"v":1,)"
         R"("verb":"layout.unit.set_receiver"})"},
    };
    // The cases already hold built JSON, so the master can be restored before their texts are
    // compared.
    theRcvMaster = saved;
    for (const Case& c : cases) {
        const std::string written = text(c.command);
        EXPECT_EQ(written, c.expected) << c.name;
        // Because keys are sorted, every command text starts with "args" and ends with "v" and
        // "verb".
        EXPECT_EQ(written.rfind("{\"args\":", 0), 0u) << c.name;
        const std::string tail = ",\"v\":1,\"verb\":\"" + c.command["verb"].get<std::string>() + "\"}";
        EXPECT_EQ(written.substr(written.size() - tail.size()), tail) << c.name;
    }
}

// Non-ASCII stays UTF-8 and other control characters are escaped, so the
// text is strict JSON.
TEST(CommandJsonText, KeepsUtf8AndEscapesControls) {
    json j = json::object();
    j["a"] = "站\x0c";
    // commandJsonText returns wide text, so the expectation is a u literal; form feed \x0c comes
    // out as \f.
    EXPECT_EQ(commandJsonText(j), u"{\"a\":\"站\\f\"}");
}
