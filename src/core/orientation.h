#pragma once
// Orientations of an article, sets of allowed orientations, and packed unit
// counts.
//
// An article has its own length L, width W and height H. Orientation codes
// 0..5 name which of them lies along x (across the container), along z (along
// it) and along y (up), in that order:
//   0 LWH   1 WLH   2 LHW   3 HLW   4 WHL   5 HWL
// 0 and 1 keep the height vertical (upright). The solvers try orientations in
// ascending code order, so a search for the first fit takes the lowest code.
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/wstr.h"

// The same orientation turned 90 degrees about the vertical (x and z exchanged).
constexpr uint8_t orientSwapXz(uint8_t o) { return static_cast<uint8_t>(o ^ 1); }

// A set of allowed orientations: bit k allows orientation k. Only the low six
// bits are used.
struct OrientSet {
    uint8_t bits = 0;

    constexpr OrientSet() = default;
    constexpr explicit OrientSet(uint8_t v) : bits(v) {}

    // The upright orientations given as two flags, LWH and WLH.
    static constexpr OrientSet fromUpright(bool lwh, bool wlh) {
        return OrientSet(static_cast<uint8_t>((lwh ? 1 : 0) | (wlh ? 2 : 0)));
    }

    constexpr bool operator==(const OrientSet&) const = default;
    constexpr bool equals(OrientSet b) const { return bits == b.bits; }

    // Orientation o's bit; 0 for a code outside 0..5.
    static constexpr uint8_t mask(uint8_t o) { return o < 6 ? static_cast<uint8_t>(1u << o) : 0; }

    // Sets o's bit and returns its mask.
    constexpr uint8_t add(uint8_t o) {
        bits |= mask(o);
        return mask(o);
    }
    // Clears o's bit and returns o.
    constexpr uint8_t remove(uint8_t o) {
        bits &= static_cast<uint8_t>(~mask(o));
        return o;
    }
    constexpr bool has(uint8_t o) const { return (bits & mask(o)) != 0; }
    constexpr bool hasLwh() const { return (bits & 1) != 0; }
    constexpr bool hasWlh() const { return (bits & 2) != 0; }
    constexpr bool hasBothUpright() const { return (bits & 3) == 3; }
    constexpr bool isEmpty() const { return bits == 0; }
    // None of the lying orientations 2..5 allowed (an empty set counts).
    constexpr bool isUprightOnly() const { return (bits & 0x3C) == 0; }
    // Exactly the two upright orientations.
    constexpr bool isUpright() const { return (bits & 0x3F) == 3; }

    // The allowed orientations in ascending code order.
    const std::vector<uint8_t>& list() const;
    // Two characters naming the set in cache keys: value / 36 as a decimal
    // digit, then value mod 36 as a base-36 digit (0-9, a-z).
    WStr keyText() const;
};

inline constexpr OrientSet kAllOrients{63};
inline constexpr OrientSet kUprightOrients{3};
inline constexpr OrientSet kLwhOnly{1};
inline constexpr OrientSet kWlhOnly{2};

// The upright set when uprightOnly, else all six.
constexpr OrientSet orientSetFor(bool uprightOnly) { return uprightOnly ? kUprightOrients : kAllOrients; }

// Counts of units along the article's own L, W and H, packed in 32 bits, with
// an optional orientation:
//   bits 0-8 nH, 9-17 nW, 18-26 nL, 27-29 orientation (6 and 7 read as 0).
struct Nlwh {
    uint32_t packed = 262657;  // one unit, orientation 0

    constexpr Nlwh() = default;
    // Each count is cut to its low 9 bits (not clamped); orientation 0.
    constexpr Nlwh(uint32_t nL_, uint32_t nW_, uint32_t nH_ = 1)
        : packed(((nL_ & 0x1FF) << 18) | ((nW_ & 0x1FF) << 9) | (nH_ & 0x1FF)) {}
    static constexpr Nlwh fromWord(uint32_t word) {
        Nlwh n;
        n.packed = word;
        return n;
    }

    constexpr bool operator==(const Nlwh&) const = default;
    constexpr bool equals(Nlwh b) const { return packed == b.packed; }

    constexpr int32_t nL() const { return static_cast<int32_t>((packed >> 18) & 0x1FF); }
    constexpr int32_t nW() const { return static_cast<int32_t>((packed >> 9) & 0x1FF); }
    constexpr int32_t nH() const { return static_cast<int32_t>(packed & 0x1FF); }
    // The orientation the word carries; a field of 6 or 7 reads as 0.
    constexpr uint8_t orient() const { return readOrient((packed >> 27) & 7); }
    constexpr int32_t count() const { return nL() * nW() * nH(); }
    constexpr int32_t perLayer() const { return nL() * nW(); }
    // nL and nW kept, nH 1, no orientation.
    constexpr Nlwh oneLayer() const { return Nlwh(static_cast<uint32_t>(nL()), static_cast<uint32_t>(nW()), 1); }
    // a.nL a whole multiple of b.nL and a.nW of b.nW; false when a count of b
    // is 0.
    static constexpr bool qMultipleOf(Nlwh a, Nlwh b) {
        return b.nL() != 0 && b.nW() != 0 && a.nL() % b.nL() == 0 && a.nW() % b.nW() == 0;
    }

    // The counts along x, z and y when the article stands in orientation o.
    constexpr Xzy countsIn(uint8_t o) const { return permute(nL(), nW(), nH(), readOrient(o & 7)); }
    constexpr Xz footprintIn(uint8_t o) const { return Xz::of(countsIn(o)); }

    // Article dimensions (l, w, h) turned to (x, z, y) by orientation o (0..5).
    static constexpr Xzy permute(int l, int w, int h, uint8_t o) {
        switch (o) {
            case 1: return Xzy(w, l, h);
            case 2: return Xzy(l, h, w);
            case 3: return Xzy(h, l, w);
            case 4: return Xzy(w, h, l);
            case 5: return Xzy(h, w, l);
            default: return Xzy(l, w, h);
        }
    }

private:
    static constexpr uint8_t readOrient(uint32_t field) { return field > 5 ? 0 : static_cast<uint8_t>(field); }
};

inline constexpr Nlwh kOneUnit{};

// The counts along x, z and y of an article in orientation o, packed in the
// Nlwh layout (x in bits 18-26, z in 9-17, y in 0-8), orientation bits 0.
constexpr Nlwh packCountsXzy(uint32_t nL, uint32_t nW, uint32_t nH, uint8_t o) {
    const Xzy c = Nlwh::permute(static_cast<int>(nL & 0x1FF), static_cast<int>(nW & 0x1FF),
                                static_cast<int>(nH & 0x1FF), o > 5 ? 0 : o);
    return Nlwh(static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.z), static_cast<uint32_t>(c.y));
}

// The entries whose cross-section nW * nH is the largest among them, in input
// order. With evenOnly only even products compete; when none qualifies the
// result holds the entries whose product is 0.
std::vector<Nlwh> bestCrossSection(const std::vector<Nlwh>& list, bool evenOnly);

// a / b + 1 capped at 127, and 127 when b is 0.
constexpr uint8_t divPlus1Cap127(uint32_t a, uint32_t b) {
    if (b == 0) return 127;
    const uint32_t q = a / b;
    return q >= 126 ? 127 : static_cast<uint8_t>(q + 1);
}
