/*
 * Tests BLayout, which pairs each unit of an interned B with one Ua and one UaPlace, in flat layer
 * order. The fixture marks the units with sections 10, 11, … so each test can trace which units
 * survive an edit and where they land. The edits checked are erasePath, insertUa, splitByPaths,
 * splitEqMembers and refreshPlaces. After every edit, expectSound rechecks the pairing against
 * B::layerFlats. A refused edit must leave the layout equal to a copy taken beforehand.
 * filterElemsByPaths is checked separately on bare element lists.
 */
#include <gtest/gtest.h>

#include "solver/blocks/b_layout.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_paths.h"
#include "solver/blocks/block_world.h"

namespace {

class BLayoutTest : public BlockWorld {
protected:
    // A layout of the block whose units carry sections 10, 11, ... in flat order.
    static BLayout marked(const std::vector<Jje>& elements) {
        // Interning goes through theEpMemo and then theBMemo, so equal element lists always yield
        // the same jb, and the layout holds only that index.
        BLayout l(theBMemo.intern(B(theEpMemo.intern(elements))));
        // Sections start at 10, so a marked unit is never confused with -1, the section that
        // freshly made units show in the insert and refresh tests.
        for (size_t i = 0; i < l.uas.size(); ++i) l.uas[i].iSection = 10 + static_cast<int32_t>(i);
        return l;
    }
    static std::vector<int32_t> sections(const BLayout& l) {
        std::vector<int32_t> out;
        for (const Ua& u : l.uas) out.push_back(u.iSection);
        return out;
    }
    static std::vector<Jje> structure(const BLayout& l) {
        // A layout whose last unit was erased has jb kNoJb; its structure is the empty list rather
        // than a memo lookup.
        return l.jb == kNoJb ? std::vector<Jje>{} : elementsOf(theBMemo.at(l.jb));
    }
    // One Ua and one place per unit, each place naming its unit's flat layer.
    static void expectSound(const BLayout& l) {
        // For kNoJb a default B stands in; it has no flats, so the check reduces to both vectors
        // being empty.
        const B& b = l.jb == kNoJb ? B() : theBMemo.at(l.jb);
        ASSERT_EQ(l.uas.size(), static_cast<size_t>(B::baseUnitCount(b)));
        ASSERT_EQ(l.places.size(), l.uas.size());
        size_t k = 0;
        // k runs over all units across the flats. Place k must name its flat's jpath and the
        // unit's index inside that flat. Only single-unit flats (kJjeUe) also have their unit's
        // jue compared.
        for (const FlatLayer& f : B::layerFlats(b)) {
            for (int32_t i = 0; i < f.nUa; ++i, ++k) {
                EXPECT_EQ(l.places[k], (UaPlace{f.jpath, i}));
                if (jjeKind(f.jje) == kJjeUe) {
                    EXPECT_EQ(l.uas[k].jue, jjeIndex(f.jje));
                }
            }
        }
    }
    // Flat order is base (10), member 0's top (11), member 0's tiny (12), member 1's top (13).
    // Tiny's path is therefore {2,1},{3,0},{2,1}: stack element 1, member 0, layer 1.
    std::vector<Jje> memberStack() const { return {base, eq({at(0, 0, ep({top, tiny})), at(100, 0, ep({top}))})}; }
};

TEST_F(BLayoutTest, AFreshLayoutListsEveryUnitInFlatOrder) {
    // A 2×1×1 grid of top units on the base gives three units; both grid units share the place
    // path {2,1} and differ only in index 0 and 1.
    const Jje grid = makeJje(kJjeE8, theE8Memo.intern(jueOf(top), Nlwh(2, 1, 1), 1));
    const BLayout l(theBMemo.intern(B(theEpMemo.intern({base, grid}))));
    ASSERT_EQ(l.uas.size(), 3u);
    EXPECT_EQ(l.uas[1].jue, jueOf(top));  // a grid's units are its unit's
    EXPECT_EQ(l.places[1], (UaPlace{SlotPath({{2, 1}}), 0}));
    EXPECT_EQ(l.places[2], (UaPlace{SlotPath({{2, 1}}), 1}));
    expectSound(l);
    EXPECT_TRUE(BLayout(kNoJb).uas.empty());
    // jb 0 is the memo's record without base, so like kNoJb it gives no units.
    EXPECT_TRUE(BLayout(0).uas.empty());
}

// result is what erasePath returns: 1 when a unit went and others remain, -1 when refused, and 0
// when the last unit goes (see the single-base case below).
struct EraseCase {
    const char* name;
    SlotPath path;
    int32_t result;
    std::vector<int32_t> sections;
};

TEST_F(BLayoutTest, ErasingAtAPath) {
    const SlotPath tinyOnMember0({{2, 1}, {3, 0}, {2, 1}});
    const std::vector<EraseCase> cases = {
        {"the top layer of a member stack", tinyOnMember0, 1, {10, 11, 13}},
        {"member 1's only unit collapses the Eq", SlotPath({{2, 1}, {3, 1}, {2, 0}}), 1, {10, 11, 12}},
        {"a whole member (two segments) is refused", SlotPath({{2, 1}, {3, 0}}), -1, {10, 11, 12, 13}},
        {"a path that selects nothing is refused", SlotPath({{2, 5}}), -1, {10, 11, 12, 13}},
        {"an invalid path is refused", SlotPath(), -1, {10, 11, 12, 13}},
        {"the base under the Eq", SlotPath({{2, 0}}), 1, {11, 12, 13}},
    };
    // Each case starts from a fresh marked stack, so no case depends on an earlier erasure.
    for (const EraseCase& c : cases) {
        SCOPED_TRACE(c.name);
        BLayout l = marked(memberStack());
        const BLayout before = l;
        EXPECT_EQ(l.erasePath(c.path), c.result);
        EXPECT_EQ(sections(l), c.sections);
        // On refusal, jb, uas and places must all be untouched.
        if (c.result == -1) {
            EXPECT_EQ(l, before);
        }
        expectSound(l);
    }
    // erasePath leaves member 0 wrapped as ep({top}) after its tiny goes, whereas splitByPaths
    // below collapses a one-layer member to the unit itself.
    BLayout l = marked(memberStack());
    ASSERT_EQ(l.erasePath(tinyOnMember0), 1);
    EXPECT_FALSE(B::qJpathResolves(theBMemo.at(l.jb), tinyOnMember0));
    EXPECT_EQ(structure(l), (std::vector<Jje>{base, eq({at(0, 0, ep({top})), at(100, 0, ep({top}))})}));

    BLayout one = marked({base});
    // Erasing the only unit returns 0 and clears jb to kNoJb together with both vectors.
    EXPECT_EQ(one.erasePath(SlotPath({{2, 0}})), 0);
    EXPECT_EQ(one.jb, kNoJb);
    EXPECT_TRUE(one.uas.empty());
    EXPECT_TRUE(one.places.empty());
}

TEST_F(BLayoutTest, InsertingAUnitKeepsTheOthersData) {
    BLayout l = marked(elementsOf(topPair()));
    Ua u(jueOf(tiny));
    u.iSection = 77;
    // The new Ua lands after member 0's unit in flat order, so its 77 sits between 11 and member
    // 1's 12.
    ASSERT_TRUE(l.insertUa(SlotPath({{2, 1}, {3, 0}, {2, 1}}), u));
    EXPECT_EQ(sections(l), (std::vector<int32_t>{10, 11, 77, 12}));
    expectSound(l);
    // Member 1's layer is now preceded by three layers (base, member 0's two), hence 3; member 0
    // holding two units is no single layer.
    EXPECT_EQ(qJpathSingleLayer(l, SlotPath({{2, 1}, {3, 1}, {2, 0}})), std::make_pair(3, true));
    EXPECT_EQ(qJpathSingleLayer(l, SlotPath({{2, 1}, {3, 0}})), std::make_pair(0, false));  // two units

    // Above the base, below the Eq.
    ASSERT_TRUE(l.insertUa(SlotPath({{2, 1}}), Ua(jueOf(base))));
    EXPECT_EQ(sections(l), (std::vector<int32_t>{10, -1, 11, 77, 12}));
    EXPECT_EQ(B::baseEp(theBMemo.at(l.jb)).size(), 3u);
    expectSound(l);

    const BLayout before = l;
    EXPECT_FALSE(l.insertUa(SlotPath({{2, 1}, {3, 0}}), u));       // a shape the editor refuses
    EXPECT_FALSE(l.insertUa(SlotPath({{2, 9}}), u));               // past the end
    BLayout empty;
    EXPECT_FALSE(empty.insertUa(SlotPath({{2, 0}}), u));           // no base to insert into
    EXPECT_EQ(l, before);
}

TEST_F(BLayoutTest, SplittingByPaths) {
    // A member stack's top layer moves; the rest keeps the Eq.
    {
        const BLayout l = marked(memberStack());
        // splitByPaths returns (stay, move), each a vector of layouts. Moving tiny leaves member 0
        // with just top, while member 1's ep({top}) is kept as it was.
        const auto [stay, move] = l.splitByPaths({SlotPath({{2, 1}, {3, 0}, {2, 1}})});
        ASSERT_EQ(stay.size(), 1u);
        ASSERT_EQ(move.size(), 1u);
        // The member left with one layer keeps that layer itself.
        EXPECT_EQ(structure(stay[0]), (std::vector<Jje>{base, eq({at(0, 0, top), at(100, 0, ep({top}))})}));
        EXPECT_EQ(sections(stay[0]), (std::vector<int32_t>{10, 11, 13}));
        // "Eq-member stack split move should collapse to one layer"
        EXPECT_EQ(structure(move[0]), (std::vector<Jje>{tiny}));
        EXPECT_EQ(sections(move[0]), (std::vector<int32_t>{12}));
        // The moved layer is re-placed as element 0 of its own stack.
        EXPECT_EQ(move[0].places[0].jpath, SlotPath({{2, 0}}));
        expectSound(stay[0]);
        expectSound(move[0]);
    }
    // The middle of three layers moves: the top comes down onto the base.
    {
        const BLayout l = marked({base, top, tiny});
        const auto [stay, move] = l.splitByPaths({SlotPath({{2, 1}})});
        ASSERT_EQ(stay.size(), 1u);
        EXPECT_EQ(structure(stay[0]), (std::vector<Jje>{base, tiny}));
        EXPECT_EQ(sections(stay[0]), (std::vector<int32_t>{10, 12}));
        // Tiny keeps section 12 but its place is re-pointed to {2,1}, the slot top left.
        EXPECT_EQ(stay[0].places[1].jpath, SlotPath({{2, 1}}));
        EXPECT_EQ(structure(move[0]), (std::vector<Jje>{top}));
        expectSound(stay[0]);
    }
    // Nothing selected keeps it; everything moves it whole.
    {
        const BLayout l = marked({base, top});
        // A path past the end selects nothing, so the layout stays whole in the first vector.
        const auto none = l.splitByPaths({SlotPath({{2, 7}})});
        EXPECT_EQ(none.first, std::vector<BLayout>{l});
        EXPECT_TRUE(none.second.empty());
        // Selecting every unit moves the layout whole, with nothing left to stay.
        const auto all = l.splitByPaths({SlotPath({{2, 0}}), SlotPath({{2, 1}})});
        EXPECT_TRUE(all.first.empty());
        EXPECT_EQ(all.second, std::vector<BLayout>{l});
    }
    // Both parts must be valid layouts: a remainder that overhangs keeps the layout whole.
    {
        const BLayout l = marked({base, base, top});
        // Moving the lower base brings the other base and top down, and {base, top} is a valid
        // stack.
        const auto [stay, move] = l.splitByPaths({SlotPath({{2, 0}})});
        ASSERT_EQ(stay.size(), 1u);
        EXPECT_EQ(structure(stay[0]), (std::vector<Jje>{base, top}));
        const BLayout over = marked({base, tiny, top});  // top on tiny overhangs already
        // Moving the base would leave top alone on tiny, an overhang, so the split is refused and
        // the layout stays whole.
        const auto kept = over.splitByPaths({SlotPath({{2, 0}})});
        EXPECT_EQ(kept.first, std::vector<BLayout>{over});
        EXPECT_TRUE(kept.second.empty());
    }
}

TEST_F(BLayoutTest, AnEqSplitsIntoOneLayoutPerMember) {
    const Jje triple = eq({at(0, 0, top), at(100, 0, ep({top, tiny})), at(200, 0, tinyAlt)});
    const BLayout l = marked({triple});
    // Each member becomes its own stack in member order: an Ep member unfolds into its layers, and
    // sections follow their units (member 1 takes 11 and 12).
    const std::vector<BLayout> parts = l.splitEqMembers(SlotPath({{2, 0}}));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(structure(parts[0]), (std::vector<Jje>{top}));
    EXPECT_EQ(structure(parts[1]), (std::vector<Jje>{top, tiny}));
    EXPECT_EQ(structure(parts[2]), (std::vector<Jje>{tinyAlt}));
    EXPECT_EQ(sections(parts[0]), (std::vector<int32_t>{10}));
    EXPECT_EQ(sections(parts[1]), (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(sections(parts[2]), (std::vector<int32_t>{13}));
    for (const BLayout& p : parts) {
        expectSound(p);
        EXPECT_FALSE(B::qTopEq(theBMemo.at(p.jb)));
    }
    // Paths naming a unit, an element that is not an Eq, or a place past the end all give no
    // parts.
    EXPECT_TRUE(l.splitEqMembers(SlotPath({{2, 0}, {3, 0}, {2, 0}})).empty());  // a unit, no Eq
    EXPECT_TRUE(marked({base, top}).splitEqMembers(SlotPath({{2, 1}})).empty());
    EXPECT_TRUE(l.splitEqMembers(SlotPath({{2, 3}})).empty());
}

TEST_F(BLayoutTest, RefreshRebuildsPlacesThatNoLongerResolve) {
    BLayout l = marked({base, top});
    // This place points at a stack element that does not exist.
    l.places[1] = UaPlace{SlotPath({{2, 4}}), 0};
    l.refreshPlaces();
    expectSound(l);
    // Refreshing rebuilds only the place; the unit data, and so the sections, are kept.
    EXPECT_EQ(sections(l), (std::vector<int32_t>{10, 11}));
    l.uas.pop_back();
    l.places.pop_back();
    // With one Ua and its place dropped, refresh appends a fresh Ua, which shows section -1.
    l.refreshPlaces();  // a missing unit comes back fresh
    expectSound(l);
    EXPECT_EQ(sections(l), (std::vector<int32_t>{10, -1}));
}

TEST_F(BLayoutTest, FilteringElementsByPaths) {
    const Jje pair = eq({at(0, 0, ep({top, tiny})), at(100, 0, top)});
    const std::vector<Jje> list = {base, pair};
    const SlotPath tinyPath({{2, 1}, {3, 0}, {2, 1}});
    const SlotPath member1({{2, 1}, {3, 1}, {2, 0}});
    // With false, the selected paths are dropped; with true, only they are kept, here just tiny.
    EXPECT_EQ(filterElemsByPaths(list, std::nullopt, {tinyPath}, false),
              (std::vector<Jje>{base, eq({at(0, 0, top), at(100, 0, top)})}));
    EXPECT_EQ(filterElemsByPaths(list, std::nullopt, {tinyPath}, true), (std::vector<Jje>{tiny}));
    // A member that keeps nothing dissolves the Eq into the others' elements.
    EXPECT_EQ(filterElemsByPaths(list, std::nullopt, {member1}, false), (std::vector<Jje>{base, top, tiny}));
    // Keeping only {2,0} yields the base alone, without the Eq.
    EXPECT_EQ(filterElemsByPaths(list, std::nullopt, {SlotPath({{2, 0}})}, true), (std::vector<Jje>{base}));
    EXPECT_TRUE(filterElemsByPaths({}, std::nullopt, {}, false).empty());
}

}  // namespace
