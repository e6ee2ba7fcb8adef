/*
 * Checks the id and unit-word packing the stack code relies on. An element id keeps its kind in
 * the top two bits and a 30-bit index below. The kind texts map kinds 0 to 3, with a fallback for
 * 4. A packed unit word keeps height in 12 bits and weight and top load in 26 bits each, cutting
 * larger values to those widths.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/text.h"
#include "solver/stacks/stack_element.h"

namespace {

TEST(StackElementId, KindInTheTopTwoBits) {
    struct Case {
        uint32_t kind, index;
        Jje id;
    };
    // The last case traces the cut: kind E8 is 1, so its ids start at 0x40000000, and index
    // 0x40000001 masked to 30 bits is 1, giving 0x40000001 again while jjeIndex reads back 1.
    const Case cases[] = {
        {kJjeUe, 7, 7u},
        {kJjeE8, 7, 0x40000007u},
        {kJjeEp, 0, 0x80000000u},
        {kJjeEq, kJjeIndexMask, 0xFFFFFFFFu},
        {kJjeE8, 0x40000001u, 0x40000001u},  // the index is cut to 30 bits
    };
    for (const Case& c : cases) {
        const Jje id = makeJje(c.kind, c.index);
        EXPECT_EQ(id, c.id) << c.kind << " " << c.index;
        EXPECT_EQ(jjeKind(id), c.kind);
        EXPECT_EQ(jjeIndex(id), c.index & kJjeIndexMask);
    }
    EXPECT_EQ(jjeListOfUe({1, 2}), (std::vector<Jje>{1, 2}));
    EXPECT_EQ(jjeListOfE8({3, 1}), (std::vector<Jje>{0x40000003u, 0x40000001u}));
}

TEST(StackElementId, KindTexts) {
    const char* names[] = {"Ue", "E8", "Ep", "Eq", "Unknown"};
    const char* letters[] = {"托", "组", "叠", "层", "?"};
    // Kind 4 has no name of its own and reads as the fallback pair.
    for (uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(wstrToUtf8(jjeKindName(k)), names[k]);
        EXPECT_EQ(wstrToUtf8(jjeKindLetter(k)), letters[k]);
    }
}

TEST(PackedUnitWord, FieldsAndCuts) {
    struct Case {
        int32_t height, weight, capacity;
        int32_t wantHeight, wantWeight, wantLoad;
    };
    // In the fourth case 4096 + 12 keeps 12 in the 12-bit height field, and 2^26 + 5 and 2^26 + 9
    // keep 5 and 9. The unlimited capacity reads as 67108863, the largest 26-bit load.
    const Case cases[] = {
        {1450, 520000, 1000000, 1450, 520000, 1000000},
        {1450, 520000, kUnlimitedUnitCapacity, 1450, 520000, 67108863},
        {4095, 67108863, 67108862, 4095, 67108863, 67108862},
        {4096 + 12, 67108864 + 5, 67108864 + 9, 12, 5, 9},  // each value cut to its field
        {0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const U u{3, 1, packUnitWord(c.height, c.weight, c.capacity)};
        EXPECT_EQ(gHeightOfPacked(u), c.wantHeight) << c.height;
        EXPECT_EQ(gWeightOfPacked(u), c.wantWeight) << c.weight;
        EXPECT_EQ(gTopLoadOfPacked(u), c.wantLoad) << c.capacity;
    }
    // A default U carries a word of 2^26 - 1, which reads as height 0, weight 0 and the largest
    // top load.
    const U blank;
    EXPECT_EQ(blank.word, 67108863u);
    EXPECT_EQ(gHeightOfPacked(blank), 0);
    EXPECT_EQ(gWeightOfPacked(blank), 0);
    EXPECT_EQ(gTopLoadOfPacked(blank), 67108863);
}

}  // namespace
