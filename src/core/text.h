#pragma once
// Text conversion and the number texts of reports, sheets and logs.
#include <cstdint>
#include <string>
#include <vector>

#include "core/wstr.h"

// UTF-8 <-> UTF-16. Ill-formed input becomes U+FFFD, never an error.
WStr utf8ToWStr(const std::string& narrow);
std::string wstrToUtf8(const WStr& wide);

// Decimal integer text; grouping puts "," between groups of three digits,
// zeroMode 1 prints a zero as "0", any other mode as "".
WStr intText(int32_t value, bool grouping, int zeroMode);
