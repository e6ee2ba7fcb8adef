/*
 * Tests that pathFromText accepts either slash or backslash as a separator and keeps doubled
 * separators. It also tests that pathText turns the path back into the same wide text, including
 * characters outside the Basic Multilingual Plane.
 */
#include "platform/path_text.h"

#include <gtest/gtest.h>

namespace {

TEST(PathText, EitherSeparatorSeparatesFolders) {
    EXPECT_EQ(pathFromText(u"data\\vamo0/orders.xlsx"), std::filesystem::path("data/vamo0/orders.xlsx"));
    EXPECT_EQ(pathFromText(std::string("out\\\\copy")), std::filesystem::path("out//copy"));
    EXPECT_EQ(pathFromText(u"out\\copy").filename(), std::filesystem::path("copy"));
    EXPECT_TRUE(pathFromText(WStr()).empty());
}

TEST(PathText, NamesSurviveTheRoundTrip) {
    // \U0001F4E6 takes a surrogate pair in this UTF-16 literal, so the round trip also covers
    // four-byte UTF-8.
    const WStr name = u"\u8ba2\u5355/\U0001F4E6 box.xlsx";
    EXPECT_EQ(pathFromText(name).string(), "\xe8\xae\xa2\xe5\x8d\x95/\xf0\x9f\x93\xa6 box.xlsx");
    EXPECT_EQ(pathText(pathFromText(name)), name);
}

}  // namespace
