#pragma once
// Cargo colours of the drawings: the base colour of each finish family, the
// per-article tint made from the article number, and the derived colours
// (default cargo colour, outline stroke, 2-D fill). The finish family of an
// article's text is `finishFamilyOf` (drawing/finish_family.h). Every colour
// made here is opaque. Pure functions; any thread.
//
//   family  finish              base           family  finish            base
//   0       white               233 227 215    8       walnut            153 116  92
//   1       light grey          199 202 205    9       oak               200 167 110
//   2       grey                169 174 179    10      white st. oak     216 203 174
//   3       dark grey           127 133 140    11      birch             223 207 161
//   4       black               126 127 132    12      beige             200 186 159
//   5       black-brown         144 122 110    13      grey-turquoise    134 162 158
//   6       black stained ash   133 126 117    14      yellow            178 154  85
//   7       brown               168 127  96    15+     none              173 162 148
#include <cstdint>
#include <string>

#include "core/wstr.h"
#include "drawing/rgba.h"

// The family's base colour; any value but 0..14 gives that of family 15.
Rgba familyBaseColour(uint32_t family);

// The article's tint of its family's base: the digits of the article number
// (all other code units skipped) seed two jitters that move the hue by at
// most 8 degrees and the lightness by at most 0.045 (kept within 0.48..0.96).
Rgba autoColor(uint32_t family, const WStr& articleNumber);

// Pale oak (205, 182, 139) for cargo whose article gives no colour.
Rgba defaultCargoColour();

// Each channel × 0.58, rounded half away from zero.
Rgba strokeColour(Rgba colour);

// Each channel premixed with white: channel × 0.55 + 0.45 × 255, rounded
// half away from zero.
Rgba fill2dColour(Rgba colour);

// "#RRGGBB" in upper-case hexadecimal.
std::string rgbaText(Rgba colour);
