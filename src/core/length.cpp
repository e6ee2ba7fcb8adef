/*
 * Converts length texts to whole millimetres and back, and reads a workbook's length contract.
 * Parsing turns the text into canonical digits, scales them to an exact fraction n/d of a
 * millimetre and finds the floor quotient by bisection on digit strings. It then steps one
 * millimetre away from zero where the role's rounding class asks. Inch printing picks the
 * hundredth that the same role rounds back from, and the manifest reader checks LengthUnit and
 * LengthQuantization together, throwing on any pairing it does not accept.
 */
#include "core/length.h"

#include <algorithm>
#include <stdexcept>

#include "core/retired_lattice.h"
#include "core/text.h"
#include "core/workbook_manifest.h"

namespace {

// Caps the trimmed text, which bounds the digit strings that the multiplications and comparisons
// below work on.
constexpr size_t kMaxLenTextChars = 256;

// Writes the message only when an error slot is given, and returns false so callers can return its
// result directly.
bool fail(WStr* error, const char16_t* message) {
    if (error) *error = message;
    return false;
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Stops before the last character, so "000" keeps one "0"; "0070" gives 2.
size_t leadingZeros(const WStr& s) {
    size_t i = 0;
    while (i + 1 < s.size() && s[i] == u'0') ++i;
    return i;
}

}  // namespace

// Roles 4 and any value not listed fall to class 2.
int32_t lenClass(LenRole role) {
    switch (role) {
        case kRoleOccupiedExtent:
        case kRoleRequiredClearance:
        case kRoleOccupiedMax:
        case kRoleAvailableMin:
            return 1;
        case kRoleAvailableExtent:
        case kRoleMaxAllowance:
        case kRoleOccupiedMin:
        case kRoleAvailableMax:
            return 0;
        default:
            return 2;
    }
}

WStr trimLenText(const WStr& text) {
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

// E.g. " -012.500 " gives ds "012500" with k 3; fraction zeros strip to "0125" with k 1, then the
// leading zero goes, leaving "125" and negative.
bool checkLenDigits(const WStr& text, bool& negative, WStr& digits, int32_t& fractionCount, WStr* error) {
    const WStr t = trimLenText(text);
    if (t.empty()) return fail(error, u"length is empty");
    if (t.size() > kMaxLenTextChars) return fail(error, u"length has too many digits");
    size_t i = 0;
    bool neg = false;
    if (t[0] == u'+' || t[0] == u'-') {
        neg = t[0] == u'-';
        i = 1;
        if (t.size() == 1) return fail(error, u"length is not a decimal number");
    }
    WStr ds;
    int32_t k = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i];
        if (isDigit(c)) {
            ds.push_back(c);
            if (point) ++k;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return fail(error, u"length is not a plain decimal number");
        }
    }
    // A sign or point with no digit at all, such as "." or "-.", ends here.
    if (ds.empty()) return fail(error, u"length is not a decimal number");
    while (k > 0 && ds.back() == u'0') {
        ds.pop_back();
        --k;
    }
    // "-.0" strips to nothing, so it becomes "0", and the next steps clear the sign.
    if (ds.empty()) ds = u"0";
    ds.erase(0, leadingZeros(ds));
    if (ds == u"0") neg = false;
    negative = neg;
    digits = std::move(ds);
    fractionCount = k;
    return true;
}

// Compares significant lengths first, then the digits, which order like the numbers once lengths
// match; "007" against "10" gives -1.
int decCompare(const WStr& a, const WStr& b) {
    const size_t za = leadingZeros(a), zb = leadingZeros(b);
    const size_t la = a.size() - za, lb = b.size() - zb;
    if (la != lb) return la < lb ? -1 : 1;
    const int c = a.compare(za, la, b, zb, lb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

// Schoolbook multiplication from the last digit. The carry stays below m, so
// digit * m + carry stays below 10 * m and must fit in Wide.
template <class Wide>
void mulDigits(const WStr& digits, uint64_t m, WStr& out) {
    Wide carry = 0;
    for (size_t i = digits.size(); i-- > 0;) {
        const Wide v = static_cast<Wide>(digits[i] - u'0') * m + carry;
        out.push_back(static_cast<char16_t>(u'0' + static_cast<unsigned>(v % 10)));
        carry = v / 10;
    }
    for (; carry > 0; carry /= 10) out.push_back(static_cast<char16_t>(u'0' + static_cast<unsigned>(carry % 10)));
}

// digits × m into out, reusing out's storage (the bisection runs it 16 times).
void mulInto(const WStr& digits, uint64_t m, WStr& out) {
    out.clear();
    // A zero factor or empty input gives "0" directly, so the result is never empty.
    if (m == 0 || digits.empty()) {
        out.push_back(u'0');
        return;
    }
    // 64 bits serve every factor of the length parser; larger ones take 128.
    if (m <= UINT64_MAX / 10)
        mulDigits<uint64_t>(digits, m, out);
    else
        mulDigits<unsigned __int128>(digits, m, out);
    while (out.size() > 1 && out.back() == u'0') out.pop_back();
    // Digits were pushed least significant first; zeros left from leading input zeros were popped
    // before this reversal, e.g. "005" × 2 gives "10".
    std::reverse(out.begin(), out.end());
}

}  // namespace

WStr decMulSmall(const WStr& digits, uint64_t m) {
    WStr out;
    mulInto(digits, m, out);
    return out;
}

// Checking d × (max + 1) first means the bisection only runs when a quotient in [0, max] exists.
int32_t decDivFloor(const WStr& n, const WStr& d, int32_t max, bool& inexact, bool& overflow) {
    WStr product;
    product.reserve(d.size() + 21);
    mulInto(d, static_cast<uint64_t>(max) + 1, product);
    overflow = decCompare(n, product) >= 0;
    inexact = false;
    if (overflow) return 0;
    int32_t lo = 0, hi = max;
    while (hi > lo) {
        // Rounding mid up makes lo = mid always progress, so the loop ends; max is at most 32768,
        // so it runs at most 16 times.
        const int32_t mid = lo + (hi - lo + 1) / 2;
        mulInto(d, static_cast<uint64_t>(mid), product);
        if (decCompare(product, n) <= 0)
            lo = mid;
        else
            hi = mid - 1;
    }
    mulInto(d, static_cast<uint64_t>(lo), product);
    inexact = decCompare(product, n) != 0;
    return lo;
}

bool decRoundsUp(const WStr& n, const WStr& d, int32_t q) {
    // n − d·q ≥ d/2 is tested as 2n ≥ d(2q + 1), staying in whole digit strings.
    return decCompare(decMulSmall(n, 2), decMulSmall(d, 2 * static_cast<uint64_t>(q) + 1)) >= 0;
}

bool parseLenText(const WStr& text, int32_t unit, LenRole role, Len& out, WStr* error) {
    bool negative = false;
    WStr digits;
    int32_t k = 0;
    if (!checkLenDigits(text, negative, digits, k, error)) return false;
    // Only roles 4 to 8 accept a negative text.
    if (negative && (role < kRoleCoordinate || role > kRoleAvailableMax))
        return fail(error, u"length must not be negative");

    const bool inch = unit == kUnitInch;
    // The value is digits / 10^k mm, or digits × 127 / (5 × 10^k) for inches, so n/d is exact; "1"
    // inch gives n 127 and d "5".
    const WStr n = decMulSmall(digits, inch ? 127 : 1);
    WStr d = inch ? u"5" : u"1";
    d.append(static_cast<size_t>(k), u'0');

    // int16 reaches −32768, so a negative magnitude may be one larger.
    const int32_t max = negative ? 32768 : 32767;
    bool inexact = false, overflow = false;
    int32_t q = decDivFloor(n, d, max, inexact, overflow);
    if (overflow) return fail(error, u"length is outside the Len millimetre range");

    // Truncation of the magnitude already rounds towards zero; step away
    // from zero where the role's direction asks for it.
    const int32_t cls = lenClass(role);
    // For 1 inch, q is 25 and inexact; role 0 (class 1, positive) gives 26, while role 4 compares
    // 254 with 5 × 51 = 255, does not round up and keeps 25.
    if (inexact && ((cls == 0 && negative) || (cls == 1 && !negative) || (cls == 2 && decRoundsUp(n, d, q)))) ++q;
    // Rounding can lift q to max + 1, e.g. a positive 32767.4 in class 1.
    if (q > max) return fail(error, u"length is outside the Len millimetre range");

    out = static_cast<Len>(negative ? -q : q);
    if (error) error->clear();
    return true;
}

WStr hundredthsText(int64_t h) {
    WStr out;
    if (h < 0) out.push_back(u'-');
    // Negating through uint64 keeps the smallest int64 representable as a magnitude.
    const uint64_t mag = h < 0 ? 0 - static_cast<uint64_t>(h) : static_cast<uint64_t>(h);
    out += intText64(static_cast<int64_t>(mag / 100), false, 1);
    out.push_back(u'.');
    out.push_back(static_cast<char16_t>(u'0' + mag % 100 / 10));
    out.push_back(static_cast<char16_t>(u'0' + mag % 10));
    return out;
}

WStr lenToText(Len value, int32_t unit, LenRole role) {
    // Millimetres print as the whole Len; no rounding is needed.
    if (unit == kUnitMm) return intText(value, false, 1);
    // Hundredths of an inch times 127.
    const int32_t d = value * 500;
    const int32_t t = d / 127;
    const bool exact = d % 127 == 0;
    int32_t h;
    switch (role) {
        case kRoleOccupiedExtent:
        case kRoleRequiredClearance:
        case kRoleOccupiedMax:
        case kRoleAvailableMin:  // read back rounding up: print the floor
            // Division truncates towards zero, so a negative inexact quotient needs t − 1 to be
            // the floor; e.g. 26 mm gives d 13000 and t 102, printed "1.02", which role 0 parses
            // back up to 26.
            h = (d < 0 && !exact) ? t - 1 : t;
            break;
        case kRoleAvailableExtent:
        case kRoleMaxAllowance:
        case kRoleOccupiedMin:
        case kRoleAvailableMax:  // read back rounding down: print the ceiling
            // Mirror case: a positive inexact quotient needs t + 1 to be the ceiling.
            h = (d > 0 && !exact) ? t + 1 : t;
            break;
        default:  // nearest; 127 is odd, so there are no ties
            // Adding 63, half of 127 rounded down, before dividing the magnitude rounds it to the
            // nearest hundredth.
            h = (d < 0 ? -1 : 1) * (((d < 0 ? -d : d) + 63) / 127);
            break;
    }
    return hundredthsText(h);
}

bool lengthUnitFromWord(const WStr& word, int32_t& unit) {
    WStr w = trimLenText(word);
    // Only ASCII capitals are lowered; other characters must match exactly.
    for (char16_t& c : w)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (w == u"in" || w == u"inch" || w == u"inches") {
        unit = kUnitInch;
        return true;
    }
    if (w == u"mm" || w == u"millimetre" || w == u"millimetres" || w == u"millimeter" || w == u"millimeters") {
        unit = kUnitMm;
        return true;
    }
    return false;
}

LengthMeta readLengthMeta(const WorkbookManifest& manifest) {
    const WStr* unitWord = manifest.find(u"LengthUnit");
    const WStr* quantization = manifest.find(u"LengthQuantization");
    // A manifest declaring neither key gets the default: millimetres, no declared contract.
    if (!unitWord && !quantization) return LengthMeta{};
    if (!unitWord) throw std::runtime_error("LengthQuantization requires an explicit LengthUnit.");
    int32_t unit = kUnitMm;
    if (!lengthUnitFromWord(*unitWord, unit))
        throw std::runtime_error("Unsupported _mrwd_meta LengthUnit; expected mm or inch.");
    if (!quantization) throw std::runtime_error("LengthUnit requires an explicit LengthQuantization.");
    // The canonical mode requires millimetres; the legacy mode accepts either unit and is marked
    // legacy.
    if (*quantization == kLengthQuantizationCanonical) {
        if (unit != kUnitMm) throw std::runtime_error("CanonicalMmV1 requires LengthUnit=mm.");
        return LengthMeta{kUnitMm, true, false};
    }
    if (*quantization == kLengthQuantizationLegacy) return LengthMeta{unit, true, true};
    // The retired name is handed to throwRetiredLatticeError rather than the generic message.
    if (*quantization == u"DualIntegerLatticeV1") throwRetiredLatticeError();
    throw std::runtime_error(
        "Unsupported _mrwd_meta LengthQuantization; expected CanonicalMmV1 or legacy ConservativeMmV1.");
}
