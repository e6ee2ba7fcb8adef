/*
 * Tests the requirement arithmetic on S8 records, each an article, its whole units and a count of
 * partial units of one variant step. Also tests the list helpers that subtract records, drop
 * used-up ones and list the articles wanted as a base.
 */
#include <gtest/gtest.h>

#include "core/jn_list.h"
#include "solver/stacks/generator_fixture.h"

namespace {

using StackReqTest = GeneratorTest;

S8 s8(uint32_t je, int32_t whole, uint8_t variant, uint8_t count) {
    S8 s;
    s.je = je;
    s.whole = whole;
    s.partialVariant = variant;
    s.partialCount = count;
    return s;
}

TEST_F(StackReqTest, MinusTakesPartialUnitsFromPartsThenFromWholeUnits) {
    // Full variant count 4: steps 1 to 4.
    const int32_t je = theEMaster.intern(4, 1000, 400000, 1000000, 0, 0, OrientedFootprint(1200, 800, OrientSet(3)),
                                         u"4", {});
    theUeMaster.cook();
    const auto j = static_cast<uint32_t>(je);
    struct Case {
        const char* name;
        S8 s, o, expected;
    };
    // Partial units are taken first from parts of the same variant, then by breaking whole units,
    // each broken unit leaving its complement step. In "the complement breaks whole units", 3
    // whole units plus one step-1 part, minus two step-3 parts, breaks two whole units that each
    // leave a step-1 part, so 1 whole unit and 3 step-1 parts remain.
    const Case cases[] = {
        {"whole from whole", s8(j, 5, 0, 0), s8(j, 2, 0, 0), s8(j, 3, 0, 0)},
        {"parts from parts of the variant", s8(j, 2, 1, 3), s8(j, 0, 1, 2), s8(j, 2, 1, 1)},
        {"parts past the parts break whole units", s8(j, 2, 1, 1), s8(j, 0, 1, 3), s8(j, 0, 3, 2)},
        {"parts of no parts break whole units", s8(j, 2, 0, 0), s8(j, 0, 3, 1), s8(j, 1, 1, 1)},
        {"the complement breaks whole units", s8(j, 3, 1, 1), s8(j, 0, 3, 2), s8(j, 1, 1, 3)},
        {"variants that do not pair empty the record", s8(j, 3, 1, 1), s8(j, 1, 2, 1), s8(j, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        S8 s = c.s;
        S8::minus(s, c.o);
        EXPECT_EQ(s, c.expected) << c.name;
    }
    S8 bad = s8(99, 1, 0, 0);
    // Article 99 has no entry, so minus throws instead of returning.
    EXPECT_THROW(S8::minus(bad, s8(99, 1, 0, 0)), std::out_of_range);
}

TEST_F(StackReqTest, ListsDropWhatIsUsedUpAndWantBaseListsLowHeavyArticles) {
    const uint32_t pallet = article(1200, 800, 500, 100000, 0);
    const uint32_t carton = article(600, 400, 400, 20000, 100000);
    const uint32_t tall = article(1200, 800, 1600, 100000, 0);
    std::vector<S8> items{whole(carton, 3), whole(pallet, 2), whole(tall, 1)};
    // Of the three, only the 500 mm article with no top load is listed, not the carton or the 1600
    // mm one.
    EXPECT_EQ(wantBaseArticles(items), (std::vector<uint32_t>{pallet}));
    // The cartons reach zero and leave the list, the pallet keeps one unit, and what stays keeps
    // its order.
    S8List::minusEach(items, {whole(carton, 3), whole(pallet, 1)});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], whole(pallet, 1));
    EXPECT_EQ(S8List::jnList(items), JnList::two(pallet, 1, tall, 1));
    S8List::minusOne(items, whole(pallet, 1));
    EXPECT_TRUE(wantBaseArticles(items).empty());
}

}  // namespace
