/*
 * Tests the label texts drawn for blocks: grid and orientation fragments, summary rows for gridded
 * layers, merging of consecutive single-unit rows, single-unit labels, and the way baZxtGroups
 * gathers blocks into groups. The fixture builds blocks of the furniture world, inserts them into
 * a BaMap and checks that they fit the deck before labelling them. Each case switches global state
 * (chineseUi, isQuav, the orientation-word setting) before the call it checks. SetUp copies
 * theSettings after the world is ready, and TearDown writes that copy back.
 */
#include "drawing/zxt_groups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "core/text.h"
#include "solver/skeleton/ba_world.h"

namespace {

// Blocks of the furniture world labelled under the H7 account (a label is the
// article's short name); the drawing settings are put back afterwards.
class ZxtTest : public BaWorld {
protected:
    // The world is set up first and the settings are copied afterwards, so TearDown restores the
    // state each test started from; tests begin with Chinese texts and switch chineseUi off
    // themselves where they need English.
    void SetUp() override {
        BaWorld::SetUp();
        saved_ = theSettings;
        theAccountProfile.chineseUi = true;
    }
    void TearDown() override { theSettings = saved_; }

    // With this setting off, zxtOrientText gives an empty text whatever the direction, so the
    // labels carry no Long or Cross word.
    static void orientWords(bool on) { theSettings.zxtEmf.qUnitOrientText.value = on; }

    // Keeps only the texts so that cases compare label lists without their lines, boxes or single
    // flags.
    static std::vector<WStr> textsOf(const std::vector<ZxtLabel>& labels) {
        std::vector<WStr> out;
        for (const ZxtLabel& l : labels) out.push_back(l.text);
        return out;
    }

    // A block of one whole unit of the article.
    Ba single(int32_t ja, const BlockPos& pos) {
        // One unit element holding the one unit, laid out and placed at pos; the fifth BlockPos
        // value is the height of the block's bottom (a chair at 900 stands on a 900 high one).
        const Ua u = unit(ja);
        return blockAt(layoutOf({ueOf(u)}, {u}), pos);
    }

    // The texts of every group of the map, group by group.
    static std::vector<std::vector<WStr>> groupTexts(BaMap& map, bool consolidate) {
        // Groups come in baZxtGroups' order, and each is labelled with both name options off and
        // the given consolidate flag.
        std::vector<std::vector<WStr>> out;
        for (const ZxtGroup& g : baZxtGroups(map))
            out.push_back(textsOf(zxtGroupLabels(g, map, false, false, consolidate, nullptr)));
        return out;
    }

    // The deck the test maps stand in.
    static Cuboid deck() { return Cuboid(0, 0, 0, 2400, 12000, 2700); }

private:
    Settings saved_;
};

// Converts to UTF-8 so that failing comparisons of Chinese texts print readably.
std::string utf8(const WStr& text) { return wstrToUtf8(text); }

// A count of 1 is left out of the grid text: columns and rows carry their word, tiers follow a
// bare "x", and an all-one grid gives the empty string; for example 2, 3, 4 gives " 2列x3排x4". The
// English forms put spaces around the "x" only between words.
TEST_F(ZxtTest, GridAndOrientationTexts) {
    struct Case {
        bool chinese;
        int32_t columns, rows, tiers;
        const char16_t* grid;
    };
    const Case cases[] = {
        {true, 1, 1, 1, u""},
        {true, 3, 2, 1, u" 3列x2排"},
        {true, 2, 1, 2, u" 2列x2"},
        {true, 1, 2, 1, u" 2排"},
        {true, 1, 1, 3, u" x3"},
        {true, 2, 3, 4, u" 2列x3排x4"},
        {false, 3, 2, 1, u" 3 columns x 2 rows"},
        {false, 2, 1, 2, u" 2 columns x 2"},
        {false, 1, 2, 1, u" 2 rows"},
        {false, 1, 1, 3, u" x3"},
        {false, 1, 2, 5, u" 2 rows x 5"},
    };
    for (const Case& c : cases) {
        theAccountProfile.chineseUi = c.chinese;
        EXPECT_EQ(zxtGridText(c.columns, c.rows, c.tiers), WStr(c.grid)) << c.columns << c.rows << c.tiers;
    }

    // With the words on, true gives the Long word and false the Cross word, in the language
    // chineseUi selects.
    orientWords(false);
    EXPECT_EQ(zxtOrientText(true), u"");
    orientWords(true);
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(zxtOrientText(true), u" 纵");
    EXPECT_EQ(zxtOrientText(false), u" 横");
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(zxtOrientText(true), u" Long");
    EXPECT_EQ(zxtOrientText(false), u" Cross");
}

// A summary row is neither single nor merged away, keeps the height it is given (900 here) in y,
// and its label text is built from the unit labels, the orientation word and the grid.
TEST_F(ZxtTest, SummaryRowsAndTheirLabels) {
    const std::vector<WStr> mixed = {u"UTTOP", u"UTALT", u"UTTOP", u"UTALT", u"UTTOP", u"UTALT"};
    struct Case {
        const char* name;
        bool orient;
        bool chinese;
        std::vector<WStr> labels;
        int32_t columns, rows, tiers;
        bool isLong, raised;
        WStr text;
        std::vector<WStr> lines;
    };
    // One distinct label gives "label grid;" with no line breaks; several give counts in
    // parentheses, UTTOP before UTALT as the list has them, and the lines split after each entry
    // with the grid on the last line. A raised row wraps the text in "^" before the semicolon; a
    // 1x1x1 grid adds nothing after the parentheses.
    const std::vector<Case> cases = {
        {"one label", false, true, {u"UTTOP", u"UTTOP", u"UTTOP", u"UTTOP"}, 2, 1, 2, false, false,
         u"UTTOP 2列x2;", {}},
        {"one label, Long", true, true, {u"UTTOP", u"UTTOP"}, 1, 2, 1, true, false, u"UTTOP 纵 2排;", {}},
        {"one label, English", true, false, {u"UTTOP", u"UTTOP", u"UTTOP", u"UTTOP"}, 2, 1, 2, false, false,
         u"UTTOP Cross 2 columns x 2;", {}},
        {"one label, Long, English", true, false, {u"UTTOP", u"UTTOP"}, 1, 2, 1, true, false, u"UTTOP Long 2 rows;",
         {}},
        {"two labels", false, true, mixed, 3, 2, 1, false, false, u"(UTTOPx3,UTALTx3) 3列x2排;",
         {u"(UTTOPx3,", u"UTALTx3)", u"3列x2排;"}},
        {"two labels, Cross", true, true, mixed, 3, 2, 1, false, false, u"(UTTOPx3,UTALTx3) 横 3列x2排;",
         {u"(UTTOPx3,", u"UTALTx3)", u"横 3列x2排;"}},
        {"three labels, raised", false, true, {u"a", u"b", u"b", u"c"}, 2, 2, 1, false, true,
         u"^(ax1,bx2,cx1) 2列x2排^;", {u"^(ax1,", u"bx2,", u"cx1)", u"2列x2排^;"}},
        {"no header", false, true, {u"a", u"b"}, 1, 1, 1, false, false, u"(ax1,bx1);", {u"(ax1,", u"bx1);"}},
    };
    for (const Case& c : cases) {
        orientWords(c.orient);
        theAccountProfile.chineseUi = c.chinese;
        const ZxtRow row = zxtSummaryRow(c.labels, c.isLong, c.columns, c.rows, c.tiers, 900, c.raised);
        EXPECT_TRUE(row.summary && !row.single) << c.name;
        EXPECT_EQ(row.y, 900) << c.name;
        const ZxtLabel label = zxtLabelOf(row);
        EXPECT_EQ(utf8(label.text), utf8(c.text)) << c.name;
        EXPECT_EQ(label.lines, c.lines) << c.name;
        EXPECT_FALSE(label.single) << c.name;
    }
}

// zxtFinishRows(rows, true) merges a run of rows with equal text into one "text xN;" only when
// every row is single and their heights are all equal or all rising; a run that goes up then down
// or level then up stays as separate rows. A summary row is never merged and breaks a run, raised
// and plain rows do not merge, and under isQuav texts with a fraction are not merged; without
// consolidation each row gives its own label.
TEST_F(ZxtTest, ConsolidationMergesRunsThatShareAHeightOrRise) {
    struct In {
        const char16_t* text;
        int16_t y;
        bool summary = false;
        bool raised = false;
    };
    struct Case {
        const char* name;
        std::vector<In> rows;
        std::vector<WStr> labels;
        bool quav = false;
    };
    const std::vector<Case> cases = {
        {"one height", {{u"A", 0}, {u"A", 0}}, {u"A x2;"}},
        {"rising", {{u"A", 0}, {u"A", 900}, {u"A", 1800}}, {u"A x3;"}},
        {"up, then down", {{u"A", 0}, {u"A", 900}, {u"A", 0}}, {u"A;", u"A;", u"A;"}},
        {"level, then up", {{u"A", 0}, {u"A", 0}, {u"A", 900}}, {u"A;", u"A;", u"A;"}},
        {"raised differs", {{u"A", 0}, {u"A", 900, false, true}}, {u"A;", u"^A^;"}},
        {"raised run", {{u"A", 900, false, true}, {u"A", 1800, false, true}}, {u"^A x2^;"}},
        {"a summary between", {{u"A", 0}, {u"A", 900, true}, {u"A", 1800}}, {u"A;", u"A;", u"A;"}},
        {"summaries stay", {{u"A", 0, true}, {u"A", 900, true}}, {u"A;", u"A;"}},
        {"texts differ", {{u"A", 0}, {u"B", 900}, {u"A", 1800}}, {u"A;", u"B;", u"A;"}},
        {"a run, then another", {{u"A", 0}, {u"A", 900}, {u"B", 1800}, {u"B", 2700}}, {u"A x2;", u"B x2;"}},
        {"fractions elsewhere", {{u"A 1/2", 0}, {u"A 1/2", 900}}, {u"A 1/2 x2;"}},
        {"fractions under quav", {{u"A 1/2", 0}, {u"A 1/2", 900}}, {u"A 1/2;", u"A 1/2;"}, true},
    };
    for (const Case& c : cases) {
        theAccountProfile.isQuav = c.quav;
        std::vector<ZxtRow> rows;
        for (const In& in : c.rows) {
            // single is the opposite of summary, and the box spans the height y to y + 900 (the
            // third and sixth Cuboid values).
            ZxtRow r;
            r.text = in.text;
            r.y = in.y;
            r.summary = in.summary;
            r.raised = in.raised;
            r.single = !in.summary;
            r.box = Cuboid(0, 0, in.y, 100, 100, static_cast<int16_t>(in.y + 900));
            rows.push_back(r);
        }
        EXPECT_EQ(textsOf(zxtFinishRows(rows, true)), c.labels) << c.name;
        EXPECT_EQ(textsOf(zxtFinishRows(rows, false)).size(), rows.size()) << c.name;
    }
    // Put back so that the rest of this test and later tests do not run under the quav rules.
    theAccountProfile.isQuav = false;

    // A merged row keeps the first row's height and box and names no single unit.
    std::vector<ZxtRow> two(2);
    two[0].text = two[1].text = u"A";
    two[0].single = two[1].single = true;
    two[0].box = Cuboid(0, 0, 0, 100, 100, 900);
    two[1].box = Cuboid(0, 0, 900, 100, 100, 1800);
    two[1].y = 900;
    // The merged row takes the first row's box and height as they are, not a box around both rows,
    // and is no longer single.
    const std::vector<ZxtRow> merged = zxtConsolidateRows(two);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].box, two[0].box);
    EXPECT_EQ(merged[0].y, 0);
    EXPECT_FALSE(merged[0].single);
}

// A label of one whole unit is single, its box is the unit's box (900 high here), and its
// orientation word follows the block's footprint: 1200 by 1000 gives the Cross word, 1000 by 1200
// the Long one.
TEST_F(ZxtTest, SingleUnitRowsNameTheirUnitAndOrientation) {
    orientWords(true);
    BaMap map;
    const uint32_t cross = baMapInsert(map, single(sofa, BlockPos{0, 0, 1200, 1000, 0}));
    const uint32_t along = baMapInsert(map, single(sofa, BlockPos{1200, 0, 2200, 1200, 0}));
    ASSERT_TRUE(blocksFit(map, deck()));
    const std::vector<ZxtLabel> a = zxtGroupLabels({cross}, map, false, false, true, nullptr);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(utf8(a[0].text), "sofa 横;");
    EXPECT_TRUE(a[0].single);
    EXPECT_EQ(a[0].box, Cuboid(0, 0, 0, 1200, 1000, 900));
    EXPECT_EQ(utf8(zxtGroupLabels({along}, map, false, false, true, nullptr)[0].text), "sofa 纵;");
    // The label options reach the unit labels: the section, then the name first.
    EXPECT_EQ(utf8(zxtGroupLabels({cross}, map, true, true, false, nullptr)[0].text), "sofa I_sofa 横;");
    // The block's own entries are those of a group of its own.
    EXPECT_EQ(map.at(cross).groupLines(false, false, true, nullptr), a);
    // An id missing from the map makes the call throw std::out_of_range.
    EXPECT_THROW(zxtGroupLabels({cross, 12345}, map, false, false, true, nullptr), std::out_of_range);
}

// A gridded layer gives one summary row, and a unit standing on the grid gives its own raised row.
// Two single blocks stacked at 0 and 900 give one row each without consolidation and "chair x2;"
// with it, since their heights rise.
TEST_F(ZxtTest, GridLayersGiveSummaryRowsAndATopUnitIsRaised) {
    orientWords(false);
    const Ua st = unit(stool), ch = unit(chair), s = unit(sofa);
    BaMap map;
    // Six stools, 3 columns by 2 rows; every other one labelled as a chair.
    Ua asChair = st;
    asChair.ja = chair;
    // Six units in a 3 by 2 by 1 grid, alternating between the stool article and a copy relabelled
    // as a chair, so the summary counts three of each.
    const uint32_t grid = baMapInsert(map, blockAt(layoutOf({gridOf(st, Nlwh(3, 2, 1))}, {st, asChair, st, asChair,
                                                                                          st, asChair}),
                                                   BlockPos{0, 0, 1800, 2000, 0}));
    // Two tiers of two stools with a sofa on top.
    const uint32_t topped = baMapInsert(
        map, blockAt(layoutOf({gridOf(st, Nlwh(2, 1, 2)), ueOf(s)}, {st, st, st, st, s}),
                     BlockPos{0, 3000, 1200, 4000, 0}));
    // A chair alone on the floor, a chair on it: no raised cue in the group.
    const uint32_t low = baMapInsert(map, blockAt(layoutOf({ueOf(ch)}, {ch}), BlockPos{0, 5000, 1000, 5800, 0}));
    const uint32_t high = baMapInsert(map, blockAt(layoutOf({ueOf(ch)}, {ch}), BlockPos{0, 5000, 1000, 5800, 900}));
    ASSERT_TRUE(blocksFit(map, deck()));

    const std::vector<ZxtLabel> g = zxtGroupLabels({grid}, map, false, false, true, nullptr);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(utf8(g[0].text), "(stoolx3,chairx3) 3列x2排;");
    EXPECT_EQ(g[0].lines, (std::vector<WStr>{u"(stoolx3,", u"chairx3)", u"3列x2排;"}));

    EXPECT_EQ(textsOf(zxtGroupLabels({topped}, map, false, false, true, nullptr)),
              (std::vector<WStr>{u"stool 2列x2;", u"^sofa^;"}));
    EXPECT_EQ(textsOf(zxtGroupLabels({low, high}, map, false, false, false, nullptr)),
              (std::vector<WStr>{u"chair;", u"chair;"}));
    EXPECT_EQ(textsOf(zxtGroupLabels({low, high}, map, false, false, true, nullptr)),
              (std::vector<WStr>{u"chair x2;"}));
    // Labelled alone, the raised chair carries the cue.
    EXPECT_EQ(textsOf(zxtGroupLabels({high}, map, false, false, true, nullptr)), (std::vector<WStr>{u"^chair^;"}));
}

// Which blocks are labelled together: only a plain stack, each raised block
// alone on the one below and inside it.
TEST_F(ZxtTest, GroupsAreOnlyPlainStacksOfContainedBlocks) {
    struct Block {
        int32_t article;
        BlockPos pos;
    };
    struct Case {
        const char* name;
        std::vector<Block> blocks;                // made in this order (ascending ids)
        std::vector<std::vector<size_t>> groups;  // indexes into blocks
    };
    // 900 is the height of the floor blocks, so a block placed at top stands on one of them.
    const int16_t top = 900;
    // A raised block joins the group below it only when it is the only block on that block and
    // lies inside its footprint; a group lists ids from the bottom up. Groups are ordered by the
    // height of their bottom block, then by id: in the last case the floor blocks 0, 2 and 3 come
    // first and the overhanging chair comes last.
    const std::vector<Case> cases = {
        {"contained, bottom up", {{chair, {100, 100, 1100, 900, top}}, {sofa, {0, 0, 1200, 1000, 0}}}, {{1, 0}}},
        {"three high",
         {{sofa, {0, 0, 1200, 1000, 0}}, {sofa, {0, 0, 1200, 1000, top}}, {chair, {0, 0, 1000, 800, 2 * top}}},
         {{0, 1, 2}}},
        {"two on one lower block",
         {{sofa, {0, 0, 1200, 1000, 0}}, {stool, {0, 0, 600, 1000, top}}, {stool, {600, 0, 1200, 1000, top}}},
         {{0}, {1}, {2}}},
        {"bridging two lower blocks",
         {{sofa, {0, 0, 1200, 1000, 0}}, {sofa, {1200, 0, 2400, 1000, 0}}, {chair, {700, 0, 1700, 800, top}}},
         {{0}, {1}, {2}}},
        {"overhanging", {{sofa, {0, 0, 1200, 1000, 0}}, {chair, {300, 0, 1300, 800, top}}}, {{0}, {1}}},
        {"by height, then id",
         {{sofa, {1200, 0, 2400, 1000, 0}}, {chair, {300, 0, 1300, 800, top}}, {sofa, {0, 0, 1200, 1000, 0}},
          {sofa, {0, 2000, 1200, 3000, 0}}},
         {{0}, {2}, {3}, {1}}},
    };
    for (const Case& c : cases) {
        BaMap map;
        std::vector<uint32_t> ids;
        for (const Block& b : c.blocks) ids.push_back(baMapInsert(map, single(b.article, b.pos)));
        ASSERT_TRUE(blocksFit(map, deck())) << c.name;
        std::vector<ZxtGroup> want;
        for (const std::vector<size_t>& g : c.groups) {
            want.emplace_back();
            for (size_t i : g) want.back().push_back(ids[i]);
        }
        EXPECT_EQ(baZxtGroups(map), want) << c.name;
    }
}

// The two stacked sofas form one group, merged into "x2" when consolidating; the chair bridging
// two sofas is a group of its own, marked raised, and comes after the floor groups.
TEST_F(ZxtTest, StackLabelsInChineseAndEnglish) {
    orientWords(true);
    BaMap map;
    baMapInsert(map, single(sofa, BlockPos{0, 0, 1200, 1000, 0}));
    baMapInsert(map, single(sofa, BlockPos{0, 0, 1200, 1000, 900}));
    // A chair bridging two sofas stays alone and raised.
    baMapInsert(map, single(sofa, BlockPos{0, 2000, 1200, 3000, 0}));
    baMapInsert(map, single(sofa, BlockPos{1200, 2000, 2400, 3000, 0}));
    baMapInsert(map, single(chair, BlockPos{700, 2000, 1700, 2800, 900}));
    ASSERT_TRUE(blocksFit(map, deck()));
    using Texts = std::vector<std::vector<WStr>>;
    EXPECT_EQ(groupTexts(map, true), (Texts{{u"sofa 横 x2;"}, {u"sofa 横;"}, {u"sofa 横;"}, {u"^chair 横^;"}}));
    EXPECT_EQ(groupTexts(map, false),
              (Texts{{u"sofa 横;", u"sofa 横;"}, {u"sofa 横;"}, {u"sofa 横;"}, {u"^chair 横^;"}}));
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(groupTexts(map, true),
              (Texts{{u"sofa Cross x2;"}, {u"sofa Cross;"}, {u"sofa Cross;"}, {u"^chair Cross^;"}}));
}

}  // namespace
