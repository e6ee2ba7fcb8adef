/*
 * Makes the drawing colours of cargo. autoColor turns the family base into hue, saturation and
 * lightness, shifts hue and lightness by jitters taken from the article's digits, and converts the
 * result back to RGB.
 */
#include "drawing/cargo_colours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Rounds half away from zero and clamps to 0..255 before narrowing.
uint8_t channel(double v) { return static_cast<uint8_t>(std::clamp(std::round(v), 0.0, 255.0)); }

uint32_t reverseBits(uint32_t v) {
    uint32_t r = 0;
    for (int i = 0; i < 32; ++i) r |= ((v >> i) & 1u) << (31 - i);
    return r;
}

// Bits first, first + 2, ..., first + 30 of c as bits 0..15.
uint32_t everyOtherBit(uint32_t c, int first) {
    uint32_t r = 0;
    for (int i = 0; i < 16; ++i) r |= ((c >> (first + 2 * i)) & 1u) << i;
    return r;
}

}  // namespace

Rgba familyBaseColour(uint32_t family) {
    static constexpr Rgba kBase[16] = {
        Rgba(233, 227, 215, 255), Rgba(199, 202, 205, 255), Rgba(169, 174, 179, 255), Rgba(127, 133, 140, 255),
        Rgba(126, 127, 132, 255), Rgba(144, 122, 110, 255), Rgba(133, 126, 117, 255), Rgba(168, 127, 96, 255),
        Rgba(153, 116, 92, 255),  Rgba(200, 167, 110, 255), Rgba(216, 203, 174, 255), Rgba(223, 207, 161, 255),
        Rgba(200, 186, 159, 255), Rgba(134, 162, 158, 255), Rgba(178, 154, 85, 255),  Rgba(173, 162, 148, 255)};
    // Any family above 14 falls to the last entry.
    return kBase[family <= 14 ? family : 15];
}

Rgba autoColor(uint32_t family, const WStr& articleNumber) {
    uint32_t v = 0;
    // Only digits count, and the value wraps modulo 2^32: "A12-3" gives 123.
    for (char16_t c : articleNumber)
        if (c >= u'0' && c <= u'9') v = v * 10u + static_cast<uint32_t>(c - u'0');
    // Multiplying spreads the digits over all bits; reversing moves the product's high bits into
    // the low bits read below.
    const uint32_t c = reverseBits(v * 0x9E3779B1u);
    // Even bits feed the hue jitter and odd bits the lightness jitter, each scaled to 0..1.
    const double hueJ = everyOtherBit(c, 0) / 65535.0;
    const double lightJ = everyOtherBit(c, 1) / 65535.0;

    const Rgba base = familyBaseColour(family);
    const double r = base.r / 255.0, g = base.g / 255.0, b = base.b / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double l = (mx + mn) / 2;
    double h = 0, s = 0;
    // A grey base (all channels equal) keeps hue and saturation 0, so only its lightness moves.
    if (mx != mn) {
        const double d = mx - mn;
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        if (mx == r)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h *= 60;
    }
    // The jitter spans ±0.045 around the base lightness.
    double l2 = l + (lightJ - 0.5) * 2 * 0.045;
    l2 = std::min(l2, 0.96);
    l2 = std::max(l2, 0.48);
    // The double fmod keeps the hue in 0..360 even when negative: h 2 with a shift of −8 gives −6,
    // then 354.
    const double h2 = std::fmod(std::fmod(h + (hueJ - 0.5) * 2 * 8, 360) + 360, 360);
    const double a = s * std::min(l2, 1 - l2);
    // The HSL-to-RGB step; f(0), f(8) and f(4) give red, green and blue.
    auto f = [&](double n) {
        const double k = std::fmod(n + h2 / 30, 12);
        return l2 - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    return Rgba(channel(f(0) * 255), channel(f(8) * 255), channel(f(4) * 255), 255);
}

Rgba defaultCargoColour() { return Rgba(205, 182, 139, 255); }

Rgba strokeColour(Rgba c) { return Rgba(channel(c.r * 0.58), channel(c.g * 0.58), channel(c.b * 0.58), 255); }

Rgba fill2dColour(Rgba c) {
    // The white share is 114.75, added after the channel is scaled by 0.55.
    const double white = (1 - 0.55) * 255;
    return Rgba(channel(c.r * 0.55 + white), channel(c.g * 0.55 + white), channel(c.b * 0.55 + white), 255);
}

std::string rgbaText(Rgba c) {
    // Eight bytes fit "#" and three two-digit uint8 channels plus the NUL.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}
