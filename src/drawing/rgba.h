#pragma once
// A colour of the 3-D views: red, green, blue and alpha bytes.
#include <cstdint>

struct Rgba {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;  // 255 opaque, 0 transparent

    constexpr Rgba() = default;  // opaque black
    constexpr Rgba(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}

    constexpr bool operator==(const Rgba&) const = default;
};
