#pragma once
// Sizes of the gap-fill sheets ("充气袋", "蜂窝块"): whole centimetres in the
// sheet, millimetres in 16 bits in memory.
#include <cstdint>
#include <optional>

#include "core/wstr.h"

class Exl;

// The cell rounded to whole centimetres, times 10; none when the millimetres
// do not fit 16 bits (a size above 3276 cm or below -3276 cm).
std::optional<int16_t> sheetCmAsMm(const Exl& book, int32_t row, int32_t col);
// The debug-log line of a row left out for such a size: tag + " row " + the
// sheet row (1-based) + ": a size above 3276 cm does not fit; the row is
// skipped."
WStr oversizeRowLine(const WStr& tag, int32_t row);
