/*
 * Checks how article counts convert to unit-entry counts, pieces and box types, and how volume and
 * weight totals derive from them. It also covers rounding and stepping piece counts, the request
 * lists of skeleton assembly, and reading article-count cells from a sheet. The count-combination
 * builder is tested last, including its limits. The fixture helper article adds catalog rows one
 * at a time, each backed by an interned entry. Rows built with the same entry arguments share one
 * entry, which several tests depend on.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/jn_list.h"
#include "masters/art_master.h"
#include "masters/art_quantities.h"
#include "masters/count_combinations.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "solver/stacks/d_master.h"
#include "workbook/exl.h"
#include "workbook/exl_fixture.h"

namespace {

class ArtQuantitiesTest : public MastersTest {
protected:
    // An article of ncp pieces per unit with the split rule.
    static int32_t article(const WStr& code, int32_t ncp, const WStr& rule, int16_t l = 1200, int32_t weight = 240000) {
        Art a;
        // The new row's ja is its position in arts, so the returned index addresses it directly.
        a.ja = static_cast<int32_t>(theArtMaster.arts.size());
        a.nArtKey = theArtMaster.nextKey();
        a.setName(code);
        a.codeText = code;
        a.je = theEMaster.intern(ncp, 1500, weight, 1000000, 150, 20000, OrientedFootprint(l, 1000, OrientSet{3}),
                                 rule, {});
        a.resetT();
        theArtMaster.append(a);
        // Refreshes after each append so that jer and the name lookups include the new row.
        theArtMaster.refresh();
        return a.ja;
    }
};

TEST_F(ArtQuantitiesTest, ConversionsBetweenArticlesAndEntries) {
    const int32_t a = article(u"10000001", 6, u"2");
    const int32_t b = article(u"10000002", 6, u"2");  // the same unit as a
    const int32_t c = article(u"10000003", 4, u"1", 1100);
    const int32_t je = theArtMaster.jer[static_cast<size_t>(a)];
    EXPECT_EQ(theArtMaster.jer[static_cast<size_t>(b)], je);
    // a and b share one entry, so their 3 and 4 merge into a single pair of 7.
    EXPECT_EQ(jeCountsOf({{static_cast<uint32_t>(a), 3}, {static_cast<uint32_t>(b), 4}}),
              (JnVec{{static_cast<uint32_t>(je), 7}}));
    // The pair with a zero count is dropped, leaving 2 of the 3 keys.
    EXPECT_EQ(jeCountMapOf({{0, 3}, {1, 0}, {2, 5}}).size(), 2u);
    // c has 4 pieces per unit, so 3 units are 12 pieces.
    EXPECT_EQ(piecesOf({{static_cast<uint32_t>(c), 3}}), (JnVec{{static_cast<uint32_t>(c), 12}}));

    JnMap counts = {{static_cast<uint32_t>(a), 13}, {static_cast<uint32_t>(c), 3}};
    // a's 13 pieces round down to 12, two units of 6; c's 3 pieces drop out because 3 is less than
    // its 4 pieces per unit.
    roundDownToUnits(counts);
    EXPECT_EQ(counts, (JnMap{{static_cast<uint32_t>(a), 12}}));  // 3 of 4 pieces make no unit

    // a and b share an entry, so three articles give two entries.
    const ArtJeList list = artJeListOf({static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c)});
    EXPECT_EQ(list.jes->size(), 2u);
    EXPECT_EQ(list.jds->size(), 2u);
    // The entry's count is given to every article that uses the entry.
    EXPECT_EQ(artMapOfJeMap({{static_cast<uint32_t>(je), 7}}),
              (std::map<uint32_t, uint8_t>{{static_cast<uint32_t>(a), 7}, {static_cast<uint32_t>(b), 7}}));
    EXPECT_EQ(fullUnitCountMap({{static_cast<uint32_t>(je), 5}}), (JnMap{{static_cast<uint32_t>(je), 2}}));
}

TEST_F(ArtQuantitiesTest, StepPieces) {
    struct Case {
        int32_t pieces;
        int32_t up, down;
    };
    // With a step of 100, up moves to the next multiple above, and an exact multiple moves a whole
    // step (200 goes to 300); down moves to the multiple below but never below 0.
    const Case cases[] = {{200, 300, 100}, {160, 200, 100}, {60, 100, 0}, {0, 100, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(stepPieces(c.pieces, 100, true), c.up) << c.pieces;
        EXPECT_EQ(stepPieces(c.pieces, 100, false), c.down) << c.pieces;
    }
}

TEST_F(ArtQuantitiesTest, VariantStepsOfPieceCounts) {
    const int32_t a = article(u"10000001", 12, u"4");
    const Art& art = theArtMaster.at(a);
    // 12 pieces in 4 steps is 3 pieces a step: 6 is step 2, 12 is step 4, and 5, which is not a
    // multiple of 3, is no step.
    EXPECT_EQ(art.variantStepFor(6), 2);
    EXPECT_EQ(art.variantStepFor(5), 0);
    EXPECT_EQ(art.variantStepFor(12), 4);
    // 40 pieces are more than one full unit and map to 4, the rule's number of steps.
    EXPECT_EQ(variantStepsOf({{static_cast<uint32_t>(a), 40}}), (std::map<uint32_t, uint8_t>{{static_cast<uint32_t>(a), 4}}));
    EXPECT_EQ(variantStepsOf({{static_cast<uint32_t>(a), 9}}), (std::map<uint32_t, uint8_t>{{static_cast<uint32_t>(a), 3}}));
    // Steps by height: 1500 mm with a 150 mm base, quarters of 1350 mm.
    const int32_t b = article(u"10000002", 12, u"4", 1100);
    // A quarter of 1350 mm is 337.5 mm, so a height of 825 is 150 + 2 × 337.5, which is a's step
    // 2.
    EXPECT_EQ(variantStepsByHeight({{static_cast<uint32_t>(a), 4}, {static_cast<uint32_t>(b), 1}}, 825),
              (std::map<uint32_t, uint8_t>{{static_cast<uint32_t>(a), 2}}));  // b's one step is lower
}

TEST_F(ArtQuantitiesTest, BoxTypesAndGrossTotals) {
    const int32_t a = article(u"10000001", 2, u"2");
    // The zero-count pair is dropped, leaving only a's box type with its 3.
    EXPECT_EQ(jtCountsOf({{static_cast<uint32_t>(a), 3}, {static_cast<uint32_t>(a) + 1, 0}}),
              (std::vector<std::pair<int32_t, int32_t>>{{theArtMaster.at(a).jt, 3}}));
    EXPECT_EQ(boxWeightSum({{static_cast<uint32_t>(a), 3}}), 0);  // the default box type weighs nothing
    const int64_t gross = theEMaster.at(theArtMaster.jer[0]).volGross;
    // The two lists add up to 3 of a, so the total is 3 × its gross volume and 3 × 240000 g.
    EXPECT_EQ(listsGrossVolWt({{{static_cast<uint32_t>(a), 2}}, {{static_cast<uint32_t>(a), 1}}}),
              VolWt(3 * gross, 3 * 240000));
}

TEST_F(ArtQuantitiesTest, TotalsDivideTermByTerm) {
    const int32_t a = article(u"10000001", 2, u"2");
    const int64_t v = theEMaster.at(theArtMaster.jer[0]).volNet;
    // Each term is divided by a's 2 pieces per unit: 5 gives v × 5 / 2, with the division last.
    EXPECT_EQ(articleVolumeSum({{static_cast<uint32_t>(a), 5}}, 0), v * 5 / 2);
    EXPECT_EQ(entryVolumeSum({{static_cast<uint32_t>(a), 5}}), v * 5 / 2);
    EXPECT_EQ(articleWeightSum({{static_cast<uint32_t>(a), 5}}, 0), 240000 * 5 / 2);
    // A count of 3 here gives 3 × 240000 = 720000, with no division by the 2 pieces per unit.
    EXPECT_EQ(listsWeightSum({{{static_cast<uint32_t>(a), 3}}}, 0), 720000);
    EXPECT_EQ(articleVolWt({{static_cast<uint32_t>(a), 2}}), VolWt(2 * v, 480000));
    // Own figures count only in mode 1.
    theArtMaster.at(a).wtOwn = 1000;
    theArtMaster.at(a).qWtOwn = 1;
    // In mode 1 the own weight of 1000 replaces 240000: 4 / 2 × 1000 = 2000; in mode 0 it is 4 / 2
    // × 240000.
    EXPECT_EQ(articleWeightSum({{static_cast<uint32_t>(a), 4}}, 1), 2000);
    EXPECT_EQ(articleWeightSum({{static_cast<uint32_t>(a), 4}}, 0), 480000);
}

TEST_F(ArtQuantitiesTest, RequestListsOfSkeletonAssembly) {
    const auto a = static_cast<uint32_t>(article(u"10000001", 6, u"2"));
    const auto b = static_cast<uint32_t>(article(u"10000002", 6, u"2"));  // the same unit as a
    const auto c = static_cast<uint32_t>(article(u"10000003", 4, u"1", 1100));
    const auto je = static_cast<uint32_t>(theArtMaster.jer[a]);
    const auto jeC = static_cast<uint32_t>(theArtMaster.jer[c]);
    // A unit type whose counts add up to 0 keeps its pair; the interned list
    // leaves it out, so a list of zero counts is the empty list.
    EXPECT_EQ(jaToJeVec({{c, 0}, {a, 2}, {b, 3}}), (JnVec{{je, 5}, {jeC, 0}}));
    EXPECT_EQ(JnList::fromVec(jaToJeVec({{c, 0}, {a, 0}})), JnList::empty());
    // An empty section maps to the shared empty list.
    EXPECT_EQ(jeListsOfSections({{{a, 2}}, {}}), (std::vector<const JnList*>{JnList::one(je, 2), JnList::empty()}));
    EXPECT_EQ(jaToJeMap({{a, 2}, {b, 0}, {c, 0}}), (JnMap{{je, 2}}));
    EXPECT_EQ(jeListOfJaMap({{a, 2}, {b, 1}}), JnList::one(je, 3));
    // Order and repeats are kept: 3 × 4 = 12, 1 × 6 = 6, 1 × 4 = 4.
    EXPECT_EQ(jaPiecesVec({{c, 3}, {a, 1}, {c, 1}}), (JnVec{{c, 12}, {a, 6}, {c, 4}}));
    // Whole grams past 32 bits; own weights count in mode 1 only.
    EXPECT_EQ(gJnVecsWeight({{{a, 5000}}, {{b, 5000}}}, 0), int64_t{10000} * 240000);
    theArtMaster.at(static_cast<int32_t>(a)).wtOwn = 1000;
    theArtMaster.at(static_cast<int32_t>(a)).qWtOwn = 1;
    // In mode 1, a counts 3 × its own 1000 and b keeps its 240000.
    EXPECT_EQ(gJnVecsWeight({{{a, 3}, {b, 1}}}, 1), 3 * 1000 + 240000);
    EXPECT_EQ(gJnVecsWeight({{{a, 3}, {b, 1}}}, 0), 4 * 240000);
}

// Pairs the workbook fixture with MastersScope so the master data lives as long as the test.
class ArticleCountCellsTest : public ExlTest {
    MastersScope scope_;
};

TEST_F(ArticleCountCellsTest, OneBadCellIsSkippedAndTheRowCursorStillPassesAllCells) {
    for (const char16_t* code : {u"10230011", u"10230028"}) {
        Art a;
        a.codeText = code;
        a.setName(code);
        a.nArtKey = theArtMaster.nextKey();
        a.ja = static_cast<int32_t>(theArtMaster.arts.size());
        a.je = theEMaster.internPiece(600, 400, 300, 1000, 0);
        theArtMaster.append(a);
    }
    theArtMaster.refresh();
    const WStr path = newBook("counts.xlsx");
    Exl sheet(ExlRef(path, 0));
    // The number in row 2 is how many cells follow, so rows 3 to 7 are read.
    sheet.setNumber(2, 1, 5);
    sheet.setText(3, 1, u"10230011-4");
    sheet.setText(4, 1, u"1023");         // too short
    sheet.setText(5, 1, u"10230028-x");   // no count
    sheet.setText(6, 1, u"99999999-3");   // no such article
    sheet.setText(7, 1, u"10230028-7");
    sheet.setText(8, 1, u"10230011-1");   // below the five cells: not read
    int32_t row = 2;
    const JnMap counts = readArticleCountCells(sheet, row, 1);
    EXPECT_EQ(counts, (JnMap{{0, 4}, {1, 7}}));
    // The cursor moves past all five cells to row 8, although three of them are skipped.
    EXPECT_EQ(row, 8);
    const std::vector<std::string> logged = log_.take();
    // The unknown article is skipped without a log line; the short code and the missing count each
    // log one line, and row index 4 is reported as row 5.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("row 5"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("invalid string position"), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("invalid stoi argument"), std::string::npos) << logged[1];
}

// ---- Count combinations --------------------------------------------------------

TEST_F(ArtQuantitiesTest, CountCombinationsUnderACap) {
    const int32_t a = theArtMaster.addCatalogArt(u"a", 1000, 1000, 1000, 100000, 0);  // 1 m³, 100 kg
    const int32_t b = theArtMaster.addCatalogArt(u"b", 1000, 1000, 500, 50000, 0);    // 0.5 m³, 50 kg
    const VolWt unlimited(INT64_MAX / 2, INT32_MAX / 2);

    // With no articles, the only combination is the zero one.
    const CountCombinations none = countCombinations({}, unlimited);
    EXPECT_TRUE(none.jas->empty());
    EXPECT_EQ(none.combos, (std::vector<uint64_t>{0}));

    const CountCombinations all = countCombinations({{a, 2}, {b, 1}}, unlimited);
    // The articles are ordered by count, so b (1) comes before a (2).
    EXPECT_EQ(*all.jas, (std::vector<uint32_t>{static_cast<uint32_t>(b), static_cast<uint32_t>(a)}));  // by count
    // (2 + 1) × (1 + 1) = 6 combinations, of which only the first is zero.
    ASSERT_EQ(all.combos.size(), 6u);
    EXPECT_EQ(all.combos.front(), 0u);
    for (size_t i = 1; i < all.combos.size(); ++i) EXPECT_NE(all.combos[i], 0u);

    // A volume cap of 100 fits no article, leaving only the zero combination.
    EXPECT_EQ(countCombinations({{a, 2}, {b, 1}}, VolWt(100, 1000000)).combos, (std::vector<uint64_t>{0}));
    // The weight ends the loop although the volume still fits: only b once.
    const CountCombinations heavy = countCombinations({{a, 2}, {b, 1}}, VolWt(int64_t{10} * 1000000000, 60000));
    EXPECT_EQ(heavy.combos, (std::vector<uint64_t>{0, 1}));
    EXPECT_TRUE(heavy.error.empty());
}

TEST_F(ArtQuantitiesTest, CountCombinationsRefuseWhatThePackingCannotHold) {
    std::vector<std::pair<int32_t, int32_t>> nine;
    for (int i = 0; i < 9; ++i) nine.emplace_back(theArtMaster.addCatalogArt(u"p" + WStr(1, u'a' + i), 100, 100, 100, 1, 0), 1);
    // Nine articles exceed the builder's limit of eight, so it returns an error and no
    // combinations.
    const CountCombinations tooMany = countCombinations(nine, VolWt(1, 1));
    EXPECT_TRUE(tooMany.combos.empty());
    EXPECT_NE(tooMany.error.find("at most 8"), std::string::npos) << tooMany.error;

    // A count of 256 for one article is refused as well.
    const CountCombinations tooLarge = countCombinations({{nine[0].first, 256}}, VolWt(1, 1));
    EXPECT_TRUE(tooLarge.combos.empty());
    EXPECT_NE(tooLarge.error.find("256"), std::string::npos) << tooLarge.error;

    nine.pop_back();  // eight articles, each at most once: 256 words
    EXPECT_EQ(countCombinations(nine, VolWt(INT64_MAX / 2, INT32_MAX / 2)).combos.size(), 256u);
}

}  // namespace
