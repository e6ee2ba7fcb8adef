/*
 * Tests the comparison of a human plan with a candidate ("anchor") plan, where each plan is a map
 * from article index to piece count. The helpers cover the overlap and excess of two maps, folding
 * tab-local copies into their source article and turning per-group order quantities into pieces.
 * They also cover totalling volume per article in integer mm³, the top-N article list as JSON and
 * m³ text. anchorCompareJson combines all of these into one summary. The fixture sets volume mode
 * 1, so each article's own unit volume from art() is read; a test may switch to mode 0 to read the
 * unit entry instead.
 */
#include "runs/anchor_compare.h"

#include <gtest/gtest.h>

#include <vector>

#include "orders/order_sheet_fixture.h"
#include "config/account_profile.h"
#include "masters/art_master.h"
#include "masters/masters_fixture.h"

namespace {

using Json = nlohmann::json;

// One cubic metre in mm³ (1000³), the unit every vfr figure is in.
constexpr int64_t kM3 = 1000000000;

// Articles of chosen pieces per unit and own unit volume, read in volume
// mode 1 (the own volume where set); their unit entries hold 1000 x 1000 x
// 1350 mm³ for mode 0.
class AnchorMaps : public MastersTest {
protected:
    // In mode 1 jnMapVolume reads volOwn, so the unitVolume passed to art() decides every volume
    // below.
    void SetUp() override { theAccountProfile.artVolumeMode = 1; }

    // Creates an article with ncp pieces per unit and sets its own volume per unit; qVolOwn = 1
    // marks the own volume as set. A piece count c then weighs c × unitVolume / ncp, so art(u"X",
    // 3, 10) with 6 pieces gives 20.
    static uint32_t art(const WStr& name, int32_t ncp, int64_t unitVolume) {
        const int32_t ja = orderfix::article(name, ncp);
        Art& a = theArtMaster.at(ja);
        a.volOwn = unitVolume;
        a.qVolOwn = 1;
        return static_cast<uint32_t>(ja);
    }
    // A tab-local copy of the article (what a reopened shipment brings in
    // for an article whose saved data differ), made from it.
    static uint32_t copyOf(uint32_t base, int64_t unitVolume) {
        // The copy keeps its source's pieces per unit, so counts merged into the source mean the
        // same number of pieces.
        const uint32_t ja = art(u"copy", theArtMaster.ncpOfJa[base], unitVolume);
        theArtMaster.at(static_cast<int32_t>(ja)).markTabLocal(1, static_cast<int32_t>(base));
        return ja;
    }
};

// Overlap takes, per article of the first map, the smaller of the two counts. Excess takes what
// the first map has beyond the second. Counts of zero or below in the first map never appear:
// {1:5} against {1:3} gives overlap {1:3} and excess {1:2}, while {1:3} against {1:5} has no
// excess.
TEST_F(AnchorMaps, OverlapAndExcessKeepOnlyPositiveCountsOfTheFirstMap) {
    struct Case {
        JnMap a, b, overlap, excess;
    };
    const std::vector<Case> cases = {
        {{{1, 3}}, {{1, 5}}, {{1, 3}}, {}},
        {{{1, 5}}, {{1, 3}}, {{1, 3}}, {{1, 2}}},
        {{{1, 4}, {2, 2}}, {{2, 7}, {3, 1}}, {{2, 2}}, {{1, 4}}},
        {{}, {{1, 1}}, {}, {}},
        {{{1, 0}, {2, -3}}, {}, {}, {}},
        {{{6, 2}}, {{6, 2}}, {{6, 2}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jnMapOverlap(c.a, c.b), c.overlap);
        EXPECT_EQ(jnMapExcess(c.a, c.b), c.excess);
    }
}

// Base 3 plus copy 2 folds into base 5; the unrelated article stays as it is.
TEST_F(AnchorMaps, SavedCopiesMergeIntoTheirSourceArticle) {
    const uint32_t base = art(u"BED", 2, 1000);
    const uint32_t other = art(u"SOFA", 1, 1000);
    const uint32_t copy = copyOf(base, 1000);
    EXPECT_EQ(mergeByBaseJa(JnMap{{base, 3}, {other, 1}, {copy, 2}}), (JnMap{{base, 5}, {other, 1}}));
    // Counts that add up to nothing leave no entry.
    EXPECT_EQ(mergeByBaseJa(JnMap{{base, 2}, {copy, -2}, {other, 0}}), JnMap{});
    // A tab-local row without a source stays itself.
    theArtMaster.at(static_cast<int32_t>(copy)).baseJa = -1;
    // With baseJa -1 the copy has no source to fold into and keeps its own entry.
    EXPECT_EQ(mergeByBaseJa(JnMap{{base, 3}, {copy, 2}}), (JnMap{{base, 3}, {copy, 2}}));
}

// Pieces are quantity × pieces per unit, added over every group, and the group key plays no part.
// For a: 2 × 4 + 1 × 4 = 12. For b: 3 × 1 + 0 = 3. c's -1 is dropped, and so is any total that is
// not positive.
TEST_F(AnchorMaps, OrderQuantitiesBecomePiecesAddedOverTheGroups) {
    const uint32_t a = art(u"A", 4, 1000);
    const uint32_t b = art(u"B", 1, 1000);
    const uint32_t c = art(u"C", 3, 1000);
    const RpQtyMap q = {{Rp{2}, JnMap{{a, 2}, {b, 3}}}, {Rp{4}, JnMap{{a, 1}, {b, 0}, {c, -1}}}};
    EXPECT_EQ(rpQtyPieces(q), (JnMap{{a, 12}, {b, 3}}));
    EXPECT_EQ(rpQtyPieces(RpQtyMap{}), JnMap{});
}

// Each article's volume is count × unitVolume / ncp, truncated once per article before the
// articles are added.
TEST_F(AnchorMaps, VolumeTruncatesPerArticleInTheProfilesVolumeMode) {
    const uint32_t x = art(u"X", 3, 10);
    const uint32_t y = art(u"Y", 3, 20);
    EXPECT_EQ(jnMapVolume(JnMap{{x, 1}}), 3);           // 10 / 3
    EXPECT_EQ(jnMapVolume(JnMap{{x, 1}, {y, 1}}), 9);   // 3 + 6, not 30 / 3
    EXPECT_EQ(jnMapVolume(JnMap{{x, 6}}), 20);
    EXPECT_EQ(jnMapVolume(JnMap{}), 0);
    // Mode 0 reads the unit entry: 1000 x 1000 x 1350 mm³ per 3 pieces.
    theAccountProfile.artVolumeMode = 0;
    // 1000 × 1000 × 1350 = 1,350,000,000 mm³ per unit, divided by 3 pieces, gives 450,000,000 per
    // piece; x's 2 pieces and y's 1 add to 1,350,000,000.
    EXPECT_EQ(jnMapVolume(JnMap{{x, 1}}), 450000000);
    EXPECT_EQ(jnMapVolume(JnMap{{x, 2}, {y, 1}}), 900000000 + 450000000);
}

TEST_F(AnchorMaps, TopListEntryShowsUnitsAndRemainder) {
    const uint32_t a = art(u"TABLE", 4, 4000);
    // 10 pieces of TABLE with 4 per unit give 2 whole units (nulWholeProjection) and 2 left over
    // (ncpRemainder). The volume is 10 × 4000 / 4 = 10000. ncpUWhole is the pieces per unit, and
    // artId is the article's name.
    const Json got = topArticlesJson(JnMap{{a, 10}}, 8);
    const Json want = Json::array({Json::object({{"artId", "TABLE"},
                                                 {"baseJa", a},
                                                 {"ja", a},
                                                 {"ncp", 10},
                                                 {"ncpRemainder", 2},
                                                 {"ncpUWhole", 4},
                                                 {"nulWholeProjection", 2},
                                                 {"vfr", 10000}})});
    EXPECT_EQ(got, want);
}

TEST_F(AnchorMaps, TopListOrdersByVolumeThenArticleAndStopsAtN) {
    const uint32_t small = art(u"S", 1, 100);
    const uint32_t tieFirst = art(u"T1", 1, 500);
    const uint32_t tieSecond = art(u"T2", 2, 1000);  // 500 per piece, the same as T1
    const uint32_t big = art(u"B", 1, 3000);
    // The volumes are S 4 × 100 = 400, T1 2 × 500 = 1000, T2 2 × 1000 / 2 = 1000 and B 3000. Z has
    // 0 pieces and is left out of the list.
    const JnMap m{{small, 4}, {tieFirst, 2}, {tieSecond, 2}, {big, 1}, {art(u"Z", 1, 1), 0}};
    auto jas = [](const Json& list) {
        std::vector<uint32_t> out;
        for (const Json& e : list) out.push_back(e["ja"].get<uint32_t>());
        return out;
    };
    // The largest volume comes first. T1 and T2 tie at 1000 and keep index order, and T1 was
    // created first. N = 2 cuts after T1, and N = 0 gives an empty array.
    EXPECT_EQ(jas(topArticlesJson(m, 8)), (std::vector<uint32_t>{big, tieFirst, tieSecond, small}));
    EXPECT_EQ(jas(topArticlesJson(m, 2)), (std::vector<uint32_t>{big, tieFirst}));
    EXPECT_TRUE(topArticlesJson(m, 0).empty());
    EXPECT_EQ(topArticlesJson(m, 8)[1]["vfr"], 1000);
    EXPECT_EQ(topArticlesJson(m, 8)[2]["vfr"], 1000);
}

TEST_F(AnchorMaps, TopListOfASavedCopyNamesItsSourceAsBase) {
    const uint32_t base = art(u"BED", 1, 1000);
    const uint32_t copy = copyOf(base, 1000);
    // The entry keeps the copy's own ja and names its source in baseJa.
    const Json list = topArticlesJson(JnMap{{copy, 1}}, 8);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["ja"], copy);
    EXPECT_EQ(list[0]["baseJa"], base);
}

// An article whose pieces per unit is 0 counts as one piece per unit:
// nothing divides by zero; its list entry shows the 0 with no projection.
TEST_F(AnchorMaps, ZeroPiecesPerUnitCountsAsOnePiece) {
    const uint32_t z = art(u"ZERO", 1, 700);
    // Setting pieces per unit to 0 after art() leaves the own unit volume of 700 in place.
    theArtMaster.ncpOfJa[z] = 0;
    // 3 units × 1 piece = 3 pieces, and 3 × 700 / 1 = 2100 mm³.
    EXPECT_EQ(rpQtyPieces(RpQtyMap{{Rp{2}, JnMap{{z, 3}}}}), (JnMap{{z, 3}}));
    EXPECT_EQ(jnMapVolume(JnMap{{z, 3}}), 2100);
    const Json e = topArticlesJson(JnMap{{z, 3}}, 8)[0];
    EXPECT_EQ(e["ncpUWhole"], 0);
    EXPECT_EQ(e["nulWholeProjection"], 0);
    EXPECT_EQ(e["ncpRemainder"], 0);
    EXPECT_EQ(e["vfr"], 2100);
}

// mm³ become m³ rounded to whole litres (1,000,000 mm³), and 500,000 is the point where a value
// rounds up. Thousands are grouped with commas and the minus sign is kept. 1,234,567,890,123 reads
// 1,234.568.
TEST_F(AnchorMaps, M3TextsRoundToLitresWithGroupingAndSign) {
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {0, "0.000"},          {1500000000, "1.500"},      {499999, "0.000"},
        {500000, "0.001"},     {1234567890123, "1,234.568"}, {-1500000000, "-1.500"},
        {-500000000, "-0.500"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(m3TextUtf8(v), text) << v;
}

TEST_F(AnchorMaps, AnchorOfAPartialCandidateInFull) {
    const uint32_t p = art(u"P", 1, kM3);
    // The human plan comes before the candidate. Human {P:3} against candidate {P:5} at 1 m³ a
    // piece gives an anchor of 5, an overlap of 3, nothing missing and 2 extra. Human coverage is
    // 3 / 3 = 1.0 and anchor coverage is 3 / 5 = 0.6. nJa and ncp count the candidate's articles
    // and pieces.
    const Json got = anchorCompareJson(u"dateOrig:50", JnMap{{p, 3}}, JnMap{{p, 5}}, 50);
    const Json extra = Json::array({Json::object({{"artId", "P"},
                                                  {"baseJa", p},
                                                  {"ja", p},
                                                  {"ncp", 2},
                                                  {"ncpRemainder", 0},
                                                  {"ncpUWhole", 1},
                                                  {"nulWholeProjection", 2},
                                                  {"vfr", 2 * kM3}})});
    const Json want = Json::object({{"anchorCoverage", 0.6},
                                    {"anchorM3", "5.000"},
                                    {"anchorPercent", 50},
                                    {"anchorVfr", 5 * kM3},
                                    {"extraAnchorM3", "2.000"},
                                    {"extraAnchorVfr", 2 * kM3},
                                    {"humanCoverage", 1.0},
                                    {"missingHumanM3", "0.000"},
                                    {"missingHumanVfr", 0},
                                    {"nJa", 1},
                                    {"ncp", 5},
                                    {"overlapM3", "3.000"},
                                    {"overlapVfr", 3 * kM3},
                                    {"source", "dateOrig:50"},
                                    {"topExtraInAnchor", extra},
                                    {"topMissingFromAnchor", Json::array()}});
    EXPECT_EQ(got, want);
    // A percent of -1 leaves the anchorPercent key out, while 0 is written as 0.
    EXPECT_FALSE(anchorCompareJson(u"x", JnMap{{p, 3}}, JnMap{{p, 5}}, -1).contains("anchorPercent"));
    EXPECT_EQ(anchorCompareJson(u"x", JnMap{{p, 3}}, JnMap{{p, 5}}, 0)["anchorPercent"], 0);
}

TEST_F(AnchorMaps, AnchorFiguresOfTheEdgeCases) {
    const uint32_t p = art(u"P", 1, kM3);
    const uint32_t q = art(u"Q", 1, kM3 / 2);
    struct Case {
        const char* name;
        JnMap human, candidate;
        int64_t anchor, overlap, missing, extra;
        double humanCoverage, anchorCoverage;
        int nJa, ncp;
        size_t topMissing, topExtra;
    };
    // In "both sides" the human plan has P 1 m³ and Q 2 × 0.5 m³, 2 m³ in all, and the candidate
    // has P 2 m³. The overlap is P 1 and the missing part is Q 1. The extra part is P 1, so both
    // coverages are 0.5. An empty side gives coverages of 0, not a division by zero.
    const std::vector<Case> cases = {
        {"equal", {{p, 2}, {q, 1}}, {{p, 2}, {q, 1}}, 2500000000, 2500000000, 0, 0, 1.0, 1.0, 2, 3, 0, 0},
        {"empty candidate", {{p, 2}}, {}, 0, 0, 2 * kM3, 0, 0.0, 0.0, 0, 0, 1, 0},
        {"empty human", {}, {{q, 3}}, 1500000000, 0, 0, 1500000000, 0.0, 0.0, 1, 3, 0, 1},
        {"both sides", {{p, 1}, {q, 2}}, {{p, 2}}, 2 * kM3, kM3, kM3, kM3, 0.5, 0.5, 1, 2, 1, 1},
    };
    for (const Case& c : cases) {
        const Json j = anchorCompareJson(u"s", c.human, c.candidate, -1);
        EXPECT_EQ(j["anchorVfr"], c.anchor) << c.name;
        EXPECT_EQ(j["overlapVfr"], c.overlap) << c.name;
        EXPECT_EQ(j["missingHumanVfr"], c.missing) << c.name;
        EXPECT_EQ(j["extraAnchorVfr"], c.extra) << c.name;
        EXPECT_DOUBLE_EQ(j["humanCoverage"].get<double>(), c.humanCoverage) << c.name;
        EXPECT_DOUBLE_EQ(j["anchorCoverage"].get<double>(), c.anchorCoverage) << c.name;
        EXPECT_EQ(j["nJa"], c.nJa) << c.name;
        EXPECT_EQ(j["ncp"], c.ncp) << c.name;
        EXPECT_EQ(j["topMissingFromAnchor"].size(), c.topMissing) << c.name;
        EXPECT_EQ(j["topExtraInAnchor"].size(), c.topExtra) << c.name;
    }
}

// Coverage is 0, not a division by zero, when the candidate or the human
// plan has less than 1 mm³ (an article so small it truncates to nothing).
TEST_F(AnchorMaps, CoverageOfVolumesBelowOneCubicMillimetreIsZero) {
    // 1 piece × 1 mm³ / 4 pieces per unit truncates to 0 on both sides, so both volumes are 0.
    const uint32_t tiny = art(u"TINY", 4, 1);
    const Json j = anchorCompareJson(u"s", JnMap{{tiny, 1}}, JnMap{{tiny, 1}}, -1);
    EXPECT_EQ(j["anchorVfr"], 0);
    EXPECT_EQ(j["anchorCoverage"], 0.0);
    EXPECT_EQ(j["humanCoverage"], 0.0);
}

}  // namespace
