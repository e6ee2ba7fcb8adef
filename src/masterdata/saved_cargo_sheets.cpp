/*
 * Reads and writes the cargo sheets of H7 and G7 workbooks. The readers open the workbook at the
 * path, select the cargo sheet by the first sheet-name text that matches (H7 falls back to the
 * third sheet of a workbook of three or more), check the header row where needed and hand the
 * sheet to the shared article readers. The writers put the headers into row 0 and one listed
 * article per row from row 1; the H7 writer saves, the G7 writer leaves saving to the caller.
 * Required columns and tried sheet names depend on theAccountProfile.
 */
#include "masterdata/saved_cargo_sheets.h"

#include <algorithm>
#include <optional>

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/article_sheets.h"
#include "masterdata/header_synonyms.h"
#include "masterdata/masterdata_sheet_writers.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/pallet_columns.h"
#include "masters/tkey_cells.h"
#include "solver/recipes/box_type.h"
#include "workbook/exl.h"

bool hasH7CargoHeaders(const std::vector<WStr>& headers) {
    // A name header found anywhere but column 0, or found nowhere (-1), rejects the row, since the
    // H7 rows keep the name in column 0.
    if (findColContaining(headers, g7NameHeaders()) != 0) return false;
    for (const auto* list : {&ulLengthHeaders(), &ulWidthHeaders(), &ulHeightHeaders()})
        if (findColContaining(headers, *list) < 0) return false;
    const AccountProfile& p = theAccountProfile;
    if (p.needWeightColumn && findColContaining(headers, ulWeightHeaders()) < 0) return false;
    if (p.needCapacityColumn && findColContaining(headers, ulCapacityHeaders()) < 0) return false;
    return true;
}

bool writeH7ArtsSheet(Exl& book, const std::vector<Art>& arts, const std::vector<int32_t>& indexes, int32_t unit) {
    std::vector<WStr> headers = book.getTexts(0, 0);
    // A header row not laid out for H7 is replaced as a whole, so the unit columns below always
    // resolve.
    if (!hasH7CargoHeaders(headers)) headers = defaultArticleHeaders(unit);
    while (!headers.empty() && headers.back().empty()) headers.pop_back();
    book.setRowTexts(0, headers);
    // Must run before writePalletRow, which writes at the unit columns set here from the final
    // header row.
    readH7UnitColumns(headers);
    int32_t row = 1;
    for (int32_t ja : indexes) {
        const Art& art = arts[static_cast<size_t>(ja)];
        // Compared before the name is overwritten; afterwards the comparison would always hold.
        const bool keepText = book.getText(row, 0) == art.name;
        book.setText(row, 0, art.name);
        // An article without a unit entry (je below 0) gets only its name.
        if (art.je >= 0) gArtE(art).writePalletRow(book, row, unit, keepText);
        ++row;
    }
    // Only the one row after the list is cleared, columns 0 to 50.
    book.clearRange(row, row, 0, 50);
    return book.save();
}

std::vector<WStr> g7SavedCargoHeaders() {
    std::vector<WStr> headers = articleColumnHeaders(theAccountProfile.chineseUi);
    if (theAccountProfile.isDorvek) headers.push_back(heavyFirstHeader(theAccountProfile.chineseUi));
    return headers;
}

int32_t writeG7CargoRows(Exl& book, const std::vector<Art>& arts, const std::vector<int32_t>& order, int32_t mode) {
    const G7CargoColumns columns = findG7CargoColumns(book);
    const std::optional<int32_t> heavyCol = book.findColumnAny(heavyFirstSynonyms());
    // The first five found cargo columns, in their order, serve as the box-type key columns.
    const TKeyCols keyCols{columns.cols[0], columns.cols[1], columns.cols[2], columns.cols[3], columns.cols[4]};
    int32_t row = 1;
    for (int32_t ja : order) {
        const Art& art = arts[static_cast<size_t>(ja)];
        bool keepText = false;
        if (columns.name >= 0) {
            keepText = book.getText(row, columns.name) == art.name;
            book.setText(row, columns.name, art.name);
        }
        if (art.jt >= 0) {
            const T& t = gArtT(art);
            TKey key = tKeyOfT(t);
            // A weight of 0 that was not given leaves hasWeight 0, so the weight cell stays empty
            // rather than showing 0.
            key.hasWeight = art.qWtGiven || key.weight != 0 ? 1 : 0;
            writeTKeyCells(book, row, keyCols, key, mode, keepText);
            if (heavyCol) book.setYesNo(row, *heavyCol, t.qBaseDorVek != 0);
        }
        ++row;
    }
    return row;
}

void writeG7ArtsSheet(Exl& book, const std::vector<Art>& arts, const std::vector<int32_t>& indexes, int32_t mode,
                      const std::vector<WStr>& headers) {
    book.setRowTexts(0, headers);
    std::vector<int32_t> order = indexes;
    // Equal names keep the order of the indexes; names compare by UTF-16 code units.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return arts[static_cast<size_t>(a)].name < arts[static_cast<size_t>(b)].name;
    });
    writeG7CargoRows(book, arts, order, mode);
}

bool selectFirstSheetNamed(Exl& book, const std::vector<WStr>& texts) {
    // Texts are tried in list order, so the first text decides even when a later text's sheet lies
    // earlier in the workbook.
    for (const WStr& text : texts) {
        const std::vector<int32_t> found = book.sheetsNamed(text);
        if (!found.empty()) {
            book.selectSheetIndex(found.front());
            return true;
        }
    }
    return false;
}

bool readH7SavedCargoSpecs(const WStr& path, std::vector<Art>& arts) {
    if (!theAccountProfile.isH7) return false;
    Exl book(ExlRef(path, 0));
    if (!book.isOpen()) return false;
    if (!selectFirstSheetNamed(book, {u"货物规格", u"artnos", u"cargos"})) {
        // Without a named sheet only the third sheet (index 2) is tried, and only in a workbook of
        // three or more sheets.
        if (book.sheetCount() < 3) return false;
        book.selectSheetIndex(2);
    }
    const std::vector<WStr> headers = book.getTexts(0, 0);
    if (!hasH7CargoHeaders(headers)) return false;
    // The unit columns are set from this sheet's own header before its rows are read.
    readH7UnitColumns(headers);
    readH7ArtSheet(book, arts);
    return !arts.empty();
}

bool readG7SavedCargoSpecs(const WStr& path, std::vector<Art>& arts) {
    Exl book(ExlRef(path, 0));
    if (!book.isOpen()) return false;
    const std::vector<WStr> names =
        theAccountProfile.chineseUi ? std::vector<WStr>{u"货物规格", u"artnos"} : std::vector<WStr>{u"artnos"};
    if (!selectFirstSheetNamed(book, names)) return false;
    readG7CargoSheet(book, arts);
    return !arts.empty();
}
