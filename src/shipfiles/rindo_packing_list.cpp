/*
 * Reads a RINDO packing-list sheet into SKU specs. The reader checks the row-3 headers against
 * kQtyImportHeaders, takes the length unit from I1, then walks from row 5 to the first row whose
 * A..I are all empty. Incomplete rows are recorded as skipped; complete ones are parsed through
 * RowReader into millimetres, grams and a 0/1 type. A row that repeats a name must carry the same
 * spec and adds its quantity to the first row's entry. Each failure throws std::runtime_error
 * naming the sheet and, for a row, its 1-based number.
 */
#include "shipfiles/rindo_packing_list.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "core/num_max.h"
#include "core/text.h"
#include "shipfiles/qty_import_headers.h"
#include "workbook/exl.h"

namespace {

constexpr int32_t kFirstDataRow = 5;     // 1-based
constexpr int32_t kLastDataRow = 100004;  // 100,000 rows at most
constexpr int32_t kEndColumns = 9;        // A..I all empty end the data
constexpr int32_t kUnitCol = 8;           // I
// A 0-based index, like kUnitCol; the data-row constants above are 1-based.
constexpr int32_t kHeaderRow = 2;         // row 3

[[noreturn]] void fail(const WStr& message) { throw std::runtime_error(wstrToUtf8(message)); }

// Only these six ASCII characters are trimmed, so a non-breaking space beside a number stays and
// makes the parse fail.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

WStr trimmed(const WStr& text) {
    size_t a = 0;
    size_t b = text.size();
    while (a < b && isBlank(text[a])) ++a;
    while (b > a && isBlank(text[b - 1])) --b;
    return text.substr(a, b - a);
}

struct RowReader {
    const Exl& sheet;
    const WStr& sheetName;
    int32_t row;  // 1-based

    [[noreturn]] void fail(const WStr& text) const {
        ::fail(u"RINDO " + sheetName + u" 第" + intText(row, false, 1) + u"行：" + text);
    }

    // Column c (0-based) as a number: blanks around it allowed, nothing else.
    double number(int32_t c) const {
        const std::string text = wstrToUtf8(trimmed(sheet.getRawText(row - 1, c)));
        const WStr name(kQtyImportHeaders[static_cast<size_t>(c)]);
        if (text.empty()) fail(name + u"不是有效数字");
        errno = 0;
        char* end = nullptr;
        const double x = std::strtod(text.c_str(), &end);
        // Overflow such as "1e400" returns HUGE_VAL with ERANGE and is refused; underflow such as
        // "1e-400" also sets ERANGE but returns a tiny value, which passes here.
        const bool overflow = errno == ERANGE && std::fabs(x) == HUGE_VAL;
        // These checks refuse text with nothing parsed, trailing text such as "12kg", and the
        // "inf" or "nan" that strtod accepts.
        if (end == text.c_str() || *end != '\0' || overflow || !std::isfinite(x)) fail(name + u"不是有效数字");
        return x;
    }

    int32_t quantity() const {
        const double x = number(1);
        const double q = std::round(x);
        // "3.0000005" is accepted as 3, while "2.5" and "0.4" are refused.
        if (!(x > 0) || q < 1 || std::fabs(x - q) > 0.000001 || q > kNumMax) fail(u"数量必须是正整数");
        return static_cast<int32_t>(q);
    }

    int16_t size(int32_t c, double factor) const {
        const WStr name(kQtyImportHeaders[static_cast<size_t>(c)]);
        const double x = number(c);
        // The bound is checked before rounding: 3276.7 cm times 10 is 32767 and passes, while
        // 3276.8 cm is refused.
        if (!(x > 0) || x * factor > 32767.0) fail(name + u"必须大于0");
        const double mm = std::round(x * factor);
        // A size such as 0.4 in the mm unit rounds to 0 and is refused here.
        if (mm == 0) fail(name + u"换算为mm后必须大于0");
        return static_cast<int16_t>(mm);
    }

    int32_t grams() const {
        const double x = number(5);
        if (!(x > 0) || x * 1000.0 > 2147483647.0) fail(u"重量必须是有效的正kg数");
        // For example, 1.2345 kg gives 1234.5, which rounds half away from zero to 1235 g.
        return static_cast<int32_t>(std::round(x * 1000.0));
    }

    double type() const {
        const double x = number(6);
        // The value stays a double, so "1.0" is accepted as 1.
        if (x != 0 && x != 1) fail(u"类型只能是0或1");
        return x;
    }
};

double unitFactor(const WStr& unit) {
    // Only these three spellings of each unit are accepted; any other text, such as "cM", gives 0
    // and the read fails.
    if (unit == u"cm" || unit == u"CM" || unit == u"Cm") return 10;
    if (unit == u"mm" || unit == u"MM" || unit == u"Mm") return 1;
    return 0;
}

bool sameSpec(const RindoSkuSpec& a, const RindoSkuSpec& b) {
    // Name, quantity and first row are left out, so two rows of one SKU may differ only in
    // quantity.
    return a.length == b.length && a.width == b.width && a.height == b.height && a.weight == b.weight &&
           a.type == b.type;
}

}  // namespace

int32_t RindoPackingList::totalQty() const {
    // Held to the 32-bit range: several SKUs near 2^30 boxes each would pass it.
    int64_t total = 0;
    for (const RindoSkuSpec& s : specs) total += s.qty;
    return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

RindoPackingList readRindoPackingList(const ExlRef& ref) {
    const Exl sheet(ref);
    if (!sheet.isOpen()) fail(u"RINDO装箱单无法读取：" + ref.path);
    RindoPackingList list;
    list.path = ref.path;
    list.sheetIndex = ref.sheet;
    list.sheetName = sheet.currentSheetName();
    list.sheetCount = sheet.sheetCount();
    const WStr& name = list.sheetName;

    for (size_t c = 0; c < kQtyImportHeaders.size(); ++c) {
        const WStr expected(kQtyImportHeaders[c]);
        const WStr actual = sheet.getText(kHeaderRow, static_cast<int32_t>(c));
        if (actual != expected) {
            fail(u"RINDO " + name + u" 第3行第" + intText(static_cast<int32_t>(c) + 1, false, 1) + u"列应为“" +
                 expected + u"”，实际为“" + actual + u"”");
        }
    }
    const double factor = unitFactor(sheet.getText(0, kUnitCol));
    if (factor == 0) fail(u"RINDO " + name + u" 单元格I1必须是cm或mm");

    const int32_t nCols = static_cast<int32_t>(kQtyImportHeaders.size());
    for (int32_t r = kFirstDataRow; r <= kLastDataRow; ++r) {
        const int32_t i = r - 1;
        bool allEmpty = true;
        for (int32_t c = 0; c < kEndColumns && allEmpty; ++c) allEmpty = sheet.isEmpty(i, c);
        if (allEmpty) break;
        bool complete = true;
        for (int32_t c = 0; c < nCols && complete; ++c)
            complete = !sheet.isEmpty(i, c) && !trimmed(sheet.getRawText(i, c)).empty();
        if (!complete) {
            list.skippedRows.push_back(r);
            continue;
        }
        const RowReader row{sheet, name, r};
        RindoSkuSpec spec;
        spec.name = trimmed(sheet.getText(i, 0));
        spec.qty = row.quantity();
        spec.length = row.size(2, factor);
        spec.width = row.size(3, factor);
        spec.height = row.size(4, factor);
        spec.weight = row.grams();
        spec.type = row.type();
        spec.firstRow = r;
        RindoSkuSpec* known = nullptr;
        for (RindoSkuSpec& s : list.specs)
            if (s.name == spec.name) known = &s;
        if (known == nullptr) {
            list.specs.push_back(spec);
            continue;
        }
        if (!sameSpec(*known, spec))
            row.fail(u"SKU“" + spec.name + u"”与第" + intText(known->firstRow, false, 1) + u"行规格不一致");
        // A sum past the 32-bit range is refused like a quantity past it.
        if (int64_t{known->qty} + spec.qty > INT32_MAX) row.fail(u"数量必须是正整数");
        known->qty += spec.qty;
    }
    // This also fails when every data row was skipped as incomplete.
    if (list.specs.empty()) fail(u"RINDO " + name + u" 没有可用的SKU和数量");
    return list;
}
