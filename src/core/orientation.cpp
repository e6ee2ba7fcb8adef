/*
 * Lists the members of an orientation set, names the set in two characters for cache keys, and
 * picks the unit counts with the largest cross-section.
 */
#include "core/orientation.h"

#include <array>

const std::vector<uint8_t>& OrientSet::list() const {
    // Built once for all 64 six-bit values; masking with 0x3F makes the two high bits of the set
    // irrelevant.
    static const std::array<std::vector<uint8_t>, 64> table = [] {
        std::array<std::vector<uint8_t>, 64> t;
        for (unsigned v = 0; v < 64; ++v)
            for (uint8_t k = 0; k < 6; ++k)
                if (v & (1u << k)) t[v].push_back(k);
        return t;
    }();
    return table[bits & 0x3F];
}

WStr OrientSet::keyText() const {
    static constexpr char16_t kDigits[] = u"0123456789abcdefghijklmnopqrstuvwxyz";
    const unsigned v = bits;  // at most 255, so v / 36 is a single digit
    // E.g. bits 63 gives "1r": 63 / 36 is 1 and 63 mod 36 is 27, the digit r.
    return WStr{kDigits[v / 36], kDigits[v % 36]};
}

std::vector<Nlwh> bestCrossSection(const std::vector<Nlwh>& list, bool evenOnly) {
    // Starting at 0 means that when no product qualifies, only zero-product entries match in the
    // second pass.
    int32_t best = 0;
    for (Nlwh n : list) {
        const int32_t p = n.nW() * n.nH();
        if (evenOnly && p % 2 != 0) continue;
        if (p > best) best = p;
    }
    std::vector<Nlwh> out;
    for (Nlwh n : list)
        if (n.nW() * n.nH() == best) out.push_back(n);
    return out;
}
