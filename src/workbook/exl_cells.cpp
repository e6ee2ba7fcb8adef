// Cell access of the workbook facade: typed getters, setters, styles, finders,
// header columns and length cells. These conversions are part of the data
// formats of the workbooks: codes, counts, metres and dates are read exactly
// as below.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/date.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "workbook/exl.h"
#include "workbook/xlsx/xlsx_patch_writer.h"
#include "workbook/xlsx/xlsx_probe.h"
#include "workbook/xlsx/xlsx_reader.h"

namespace {

// Days from 1899-12-30 (serial 0 of the 1900 date system) to 1970-01-01.
constexpr int32_t kSerialOfEpoch = 25569;
// Number cells above this are dates written as yyyymmdd.
constexpr int32_t kLargestSerial = 19000101;
// Exl::getTexts reads this many cells; Exl::setTextsFrom clears this many
// after its texts; the header row is looked for in this many columns and
// ends after this many blank titles in a row.
constexpr int32_t kTextsPerRow = 100;
constexpr int32_t kClearAfterTexts = 10;
constexpr int32_t kHeaderColumns = 100;
constexpr int32_t kHeaderBlankRun = 10;

// Rounded half away from zero into the integer type; values beyond its range
// keep to its ends, NaN reads as 0.
template <class Int>
Int roundTo(double x) {
    if (std::isnan(x)) return 0;
    const double r = std::round(x);
    if (r <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    if (r >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    return static_cast<Int>(r);
}

bool isUnsetColumn(int32_t col) { return col < 0 || col == kExlUnset; }

// The decimal text of a whole number, every digit kept; "" for NaN and the
// infinities.
WStr wholeNumberText(double whole) {
    if (!std::isfinite(whole)) return WStr();
    if (std::fabs(whole) < 9.2e18) return intText64(static_cast<int64_t>(whole), false, 1);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", whole);
    return utf8ToWStr(buf);
}

// The text of a number cell: the integer part of the number + 0.1.
WStr numberCellText(double number) { return wholeNumberText(std::trunc(number + 0.1)); }

// The integer text of a number cell: the rounded number padded with "0" to 8
// places. Codes beyond 32 bits (long article numbers, EAN codes) keep all
// their digits instead of collapsing onto one clamped value.
WStr numberCellIntText(double number) {
    const double whole = std::round(number);
    if (whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max()) {
        return pad8Text(static_cast<int32_t>(whole));
    }
    return wholeNumberText(whole);
}

bool isEndMark(const WStr& text) { return text.empty() || text == u"END" || text == u"end" || text == u"End"; }

// A stored cell that ends a column's data.
bool cellEndsData(const XlsxProbeCell& cell) {
    if (cell.empty) return true;
    if (cell.isNumber) return roundTo<int32_t>(cell.number) == -1;
    if (cell.isBool) return !cell.boolValue;
    return isEndMark(cell.text);
}

// The day number of a 1900-system serial: noon of its day broken down in UTC.
int32_t dayOfSerial(double serial) {
    const double days = std::floor(serial) - kSerialOfEpoch;
    if (days < 0) return 0;
    const time_t noon = static_cast<time_t>(days) * 86400 + 43200;
    std::tm parts{};
    if (gmtime_r(&noon, &parts) == nullptr) return 0;
    return ymdDayOf(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
}

std::optional<int32_t> columnOf(ExlPos pos) {
    if (pos.isUnset()) return std::nullopt;
    return pos.col;
}

}  // namespace

// ---- Styles ---------------------------------------------------------------------

ExlStyle exlDateStyle() {
    ExlStyle style;
    style.numFmtId = 14;
    style.alignOverIndex = true;
    return style;
}

ExlStyle exlBorderStyle() {
    ExlStyle style;
    style.border = true;
    style.alignOverIndex = true;
    return style;
}

ExlStyle exlCenteredFontStyle(int32_t fontSize) {
    ExlStyle style;
    style.horizontal = 2;
    style.fontSize = fontSize;
    style.alignOverIndex = true;
    return style;
}

void exlCenterAlign(ExlStyle& style) {
    style.horizontal = 2;
    style.vertical = 1;
    style.alignOverIndex = true;
}

void Exl::applyStyle(int32_t row, int32_t col, const ExlStyle& style) {
    XlsxPatchWriter* w = editWriter();
    if (!w) return;
    if (style.styleIndex != kExlUnset && !style.alignOverIndex) {
        w->applyStyleIndex(row, col, style.styleIndex);
        return;
    }
    const bool ok = style.styleIndex != kExlUnset
                        ? w->applyAlignedStyle(row, col, style.styleIndex, style.horizontal, style.vertical)
                        : w->applyNewStyle(row, col, style.numFmtId, style.horizontal, style.vertical,
                                           style.border, style.fontSize);
    if (!ok) logWriterFailure(u"apply style", path_);
}

ExlStyle Exl::cellStyle(int32_t row, int32_t col) const {
    ExlStyle style;
    const XlsxProbeCell* cell = storedCell(row, col);
    style.styleIndex = cell ? cell->style : 0;
    return style;
}

// ---- Getters ----------------------------------------------------------------------

const XlsxProbeCell* Exl::storedCell(int32_t row, int32_t col) const {
    if (!sheet_) return nullptr;
    const auto it = sheet_->cells.find(XlsxProbeSheet::cellKey(row, col));
    return it == sheet_->cells.end() ? nullptr : &it->second;
}

int32_t Exl::lastRow() const {
    if (!sheet_ || sheet_->cells.empty()) return -1;
    return XlsxProbeSheet::keyRow(sheet_->cells.rbegin()->first);
}

WStr Exl::getText(int32_t row, int32_t col) const {
    const XlsxProbeCell* cell = storedCell(row, col);
    if (!cell || cell->empty || cell->isBool) return WStr();
    if (cell->isNumber) return numberCellText(cell->number);
    return cell->text;
}

WStr Exl::getRawText(int32_t row, int32_t col) const {
    const XlsxProbeCell* cell = storedCell(row, col);
    if (!cell || cell->empty || cell->isBool) return WStr();
    return cell->text;
}

WStr Exl::getIntText(int32_t row, int32_t col) const {
    const XlsxProbeCell* cell = storedCell(row, col);
    if (!cell || cell->empty) return WStr();
    if (cell->isNumber) return numberCellIntText(cell->number);
    return cell->text;
}

std::vector<WStr> Exl::getTexts(int32_t row, int32_t firstCol) const {
    std::vector<WStr> texts;
    texts.reserve(kTextsPerRow);
    for (int32_t i = 0; i < kTextsPerRow; ++i) texts.push_back(getText(row, firstCol + i));
    return texts;
}

WStr Exl::getTextAt(ExlPos pos) const { return pos.isUnset() ? WStr() : getText(pos.row, pos.col); }

std::vector<WStr> Exl::getTextIfData(int32_t row, int32_t col) const {
    if (isEnd(row, col)) return {};
    return {getText(row, col)};
}

int32_t Exl::getTextAsInt(int32_t row, int32_t col) const { return toIntV(getText(row, col)); }

void Exl::getCodeAndNumber(int32_t row, int32_t col, WStr& code, int32_t& number) const {
    const WStr text = getText(row, col);
    code = text.substr(0, 8);
    if (text.size() < 9) throwInvalidStringPosition();
    number = toIntV(text.substr(9));
}

double Exl::getNumber(int32_t row, int32_t col) const {
    const XlsxProbeCell* cell = storedCell(row, col);
    if (!cell) return 0;
    if (cell->isNumber) return cell->number;
    if (cell->isBool || cell->text.empty()) return 0;
    // The text's leading number, kept in full double precision: codes and
    // weights above 2^24 keep every digit.
    return std::strtod(wstrToUtf8(cell->text).c_str(), nullptr);
}

int32_t Exl::getInt(int32_t row, int32_t col) const { return roundTo<int32_t>(getNumber(row, col)); }
int32_t Exl::getShort(int32_t row, int32_t col) const { return getInt(row, col); }
int32_t Exl::getUInt(int32_t row, int32_t col) const { return getInt(row, col); }
int32_t Exl::getRounded(int32_t row, int32_t col) const { return getInt(row, col); }

int64_t Exl::getInt64(int32_t row, int32_t col) const {
    const double x = std::trunc(getNumber(row, col) + 0.5);
    if (std::isnan(x)) return 0;
    if (x >= 0x1p63) {
        // Up to 2^64 the value is taken as unsigned, as the file's writer meant.
        if (x >= 0x1p64) return -1;
        return static_cast<int64_t>(static_cast<uint64_t>(x));
    }
    if (x <= -0x1p63) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(x);
}

int32_t Exl::getHundredths(int32_t row, int32_t col) const { return roundTo<int32_t>(getNumber(row, col) * 100); }

int64_t Exl::getMillionths(int32_t row, int32_t col) const {
    return roundTo<int64_t>(getNumber(row, col) * 1000000);
}

int64_t Exl::getInt64E9(int32_t row, int32_t col) const {
    return roundTo<int64_t>(getNumber(row, col) * 1000000000);
}

int32_t Exl::getMm(int32_t row, int32_t col) const {
    if (isUnsetColumn(col)) return 0;
    return roundTo<int32_t>(getNumber(row, col) * 1000);
}

int32_t Exl::getMmOrUnset(int32_t row, int32_t col) const { return isUnsetColumn(col) ? kExlUnset : getMm(row, col); }

void Exl::getShort4(int32_t row, int32_t col, int16_t& a, int16_t& b, int16_t& c, int16_t& d) const {
    a = static_cast<int16_t>(getInt(row, col));
    b = static_cast<int16_t>(getInt(row, col + 1));
    c = static_cast<int16_t>(getInt(row, col + 2));
    d = static_cast<int16_t>(getInt(row, col + 3));
}

std::array<int16_t, 5> Exl::getShort5(int32_t row, int32_t col) const {
    std::array<int16_t, 5> values{};
    for (int32_t i = 0; i < 5; ++i) values[static_cast<size_t>(i)] = static_cast<int16_t>(getInt(row, col + i));
    return values;
}

int32_t Exl::getIntMerged(int32_t row, int32_t col) const {
    int32_t firstRow = row, lastRow = row, firstCol = col, lastCol = col;
    if (mergedRangeAt(row, col, firstRow, lastRow, firstCol, lastCol)) return getInt(firstRow, firstCol);
    return getInt(row, col);
}

int32_t Exl::getDate(int32_t row, int32_t col) const {
    const XlsxProbeCell* cell = storedCell(row, col);
    if (!cell || cell->empty || cell->isBool) return 0;
    if (!cell->isNumber) {
        // Getters never fail: a date text with a piece that is no number
        // (the parser throws for it) is no date, like any unreadable text.
        try {
            return ymdDay(getText(row, col));
        } catch (const std::invalid_argument&) {
            return 0;
        } catch (const std::out_of_range&) {
            return 0;
        }
    }
    // NaN or an infinity (a "nan" or "inf" cell value) names no day.
    if (!std::isfinite(cell->number)) return 0;
    const int32_t a = roundTo<int32_t>(cell->number);
    if (a <= kLargestSerial) return dayOfSerial(cell->number);
    return ymdDayOf(a / 10000, (a % 10000) / 100, a % 100);
}

int32_t Exl::getDateAt(ExlPos pos) const { return getDate(pos.row, pos.col); }

int32_t Exl::getDateMerged(int32_t row, int32_t col) const {
    int32_t firstRow = row, lastRow = row, firstCol = col, lastCol = col;
    if (mergedRangeAt(row, col, firstRow, lastRow, firstCol, lastCol)) return getDate(firstRow, firstCol);
    return getDate(row, col);
}

bool Exl::isTextCell(int32_t row, int32_t col) const {
    const XlsxProbeCell* cell = storedCell(row, col);
    return cell && !cell->empty && !cell->isNumber && !cell->isBool;
}

bool Exl::getBool(int32_t row, int32_t col) const {
    const XlsxProbeCell* cell = storedCell(row, col);
    if (!cell) return false;
    if (cell->isBool) return cell->boolValue;
    if (cell->isNumber) return roundTo<int32_t>(cell->number) != 0;
    const WStr text = getText(row, col);
    for (const char16_t* yes : {u"Y", u"y", u"YES", u"Yes", u"yes", u"是", u"真"}) {
        if (text == yes) return true;
    }
    return false;
}

bool Exl::isEnd(int32_t row, int32_t col) const {
    if (!sheet_) return true;
    const XlsxProbeCell* cell = storedCell(row, col);
    return !cell || cellEndsData(*cell);
}

bool Exl::isEmpty(int32_t row, int32_t col) const {
    const XlsxProbeCell* cell = storedCell(row, col);
    return !cell || cell->empty;
}

bool Exl::rowIsEnd(int32_t row, int32_t n) const {
    for (int32_t col = 0; col < n; ++col) {
        const XlsxProbeCell* cell = storedCell(row, col);
        if (cell && !cell->empty && !cellEndsData(*cell)) return false;
    }
    return true;
}

// ---- Setters ------------------------------------------------------------------------

void Exl::setText(int32_t row, int32_t col, const WStr& text) {
    if (!inGrid(row, col)) return;
    // Held as the saved file will read back, so the open sheet shows the same.
    const WStr stored = xlsxReadBackText(text);
    if (XlsxPatchWriter* w = editWriter()) w->setText(row, col, stored);
    if (XlsxProbeSheet* s = editSheet()) s->setText(row, col, stored);
}

void Exl::setBool(int32_t row, int32_t col, bool value) {
    if (!inGrid(row, col)) return;
    if (XlsxPatchWriter* w = editWriter()) w->setBool(row, col, value);
    if (XlsxProbeSheet* s = editSheet()) s->setBool(row, col, value);
}

void Exl::setNumber(int32_t row, int32_t col, double value) {
    if (!inGrid(row, col)) return;
    if (XlsxPatchWriter* w = editWriter()) w->setNumber(row, col, value);
    if (XlsxProbeSheet* s = editSheet()) s->setNumber(row, col, value);
}

void Exl::setNumberText(int32_t row, int32_t col, const WStr& text) {
    if (!inGrid(row, col)) return;
    if (XlsxPatchWriter* w = editWriter()) w->setNumberText(row, col, text);
    if (XlsxProbeSheet* s = editSheet()) s->setNumberText(row, col, text);
}

void Exl::setTextStyled(int32_t row, int32_t col, const WStr& text, const ExlStyle& style) {
    setText(row, col, text);
    applyStyle(row, col, style);
}

void Exl::setTextAt(ExlPos pos, const WStr& text) {
    if (!pos.isUnset()) setText(pos.row, pos.col, text);
}

void Exl::setRowTexts(int32_t row, const std::vector<WStr>& texts) { setTextsFrom(row, 0, texts, false); }

void Exl::setTextsFrom(int32_t row, int32_t firstCol, const std::vector<WStr>& texts) {
    setTextsFrom(row, firstCol, texts, true);
}

void Exl::setTextsFrom(int32_t row, int32_t firstCol, const std::vector<WStr>& texts, bool clearAfter) {
    int32_t col = firstCol;
    for (const WStr& text : texts) setText(row, col++, text);
    if (!clearAfter) return;
    for (int32_t i = 0; i < kClearAfterTexts; ++i) clearCell(row, col + i);
}

void Exl::setYesNo(int32_t row, int32_t col, bool value) { setText(row, col, yesNoText(value)); }

void Exl::setInt(int32_t row, int32_t col, int32_t value) { setNumber(row, col, value); }
void Exl::setShort(int32_t row, int32_t col, int16_t value) { setNumber(row, col, value); }
void Exl::setUInt(int32_t row, int32_t col, uint32_t value) { setNumber(row, col, value); }
void Exl::setUInt64(int32_t row, int32_t col, uint64_t value) { setNumber(row, col, static_cast<double>(value)); }

void Exl::setShort5(int32_t row, int32_t col, const std::array<int16_t, 5>& values) {
    for (int32_t i = 0; i < 5; ++i) setNumber(row, col + i, values[static_cast<size_t>(i)]);
}

void Exl::setMillionths(int32_t row, int32_t col, int64_t value) {
    setNumber(row, col, static_cast<double>(value) / 1000000);
}

void Exl::setHundredths(int32_t row, int32_t col, int32_t value) { setNumber(row, col, value / 100.0); }

void Exl::setMmAsM(int32_t row, int32_t col, int32_t mm) {
    if (!isUnsetColumn(col)) setNumber(row, col, mm / 1000.0);
}

void Exl::setThousandths(int32_t row, int32_t col, int32_t value) { setMmAsM(row, col, value); }

void Exl::setRoundedDecimals(int32_t row, int32_t col, float x, int32_t decimals) {
    // Step by step in 32-bit floating point, so the written value is the one
    // the sheet's readers always got.
    for (int32_t i = 0; i < decimals; ++i) x *= 10.0f;
    x = std::round(x);
    for (int32_t i = 0; i < decimals; ++i) x /= 10.0f;
    setNumber(row, col, static_cast<double>(x));
}

void Exl::setDateSerial(int32_t row, int32_t col, int32_t day) {
    setNumber(row, col, static_cast<double>(day) + kSerialOfEpoch);
}

void Exl::setNonZeroStyled(int32_t row, int32_t col, int32_t value, const ExlStyle& style) {
    if (value != 0) {
        setNumber(row, col, value);
    } else {
        clearCell(row, col);
    }
    applyStyle(row, col, style);
}

void Exl::copyRow(int32_t sourceRow, int32_t n, Exl& target, const ExlStyle& style, int32_t targetRow) {
    if (!sheet_) return;
    for (int32_t col = 0; col < n; ++col) {
        const XlsxProbeCell* stored = storedCell(sourceRow, col);
        // A copy: the target may be this workbook.
        const XlsxProbeCell cell = stored ? *stored : XlsxProbeCell();
        if (cell.empty) {
            target.clearCell(targetRow, col);
        } else if (cell.isNumber) {
            target.setNumber(targetRow, col, cell.number);
            if (contains(getText(0, col), u"Date")) target.applyStyle(targetRow, col, style);
        } else if (cell.isBool) {
            target.setBool(targetRow, col, cell.boolValue);
        } else {
            target.setText(targetRow, col, cell.text);
        }
    }
}

// ---- Finders ---------------------------------------------------------------------

// The first cell, row by row, whose text matches. Only stored cells can hold
// a text; when an empty text matches too, the first cell that is not stored
// (or is stored without text) is the answer.
template <class Match>
ExlPos Exl::findFirst(int32_t maxRow, int32_t maxCol, bool emptyMatches, const Match& match) const {
    if (maxRow < 0 || maxCol < 0) return ExlPos();
    int32_t row = 0, col = 0;  // the next position not yet visited
    if (sheet_) {
        for (auto it = sheet_->cells.lower_bound(XlsxProbeSheet::cellKey(0, 0)); it != sheet_->cells.end(); ++it) {
            const int32_t cellRow = XlsxProbeSheet::keyRow(it->first);
            const int32_t cellCol = XlsxProbeSheet::keyCol(it->first);
            if (cellRow < 0 || cellRow > maxRow) break;
            if (cellCol < 0 || cellCol > maxCol) continue;
            if (emptyMatches && (row < cellRow || (row == cellRow && col < cellCol))) return ExlPos(row, col);
            if (match(getText(cellRow, cellCol))) return ExlPos(cellRow, cellCol);
            row = cellRow;
            col = cellCol + 1;
            if (col > maxCol) {
                ++row;
                col = 0;
            }
        }
    }
    if (emptyMatches && row <= maxRow) return ExlPos(row, col);
    return ExlPos();
}

ExlPos Exl::findCell(const WStr& text, int32_t maxRow, int32_t maxCol) const {
    return findFirst(maxRow, maxCol, false, [&](const WStr& cell) { return containsSub(cell, text); });
}

ExlPos Exl::findCellAny(const std::vector<WStr>& texts, int32_t maxRow, int32_t maxCol) const {
    return findFirst(maxRow, maxCol, false, [&](const WStr& cell) {
        for (const WStr& text : texts) {
            if (containsSub(cell, text)) return true;
        }
        return false;
    });
}

ExlPos Exl::findCellExact(const WStr& text, int32_t maxRow, int32_t maxCol) const {
    return findFirst(maxRow, maxCol, text.empty(), [&](const WStr& cell) { return cell == text; });
}

std::optional<int32_t> Exl::findCellColumn(const WStr& text, int32_t maxRow, int32_t maxCol) const {
    return columnOf(findCell(text, maxRow, maxCol));
}

std::optional<int32_t> Exl::findTextColumn(const std::vector<WStr>& texts, int32_t maxRow, int32_t maxCol) const {
    return columnOf(findCellAny(texts, maxRow, maxCol));
}

std::optional<int32_t> Exl::findExactColumn(const WStr& text, int32_t maxRow, int32_t maxCol) const {
    return columnOf(findCellExact(text, maxRow, maxCol));
}

std::vector<ExlColumn> Exl::headerColumns() const {
    std::vector<ExlColumn> columns;
    int32_t blanks = 0;
    for (int32_t col = 0; col < kHeaderColumns; ++col) {
        if (!isEnd(0, col)) {
            columns.push_back({getText(0, col), col});
            blanks = 0;
        } else if (++blanks == kHeaderBlankRun) {
            break;
        }
    }
    return columns;
}

int32_t Exl::headerCount() const { return static_cast<int32_t>(headerColumns().size()); }

std::optional<int32_t> Exl::findColumn(const WStr& name) const {
    for (const ExlColumn& column : headerColumns()) {
        if (column.name == name) return column.column;
    }
    return std::nullopt;
}

std::optional<int32_t> Exl::findColumnAny(const std::vector<WStr>& names) const {
    // The first header equal to a name lies left of any later one, so the
    // leftmost header equal to any name is the smallest column found.
    for (const ExlColumn& column : headerColumns()) {
        for (const WStr& name : names) {
            if (column.name == name) return column.column;
        }
    }
    return std::nullopt;
}

// ---- Length cells --------------------------------------------------------------------

Len Exl::readLen(int32_t row, int32_t col, int32_t unit, LenRole role) const {
    // No column: the reader found no header for the length, so the sheet
    // could not be read; the unset marker names no cell.
    if (isUnsetColumn(col))
        throw std::runtime_error("Unreadable workbook sheet at row " + std::to_string(int64_t{row} + 1) + ".");
    Len value = 0;
    if (!parseLenText(getRawText(row, col), unit, role, value)) {
        throw std::runtime_error("Invalid workbook length at row " + std::to_string(int64_t{row} + 1) +
                                 ", column " + std::to_string(int64_t{col} + 1) + ".");
    }
    return value;
}

void Exl::writeLen(int32_t row, int32_t col, Len value, int32_t unit, LenRole role, bool keepText) {
    if (isUnsetColumn(col)) return;
    if (keepText) {
        const WStr stored = trimLenText(getRawText(row, col));
        Len storedValue = 0;
        if (!stored.empty() && parseLenText(stored, unit, role, storedValue) && storedValue == value) {
            setNumberText(row, col, stored);
            return;
        }
    }
    setNumberText(row, col, lenToText(value, unit, role));
}
