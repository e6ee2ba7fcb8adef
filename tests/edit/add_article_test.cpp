/*
 * Tests the add-article step of the load editor: iAddUText names the insert modes, and doJaFue
 * adds a unit at the chosen slot, replaces the article of a selected layer, or refuses and logs
 * one line. The fixture builds blocks from the topology fixture, binds their units to articles and
 * inserts them into the load's BaMap. addMode then selects a block and sets up add-unit mode with
 * one offered article. The tests check the logged state line, the resulting layout, the kept edit
 * records, and that a refused pick leaves a snapshot of every block unchanged.
 */
#include "edit/add_article.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "config/account_profile.h"
#include "edit/edit_test_world.h"
#include "masters/art_master.h"
#include "selftest/b_topology_checks.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/ep_memo.h"
#include "support/scoped_state.h"

namespace {

// A slot path of one element segment at index a.
SlotPath p1(int32_t a) { return SlotPath::of(kSegEpElement, a); }

TEST(IAddUText, NamesEachInsertModeInBothLanguages) {
    struct Case {
        int32_t n;
        bool zh;
        const char* text;
    };
    // Modes 0 and 1 are above and below the selected layer; from 2 on, mode n names top slot n -
    // 2, so 12 gives slot-10, and a negative mode gives an empty text.
    const Case cases[] = {
        {0, false, "above selected"}, {1, false, "below selected"}, {2, false, "top slot-0"},
        {3, false, "top slot-1"},     {12, false, "top slot-10"},   {0, true, "在选中托上面"},
        {1, true, "在选中托下面"},    {3, true, "在顶位1顶端"},     {-1, false, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(wstrToUtf8(iAddUText(c.n, c.zh)), c.text) << c.n << " " << c.zh;
}

class AddArticleTest : public EditWorld {
public:
    uint32_t putPair() {
        Ba ba = makeTestBaFromB(f.topEqPairB());
        BTopologyFixture::bindUaJa(ba, 10);
        return baMapInsert(load.baMap, ba);
    }
    // A base unit with a top unit stacked on it, moved by 1000 in x and z; it has two units, which
    // the refused cases check stay two.
    uint32_t putStack() {
        Ba ba = makeTestBaFromB(B(theEpMemo.intern({unitOf(f.jueBase), unitOf(f.jueTop)})));
        ba.moveBy(Xz(1000, 1000));
        BTopologyFixture::bindUaJa(ba, 10);
        return baMapInsert(load.baMap, ba);
    }
    int32_t ja(int32_t je) const { return BTopologyFixture::jaByJe(je); }
    // The count offered together with an article; a count of 0 makes the article unfeasible.
    uint8_t full(int32_t jaIn) const { return gArtFullVariant(theArtMaster.at(jaIn)); }
    // Selects the block with no layer, turns on add-unit mode and sets the insert mode; a negative
    // offered leaves that mode's choices as they are, so no article is offered for it.
    void addMode(uint32_t id, uint32_t mode, int32_t offered) {
        load.uiState.select({id}, {});
        load.uiState.qAddUnit = 1;
        load.uiState.insertMode = mode;
        if (offered >= 0) load.uiState.insertChoices[mode] = {{offered, full(offered)}};
    }
    // Id, position and layout of every block, compared before and after a pick to show that
    // nothing changed.
    std::vector<std::tuple<uint32_t, BlockPos, BLayout>> snapshot() const {
        std::vector<std::tuple<uint32_t, BlockPos, BLayout>> out;
        for (const auto& [iib, ba] : load.baMap) out.emplace_back(iib, ba.cPos(), ba.layout);
        return out;
    }
};

TEST_F(AddArticleTest, TheStateLineNamesTheTopSlotAndTheUnitLandsThere) {
    struct Case {
        bool zh;
        const char* mode;
    };
    const Case cases[] = {{false, "top slot-1"}, {true, "在顶位1顶端"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // SetUp and TearDown are called by hand so that each case starts from a fresh world; the
        // profile is restored at the end of each iteration.
        SetUp();
        ScopedRestore<AccountProfile> profile(theAccountProfile);
        theAccountProfile.chineseUi = c.zh;
        const uint32_t id = putPair();
        const int32_t tiny = ja(f.jeTiny);
        // Mode 3 is top slot-1, which the state line names in the chosen language.
        addMode(id, 3, tiny);

        load.doJaFue(tiny, 0, 0);

        const std::string line = "CtrLoad::doJaFue add-u state: iaddu=" + std::string(c.mode) + ", iib=" +
                                 std::to_string(id) +
                                 ", slotPathSelect=none, slotPathUpon=(SlotPath d3 (叠:1) -> (层:1) -> (叠:0)), "
                                 "slotPathAdd=(SlotPath d3 (叠:1) -> (层:1) -> (叠:1)), iv=1";
        EXPECT_TRUE(logged(line)) << line;
        const Ba& ba = load.baMap.at(id);
        ASSERT_EQ(ba.layout.uas.size(), 4u);
        // The added unit is the fourth and sits at the path the state line calls slotPathAdd.
        EXPECT_EQ(ba.cUaAt(SlotPath({{2, 1}, {3, 1}, {2, 1}})).ja, tiny);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].type, "BaEdit");
        EXPECT_TRUE(layout::checkBaMap(space(), load.baMap));
        TearDown();
    }
}

TEST_F(AddArticleTest, AnAddTargetThatDoesNotResolveIsNamedInTheStateLine) {
    const uint32_t id = putStack();
    const int32_t tiny = ja(f.jeTiny);
    // Above and below need a selected layer, so the target stays unresolved, is logged as "(none)"
    // and the stack keeps its two units.
    addMode(id, 0, tiny);  // above, with no layer selected
    load.doJaFue(tiny, 0, 0);
    EXPECT_TRUE(logged("CtrLoad::doJaFue add-u state: iaddu=above selected, iib=" + std::to_string(id) +
                       ", slotPathSelect=none, addTarget=(none)"));
    EXPECT_TRUE(logged("Error: AddUa Above/Below requires selected layer"));
    EXPECT_EQ(load.baMap.at(id).layout.uas.size(), 2u);
}

TEST_F(AddArticleTest, RefusedPicksWriteOneLineAndChangeNothing) {
    struct Case {
        const char* what;
        void (*arrange)(AddArticleTest&, uint32_t);
        int32_t ja;  // -2: UTTINY's article
        const char* line;
    };
    // A ja of -1 picks no article; -2 is turned into the tiny article's ja when the pick is made.
    const Case cases[] = {
        {"no target at all", [](AddArticleTest& t, uint32_t id) { t.load.uiState.select({id}, {}); }, -2,
         "CtrLoad::doJaFue AddBa aborted: no placement point selected"},
        {"no article in add-unit mode", [](AddArticleTest& t, uint32_t id) { t.addMode(id, 2, t.ja(t.f.jeTiny)); },
         -1, "CtrLoad::doJaFue AddUa aborted: auto ja not resolved"},
        {"an article the slot is not offered", [](AddArticleTest& t, uint32_t id) { t.addMode(id, 2, -1); }, -2,
         "CtrLoad::doJaFue AddUa aborted: selected article not feasible for current add target"},
        {"an article offered with count 0",
         [](AddArticleTest& t, uint32_t id) {
             t.addMode(id, 2, -1);
             t.load.uiState.insertChoices[2] = {{t.ja(t.f.jeTiny), 0}};
         },
         -2, "CtrLoad::doJaFue AddUa aborted: selected article not feasible for current add target"},
        {"a replacement by no article",
         [](AddArticleTest& t, uint32_t id) { t.load.uiState.select({id}, {p1(1)}); }, -1,
         "CtrLoad::doJaFue Replace aborted: article not resolved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const uint32_t id = putStack();
        c.arrange(*this, id);
        const auto before = snapshot();

        load.doJaFue(c.ja == -2 ? ja(f.jeTiny) : c.ja, 0, 0);

        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(logged(c.line));
        EXPECT_TRUE(kept.empty());
        TearDown();
    }
}

// A selected placement point whose id no longer exists aborts the add, clears the selection flag
// and adds no block.
TEST_F(AddArticleTest, AVanishedPlacementPointDropsItsSelection) {
    load.uiState.select({}, {});
    load.uiState.qPvSelected = 1;
    load.uiState.selectedPv = 987654;
    load.doJaFue(ja(f.jeTiny), 0, 0);
    EXPECT_TRUE(logged("CtrLoad::doJaFue AddBa aborted: placement point no longer exists"));
    EXPECT_EQ(load.uiState.qPvSelected, 0);
    EXPECT_TRUE(load.baMap.empty());
}

// Picking the layer's own article keeps no edit; picking a different offered article replaces it
// and keeps one UaEdit, and the map still passes the layout checks.
TEST_F(AddArticleTest, APickOnASelectedLayerReplacesItsArticleOnlyWhenItDiffers) {
    const uint32_t id = putStack();
    load.selectBlock(id);
    load.clickLayer(p1(1));
    const int32_t top = ja(f.jeTop), alt = ja(f.jeTinyAlt);
    load.uiState.replaceChoices = {{alt, full(alt)}};

    load.doJaFue(top, 0, 0);  // the layer's own article
    EXPECT_TRUE(kept.empty());
    EXPECT_EQ(load.baMap.at(id).cUaAt(p1(1)).ja, top);

    load.doJaFue(alt, 0, 0);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].type, "UaEdit");
    EXPECT_EQ(load.baMap.at(id).cUaAt(p1(1)).ja, alt);
    EXPECT_TRUE(layout::checkBaMap(space(), load.baMap));
}

}  // namespace
