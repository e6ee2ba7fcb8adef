/*
 * Reads the article sheet of the open workbook into Art rows, with one reader for each edition
 * family. Column positions come from header searches in row 0, or from the process-wide slots that
 * findArtColumns and readH7UnitColumns fill; findArtColumns must run before readUnitLoadArtSheet.
 * Every reader except the G7 one turns a row's unit columns into a unit entry through theEMaster
 * and skips the row when that yields -1. The G7 reader instead interns each row's sizes as a box
 * type in theTMaster, then prepares recipes in cache mode.
 */
#include "masterdata/article_sheets.h"

#include <cmath>
#include <stdexcept>

#include <absl/container/flat_hash_set.h>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/length.h"
#include "core/text.h"
#include "core/ui_language.h"
#include "core/workbook_manifest.h"
#include "masterdata/header_synonyms.h"
#include "masters/e_master.h"
#include "masters/pallet_columns.h"
#include "masters/tkey_cells.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/pair_recipes.h"
#include "workbook/exl.h"

// Shared by findArtColumns, which writes it, and readUnitLoadArtSheet, which reads it; a header
// row equal to lastHeaders keeps the earlier slots.
ArtColumnSlots theArtColumns;

namespace {

// Header cells are searched in row 0, columns 0..100.
constexpr int32_t kLastHeaderCol = 100;

// Optional columns count as absent both when negative and when kExlUnset, so either marker skips
// the cell.
bool hasColumn(int32_t col) { return col >= 0 && col != kExlUnset; }

// Key cells: an absent column has no data.
bool keyHasData(const Exl& book, int32_t row, int32_t col) { return col >= 0 && book.hasData(row, col); }

// An absent column reads as empty text, which lets callers fall back to other names.
WStr textOr(const Exl& book, int32_t row, int32_t col) { return hasColumn(col) ? book.getText(row, col) : WStr(); }

WStr plain(int32_t value) { return intText(value, false, 0); }

// The article number as a key; a text that is no decimal integer names the
// row and the cell's text instead of the bare conversion error.
int32_t articleNumberOf(const WStr& key, int32_t row) {
    try {
        return toInt(key);
    } catch (const std::exception& e) {
        const WStr where = intText(row + 1, false, 1);
        const WStr message = chineseUiInForce()
                                 ? u"主数据第 " + where + u" 行的货号“" + key + u"”不是整数（" + utf8ToWStr(e.what()) + u"）。"
                                 : u"Masterdata row " + where + u": article number \"" + key +
                                       u"\" is not a whole number (" + utf8ToWStr(e.what()) + u").";
        throw std::invalid_argument(wstrToUtf8(message));
    }
}

// Called only after a size below 1 is found; the row is shown 1-based and the sizes as plain
// integers, e.g. "0x300x200".
[[noreturn]] void throwNonPositiveSize(int32_t row, const WStr& name, const TKey& key) {
    const WStr r = intText(row + 1, false, 1);
    const WStr l = plain(key.l), w = plain(key.w), h = plain(key.h);
    const WStr message =
        chineseUiInForce()
            ? u"主数据第 " + r + u" 行（物料 " + name + u"）的长/宽/高必须为正数，当前读到 " + l + u"×" + w + u"×" + h +
                  u"。请检查该单元格是否为空、为文字或为负数。"
            : u"Masterdata row " + r + u" (article " + name + u"): length/width/height must be positive, got " + l +
                  u"x" + w + u"x" + h + u". Check for a blank, text, or negative cell.";
    throw std::runtime_error(wstrToUtf8(message));
}

}  // namespace

// A header row equal to the last one returns at once. Because "VAMO_Desc" is in three synonym
// lists, one column may fill the short name and both full names.
void findArtColumns(const std::vector<WStr>& headers) {
    ArtColumnSlots& s = theArtColumns;
    if (headers == s.lastHeaders) return;
    s.colArtNo = findColContaining(headers, {u"货号", u"artno", u"Art_No"});
    s.colShortName = findColContaining(headers, {u"中文简称", u"Name", u"VAMO_Desc", u"货名", u"产品名称"});
    s.colFullNameCn = findColContaining(headers, {u"中文全称", u"VAMO_Desc"});
    s.colFullNameEn = findColContaining(headers, {u"英文全称", u"VAMO_Desc"});
    s.colSplit = findColContaining(headers, {u"托拆分", u"拆分层数", u"层数", u"拆托", u"Split"});
    s.colGrossWeight = findColContaining(headers, {u"毛重"});
    s.colNetVolume = findColContaining(headers, {u"净体积"});
    s.col50155 = findColContaining(headers, {u"50155"});
    s.col22737 = findColContaining(headers, {u"22737"});
    s.lastHeaders = headers;
}

// Only slots still negative after readSplitPalletColumns are searched, so its results take
// precedence. The centimetre flag is recomputed on every call from whichever size columns end up
// set.
void readH7UnitColumns(const std::vector<WStr>& headers) {
    readSplitPalletColumns(headers);
    PalletColumnSlots& s = thePalletColumns;
    const auto fill = [&headers](int32_t& slot, const std::vector<WStr>& synonyms) {
        if (slot < 0) slot = findColContaining(headers, synonyms);
    };
    fill(s.lengthCol, ulLengthHeaders());
    fill(s.widthCol, ulWidthHeaders());
    fill(s.heightCol, ulHeightHeaders());
    fill(s.weightCol, ulWeightHeaders());
    // A size column found only here ("长CM") decides the centimetre rule too.
    s.lengthsInCm = headerSaysCm(headers, s.lengthCol) || headerSaysCm(headers, s.widthCol) ||
                    headerSaysCm(headers, s.heightCol);
}

int32_t workbookLengthUnit(Exl& book) { return readLengthMeta(WorkbookManifest::read(book)).unit; }

// Reading stops at the first row whose article-number cell is empty. Numbers already in rows are
// seeded into seen, so appending to a filled vector never duplicates an article number.
void readUnitLoadArtSheet(Exl& book, std::vector<Art>& rows) {
    const AccountProfile& p = theAccountProfile;
    if (p.isJ7) {
        readJ7SkusSheet(book, rows);
        return;
    }
    const int32_t unit = workbookLengthUnit(book);
    const ArtColumnSlots& s = theArtColumns;
    if (!keyHasData(book, 1, s.colArtNo)) return;
    // The number texts already held: the first row of a number wins.
    absl::flat_hash_set<WStr> seen;
    for (const Art& a : rows) seen.insert(a.codeText);
    for (int32_t r = 1; keyHasData(book, r, s.colArtNo); ++r) {
        const WStr key = book.getIntText(r, s.colArtNo);
        // A later row with an already-seen number is dropped silently. A row skipped for having no
        // unit entry was never inserted, so a later row with the same number can still be read.
        if (seen.contains(key)) continue;
        Art a;
        a.codeText = key;
        // Throws std::invalid_argument for non-integer text; earlier rows stay appended.
        a.nArtNo = a.nArtKey = articleNumberOf(key, r);
        a.shortName = textOr(book, r, s.colShortName);
        if (a.shortName.empty()) a.shortName = key;
        if (p.isBenk || p.isLemo) {
            a.fullNameCn = a.fullNameEn = a.shortName;
        } else {
            a.fullNameCn = textOr(book, r, s.colFullNameCn);
            a.fullNameEn = textOr(book, r, s.colFullNameEn);
            if (a.fullNameCn.empty()) a.fullNameCn = a.shortName;
            if (a.fullNameEn.empty()) a.fullNameEn = a.shortName;
        }
        a.name = key;
        if (p.isForp) {
            if (hasColumn(s.col50155)) a.qSetA = book.getBool(r, s.col50155) ? 1 : 0;
            if (hasColumn(s.col22737)) a.qSetB = book.getBool(r, s.col22737) ? 1 : 0;
        }
        // internPalletRow gives -1 when the row's unit cannot be made; such rows are skipped
        // without a message.
        a.je = theEMaster.internPalletRow(book, r, unit);
        if (a.je == -1) continue;
        if (p.isQuav) {
            if (hasColumn(s.colNetVolume)) {
                // Net volume is scaled by 1e9 and rounded, so 0.012 becomes 12000000. A
                // non-positive result leaves qVolOwn unset.
                const int64_t v = std::llround(book.getNumber(r, s.colNetVolume) * 1e9);
                if (v > 0) {
                    a.volOwn = v;
                    a.qVolOwn = 1;
                }
            }
            if (hasColumn(s.colGrossWeight)) {
                // Gross weight is scaled by 1000, so 12.5 becomes 12500. A zero, negative or blank
                // result leaves qWtOwn unset.
                const int64_t g = std::llround(book.getNumber(r, s.colGrossWeight) * 1000.0);
                if (g > 0) {
                    a.wtOwn = static_cast<int32_t>(g);
                    a.qWtOwn = 1;
                }
            }
        }
        // ja is the index the article will have in rows, taken before the push.
        a.ja = static_cast<int32_t>(rows.size());
        a.resetT();
        rows.push_back(a);
        seen.insert(key);
    }
}

// The short-name column is required before the J7 check, so any account without it gets the error.
// An account outside J7 then returns having read nothing.
void readJ7SkusSheet(Exl& book, std::vector<Art>& rows) {
    const int32_t unit = workbookLengthUnit(book);
    const int32_t shortCol =
        book.findTextColumn({u"中文简称", u"id5cn", u"ShortName", u"Short Name"}, 0, kLastHeaderCol).value_or(-1);
    if (shortCol < 0) throw std::runtime_error(wstrToUtf8(u"Skus sheet is missing required column: 中文简称"));
    const int32_t fullCol =
        book.findTextColumn({u"产品名称", u"id9cn", u"FullName", u"Full Name"}, 0, kLastHeaderCol).value_or(-1);
    if (!theAccountProfile.isJ7) return;
    // A Skus sheet heads its sizes "长mm", "宽mm", "高mm", which the unit
    // column slots alone do not know: fill the slots they leave unset from
    // the masterdata length, width, height and weight headers.
    readH7UnitColumns(book.getTexts(0, 0));
    // The loop ends at the first row with an empty short-name cell.
    for (int32_t r = 1; book.hasData(r, shortCol); ++r) {
        Art a;
        // The key is the sheet row itself, so a row skipped below leaves a gap in the numbering.
        a.nArtNo = a.nArtKey = r;
        a.codeText = pad8Text(r);
        a.shortName = book.getText(r, shortCol);
        // Without a full-name column, the Chinese full name repeats the short name.
        a.fullNameCn = fullCol >= 0 ? book.getText(r, fullCol) : a.shortName;
        a.name = a.shortName;
        a.je = theEMaster.internPalletRow(book, r, unit);
        if (a.je == -1) continue;
        a.ja = static_cast<int32_t>(rows.size());
        rows.push_back(a);
    }
}

// The rows are cleared first. Column 0 both ends the loop and names the article.
void readH7ArtSheet(Exl& book, std::vector<Art>& rows) {
    rows.clear();
    const int32_t unit = workbookLengthUnit(book);
    for (int32_t r = 1; book.hasData(r, 0); ++r) {
        const int32_t je = theEMaster.internPalletRow(book, r, unit);
        if (je == -1) continue;
        Art a;
        a.ja = static_cast<int32_t>(rows.size());
        // Keys count appended articles, not sheet rows: if sheet row 2 is skipped, sheet row 3
        // gets key 2.
        a.nArtKey = a.ja + 1;
        a.setCatalogEntry(book.getText(r, 0), je);
        rows.push_back(a);
    }
}

// The rows are cleared first. The heavy-first column is optional (-1 when absent), and the five
// key columns follow findG7CargoColumns' order.
void readG7CargoSheet(Exl& book, std::vector<Art>& rows) {
    rows.clear();
    const int32_t unit = workbookLengthUnit(book);
    const G7CargoColumns columns = findG7CargoColumns(book);
    const int32_t heavyCol = book.findColumnAny(heavyFirstSynonyms()).value_or(-1);
    const TKeyCols cols{columns.cols[0], columns.cols[1], columns.cols[2], columns.cols[3], columns.cols[4]};
    for (int32_t r = 1; book.hasData(r, 0); ++r) {
        // The article is appended before its sizes are checked, so a row that throws stays in
        // rows.
        rows.emplace_back();
        Art& a = rows.back();
        a.setName(textOr(book, r, columns.name));
        // Rows are never skipped here, so ja = r - 1 always equals the vector index.
        a.ja = r - 1;
        a.nArtKey = r;
        const TKey key = readTKeyCells(book, r, cols, unit);
        if (key.l < 1 || key.w < 1 || key.h < 1) throwNonPositiveSize(r, a.name, key);
        a.qWtGiven = key.hasWeight;
        // Rows with equal keys get the same jt. Setting the heavy-first flag on that shared box
        // type therefore affects every article using it.
        a.jt = static_cast<int32_t>(internTKey(key));
        if (heavyCol >= 0 && book.getBool(r, heavyCol)) theTMaster.at(static_cast<uint32_t>(a.jt)).qBaseDorVek = 1;
    }
    // In cache mode, recipes for all box types and all their pairs are prepared once, after the
    // whole sheet is read.
    if (theSettings.t.isCacheMode()) {
        const std::vector<uint32_t> all = theTMaster.allJt();
        theTMaster.ensureRecipes(all);
        ensureAllPairRecipes(thePairRecipeCache, all);
    }
}

std::array<std::vector<WStr>, 3> dimensionSynonymLists() {
    return {g7LengthHeaders(), g7WidthHeaders(), g7HeightHeaders()};
}

// Only the name column reports a missing header as -1; the size, weight and upright columns report
// kExlUnset.
G7CargoColumns findG7CargoColumns(const Exl& book) {
    G7CargoColumns c;
    c.name = book.findTextColumn(g7NameHeaders(), 0, kLastHeaderCol).value_or(-1);
    const std::array<std::vector<WStr>, 3> dims = dimensionSynonymLists();
    for (size_t i = 0; i < dims.size(); ++i)
        c.cols[i] = book.findTextColumn(dims[i], 0, kLastHeaderCol).value_or(kExlUnset);
    // Weight is found with findColumnAny rather than with the 0..100 header search used for the
    // other columns.
    c.cols[3] = book.findColumnAny(g7WeightHeaders()).value_or(kExlUnset);
    c.cols[4] = book.findTextColumn(g7UprightHeaders(), 0, kLastHeaderCol).value_or(kExlUnset);
    return c;
}

const std::vector<WStr>& heavyFirstSynonyms() {
    static const std::vector<WStr> list = {u"重货铺底", u"Heavy First", u"heavy first"};
    return list;
}

WStr heavyFirstHeader(bool chinese) { return chinese ? u"重货铺底" : u"Heavy First"; }

// Headers 1 to 3 get the suffix; any unit other than kUnitInch gets "/mm". The size check keeps a
// short list from being indexed past its end.
std::vector<WStr> articleHeadersWithUnit(int32_t unit) {
    std::vector<WStr> headers = articleColumnHeaders(theAccountProfile.chineseUi);
    const WStr suffix = unit == kUnitInch ? u"/in" : u"/mm";
    for (size_t i = 1; i <= 3 && i < headers.size(); ++i) headers[i] += suffix;
    return headers;
}
