#pragma once
// Article workbooks for the reader tests: a readable description of
// furniture articles written with our workbook writer, and a scope that
// empties every master (and the SKU master, the article column slots and
// the compute mode) and puts them back afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/settings.h"
#include "core/text.h"
#include "masterdata/article_sheets.h"
#include "masters/masters_fixture.h"
#include "shipfiles/sku_master.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

// One unit-load article row: sizes in mm, weights in kg as the sheet holds
// them. An empty split rule leaves the cell empty.
struct BookArticle {
    const char16_t* code;
    const char16_t* shortName;
    const char16_t* fullNameCn;
    const char16_t* fullNameEn;
    int32_t qty;
    int32_t length, width, height;
    double weightKg, capacityKg;
    int32_t palletHeight;
    double palletWeightKg;
    const char16_t* split;
};

inline const std::vector<WStr>& unitLoadBookHeader() {
    static const std::vector<WStr> header = {u"货号",   u"中文简称", u"中文全称", u"英文全称", u"标托件数",
                                             u"标托长", u"标托宽",   u"标托高",   u"标托重",   u"承重",
                                             u"托盘高", u"托盘重",   u"拆托"};
    return header;
}

// Must match BOOK_ARTICLES in tests/masters/article_sheet_check.py.
inline const std::vector<BookArticle>& furnitureBookArticles() {
    static const std::vector<BookArticle> rows = {
        {u"20310017", u"三人沙发", u"三人布艺沙发箱", u"Three-seat sofa, grey fabric", 1, 2100, 950, 900, 55, 80, 0, 0,
         u"1"},
        {u"20310024", u"床头柜", u"橡木床头柜箱", u"Bedside table, natural oak", 1, 550, 450, 500, 12.5, 60, 0, 0,
         u"1"},
        {u"20310031", u"书架", u"", u"", 1, 1850, 400, 180, 36, 150, 0, 0, u""},
        {u"20310048", u"餐椅整托", u"餐椅整托（24把）", u"Dining chair pallet, walnut", 24, 1200, 1000, 2000, 238,
         450, 150, 22, u"2"},
        {u"20310055", u"电视柜整托", u"电视柜整托", u"TV cabinet pallet, white gloss", 12, 1800, 1000, 1500, 325,
         800, 150, 25, u"5+2"},
    };
    return rows;
}

inline int32_t gramsOf(double kg) { return static_cast<int32_t>(kg * 1000 + 0.5); }

// Writes the articles below the unit-load header into the first sheet of a
// new workbook at path; numbers as numbers, texts as texts.
inline void writeUnitLoadBook(const WStr& path, const std::vector<BookArticle>& articles) {
    ASSERT_TRUE(Exl::createNew(path, u"产品表"));
    Exl book(ExlRef(path, 0));
    book.setRowTexts(0, unitLoadBookHeader());
    int32_t r = 1;
    for (const BookArticle& a : articles) {
        book.setText(r, 0, a.code);
        book.setText(r, 1, a.shortName);
        if (*a.fullNameCn) book.setText(r, 2, a.fullNameCn);
        if (*a.fullNameEn) book.setText(r, 3, a.fullNameEn);
        book.setInt(r, 4, a.qty);
        book.setInt(r, 5, a.length);
        book.setInt(r, 6, a.width);
        book.setInt(r, 7, a.height);
        book.setNumber(r, 8, a.weightKg);
        book.setNumber(r, 9, a.capacityKg);
        book.setInt(r, 10, a.palletHeight);
        book.setNumber(r, 11, a.palletWeightKg);
        if (*a.split) book.setText(r, 12, a.split);
        ++r;
    }
    ASSERT_TRUE(book.save());
}

class ArticleBookScope {
public:
    ArticleBookScope() : slots_(theArtColumns), settings_(theSettings) {
        theSkuMaster.clear();
        theArtColumns = ArtColumnSlots();
        theSettings.t.setComputeMode(0);
    }
    ~ArticleBookScope() {
        theSkuMaster.clear();
        theArtColumns = slots_;
        theSettings = settings_;
    }
    ArticleBookScope(const ArticleBookScope&) = delete;
    ArticleBookScope& operator=(const ArticleBookScope&) = delete;

private:
    ArtColumnSlots slots_;
    Settings settings_;
};

class ArticleBookTest : public MastersTest {
protected:
    WStr pathOf(const std::string& name) const { return utf8ToWStr((folder_ / name).string()); }
    const TestFolder& folder() const { return folder_; }

private:
    ArticleBookScope scope_;
    TestFolder folder_;
};
