/*
 * Checks the test-article builders: H7 articles come out as one-piece units whose ja follows their
 * place in the list, G7 articles carry a box-type key built from their figures and flags, and a
 * container row keeps its figures across a write to a workbook sheet and an import back. The
 * masters test base gives each test fresh masters.
 */
#include "selftest/test_articles.h"

#include <gtest/gtest.h>

#include "masters/ctr_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "masters/masters_fixture.h"
#include "platform/path_text.h"
#include "solver/recipes/box_type.h"
#include "solver/stacks/d_master.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

class TestArticlesTest : public MastersTest {};

TEST_F(TestArticlesTest, H7ArticlesAreSinglePieceUnitsKeyedAsGiven) {
    std::vector<Art> list;
    // Each call appends one article, so the second one gets ja 1.
    appendH7TestArt(list, u"CargoA", 1000, 800, 600, 10000, 100000);
    appendH7TestArt(list, u"CargoB", 1200, 700, 500, 11000, 120000);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].ja, 1);
    EXPECT_EQ(list[1].nArtKey, 16002);
    EXPECT_EQ(list[1].nArtNo, kArtUnset);
    EXPECT_EQ(list[1].name, u"CargoB");
    // The unit holds one piece with the article's height, weight and capacity, while length and
    // width come from its D.
    const Ey& ey = gArtEy(list[1]);
    EXPECT_EQ(ey.ncp, 1);
    EXPECT_EQ(ey.height, 500);
    EXPECT_EQ(ey.weight, 11000);
    EXPECT_EQ(ey.capacity, 120000);
    EXPECT_EQ(gArtD(list[1]).baseLength(), 1200);
    EXPECT_EQ(gArtD(list[1]).baseWidth(), 700);
    // Building the same figures with another ja and key returns the same je, so equal figures
    // share one unit while the ja is still taken as given.
    const Art same = makeH7TestArt(7, 18001, u"CargoB", 1200, 700, 500, 11000, 120000);
    EXPECT_EQ(same.je, list[1].je) << "one unit for equal figures";
    EXPECT_EQ(same.ja, 7);
}

TEST_F(TestArticlesTest, G7ArticlesCarryTheirBoxTypeAndWeightFlag) {
    useAccount(u"g7");
    const Art a = makeG7TestArt(1, 25002, u"Changed", 1100, 800, 600, 0, false, true);
    // A G7 article gets no unit, so je stays -1.
    EXPECT_EQ(a.je, -1);
    // The weight was passed as 0 yet counts as given, so qWtGiven is 1.
    EXPECT_EQ(a.qWtGiven, 1) << "a zero weight that was given";
    EXPECT_EQ(a.fullNameEn, u"Changed");
    const TKey key = tKeyOfT(gArtT(a));
    EXPECT_EQ(key.l, 1100);
    EXPECT_EQ(key.w, 800);
    EXPECT_EQ(key.h, 600);
    EXPECT_EQ(key.weight, 0);
    EXPECT_EQ(key.uprightOnly, 0);
    // Only the first of the two flags differs between the calls, and uprightOnly follows it.
    EXPECT_EQ(tKeyOfT(gArtT(makeG7TestArt(2, 25003, u"Missing", 1200, 700, 500, 11000, true, true))).uprightOnly, 1);
}

// 12032 x 2698 x 2352 mm is more than 32 bits hold.
TEST_F(TestArticlesTest, ContainerRowWritesAndReadsBackThroughItsFiveColumns) {
    const CtrRow row = makeTestCtrRow(u"UT40H", 12032, 2352, 2698, 27600000);
    // 12032 × 2352 × 2698 = 76351414272.
    EXPECT_EQ(row.vol, 76351414272);
    EXPECT_EQ(row.jRow, -1);
    EXPECT_EQ(row.jCtrSpec, -1);
    // The row's columns map each field to its sheet column: id to 0, length to 1, capacity to 4.
    EXPECT_EQ(row.cols[kCtrColId], 0);
    EXPECT_EQ(row.cols[kCtrColLength], 1);
    EXPECT_EQ(row.cols[kCtrColCapacity], 4);

    TestFolder folder;
    const WStr path = pathText(folder.path() / "containers.xlsx");
    ASSERT_TRUE(Exl::createNew(path, u"containers"));
    CtrMaster master;
    master.rows = {row};
    // The copy in the master gets jRow 0 before it is written, unlike the -1 the builder leaves.
    master.rows[0].jRow = 0;
    master.count = 1;
    {
        // The inner block ends the book's life before the import opens the same file.
        Exl book(ExlRef(path, 0));
        ASSERT_TRUE(master.writeSheet(book, 0));
    }
    CtrMaster read;
    ASSERT_TRUE(read.import(ExlRef(path, 0)));
    ASSERT_EQ(read.count, 1u);
    EXPECT_EQ(read.row(0).id, u"UT40H");
    // After import, length reads back into lz, the second figure into lx and the third into ly,
    // while wv holds the capacity.
    EXPECT_EQ(read.row(0).lz, 12032);
    EXPECT_EQ(read.row(0).lx, 2352);
    EXPECT_EQ(read.row(0).ly, 2698);
    EXPECT_EQ(read.row(0).wv, 27600000);
}

}  // namespace
