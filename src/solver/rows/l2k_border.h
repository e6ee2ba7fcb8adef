#pragma once
// The two-step floor frontier: a protruding band (the deeper one) and a dent
// band beside it, each filled from the growth wall to its depth. Total width
// = protrudeW + dentW. Equality and the key order ignore protrudeW (it
// follows from the floor width and dentW); only the area order reads it.
//
//   x:  0 ........ protrudeW ........ protrudeW + dentW
//       |  protrudeZ deep  |   dentZ deep   |
//
// The border does not say on which side wall the dent lies; callers carry
// that as a frame bit. Arithmetic is 16-bit and wraps like the fields;
// nothing here checks or normalises.
#include <cstdint>

struct L2kBorder {
    int16_t protrudeW = 0;
    int16_t protrudeZ = 0;
    int16_t dentW = 0;
    int16_t dentZ = 0;

    constexpr L2kBorder() = default;
    constexpr L2kBorder(int pw, int pz, int dw, int dz)
        : protrudeW(static_cast<int16_t>(pw)), protrudeZ(static_cast<int16_t>(pz)),
          dentW(static_cast<int16_t>(dw)), dentZ(static_cast<int16_t>(dz)) {}

    // All four fields equal (the plain value comparison, not the border's
    // equality; see sameShape).
    constexpr bool operator==(const L2kBorder&) const = default;

    static constexpr L2kBorder copy(const L2kBorder& b) { return b; }
    // A straight border (W, z, 0, z).
    static constexpr L2kBorder flat(int width, int depth) { return L2kBorder(width, depth, 0, depth); }

    constexpr bool hasDent() const { return dentW > 0 && dentZ < protrudeZ; }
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

private:
    constexpr void swapRoles(int w, int16_t newDentZ) {
        const int16_t oldDentW = dentW;
        protrudeW = oldDentW;
        protrudeZ = dentZ;
        dentW = static_cast<int16_t>(w - oldDentW);
        dentZ = newDentZ;
    }
};
