/*
 * Rewrites the article sheet of the active master data workbook from theArtMaster, in either the
 * H7 article layout or the G7 cargo layout. Both writers rebuild row 0 first. They keep the
 * sheet's own headers or take the defaults, add the length unit to the length, width and height
 * columns found by synonym, and drop trailing blank headers. They then pass the catalog indexes
 * from currentCatalogJas to the row writers. The two account-level entries first read the unit the
 * article workbook's manifest declares: an inch workbook goes through Boot::saveActiveMasterdata,
 * and any other is rewritten in millimetres.
 */
#include "masterdata/masterdata_sheet_writers.h"

#include <optional>

#include "config/account_profile.h"
#include "core/text.h"
#include "core/workbook_manifest.h"
#include "masterdata/article_sheets.h"
#include "masterdata/boot.h"
#include "masterdata/header_synonyms.h"
#include "masterdata/masterdata_manifest.h"
#include "masterdata/saved_cargo_sheets.h"
#include "masters/art_master.h"
#include "masters/tkey_cells.h"
#include "solver/recipes/box_type.h"
#include "workbook/exl.h"

namespace {

void dropTrailingEmpty(std::vector<WStr>& headers) {
    while (!headers.empty() && headers.back().empty()) headers.pop_back();
}

void suffixFirstMatch(std::vector<WStr>& headers, const std::vector<WStr>& synonyms, int32_t unit) {
    const int32_t col = findColContaining(headers, synonyms);
    // The bound check keeps a found column that lies past the end of the header list from being
    // indexed.
    if (col >= 0 && static_cast<size_t>(col) < headers.size()) setHeaderLengthUnit(headers[static_cast<size_t>(col)], unit);
}

// True when the article workbook's manifest declares inches (then the whole
// save path takes over).
bool articleWorkbookInInches() {
    // Opens the article workbook on its own just to read the manifest's unit. A workbook that does
    // not open counts as millimetres.
    Exl book(theAccountProfile.articleSheet);
    if (!book.isOpen()) return false;
    return workbookLengthUnit(book) == 1;
}

}  // namespace

std::vector<WStr> defaultArticleHeaders(int32_t unit) {
    const bool zh = theAccountProfile.chineseUi;
    if (theAccountProfile.isH7) {
        const WStr u = unit == 1 ? u"in" : u"mm";
        if (zh) return {u"货名", u"长/" + u, u"宽/" + u, u"高/" + u, u"质量/kg", u"承重/kg"};
        return {u"Name", u"Length/" + u, u"Width/" + u, u"Height/" + u, u"Weight/kg", u"Capacity/kg"};
    }
    if (zh) return {u"货名", u"长", u"宽", u"高", u"重量", u"承重"};
    return {u"Name", u"Length", u"Width", u"Height", u"Weight", u"Capacity"};
}

std::vector<int32_t> currentCatalogJas() {
    std::vector<int32_t> jas;
    const int32_t n = static_cast<int32_t>(theArtMaster.arts.size());
    for (int32_t ja = 0; ja < n; ++ja)
        if (theArtMaster.isCurrentCatalogRow(ja)) jas.push_back(ja);
    return jas;
}

bool writeMasterArticleSheet(Exl& book, int32_t unit) {
    if (theAccountProfile.isH7) {
        std::vector<WStr> headers = book.getTexts(0, 0);
        // A sheet whose row 0 is not an H7 cargo header has that row replaced wholesale by the
        // defaults.
        if (!hasH7CargoHeaders(headers)) headers = defaultArticleHeaders(unit);
        suffixFirstMatch(headers, ulLengthHeaders(), unit);
        suffixFirstMatch(headers, ulWidthHeaders(), unit);
        suffixFirstMatch(headers, ulHeightHeaders(), unit);
        // Trailing blanks are dropped only after the unit suffixes are set, so a suffixed column
        // is never cut off.
        dropTrailingEmpty(headers);
        book.setRowTexts(0, headers);
    }
    // Non-H7 editions skip the header rewrite entirely but still have their catalog rows written.
    return writeH7ArtsSheet(book, theArtMaster.arts, currentCatalogJas(), unit);
}

bool writeMasterCargoSheet(Exl& book, bool freshHeaders, int32_t unit) {
    std::vector<WStr> headers = freshHeaders ? articleHeadersWithUnit(unit) : book.getTexts(0, 0);
    for (const std::vector<WStr>& list : dimensionSynonymLists()) suffixFirstMatch(headers, list, unit);
    dropTrailingEmpty(headers);
    // The heavy-first header is appended after trailing blanks are dropped, so it lands directly
    // after the last named column, and only on fresh headers.
    if (freshHeaders && theAccountProfile.isDorvek) headers.push_back(heavyFirstHeader(theAccountProfile.chineseUi));
    book.setRowTexts(0, headers);
    const int32_t row = writeG7CargoRows(book, theArtMaster.arts, currentCatalogJas(), unit);
    // Clears columns 0 to 50 of the row writeG7CargoRows returns, the row after the last one
    // written.
    book.clearRange(row, row, 0, 50);
    return book.save();
}

void saveArticleSheetOfAccount() {
    if (articleWorkbookInInches()) {
        Boot::saveActiveMasterdata();
        return;
    }
    Exl book(theAccountProfile.articleSheet);
    writeMasterArticleSheet(book, 0);
}

void saveCargoSheetOfAccount() {
    if (articleWorkbookInInches()) {
        Boot::saveActiveMasterdata();
        return;
    }
    Exl book(theAccountProfile.articleSheet);
    writeMasterCargoSheet(book, false, 0);
}
