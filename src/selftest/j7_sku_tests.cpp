/*
 * Tests the SKU master and the quav, H7 and J7 article readers. Each writes a small workbook with
 * Exl, reads it back and checks counts and fields. readArticles sets the column positions from row
 * 0's headers before it calls the reader, so those positions always belong to the sheet being
 * read. Sections that switch accounts call resetTestMasters and AccountProfile::setUp first, so
 * articles from an earlier section do not remain. The invalid-rows test removes its folder and
 * restores the profile through one lambda on both the normal and the exception path; the two J7
 * masterdata tests work in a SelfTestScratch folder.
 */
#include "selftest/j7_sku_tests.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "config/account_profile.h"
#include "masterdata/article_sheets.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/pallet_columns.h"
#include "orders/order_reader.h"
#include "platform/path_text.h"
#include "selftest/test_files.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipfiles/sku_master.h"
#include "solver/recipes/box_type.h"
#include "solver/stacks/d_master.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;

namespace {

constexpr const char16_t* kFullName = u"2019 RT08双层架组件";
constexpr const char16_t* kShortName = u"层架组件";
// Account numbers handed to AccountProfile::setUp.
constexpr int32_t kTeqlAccount = 4;

}  // namespace

// The SKU is pushed with jSku −1 and must come out numbered 0, its position in the master, and
// valid. clear must empty both the count and the rows.
void testSkuMasterContracts() {
    SkuMaster master;
    Sku sku;
    sku.jSku = -1;
    sku.jT = 12;
    sku.id9cn = kFullName;
    sku.id5cn = kShortName;
    master.push(sku);
    unitTestCheck(master.size == 1, "SkuMaster should track size after push");
    unitTestCheck(master.at(0).jSku == 0, "SkuMaster should assign jSku");
    unitTestCheck(master.at(0).isValid(), "Sku should be valid after SkuMaster assignment");
    unitTestCheck(master.at(0).id9cn == kFullName, "SkuMaster should preserve id9cn");
    unitTestCheck(master.at(0).id5cn == kShortName, "SkuMaster should preserve id5cn");
    master.clear();
    unitTestCheck(master.size == 0, "SkuMaster reset should clear size");
    unitTestCheck(master.skus.empty(), "SkuMaster reset should clear rows");
}

namespace {

constexpr int32_t kH7Account = 1;
constexpr int32_t kQuavAccount = 7;

// The article column finders over row 0's headers, then the reader into an
// empty vector.
std::vector<Art> readArticles(Exl& book, bool findArticleColumns, void (*reader)(Exl&, std::vector<Art>&)) {
    const std::vector<WStr> headers = book.getTexts(0, 0);
    if (findArticleColumns) findArtColumns(headers);
    readSplitPalletColumns(headers);
    std::vector<Art> read;
    reader(book, read);
    return read;
}

// Opens sheet 0 of the file. The book closes once the articles are read.
std::vector<Art> readBack(const WStr& path, bool findArticleColumns, void (*reader)(Exl&, std::vector<Art>&)) {
    Exl book(ExlRef(path, 0));
    return readArticles(book, findArticleColumns, reader);
}

// Row 1 is valid, with 净体积 blank and 毛重 an explicit 0. Row 2 has Qty 0 and row 3 has no height.
// Row 4 is valid, with positive 净体积 and 毛重. The reader must return rows 1 and 4 only.
void writeQuavArticles(const WStr& path) {
    unitTestCheck(Exl::createNew(path, u"articles"), "failed to create QUAV art reader workbook");
    Exl b(ExlRef(path, 0));
    b.setTextsFrom(0, 0, {u"Art_No", u"Name", u"Qty", u"Length", u"Width", u"Height", u"Weight", u"Capacity",
                          u"Pallet Height", u"Pallet Weight", u"Split", u"净体积", u"毛重"});
    const struct {
        const char16_t *number, *name;
        int16_t qty, l, w, h;  // h 0: not written
        int32_t grams;
    } rows[] = {{u"58294035", u"Blank OMS", 8, 1000, 800, 600, 10},
                {u"58294036", u"Zero Qty", 0, 1000, 800, 600, 10},
                {u"58294037", u"Missing Height", 8, 1000, 800, 0, 10},
                {u"58294038", u"Positive OMS", 9, 1200, 700, 500, 11}};
    for (int32_t r = 1; r <= 4; ++r) {
        const auto& x = rows[r - 1];
        b.setText(r, 0, x.number);
        b.setText(r, 1, x.name);
        b.setShort(r, 2, x.qty);
        b.setShort(r, 3, x.l);
        b.setShort(r, 4, x.w);
        if (x.h != 0) b.setShort(r, 5, x.h);
        b.setMmAsM(r, 6, x.grams);
        b.setThousandths(r, 7, 100);
        b.setShort(r, 8, 145);
        b.setMmAsM(r, 9, 20);
        b.setText(r, 10, u"1");
    }
    // Only row 1 gets this zero weight, and its 净体积 is never written, which gives the blank and
    // zero cases.
    b.setInt(1, 12, 0);
    // Row 4 gets the positive volume and weight that must survive as overrides.
    b.setNumber(4, 11, 0.125);
    b.setThousandths(4, 12, 12);
    b.save();
}

// Row 1 has all sizes and row 2 lacks a height. Only row 1 may be read.
void writeH7Cargos(const WStr& path) {
    unitTestCheck(Exl::createNew(path, u"cargos"), "failed to create H7 art reader workbook");
    Exl b(ExlRef(path, 0));
    b.setTextsFrom(0, 0, {u"Name", u"Length", u"Width", u"Height", u"Weight", u"Capacity"});
    for (int32_t r = 1; r <= 2; ++r) {
        b.setText(r, 0, r == 1 ? u"GoodH7" : u"MissingHeight");
        b.setShort(r, 1, 1000);
        b.setShort(r, 2, 800);
        if (r == 1) b.setShort(r, 3, 600);
        b.setMmAsM(r, 4, 10);
        b.setThousandths(r, 5, 100);
    }
    b.save();
}

// Same pattern on a J7 "Skus" sheet: the second row lacks a height.
void writeJ7Skus(const WStr& path) {
    unitTestCheck(Exl::createNew(path, u"Skus"), "failed to create J7 art reader workbook");
    Exl b(ExlRef(path, 0));
    b.setTextsFrom(0, 0, {u"产品名称", u"中文简称", u"Length", u"Width", u"Height"});
    b.setText(1, 0, u"Good J7 Full");
    b.setText(1, 1, u"GoodJ7");
    b.setText(2, 0, u"Missing Height Full");
    b.setText(2, 1, u"MissingHeight");
    for (int32_t r = 1; r <= 2; ++r) {
        b.setShort(r, 2, 1000);
        b.setShort(r, 3, 800);
        if (r == 1) b.setShort(r, 4, 600);
    }
    b.save();
}

// The quav article the order test reads against: a unit of ten pieces with
// order-system volume and weight already set.
void addQuavOrderArticle() {
    OrientedFootprint footprint;
    footprint.l = 1000;
    footprint.w = 800;
    // The returned index links the article to this unit entry through setCatalogEntry below.
    const int32_t je = theEMaster.intern(10, 600, 10000, 100000, 145, 20000, footprint, u"1", {});
    Art a;
    a.ja = 0;
    a.nArtNo = 58294035;
    a.nArtKey = 58294035;
    a.codeText = u"58294035";
    a.setCatalogEntry(u"58294035", je);
    // The set flags mark volume and weight as existing overrides. The order file's zero values
    // must leave them in place.
    a.volOwn = 125000000;
    a.qVolOwn = 1;
    a.wtOwn = 12000;
    a.qWtOwn = 1;
    // The article is appended and refreshed before the order reader looks it up by number.
    theArtMaster.append(a);
    theArtMaster.refresh();
}

// One order row for the quav article, with Bal_Qty 10 and zero volume and weight, the values that
// must not overwrite the article's overrides.
void writeQuavOrders(const WStr& path) {
    unitTestCheck(Exl::createNew(path, u"orders"), "failed to create QUAV order reader workbook");
    Exl b(ExlRef(path, 0));
    b.setTextsFrom(0, 0, {u"Art_No", u"Bal_Qty", u"BalNetVol", u"BalGroWei"});
    b.setInt(1, 0, 58294035);
    b.setInt(1, 1, 10);
    b.setInt(1, 2, 0);
    b.setInt(1, 3, 0);
    b.save();
}

}  // namespace

void testEModelReadersRejectInvalidRowsAndZeroOmsOverrides() {
    resetTestMasters();
    const AccountProfile kept = theAccountProfile;
    const fs::path folder = "art_reader_invalid_rows_test";
    // Runs both after success and in the catch before rethrowing. Removal errors are ignored so a
    // failed cleanup cannot hide the original exception. The masters are not restored.
    const auto finish = [&] {
        theAccountProfile = kept;
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    };
    try {
        // remove_all without an error_code can throw. Being inside the try, such a failure still
        // goes through finish.
        fs::remove_all(folder);
        fs::create_directories(folder);

        theAccountProfile.setUp(kQuavAccount, true);
        const WStr quav = pathText(folder / "quav.xlsx");
        writeQuavArticles(quav);
        const std::vector<Art> q = readBack(quav, true, readUnitLoadArtSheet);
        unitTestCheck(q.size() == 2, "QUAV reader should skip zero-Qty and missing-dimension rows");
        unitTestCheck(q[0].codeText == u"58294035", "QUAV reader should keep first valid article");
        unitTestCheck(q[0].qVolOwn == 0, "blank QUAV OMS volume should not override geometry volume");
        unitTestCheck(q[0].qWtOwn == 0, "zero QUAV OMS weight should not override geometry weight");
        unitTestCheck(q[1].codeText == u"58294038", "QUAV reader should continue after invalid rows");
        unitTestCheck(q[1].qVolOwn == 1 && q[1].volOwn > 0, "positive QUAV OMS volume should be kept");
        unitTestCheck(q[1].qWtOwn == 1 && q[1].wtOwn > 0, "positive QUAV OMS weight should be kept");

        resetTestMasters();
        theAccountProfile.setUp(kH7Account, true);
        const WStr h7 = pathText(folder / "h7.xlsx");
        writeH7Cargos(h7);
        const std::vector<Art> h = readBack(h7, false, readH7ArtSheet);
        unitTestCheck(h.size() == 1, "H7 reader should skip rows with missing dimensions");
        unitTestCheck(h[0].name == u"GoodH7", "H7 reader should keep the valid row");

        resetTestMasters();
        theAccountProfile.setUp(kQuavAccount, true);
        addQuavOrderArticle();
        const WStr orders = pathText(folder / "orders.xlsx");
        writeQuavOrders(orders);
        // The check reads the master's article afterwards, not the returned row, because the
        // overrides live on the article.
        const std::vector<OrderRow> rows = readOrderRows(ExlRef::fromSheetName(orders, u"orders"), 0, false, nullptr);
        unitTestCheck(rows.size() == 1, "QUAV order reader should keep the valid order row");
        const Art& a = theArtMaster.at(0);
        unitTestCheck(a.qVolOwn == 1 && a.volOwn == 125000000,
                      "zero QUAV order-file volume should not overwrite existing OMS volume");
        unitTestCheck(a.qWtOwn == 1 && a.wtOwn == 12000,
                      "zero QUAV order-file weight should not overwrite existing OMS weight");

        resetTestMasters();
        theAccountProfile.setUp(kTeqlAccount, true);
        const WStr j7 = pathText(folder / "j7.xlsx");
        writeJ7Skus(j7);
        const std::vector<Art> j = readBack(j7, true, readJ7SkusSheet);
        unitTestCheck(j.size() == 1, "J7 reader should skip rows with missing dimensions");
        unitTestCheck(j[0].shortName == u"GoodJ7", "J7 reader should keep the valid row");
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// 序号 comes first, so the name sits in column 1 and every other field shifts one column right. 出货箱数
// 504 must not become the pieces per unit (ncp stays 1), but readQuantities must return it as the
// demand.
void testJ7MasterdataIgnoresShipmentBoxCount() {
    resetTestMasters();
    const SelfTestScratch scratch("j7_sku_masterdata_test");
    const fs::path& folder = scratch.path();
    theAccountProfile.setUp(kTeqlAccount, true);
    const WStr path = pathText(folder / "masterdata.xlsx");
    unitTestCheck(Exl::createNew(path, u"Skus"), "failed to create J7 SKU workbook");
    {
        Exl b(ExlRef::fromSheetName(path, u"Skus"));
        b.setTextsFrom(0, 0, {u"序号", u"产品名称", u"中文简称", u"长mm", u"宽mm", u"高mm", u"每箱重量g", u"只平放",
                              u"出货箱数"});
        b.setText(1, 1, kFullName);
        b.setText(1, 2, kShortName);
        b.setInt(1, 3, 432);
        b.setInt(1, 4, 353);
        b.setInt(1, 5, 143);
        b.setInt(1, 6, 3000);
        b.setYesNo(1, 7, true);
        b.setInt(1, 8, 504);
        b.save();
    }

    Exl book(ExlRef::fromSheetName(path, u"Skus"));
    const std::vector<Art> arts = readArticles(book, true, readJ7SkusSheet);
    unitTestCheck(arts.size() == 1, "J7 SKU sheet should read one row");
    unitTestCheck(arts[0].fullNameCn == kFullName, "J7 Art should read 产品名称 as full name");
    unitTestCheck(arts[0].shortName == kShortName, "J7 Art should read 中文简称 as short name");
    unitTestCheck(gArtEy(arts[0]).ncp == 1, "J7 masterdata should ignore shipment box count");
    unitTestCheck(gArtD(arts[0]).l == 432, "J7 SKU length should read integer mm");
    unitTestCheck(gArtD(arts[0]).w == 353, "J7 SKU width should read integer mm");
    unitTestCheck(gArtEy(arts[0]).height == 143, "J7 SKU height should read integer mm");

    // The SKU master reads the same open book that the article reader used.
    theSkuMaster.readSkus(book);
    unitTestCheck(theSkuMaster.size == 1, "SkuMaster should ignore seq/shipment columns and read one SKU");
    const Sku& sku = theSkuMaster.at(0);
    unitTestCheck(sku.id9cn == kFullName, "SkuMaster should read product full name");
    unitTestCheck(sku.id5cn == kShortName, "SkuMaster should read product short name");
    unitTestCheck(sku.isValid(), "SkuMaster should assign jT from SKU geometry");
    const T& t = sku.t();
    unitTestCheck(t.gL() == 432 && t.gW() == 353 && t.gH() == 143,
                  "SkuMaster should pass integer mm dimensions to TMaster");
    unitTestCheck(t.weight == 3000, "SkuMaster should pass gram weight to TMaster");
    unitTestCheck(t.gUprightOnly(), "SkuMaster should pass 只平放 to TMaster orientation");

    const JnMap demand = theSkuMaster.readQuantities(book);
    // Key 0 is the index of the one SKU just read.
    const auto it = demand.find(0u);
    unitTestCheck(it != demand.end() && it->second == 504, "SkuMaster should read 出货箱数 as SKU demand");
}

// Centimetre headers are read as fractional values and rounded up to whole mm. 43.18 cm gives
// 431.8 → 432, 35.2425 gives 352.425 → 353 and 14.2875 gives 142.875 → 143. None of these lies
// near a whole mm, so the float32 error cannot change the result. The expected values are the same
// as in the integer-mm test.
void testJ7CmMasterdataDimsCeilToMm() {
    resetTestMasters();
    const SelfTestScratch scratch("j7_sku_cm_masterdata_test");
    theAccountProfile.setUp(kTeqlAccount, true);
    const WStr path = pathText(scratch.path() / "masterdata.xlsx");
    unitTestCheck(Exl::createNew(path, u"Skus"), "failed to create J7 SKU cm workbook");
    {
        Exl b(ExlRef::fromSheetName(path, u"Skus"));
        b.setTextsFrom(0, 0, {u"产品名称", u"中文简称", u"长CM", u"宽CM", u"高CM", u"只平放"});
        b.setText(1, 0, kFullName);
        b.setText(1, 1, kShortName);
        // The float32 values nearest 43.18, 35.2425 and 14.2875 cm, widened.
        b.setNumber(1, 2, static_cast<double>(43.18f));
        b.setNumber(1, 3, static_cast<double>(35.2425f));
        b.setNumber(1, 4, static_cast<double>(14.2875f));
        b.setYesNo(1, 5, true);
        b.save();
    }

    Exl book(ExlRef::fromSheetName(path, u"Skus"));
    const std::vector<Art> arts = readArticles(book, true, readJ7SkusSheet);
    unitTestCheck(arts.size() == 1, "J7 cm SKU sheet should read one row");
    unitTestCheck(gArtD(arts[0]).l == 432, "J7 cm length should ceil to mm");
    unitTestCheck(gArtD(arts[0]).w == 353, "J7 cm width should ceil to mm");
    unitTestCheck(gArtEy(arts[0]).height == 143, "J7 cm height should ceil to mm");
}
