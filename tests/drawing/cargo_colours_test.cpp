/*
 * Checks how cargo colours are picked. A base colour per finish family is tinted by the article
 * number, and stroke and 2D fill colours are derived from any colour. It pins exact hex values, a
 * lightness floor for a dark family, how many distinct tints neighbouring article numbers give,
 * and the mapping from finish names to families.
 */
#include "drawing/cargo_colours.h"

#include <gtest/gtest.h>

#include <set>

#include "drawing/finish_family.h"

namespace {

TEST(CargoColours, AutoColorVectors) {
    // Texts whose digits are all zero, such as 0, 00000 and A-0, share one colour within a family.
    // Separators do not count, so 1234-5678 and 12345678 match.
    const struct {
        uint32_t family;
        const char16_t* art;
        const char* colour;
    } rows[] = {
        {0, u"30473559", "#EDE9DF"}, {0, u"50361754", "#E5E0CF"}, {0, u"90298124", "#E7DFD3"},
        {1, u"50490850", "#BDC1C4"}, {2, u"40502617", "#AAAFB4"}, {3, u"509197", "#8A8F96"},
        {4, u"30351685", "#88898E"}, {5, u"80481118", "#8F7E6E"}, {6, u"70395970", "#827C73"},
        {7, u"30378680", "#A17558"}, {8, u"90508626", "#99785C"}, {9, u"90565952", "#C39261"},
        {10, u"90355020", "#D5C5A8"}, {11, u"10524625", "#DFC8A1"}, {12, u"40495725", "#CFC2AC"},
        {13, u"483809", "#8BA69F"}, {13, u"10554090", "#7C9A99"}, {14, u"30565417", "#B5995C"},
        {15, u"11223344", "#A6978A"}, {0, u"0", "#E1D5C8"}, {0, u"00000", "#E1D5C8"},
        {0, u"A-0", "#E1D5C8"}, {9, u"1234-5678", "#C6AF68"}, {9, u"12345678", "#C6AF68"},
        {4, u"0", "#77797D"},
    };
    for (const auto& r : rows) EXPECT_EQ(rgbaText(autoColor(r.family, r.art)), r.colour) << r.family;
}

TEST(CargoColours, DerivedColours) {
    const struct {
        Rgba in;
        const char* stroke;
        const char* fill;
    } rows[] = {
        {defaultCargoColour(), "#776A51", "#E4D7BF"},
        {familyBaseColour(0), "#87847D", "#F3F0E9"},
        {autoColor(0, u"30473559"), "#898781", "#F5F3ED"},
    };
    EXPECT_EQ(rgbaText(defaultCargoColour()), "#CDB68B");
    for (const auto& r : rows) {
        EXPECT_EQ(rgbaText(strokeColour(r.in)), r.stroke);
        EXPECT_EQ(rgbaText(fill2dColour(r.in)), r.fill);
        // The stroke colour comes out fully opaque for each of these inputs.
        EXPECT_EQ(strokeColour(r.in).a, 255);
    }
    // 205 x 0.55 + 114.74999999999999 is 227.5 and rounds up.
    EXPECT_EQ(fill2dColour(Rgba(205, 0, 255, 255)), Rgba(228, 115, 255, 255));
    // Families 15, 16, 99 and the largest uint32 all share one base colour.
    for (uint32_t f : {15u, 16u, 99u, 0xFFFFFFFFu}) EXPECT_EQ(familyBaseColour(f), Rgba(173, 162, 148, 255));
}

TEST(CargoColours, TintProperties) {
    // The lightness floor holds for a dark family.
    for (int n = 10000000; n < 10000200; ++n) {
        const std::string t = std::to_string(n);
        const Rgba c = autoColor(6, std::u16string(t.begin(), t.end()));
        // The largest plus the smallest channel is twice the HSL lightness, so a sum of at least
        // 242 keeps lightness near 47% or above.
        EXPECT_GE(std::max({c.r, c.g, c.b}) + std::min({c.r, c.g, c.b}), 242) << n;
    }
    // 200 consecutive white articles give 122 tints; any 15 in a row at least 13.
    std::vector<std::string> texts;
    for (int n = 30470000; n < 30470200; ++n) {
        const std::string t = std::to_string(n);
        texts.push_back(rgbaText(autoColor(0, std::u16string(t.begin(), t.end()))));
    }
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), 122u);
    for (size_t i = 0; i + 15 <= texts.size(); ++i)
        EXPECT_GE(std::set<std::string>(texts.begin() + i, texts.begin() + i + 15).size(), 13u) << i;
}

TEST(CargoColours, FinishNamesKeepTheirOrder) {
    // soaked lands in family 9 with the oak finishes, WALNUT matches regardless of case, and empty
    // text falls to family 15.
    const std::pair<const char16_t*, uint32_t> rows[] = {
        {u"black oak effect", 9}, {u"dark brown oak effect", 9}, {u"brown walnut eff", 8},
        {u"light grey-beige", 1}, {u"black/frosted glass", 4},   {u"dbrn/popl wov", 7},
        {u"whi/anc/unlock-func", 0}, {u"grey-turquoise", 13},   {u"lilac", 15},
        {u"", 15},                {u"WALNUT", 8},               {u"soaked", 9},
    };
    for (const auto& [text, family] : rows) EXPECT_EQ(finishFamilyOf(text), family);
}

}  // namespace
