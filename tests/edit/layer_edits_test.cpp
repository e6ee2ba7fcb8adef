/*
 * Exercises layer edits sent through doBaEdit to one block in the edit world: deleting a layer,
 * which erases, keeps, moves or splits the block; adding a unit above, below or on a top slot of
 * an Eq; and refused or kindless requests. Each test builds a block with put or stack and sends a
 * BaEdit that names the block by iibSelect. It then checks the Ba map, the UI selection state and
 * the records gathered in kept. Looped cases call SetUp and TearDown by hand so that each case
 * starts from a fresh world. A last test checks how Eq member words decode.
 */
#include "edit/layer_edits.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "core/date.h"
#include "edit/edit_test_world.h"
#include "masters/art_master.h"
#include "orders/order_row.h"
#include "orders/order_sheet.h"
#include "selftest/b_topology_checks.h"
#include "selftest/order_edit_fixtures.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"

namespace {

// A one-segment path of kind kSegEpElement with index a; the tests use it to name layer a of a
// block's stack, p1(0) being the base.
SlotPath p1(int32_t a) { return SlotPath::of(kSegEpElement, a); }
// A three-segment path with segment kinds 2, 3, 2 and indices a, b, c. The tests use it to reach a
// layer on an Eq member, as in p3(1, 1, 1) for top slot 1 of an Eq pair.
SlotPath p3(int32_t a, int32_t b, int32_t c) { return SlotPath({{2, a}, {3, b}, {2, c}}); }

// Adds block builders and state readers to EditWorld, whose load, f, kept and space() the tests
// use.
class LayerEditTest : public EditWorld {
public:
    // The block of b moved to (x, z) at height y, units marked from 10.
    uint32_t put(const B& b, int16_t x, int16_t z, int16_t y) {
        // The footprint is shifted by moveBy in x and z, while y is overwritten directly.
        Ba ba = makeTestBaFromB(b);
        ba.moveBy(Xz(x, z));
        ba.pos().y = y;
        // Units are marked after the move, from 10 upward; SplitMembersKeepTheirUnitsInXOrder
        // reads these marks back as iSection.
        BTopologyFixture::bindUaJa(ba, 10);
        // Returns the id baMapInsert gives the block; tests pass it to request and baMap.at.
        return baMapInsert(load.baMap, ba);
    }
    // A stack block whose layers are the given unit kinds in order, base first, built from the
    // element list interned in theEpMemo.
    B stack(const std::vector<int32_t>& jues) {
        std::vector<Jje> elems;
        for (int32_t j : jues) elems.push_back(unitOf(j));
        return B(theEpMemo.intern(elems));
    }
    // A BaEdit naming only the target block; each test sets the kind fields such as jpathsSelect,
    // uaToInsert and iAddU.
    BaEdit request(uint32_t id) {
        BaEdit e;
        e.iibSelect = static_cast<int32_t>(id);
        return e;
    }
    // A unit of kind jue whose ja the topology fixture looks up from je; iSection keeps its
    // default unless a test sets it.
    Ua unitOfShape(int32_t jue, int32_t je) {
        Ua u(static_cast<uint32_t>(jue));
        u.ja = BTopologyFixture::jaByJe(je);
        return u;
    }
    // Each block's id, position and layout: what a refused edit must keep.
    std::vector<std::tuple<uint32_t, BlockPos, BLayout>> snapshot() const {
        std::vector<std::tuple<uint32_t, BlockPos, BLayout>> out;
        for (const auto& [iib, ba] : load.baMap) out.emplace_back(iib, ba.cPos(), ba.layout);
        return out;
    }
    // stable_sort keeps map order among blocks with equal x0, so the comparison with an expected
    // list stays deterministic.
    std::vector<BlockPos> positionsByX() const {
        std::vector<BlockPos> out;
        for (const auto& [iib, ba] : load.baMap) out.push_back(ba.cPos());
        std::stable_sort(out.begin(), out.end(), [](const BlockPos& a, const BlockPos& b) { return a.x0 < b.x0; });
        return out;
    }
};

// Each case places one block, selects one layer with both UI flags raised, and deletes it through
// jpathsSelect alone. It then checks every block's position by x0, that paths and flags are
// cleared, whether the block selection went too, and that the one record names the block's old x0.
TEST_F(LayerEditTest, DeletingALayerErasesMovesOrSplitsTheBlock) {
    struct Case {
        const char* what;
        std::function<B(LayerEditTest&)> block;
        Xzy at;
        SlotPath path;
        std::vector<BlockPos> after;  // every block, by x0
        bool uiCleared;               // else only paths and flags cleared
        // False only for the case that leaves an empty footprint, where the layout check is
        // skipped.
        bool checkLayout;
    };
    const Case cases[] = {
        {"the only layer: the block goes",
         [](LayerEditTest& t) { return t.stack({t.f.jueBase}); }, Xzy(0, 0, 0), p1(0), {}, true, true},
        {"a middle layer: the block stays where it is, the top drops",
         [](LayerEditTest& t) { return t.stack({t.f.jueBase, t.f.jueTop, t.f.jueTiny}); }, Xzy(500, 600, 0), p1(1),
         {BlockPos{500, 600, 800, 700, 0}}, false, true},
        {"the base under an Eq of three members at 0, 100 and 200: one block per member",
         [](LayerEditTest& t) { return t.f.topEqTripleB(); }, Xzy(120, 340, 560), p1(0),
         {BlockPos{120, 340, 220, 440, 560}, BlockPos{220, 340, 320, 440, 560}, BlockPos{320, 340, 420, 440, 560}},
         true, true},
        {"the base of two: the block moves onto the new base in the old corner",
         [](LayerEditTest& t) { return t.stack({t.f.jueBase, t.f.jueTop}); }, Xzy(1000, 2000, 0), p1(0),
         {BlockPos{1000, 2000, 1100, 2100, 0}}, false, true},
        {"the base under a wider layer: the footprint becomes empty at the old height",
         [](LayerEditTest& t) { return t.stack({t.f.jueTiny, t.f.jueBase}); }, Xzy(700, 800, 300), p1(0),
         {BlockPos{0, 0, 0, 0, 300}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs again for each case so every block goes into a fresh world; the TearDown at
        // the loop's end pairs with it.
        SetUp();
        const uint32_t id = put(c.block(*this), c.at.x, c.at.z, c.at.y);
        // Block, path and both flags are set beforehand so the test can see the delete clear them.
        load.uiState.select({id}, {c.path});
        load.uiState.qAddUnit = 1;
        load.uiState.qPvSelected = 1;
        BaEdit e = request(id);
        // Neither uaToInsert nor iAddU is set, which makes this request a delete of the selected
        // layer.
        e.jpathsSelect = {c.path};

        load.doBaEdit(e);

        EXPECT_EQ(positionsByX(), c.after);
        if (c.checkLayout) { EXPECT_TRUE(layout::checkBaMap(space(), load.baMap)); }
        EXPECT_TRUE(load.uiState.selectedPaths.empty());
        EXPECT_EQ(load.uiState.qAddUnit, 0);
        EXPECT_EQ(load.uiState.qPvSelected, 0);
        // The block selection is expected empty exactly when the case says the UI is cleared, as
        // when the block goes or splits.
        EXPECT_EQ(load.uiState.selectedIibs.empty(), c.uiCleared);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].type, "BaEdit");
        // The search string stops after x0, so the zero x1 and z1 never enter it. At (500, 600,
        // 0), for example, it looks for "blockPos":{"x0":500,"x1": in the record.
        const BlockPos old{c.at.x, c.at.z, 0, 0, c.at.y};
        EXPECT_NE(kept[0].json.find("\"blockPos\":{\"x0\":" + std::to_string(old.x0) + ",\"x1\":"),
                  std::string::npos)
            << kept[0].json;
        TearDown();
    }
}

// Deleting the base under the Eq of three leaves three one-unit blocks, each with a new id and no
// top Eq. Pairing each block's x0 with its unit's iSection shows which marked member went where.
TEST_F(LayerEditTest, SplitMembersKeepTheirUnitsInXOrder) {
    const uint32_t id = put(f.topEqTripleB(), 120, 340, 560);
    BaEdit e = request(id);
    e.jpathsSelect = {p1(0)};
    load.doBaEdit(e);
    ASSERT_EQ(load.baMap.size(), 3u);
    std::vector<std::pair<int16_t, int32_t>> sectionByX;
    for (const auto& [iib, ba] : load.baMap) {
        EXPECT_NE(iib, id);
        ASSERT_EQ(ba.layout.uas.size(), 1u);
        EXPECT_FALSE(B::qTopEq(ba.b()));
        sectionByX.emplace_back(ba.cPos().x0, ba.layout.uas[0].iSection);
    }
    // Pairs sort by x0 first, so the map's iteration order does not affect the comparison.
    std::sort(sectionByX.begin(), sectionByX.end());
    // Units were marked 10 (base), 11, 12, 13 (members in member order).
    EXPECT_EQ(sectionByX, (std::vector<std::pair<int16_t, int32_t>>{{120, 11}, {220, 12}, {320, 13}}));
}

// With no selected layer, iAddU picks a top slot: 2 lands on member 0 and 3 on member 1 of the Eq
// pair. With the bottom layer selected, 0 places the unit above it. Every case keeps the footprint
// (2000, 3000)-(2300, 3100), and the new unit becomes the only selected path.
TEST_F(LayerEditTest, AddingAUnitGoesAboveBelowOrOnATopSlot) {
    struct Case {
        const char* what;
        std::function<B(LayerEditTest&)> block;
        std::optional<SlotPath> layer;
        int32_t iAddU;
        SlotPath placed;
        BlockPos after;
    };
    const Case cases[] = {
        {"top slot 1 of an Eq pair without a selected layer: on member 1",
         [](LayerEditTest& t) { return t.f.topEqPairB(); }, std::nullopt, 3, p3(1, 1, 1),
         BlockPos{2000, 3000, 2300, 3100, 0}},
        {"top slot 0: on member 0", [](LayerEditTest& t) { return t.f.topEqPairB(); }, std::nullopt, 2, p3(1, 0, 1),
         BlockPos{2000, 3000, 2300, 3100, 0}},
        {"above the bottom layer of a stack of two",
         [](LayerEditTest& t) { return t.stack({t.f.jueBase, t.f.jueBase}); }, p1(0), 0, p1(1),
         BlockPos{2000, 3000, 2300, 3100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const uint32_t id = put(c.block(*this), 2000, 3000, 0);
        // Counted before the edit, so the check below asks for exactly one more unit whatever the
        // block started with.
        const size_t before = load.baMap.at(id).layout.uas.size();
        BaEdit e = request(id);
        if (c.layer) e.jpathsSelect = {*c.layer};
        Ua u = unitOfShape(f.jueTop, f.jeTop);
        // 77 marks the inserted unit so that cUaAt(c.placed) can show where it landed.
        u.iSection = 77;
        e.uaToInsert = u;
        e.iAddU = c.iAddU;

        load.doBaEdit(e);

        const Ba& ba = load.baMap.at(id);
        EXPECT_EQ(ba.layout.uas.size(), before + 1);
        EXPECT_EQ(ba.cUaAt(c.placed).iSection, 77);
        EXPECT_EQ(ba.cPos(), c.after);
        EXPECT_EQ(load.uiState.selectedPaths, std::vector<SlotPath>{c.placed});
        EXPECT_TRUE(layout::checkBaMap(space(), load.baMap));
        EXPECT_EQ(kept.size(), 1u);
        TearDown();
    }
}

// iAddU 1 with the bottom layer selected inserts the new base below it, and the block takes that
// base's footprint.
TEST_F(LayerEditTest, AUnitAddedBelowTheBottomLayerTakesTheBlockOntoItsFootprint) {
    load.rebuildPvs();
    const uint32_t id = put(stack({f.jueTop}), 1000, 1000, 0);
    BaEdit e = request(id);
    e.jpathsSelect = {p1(0)};
    e.uaToInsert = unitOfShape(f.jueBase, f.jeBase);
    e.iAddU = 1;
    load.doBaEdit(e);
    const Ba& ba = load.baMap.at(id);
    ASSERT_EQ(ba.layout.uas.size(), 2u);
    EXPECT_EQ(ba.cUaAt(p1(0)).jue, static_cast<uint32_t>(f.jueBase));
    // UTBASE is 300 x 100: placed from the old corner (1000, 1000).
    EXPECT_EQ(ba.cPos(), (BlockPos{1000, 1000, 1300, 1100, 0}));
    EXPECT_TRUE(layout::checkBaMap(space(), load.baMap));
}

// Every case targets an Eq pair block at the origin and must leave all ids, positions, layouts and
// the block selection unchanged, while logging its error line and still keeping one record. The
// refused requests are iAddU 0 without a layer, 1 under the Eq layer p1(1), a slot 40 the block
// lacks, and a delete of p1(1).
TEST_F(LayerEditTest, RefusedLayerEditsChangeNothingButAreLogged) {
    struct Case {
        const char* what;
        std::vector<SlotPath> layers;
        std::optional<int32_t> iAddU;
        bool withUnit;
        const char* line;
    };
    const Case cases[] = {
        {"above without a selected layer", {}, 0, true, "Error: AddUa Above/Below requires selected layer"},
        {"below an Eq layer", {p1(1)}, 1, true, "Error: AddUa reference layer is not editable"},
        {"a top slot the block does not have", {}, 40, true, "Error: AddUa target resolution failed"},
        {"deleting an Eq layer", {p1(1)}, std::nullopt, false, "Error: DeleteLayer blocked on non-editable layer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const uint32_t id = put(f.topEqPairB(), 0, 0, 0);
        load.uiState.select({id}, {});
        const auto before = snapshot();
        BaEdit e = request(id);
        e.jpathsSelect = c.layers;
        if (c.withUnit) e.uaToInsert = unitOfShape(f.jueTiny, f.jeTiny);
        // nullopt in the delete case leaves iAddU unset, so that request is a plain delete of
        // p1(1).
        e.iAddU = c.iAddU;

        load.doBaEdit(e);

        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(load.uiState.selectedIibs, std::set<uint32_t>{id});
        EXPECT_TRUE(logged(c.line));
        EXPECT_EQ(kept.size(), 1u);
        TearDown();
    }
}

// A unit with neither iAddU nor a path is no edit kind: nothing changes, yet one record is kept,
// with empty textEn.
TEST_F(LayerEditTest, ARequestWithoutAKindChangesNothingButIsLogged) {
    const uint32_t id = put(stack({f.jueBase, f.jueTop}), 0, 0, 0);
    const auto before = snapshot();
    BaEdit e = request(id);
    e.uaToInsert = unitOfShape(f.jueTiny, f.jeTiny);  // a unit without an insert mode
    load.doBaEdit(e);
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].textEn, "");
}

// No block has id 4242 here, so the lookup throws out_of_range before any record is written.
TEST_F(LayerEditTest, AnUnknownBlockThrowsBeforeAnythingIsLogged) {
    BaEdit e = request(4242);
    e.jpathsSelect = {p1(0)};
    EXPECT_THROW(load.doBaEdit(e), std::out_of_range);
    EXPECT_TRUE(kept.empty());
}

// Of the three selected paths only the first two resolve, so only flat layers 2 and 3 are
// recorded. The record also holds the block's position before the change, 300 by 100 from (40,
// 50), the block and layer signatures, and a textEn naming the first path.
TEST_F(LayerEditTest, TheRecordCarriesTheAnchorsOfTheBlockBeforeTheChange) {
    const uint32_t id = put(f.topEqMemberStackB(), 40, 50, 0);
    BaEdit e = request(id);
    // S and M resolve (flat layers 2 and 3); a third member does not.
    e.jpathsSelect = {p3(1, 0, 1), p3(1, 1, 0), p3(1, 2, 0)};
    load.doBaEdit(e);
    ASSERT_EQ(kept.size(), 1u);
    const std::string& json = kept[0].json;
    EXPECT_NE(json.find("\"iLayerFlatsSelect\":[2,3]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"blockPos\":{\"x0\":40,\"x1\":340,\"z0\":50,\"z1\":150,\"y\":0}"), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"blockSig\":"), std::string::npos);
    EXPECT_NE(json.find("\"layerSigSelect\":"), std::string::npos);
    EXPECT_EQ(kept[0].textEn, "Delete (SlotPath d3 (叠:1) -> (层:0) -> (叠:1)) of block at (40,50,0)");
}

// One row orders three pieces' worth of jaTop, and the top unit is bound to row 0. Deleting that
// layer must raise the row's balance by exactly one gArtNcp of that article.
TEST_F(LayerEditTest, DeletedUnitsGiveTheirPiecesBackToTheirRows) {
    const int32_t jaTop = BTopologyFixture::jaByJe(f.jeTop);
    const RcvUnitKey k = RcvUnitKeys::make(u"UT-LAYER-DEL", false);
    OrderSheet sheet;
    sheet.rows.push_back(makeDatedTestOrderRow(0, jaTop, 3 * gArtNcp(theArtMaster.at(jaTop)), k, today() + 2));
    sheet.refresh();
    const uint32_t id = put(stack({f.jueBase, f.jueTop}), 0, 0, 0);
    load.baMap.at(id).uaAt(p1(1)).bindOrderRow(&sheet, 0);
    // Read after binding, so the check measures only what the delete gives back.
    const int32_t open = sheet.bal.at(0);
    BaEdit e = request(id);
    e.jpathsSelect = {p1(1)};
    load.doBaEdit(e);
    EXPECT_EQ(load.baMap.at(id).layout.uas.size(), 1u);
    EXPECT_EQ(sheet.bal.at(0), open + gArtNcp(theArtMaster.at(jaTop)));
}

// decodeEqMemberWord must give back dx, dz and orient for words built by EqMember::makePos,
// including offsets of 8191 and -8192 and of 32767 and -32768, and for two raw words. The word is
// printed on failure.
TEST(EqMemberWord, DecodesOffsetsAndOrientation) {
    struct Case {
        uint32_t word;
        EqMemberWord expected;
    };
    const Case cases[] = {
        {EqMember::makePos(100, 0, 0), {100, 0, 0}},
        {EqMember::makePos(-100, 250, 1), {-100, 250, 1}},
        {EqMember::makePos(8191, -32768, 0), {8191, -32768, 0}},
        {EqMember::makePos(-8192, 32767, 1), {-8192, 32767, 1}},
        {0x3FFFu | (2u << 30), {-1, 0, 2}},
        {0xFFFFFFFFu, {-1, -1, 3}},
    };
    for (const Case& c : cases) {
        const EqMemberWord w = decodeEqMemberWord(c.word);
        EXPECT_EQ(w.dx, c.expected.dx) << c.word;
        EXPECT_EQ(w.dz, c.expected.dz) << c.word;
        EXPECT_EQ(w.orient, c.expected.orient) << c.word;
    }
}

}  // namespace
