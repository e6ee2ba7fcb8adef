/*
 * Converts between non-negative 32-bit integers and their base-32 digit text.
 */
#include "cli/serve/base32.h"

#include <stdexcept>

namespace {
constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
}

std::string toBase32(int32_t value) {
    if (value < 0) throw std::invalid_argument("Negative values are not supported for base 32 conversion");
    uint32_t v = static_cast<uint32_t>(value);
    std::string text;
    for (;;) {
        // Digits are prepended starting from the lowest. For 40, 40&31 is 8, giving "8"; then v
        // becomes 1 and '1' is prepended, giving "18".
        text.insert(text.begin(), kDigits[v & 31]);
        if (v < 32) return text;
        v /= 32;
    }
}

int32_t fromBase32(const std::string& text) {
    uint32_t value = 0;
    for (char c : text) {
        uint32_t d;
        if (c >= '0' && c <= '9')
            d = static_cast<uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'V')
            d = static_cast<uint32_t>(c - 'A' + 10);
        else
            throw std::invalid_argument("Invalid character in base 32 string");
        // Horner accumulation in unsigned arithmetic, so an overflowing text wraps instead of
        // being undefined.
        value = value * 32 + d;
    }
    return static_cast<int32_t>(value);
}
