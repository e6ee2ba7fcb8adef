#pragma once
// Geometry value types in whole millimetres held in signed 16-bit integers.
//
// Container frame: x runs across the width (side walls at x = 0 and x = lx),
// z along the length from the nose (z = 0) to the door, y upward. Points and
// extents are always stored in the order (x, z, y); a floor record carries
// only x and z.
//
// Side codes: a side of a box or rectangle, or a direction along one axis, is
// 2 * axis + (1 for the high side) with axes 0 x, 1 z, 2 y:
//   0 low x (side wall X0)    1 high x (side wall X1)
//   2 low z (nose)            3 high z (door)
//   4 low y (floor)           5 high y (top)
//
// Coordinate arithmetic is 16-bit and wraps like the stored fields; areas and
// volumes are widened as each function says. Midpoints are (a + b) / 2 in 32
// bits, truncated toward zero. A rectangle or box is never normalised behind
// the caller's back: an inverted one is legal and only the tests that say so
// reject it. Overlap tests are strict (touching edges or faces do not
// overlap); "within", "covers", "contains" and "inRect" are inclusive.
//
// The operations over vectors and sets of these records (the static members
// marked below) are defined in box_sets.cpp.
#include <array>
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

struct Rect4;
struct Cuboid;

// Integer square root of a 32-bit sum of squares, truncated.
int32_t truncatedSqrt(uint32_t v);

// A floor point or a floor extent.
struct Xz {
    int16_t x = 0;
    int16_t z = 0;

    constexpr Xz() = default;
    constexpr Xz(int x_, int z_) : x(static_cast<int16_t>(x_)), z(static_cast<int16_t>(z_)) {}

    // The first two coordinates of any record that begins with x, z.
    template <class R>
        requires requires(const R& r) { r.x; r.z; }
    static constexpr Xz of(const R& r) { return Xz(r.x, r.z); }
    static constexpr Xz of(const Rect4& r);
    static constexpr Xz of(const Cuboid& c);

    constexpr bool operator==(const Xz&) const = default;
    constexpr bool equals(Xz b) const { return *this == b; }

    static constexpr Xz plus(Xz a, Xz b) { return Xz(a.x + b.x, a.z + b.z); }
    static constexpr Xz minus(Xz a, Xz b) { return Xz(a.x - b.x, a.z - b.z); }
    static constexpr Xz negated(Xz a) { return Xz(-a.x, -a.z); }
    static constexpr Xz mul(Xz a, Xz b) { return Xz(a.x * b.x, a.z * b.z); }
    // Truncating quotient; the divisor's components must not be 0.
    static constexpr Xz div(Xz a, Xz b) { return Xz(a.x / b.x, a.z / b.z); }
    static constexpr Xz transposed(Xz a) { return Xz(a.z, a.x); }
    // Floor extent b fits inside extent a.
    static constexpr bool covers(Xz a, Xz b) { return a.x >= b.x && a.z >= b.z; }

    static constexpr int32_t dist2(Xz a, Xz b) {
        const int16_t dx = static_cast<int16_t>(a.x - b.x);
        const int16_t dz = static_cast<int16_t>(a.z - b.z);
        return static_cast<int32_t>(static_cast<uint32_t>(dx * dx) + static_cast<uint32_t>(dz * dz));
    }
    static int32_t dist(Xz a, Xz b) { return truncatedSqrt(static_cast<uint32_t>(dist2(a, b))); }

    // How many unit footprints fit the floor extent in a plain grid. A unit
    // with a zero or negative side fits nowhere.
    static constexpr int32_t fitCount(Xz space, Xz unit) {
        if (unit.x <= 0 || unit.z <= 0) return 0;
        return (space.z / unit.z) * (space.x / unit.x);
    }

    constexpr bool inRect(const Rect4& r) const;

    // --- over vectors and sets of rectangles (box_sets.cpp) ---
    static bool inAny(Xz p, const std::vector<Rect4>& v);
    static bool strictlyInAny(Xz p, const std::vector<Rect4>& v);
    static bool strictlyInAny(Xz p, const std::set<Rect4>& s);
    static bool clearOf(Xz p, const std::vector<Rect4>& v);
    // The first rectangle of the set, in set order, that holds p strictly inside.
    static std::optional<Rect4> findStrictlyIn(Xz p, const std::set<Rect4>& s);
    static bool inNoneOfSet(Xz p, const std::set<Rect4>& s);
    // r lies wholly and strictly beyond p on a side (0..3); other sides give false.
    static bool rectBeyond(Xz p, uint8_t side, const Rect4& r);
};

// A point or an extent in space; the third field is the height.
struct Xzy {
    int16_t x = 0;
    int16_t z = 0;
    int16_t y = 0;

    constexpr Xzy() = default;
    constexpr Xzy(int x_, int z_, int y_)
        : x(static_cast<int16_t>(x_)), z(static_cast<int16_t>(z_)), y(static_cast<int16_t>(y_)) {}

    static constexpr Xzy fromXzAndY(Xz p, int y) { return Xzy(p.x, p.z, y); }

    // Lexicographic on (x, z, y).
    constexpr auto operator<=>(const Xzy&) const = default;
    constexpr bool equals(const Xzy& b) const { return *this == b; }
    constexpr bool differs(const Xzy& b) const { return !(*this == b); }

    static constexpr Xzy plus(Xzy a, Xzy b) { return Xzy(a.x + b.x, a.z + b.z, a.y + b.y); }
    static constexpr Xzy minus(Xzy a, Xzy b) { return Xzy(a.x - b.x, a.z - b.z, a.y - b.y); }
    static constexpr Xzy mul(Xzy a, Xzy b) { return Xzy(a.x * b.x, a.z * b.z, a.y * b.y); }
    // Truncating quotient; the divisor's components must not be 0.
    static constexpr Xzy div(Xzy a, Xzy b) { return Xzy(a.x / b.x, a.z / b.z, a.y / b.y); }
    static constexpr Xzy plusScalar(Xzy a, int d) { return Xzy(a.x + d, a.z + d, a.y + d); }

    static constexpr bool less(const Xzy& a, const Xzy& b) { return a < b; }
    // Lexicographic order on the axis codes of `order` taken in turn (0 x,
    // 1 z, 2 y); a code outside 0..2 is skipped. Equal on every compared axis
    // is not less.
    static constexpr bool lessBy(const Xzy& a, const Xzy& b, const std::array<uint8_t, 3>& order) {
        for (uint8_t axis : order) {
            if (axis > 2) continue;
            const int16_t va = a.component(axis);
            const int16_t vb = b.component(axis);
            if (va != vb) return va < vb;
        }
        return false;
    }
    // Extent b fits inside extent a.
    static constexpr bool covers(const Xzy& a, const Xzy& b) { return a.x >= b.x && a.z >= b.z && a.y >= b.y; }

    static int32_t dist(const Xzy& a, const Xzy& b) {
        const int16_t dx = static_cast<int16_t>(a.x - b.x);
        const int16_t dz = static_cast<int16_t>(a.z - b.z);
        const int16_t dy = static_cast<int16_t>(a.y - b.y);
        return truncatedSqrt(static_cast<uint32_t>(dx * dx) + static_cast<uint32_t>(dz * dz) +
                             static_cast<uint32_t>(dy * dy));
    }

    // Face areas of an extent, 32-bit.
    constexpr int32_t areaXy() const { return int32_t{x} * y; }
    constexpr int32_t areaXz() const { return int32_t{x} * z; }
    constexpr int32_t areaZy() const { return int32_t{z} * y; }

    // x, z or y for axis 0, 1 or 2; any other axis gives x.
    constexpr int16_t& component(int axis) { return axis == 1 ? z : axis == 2 ? y : x; }
    constexpr int16_t component(int axis) const { return axis == 1 ? z : axis == 2 ? y : x; }
};

// x * z * y as a signed 64-bit value, the first product taken in 32 bits.
constexpr int64_t xzyVolume(int16_t x, int16_t z, int16_t y) {
    return static_cast<int64_t>(int32_t{x} * int32_t{z}) * y;
}

// A closed range on one axis.
struct LRange {
    int16_t lo = 0;
    int16_t hi = 0;

    constexpr LRange() = default;
    constexpr LRange(int lo_, int hi_) : lo(static_cast<int16_t>(lo_)), hi(static_cast<int16_t>(hi_)) {}

    // Lexicographic on (lo, hi).
    constexpr auto operator<=>(const LRange&) const = default;
    constexpr bool equals(const LRange& b) const { return *this == b; }
    static constexpr bool less(const LRange& a, const LRange& b) { return a < b; }

    // Strict: touching ranges do not overlap.
    static constexpr bool overlaps(const LRange& a, const LRange& b) { return a.lo < b.hi && b.lo < a.hi; }
    static constexpr bool disjoint(const LRange& a, const LRange& b) { return !overlaps(a, b); }
    static constexpr bool covers(const LRange& a, const LRange& b) { return a.lo <= b.lo && b.hi <= a.hi; }
    static constexpr bool contains(const LRange& a, int v) { return a.lo <= v && v <= a.hi; }
    static constexpr int16_t overlapLength(const LRange& a, const LRange& b) {
        if (!overlaps(a, b)) return 0;
        return static_cast<int16_t>((a.hi < b.hi ? a.hi : b.hi) - (a.lo > b.lo ? a.lo : b.lo));
    }
    // The distance between two ranges; 0 when they overlap or touch.
    static constexpr int16_t gap(const LRange& a, const LRange& b) {
        if (a.lo >= b.hi) return static_cast<int16_t>(a.lo - b.hi);
        if (b.lo >= a.hi) return static_cast<int16_t>(b.lo - a.hi);
        return 0;
    }
    static constexpr int16_t mid(const LRange& a) { return static_cast<int16_t>((a.lo + a.hi) / 2); }
};

// A corner of a floor rectangle, and inside an Anchor the direction in which
// a footprint extends. xSide is side code 0 or 1, zSide 2 or 3. Its 2-bit
// code is 2 * (xSide == 1) + (zSide == 3):
//   0 low x, low z    1 low x, high z    2 high x, low z    3 high x, high z
struct Corner {
    uint8_t xSide = 0;
    uint8_t zSide = 2;

    constexpr bool operator==(const Corner&) const = default;

    static constexpr uint8_t code(Corner c) { return static_cast<uint8_t>(2 * (c.xSide == 1) + (c.zSide == 3)); }
    static constexpr Corner fromCode(unsigned k) {
        return Corner{static_cast<uint8_t>(k >= 2 ? 1 : 0), static_cast<uint8_t>(2 + (k & 1))};
    }
    static constexpr Corner opposite(Corner c) {
        return Corner{static_cast<uint8_t>(c.xSide ^ 1), static_cast<uint8_t>(c.zSide ^ 1)};
    }
    // Exactly two corners, the first the opposite of the second.
    static bool isOppositePair(const std::vector<Corner>& v) {
        return v.size() == 2 && v[0] == opposite(v[1]);
    }
    // One millimetre along each axis in the direction the corner names.
    static constexpr Xz unitStep(Corner c) { return Xz(c.xSide == 1 ? 1 : -1, c.zSide == 3 ? 1 : -1); }
};

struct Anchor;

// A floor rectangle: low corner (x0, z0), then high corner (x1, z1).
struct Rect4 {
    int16_t x0 = 0;
    int16_t z0 = 0;
    int16_t x1 = 0;
    int16_t z1 = 0;

    constexpr Rect4() = default;
    constexpr Rect4(int x0_, int z0_, int x1_, int z1_)
        : x0(static_cast<int16_t>(x0_)), z0(static_cast<int16_t>(z0_)),
          x1(static_cast<int16_t>(x1_)), z1(static_cast<int16_t>(z1_)) {}

    static constexpr Rect4 fromSize(Xz s) { return Rect4(0, 0, s.x, s.z); }
    static constexpr Rect4 fromPointSize(Xz p, Xz s) { return Rect4(p.x, p.z, p.x + s.x, p.z + s.z); }
    // On each axis a negative extent spans from p + d to p, a non-negative
    // one from p to p + d.
    static constexpr Rect4 fromSigned(Xz p, int dx, int dz) {
        const int16_t xa = static_cast<int16_t>(p.x + dx);
        const int16_t za = static_cast<int16_t>(p.z + dz);
        return Rect4(dx < 0 ? xa : p.x, dz < 0 ? za : p.z, dx < 0 ? p.x : xa, dz < 0 ? p.z : za);
    }
    static constexpr Rect4 fromPoints(Xz a, Xz b) {
        return Rect4(a.x < b.x ? a.x : b.x, a.z < b.z ? a.z : b.z, a.x > b.x ? a.x : b.x, a.z > b.z ? a.z : b.z);
    }

    // Lexicographic on (x0, z0, x1, z1): the order of a std::set<Rect4>.
    constexpr auto operator<=>(const Rect4&) const = default;
    constexpr bool equals(const Rect4& b) const { return *this == b; }
    constexpr bool differs(const Rect4& b) const { return !(*this == b); }
    static constexpr bool less(const Rect4& a, const Rect4& b) { return a < b; }

    constexpr Xz lo() const { return Xz(x0, z0); }
    constexpr Xz size() const { return Xz(x1 - x0, z1 - z0); }
    constexpr int16_t dx() const { return static_cast<int16_t>(x1 - x0); }
    constexpr int16_t dz() const { return static_cast<int16_t>(z1 - z0); }
    constexpr int32_t area() const { return int32_t{dx()} * dz(); }
    constexpr Xz centre() const { return Xz((x0 + x1) / 2, (z0 + z1) / 2); }
    constexpr int16_t midX() const { return static_cast<int16_t>((x0 + x1) / 2); }
    constexpr LRange zRange() const { return LRange(z0, z1); }
    constexpr Xz cornerPoint(Corner c) const { return cornerPoint(c.xSide == 1, c.zSide == 3); }
    constexpr Xz cornerPoint(bool highX, bool highZ) const { return Xz(highX ? x1 : x0, highZ ? z1 : z0); }

    constexpr Rect4 shifted(Xz d) const { return Rect4(x0 + d.x, z0 + d.z, x1 + d.x, z1 + d.z); }
    constexpr void shiftBy(Xz d) { *this = shifted(d); }
    constexpr void shiftBack(Xz d) { *this = shifted(Xz::negated(d)); }
    constexpr void shiftX(int d) { *this = shifted(Xz(d, 0)); }
    constexpr void shiftZ(int d) { *this = shifted(Xz(0, d)); }
    // Side 0 moves by -d along x, 1 by +d, 2 by -d along z, 3 by +d; other
    // codes do nothing.
    constexpr void moveToward(uint8_t side, int d) {
        switch (side) {
            case 0: shiftX(-d); break;
            case 1: shiftX(d); break;
            case 2: shiftZ(-d); break;
            case 3: shiftZ(d); break;
            default: break;
        }
    }
    // The offset that moves the rectangle by its own extent toward a side.
    constexpr Xz stepToward(uint8_t side) const {
        switch (side) {
            case 0: return Xz(-dx(), 0);
            case 1: return Xz(dx(), 0);
            case 2: return Xz(0, -dz());
            case 3: return Xz(0, dz());
            default: return Xz();
        }
    }
    // In place: the smallest rectangle holding both.
    constexpr void grow(const Rect4& b) {
        if (b.x0 < x0) x0 = b.x0;
        if (b.z0 < z0) z0 = b.z0;
        if (b.x1 > x1) x1 = b.x1;
        if (b.z1 > z1) z1 = b.z1;
    }
    // In place: mirrored about the length a, (z0, z1) -> (a - z1, a - z0).
    constexpr void mirrorZ(int a) {
        const int16_t nz0 = static_cast<int16_t>(a - z1);
        z1 = static_cast<int16_t>(a - z0);
        z0 = nz0;
    }

    constexpr bool isNonEmpty() const { return x0 < x1 && z0 < z1; }
    constexpr bool xOverlaps(const Rect4& b) const { return x0 < b.x1 && b.x0 < x1; }
    constexpr bool zOverlaps(const Rect4& b) const { return z0 < b.z1 && b.z0 < z1; }
    constexpr bool overlaps(const Rect4& b) const { return xOverlaps(b) && zOverlaps(b); }
    constexpr int16_t xOverlapLength(const Rect4& b) const {
        return LRange::overlapLength(LRange(x0, x1), LRange(b.x0, b.x1));
    }
    constexpr int16_t zOverlapLength(const Rect4& b) const { return LRange::overlapLength(zRange(), b.zRange()); }
    // Inside `outer`, edges inclusive.
    constexpr bool within(const Rect4& outer) const {
        return x0 >= outer.x0 && x1 <= outer.x1 && z0 >= outer.z0 && z1 <= outer.z1;
    }

    // --- over vectors and sets, placements and marks (box_sets.cpp) ---
    static bool anyOverlap(const std::vector<Rect4>& v);
    static bool clearOf(const Rect4& r, const std::vector<Rect4>& v);
    static bool overlapsAnyInSet(const Rect4& r, const std::set<Rect4>& s);
    static bool clearOfSet(const Rect4& r, const std::set<Rect4>& s);
    // Each of r's four corners moved 1 mm inward lies strictly inside some
    // rectangle of v (not necessarily the same one): a narrow gap between two
    // supports is bridged. False for an empty v.
    static bool coveredBy(const Rect4& r, const std::vector<Rect4>& v);
    // The smallest rectangle holding every element; all zero for an empty v.
    static Rect4 bounds(const std::vector<Rect4>& v);

    // The rectangle of extent (dx, dz) in the corner of r chosen by the flags.
    static constexpr Rect4 atCorner(const Rect4& r, bool highX, bool highZ, int dx, int dz) {
        const int16_t ax = highX ? static_cast<int16_t>(r.x1 - dx) : r.x0;
        const int16_t az = highZ ? static_cast<int16_t>(r.z1 - dz) : r.z0;
        return Rect4(ax, az, ax + dx, az + dz);
    }
    // r turned by 90 degrees and kept in corner c of its old outline.
    static constexpr Rect4 turnedInCorner(const Rect4& r, Corner c) {
        return atCorner(r, c.xSide == 1, c.zSide == 3, r.dz(), r.dx());
    }
    static Rect4 transposedAbout(const Rect4& r, Xz pivot, Corner c);
    static std::vector<Rect4> cornerPlacements(const Rect4& r, const std::vector<Xz>& sizes);
    static std::vector<Rect4> strips(const Rect4& r, int width, int count, bool alongZ);
    static std::array<Anchor, 2> nextAnchors(const Rect4& r, Corner c);
    static std::array<Anchor, 4> inwardAnchors(const Rect4& r);
    static std::array<std::pair<Xz, Xz>, 5> bowtieSegments(const Rect4& r, bool relative);
};

constexpr Xz Xz::of(const Rect4& r) { return Xz(r.x0, r.z0); }
constexpr bool Xz::inRect(const Rect4& r) const { return r.x0 <= x && x <= r.x1 && r.z0 <= z && z <= r.z1; }

// A floor point from which a footprint grows in dir's directions: toward +x
// when dir.xSide is 1, else -x; toward +z when dir.zSide is 3, else -z.
struct Anchor {
    int16_t x = 0;
    int16_t z = 0;
    Corner dir;

    constexpr Anchor() = default;
    constexpr Anchor(int x_, int z_, Corner dir_)
        : x(static_cast<int16_t>(x_)), z(static_cast<int16_t>(z_)), dir(dir_) {}

    constexpr bool operator==(const Anchor&) const = default;

    constexpr Rect4 rectOf(Xz s) const {
        return Rect4::fromSigned(Xz(x, z), dir.xSide == 1 ? s.x : -s.x, dir.zSide == 3 ? s.z : -s.z);
    }
    // The first point inside a footprint grown from the anchor.
    static constexpr Xz stepInside(const Anchor& a) { return Xz::plus(Xz(a.x, a.z), Corner::unitStep(a.dir)); }
    // The anchor at corner c of r whose direction points into r.
    static constexpr Anchor atCorner(const Rect4& r, Corner c) {
        const Corner d = Corner::opposite(c);
        return Anchor(d.xSide == 1 ? r.x0 : r.x1, d.zSide == 3 ? r.z0 : r.z1, d);
    }

    // --- over vectors (box_sets.cpp) ---
    static std::vector<Rect4> rectsOf(const Anchor& a, const std::vector<Xz>& sizes);
    // The anchors that continue a footprint of extent s grown from a: first
    // (a.x, far z), then (far x, a.z); both keep a's direction.
    static std::array<Anchor, 2> nextAnchors(const Anchor& a, Xz s);
};

// A plane across one axis (0 x, 1 z, 2 y), `at` millimetres from the low side
// of the box that it cuts.
struct AxisCut {
    uint8_t axis = 0;
    int16_t at = 0;

    constexpr AxisCut() = default;
    constexpr AxisCut(uint8_t axis_, int at_) : axis(axis_), at(static_cast<int16_t>(at_)) {}

    constexpr bool operator==(const AxisCut&) const = default;
    constexpr bool equals(const AxisCut& b) const { return *this == b; }

    // Stream form: the axis byte, then the position as 16-bit little-endian.
    void write(std::ostream& out) const;
    void read(std::istream& in);
};

// The extent of a box made of two parts and the plane between them.
struct CutBox {
    Xzy size;
    AxisCut cut;

    constexpr CutBox() = default;
    constexpr CutBox(Xzy size_, uint8_t axis, int at) : size(size_), cut(axis, at) {}

    constexpr bool operator==(const CutBox&) const = default;
    constexpr bool equals(const CutBox& b) const { return *this == b; }

    // c's size as one part: the cut lies at its far x side.
    static constexpr CutBox single(const CutBox& c) { return CutBox(c.size, 0, c.size.x); }
    // Extents a and b side by side along x (axis 0) or z (axis 1).
    static constexpr CutBox beside(Xzy a, Xzy b, uint8_t axis) {
        const int16_t maxX = a.x > b.x ? a.x : b.x;
        const int16_t maxZ = a.z > b.z ? a.z : b.z;
        const int16_t maxY = a.y > b.y ? a.y : b.y;
        if (axis == 0) return CutBox(Xzy(a.x + b.x, maxZ, maxY), axis, a.x);
        return CutBox(Xzy(maxX, a.z + b.z, maxY), axis, a.z);
    }
    // Extent b stacked on top of c.
    static constexpr CutBox stacked(const CutBox& c, Xzy b) {
        const Xzy& s = c.size;
        return CutBox(Xzy(s.x > b.x ? s.x : b.x, s.z > b.z ? s.z : b.z, s.y + b.y), 2, s.y);
    }

    // Stream form: size x, z, y as 16-bit little-endian, then the cut.
    void write(std::ostream& out) const;
    void read(std::istream& in);
};

// An axis-aligned box: low corner (x0, z0, y0), then high corner (x1, z1, y1).
struct Cuboid {
    int16_t x0 = 0;
    int16_t z0 = 0;
    int16_t y0 = 0;
    int16_t x1 = 0;
    int16_t z1 = 0;
    int16_t y1 = 0;

    constexpr Cuboid() = default;
    constexpr Cuboid(int x0_, int z0_, int y0_, int x1_, int z1_, int y1_)
        : x0(static_cast<int16_t>(x0_)), z0(static_cast<int16_t>(z0_)), y0(static_cast<int16_t>(y0_)),
          x1(static_cast<int16_t>(x1_)), z1(static_cast<int16_t>(z1_)), y1(static_cast<int16_t>(y1_)) {}

    constexpr bool operator==(const Cuboid&) const = default;

    constexpr void clear() { *this = Cuboid(); }
    static constexpr Cuboid fromCorners(Xzy lo, Xzy hi) { return Cuboid(lo.x, lo.z, lo.y, hi.x, hi.z, hi.y); }
    static constexpr Cuboid fromLoAndHigh(Xzy lo, int x1, int z1, int y1) {
        return Cuboid(lo.x, lo.z, lo.y, x1, z1, y1);
    }
    static constexpr Cuboid fromSize(int dx, int dz, int dy) { return Cuboid(0, 0, 0, dx, dz, dy); }
    static constexpr Cuboid fromSize(Xzy s) { return fromSize(s.x, s.z, s.y); }
    static constexpr Cuboid fromFloorSize(Xz s, int h) { return Cuboid(0, 0, 0, s.x, s.z, h); }
    static constexpr Cuboid fromRect(const Rect4& r, int y0, int y1) { return Cuboid(r.x0, r.z0, y0, r.x1, r.z1, y1); }
    static constexpr Cuboid fromRect(const Rect4& r, LRange ys) { return fromRect(r, ys.lo, ys.hi); }
    // A slot's floor (x0, z0)-(x1, z1) from height y up by height.
    static constexpr Cuboid fromSlot(int x0, int z0, int x1, int z1, int y, int height) {
        return Cuboid(x0, z0, y, x1, z1, y + height);
    }

    constexpr Xzy lo() const { return Xzy(x0, z0, y0); }
    constexpr Xzy hi() const { return Xzy(x1, z1, y1); }
    constexpr Xzy size() const { return Xzy(x1 - x0, z1 - z0, y1 - y0); }
    constexpr int16_t dx() const { return static_cast<int16_t>(x1 - x0); }
    constexpr int16_t dz() const { return static_cast<int16_t>(z1 - z0); }
    constexpr int16_t dy() const { return static_cast<int16_t>(y1 - y0); }
    constexpr int64_t volume() const { return xzyVolume(dx(), dz(), dy()); }
    constexpr Xzy centre() const { return Xzy((x0 + x1) / 2, (z0 + z1) / 2, (y0 + y1) / 2); }
    constexpr Xzy corner(bool highX, bool highZ, bool highY) const {
        return Xzy(highX ? x1 : x0, highZ ? z1 : z0, highY ? y1 : y0);
    }
    constexpr Rect4 footprint() const { return Rect4(x0, z0, x1, z1); }
    // The low and high coordinate on axis 0 x, 1 z, 2 y.
    constexpr int16_t loOn(int axis) const { return axis == 1 ? z0 : axis == 2 ? y0 : x0; }
    constexpr int16_t hiOn(int axis) const { return axis == 1 ? z1 : axis == 2 ? y1 : x1; }
    // The six corners bounding the box's outline in the 3-D drawings.
    constexpr std::array<Xzy, 6> outline6() const {
        return {Xzy(x0, z0, y1), Xzy(x0, z1, y1), Xzy(x0, z1, y0),
                Xzy(x1, z1, y0), Xzy(x1, z0, y0), Xzy(x1, z0, y1)};
    }

    constexpr Cuboid shifted(Xzy d) const {
        return Cuboid(x0 + d.x, z0 + d.z, y0 + d.y, x1 + d.x, z1 + d.z, y1 + d.y);
    }
    constexpr void shift(Xzy d) { *this = shifted(d); }
    constexpr void shiftBack(Xzy d) { *this = shifted(Xzy(-d.x, -d.z, -d.y)); }
    constexpr void setFloorSize(int dx_, int dz_) {
        x1 = static_cast<int16_t>(x0 + dx_);
        z1 = static_cast<int16_t>(z0 + dz_);
    }
    constexpr Cuboid withFloor(int x, int dx_, int z, int dz_) const { return Cuboid(x, z, y0, x + dx_, z + dz_, y1); }
    constexpr Cuboid withX0AndZ(int nx0, int z, int dz_) const { return Cuboid(nx0, z, y0, x1, z + dz_, y1); }
    constexpr Cuboid withX1AndZ(int nx1, int z, int dz_) const { return Cuboid(x0, z, y0, nx1, z + dz_, y1); }
    // In place: the smallest box holding both.
    constexpr void grow(const Cuboid& b) {
        if (b.x0 < x0) x0 = b.x0;
        if (b.z0 < z0) z0 = b.z0;
        if (b.y0 < y0) y0 = b.y0;
        if (b.x1 > x1) x1 = b.x1;
        if (b.z1 > z1) z1 = b.z1;
        if (b.y1 > y1) y1 = b.y1;
    }
    // Max of the lows, min of the highs; disjoint boxes give an inverted box.
    static constexpr Cuboid intersection(const Cuboid& a, const Cuboid& b) {
        return Cuboid(a.x0 > b.x0 ? a.x0 : b.x0, a.z0 > b.z0 ? a.z0 : b.z0, a.y0 > b.y0 ? a.y0 : b.y0,
                      a.x1 < b.x1 ? a.x1 : b.x1, a.z1 < b.z1 ? a.z1 : b.z1, a.y1 < b.y1 ? a.y1 : b.y1);
    }
    // In place: each extent becomes a whole number of units measured from the
    // low corner (the high corner is pulled in). An axis whose unit is 0 is
    // left as it is.
    constexpr void trimToMultiple(Xzy unit) {
        if (unit.x != 0) x1 = static_cast<int16_t>(x1 - dx() % unit.x);
        if (unit.z != 0) z1 = static_cast<int16_t>(z1 - dz() % unit.z);
        if (unit.y != 0) y1 = static_cast<int16_t>(y1 - dy() % unit.y);
    }
    // A copy reduced to the slab of thickness t against one side; a side
    // outside 0..5 gives the all-zero box.
    constexpr Cuboid slab(uint8_t side, int t) const {
        Cuboid c = *this;
        switch (side) {
            case 0: c.x1 = static_cast<int16_t>(x0 + t); break;
            case 1: c.x0 = static_cast<int16_t>(x1 - t); break;
            case 2: c.z1 = static_cast<int16_t>(z0 + t); break;
            case 3: c.z0 = static_cast<int16_t>(z1 - t); break;
            case 4: c.y1 = static_cast<int16_t>(y0 + t); break;
            case 5: c.y0 = static_cast<int16_t>(y1 - t); break;
            default: return Cuboid();
        }
        return c;
    }
    // (low part, high part) of the box cut at cut.at from its low side; an
    // axis outside 0..2 gives two all-zero boxes.
    constexpr std::pair<Cuboid, Cuboid> splitAt(AxisCut cut) const {
        if (cut.axis > 2) return {Cuboid(), Cuboid()};
        const Xzy s = size();
        const int extent = s.component(cut.axis);
        return {slab(static_cast<uint8_t>(2 * cut.axis), cut.at),
                slab(static_cast<uint8_t>(2 * cut.axis + 1), extent - cut.at)};
    }
    // In place: mirrored across the width a, (x0, x1) -> (a - x1, a - x0).
    // Returns the new x0.
    constexpr int16_t mirrorX(int a) {
        const int16_t nx0 = static_cast<int16_t>(a - x1);
        x1 = static_cast<int16_t>(a - x0);
        x0 = nx0;
        return x0;
    }

    constexpr bool isNonEmpty() const { return x0 < x1 && z0 < z1 && y0 < y1; }
    // Strict interior overlap on all three axes.
    constexpr bool overlaps(const Cuboid& b) const {
        return x0 < b.x1 && b.x0 < x1 && z0 < b.z1 && b.z0 < z1 && y0 < b.y1 && b.y0 < y1;
    }
    // Inside `outer` on all three axes, faces inclusive.
    constexpr bool within(const Cuboid& outer) const {
        return x0 >= outer.x0 && x1 <= outer.x1 && z0 >= outer.z0 && z1 <= outer.z1 && y0 >= outer.y0 &&
               y1 <= outer.y1;
    }
    // Stands on `below`: the footprints overlap strictly and below's top is
    // this box's bottom.
    constexpr bool restsOn(const Cuboid& below) const {
        return footprint().overlaps(below.footprint()) && below.y1 == y0;
    }
    // Whether `other` comes before this box in the order that looks at three
    // side codes in turn. For a code naming axis a and side s, `other` lying
    // wholly on the opposite side answers false, lying wholly on side s answers
    // true (touching counts as lying on a side; the opposite-side test wins for
    // a zero extent), and overlapping strictly on a goes on to the next code.
    // Codes above 5 are skipped; passing all three answers true.
    constexpr bool precedes(const Cuboid& other, const std::array<uint8_t, 3>& codes) const {
        for (uint8_t code : codes) {
            if (code > 5) continue;
            const int a = code >> 1;
            const bool high = (code & 1) != 0;
            if (high ? loOn(a) >= other.hiOn(a) : hiOn(a) <= other.loOn(a)) return false;
            if (high ? hiOn(a) <= other.loOn(a) : loOn(a) >= other.hiOn(a)) return true;
        }
        return true;
    }

    // --- over vectors (box_sets.cpp) ---
    static bool anyOverlap(const std::vector<Cuboid>& v);
    // Some box of a overlaps some box of b.
    static bool anyOverlapBetween(const std::vector<Cuboid>& a, const std::vector<Cuboid>& b);
    // The smallest box holding every element; all zero for an empty v.
    static Cuboid bounds(const std::vector<Cuboid>& v);
    static void shiftAll(std::vector<Cuboid>& v, Xzy d);
    // One box per width: consecutive slices of b along z from b.z0.
    static std::vector<Cuboid> slicesZ(const Cuboid& b, const std::vector<int16_t>& widths);
    // The boxes that make up a without b: [a] when they do not overlap, none
    // when b covers a, else up to six non-empty slabs in this order: below
    // and above the overlap on x (full z and y), then within its x range
    // below and above it on z (full y), then within its x and z ranges below
    // and above it on y.
    static std::vector<Cuboid> minus(const Cuboid& a, const Cuboid& b);
};

constexpr Xz Xz::of(const Cuboid& c) { return Xz(c.x0, c.z0); }

// A floor rectangle with a 16-bit tag (a height, a side, an index).
struct RectTag {
    Rect4 rect;
    int16_t tag = 0;

    constexpr RectTag() = default;
    constexpr RectTag(const Rect4& rect_, int tag_) : rect(rect_), tag(static_cast<int16_t>(tag_)) {}
    constexpr bool operator==(const RectTag&) const = default;
};

// These records travel by value through every solver loop: keep them small
// and trivially copyable.
static_assert(sizeof(Xz) == 4 && std::is_trivially_copyable_v<Xz>);
static_assert(sizeof(Xzy) == 6 && std::is_trivially_copyable_v<Xzy>);
static_assert(sizeof(Rect4) == 8 && std::is_trivially_copyable_v<Rect4>);
static_assert(sizeof(Cuboid) == 12 && std::is_trivially_copyable_v<Cuboid>);
static_assert(sizeof(Anchor) == 6 && std::is_trivially_copyable_v<Anchor>);
