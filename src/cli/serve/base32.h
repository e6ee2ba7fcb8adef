#pragma once
// A positional base-32 notation of non-negative 32-bit integers with the
// digits "0123456789ABCDEFGHIJKLMNOPQRSTUV", most significant first, without
// leading zeros (0 is "0"). A number notation, not a byte encoding.
#include <cstdint>
#include <string>

// Throws std::invalid_argument "Negative values are not supported for base 32
// conversion" for a negative value.
std::string toBase32(int32_t value);
// Throws std::invalid_argument "Invalid character in base 32 string" for any
// character outside the 32 upper-case digits. The empty text reads 0; the
// arithmetic is 32-bit, so texts above 2147483647 wrap.
int32_t fromBase32(const std::string& text);
