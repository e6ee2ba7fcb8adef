/*
 * Turns whole-centimetre sheet cells into 16-bit millimetres and builds the log line for a row
 * whose size overflows.
 */
#include "masterdata/sheet_cm.h"

#include <string>

#include "core/text.h"
#include "workbook/exl.h"

std::optional<int16_t> sheetCmAsMm(const Exl& book, int32_t row, int32_t col) {
    // The product is formed in 64 bits, so 3277 cm becomes 32770 mm and is rejected instead of
    // wrapping.
    const int64_t mm = int64_t{book.getShort(row, col)} * 10;
    if (mm > INT16_MAX || mm < INT16_MIN) return std::nullopt;
    return static_cast<int16_t>(mm);
}

WStr oversizeRowLine(const WStr& tag, int32_t row) {
    return tag + u" row " + utf8ToWStr(std::to_string(int64_t{row} + 1)) +
           u": a size above 3276 cm does not fit; the row is skipped.";
}
