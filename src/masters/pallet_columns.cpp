/*
 * Holds the process-wide unit column slots and fills them from one header row by synonym lists,
 * caching that row so that scanning it again does nothing. readSplitPalletColumns must run before
 * readLenOrCm and writePalletHeaderRow, since both read the slots it fills. The lengthsInCm flag
 * it sets switches readLenOrCm between numeric centimetre cells and parsed length text.
 * writePalletHeaderRow writes header texts back only into slots that were found.
 */
#include "masters/pallet_columns.h"

#include <cmath>
#include <stdexcept>

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/header_synonyms.h"
#include "workbook/exl.h"

// Until the first scan, every slot is 0, so a read made before it points every slot at the first
// column.
PalletColumnSlots thePalletColumns;

const std::vector<WStr>& unitLengthHeaders() {
    // The plain and lower-case forms are listed separately because matching is case-sensitive.
    static const std::vector<WStr> h = {u"标托长", u"UL Length", u"Unit Load Length", u"Gross Length", u"Length",
                                        u"length"};
    return h;
}
const std::vector<WStr>& unitWidthHeaders() {
    static const std::vector<WStr> h = {u"标托宽", u"UL Width", u"Unit Load Width", u"Gross Width", u"Width",
                                        u"width"};
    return h;
}
const std::vector<WStr>& unitHeightHeaders() {
    // The misspelt forms are accepted too, so sheets that carry them still fill the height slot.
    static const std::vector<WStr> h = {u"标托高", u"UL Height", u"Unit Load Height", u"Gross Height", u"Height",
                                        u"height", u"Heigth",    u"heigth"};
    return h;
}
const std::vector<WStr>& unitWeightHeaders() {
    static const std::vector<WStr> h = {u"标托重", u"质量", u"UL Weight", u"Unit Load Weight", u"Gross Weight",
                                        u"Weight", u"weight", u"Wt", u"wt"};
    return h;
}
const std::vector<WStr>& allowThreeRowUprightHeaders() {
    static const std::vector<WStr> h = {u"允许三排竖装", u"Allow 3 Row Upright", u"Allow Three Row Upright"};
    return h;
}

// Both lists hold six entries in the same order, so one index names the same column in either
// language.
std::vector<WStr> articleColumnHeaders(bool chinese) {
    if (chinese) return {u"名", u"长", u"宽", u"高", u"重", u"上"};
    return {u"Name", u"Length", u"Width", u"Height", u"Weight", u"Upright"};
}

void readSplitPalletColumns(const std::vector<WStr>& headers) {
    PalletColumnSlots& s = thePalletColumns;
    // Because lastHeaders starts empty, an empty first header row returns here and leaves every
    // slot at 0 rather than -1.
    if (headers == s.lastHeaders) return;
    const auto find = [&headers](const std::vector<WStr>& synonyms) { return findColContaining(headers, synonyms); };
    s.qtyCol = find(ulQtyHeaders());
    s.lengthCol = find(unitLengthHeaders());
    s.widthCol = find(unitWidthHeaders());
    s.heightCol = find(unitHeightHeaders());
    s.weightCol = find(unitWeightHeaders());
    s.capacityCol = find(ulCapacityHeaders());
    s.palletHeightCol = find(palletHeightHeaders());
    s.palletWeightCol = find(palletWeightHeaders());
    s.splitRuleCol = find(splitRuleHeaders());
    s.allowThreeRowCol = find(allowThreeRowUprightHeaders());
    // Each split column has only a Chinese header, so a sheet without these exact texts gets -1 in
    // these slots.
    s.isSplitCol = find({u"是否拆托"});
    s.split1CountCol = find({u"拆托1件数"});
    s.split2CountCol = find({u"拆托2件数"});
    s.split1HeightCol = find({u"拆托1高"});
    s.split2HeightCol = find({u"拆托2高"});
    // One size header that mentions centimetres switches all three sizes: a header "Length (cm)"
    // next to a plain "Width" still reads the width in cm. A slot of -1 adds nothing, because
    // headerSaysCm answers false for it.
    s.lengthsInCm = headerSaysCm(headers, s.lengthCol) || headerSaysCm(headers, s.widthCol) ||
                    headerSaysCm(headers, s.heightCol);
    s.lastHeaders = headers;
}

bool headerSaysCm(const std::vector<WStr>& headers, int32_t col) {
    // This covers a slot of -1 and a slot past the end of a shorter header row.
    if (col < 0 || static_cast<size_t>(col) >= headers.size()) return false;
    const WStr& h = headers[static_cast<size_t>(col)];
    return contains(h, u"CM") || contains(h, u"cm");
}

Len readLenOrCm(const Exl& sheet, int32_t row, int32_t col, int32_t unit, LenRole role) {
    // The cm branch reads the cell as a number and ignores the role: 12.34 cm gives 123.4, which
    // rounds up to 124.
    if (thePalletColumns.lengthsInCm) {
        // The check runs before any cell is read, so the whole read stops on the first length
        // cell.
        if (unit == kUnitInch) throw std::runtime_error("Workbook cannot combine inch metadata with cm column headers.");
        return static_cast<Len>(static_cast<int32_t>(std::ceil(sheet.getNumber(row, col) * 10.0)));
    }
    Len out = 0;
    // A cell that does not parse gives 0, and internPalletRow then skips the row as a unit without
    // a size.
    if (!parseLenText(sheet.getRawText(row, col), unit, role, out)) return 0;
    return out;
}

void writePalletHeaderRow(Exl& sheet) {
    const PalletColumnSlots& s = thePalletColumns;
    const bool h7 = theAccountProfile.isH7;
    // Outside the H7 family the headers are always Chinese, whatever the interface language.
    const bool english = h7 && !theAccountProfile.chineseUi;
    // A slot of -1 is skipped, but a slot still at its initial 0 writes into column 0.
    const auto put = [&](int32_t col, const char16_t* cn, const char16_t* en) {
        if (col >= 0) sheet.setText(0, col, english ? en : cn);
    };
    // H7 rows have no quantity column to label, because internPalletRow fixes their piece count at
    // 1.
    if (!h7) put(s.qtyCol, u"标托件数", u"Qty");
    put(s.lengthCol, u"标托长", u"Length");
    put(s.widthCol, u"标托宽", u"Width");
    put(s.heightCol, u"标托高", u"Height");
    put(s.weightCol, u"标托重", u"Weight");
    put(s.capacityCol, u"承重", u"Capacity");
    put(s.palletHeightCol, u"托盘高", u"Pallet Height");
    put(s.palletWeightCol, u"托盘重", u"Pallet Weight");
    // This header stays Chinese even in an English interface.
    if (theAccountProfile.isForp && s.allowThreeRowCol >= 0) sheet.setText(0, s.allowThreeRowCol, u"允许三排竖装");
}
