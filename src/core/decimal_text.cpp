#include "core/decimal_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

WStr decimalText(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 9);
    if (std::isnan(value)) return u"nan";
    if (std::isinf(value)) return value < 0 ? u"-inf" : u"inf";
    static constexpr double kScale[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    // std::round rounds halves away from zero; the magnitude is rounded, so
    // the sign never changes the digits.
    const double scaled = std::round(std::fabs(value) * kScale[decimals]);
    std::string digits;
    if (std::isfinite(scaled)) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", scaled);
        digits = buf;
    } else {  // a magnitude too large to scale: its whole digits and zeros
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", std::fabs(value));
        digits = std::string(buf) + std::string(static_cast<size_t>(decimals), '0');
    }
    if (decimals > 0 && digits.size() <= static_cast<size_t>(decimals))
        digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
    if (decimals > 0) digits.insert(digits.size() - static_cast<size_t>(decimals), 1, '.');
    WStr out;
    if (value < 0) out.push_back(u'-');
    for (char c : digits) out.push_back(static_cast<char16_t>(c));
    return out;
}
