#include "solver/blocks/br_search.h"

#include <gtest/gtest.h>

#include "config/account_profile.h"
#include "masters/art_quantities.h"
#include "solver/blocks/br_world.h"

namespace {

using BrSearchTest = BrWorld;

int32_t unitsOf(const B& b) { return B::baseUnitCount(b); }

std::vector<int32_t> unitsPerPosition(const BhSeq& g) {
    std::vector<int32_t> out;
    for (const Bh& bh : g.positions) out.push_back(unitsOf(bh.b));
    return out;
}

// The cases of the Br search, as a table: each builds its request, floor
// and kind, and states the result and the shape of the answer.
struct SearchCase {
    const char* name;
    int32_t kind;
    int32_t positions;
    std::vector<int16_t> caps;  // explicit caps (searchWithCaps) when not empty
    int32_t unitsA;             // whole pallets of article A (1000 high)
    bool ok;
    std::vector<int32_t> unitsByPosition;  // sorted descending; empty: not checked
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class BrSearchCases : public BrWorld, public testing::WithParamInterface<SearchCase> {};

TEST_P(BrSearchCases, FillTheFloorAsStated) {
    const SearchCase& c = GetParam();
    const uint32_t a = pallet(1000);
    const JnList* req = request({{a, c.unitsA}});
    BrSearch s;
    const bool ok = c.caps.empty() ? s.search(floor(jdOf(a), c.positions), req, c.kind)
                                   : s.searchWithCaps(capsFor(jdOf(a), c.caps), req, 0, c.kind);
    ASSERT_EQ(ok, c.ok);
    if (!ok) return;
    const Br br = s.bcList();
    ASSERT_EQ(br.bcs.size(), 1u);
    EXPECT_EQ(br.dnc, JnList::one(jdOf(a), c.positions));
    std::vector<int32_t> units;
    for (uint32_t jb : *br.bcs[0]) units.push_back(unitsOf(theBMemo.at(jb)));
    EXPECT_EQ(units, c.unitsByPosition);
    EXPECT_TRUE(layoutOk(s, c.unitsA));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrSearchCases,
    testing::Values(
        // Bases on both positions before the third pallet is stacked.
        SearchCase{"ThreeOnTwoBottomUp", 2, 2, {}, 3, true, {2, 1}},
        SearchCase{"ThreeOnTwoLowestFirst", 1, 2, {}, 3, true, {2, 1}},
        SearchCase{"ThreeOnTwoCoreStacks", 0, 2, {}, 3, true, {2, 1}},
        // A two-high stack is refused under a nose cap and fits a middle position.
        SearchCase{"TwoHighUnderTheNoseCap", 2, 1, {1300}, 2, false, {}},
        SearchCase{"TwoHighUnderTheMiddleCap", 2, 1, {2400}, 2, true, {2}},
        // Kinds 0 and 1 stop when the work list is empty: an empty position stays, as jb 0 last.
        SearchCase{"FewerUnitsThanPositionsLowestFirst", 1, 3, {}, 2, true, {1, 1, 0}},
        // The acceptance check refuses an empty position although every unit is placed.
        SearchCase{"FewerUnitsThanPositionsBottomUp", 2, 3, {}, 2, false, {}},
        // Core stacks adopted as they are when they match the positions; too many pallets fail.
        SearchCase{"CoreStacksAdopted", 0, 3, {}, 5, true, {2, 2, 1}},
        SearchCase{"CoreStacksOverfull", 0, 2, {}, 5, false, {}},
        SearchCase{"UnknownKind", 3, 2, {}, 2, false, {}}),
    [](const testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

TEST_F(BrSearchTest, ACapHeightMissingFromTheTableFailsTheSearch) {
    const uint32_t a = pallet(1000);
    BrSearch s;
    EXPECT_FALSE(s.searchWithCaps(capsFor(jdOf(a), {2400, 1234}), request({{a, 1}}), 0, 2));
}

TEST_F(BrSearchTest, AFootprintOutsideTheRequestFailsTheSearch) {
    const uint32_t a = pallet(1000);
    const uint32_t other = pallet(1000, 200000, 2000000, u"1", 1, 1100, 900);
    BrSearch s;
    EXPECT_FALSE(s.search(floor(jdOf(other), 2), request({{a, 2}}), 2));
}

TEST_F(BrSearchTest, NoseSideCodesGiveTheReducedCapsLast) {
    const uint32_t a = pallet(1000);
    BrSearch s;
    // Two positions under the nose fittings (top bits), one in the door zone.
    ASSERT_FALSE(s.search(floor(jdOf(a), 4, static_cast<uint8_t>(2 << 6 | 1)), request({{a, 8}}), 2));
    const BhSeq& g = s.groups[0];
    std::vector<int16_t> caps;
    for (const Bh& bh : g.positions) caps.push_back(bh.capHeight());
    EXPECT_EQ(caps, (std::vector<int16_t>{2400, 2300, 1300, 1300}));
}

TEST_F(BrSearchTest, CapIndexesPutTheReducedPositionsLastTheLargerIndexFirst) {
    struct Case {
        uint32_t n;
        uint8_t sideCode;
        std::vector<uint8_t> caps;
    };
    // Default cap 3 (2400), nose 1 (1300), door 2 (2300).
    const Case cases[] = {
        {3, 0, {3, 3, 3}},
        {3, 1, {3, 3, 2}},
        {3, 1 << 6, {3, 3, 1}},
        {4, 2 << 6 | 1, {3, 2, 1, 1}},
        {2, 2 << 6 | 3, {2, 2}},  // more reduced positions than positions
        {0, 5, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(capIndicesFor(theCtrSpecMaster.at(0), c.n, c.sideCode), c.caps) << c.n << " " << int{c.sideCode};
    EXPECT_EQ(capIndexOfHeight(2300), std::optional<uint8_t>(2));
    EXPECT_EQ(capIndexOfHeight(2301), std::nullopt);
    EXPECT_EQ(capHeightAt(200), 0);
}

TEST_F(BrSearchTest, AGroupWithoutPositionsAddsNoList) {
    const uint32_t a = pallet(1000);
    const uint32_t small = pallet(800, 100000, 2000000, u"1", 1, 1000, 800);
    BrSearch s;
    ASSERT_TRUE(s.search(floor(jdOf(a), 2), request({{a, 2}, {small, 2}}), 2));
    const Br br = s.bcList();
    EXPECT_EQ(s.groupCount, 2u);
    ASSERT_EQ(br.bcs.size(), 1u);
    EXPECT_EQ(br.dnc, JnList::one(jdOf(a), 2));
    EXPECT_EQ(fullUnitCounts(gBcsEnul(br.bcs)), request({{a, 2}, {small, 2}}));
    EXPECT_TRUE(layoutOk(s, 4));
}

TEST_F(BrSearchTest, TheSameArticlePreferenceKeepsTheFillWithFewerMixedBlocks) {
    const uint32_t a = pallet(1000, 200000, 3000000);
    const uint32_t b = pallet(1100, 200000, 2000000);
    const JnList* req = request({{a, 5}, {b, 5}});
    const AccountProfile saved = theAccountProfile;
    struct Case {
        bool preference;
        int32_t mixed;
    };
    for (const Case c : {Case{false, 5}, Case{true, 1}}) {
        theAccountProfile.qSameJePreference = c.preference;
        BrSearch s;
        ASSERT_TRUE(s.search(floor(jdOf(a), 5), req, 2)) << c.preference;
        EXPECT_EQ(Br::mixedBlockCount(s.bcList()), c.mixed) << c.preference;
        EXPECT_TRUE(layoutOk(s, 10));
    }
    theAccountProfile = saved;
}

TEST_F(BrSearchTest, WithEqualMixedCountsTheBottomUpFillIsKept) {
    const uint32_t a = pallet(1000);
    const JnList* req = request({{a, 3}});
    const AccountProfile saved = theAccountProfile;
    theAccountProfile.qSameJePreference = true;
    BrSearch s;
    ASSERT_TRUE(s.search(floor(jdOf(a), 2), req, 2));
    theAccountProfile = saved;
    BrSearch r;
    ASSERT_TRUE(r.searchBottomUp(floor(jdOf(a), 2), req));
    EXPECT_TRUE(BrSearch::sameState(s, r));
}

// Two articles, each on positions of its own footprint: A (700 high, three
// fit under the 2,400 cap) four times on two positions, B once on one. The
// bottom-up fill seeds both A positions and stacks lowest first: 2 and 2. The
// same-article fill stacks A where A stands alone while it fits: 3, then 1.
// Neither mixes articles, so the tie keeps the bottom-up fill.
TEST_F(BrSearchTest, WithTwoArticlesAndEqualMixedCountsTheBottomUpFillIsKept) {
    const uint32_t a = pallet(700);
    const uint32_t b = pallet(800, 100000, 2000000, u"1", 1, 1000, 800);
    const JnList* req = request({{a, 4}, {b, 1}});
    const FloorRequest plan{0, JnList::fromMap({{jdOf(a), 2}, {jdOf(b), 1}}), {0, 0}};
    BrSearch setUp;
    setUp.initForEd(edOf({a, b}), 0);
    ASSERT_EQ(setUp.groupCount, 2u);
    const uint32_t groupA = (*setUp.ed->jds)[0] == jdOf(a) ? 0 : 1;
    setUp.groups[groupA].makePositions(2, 0);
    setUp.groups[1 - groupA].makePositions(1, 0);

    BrSearch r = setUp, s = setUp;
    ASSERT_TRUE(r.fillBottomUp(req));
    ASSERT_TRUE(s.fillSameJe(req));
    EXPECT_EQ(unitsPerPosition(r.groups[groupA]), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(unitsPerPosition(s.groups[groupA]), (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(Br::mixedBlockCount(r.bcList()), 0);
    EXPECT_EQ(Br::mixedBlockCount(s.bcList()), 0);

    const AccountProfile saved = theAccountProfile;
    theAccountProfile.qSameJePreference = true;
    BrSearch both;
    const bool ok = both.search(plan, req, 2);
    theAccountProfile = saved;
    ASSERT_TRUE(ok);
    EXPECT_EQ(unitsPerPosition(both.groups[groupA]), (std::vector<int32_t>{2, 2}));
    EXPECT_TRUE(BrSearch::sameState(both, r));
    EXPECT_TRUE(layoutOk(both, 5));
}

// A cap request must give a list of caps for every footprint it names.
TEST_F(BrSearchTest, ACapRequestShortOfCapListsFailsTheSearch) {
    const uint32_t a = pallet(1000);
    const uint32_t b = pallet(800, 100000, 2000000, u"1", 1, 1000, 800);
    const JnList* req = request({{a, 2}, {b, 1}});
    ASSERT_LT(jdOf(a), jdOf(b));  // cap lists follow the footprints' order
    struct Case {
        const char* name;
        CapRequest caps;
    };
    const std::vector<Case> cases = {
        {"no cap lists", CapRequest{JnList::one(jdOf(a), 2), {}}},
        {"caps for the first footprint only",
         CapRequest{JnList::fromMap({{jdOf(a), 2}, {jdOf(b), 1}}), {{2400, 2400}}}},
    };
    for (const Case& c : cases) {
        BrSearch s;
        EXPECT_FALSE(s.searchWithCaps(c.caps, req, 0, 2)) << c.name;
    }
    // The same request with every list given is filled.
    BrSearch s;
    EXPECT_TRUE(s.searchWithCaps(CapRequest{JnList::fromMap({{jdOf(a), 2}, {jdOf(b), 1}}), {{2400, 2400}, {2400}}},
                                 req, 0, 2));
    EXPECT_TRUE(layoutOk(s, 3));
}

TEST_F(BrSearchTest, EqualStatesHashAlikeAndACapMakesThemDiffer) {
    const uint32_t a = pallet(1000);
    BrSearch x, y;
    ASSERT_TRUE(x.search(floor(jdOf(a), 2), request({{a, 3}}), 2));
    ASSERT_TRUE(y.search(floor(jdOf(a), 2), request({{a, 3}}), 2));
    EXPECT_TRUE(BrSearch::sameState(x, y));
    EXPECT_EQ(hashBhSeqs(x.groups), hashBhSeqs(y.groups));
    y.groups[0].positions[1].cap = 2;
    EXPECT_FALSE(BrSearch::sameState(x, y));
    EXPECT_NE(hashBhSeqs(x.groups), hashBhSeqs(y.groups));
}

TEST_F(BrSearchTest, HandlesKeepDistinctSlotsApartPastTheOldFieldWidths) {
    const std::pair<SlotHandle, SlotHandle> pairs[] = {
        {makeSlotHandle(0, 0, 0, 1), makeSlotHandle(64, 0, 0, 1)},
        {makeSlotHandle(1, 5, 0, 1), makeSlotHandle(1, 133, 0, 1)},
        {makeSlotHandle(2, 3, 1, 1), makeSlotHandle(2, 3, 9, 1)},
    };
    for (const auto& [a, b] : pairs) {
        EXPECT_NE(a >> 8, b >> 8);
        EXPECT_FALSE(qNoSlot(a));
    }
    const SlotHandle h = makeSlotHandle(300, 40000, 200, 7);
    EXPECT_EQ(handleGroup(h), 300u);
    EXPECT_EQ(handlePosition(h), 40000u);
    EXPECT_EQ(handleSlot(h), 200);
    EXPECT_EQ(handleVariant(h), 7);
    EXPECT_TRUE(qNoSlot(kNoSlotHandle));
}

TEST_F(BrSearchTest, PositionsPastTheFirst128OfAGroupAreEachReached) {
    const uint32_t a = pallet(1000);
    BrSearch s;
    s.initForEd(edOf({a}), 0);
    s.groups[0].assignBlocks(std::vector<B>(200, B::fromE(static_cast<int32_t>(a))));
    // Fill every base: each one-unit base takes exactly one more pallet.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(s.placeWhole(a, 1, nullptr)) << i;
    for (const Bh& bh : s.groups[0].positions) EXPECT_EQ(unitsOf(bh.b), 2);
    EXPECT_FALSE(s.placeWhole(a, 1, nullptr));
    EXPECT_TRUE(layoutOk(s, 400));
}

}  // namespace
