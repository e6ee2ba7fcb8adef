#include "core/text.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf16(WStr& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

WStr utf8ToWStr(const std::string& s) {
    WStr out;
    if (s.empty()) return out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // Lead byte: expected length and the bounds of the second byte
        // (which exclude overlong forms and surrogates).
        size_t len = 0;
        char32_t cp = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; }
        else if (b == 0xE0) { len = 3; cp = 0; lo = 0xA0; }
        else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) { len = 3; cp = b & 0x0F; }
        else if (b == 0xED) { len = 3; cp = 0x0D; hi = 0x9F; }
        else if (b == 0xF0) { len = 4; cp = 0; lo = 0x90; }
        else if (b >= 0xF1 && b <= 0xF3) { len = 4; cp = b & 0x07; }
        else if (b == 0xF4) { len = 4; cp = 4; hi = 0x8F; }
        if (len == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t j = 1;
        for (; j < len; ++j) {
            if (i + j >= n) break;
            const unsigned char c = p[i + j];
            const unsigned char l = (j == 1) ? lo : 0x80;
            const unsigned char h = (j == 1) ? hi : 0xBF;
            if (c < l || c > h) break;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (j < len) {
            // A maximal ill-formed prefix becomes one replacement character.
            out.push_back(kReplacement);
            i += j;
            continue;
        }
        appendUtf16(out, cp);
        i += len;
    }
    return out;
}

std::string wstrToUtf8(const WStr& w) {
    std::string out;
    if (w.empty()) return out;
    out.reserve(w.size() + w.size() / 2);
    const size_t n = w.size();
    for (size_t i = 0; i < n; ++i) {
        const char16_t u = w[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < n && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
                const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                    (static_cast<char32_t>(w[i + 1]) - 0xDC00);
                appendUtf8(out, cp);
                ++i;
            } else {
                appendUtf8(out, kReplacement);
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

WStr intText(int32_t value, bool grouping, int zeroMode) {
    if (value == 0) return zeroMode == 1 ? WStr(u"0") : WStr();
    // Magnitude in 64 bits so that INT32_MIN has one.
    int64_t mag = value;
    const bool negative = mag < 0;
    if (negative) mag = -mag;
    char digits[24];
    int nd = 0;
    while (mag > 0) {
        digits[nd++] = static_cast<char>('0' + mag % 10);
        mag /= 10;
    }
    WStr out;
    if (negative) out.push_back(u'-');
    for (int k = nd - 1; k >= 0; --k) {
        out.push_back(static_cast<char16_t>(digits[k]));
        if (grouping && k > 0 && k % 3 == 0) out.push_back(u',');
    }
    return out;
}
