/*
 * Checks conversion between UTF-8 and UTF-16. Chinese and astral text round-trip, ill-formed UTF-8
 * becomes U+FFFD, and unpaired surrogates are written as the encoded replacement character.
 */
#include <gtest/gtest.h>

#include "core/text.h"

namespace {

TEST(Utf, RoundTripsChineseAndAstralText) {
    const std::string s = "\xE6\x89\x98\xE7\x9B\x98 pallet \xF0\x9F\x93\xA6";  // 托盘 pallet 📦
    const WStr w = utf8ToWStr(s);
    // Two Chinese characters, eight ASCII characters and one astral character stored as a
    // surrogate pair.
    ASSERT_EQ(w.size(), 2u + 8u + 2u);
    EXPECT_EQ(w[0], u'\u6258');
    EXPECT_EQ(w[10], 0xD83D);
    EXPECT_EQ(wstrToUtf8(w), s);
}

TEST(Utf, IllFormedInputBecomesReplacementCharacter) {
    struct Case { std::string in; WStr want; };
    const Case cases[] = {
        {"a\xFFz", u"a\uFFFDz"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},          // overlong form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"\xE6\x89", u"\uFFFD"},                 // truncated at the end
        {"\xE6\x89x", u"\uFFFDx"},
        {"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToWStr(c.in), c.want) << c.in;
}

TEST(Utf, UnpairedSurrogateEncodesAsReplacement) {
    WStr w = u"a";
    w.push_back(0xD800);
    w.push_back(u'b');
    w.push_back(0xDC00);
    // EF BF BD is U+FFFD in UTF-8.
    EXPECT_EQ(wstrToUtf8(w), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

}  // namespace
