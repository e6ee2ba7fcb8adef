/*
 * Tests path-addressed edits on a block B, where a one-segment path indexes the base stack and a
 * three-segment path reaches a layer inside one member of an Eq element. Erase, insert and replace
 * either apply, after which the block must equal one rebuilt from the resulting elements, or are
 * refused, leaving the block unchanged. Further tests cover the replace check against replacePath,
 * Eq pairs placed from a corner by withTopEqPair, members turned to fit, and fitting a footprint
 * into a rectangle.
 */
#include <gtest/gtest.h>

#include "solver/blocks/block_paths.h"
#include "solver/blocks/block_world.h"
#include "solver/blocks/path_edits.h"
#include "solver/stacks/d_master.h"

namespace {

using PathEditTest = BlockWorld;

// One table row: the starting base stack, the path and edit, whether the edit should apply, and
// the base stack expected afterwards.
struct EditCase {
    const char* name;
    std::vector<Jje> start;  // empty: a B without base
    SlotPath path;
    // One of kEditErase, kEditInsert or kEditReplace; the last case passes 3 to check that any
    // other value is refused.
    uint8_t mode;
    Jje value;
    bool applied;
    std::vector<Jje> after;  // the base stack after the edit; empty: no base
};

TEST_F(PathEditTest, EditsAtOneAndThreeSegmentPaths) {
    const Jje pair = eq({at(0, 0, ep({top})), at(100, 0, ep({top}))});
    const Jje tripleOfUnits = eq({at(0, 0, top), at(100, 0, top), at(200, 0, top)});
    const Jje member0Stack = eq({at(0, 0, ep({top, tiny})), at(100, 0, ep({top}))});
    // Element 1 of the base, member 0 of its Eq, layer 1 of that member's stack. In `pair` that
    // layer is one past member 0's single layer, so an insert there stacks on it. In
    // `member0Stack` it is the tiny layer.
    const SlotPath member0Top({{2, 1}, {3, 0}, {2, 1}});
    const std::vector<EditCase> cases = {
        {"erasing the only element leaves no base", {base}, SlotPath({{2, 0}}), kEditErase, 0, true, {}},
        {"inserting at the length appends", {base}, SlotPath({{2, 1}}), kEditInsert, top, true, {base, top}},
        {"inserting at 0 goes below", {top}, SlotPath({{2, 0}}), kEditInsert, base, true, {base, top}},
        {"replacing a base element", {base, top}, SlotPath({{2, 1}}), kEditReplace, tiny, true, {base, tiny}},
        {"erasing one member of a pair collapses the Eq", {base, pair}, SlotPath({{2, 1}, {3, 1}, {2, 0}}), kEditErase, 0,
         true, {base, top}},
        {"the remaining member's whole stack takes the Eq's place",
         {base, eq({at(0, 0, ep({top, tiny})), at(100, 0, top)})}, SlotPath({{2, 1}, {3, 1}, {2, 0}}), kEditErase, 0,
         true, {base, top, tiny}},
        {"erasing one member of a triple keeps the others where they stood", {base, tripleOfUnits},
         SlotPath({{2, 1}, {3, 1}, {2, 0}}), kEditErase, 0, true, {base, eq({at(0, 0, top), at(200, 0, top)})}},
        {"erasing a member stack's top layer keeps its base layer", {base, member0Stack}, member0Top, kEditErase, 0, true,
         {base, pair}},
        {"inserting one past a member's end stacks on that member", {base, pair}, member0Top, kEditInsert, tiny, true,
         {base, member0Stack}},
        {"a single-unit member becomes a stack of one when edited", {base, tripleOfUnits},
         SlotPath({{2, 1}, {3, 0}, {2, 0}}), kEditReplace, tinyAlt, true,
         {base, eq({at(0, 0, ep({tinyAlt})), at(100, 0, top), at(200, 0, top)})}},
        {"no base refuses", {}, SlotPath({{2, 0}}), kEditInsert, top, false, {}},
        {"an insert past the end refuses", {base}, SlotPath({{2, 2}}), kEditInsert, top, false, {base}},
        {"a replace at the end refuses", {base}, SlotPath({{2, 1}}), kEditReplace, top, false, {base}},
        {"two segments refuse", {base, pair}, SlotPath({{2, 1}, {3, 0}}), kEditErase, 0, false, {base, pair}},
        {"three segments on an element that is no Eq refuse", {base, top}, SlotPath({{2, 1}, {3, 0}, {2, 0}}),
         kEditErase, 0, false, {base, top}},
        {"a member past the Eq refuses", {base, pair}, SlotPath({{2, 1}, {3, 2}, {2, 0}}), kEditErase, 0, false,
         {base, pair}},
        {"a member stack index past its end refuses", {base, pair}, SlotPath({{2, 1}, {3, 0}, {2, 2}}), kEditInsert, tiny,
         false, {base, pair}},
        {"an unknown mode refuses", {base}, SlotPath({{2, 0}}), 3, top, false, {base}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty start stands for a default B with no base at all.
        B b = c.start.empty() ? B() : blockOf(c.start);
        // Kept so a refused edit can be checked against the whole block, not only its elements.
        const B before = b;
        EXPECT_EQ(B::editPath(b, c.path, c.mode, c.value), c.applied);
        EXPECT_EQ(elementsOf(b), c.after);
        if (!c.applied) {
            // A refusal must leave every part of b untouched.
            EXPECT_EQ(b, before);
        } else {
            // An applied edit must leave the same block that blockOf builds from the final
            // elements. A pair collapsed to one member must therefore end up as a plain stack here
            // too.
            EXPECT_EQ(b, c.after.empty() ? B() : blockOf(c.after));
        }
    }
}

// Once layer 1 of member 0 is erased, its path stops resolving, while layer 0 below it still reads
// back as top.
TEST_F(PathEditTest, ErasedMemberLayerNoLongerResolves) {
    B b = blockOf({base, eq({at(0, 0, ep({top, tiny})), at(100, 0, ep({top}))})});
    const SlotPath layer({{2, 1}, {3, 0}, {2, 1}});
    ASSERT_TRUE(B::erasePath(b, layer));
    EXPECT_FALSE(B::qJpathResolves(b, layer));
    EXPECT_EQ(B::jjeAtJpath(b, SlotPath({{2, 1}, {3, 0}, {2, 0}})), top);
}

TEST_F(PathEditTest, AWiderMemberIsReplacedButTheCheckRefusesIt) {
    const B pair = topPair();
    const SlotPath member0({{2, 1}, {3, 0}, {2, 0}});
    // Replacing member 0 with base fails this check, but replacing it with tinyAlt passes.
    EXPECT_FALSE(B::qCanReplacePath(pair, member0, base));
    EXPECT_TRUE(B::qCanReplacePath(pair, member0, tinyAlt));
    // The check needs a unit layer at the path.
    EXPECT_FALSE(B::qCanReplacePath(pair, SlotPath({{2, 1}}), tinyAlt));
    B replaced = pair;
    // replacePath does not apply the check, so it performs the replace the check refused, and the
    // layout that results is invalid.
    EXPECT_TRUE(B::replacePath(replaced, member0, base));
    EXPECT_FALSE(qLayoutValid(replaced));
}

TEST_F(PathEditTest, TopPairsPlaceFromTheCorner) {
    const D& dTop = theDMaster.get(static_cast<uint32_t>(gJjeJdBase(top)));
    const uint32_t one = jepOf({top});
    const B pair = topPair();
    EXPECT_EQ(elementsOf(pair), (std::vector<Jje>{base, eq({at(0, 0, ep({top})), at(100, 0, ep({top}))})}));
    // One slot per element plus one per member: base, then the two members of the Eq.
    EXPECT_EQ(pair.slots.size(), 3u);
    // From the far corner the first stack takes the far end, the second goes beside it.
    const std::optional<B> far = B::withTopEqPair(jepOf({base}), one, one, Corner{1, 3});
    ASSERT_TRUE(far);
    // With Corner{1, 3} the first member sits at x 200 and the second at x 100.
    EXPECT_EQ(elementsOf(*far), (std::vector<Jje>{base, eq({at(200, 0, ep({top})), at(100, 0, ep({top}))})}));
    // An empty base or member stack gives none; so does a pair that fits nowhere.
    EXPECT_FALSE(B::withTopEqPair(kNoJep, one, one, Corner{0, 2}));
    EXPECT_FALSE(B::withTopEqPair(0, one, one, Corner{0, 2}));
    EXPECT_FALSE(B::withTopEqPair(jepOf({base}), 0, one, Corner{0, 2}));
    // A top base is 100 x 100 (checked below), too small for two 100-wide members side by side.
    EXPECT_FALSE(B::withTopEqPair(jepOf({top}), one, one, Corner{0, 2}));
    EXPECT_EQ(dTop.fp[0], Xz(100, 100));
}

TEST_F(PathEditTest, MembersThatFitOnlyTurnedGetTurnOne) {
    const Jje deep = ue(unit(100, 300, 100, 10, 100));    // lies 100 along x, 300 along z
    // Upright, this footprint is 150 across x, more than the deep base's 100. Turned, it becomes
    // 100 x 150, so two of them fill z 0..150 and 150..300.
    const Jje long150 = ue(unit(150, 100, 100, 5, 40));  // 150 x 100: fits the deep base only turned
    const D& dDeep = theDMaster.get(static_cast<uint32_t>(gJjeJdBase(deep)));
    ASSERT_EQ(dDeep.fp[0], Xz(100, 300));
    const std::optional<B> b = B::withTopEqPair(jepOf({deep}), jepOf({long150}), jepOf({long150}), Corner{0, 2});
    ASSERT_TRUE(b);
    const Eq& layer = theEqMemo.at(jjeIndex(elementsOf(*b).back()));
    ASSERT_EQ(layer.members.size(), 2u);
    EXPECT_EQ(layer.members[0].turn(), 1);
    EXPECT_EQ(layer.members[1].turn(), 1);
    EXPECT_EQ(layer.members[0].rect(), Rect4(0, 0, 100, 150));
    EXPECT_EQ(layer.members[1].rect(), Rect4(0, 150, 100, 300));
    EXPECT_TRUE(qLayoutValid(*b));
}

TEST_F(PathEditTest, FootprintsFitIntoARectangleUprightFirst) {
    const D& dTop = theDMaster.get(static_cast<uint32_t>(gJjeJdBase(top)));
    const D& dLong = theDMaster.get(static_cast<uint32_t>(gJjeJdBase(ue(unit(150, 100, 100, 5, 40)))));
    struct Row {
        const char* name;
        Rect4 r;
        const D* d;
        Rect4 want;
    };
    const std::vector<Row> rows = {
        {"upright fits", Rect4(10, 20, 130, 130), &dTop, Rect4(10, 20, 110, 120)},
        {"upright first when both fit", Rect4(0, 0, 200, 200), &dLong, Rect4(0, 0, 150, 100)},
        {"turned when only that fits", Rect4(0, 0, 120, 200), &dLong, Rect4(0, 0, 100, 150)},
        {"an exact fit", Rect4(5, 5, 105, 105), &dTop, Rect4(5, 5, 105, 105)},
        {"nothing fits", Rect4(0, 0, 90, 300), &dTop, Rect4()},
    };
    // fitFootprintInRect places the footprint at the rectangle's low corner, trying it upright
    // before turned and giving an empty Rect4 when neither way fits. For example, a 100 x 100 top
    // in (10, 20, 130, 130) lands at (10, 20, 110, 120), while a 90-wide rectangle takes the top
    // neither way.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fitFootprintInRect(row.r, *row.d), row.want);
    }
}

}  // namespace
