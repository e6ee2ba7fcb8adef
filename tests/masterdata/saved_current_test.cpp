/*
 * Tests that appendSavedCurrent adds "key: saved=x, current=y" only for differing texts, joins
 * later pairs with "; " and prints an empty side as nothing.
 */
#include <gtest/gtest.h>

#include "masterdata/saved_current.h"

namespace {

TEST(SavedCurrent, AppendsOnlyTextsThatDiffer) {
    WStr text;
    appendSavedCurrent(text, u"lz", u"12032", u"12032");
    EXPECT_EQ(text, u"");
    appendSavedCurrent(text, u"lz", u"12032", u"12100");
    EXPECT_EQ(text, u"lz: saved=12032, current=12100");
    appendSavedCurrent(text, u"weight", u"", u"5");
    EXPECT_EQ(text, u"lz: saved=12032, current=12100; weight: saved=, current=5");
}

}  // namespace
