#pragma once
// Lengths: whole millimetres in 16 bits, their text forms in millimetres and
// inches, and the length contract of a workbook. Texts convert exactly (an
// inch is 127/5 mm) on decimal digit strings, never through floating point.
#include <cstdint>

#include "core/wstr.h"

struct WorkbookManifest;

using Len = int16_t;

// Length units of texts: millimetres and inches.
constexpr int32_t kUnitMm = 0;
constexpr int32_t kUnitInch = 1;

// The rounding role of a length: which way a fraction of a millimetre may be
// given away. Roles 0..3 are physical extents and refuse negative texts.
using LenRole = int32_t;
constexpr LenRole kRoleOccupiedExtent = 0;     // cargo dimension, obstruction: up
constexpr LenRole kRoleAvailableExtent = 1;    // container inside, free space: down
constexpr LenRole kRoleRequiredClearance = 2;  // up
constexpr LenRole kRoleMaxAllowance = 3;       // door aperture: down
constexpr LenRole kRoleCoordinate = 4;         // nearest
constexpr LenRole kRoleOccupiedMin = 5;        // down (outward)
constexpr LenRole kRoleOccupiedMax = 6;        // up (outward)
constexpr LenRole kRoleAvailableMin = 7;       // up (inward)
constexpr LenRole kRoleAvailableMax = 8;       // down (inward)

// Rounding class of a role: 0 towards minus infinity, 1 towards plus
// infinity, 2 to the nearest millimetre with halves away from zero.
int32_t lenClass(LenRole role);

// Removes leading and trailing blanks, tabs, CR and LF.
WStr trimLenText(const WStr& text);

// Validates a length text and gives its canonical digits: value =
// digits / 10^fractionCount, no leading zeros, no trailing fraction zeros,
// zero never negative. On failure the error (when given) names the fault.
bool checkLenDigits(const WStr& text, bool& negative, WStr& digits, int32_t& fractionCount,
                    WStr* error = nullptr);

// Parses a length text in the unit (1 inch, any other millimetres) under the
// role. On failure `out` is unchanged and the error holds one of:
// "length is empty", "length has too many digits", "length is not a decimal
// number", "length is not a plain decimal number", "length must not be
// negative", "length is outside the Len millimetre range".
bool parseLenText(const WStr& text, int32_t unit, LenRole role, Len& out, WStr* error = nullptr);

// The text of a length in the unit (0 millimetres, any other inches, to the
// hundredth) that parses back to the same Len under the same role.
WStr lenToText(Len value, int32_t unit, LenRole role);

// Hundredths as «-1.20».
WStr hundredthsText(int64_t hundredths);

// "mm", "millimetre(s)", "millimeter(s)" -> 0; "in", "inch", "inches" -> 1
// (trimmed, ASCII case ignored). Another word gives false, unit unchanged.
bool lengthUnitFromWord(const WStr& word, int32_t& unit);

// Exact arithmetic on digit strings ("0".."9").
int decCompare(const WStr& a, const WStr& b);  // -1, 0, 1
WStr decMulSmall(const WStr& digits, uint64_t m);
// Largest q in [0, max] with d*q <= n; overflow when n >= d*(max+1).
int32_t decDivFloor(const WStr& n, const WStr& d, int32_t max, bool& inexact, bool& overflow);
// The remainder n - d*q is at least half of d.
bool decRoundsUp(const WStr& n, const WStr& d, int32_t q);

// Names of the length quantization modes a manifest declares under
// "LengthQuantization": the one new workbooks declare, and the legacy one.
inline constexpr const char16_t* kLengthQuantizationCanonical = u"CanonicalMmV1";
inline constexpr const char16_t* kLengthQuantizationLegacy = u"ConservativeMmV1";

// The length contract a workbook declares in its manifest.
struct LengthMeta {
    int32_t unit = kUnitMm;
    bool declared = false;  // the workbook declares a contract
    bool legacy = false;    // ... and it is the legacy ConservativeMmV1
};

// Reads "LengthUnit" and "LengthQuantization"; throws std::runtime_error on
// a malformed, unsupported or retired declaration.
LengthMeta readLengthMeta(const WorkbookManifest& manifest);
