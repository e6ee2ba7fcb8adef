/*
 * Checks that finishFamilyOf returns the family of the first table entry whose fragment occurs in
 * the text, ignoring case.
 */
#include <gtest/gtest.h>

#include "drawing/finish_family.h"

namespace {

TEST(FinishFamily, FirstRowWithAFragmentWins) {
    struct Case {
        const char16_t* text;
        uint32_t family;
    };
    // Compound colours map to their own family although they contain simpler colour words, so
    // entry order decides the result.
    const Case cases[] = {
        {u"Bookcase, WHITE STAINED OAK effect", 10},  // before "oak" and "white"
        {u"Chest, black-brown", 5},                   // before "black" and "brown"
        {u"Table, Dark Grey", 3},                     // before "grey"
        {u"Sofa cover, grey-turquoise", 13},
        {u"Shelf, oak veneer", 9},
        {u"Chair, gray", 2},
        {u"Bed frame NORDVIK 160", 0},
        {u"Lamp, yellow", 14},
        {u"Stool, bamboo", 15},
        {u"", 15},
    };
    for (const Case& c : cases) EXPECT_EQ(finishFamilyOf(c.text), c.family);
}

}  // namespace
