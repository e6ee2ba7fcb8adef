// The J7 SKU master read from a "Skus" sheet: its columns by header, its box
// types, and the messages that name the row or the column that fails.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "masterdata/article_book_fixture.h"
#include "shipfiles/sku_master.h"
#include "solver/recipes/box_type.h"

namespace {

// Each sheet call writes a new numbered workbook whose one sheet is named Skus. readError loads it
// into theSkuMaster and returns "read" on success or the runtime_error text.
class SkuMasterTest : public ArticleBookTest {
protected:
    // A "Skus" sheet of the given rows (row 0 the header), every cell text.
    WStr sheet(const std::vector<std::vector<WStr>>& table) {
        const WStr path = pathOf("skus" + std::to_string(++n_) + ".xlsx");
        EXPECT_TRUE(Exl::createNew(path, u"Skus"));
        Exl book(ExlRef(path, 0));
        for (size_t r = 0; r < table.size(); ++r) book.setRowTexts(static_cast<int32_t>(r), table[r]);
        EXPECT_TRUE(book.save());
        return path;
    }
    std::string readError(const WStr& path) {
        const Exl book(ExlRef(path, 0));
        try {
            theSkuMaster.readSkus(book);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "read";
    }

private:
    int n_ = 0;
};

const std::vector<WStr> kHeader = {u"序号", u"产品名称", u"中文简称", u"长mm", u"宽mm", u"高mm", u"每箱重量g",
                                   u"只平放", u"出货箱数"};

// A header found by synonyms, with no 序号 or 出货箱数, reads the same SKU and the same box type as the
// full Chinese header.
TEST_F(SkuMasterTest, ColumnsBySynonymsWithOrWithoutSeqAndCount) {
    const WStr full = sheet({kHeader, {u"1", u"北欧餐椅", u"餐椅", u"600", u"500", u"450", u"15800", u"YES", u"3"}});
    const WStr bare = sheet({{u"Full Name", u"Short Name", u"Length/mm", u"Width mm", u"高/mm", u"Wt g", u"Upright"},
                             {u"北欧餐椅", u"餐椅", u"600", u"500", u"450", u"15800", u"YES"}});
    for (const WStr& path : {full, bare}) {
        ASSERT_EQ(readError(path), "read");
        ASSERT_EQ(theSkuMaster.size, 1);
        const Sku& s = theSkuMaster.skus[0];
        EXPECT_EQ(s.id9cn, u"北欧餐椅");
        EXPECT_EQ(s.id5cn, u"餐椅");
        // The SKU refers to its box type by jT in theTMaster, and that type's key carries the
        // sheet's length, width, height and weight.
        EXPECT_EQ(tKeyOfT(theTMaster.at(static_cast<uint32_t>(s.jT))), (TKey{600, 500, 450, 15800, 1, 1}));
    }
    const Exl book(ExlRef(full, 0));
    const SkuColumns c = skuColumns(book);
    // A found column reports its index: 序号 at 0 and 出货箱数 at 8. An absent optional column reports
    // -1.
    EXPECT_EQ(c.seq, 0);
    EXPECT_EQ(c.boxCount, 8);
    EXPECT_EQ(skuColumns(Exl(ExlRef(bare, 0))).boxCount, -1);
}

// Row numbers count the header as row 1, so the first data row is row 2. A zero height prints as
// an empty field in the size text.
TEST_F(SkuMasterTest, FailuresNameTheColumnOrTheRow) {
    struct Case {
        std::vector<std::vector<WStr>> table;
        std::string message;
    };
    const std::vector<WStr> noWidth = {u"产品名称", u"中文简称", u"长mm", u"高mm", u"每箱重量g", u"只平放"};
    const Case cases[] = {
        {{noWidth}, "Skus sheet is missing required column: 宽mm"},
        {{{u"中文简称"}}, "Skus sheet is missing required column: 产品名称"},
        {{kHeader, {u"1", u"甲", u"", u"600", u"500", u"450", u"100", u"NO"}}, "Skus row 2 is missing 中文简称"},
        {{kHeader, {u"1", u"甲", u"甲", u"600", u"500", u"0", u"12000", u"NO"}},
         "Skus row 2 has invalid L/W/H/Wt: 600x500x, 12000g"},
    };
    for (const Case& c : cases) EXPECT_EQ(readError(sheet(c.table)), c.message);
}

// push accepts a SKU that isValid rejects, and also a repeat of the same SKU, numbering jSku by
// position. findByFullName gives the first index with that name, or -1 when there is none.
TEST_F(SkuMasterTest, PushNumbersAndFindByFullName) {
    Sku a;
    a.id9cn = u"甲";
    a.id5cn = u"a";
    EXPECT_FALSE(a.isValid());
    theSkuMaster.push(a);
    theSkuMaster.push(a);
    EXPECT_EQ(theSkuMaster.skus[1].jSku, 1);
    EXPECT_EQ(theSkuMaster.size, 2);
    EXPECT_EQ(theSkuMaster.findByFullName(u"甲"), 0);
    EXPECT_EQ(theSkuMaster.findByFullName(u"乙"), -1);
}

}  // namespace
