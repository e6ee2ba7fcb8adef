/*
 * Tests Ua, a unit of an article with a variant standing for a share of its pieces, an optional
 * order row and a section. Binding a unit to an OrderSheet row takes its pieces off that row's
 * balance and takes the row's receiver key. Unbinding gives the pieces back; dropping the binding
 * does not. Further tests cover the text form that fromText reads and payloadText writes, pairing
 * of partial units, binding to open rows, and the counts, section texts and labels that change
 * with the account set by useAccount.
 */
#include "load/ua.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/geometry.h"
#include "core/text.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "orders/order_sheet.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"

namespace {

// Articles whose unit splits in two halves: 4 pieces per unit (2 per half)
// and, for the quav rescale, 3 pieces per unit.
class UaTest : public MastersTest {
protected:
    // The unit master is cooked only after both articles exist. Each row i gets receiver key 10 +
    // i, and 8, 2 and 4 are each row's open pieces, which binding changes.
    void SetUp() override {
        useAccount(u"h7");
        sofa = article(u"sofa", 4);
        chair = article(u"chair", 4);
        theUeMaster.cook();
        sheet.rows.resize(3);
        for (uint32_t i = 0; i < 3; ++i) {
            sheet.rows[i].iRow = i;
            sheet.rows[i].rcvKey = 10 + i;
        }
        sheet.nRow = 3;
        sheet.bal = {8, 2, 4};
    }

    // Adds a 1000 x 800 x 900 catalog article and interns a unit entry with the given pieces and
    // split rule 1+1. It then points the article at that entry and refreshes after the rebind.
    static int32_t article(const WStr& name, int32_t pieces) {
        const int32_t ja = theArtMaster.addCatalogArt(name, 1000, 800, 900, 40000, 100000);
        const int32_t je = theEMaster.intern(pieces, 900, 40000, 100000, 0, 0,
                                             OrientedFootprint(1000, 800, OrientSet(3)), u"1+1", {});
        theArtMaster.rebindJe(ja, je);
        theArtMaster.refresh();
        return ja;
    }

    int32_t sofa = -1;
    int32_t chair = -1;
    OrderSheet sheet;
};

// Without a sheet the constructor only remembers the row, so the unit stays unbound with no
// receiver key. With the sheet, row 0 is bound, the remembered row is cleared, key 10 comes from
// the row, and the whole unit's 4 pieces take the balance from 8 to 4.
TEST_F(UaTest, ConstructorsSetTheirFieldsAndBindWhenASheetIsGiven) {
    const Ua plain(7u);
    EXPECT_EQ(plain.jue, 7u);
    EXPECT_EQ(plain.ja, -1);
    EXPECT_EQ(plain.qComplete, 1);
    EXPECT_TRUE(plain.qUnbound());
    EXPECT_EQ(plain.rowIndex(), -1);

    const Ua half(sofa, 1, 2, nullptr);
    EXPECT_EQ(half.variant(), 1);
    EXPECT_FALSE(half.qWhole());
    EXPECT_EQ(half.ncp(), 2);
    EXPECT_TRUE(half.qUnbound());
    EXPECT_EQ(half.rowIndex(), 2);
    EXPECT_EQ(half.jo(), -1);
    EXPECT_EQ(half.rqe(), kNoRcvUnitKey);

    const Ua whole(sofa, 2, 0, &sheet);
    EXPECT_TRUE(whole.qWhole());
    EXPECT_FALSE(whole.qUnbound());
    EXPECT_EQ(whole.jo(), 0);
    EXPECT_EQ(whole.rememberedRow, -1);
    EXPECT_EQ(whole.rqe(), 10u);
    EXPECT_EQ(sheet.bal[0], 4);
    EXPECT_EQ(whole.articleName(), u"sofa");
}

// The whole unit takes 4 pieces from a balance of 2, leaving -2. Unbinding adds them back and
// clears the section receiver key, which binding had left at 5. After dropBinding, the 4 pieces
// taken from row 2 stay taken.
TEST_F(UaTest, BindingThenUnbindingRestoresTheOpenQuantityAndDroppingDoesNot) {
    Ua ua(sofa, 2, -1, nullptr);
    ua.mSectionRqe = 5;
    ua.bindOrderRow(&sheet, 1);
    EXPECT_EQ(sheet.bal[1], -2);  // no check that the balance stays non-negative
    EXPECT_EQ(ua.mSectionRqe, 5u);
    ua.unbindOrderRow();
    EXPECT_EQ(sheet.bal[1], 2);
    EXPECT_TRUE(ua.qUnbound());
    EXPECT_EQ(ua.mSectionRqe, kNoRcvUnitKey);

    ua.bindOrderRow(&sheet, 2);
    ua.dropBinding();
    EXPECT_EQ(sheet.bal[2], 0);
    EXPECT_TRUE(ua.qUnbound());
    EXPECT_EQ(ua.rowIndex(), -1);
}

// Rows below zero, or at or past the sheet's three rows, leave the unit unbound and every balance
// untouched.
TEST_F(UaTest, BindingToARowPastTheSheetLeavesTheUnitUnboundAndTheBalancesAlone) {
    for (int32_t row : {-1, 3, 100}) {
        Ua ua(sofa, 2, -1, nullptr);
        ua.bindOrderRow(&sheet, row);
        EXPECT_TRUE(ua.qUnbound()) << row;
    }
    EXPECT_EQ(sheet.bal, (std::vector<int32_t>{8, 2, 4}));
}

// Rebinding keeps the row index, moves it to another sheet and changes no balance. Row 2 has no
// place in a one-row sheet, so that unit ends unbound, while a remembered row 0 binds and the
// balance stays 9.
TEST_F(UaTest, RebindToSheetMovesTheRowWithoutQuantitiesAndReportsTheFormerState) {
    OrderSheet small;
    small.rows.resize(1);
    small.nRow = 1;
    small.bal = {9};

    Ua bound(sofa, 2, 2, &sheet);
    EXPECT_FALSE(bound.rebindToSheet(&small));  // row 2 is past the smaller sheet
    EXPECT_TRUE(bound.qUnbound());
    EXPECT_EQ(bound.rowIndex(), -1);

    Ua remembered(sofa, 2, 0, nullptr);
    EXPECT_TRUE(remembered.rebindToSheet(&small));
    EXPECT_FALSE(remembered.qUnbound());
    EXPECT_EQ(remembered.jo(), 0);
    EXPECT_EQ(small.bal[0], 9);
}

struct TextCase {
    const char* name;
    const char16_t* account;
    const char16_t* text;
    int32_t section;
    int32_t row;
    uint8_t variant;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class UaTextTest : public UaTest, public testing::WithParamInterface<TextCase> {};

TEST_P(UaTextTest, ReadsSectionRowAndVariant) {
    const TextCase& c = GetParam();
    useAccount(c.account);
    // The text is section, underscore, article name, then pieces and an optional row after
    // semicolons. 2 of 4 pieces gives variant 1 and 4 gives variant 2; a missing section reads as
    // 0, and under vamo0 the row is not kept.
    const Ua ua = Ua::fromText(c.text);
    EXPECT_EQ(ua.ja, sofa);
    EXPECT_EQ(ua.iSection, c.section);
    EXPECT_EQ(ua.rowIndex(), c.row);
    EXPECT_EQ(ua.variant(), c.variant);
    EXPECT_TRUE(ua.qUnbound());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, UaTextTest,
    testing::Values(TextCase{"FourFieldsOutsideUnitLoad", u"h7", u"3_sofa;2;5", 3, 5, 1},
                    TextCase{"FourFieldsInUnitLoad", u"vamo0", u"3_sofa;2;5", 3, -1, 1},
                    TextCase{"NoSection", u"h7", u"sofa;4", 0, -1, 2},
                    TextCase{"SectionNoRow", u"h7", u"-1_sofa;4", -1, -1, 2}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// A text without a semicolon throws std::out_of_range; a non-numeric piece count, or a name no
// article has, throws std::invalid_argument.
TEST_F(UaTest, MalformedTextsThrowTheReadersErrors) {
    EXPECT_THROW(Ua::fromText(u"sofa"), std::out_of_range);
    EXPECT_THROW(Ua::fromText(u"3_sofa;x;1"), std::invalid_argument);
    EXPECT_THROW(Ua::fromText(u"3_table;2;1"), std::invalid_argument);
}

TEST_F(UaTest, TextFormRoundTripsAndRenumbersRows) {
    Ua ua(sofa, 1, 4, nullptr);
    ua.iSection = 3;
    // An empty row map writes the row as stored. A non-empty map renumbers it, so row 4 becomes 7,
    // and a map lacking the row throws std::out_of_range. Row -1 is written without a lookup, and
    // vamo0 leaves the row field out.
    EXPECT_EQ(ua.payloadText({}), u"3_sofa;2;4");
    EXPECT_EQ(ua.payloadText({{4, 7}}), u"3_sofa;2;7");
    EXPECT_THROW(ua.payloadText({{5, 7}}), std::out_of_range);
    EXPECT_EQ(Ua::fromText(ua.payloadText({})).payloadText({}), u"3_sofa;2;4");

    Ua free(sofa, 2, -1, nullptr);
    free.iSection = 0;
    EXPECT_EQ(free.payloadText({{1, 2}}), u"0_sofa;4;-1");
    useAccount(u"vamo0");
    EXPECT_EQ(free.payloadText({}), u"0_sofa;4");
}

TEST_F(UaTest, QuavRescalesItsTwoArticlesFromTheArticlesPieces) {
    const int32_t odd = article(u"41926357", 3);
    theArtMaster.at(odd).codeText = u"41926357";
    theUeMaster.cook();
    Ua ua(odd, 1, -1, nullptr);
    const int32_t perStep = gUeKeyNcp(ua.ue().key);
    // The h7 count must differ from 2 so the two accounts can be told apart.
    ASSERT_NE(perStep, 2);
    useAccount(u"quav");
    EXPECT_EQ(ua.ncp(), 2);  // 3 x 1 / 2 = 1.5, rounded half away from zero
    useAccount(u"h7");
    EXPECT_EQ(ua.ncp(), perStep);
}

TEST_F(UaTest, PartialUnitsCompleteOnlyWithTheirComplementInTheSameSectionAndRow) {
    const Ua a(sofa, 1, 2, nullptr);
    const Ua b(sofa, 1, 2, nullptr);
    const Ua otherRow(sofa, 1, 1, nullptr);
    const Ua whole(sofa, 2, 2, nullptr);
    const Ua otherArticle(chair, 1, 2, nullptr);
    // Two halves of one article complete each other only with the same section and row; a whole
    // unit or another article never completes a half.
    EXPECT_TRUE(a.qCompletes(0, b, 0));
    EXPECT_FALSE(a.qCompletes(0, b, 1));
    EXPECT_FALSE(a.qCompletes(0, otherRow, 0));
    EXPECT_FALSE(a.qCompletes(0, whole, 0));
    EXPECT_FALSE(a.qCompletes(0, otherArticle, 0));
}

TEST_F(UaTest, OpenRowBindingSkipsRowsWithoutAWholeUnitAndPairsHalves) {
    Ua half1(sofa, 1, -1, nullptr);
    Ua whole(chair, 2, -1, nullptr);
    Ua half2(sofa, 1, -1, nullptr);
    // Each article maps to (row, open pieces) pairs, tried in list order. Row 1 offers 2 pieces,
    // less than a 4-piece unit, so the first half goes to row 0 and its complement follows, taking
    // row 0 from 8 to 4. The chair takes row 2 from 4 to 0, and the sheet balances match.
    OpenRowsByJa open{{sofa, {{1, 2}, {0, 8}}}, {chair, {{2, 4}}}};
    bindUnitsToOpenRows({&half1, &whole, &half2}, &sheet, open);
    EXPECT_EQ(half1.jo(), 0);  // row 1 holds only half a unit
    EXPECT_EQ(half2.jo(), 0);  // the complement follows to the same row
    EXPECT_EQ(whole.jo(), 2);
    EXPECT_EQ(open[sofa][0].second, 2);
    EXPECT_EQ(open[sofa][1].second, 4);
    EXPECT_EQ(sheet.bal, (std::vector<int32_t>{4, 2, 0}));
}

TEST_F(UaTest, PlaceholdersMatchByEntryAndCount) {
    Ua ua(sofa, 1, -1, nullptr);
    const uint32_t je = ua.je();
    // With its article index cleared, the unit is a placeholder for its entry; a count, when
    // given, must equal its 2 pieces.
    ua.ja = -1;
    EXPECT_TRUE(ua.qPlaceholderFor(je));
    EXPECT_TRUE(ua.qPlaceholderFor(je, 2));
    EXPECT_FALSE(ua.qPlaceholderFor(je, 4));
    EXPECT_FALSE(ua.qPlaceholderFor(je + 1));
}

TEST_F(UaTest, AssignSectionTakesTheOnlyReceiverKeyOfItsSection) {
    Ua ua(7u);
    const std::vector<std::vector<RcvUnitKey>> routes{{4}, {5, 6}};
    // A section with exactly one receiver key gives the unit that key; a section with two keys, or
    // section -1, leaves none. The section index is stored either way.
    ua.assignSection(routes, 0);
    EXPECT_EQ(ua.mSectionRqe, 4u);
    ua.assignSection(routes, 1);
    EXPECT_EQ(ua.mSectionRqe, kNoRcvUnitKey);
    ua.assignSection(routes, -1);
    EXPECT_EQ(ua.iSection, -1);
    EXPECT_EQ(ua.mSectionRqe, kNoRcvUnitKey);
}

}  // namespace

// ---- Display texts -------------------------------------------------------------

TEST_F(UaTest, SectionTextsByAccount) {
    struct Case {
        const char16_t* account;
        int32_t section;
        const char16_t* text;
    };
    const Case cases[] = {
        {u"h7", -1, u""},    {u"h7", 0, u"I"},    {u"h7", 18, u"XIX"},  {u"h7", 19, u"XX"}, {u"h7", 20, u""},
        {u"gort", -1, u""},  {u"gort", 0, u"A"},  {u"gort", 26, u"AA"}, {u"vamo0", 1, u"II"},
    };
    for (const Case& c : cases) {
        useAccount(c.account);
        EXPECT_EQ(sectionText(c.section), WStr(c.text)) << wstrToUtf8(c.account) << " " << c.section;
        Ua ua(sofa, 2, -1, nullptr);
        ua.iSection = c.section;
        EXPECT_EQ(ua.sectionText(nullptr), WStr(c.text));
    }
}

// Labels show the short name and, by account, how much of a unit it is.
TEST_F(UaTest, LabelsByAccountAndShare) {
    // 30 pieces in three steps of 10 ("2+1"), and in two halves of 15.
    const int32_t thirds = article(u"thirds", 30);
    const int32_t halves = article(u"halves", 30);
    // Both articles start as 30-piece units split 1+1; thirds is then rebound to an entry split
    // 2+1, so its variants 1 to 3 are thirds of a unit.
    const int32_t je = theEMaster.intern(30, 900, 40000, 100000, 0, 0, OrientedFootprint(900, 800, OrientSet(3)),
                                         u"2+1", {});
    theArtMaster.rebindJe(thirds, je);
    theArtMaster.refresh();
    theArtMaster.at(thirds).shortName = u"三人沙发";
    theUeMaster.cook();

    struct Case {
        const char16_t* account;
        int32_t ja;
        uint8_t variant;
        const char16_t* label;
    };
    // quav and gort add the share as a fraction and leave a whole unit bare. benk adds a mark by
    // share, vamo0 adds the piece count (30 for a whole of thirds, 15 for a half), and h7 shows
    // only the name.
    const Case cases[] = {
        {u"quav", thirds, 3, u"三人沙发"},         {u"quav", thirds, 2, u"三人沙发 2/3"},
        {u"quav", halves, 1, u"halves 1/2"},       {u"quav", thirds, 1, u"三人沙发 1/3"},
        {u"benk", thirds, 3, u"三人沙发(整)"},     {u"benk", thirds, 2, u"三人沙发(半+)"},
        {u"benk", halves, 1, u"halves(半)"},       {u"benk", thirds, 1, u"三人沙发(半-)"},
        {u"gort", thirds, 3, u"三人沙发"},         {u"gort", thirds, 2, u"三人沙发 2/3"},
        {u"gort", halves, 1, u"halves 1/2"},       {u"vamo0", thirds, 3, u"三人沙发 30"},
        {u"vamo0", halves, 1, u"halves 15"},       {u"h7", halves, 1, u"halves"},
    };
    for (const Case& c : cases) {
        useAccount(c.account);
        const Ua ua(c.ja, c.variant, -1, nullptr);
        EXPECT_EQ(ua.label(false, nullptr), WStr(c.label)) << wstrToUtf8(c.account) << " " << int(c.variant);
    }
}

TEST_F(UaTest, LabelWithSectionPutsTheSectionTextFirst) {
    Ua ua(sofa, 2, -1, nullptr);
    ua.iSection = 1;
    // The section flag puts the section text and an underscore first; section -1 has an empty
    // text, leaving only the underscore.
    EXPECT_EQ(ua.label(true, nullptr), u"II_sofa");
    ua.iSection = -1;
    EXPECT_EQ(ua.label(true, nullptr), u"_sofa");
    // A placeholder unit has no name.
    Ua placeholder(ua.jue);
    EXPECT_EQ(placeholder.label(false, nullptr), u"");
}
