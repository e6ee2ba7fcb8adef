/*
 * Replays recorded CtrLoadEdit, BaEdit and UaEdit records against a load holding three three-layer
 * stacks, and checks which blocks, units and selections remain. The fixture builds that start load
 * once per test, and each case calls install() to put it on the current plan page before
 * replaying, so every case begins with blocks a, b and c. Other tests cover how a record's cmd is
 * turned into an edit object and preferred over its "edit" member, and the refusals with exact
 * texts that leave the load unchanged. The remaining tests cover the status check of UaEdit, the
 * narrowing of recorded numbers, and how an order row gives back a piece when a unit to insert is
 * not taken.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/text.h"
#include "load/load_world.h"
#include "load/shipment_plan.h"
#include "replay/engine/engine.h"
#include "selftest/shipment_pages_guard.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/block_type.h"
#include "support/layout_checker.h"
#include "support/thrown_text.h"

using nlohmann::json;

namespace {

// Builds the one-segment slot path (2, index), which is flat layer index of a three-level stack.
// Indices 0 to 2 exist, and larger ones are used to provoke refusals.
json pathJson(int32_t index) { return {{"segs", json::array({{{"type", 2}, {"idx", index}}})}}; }

// Three stacks of the block-model world (UTBASE, UTTOP, UTTINY bottom-up:
// three flat layers, paths (2,0) to (2,2); 300 x 100 footprints) at
// (100,200,0), (500,200,0) and (1000,1000,0), sections from 10, 20 and 30; installed as the load of the
// current plan page.
class EditRebuildTest : public LoadWorldTest {
protected:
    // The three block ids come from baMapInsert, so the tests compare against a, b and c and never
    // against fixed numbers.
    void SetUp() override {
        LoadWorldTest::SetUp();
        CtrLoad start;
        a = place(start, 100, 200, 10);
        b = place(start, 500, 200, 20);
        c = place(start, 1000, 1000, 30);
        startLoad = start;
    }

    // Shifts the block by the difference between the target and its current x0/z0, so x0 and z0
    // land exactly on (x, z). For example, block a ends with x0 100 and z0 200. firstSection sets
    // where bindUaJa starts numbering the block's units.
    uint32_t place(CtrLoad& into, int16_t x, int16_t z, int32_t firstSection) {
        Ba ba = makeTestBaFromB(f.threeLevelStackB());
        BTopologyFixture::bindUaJa(ba, firstSection);
        const BlockPos p = ba.cPos();
        ba.moveBy(Xz(static_cast<int16_t>(x - p.x0), static_cast<int16_t>(z - p.z0)));
        return baMapInsert(into.baMap, ba);
    }

    // The case loops rely on each call handing back a load that holds a, b and c again, whatever
    // the previous case deleted.
    CtrLoad& install() { return installTestPlanPage(startLoad); }
    // Enters the order cut on the start load before installing it. Only the unit-insert test uses
    // this, because it watches order-row balances.
    CtrLoad& installInOrderCut() {
        enterOrderCut(startLoad);
        return installTestPlanPage(startLoad);
    }

    static json record(const char* type, const json& edit) { return {{"type", type}, {"edit", edit}}; }

    // Counts units across all blocks. The start load has 9, three blocks of three layers, which is
    // the baseline that refusals must preserve.
    static size_t units(const CtrLoad& load) {
        size_t n = 0;
        for (const auto& [iib, ba] : load.baMap) n += ba.layout.uas.size();
        return n;
    }
    static std::set<uint32_t> ids(const CtrLoad& load) {
        std::set<uint32_t> out;
        for (const auto& [iib, ba] : load.baMap) out.insert(iib);
        return out;
    }
    // Checks after each edit that the remaining blocks still form a valid layout inside one fixed
    // container cuboid.
    static void expectSoundLoad(const CtrLoad& load) {
        EXPECT_TRUE(layout::checkBaMap(Cuboid(0, 0, 0, 12000, 24000, 4000), load.baMap));
    }

    ShipmentPagesGuard pages;
    CtrLoad startLoad;
    uint32_t a = 0, b = 0, c = 0;
    // One replay object serves every case of a test. Only the load is reinstalled between cases.
    UiOpReplay replay;
};

}  // namespace

// When cmd converts to an edit object, that object replaces the record's "edit" entirely. When it
// does not convert, the "edit" member is used. In the last case the target converts (iibsSelect
// {a}) but args is not an object, so the converted edit has no delete and nothing is removed, even
// though the edit object would have deleted b.
TEST_F(EditRebuildTest, TheCommandFormWinsOverTheEditObject) {
    struct Case {
        const char* name;
        json record;
        std::set<uint32_t> left;  // by block: a 1, b 2, c 3
    };
    // The edit object deletes b; a converted command deletes a.
    const auto rec = [&](const json& cmd) {
        json r = record("CtrLoadEdit", {{"iibsSelect", {b}}, {"delete", true}});
        if (!cmd.is_null()) r["cmd"] = cmd;
        return r;
    };
    const Case cases[] = {
        {"cmd converts", rec({{"verb", "anything"}, {"target", {{"blocks", {{"iibs", {a}}}}}}, {"args", {{"delete", true}}}}),
         {2, 3}},
        {"cmd without target", rec({{"args", {{"delete", true}}}}), {1, 3}},
        {"cmd target no object", rec({{"target", 5}, {"args", {{"delete", true}}}}), {1, 3}},
        {"cmd no object", rec("delete"), {1, 3}},
        {"cmd with no listed member", rec({{"target", {{"other", 1}, {"blocks", {{"ids", {a}}}}}}, {"args", {{"x", 1}}}}),
         {1, 3}},
        {"cmd args no object", rec({{"target", {{"blocks", {{"iibs", {a}}}}}}, {"args", 1}}), {1, 2, 3}},
    };
    for (const Case& c0 : cases) {
        CtrLoad& load = install();
        replay.applyCtrLoadEdit(c0.record);
        std::set<uint32_t> left;
        // Maps the runtime ids to the labels 1, 2 and 3 so that the expected sets can be written
        // without knowing the ids.
        for (uint32_t id : ids(load)) left.insert(id == a ? 1 : id == b ? 2 : id == c ? 3 : 0);
        EXPECT_EQ(left, c0.left) << c0.name;
        expectSoundLoad(load);
    }
}

// With no "edit" and a cmd that converts to nothing, the replay reads the missing member and fails
// with the library's missing-key text instead of a message of its own.
TEST_F(EditRebuildTest, ARecordWithNeitherFormFailsWithTheMissingKeyError) {
    install();
    const std::string text = exceptionText([&] { replay.applyCtrLoadEdit(json{{"type", "CtrLoadEdit"}}); });
    EXPECT_NE(text.find("key 'edit' not found"), std::string::npos) << text;
    EXPECT_NE(exceptionText([&] { replay.applyBaEdit(json{{"type", "BaEdit"}, {"cmd", {{"target", {}}}}}); })
                  .find("key 'edit' not found"),
              std::string::npos);
}

// The delete member acts by being present: "delete": false still removes a.
TEST_F(EditRebuildTest, DeleteByPresenceAndOnTheCurrentSelection) {
    {
        CtrLoad& load = install();
        replay.applyCtrLoadEdit(record("CtrLoadEdit", {{"iibsSelect", {a}}, {"delete", false}}));
        EXPECT_EQ(ids(load), (std::set<uint32_t>{b, c}));
        expectSoundLoad(load);
    }
    {
        // No block set: the selection is left as the load holds it, and
        // the edit has no block to delete.
        CtrLoad& load = install();
        load.selectBlock(c);
        replay.applyCtrLoadEdit(record("CtrLoadEdit", json::object()));
        EXPECT_EQ(load.uiState.selectedIibs, (std::set<uint32_t>{c}));
        replay.applyCtrLoadEdit(record("CtrLoadEdit", {{"delete", true}}));
        EXPECT_EQ(ids(load), (std::set<uint32_t>{a, b, c}));
    }
}

// Ids 900 and 901 are not in the load, so the blocks are found by the positions in the English
// summary's brackets, which are a's and b's. The position in the Chinese summary is not applied
// here, and c stays.
TEST_F(EditRebuildTest, BlockPositionsComeFromTheBracketedSummary) {
    CtrLoad& load = install();
    json r = record("CtrLoadEdit", {{"iibsSelect", {900, 901}}, {"delete", true}});
    r["summary_en"] = "Delete blocks [(100,200,0),(500,200,0)]";
    r["summary_zh"] = "删除 [(1000,1000,0)]";
    replay.applyCtrLoadEdit(r);
    EXPECT_EQ(ids(load), (std::set<uint32_t>{c}));
    expectSoundLoad(load);
}

// Each refusal throws exactly the given text. Layer paths require exactly one existing block, and
// every selection member must have the right JSON shape. A path missing from the block is reported
// with the singular jpathSelect.
TEST_F(EditRebuildTest, CtrLoadEditRefusals) {
    struct Case {
        const char* name;
        json edit;
        std::string expected;
    };
    const json p = json::array({pathJson(2)});
    const Case cases[] = {
        {"layers on two blocks", {{"iibsSelect", {a, b}}, {"jpathsSelect", p}, {"delete", true}},
         "CtrLoadEdit layer selection requires one block"},
        {"layers on no block", {{"jpathsSelect", p}, {"delete", true}}, "CtrLoadEdit layer selection requires one block"},
        {"layers on a missing block", {{"iibsSelect", {777}}, {"jpathsSelect", p}, {"delete", true}},
         "CtrLoadEdit invalid layer-selection block"},
        {"path that is no path", {{"iibsSelect", {a}}, {"jpathsSelect", {nullptr}}}, "CtrLoadEdit invalid jpathsSelect entry"},
        {"path not in the block", {{"iibsSelect", {a}}, {"jpathsSelect", {pathJson(7)}}, {"delete", true}},
         "CtrLoadEdit invalid jpathSelect"},
        {"positions no array", {{"blockPositionsSelect", 3}}, "CtrLoadEdit invalid blockPositionsSelect"},
        {"position no object", {{"blockPositionsSelect", {1}}}, "CtrLoadEdit invalid blockPositionsSelect entry"},
        {"signatures no array", {{"blockSigsSelect", "x"}}, "CtrLoadEdit invalid blockSigsSelect"},
        {"signature no object", {{"blockSigsSelect", {1}}}, "CtrLoadEdit invalid blockSigsSelect entry"},
        {"move to a number", {{"iibsSelect", {a}}, {"moveToPosition", 4}}, "CtrLoadEdit invalid moveToPosition"},
        {"point signature no object", {{"placementPoint", 1}, {"placementPointSig", 4}},
         "CtrLoadEdit invalid placementPointSig"},
        {"created position no object", {{"blockPosCreated", "here"}}, "CtrLoadEdit invalid blockPosCreated"},
    };
    // Selecting c before each case makes any change to the selection by a refused edit visible,
    // not just changes to the blocks.
    for (const Case& c0 : cases) {
        CtrLoad& load = install();
        load.selectBlock(c);
        EXPECT_EQ(exceptionText([&] { replay.applyCtrLoadEdit(record("CtrLoadEdit", c0.edit)); }), c0.expected) << c0.name;
        // Refused before anything changed: the blocks and the selection stay.
        EXPECT_EQ(ids(load), (std::set<uint32_t>{a, b, c})) << c0.name;
        EXPECT_EQ(load.uiState.selectedIibs, (std::set<uint32_t>{c})) << c0.name;
    }
}

TEST_F(EditRebuildTest, BaEditFlatLayerList) {
    {
        CtrLoad& load = install();
        EXPECT_EQ(exceptionText([&] {
                      replay.applyBaEdit(record("BaEdit", {{"iibSelect", a}, {"iLayerFlatsSelect", {0, 5}}}));
                  }),
                  "BaEdit invalid iLayerFlatsSelect entry");
        // Entry 5 names no flat layer of a three-layer block, so the edit is refused and all 9
        // units remain.
        EXPECT_EQ(units(load), 9u);
    }
    {
        // With paths the flat list past its first entry is not read: the
        // recorded top layer goes.
        CtrLoad& load = install();
        replay.applyBaEdit(record("BaEdit", {{"iibSelect", a}, {"jpathsSelect", {pathJson(2)}}, {"iLayerFlatsSelect", {0, 5}}}));
        EXPECT_EQ(load.baMap.at(a).layout.uas.size(), 2u);
        EXPECT_EQ(units(load), 8u);
        expectSoundLoad(load);
    }
    {
        // Without paths the later entries are the block's flat layers.
        CtrLoad& load = install();
        replay.applyBaEdit(record("BaEdit", {{"iibSelect", b}, {"iLayerFlatsSelect", {2, 1}}}));
        EXPECT_EQ(load.baMap.at(b).layout.uas.size(), 2u);
        expectSoundLoad(load);
    }
}

// A BaEdit naming only a block replaces the selection with that block alone, drops the layer paths
// clicked on c, and changes no units.
TEST_F(EditRebuildTest, BaEditWithoutLayersSelectsTheBlockAlone) {
    CtrLoad& load = install();
    load.selectBlock(c);
    load.clickLayer(SlotPath::of(kSegEpElement, 1));
    ASSERT_EQ(load.uiState.selectedPaths.size(), 1u);
    replay.applyBaEdit(record("BaEdit", {{"iibSelect", b}}));
    EXPECT_EQ(load.uiState.selectedIibs, (std::set<uint32_t>{b}));
    EXPECT_TRUE(load.uiState.selectedPaths.empty());
    EXPECT_EQ(units(load), 9u);
}

TEST_F(EditRebuildTest, BaEditRefusals) {
    struct Case {
        const char* name;
        json edit;
        std::string expected;
    };
    const Case cases[] = {
        {"missing block", {{"iibSelect", 555}}, "BaEdit invalid iibSelect"},
        {"bad path entry", {{"iibSelect", a}, {"jpathsSelect", {pathJson(0), {{"segs", 1}}}}}, "BaEdit invalid jpathsSelect entry"},
        {"path not in the block", {{"iibSelect", a}, {"jpathsSelect", {pathJson(9)}}}, "BaEdit invalid jpathSelect"},
    };
    for (const Case& c0 : cases) {
        CtrLoad& load = install();
        EXPECT_EQ(exceptionText([&] { replay.applyBaEdit(record("BaEdit", c0.edit)); }), c0.expected) << c0.name;
        EXPECT_EQ(units(load), 9u) << c0.name;
    }
    // After the table, a string iibSelect fails with the library's type error. A missing iibSelect
    // fails with the null variant, so the member is read as a number without first checking that
    // it is there.
    install();
    const std::string typed = exceptionText([&] { replay.applyBaEdit(record("BaEdit", {{"iibSelect", "a"}})); });
    EXPECT_NE(typed.find("type must be number, but is string"), std::string::npos) << typed;
    const std::string missing = exceptionText([&] { replay.applyBaEdit(record("BaEdit", json::object())); });
    EXPECT_NE(missing.find("type must be number, but is null"), std::string::npos) << missing;
}

// The recorded edit sets count 7 on layer 1 of a, which the replay reports as blocked. The status
// is compared only when "result" is an object with a string status. A mismatch throws with both
// words, a word the code does not know is refused, and "reason" is never compared. An empty
// expected text means nothing was thrown.
TEST_F(EditRebuildTest, UaEditStatusIsComparedOnlyWhenRecorded) {
    const json blockedCount = {{"iibSelect", a}, {"jpathSelect", pathJson(1)}, {"newNcp", 7}};
    struct Case {
        const char* name;
        json result;  // null: no "result" member
        std::string expected;
    };
    const Case cases[] = {
        {"applied expected, blocked got", {{"status", "applied"}}, "UaEdit result status mismatch: expected applied, got blocked"},
        {"blocked expected", {{"status", "blocked"}, {"reason", "anything"}}, ""},
        {"no result", nullptr, ""},
        {"result no object", "applied", ""},
        {"status no string", {{"status", 0}}, ""},
        {"unknown word", {{"status", "unknown"}}, "UaEdit invalid result.status"},
    };
    for (const Case& c0 : cases) {
        install();
        json r = record("UaEdit", blockedCount);
        if (!c0.result.is_null()) r["result"] = c0.result;
        EXPECT_EQ(exceptionText([&] { replay.applyUaEdit(r); }), c0.expected) << c0.name;
    }
}

// With 6 keys, rqeTag must lie in 0 to 5, so 6 and -1 are refused, as is an integer rqe of 6. When
// rqeTag is present the rqe of 99 is not checked. A text rqe, whether "R0" or "R9", selects no
// receiver and the edit ends as no_op.
TEST_F(EditRebuildTest, UaEditReceiverKey) {
    // Three receivers: keys 0 to 5.
    ASSERT_EQ(theRcvMaster.keyCount(), 6);
    struct Case {
        const char* name;
        json members;
        json result;
        std::string expected;
    };
    const Case cases[] = {
        {"tag twice the receivers", {{"rqeTag", 6}}, nullptr, "UaEdit invalid rqeTag"},
        {"tag -1", {{"rqeTag", -1}}, nullptr, "UaEdit invalid rqeTag"},
        {"tag one less", {{"rqeTag", 5}}, nullptr, ""},
        {"integer rqe past the keys", {{"rqe", 6}}, nullptr, "UaEdit invalid rqe"},
        {"tag wins over rqe", {{"rqeTag", 1}, {"rqe", 99}}, nullptr, ""},
        {"text rqe is no receiver", {{"rqe", "R0"}}, {{"status", "no_op"}}, ""},
        {"text rqe past the keys is ignored", {{"rqe", "R9"}}, {{"status", "no_op"}}, ""},
    };
    for (const Case& c0 : cases) {
        install();
        json edit = {{"iibSelect", a}, {"jpathSelect", pathJson(1)}};
        edit.update(c0.members);
        json r = record("UaEdit", edit);
        if (!c0.result.is_null()) r["result"] = c0.result;
        EXPECT_EQ(exceptionText([&] { replay.applyUaEdit(r); }), c0.expected) << c0.name;
    }
}

// jpathSelect must be a path object naming an existing layer of the block. Omitting it altogether
// has its own message.
TEST_F(EditRebuildTest, UaEditRefusals) {
    struct Case {
        const char* name;
        json edit;
        std::string expected;
    };
    const Case cases[] = {
        {"missing block", {{"iibSelect", 555}, {"jpathSelect", pathJson(0)}}, "UaEdit invalid iibSelect"},
        {"path no path", {{"iibSelect", a}, {"jpathSelect", 3}}, "UaEdit invalid jpathSelect"},
        {"path not in the block", {{"iibSelect", a}, {"jpathSelect", pathJson(4)}}, "UaEdit invalid jpathSelect"},
        {"no layer at all", {{"iibSelect", a}, {"newNcp", 1}}, "UaEdit missing layer selection"},
    };
    for (const Case& c0 : cases) {
        install();
        EXPECT_EQ(exceptionText([&] { replay.applyUaEdit(record("UaEdit", c0.edit)); }), c0.expected) << c0.name;
    }
}

TEST(EditRebuildCmd, ConversionsCopyTheListedMembers) {
    const json record = {
        {"type", "BaEdit"},
        {"cmd",
         {{"verb", "ignored"},
          {"target",
           {{"block", {{"iib", 4}, {"blockPos", {{"x0", 1}}}, {"other", 1}}},
            {"layers", {{"slotPaths", json::array()}, {"iLayerFlats", {1}}}},
            {"layer", {{"slotPath", 5}}},
            {"blocks", {{"iibs", {1, 2}}}},
            {"placementPoint", {{"iipv", 9}}}}},
          {"args", {{"ua", {{"ja", 1}}}, {"insertMode", 2}, {"delete", false}, {"ja", 3}, {"rqe", "R1"}}}}}};
    // BaEdit takes block.iib, block.blockPos, layers.slotPaths, layers.iLayerFlats, args.ua and
    // args.insertMode, renamed as shown. It ignores verb, block.other, layer, blocks,
    // placementPoint and the args delete, ja and rqe.
    EXPECT_EQ(baEditFromCmd(record), (json{{"iibSelect", 4},
                                           {"blockPos", {{"x0", 1}}},
                                           {"jpathsSelect", json::array()},
                                           {"iLayerFlatsSelect", {1}},
                                           {"uaToInsert", {{"ja", 1}}},
                                           {"iAddU", 2}}));
    // CtrLoadEdit takes blocks.iibs, placementPoint.iipv, layers.slotPaths, args.delete and
    // args.ua. It leaves out the block member, iLayerFlats and insertMode.
    EXPECT_EQ(ctrLoadEditFromCmd(record), (json{{"iibsSelect", {1, 2}},
                                                {"placementPoint", 9},
                                                {"jpathsSelect", json::array()},
                                                {"delete", false},
                                                {"uaToInsert", {{"ja", 1}}}}));
    // UaEdit takes the block's iib and blockPos, layer.slotPath (copied as 5 without checking it),
    // args.ja as newJa and args.rqe.
    EXPECT_EQ(uaEditFromCmd(record), (json{{"iibSelect", 4},
                                           {"blockPos", {{"x0", 1}}},
                                           {"jpathSelect", 5},
                                           {"newJa", 3},
                                           {"rqe", "R1"}}));

    // Nothing listed, a target that is no object, no cmd: no edit object.
    EXPECT_FALSE(baEditFromCmd(json{{"cmd", {{"target", {{"x", 1}}}, {"args", {{"y", 2}}}}}}));
    // A target that is an array converts nothing, even with an args member that would otherwise be
    // listed.
    EXPECT_FALSE(ctrLoadEditFromCmd(json{{"cmd", {{"target", json::array()}, {"args", {{"delete", true}}}}}}));
    EXPECT_FALSE(uaEditFromCmd(json{{"cmd", "UaEdit"}}));
    // The converters read only "cmd", so a record carrying just an "edit" member gives no
    // converted object.
    EXPECT_FALSE(uaEditFromCmd(json{{"edit", {{"newJa", 1}}}}));
    // Args alone convert once the target is an object.
    EXPECT_EQ(ctrLoadEditFromCmd(json{{"cmd", {{"target", json::object()}, {"args", {{"delete", true}}}}}}),
              (json{{"delete", true}}));
}

TEST(EditRebuildCmd, RecordCmdAndJsonMember) {
    // recordCmd returns cmd only when it is an object. jsonMember keeps a present null as json(),
    // distinct from the empty result for a missing key or a non-object holder.
    EXPECT_EQ(recordCmd(json{{"cmd", {{"verb", "v"}}}}), (json{{"verb", "v"}}));
    EXPECT_FALSE(recordCmd(json{{"cmd", 1}}));
    EXPECT_FALSE(recordCmd(json{{"cmd", nullptr}}));
    EXPECT_FALSE(recordCmd(json::array()));
    EXPECT_EQ(jsonMember(json{{"k", nullptr}}, "k"), json());
    EXPECT_FALSE(jsonMember(json{{"k", 1}}, "j"));
    EXPECT_FALSE(jsonMember(json(5), "k"));
}

// True only for CtrLoadEdit and CaEdit records. The unit may be given by the mere presence of
// edit.uaToInsert, even null, or by cmd args.ua under a target. A cmd with no target, or a missing
// or other type, including BaEdit and UaEdit, gives false.
TEST(EditRebuildCmd, InsertsUnitOnlyForBlockEdits) {
    struct Case {
        const char* name;
        json record;
        bool expected;
    };
    const Case cases[] = {
        {"BaEdit with a unit", {{"type", "BaEdit"}, {"edit", {{"uaToInsert", {{"ja", 1}}}}}}, false},
        {"CaEdit with cmd args ua", {{"type", "CaEdit"}, {"cmd", {{"target", json::object()}, {"args", {{"ua", {{"ja", 1}}}}}}}}, true},
        {"CtrLoadEdit with edit unit", {{"type", "CtrLoadEdit"}, {"edit", {{"uaToInsert", nullptr}}}}, true},
        {"CtrLoadEdit without unit", {{"type", "CtrLoadEdit"}, {"edit", {{"delete", true}}}}, false},
        {"cmd unit without target", {{"type", "CtrLoadEdit"}, {"cmd", {{"args", {{"ua", {{"ja", 1}}}}}}}}, false},
        {"no type", {{"edit", {{"uaToInsert", {{"ja", 1}}}}}}, false},
        {"UaEdit", {{"type", "UaEdit"}, {"edit", {{"uaToInsert", 1}}}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(qCtrLoadEditInsertsUnit(c.record), c.expected) << c.name;
}

// The values wrap modulo the target width. For example, 4294967295 becomes -1 as int32, -1 becomes
// 4294967295 as uint32, 70000 - 65536 = 4464 as int16, and -32769 + 65536 = 32767. A bool gives 1,
// 12.9 truncates to 12, and a string or null throws the library's type_error.
TEST(EditRebuildCmd, NumbersKeepTheirWidth) {
    EXPECT_EQ(editNumberI32(json(4294967295u)), -1);
    EXPECT_EQ(editNumberU32(json(-1)), 4294967295u);
    EXPECT_EQ(editNumberI16(json(70000)), 4464);
    EXPECT_EQ(editNumberI16(json(-32769)), 32767);
    EXPECT_EQ(editNumberI32(json(true)), 1);
    EXPECT_EQ(editNumberI32(json(12.9)), 12);
    EXPECT_THROW(editNumberI32(json("1")), nlohmann::json::type_error);
    EXPECT_THROW(editNumberU32(json()), nlohmann::json::type_error);
}

// The order row of a unit to insert is bound only once the record was read
// whole, and gets its pieces back when the edit does not take the unit.
TEST_F(EditRebuildTest, AUnitToInsertLeavesNoRowShort) {
    // The unit carries jo 1. Only the case that inserts above the top layer takes it, which lowers
    // the middle balance to 99 and raises the unit count to 10. A refused later member, a missing
    // insert mode or layer, or a placement point that is absent from the load all leave the count
    // at 100 and the units at 9.
    const json unit = {{"ja", 4}, {"ncp", 1}, {"jo", 1}};
    const auto baAdd = [&](const json& extra) {
        json edit = {{"iibSelect", a}, {"jpathsSelect", {pathJson(2)}}, {"uaToInsert", unit}};
        edit.update(extra);
        return record("BaEdit", edit);
    };
    struct Case {
        const char* name;
        std::function<void()> apply;
        bool refused;
        int32_t balance;
        size_t units;
    };
    const Case cases[] = {
        {"taken above the top layer", [&] { replay.applyBaEdit(baAdd({{"iAddU", 0}})); }, false, 99, 10},
        {"later member refused", [&] { replay.applyBaEdit(baAdd({{"iAddU", "above"}})); }, true, 100, 9},
        {"no insert mode: nothing added", [&] { replay.applyBaEdit(baAdd(json::object())); }, false, 100, 9},
        {"insert mode without a layer", [&] { replay.applyBaEdit(record("BaEdit", {{"iibSelect", a}, {"uaToInsert", unit}, {"iAddU", 0}})); },
         false, 100, 9},
        {"create at a point the load does not have",
         [&] { replay.applyCtrLoadEdit(record("CtrLoadEdit", {{"uaToInsert", unit}, {"placementPoint", 99999}})); },
         false, 100, 9},
        {"create refused before the edit",
         [&] { replay.applyCtrLoadEdit(record("CtrLoadEdit", {{"uaToInsert", unit}, {"placementPoint", 0}, {"blockPosCreated", 7}})); },
         true, 100, 9},
    };
    for (const Case& c0 : cases) {
        CtrLoad& load = installInOrderCut();
        // The balances are reset per case, and only the middle entry is expected to move.
        sheet.bal = {100, 100, 100};
        const std::string failure = exceptionText(c0.apply);
        EXPECT_EQ(!failure.empty(), c0.refused) << c0.name << ": " << failure;
        EXPECT_EQ(sheet.bal, (std::vector<int32_t>{100, c0.balance, 100})) << c0.name;
        EXPECT_EQ(units(load), c0.units) << c0.name;
        int32_t bound = 0;
        // Units with jo 1 plus the middle balance must total 100. A taken unit is therefore in the
        // load, and an untaken one has given its piece back to the row.
        for (const Ua* ua : load.allUas()) bound += ua->jo() == 1 ? 1 : 0;
        EXPECT_EQ(bound, 100 - c0.balance) << c0.name;
        expectSoundLoad(load);
    }
}
