#pragma once
// Floor frontiers of the row planner. Between two rows the state of a floor
// is how deep the cargo already reaches from the wall where the growth
// started, for every x across the container: a small step function of at
// most three bands (Profile), or in the two-band mode an L2kBorder.
// Widths run along x, depths along z from the growth origin; millimetres in
// 16 bits.
#include <cstdint>

struct L2kBorder;
class Exl;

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

    // w0*d0 + w1*d1 + w2*d2 over all three bands, 32-bit.
    static int32_t area(const Profile& p) {
        return int32_t{p.w0} * p.d0 + int32_t{p.w1} * p.d1 + int32_t{p.w2} * p.d2;
    }
    // The greatest depth of a band overlapping [x, x + length) (touching
    // edges do not count); 0 when none.
    static int16_t maxDepthOver(const Profile& p, int16_t x, int16_t length);
    // (protrudeW, protrudeZ), (dentW, dentZ), (0, 0), not normalised.
    static Profile fromBorder(const L2kBorder& b);

    // Every test below takes the K7 mode: 2 reads the first two bands as an
    // L2kBorder (protrudeW ignored where the border ignores it); any other
    // value compares all three bands.
    static bool compareRuns(const Profile& a, const Profile& b, uint8_t mode);
    // Key order: (d0, w0, d1, w1, d2, w2) in mode 3.
    static bool keyLess(const Profile& a, const Profile& b, uint8_t mode);
    // Area order: smaller area, then smaller greatest depth, then key order
    // in mode 3.
    static bool kxLess(const Profile& a, const Profile& b, uint8_t mode);
    // a reaches at least as deep as b everywhere across a's width (b must be
    // at least as wide as a in mode 3).
    static bool contains(const Profile& a, const Profile& b, uint8_t mode);
    static bool within(const Profile& a, const Profile& b, uint8_t mode) { return contains(b, a, mode); }
};

// A working list of up to five bands (width, depth) that row placement and the
// nose reader hand to mergeProfile.
struct BandList {
    static constexpr int kMaxBands = 5;
    int16_t width[kMaxBands] = {};
    int16_t depth[kMaxBands] = {};
    uint32_t count = 0;

    void add(int16_t w, int16_t d) {
        if (count < kMaxBands) {
            width[count] = w;
            depth[count] = d;
            ++count;
        }
    }
    // The three-band containment of Profile::contains for band lists.
    static bool contains(const BandList& a, const BandList& b);
    // Puts the list in its canonical orientation: the one of itself and its
    // reverse whose depths (then widths) are greater at the first
    // difference. True when the list was reversed.
    static bool canonicalize(BandList& list);
};

// A normalised profile, whether it is the mirror image of the bands it was
// made from, and the area a fold of four or five bands into three added.
struct ProfileKey {
    Profile profile;
    uint8_t flipped = 0;
    int32_t foldLoss = 0;

    bool operator==(const ProfileKey&) const = default;
};

// The canonical profile of a band list: equal depths of neighbours joined,
// zero widths dropped, the canonical orientation, and four or five bands
// folded into the three of least area. Every floor of zero area gives the
// all-zero key. Allocates nothing.
ProfileKey mergeProfile(const BandList& bands);

// The two-step frontier: a protruding (deeper) band and a dent band beside
// it, each filled from the growth wall to its depth. Total width =
// protrudeW + dentW. Equality of borders (sameShape) and the key order
// ignore protrudeW (it follows from the floor width and dentW); only the
// area order reads it.
//
//   x:  0 ........ protrudeW ........ protrudeW + dentW
//       |  protrudeZ deep  |   dentZ deep   |
//
// The border does not say on which side wall the dent lies; callers carry
// that as a frame bit. Arithmetic is 16-bit and wraps like the fields;
// nothing here checks or normalises.
struct L2kBorder {
    int16_t protrudeW = 0;  // first-step width
    int16_t protrudeZ = 0;  // first-step depth
    int16_t dentW = 0;      // second-step width; 0 for a straight border
    int16_t dentZ = 0;      // second-step depth; protrudeZ for a straight border

    // All four fields equal (the plain value comparison).
    bool operator==(const L2kBorder&) const = default;

    // (width, depth, 0, depth): a straight border.
    static constexpr L2kBorder flat(int16_t width, int16_t depth) { return L2kBorder{width, depth, 0, depth}; }
    static constexpr L2kBorder copy(const L2kBorder& b) { return b; }
    // The border read from a profile's first two bands.
    static constexpr L2kBorder copy(const Profile& p) { return L2kBorder{p.w0, p.d0, p.w1, p.d1}; }

    constexpr bool hasDent() const { return dentW > 0 && dentZ < protrudeZ; }
    // The step height between the two bands: protrudeZ - dentZ (16-bit).
    constexpr int16_t dentDepth() const { return static_cast<int16_t>(protrudeZ - dentZ); }
    // protrudeW * protrudeZ + dentW * dentZ, 32-bit.
    constexpr int32_t area() const { return int32_t{protrudeW} * protrudeZ + int32_t{dentW} * dentZ; }

    // Equality of borders: protrudeZ, dentZ and dentW equal.
    static constexpr bool sameShape(const L2kBorder& a, const L2kBorder& b) {
        return a.protrudeZ == b.protrudeZ && a.dentZ == b.dentZ && a.dentW == b.dentW;
    }
    // Key order: protrudeZ ascending, dentZ ascending, dentW descending.
    static constexpr bool keyLess(const L2kBorder& a, const L2kBorder& b) {
        if (a.protrudeZ != b.protrudeZ) return a.protrudeZ < b.protrudeZ;
        if (a.dentZ != b.dentZ) return a.dentZ < b.dentZ;
        return a.dentW > b.dentW;
    }
    // Area order: smaller area, then smaller protrudeZ, greater dentW,
    // smaller dentZ.
    static constexpr bool kxLess(const L2kBorder& a, const L2kBorder& b) {
        const int32_t aa = a.area();
        const int32_t ba = b.area();
        if (aa != ba) return aa < ba;
        if (a.protrudeZ != b.protrudeZ) return a.protrudeZ < b.protrudeZ;
        if (a.dentW != b.dentW) return a.dentW > b.dentW;
        return a.dentZ < b.dentZ;
    }

    // protrudeW = W - dentW.
    constexpr void setTotalWidth(int w) { protrudeW = static_cast<int16_t>(w - dentW); }
    // Moves width a from the dent band to the protruding band.
    constexpr void transferWidth(int a) {
        dentW = static_cast<int16_t>(dentW - a);
        protrudeW = static_cast<int16_t>(protrudeW + a);
    }
    // Both depths grow by a.
    constexpr void shiftZ(int a) {
        protrudeZ = static_cast<int16_t>(protrudeZ + a);
        dentZ = static_cast<int16_t>(dentZ + a);
    }
    constexpr void advanceProtrude(int a) { protrudeZ = static_cast<int16_t>(protrudeZ + a); }
    // The dent band grows by a. A dent that reaches exactly the protruding
    // depth keeps its width; one that passes it swaps the roles: the new
    // protruding band is (old dentW, new dentZ), the new dent (W - old dentW,
    // old protrudeZ). Returns whether the roles swapped.
    constexpr bool advanceDent(int a, int w) {
        dentZ = static_cast<int16_t>(dentZ + a);
        if (protrudeZ >= dentZ) return false;
        swapRoles(w, protrudeZ);
        return true;
    }
    // protrudeZ += a and dentZ += b, then the same swap as advanceDent, the
    // new dent standing at the new protruding depth.
    constexpr bool advanceBoth(int a, int b, int w) {
        protrudeZ = static_cast<int16_t>(protrudeZ + a);
        dentZ = static_cast<int16_t>(dentZ + b);
        if (protrudeZ >= dentZ) return false;
        swapRoles(w, protrudeZ);
        return true;
    }
    // A row of width rw and depth rz laid into the dent.
    static constexpr L2kBorder placeOnDent(int w, const L2kBorder& b, int rw, int rz) {
        const int e = b.dentZ + rz;
        if (e < b.protrudeZ) return L2kBorder(w - b.dentW, b.protrudeZ, b.dentW, e);
        if (e > b.protrudeZ) return L2kBorder(rw, e, w - rw, b.protrudeZ);
        return L2kBorder(w, b.protrudeZ, 0, b.protrudeZ);
    }
    // A row laid on the protruding band; the rest of the floor is taken at
    // the old protruding depth.
    static constexpr L2kBorder placeBehind(int w, const L2kBorder& b, int rw, int rz) {
        return L2kBorder(rw, b.protrudeZ + rz, w - rw, b.protrudeZ);
    }

    // The five workbook cells of a nose border from column c: protrudeZ, the
    // dent depth, dentW, protrudeW (ignored when read) and the area; the
    // width is derived back from the area. Both return 5, the columns used.
    static int readLegacyColumns(L2kBorder& b, const Exl& sheet, int32_t row, int32_t c);
    static int writeLegacyColumns(const L2kBorder& b, Exl& sheet, int32_t row, int32_t c);

private:
    constexpr void swapRoles(int w, int16_t newDentZ) {
        const int16_t oldDentW = dentW;
        protrudeW = oldDentW;
        protrudeZ = dentZ;
        dentW = static_cast<int16_t>(w - oldDentW);
        dentZ = newDentZ;
    }
};

// A border with the z it is anchored at and two side flags.
struct AnchoredL2k {
    int16_t anchorZ = 0;
    uint8_t flagA = 0;
    uint8_t flagB = 0;
    L2kBorder border;

    bool operator==(const AnchoredL2k&) const = default;
};

// The move of a floor from one profile to another, with the frame bit of each
// (1: mirrored against the physical floor) and the area gained.
struct ProfileStep {
    Profile from;
    Profile to;
    uint8_t fromFrame = 0;
    uint8_t toFrame = 0;
    int32_t areaGain = 0;

    ProfileStep() = default;
    ProfileStep(const Profile& f, uint8_t fFrame, const Profile& t, uint8_t tFrame)
        : from(f), to(t), fromFrame(fFrame), toFrame(tFrame), areaGain(Profile::area(t) - Profile::area(f)) {}
    bool operator==(const ProfileStep&) const = default;
};
