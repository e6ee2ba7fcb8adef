/*
 * Writes and reads the artnos sheet of a saved unit-load workbook. The writer lays the header row
 * from the account's column slots, reuses or appends its three own columns, and fills one row per
 * listed article. The reader finds each field's column by header text, or uses a fixed legacy
 * layout when row 1 looks like an old article row. It interns each row's unit figures through
 * theEMaster and appends one Art per new article number. The account profile decides which columns
 * are required and how gort and forp rows are adjusted.
 */
#include "masterdata/saved_art_specs.h"

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string>

#include "config/account_profile.h"
#include "core/text.h"
#include "core/workbook_manifest.h"
#include "masterdata/article_sheets.h"
#include "masterdata/header_synonyms.h"
#include "masterdata/saved_load_arts.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "masters/pallet_columns.h"
#include "solver/stacks/d_master.h"
#include "workbook/exl.h"

namespace {

// The capacity given to a unit when the profile has no capacity column.
constexpr int32_t kNoCapacity = 0x5FFFFFFD;

// Header texts accepted per field, built once on first call. A text may serve several fields: a
// "VAMO_Desc" header gives the short name and both full names the same column.
const std::vector<WStr>& acceptedTexts(int32_t field) {
    static const std::array<std::vector<WStr>, kSavedColCount> lists = [] {
        std::array<std::vector<WStr>, kSavedColCount> l;
        l[kSavedArtNo] = {u"货号", u"artno", u"Art_No", u"VAMO货号"};
        l[kSavedShortName] = {u"中文简称", u"Name", u"VAMO_Desc", u"货名", u"产品名称"};
        l[kSavedFullNameCn] = {u"中文全称", u"VAMO_Desc"};
        l[kSavedFullNameEn] = {u"英文全称", u"VAMO_Desc"};
        l[kSavedSplit] = {u"托拆分", u"拆分层数", u"层数", u"拆托", u"Split"};
        l[kSavedSubUnits] = {u"SavedSplitUnits"};
        l[kSavedGrossWeight] = {u"毛重"};
        l[kSavedNetVolume] = {u"净体积"};
        l[kSaved50155] = {u"50155"};
        l[kSaved22737] = {u"22737"};
        l[kSavedQty] = ulQtyHeaders();
        l[kSavedLength] = ulLengthHeaders();
        l[kSavedWidth] = ulWidthHeaders();
        l[kSavedHeight] = ulHeightHeaders();
        l[kSavedWeight] = ulWeightHeaders();
        l[kSavedCapacity] = ulCapacityHeaders();
        l[kSavedBaseHeight] = palletHeightHeaders();
        l[kSavedBaseWeight] = palletWeightHeaders();
        l[kSavedThreeRow] = {u"允许三排竖装", u"Allow 3 Row Upright", u"Allow Three Row Upright"};
        return l;
    }();
    return lists[static_cast<size_t>(field)];
}

bool has(const SavedArtColumns& cols, int32_t field) { return cols[static_cast<size_t>(field)] >= 0; }
int32_t col(const SavedArtColumns& cols, int32_t field) { return cols[static_cast<size_t>(field)]; }

WStr decimal(int64_t v) { return utf8ToWStr(std::to_string(v)); }

// Integer triples of the sub-unit text; false when the text is not whole
// blank-ended integers in threes.
bool parseTriples(const WStr& text, std::vector<std::array<int64_t, 3>>& out) {
    const std::string s = wstrToUtf8(text);
    std::vector<int64_t> numbers;
    size_t i = 0;
    // Each number is an optional minus, then 1 to 12 digits (so stoll cannot overflow), then
    // exactly one blank. For example, "2 150 3000 4 300 6000 " gives two triples. A missing final
    // blank or a double blank fails, and empty text gives true with no triples.
    while (i < s.size()) {
        size_t j = i;
        if (s[j] == '-') ++j;
        const size_t digits = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
        if (j == digits || j - digits > 12 || j >= s.size() || s[j] != ' ') return false;
        numbers.push_back(std::stoll(s.substr(i, j - i)));
        i = j + 1;
    }
    // A count that is not a multiple of three, like "1 2 ", is refused before anything is appended
    // to out.
    if (numbers.size() % 3 != 0) return false;
    for (size_t k = 0; k < numbers.size(); k += 3) out.push_back({numbers[k], numbers[k + 1], numbers[k + 2]});
    return true;
}

// The legacy layout's fixed columns.
SavedArtColumns legacyColumns() {
    SavedArtColumns c;
    c.fill(-1);
    c[kSavedArtNo] = 0;
    c[kSavedShortName] = 1;
    c[kSavedFullNameCn] = 2;
    c[kSavedFullNameEn] = 3;
    c[kSavedQty] = 4;
    c[kSavedLength] = 5;
    c[kSavedWidth] = 6;
    c[kSavedHeight] = 7;
    c[kSavedWeight] = 8;
    c[kSavedCapacity] = 9;
    c[kSavedBaseHeight] = 10;
    c[kSavedBaseWeight] = 11;
    c[kSavedSplit] = 12;
    return c;
}

// The short name, quantity and three sizes are always required; weight, capacity and the two
// pallet columns only when the profile asks for them. The article number is not required here.
bool requiredColumnsPresent(const SavedArtColumns& c) {
    const AccountProfile& p = theAccountProfile;
    for (int32_t f : {kSavedShortName, kSavedQty, kSavedLength, kSavedWidth, kSavedHeight})
        if (!has(c, f)) return false;
    if (p.needWeightColumn && !has(c, kSavedWeight)) return false;
    if (p.needCapacityColumn && !has(c, kSavedCapacity)) return false;
    if (p.needPalletHeightColumn && !has(c, kSavedBaseHeight)) return false;
    if (p.needPalletWeightColumn && !has(c, kSavedBaseWeight)) return false;
    return true;
}

// Row 1 must hold an eight-digit number in column 0, a quantity of 1 or more in column 4, and
// sizes of 1 or more in columns 5 to 7, read as signed 16-bit.
bool looksLikeLegacyArticleRow(const Exl& book) {
    const WStr key = book.getIntText(1, 0);
    if (key.size() != 8) return false;
    for (char16_t ch : key)
        if (ch < u'0' || ch > u'9') return false;
    if (book.getInt(1, 4) < 1) return false;
    for (int32_t c = 5; c <= 7; ++c)
        if (static_cast<int16_t>(book.getShort(1, c)) < 1) return false;
    return true;
}

WStr textOr(const Exl& book, int32_t row, int32_t column) {
    return column >= 0 ? book.getText(row, column) : WStr();
}

}  // namespace

SavedArtColumns findSavedArtColumns(const std::vector<WStr>& headers) {
    SavedArtColumns cols;
    cols.fill(-1);
    for (int32_t f = 0; f < kSavedColCount; ++f) {
        const std::vector<WStr>& texts = acceptedTexts(f);
        // For each field, headers are scanned left to right and the scan stops at the first header
        // containing any accepted text. Empty texts are skipped because every header contains one.
        // Example: "VAMO货号" contains "货号", so the article number lands there.
        for (size_t c = 0; c < headers.size() && cols[static_cast<size_t>(f)] < 0; ++c)
            for (const WStr& t : texts)
                if (!t.empty() && headers[c].find(t) != WStr::npos) {
                    cols[static_cast<size_t>(f)] = static_cast<int32_t>(c);
                    break;
                }
    }
    return cols;
}

WStr savedSplitUnitsText(const Ey& ey) {
    // Example: one sub-unit of 2 pieces, height 150 and weight 3000 gives "2 150 3000 ", the
    // blank-ended form that parseTriples reads back.
    WStr text;
    for (const EySubUnit& s : ey.subUnits)
        text += decimal(s.pieces) + u" " + decimal(s.height) + u" " + decimal(s.weight) + u" ";
    return text;
}

void writeVamoArtHeaders(Exl& book) {
    const ArtColumnSlots& s = theArtColumns;
    const std::pair<int32_t, const char16_t*> headers[] = {
        {s.colArtNo, u"VAMO货号"},     {s.colShortName, u"中文简称"}, {s.colFullNameCn, u"中文全称"},
        {s.colFullNameEn, u"英文全称"}, {s.colGrossWeight, u"毛重"},    {s.colNetVolume, u"净体积"},
    };
    // Slots below 0 are skipped; the split header and the forp flag headers also depend on the
    // profile.
    for (const auto& [column, text] : headers)
        if (column >= 0) book.setText(0, column, text);
    if (theAccountProfile.needSplitColumns && s.colSplit >= 0) book.setText(0, s.colSplit, u"托拆分");
    if (theAccountProfile.isForp) {
        if (s.col50155 >= 0) book.setText(0, s.col50155, u"50155");
        if (s.col22737 >= 0) book.setText(0, s.col22737, u"22737");
    }
    writePalletHeaderRow(book);
}

bool writeVamoArtsSheet(Exl& book, const std::vector<Art>& arts, const std::vector<int32_t>& indexes) {
    writeVamoArtHeaders(book);
    // The header row is read back after writing so that the search below sees the headers just
    // laid down.
    const std::vector<WStr> headers = book.getTexts(0, 0);
    int32_t next = 0;
    for (size_t c = 0; c < headers.size(); ++c)
        if (!headers[c].empty()) next = static_cast<int32_t>(c) + 1;
    int32_t own[3];
    const char16_t* ownHeaders[3] = {u"SavedSplitUnits", u"净体积", u"毛重"};
    // Own columns match by whole header text. One already present, such as "毛重" or "净体积" written
    // at an article slot, is reused; otherwise the column at next is taken. With next at 9 and
    // none present, they go to 9, 10 and 11.
    for (int i = 0; i < 3; ++i) {
        int32_t found = -1;
        for (size_t c = 0; c < headers.size(); ++c)
            if (headers[c] == ownHeaders[i]) {
                found = static_cast<int32_t>(c);
                break;
            }
        own[i] = found >= 0 ? found : next++;
        book.setText(0, own[i], ownHeaders[i]);
    }
    const ArtColumnSlots& s = theArtColumns;
    const AccountProfile& p = theAccountProfile;
    int32_t row = 1;
    for (int32_t ja : indexes) {
        const Art& a = arts[static_cast<size_t>(ja)];
        // Column 0 gets the sequence number first; an article field in column 0 then overwrites
        // it.
        book.setInt(row, 0, row);
        // An article without a number text is known by its name, which in
        // the unit-load family is its number too; an empty cell would drop
        // the row at the next read.
        if (s.colArtNo >= 0) book.setText(row, s.colArtNo, a.codeText.empty() ? a.name : a.codeText);
        if (s.colShortName >= 0) book.setText(row, s.colShortName, a.shortName);
        if (s.colFullNameCn >= 0) book.setText(row, s.colFullNameCn, a.fullNameCn);
        if (s.colFullNameEn >= 0) book.setText(row, s.colFullNameEn, a.fullNameEn);
        if (p.needSplitColumns && s.colSplit >= 0) book.setText(row, s.colSplit, a.unitSplitText());
        // The unit columns and the sub-unit text are only written for an article with a unit
        // entry.
        if (a.je >= 0) {
            gArtE(a).writePalletRow(book, row, 0, true);
            book.setText(row, own[0], savedSplitUnitsText(gArtEy(a)));
        }
        // volOwn is divided by 1e9 to give m³ (2,500,000,000 gives 2.5) and wtOwn by 1000 to give
        // kg. An article without its own figure gets 0, which the reader treats as none.
        book.setNumber(row, own[1], a.qVolOwn ? static_cast<double>(a.volOwn) / 1e9 : 0.0);
        book.setNumber(row, own[2], a.qWtOwn ? static_cast<double>(a.wtOwn) / 1000.0 : 0.0);
        if (p.isForp) {
            if (s.col50155 >= 0) book.setYesNo(row, s.col50155, a.qSetA != 0);
            if (s.col22737 >= 0) book.setYesNo(row, s.col22737, a.qSetB != 0);
        }
        ++row;
    }
    // Clears the row after the last article, so the reader, which stops at the first empty key
    // cell, ends there.
    book.clearRange(row, row, 0, 50);
    return book.save();
}

bool writeAllVamoArts(Exl& book, const std::vector<Art>& arts) {
    std::vector<int32_t> all(arts.size());
    for (size_t i = 0; i < arts.size(); ++i) all[i] = static_cast<int32_t>(i);
    return writeVamoArtsSheet(book, arts, all);
}

int32_t internSavedArtUnit(const Exl& book, int32_t row, const SavedArtColumns& cols, const WStr& artNo) {
    const AccountProfile& p = theAccountProfile;
    // A piece count of 0 or less refuses the row before any other cell is read.
    const int32_t pieces = book.getInt(row, col(cols, kSavedQty));
    if (pieces <= 0) return -1;
    const int16_t l = static_cast<int16_t>(book.getShort(row, col(cols, kSavedLength)));
    const int16_t w = static_cast<int16_t>(book.getShort(row, col(cols, kSavedWidth)));
    const int16_t h = static_cast<int16_t>(book.getShort(row, col(cols, kSavedHeight)));
    // A size below 1 mm (0 or negative, as a damaged file may hold) makes no unit.
    if (l < 1 || w < 1 || h < 1) return -1;
    // Turns a kg cell into rounded grams: 12.3456 kg gives 12346.
    auto grams = [&](int32_t field) {
        return static_cast<int32_t>(std::llround(book.getNumber(row, col(cols, field)) * 1000.0));
    };
    // Without a weight column the weight is 1 g; without a capacity column the capacity is
    // kNoCapacity.
    int32_t weight = p.needWeightColumn ? grams(kSavedWeight) : 1;
    int32_t capacity = p.needCapacityColumn ? grams(kSavedCapacity) : kNoCapacity;
    const int16_t baseHeight =
        p.needPalletHeightColumn ? static_cast<int16_t>(book.getShort(row, col(cols, kSavedBaseHeight))) : 0;
    int32_t baseWeight = p.needPalletWeightColumn ? grams(kSavedBaseWeight) : 0;
    // gort overrides the figures read: capacity 1000000, base weight 1, and weight pieces + 1, so
    // 40 pieces weigh 41.
    if (p.isGort) {
        capacity = 1000000;
        baseWeight = 1;
        weight = pieces + 1;
    }
    bool threeRow = false;
    // For forp, the three-row flag comes from its column when present. Otherwise it comes from the
    // current article of that number in tab 0, if that article has a unit entry.
    if (p.isForp) {
        if (has(cols, kSavedThreeRow)) {
            threeRow = book.getBool(row, col(cols, kSavedThreeRow));
        } else {
            const int32_t current = theArtMaster.findByNameInTab(artNo, 0);
            if (current >= 0 && current < static_cast<int32_t>(theArtMaster.arts.size()) &&
                theArtMaster.at(current).je >= 0)
                threeRow = gArtD(theArtMaster.at(current)).qPitchException != 0;
        }
    }
    WStr split = textOr(book, row, col(cols, kSavedSplit));
    // An empty or absent split cell means "1".
    if (split.empty()) split = u"1";
    std::vector<EySubUnit> subUnits;
    if (has(cols, kSavedSubUnits)) {
        std::vector<std::array<int64_t, 3>> triples;
        if (!parseTriples(book.getText(row, col(cols, kSavedSubUnits)), triples)) return -1;
        // previous forces the piece counts within the text to rise strictly.
        int64_t previous = 0;
        for (const auto& [n, height, wt] : triples) {
            if (n < 1 || n > 255 || height <= 0 || height > 32767 || wt < 0 || wt > 0xFFFFFFFFLL || n <= previous)
                return -1;
            previous = n;
            subUnits.push_back({static_cast<int16_t>(height), static_cast<uint32_t>(wt), static_cast<uint8_t>(n)});
        }
        if (!subUnits.empty()) {
            const EySubUnit& last = subUnits.back();
            // With pieces 4, height 300 and weight 6000, "2 150 3000 4 300 6000 " passes: the last
            // triple matches the height and weight, and 4 divides 4. The weight compared is the
            // one after the gort override.
            if (last.height != h || static_cast<int64_t>(last.weight) != weight || pieces % last.pieces != 0) return -1;
        }
    }
    const OrientedFootprint footprint(l, w, OrientSet(3), threeRow ? 1 : 0);
    // Returns the index theEMaster gives for these figures, which becomes the article's je.
    return theEMaster.intern(pieces, h, weight, capacity, baseHeight, baseWeight, footprint, split, subUnits);
}

bool readSavedArtRow(const Exl& book, int32_t row, const SavedArtColumns& cols, const WStr& artNo,
                     std::vector<Art>& arts) {
    // The first row with a given number wins; a later duplicate adds nothing.
    if (artVectorHasCode(arts, artNo)) return false;
    const int32_t je = internSavedArtUnit(book, row, cols, artNo);
    if (je < 0) return false;
    const AccountProfile& p = theAccountProfile;
    Art a;
    a.ja = static_cast<int32_t>(arts.size());
    a.je = je;
    a.name = artNo;
    a.codeText = artNo;
    a.nArtNo = a.nArtKey = toInt(artNo);
    a.shortName = textOr(book, row, col(cols, kSavedShortName));
    // Missing names fall back: the short name to the number, and the full names to the short name.
    if (a.shortName.empty()) a.shortName = artNo;
    // benk and lemo take the short name for both full names and ignore the full-name columns.
    if (p.isBenk || p.isLemo) {
        a.fullNameCn = a.fullNameEn = a.shortName;
    } else {
        a.fullNameCn = textOr(book, row, col(cols, kSavedFullNameCn));
        a.fullNameEn = textOr(book, row, col(cols, kSavedFullNameEn));
        if (a.fullNameCn.empty()) a.fullNameCn = a.shortName;
        if (a.fullNameEn.empty()) a.fullNameEn = a.shortName;
    }
    if (has(cols, kSaved50155)) a.qSetA = book.getBool(row, col(cols, kSaved50155)) ? 1 : 0;
    if (has(cols, kSaved22737)) a.qSetB = book.getBool(row, col(cols, kSaved22737)) ? 1 : 0;
    if (has(cols, kSavedNetVolume)) {
        // Converts m³ to mm³ by multiplying by 1e9, so 2.5 gives 2,500,000,000; a result of 0 or
        // less leaves the article without its own volume.
        const int64_t v = std::llround(book.getNumber(row, col(cols, kSavedNetVolume)) * 1e9);
        if (v > 0) {
            a.volOwn = v;
            a.qVolOwn = 1;
        }
    }
    if (has(cols, kSavedGrossWeight)) {
        const double kg = book.getNumber(row, col(cols, kSavedGrossWeight));
        // Held in 32-bit grams: a heavier unit (over 2147 t) is no unit any
        // container takes, and its weight would wrap.
        if (kg * 1000.0 > static_cast<double>(INT32_MAX)) {
            std::ostringstream figure;
            figure << std::setprecision(15) << kg;
            throw std::out_of_range("Gross weight out of range for article " + wstrToUtf8(artNo) + ": " +
                                    figure.str() + " kg");
        }
        const int64_t g = std::llround(kg * 1000.0);
        if (g > 0) {
            a.wtOwn = static_cast<int32_t>(g);
            a.qWtOwn = 1;
        }
    }
    a.resetT();
    arts.push_back(a);
    return true;
}

bool savedArtFormatOk(const WStr& path) {
    Exl book(ExlRef(path, 0));
    if (!book.isOpen()) return false;
    const WStr version = WorkbookManifest::read(book).value(u"ShipmentDataFormatVersion");
    return version == u"3" || version == u"4";
}

bool readSavedArtSpecs(const WStr& path, std::vector<Art>& arts) {
    const AccountProfile& p = theAccountProfile;
    if (!p.isUnitLoad) return false;
    // gort only reads workbooks whose manifest passes savedArtFormatOk.
    if (p.isGort && !savedArtFormatOk(path)) return false;
    Exl book(ExlRef(path, 0));
    if (!book.isOpen()) return false;
    const std::vector<int32_t> sheets = book.sheetsNamed(u"artnos");
    if (sheets.empty()) return false;
    book.selectSheetIndex(sheets.front());
    SavedArtColumns cols = findSavedArtColumns(book.getTexts(0, 0));
    // When the found headers miss a required field, the legacy layout is used only if row 1 passes
    // looksLikeLegacyArticleRow; otherwise nothing is read.
    if (!requiredColumnsPresent(cols)) {
        if (!looksLikeLegacyArticleRow(book)) return false;
        cols = legacyColumns();
    }
    if (!has(cols, kSavedArtNo)) return readSavedArtsByLoadPlan(book, cols, arts);
    const int32_t keyCol = col(cols, kSavedArtNo);
    bool added = false;
    // Rows are read until the first empty key cell; a refused row is skipped and reading goes on.
    // The key is the cell's integer text.
    for (int32_t r = 1; book.hasData(r, keyCol); ++r)
        if (readSavedArtRow(book, r, cols, book.getIntText(r, keyCol), arts)) added = true;
    return added;
}
