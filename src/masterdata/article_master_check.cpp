/*
 * Validates the article master sheet at boot without loading anything from it. ArticleMaster
 * checks that the workbook opens, then the headers and the first data row, then hands off to the
 * per-row checker of the H7 or G7 edition. articleHeaderGroups decides the required columns from
 * the account profile, and every failure goes through the shared master data error frame, named by
 * the two sheet titles below.
 */
#include "masterdata/article_master_check.h"

#include <optional>

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/error_texts.h"
#include "masterdata/header_synonyms.h"
#include "workbook/exl.h"

namespace {

// Both sheet titles are passed to every error so that a message names the sheet in either
// language.
const WStr kSheetZh = u"产品表";
const WStr kSheetEn = u"article master";

// Marked noreturn, so a check that fails never goes on to the next condition for the same cell.
[[noreturn]] void rowError(const ExlRef& ref, int32_t row, const WStr& label, const WStr& detail) {
    throwMasterdataRowError(ref, kSheetZh, kSheetEn, row, label, detail);
}

// A size cell: whole millimetres, positive, and small enough for 16 bits.
// The number is judged before it is narrowed, so no wrapped value passes.
void checkSize(const Exl& book, const ExlRef& ref, int32_t row, int32_t col, const WStr& label) {
    const int32_t mm = book.getShort(row, col);
    // The upper bound is tested first: 40000 fails with "at most", while 0 and -5 fail with
    // "positive".
    if (mm > kMaxSheetSizeMm) rowError(ref, row, label, u"must be at most 32767");
    if (mm <= 0) rowError(ref, row, label, u"must be positive");
}

// Used both by the boot gate and by the G7 row checks; it gives nullopt when no name header is
// found.
std::optional<int32_t> g7NameColumn(const Exl& book) { return book.findTextColumn(g7NameHeaders(), 0, 100); }

}  // namespace

std::vector<HeaderGroup> articleHeaderGroups() {
    const AccountProfile& p = theAccountProfile;
    // G7 returns its five groups alone, and none of the profile's column flags apply to it.
    if (p.editionFamily == G7) {
        return {{u"Name", g7NameHeaders()},
                {u"Length", g7LengthHeaders()},
                {u"Width", g7WidthHeaders()},
                {u"Height", g7HeightHeaders()},
                {u"Upright", g7UprightHeaders()}};
    }
    const bool unitLoad = p.editionFamily == UnitLoad;
    std::vector<HeaderGroup> groups;
    if (unitLoad) groups.push_back({u"Art_No/货号", {u"货号", u"artno", u"Art_No"}});
    groups.push_back({u"Name/货名", {u"中文简称", u"Name", u"VAMO_Desc", u"货名", u"产品名称"}});
    // The unit-load-only groups are pushed in place, so the order stays Art_No, Name, Qty, then
    // the sizes.
    if (unitLoad) groups.push_back({u"整托件数/Qty", ulQtyHeaders()});
    groups.push_back({u"Length/长", ulLengthHeaders()});
    groups.push_back({u"Width/宽", ulWidthHeaders()});
    groups.push_back({u"Height/高", ulHeightHeaders()});
    if (p.needWeightColumn) groups.push_back({u"Weight/重", ulWeightHeaders()});
    if (p.needCapacityColumn) groups.push_back({u"Capacity/承重", ulCapacityHeaders()});
    if (p.needPalletHeightColumn) groups.push_back({u"Pallet Height/托盘高", palletHeightHeaders()});
    if (p.needPalletWeightColumn) groups.push_back({u"Pallet Weight/托盘重", palletWeightHeaders()});
    if (p.needSplitColumns) groups.push_back({u"Split/拆托", splitRuleHeaders()});
    if (p.isGort) {
        // Each gort split column is its own group whose only synonym is its own label, so the
        // header has to match it exactly.
        for (const char16_t* name : {u"是否拆托", u"拆托1件数", u"拆托2件数", u"拆托1高", u"拆托2高"}) {
            groups.push_back({name, {name}});
        }
    }
    return groups;
}

void Boot::ArticleMaster(const ExlRef& ref) {
    // The open problem is checked before an Exl is constructed on the reference.
    const WStr problem = workbookOpenProblem(ref, kSheetZh, kSheetEn);
    if (!problem.empty()) throwRuntimeError(problem);
    Exl book(ref);
    const std::vector<WStr> headers = book.getTexts(0, 0);
    noteDuplicateHeaders(u"Boot::ArticleMaster", kSheetZh, kSheetEn, headers);
    requireHeaderGroups(ref, kSheetZh, kSheetEn, headers, articleHeaderGroups());
    const int32_t family = theAccountProfile.editionFamily;
    // Column 0 is the key column for every family except G7, which looks up its name column by
    // header. A G7 sheet without that header gets the same "no data rows" error as a sheet whose
    // row 1 is empty.
    std::optional<int32_t> keyCol = 0;
    if (family == G7) keyCol = g7NameColumn(book);
    if (!keyCol || book.isEnd(1, *keyCol)) throwRuntimeError(noDataRowsText(ref, kSheetZh, kSheetEn));
    // Families other than H7 and G7 get no row checks here.
    if (family == H7) checkH7ArticleRows(book, ref, headers);
    if (family == G7) checkG7ArticleRows(book, ref, headers);
}

void checkH7ArticleRows(Exl& book, const ExlRef& ref, const std::vector<WStr>& headerRow) {
    const AccountProfile& p = theAccountProfile;
    // The columns are located in the header row that ArticleMaster read once and passed in.
    const int32_t lengthCol = findColContaining(headerRow, ulLengthHeaders());
    const int32_t widthCol = findColContaining(headerRow, ulWidthHeaders());
    const int32_t heightCol = findColContaining(headerRow, ulHeightHeaders());
    const int32_t weightCol = findColContaining(headerRow, ulWeightHeaders());
    const int32_t capacityCol = findColContaining(headerRow, ulCapacityHeaders());
    std::vector<WStr> seen;
    // The loop stops at the first row whose column 0 has no data, so rows after a gap are never
    // checked; seen collects the names across rows for the uniqueness check.
    for (int32_t r = 1; book.hasData(r, 0); ++r) {
        checkUniqueKeyCell(book, ref, kSheetZh, kSheetEn, r, 0, u"Name", seen);
        checkSize(book, ref, r, lengthCol, u"Length");
        checkSize(book, ref, r, widthCol, u"Width");
        checkSize(book, ref, r, heightCol, u"Height");
        if (p.needWeightColumn) {
            if (book.isEnd(r, weightCol)) rowError(ref, r, u"Weight", u"must not be empty");
            if (book.getMm(r, weightCol) < 0) rowError(ref, r, u"Weight", u"must not be negative");
        }
        if (p.needCapacityColumn) {
            if (book.isEnd(r, capacityCol)) rowError(ref, r, u"Capacity", u"must not be empty");
            if (book.getMmOrUnset(r, capacityCol) < 0) rowError(ref, r, u"Capacity", u"must not be negative");
        }
    }
}

void checkG7ArticleRows(Exl& book, const ExlRef& ref, const std::vector<WStr>& headerRow) {
    const std::optional<int32_t> nameCol = g7NameColumn(book);
    // The name column is looked up again, so a direct call without a name header fails with a
    // missing-column error.
    if (!nameCol) throwRuntimeError(missingColumnsText(ref, kSheetZh, kSheetEn, {u"Name"}));
    const int32_t lengthCol = findColContaining(headerRow, g7LengthHeaders());
    const int32_t widthCol = findColContaining(headerRow, g7WidthHeaders());
    const int32_t heightCol = findColContaining(headerRow, g7HeightHeaders());
    // The weight column is optional: without it no weight is checked.
    const std::optional<int32_t> weightCol = book.findColumnAny(g7WeightHeaders());
    std::vector<WStr> seen;
    for (int32_t r = 1; book.hasData(r, *nameCol); ++r) {
        checkUniqueKeyCell(book, ref, kSheetZh, kSheetEn, r, *nameCol, u"Name", seen);
        checkSize(book, ref, r, lengthCol, u"Length");
        checkSize(book, ref, r, widthCol, u"Width");
        checkSize(book, ref, r, heightCol, u"Height");
        // hasData is tested before getMm, so an empty weight cell is skipped rather than read.
        if (weightCol && book.hasData(r, *weightCol) && book.getMm(r, *weightCol) < 0) {
            rowError(ref, r, u"Weight", u"must not be negative");
        }
    }
}
