#pragma once
// Floor frontiers of the row planner. Between two rows the state of a floor
// is how deep the cargo already reaches from the wall where the growth
// started, for every x across the container: a small step function of at
// most three bands (Profile), or in the two-band mode an L2kBorder.
// Widths run along x, depths along z from the growth origin; millimetres in
// 16 bits.
#include <cstdint>

// Three bands (width, depth) side by side from x = 0 of the profile's frame;
// band 1 starts at w0, band 2 at w0 + w1. A band of width 0 or less ends the
// profile.
struct Profile {
    int16_t w0 = 0;
    int16_t d0 = 0;
    int16_t w1 = 0;
    int16_t d1 = 0;
    int16_t w2 = 0;
    int16_t d2 = 0;

    bool operator==(const Profile&) const = default;

    // 0 when w0 <= 0; else 1 when w1 <= 0; else 2 when w2 <= 0; else 3.
    static int runCount(const Profile& p) {
        if (p.w0 <= 0) return 0;
        if (p.w1 <= 0) return 1;
        if (p.w2 <= 0) return 2;
        return 3;
    }
    static int16_t width(const Profile& p) { return static_cast<int16_t>(p.w0 + p.w1 + p.w2); }
    // The same bands in the opposite order (the floor seen from the other
    // side wall); bands after the last one stay zero.
    static Profile reversed(const Profile& p);
    // Walking both band lists along x over p's width: false at the first x
    // where p's depth is below other's (beyond other's bands its depth is 0),
    // true otherwise.
    static bool covers(const Profile& p, const Profile& other);
};

// The two-step frontier: a protruding (deeper) band and a dent band.
struct L2kBorder {
    int16_t protrudeW = 0;  // first-step width
    int16_t protrudeZ = 0;  // first-step depth
    int16_t dentW = 0;      // second-step width; 0 for a straight border
    int16_t dentZ = 0;      // second-step depth; protrudeZ for a straight border

    bool operator==(const L2kBorder&) const = default;

    // (width, depth, 0, depth): a straight border.
    static constexpr L2kBorder flat(int16_t width, int16_t depth) { return L2kBorder{width, depth, 0, depth}; }
};

// A border with the z it is anchored at and two side flags.
struct AnchoredL2k {
    int16_t anchorZ = 0;
    uint8_t flagA = 0;
    uint8_t flagB = 0;
    L2kBorder border;

    bool operator==(const AnchoredL2k&) const = default;
};
