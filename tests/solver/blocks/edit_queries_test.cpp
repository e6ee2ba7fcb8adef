/*
 * Tests block edit queries on a block of one 1200 x 1000 base unit under an Eq pair of two
 * 600-wide units side by side: whether a member base supports something, whether a path names a
 * unit, and whether a unit can replace a member without overlap. A last test picks receiver key
 * lists by source byte against a fresh receiver master holding two names, then restores the saved
 * master.
 */
#include <gtest/gtest.h>

#include <vector>

#include "load/rcv_master.h"
#include "solver/blocks/block_paths.h"
#include "solver/blocks/block_type.h"
#include "solver/blocks/receiver_lists.h"
#include "solver/stacks/stack_fixture.h"

namespace {

class EditQueriesTest : public StackTest {
protected:
    // Interning the element list in theEpMemo gives equal lists the same index, so equal element
    // lists make equal blocks.
    static B blockOf(const std::vector<Jje>& elements) { return B(theEpMemo.intern(elements)); }
};

TEST_F(EditQueriesTest, AMemberBaseSupportsOnlyWithAnElementAboveItsEq) {
    const Jje base = ue(unit(1200, 1000, 1000, 300000, 900000));
    const Jje small = ue(unit(600, 1000, 500, 20000, 900000));
    // The members sit at x 0 and x 600, so together they span the base's 1200 width.
    const Jje pair = eq({at(0, 0, small), at(600, 0, small)});
    const B topPair = blockOf({base, pair});
    const B covered = blockOf({base, pair, base});
    struct Case {
        const char* what;
        const B& b;
        SlotPath path;
        bool expected;
    };
    // The path's first segment picks the block's element by index (1 is the pair, 2 the base laid
    // over it), the second the member, the third the layer within that member.
    const Case cases[] = {
        {"the pair on top: nothing above it", topPair, SlotPath({{2, 1}, {3, 0}, {2, 0}}), false},
        {"a base over the pair", covered, SlotPath({{2, 1}, {3, 0}, {2, 0}}), true},
        {"the other member", covered, SlotPath({{2, 1}, {3, 1}, {2, 0}}), true},
        {"not the member's bottom layer", covered, SlotPath({{2, 1}, {3, 0}, {2, 1}}), false},
        {"a path of one segment", covered, SlotPath({{2, 1}}), false},
        {"a path of two segments", covered, SlotPath({{2, 1}, {3, 0}}), false},
        {"the top element has nothing above", covered, SlotPath({{2, 2}, {3, 0}, {2, 0}}), false},
    };
    // Only a full three-segment path to a member's bottom layer, with an element stacked above the
    // Eq, gives true.
    for (const Case& c : cases) EXPECT_EQ(B::qSupportingEqMemberBase(c.b, c.path), c.expected) << c.what;
    EXPECT_FALSE(B::qSupportingEqMemberBase(B(), SlotPath({{2, 0}, {3, 0}, {2, 0}}))) << "no base";
}

TEST_F(EditQueriesTest, UnitOrE8AndReplaceValidity) {
    const uint32_t bigJue = unit(1200, 1000, 1000, 300000, 900000);
    const uint32_t smallJue = unit(600, 1000, 500, 20000, 900000);
    const uint32_t wideJue = unit(1300, 1000, 500, 20000, 900000);
    const Jje small = ue(smallJue);
    const B b = blockOf({ue(bigJue), eq({at(0, 0, small), at(600, 0, small)})});
    EXPECT_TRUE(B::qJpathUnitOrE8(b, SlotPath({{2, 0}})));
    EXPECT_FALSE(B::qJpathUnitOrE8(b, SlotPath({{2, 1}}))) << "an Eq element";
    EXPECT_TRUE(B::qJpathUnitOrE8(b, SlotPath({{2, 1}, {3, 0}, {2, 0}})));
    // Index 5 lies past the block's two elements, so the path names nothing.
    EXPECT_FALSE(B::qJpathUnitOrE8(b, SlotPath({{2, 5}})));
    // A member widened past its neighbour makes the members overlap.
    EXPECT_TRUE(B::qReplaceValid(b, SlotPath({{2, 1}, {3, 0}, {2, 0}}), smallJue));
    // The 1300-wide unit at member 0's spot would run from x 0 to 1300, past x 600 where member 1
    // starts.
    EXPECT_FALSE(B::qReplaceValid(b, SlotPath({{2, 1}, {3, 0}, {2, 0}}), wideJue));
    EXPECT_FALSE(B::qReplaceValid(b, SlotPath({{2, 1}}), smallJue)) << "an Eq is not replaced by a unit";
}

TEST(ReceiverListForSource, EachSourceByteNamesItsList) {
    const RcvMaster saved = theRcvMaster;
    theRcvMaster = RcvMaster();
    // Two receivers give keys 0 to 3; in the cases the even keys are the normal ones and the odd
    // keys the E ones.
    theRcvMaster.indexOf(u"R0");
    theRcvMaster.indexOf(u"R1");
    const std::vector<RcvUnitKey> given{3};
    struct Case {
        const char* what;
        std::vector<RcvUnitKey> given;
        uint8_t source;
        std::vector<RcvUnitKey> expected;
    };
    const Case cases[] = {
        {"the given keys", given, 0, {3}},
        {"none given: the default list", {}, 0, {0, 2}},
        {"the normal keys", given, 1, {0, 2}},
        {"the E keys", given, 2, {1, 3}},
        {"every key", given, 3, {0, 1, 2, 3}},
        {"any other byte", given, 4, {}},
        {"any other byte", given, 255, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(receiverListForSource(c.given, c.source), c.expected) << c.what;
    // The checks above are EXPECTs, which do not return early, so the saved master is always
    // restored for later tests.
    theRcvMaster = saved;
}

}  // namespace
