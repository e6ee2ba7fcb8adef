/*
 * Two import self-tests. The first writes a master workbook with one SKU and a quantity workbook
 * whose Skus sheet is second. It then checks that the sheet is found, that only the missing SKU is
 * appended after the existing one, and that both quantities are read. The second writes a RINDO
 * packing list in the working directory and checks duplicate merging after trimming, centimetre
 * and kilogram conversion, the skipped incomplete row and the refusal of conflicting duplicates,
 * removing the workbook whether it passes or fails.
 */
#include "selftest/sku_qty_import_tests.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "config/account_profile.h"
#include "platform/path_text.h"
#include "selftest/test_files.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipfiles/rindo_packing_list.h"
#include "shipfiles/sku_import.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kTeqlAccount = 4;

// Column order fixes the indexes writeSkuRows uses: 0 sequence, 1 full name, 2 short name, 3 to 5
// length, width and height, 6 grams, 7 flat-only flag, 8 box count.
const std::vector<WStr> kSkuHeaders = {u"序号",      u"产品名称", u"中文简称", u"长mm",    u"宽mm",
                                       u"高mm",      u"每箱重量g", u"只平放",   u"出货箱数"};

struct SkuRow {
    int32_t seq;
    const char16_t* fullName;
    const char16_t* shortName;
    int32_t l, w, h, grams;
    int32_t boxes;  // 0: not written
};

// Headers go on row 0 and record i on row i; the box-count cell stays empty when boxes is 0, as in
// the master workbook.
void writeSkuRows(Exl& b, const std::vector<SkuRow>& rows) {
    b.setTextsFrom(0, 0, kSkuHeaders);
    int32_t r = 0;
    for (const SkuRow& x : rows) {
        ++r;
        b.setInt(r, 0, x.seq);
        b.setText(r, 1, x.fullName);
        b.setText(r, 2, x.shortName);
        b.setInt(r, 3, x.l);
        b.setInt(r, 4, x.w);
        b.setInt(r, 5, x.h);
        b.setInt(r, 6, x.grams);
        b.setYesNo(r, 7, true);
        if (x.boxes != 0) b.setInt(r, 8, x.boxes);
    }
}

// An absent id counts as 0, so missing demand fails a check rather than throwing.
int32_t countOf(const JnMap& m, uint32_t id) {
    const auto it = m.find(id);
    return it == m.end() ? 0 : it->second;
}

}  // namespace

void testJ7SkuQtyImportAppendsMissingSku() {
    resetTestMasters();
    const SelfTestScratch scratch("j7_sku_qty_import_test");
    const fs::path& folder = scratch.path();
    theAccountProfile.setUp(kTeqlAccount, true);
    const WStr master = pathText(folder / "masterdata.xlsx");
    const WStr qty = pathText(folder / "sku_qty.xlsx");

    unitTestCheck(Exl::createNew(master, u"Skus"), "failed to create J7 masterdata workbook");
    {
        Exl b(ExlRef::fromSheetName(master, u"Skus"));
        writeSkuRows(b, {{1, u"Known Product", u"已知", 500, 400, 300, 1000, 0}});
        b.save();
    }
    // The first sheet holds non-SKU text, so the Skus sheet added next sits at index 1 and
    // findSkuQtySheet has to look past sheet 0.
    unitTestCheck(Exl::createNew(qty, u"Landing"), "failed to create J7 SKU quantity workbook");
    {
        Exl b(ExlRef(qty, 0));
        b.setText(0, 0, u"NotSku");
        b.setText(1, 0, u"non-SKU first sheet");
        b.save();
    }
    {
        Exl b(ExlRef(qty, 0));
        b.selectSheet(u"Skus");
        writeSkuRows(b, {{1, u"Known Product", u"已知", 500, 400, 300, 1000, 2},
                         {2, u"New Product", u"新品", 600, 410, 305, 1500, 3}});
        b.save();
    }
    {
        // The master is read before appending so Known Product is already known and only New
        // Product counts as missing.
        const Exl b(ExlRef::fromSheetName(master, u"Skus"));
        theSkuMaster.readSkus(b);
    }

    const ExlRef q = findSkuQtySheet(ExlRef(qty, 0));
    unitTestCheck(q.sheet == 1, "J7 SKU quantity import should resolve a non-first Skus sheet");
    {
        const Exl source(q);
        Exl target(ExlRef::fromSheetName(master, u"Skus"));
        // 1 is expected because, of the two rows, only New Product is absent from the master.
        unitTestCheck(theSkuMaster.appendNewSkus(source, target) == 1,
                      "J7 SKU quantity import should append only the missing SKU row");
        target.save();
    }
    {
        const Exl b(ExlRef::fromSheetName(master, u"Skus"));
        theSkuMaster.readSkus(b);
    }
    unitTestCheck(theSkuMaster.size == 2, "J7 masterdata should contain existing plus appended SKU");
    unitTestCheck(theSkuMaster.findByFullName(u"Known Product") == 0, "J7 import should keep known SKU index");
    unitTestCheck(theSkuMaster.findByFullName(u"New Product") == 1,
                  "J7 import should append new SKU after existing rows");

    // Keys are SKU indexes: 0 for Known Product with 2 boxes, 1 for New Product with 3.
    const JnMap demand = theSkuMaster.readQuantities(Exl(q));
    unitTestCheck(countOf(demand, 0) == 2, "J7 SKU quantity import should read known SKU demand");
    unitTestCheck(countOf(demand, 1) == 3, "J7 SKU quantity import should read appended SKU demand");
}

namespace {

struct RindoRow {
    const char16_t* name;
    int32_t qty;
    double l, w, h, kg;
    int32_t type;
};

void writeRindoList(const WStr& path) {
    Exl b(ExlRef(path, 0));
    // Unit marker cells in row 0 tell the reader the sizes are in centimetres.
    b.setText(0, 7, u"长度单位");
    b.setText(0, 8, u"cm");
    b.setRowTexts(2, {u"名称", u"数量", u"长度", u"宽度", u"高度", u"重量", u"类型", u"承重级别", u"备注"});
    // The second name wraps Carton-A in CR, LF and spaces; once trimmed it merges with the first
    // row, giving quantity 2 + 3 = 5 and a total of 5 + 1 = 6.
    const RindoRow rows[] = {
        {u"Carton-A", 2, 12.3, 4.5, 6.7, 8.9, 0},
        {u"\r\n Carton-A \n", 3, 12.3, 4.5, 6.7, 8.9, 0},
        {u"Pallet-B", 1, 100.0, 80.0, 120.0, 500.0, 1},
    };
    // One-based sheet rows, turned zero-based below: 5, 7, 8 become 4, 6, 7, leaving zero-based
    // row 5 (sheet row 6) for the incomplete row written after the loop, which skippedRows reports
    // as 6.
    const int32_t sheetRows[] = {5, 7, 8};
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t r = sheetRows[i] - 1;
        const RindoRow& x = rows[i];
        b.setText(r, 0, x.name);
        b.setInt(r, 1, x.qty);
        b.setNumber(r, 2, x.l);
        b.setNumber(r, 3, x.w);
        b.setNumber(r, 4, x.h);
        b.setNumber(r, 5, x.kg);
        b.setInt(r, 6, x.type);
    }
    b.setText(5, 0, u"Incomplete");
    b.setInt(5, 1, 9);
    b.save();
}

}  // namespace

void testSkuQtySheetRINDOReader() {
    const fs::path file = "sku_qty_sheet_rindo_reader_test.xlsx";
    const WStr path = pathText(file);
    const auto removeWorkbook = [&] {
        std::error_code ignored;
        fs::remove(file, ignored);
    };
    try {
        removeWorkbook();
        unitTestCheck(Exl::createNew(path, u"Sheet1"), "failed to create RINDO SKU quantity reader workbook");
        writeRindoList(path);

        const RindoPackingList list = readRindoPackingList(ExlRef(path, 0));
        unitTestCheck(list.specs.size() == 2, "RINDO reader should merge duplicate SKU rows");
        unitTestCheck(list.totalQty() == 6, "RINDO reader quantity total changed");
        unitTestCheck(list.skippedRows == std::vector<int32_t>{6}, "RINDO reader should report the incomplete Excel row");
        const RindoSkuSpec& a = list.specs[0];
        // 12.3 cm gives 123 mm, 4.5 gives 45, 6.7 gives 67, and 8.9 kg gives 8900 g.
        unitTestCheck(a.length == 123 && a.width == 45 && a.height == 67 && a.weight == 8900,
                      "RINDO reader cm/kg conversion changed");
        unitTestCheck(a.qty == 5 && a.type == 0 && list.specs[1].type == 1,
                      "RINDO reader type or duplicate quantity changed");
        unitTestCheck(a.name == u"Carton-A", "RINDO reader should trim client SKU cell whitespace");

        {
            Exl b(ExlRef(path, 0));
            // Sheet row 7 is the second Carton-A row; its length becomes 13.3 against 12.3, so the
            // merge must now refuse.
            b.setNumber(6, 2, 13.3);
            b.save();
        }
        bool refused = false;
        try {
            readRindoPackingList(ExlRef(path, 0));
        } catch (const std::exception&) {
            refused = true;
        }
        unitTestCheck(refused, "RINDO reader should reject duplicate conflicting specs");
    } catch (...) {
        removeWorkbook();
        throw;
    }
    removeWorkbook();
}
