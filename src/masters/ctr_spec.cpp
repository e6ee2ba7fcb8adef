/*
 * Builds the solver's container specification from a container row and answers geometry queries on
 * it. ofRow subtracts the margins, splits the length margin against the door frame and caps the
 * door and nose heights, then derive fills every field computed from those. Any change to the base
 * fields needs a fresh derive before other members are used, because they read the derived edges
 * such as zDoorZone, xCornerRight and dxDoor. The zone tests sort floor rectangles into nose,
 * middle and door zones. The counting and column members turn those zones into per-id hit counts
 * and lists of column height limits.
 */
#include "masters/ctr_spec.h"

#include <algorithm>

#include "core/intern.h"
#include "core/jn_list.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "solver/rows/count_words.h"

namespace {

// The subtraction is done in int, then narrowed to Len.
Len sub16(int a, int b) { return static_cast<Len>(a - b); }

}  // namespace

// theCtrMaster.row(r) supplies the row, and r is kept as jRow.
CtrSpec CtrSpec::fromRow(int32_t r) { return ofRow(theCtrMaster.row(r), r); }

CtrSpec CtrSpec::ofRow(const CtrRow& row, int32_t r) {
    CtrSpec s;
    s.jRow = r;
    // The spec's own index is not known here and stays -1.
    s.jCtrSpec = -1;
    s.lx = sub16(row.lx, row.clearanceX);
    s.ly = sub16(row.ly, row.clearanceY);
    s.lz = sub16(row.lz, row.clearanceZ);
    s.dxCorner = row.dxNose;
    s.dyCorner = row.dyNose;
    s.dzCorner = row.dzNose;
    // The length margin is taken at the door end: a margin shorter than the
    // door frame shortens the door zone, a longer one leaves the frame
    // outside the usable length.
    const Len doorLeft = sub16(row.dzDoor, row.clearanceZ);
    // Examples: dzDoor 150 with clearanceZ 50 gives dzDoor 100 and dzPastDoor 0; dzDoor 50 with
    // clearanceZ 150 gives dzDoor 0 and dzPastDoor 100. At most one of the two is positive.
    s.dzDoor = doorLeft > 0 ? doorLeft : Len{0};
    const Len pastDoor = sub16(row.clearanceZ, row.dzDoor);
    s.dzPastDoor = pastDoor > 0 ? pastDoor : Len{0};
    const Len noseLimit = sub16(row.ly, row.dyNose);
    // lyNose is measured from the inner height less the fitting's drop, but never exceeds the
    // usable height: ly 2700, dyNose 100 and clearanceY 200 give s.ly 2500 and lyNose min(2600,
    // 2500) = 2500.
    s.lyNose = std::min(noseLimit, s.ly);
    s.lyDoor = std::min(s.ly, row.lyb);
    s.lxDoor = std::min(s.lx, row.lxb);
    s.derive();
    return s;
}

void CtrSpec::derive() {
    const Len d = sub16(lx, lxDoor);
    // Each recess takes half the width the opening loses, rounding an odd difference up: lx 2340
    // and lxDoor 2285 give d 55 and dxDoor 28.
    dxDoor = static_cast<Len>(d % 2 != 0 ? (d + 1) / 2 : d / 2);
    qDoorNarrow = dxDoor > 0 ? 1 : 0;
    xDoorRight = sub16(lx, dxDoor);
    dzNoseZone = dzCorner;
    // Because at most one of dzDoor and dzPastDoor is positive, this is either zDoorZone or, when
    // the margin covers the frame, lz + dzPastDoor.
    zDoorFrame = static_cast<Len>(dzPastDoor + lz - dzDoor);
    lxInner = static_cast<Len>(lx - 2 * dxCorner);
    lzPastNose = sub16(lz, dzCorner);
    xCornerRight = sub16(lx, dxCorner);
    lzMiddle = static_cast<Len>(lz - dzCorner - dzDoor);
    dzNoseDoor = static_cast<Len>(dzDoor + dzCorner);
    zDoorZone = sub16(lz, dzDoor);
    innerBox = Cuboid(0, 0, 0, lx, lz, ly);
    // The door zone counts only at the opening's width: lz 12000, dzDoor 100, lx 2340 and lxDoor
    // 2285 give 11900 × 2340 + 100 × 2285 = 28074500.
    floorArea = int32_t{sub16(lz, dzDoor)} * lx + int32_t{dzDoor} * lxDoor;
    // Must come last, since volumeOfZRange reads zDoorZone, which is set above.
    volume = volumeOfZRange(0, lz);
}

int64_t CtrSpec::volumeOfZRange(Len z0, Len z1) const {
    const int64_t n = static_cast<uint16_t>(z1 - z0);
    const int64_t section = int32_t{lx} * int32_t{ly};
    int64_t v = section * n;
    // Both fittings, each dxCorner by dyCorner in section, are taken off over the depth from z0 to
    // dzCorner.
    if (z0 < dzCorner) v -= int64_t{2} * dxCorner * dyCorner * (dzCorner - z0);
    if (z1 > zDoorZone) {
        const int64_t e = z1 - zDoorZone;
        // Beyond zDoorZone the full section is swapped for the door opening's section.
        v += int64_t{lxDoor} * lyDoor * e - section * e;
    }
    return v;
}

bool CtrSpec::sameGeometry(const CtrSpec& o) const {
    // Derived fields are left out, since derive computes them from the compared ones.
    return lx == o.lx && ly == o.ly && lz == o.lz && dxCorner == o.dxCorner && dyCorner == o.dyCorner &&
           dzCorner == o.dzCorner && dzDoor == o.dzDoor && dzPastDoor == o.dzPastDoor && lyDoor == o.lyDoor &&
           lxDoor == o.lxDoor && lyNose == o.lyNose;
}

// ---- Zone shapes ---------------------------------------------------------------

Rect4 CtrSpec::noseRect(int side) const {
    if (side == 0) return Rect4(0, 0, dxCorner, dzCorner);
    if (side == 1) return Rect4(xCornerRight, 0, lx, dzCorner);
    return Rect4();
}

Rect4 CtrSpec::doorRecessRect(int side) const {
    if (side == 0) return Rect4(0, zDoorZone, dxDoor, lz);
    if (side == 1) return Rect4(xDoorRight, zDoorZone, lx, lz);
    return Rect4();
}

Cuboid CtrSpec::topCornerBox(int side) const {
    // The boxes hang from the roof, from y = ly - dyCorner up to ly.
    if (side == 0) return Cuboid(0, 0, ly - dyCorner, dxCorner, dzCorner, ly);
    if (side == 1) return Cuboid(xCornerRight, 0, ly - dyCorner, lx, dzCorner, ly);
    return Cuboid();
}

// ---- Tests on a floor rectangle ------------------------------------------------

// The same answer as qRectInFreeRegion on floorRegion(), without building the
// region: a recess of no width or no depth overlaps nothing.
bool CtrSpec::insideDoorOutline(const Rect4& r) const {
    return r.within(innerBox.footprint()) && !overlapsDoorRecess(r, 0) && !overlapsDoorRecess(r, 1);
}

std::vector<int> CtrSpec::noseSidesHit(const Rect4& r) const {
    std::vector<int> sides;
    for (int side : {0, 1})
        if (overlapsNose(r, side)) sides.push_back(side);
    return sides;
}

// ---- Height classes and limits -------------------------------------------------

uint8_t CtrSpec::sideCodeAt(const Rect4& r) const {
    // When all three codes are equal, where the rectangle stands does not matter.
    if (hcMiddle == hcNose && hcNose == hcDoor) return hcMiddle;
    // A rectangle starting at or past dzCorner cannot touch a fitting, so only the door-zone rule
    // decides.
    if (r.z0 >= dzCorner) return reachesDoorZone(r) ? hcDoor : hcMiddle;
    // Starting in the nose zone, only reaching into a fitting's x range gives the nose code; the
    // door rule is not applied here.
    return r.x0 < dxCorner || r.x1 > xCornerRight ? hcNose : hcMiddle;
}

uint16_t CtrSpec::sideValueAt(const Rect4& r) const {
    return static_cast<uint16_t>(theCtrSpecMaster.heights[sideCodeAt(r)]);
}

N3 CtrSpec::heightClassOf(Len h) const {
    N3 c;
    // Example with lyDoor 2280 and lyNose 2500: h 2280 is door, 2400 is nose and 2600 is middle.
    if (h <= lyDoor)
        c.door = 1;
    else if (h > lyNose)
        c.middle = 1;
    else
        c.nose = 1;
    return c;
}

bool CtrSpec::qFits(const Cuboid& box) const {
    const Rect4 f = box.footprint();
    // The height limit comes from where the footprint stands, through sideValueAt.
    return insideDoorOutline(f) && box.y0 >= 0 && box.y1 <= static_cast<int32_t>(sideValueAt(f));
}

// ---- Points and shifts -----------------------------------------------------------

bool CtrSpec::qOffFloor(int16_t x, int16_t z) const {
    if (x < 0 || x > lx || z < 0 || z > lz) return true;
    // Only points strictly past zDoorZone and strictly inside a recess's x range are off the floor
    // here.
    return z > zDoorZone && (x < dxDoor || x > xDoorRight);
}

Xz CtrSpec::wallShift(const Rect4& r, int wall, int16_t gap) const {
    switch (wall) {
        // The shift moves r.x0 onto gap: r.x0 300 with gap 10 gives a shift of -290.
        case 0: return Xz(gap - r.x0, 0);
        case 1: return Xz(lx - r.x1 - gap, 0);
        case 2: return Xz(0, gap - r.z0);
        case 3: return Xz(0, lz - r.z1 - gap);
        default: return Xz();
    }
}

int32_t CtrSpec::stripArea(Len z0, Len z1) const {
    return int32_t{lx} * static_cast<int32_t>(static_cast<uint16_t>(z1 - z0));
}

AnchoredL2k CtrSpec::l2kRemainder(Len z0, Len z1, const AnchoredL2k& piece) const {
    AnchoredL2k rest;
    // A piece anchored at z0 leaves a rest anchored at z1, and the reverse.
    rest.anchorZ = piece.anchorZ == z0 ? z1 : z0;
    rest.flagA = piece.flagA == 0 ? 1 : 0;
    rest.flagB = piece.flagB == 0 ? 1 : 0;
    const Len n = sub16(z1, z0);
    const L2kBorder& b = piece.border;
    // Example: n 1000 and lx 2340 with a piece border of dentW 800, dentZ 400 and protrudeZ 600
    // give a rest of (800, 600, 1540, 400).
    if (b.dentZ == n)
        rest.border = L2kBorder::flat(lx, 0);
    else
        rest.border = L2kBorder{b.dentW, sub16(n, b.dentZ), sub16(lx, b.dentW), sub16(n, b.protrudeZ)};
    return rest;
}

// ---- Counting and column limits ------------------------------------------------

NoseDoorCounts CtrSpec::noseAndDoorCounts(const JnList* list, const std::vector<DvFootprint>& footprints) const {
    // ids must be ascending for lower_bound; the i-th id owns counters 2i (nose) and 2i + 1
    // (door).
    const std::vector<uint32_t>& ids = *JnList::ids(list);
    std::vector<uint32_t> counts(2 * ids.size(), 0);
    for (const DvFootprint& f : footprints) {
        const size_t i = static_cast<size_t>(std::lower_bound(ids.begin(), ids.end(), f.jd) - ids.begin());
        if (i >= ids.size()) continue;  // an id the list does not hold counts nowhere
        const Rect4 r = f.rect();
        // A rectangle touching a fitting counts only as a nose hit, even when it also reaches the
        // door zone.
        if (overlapsAnyNose(r))
            ++counts[2 * i];
        else if (reachesDoorZone(r))
            ++counts[2 * i + 1];
    }
    return gic(counts);
}

int32_t CtrSpec::zoneOf(const Rect4& r) const {
    // Nose comes before door, as in noseAndDoorCounts.
    if (overlapsAnyNose(r)) return 0;
    return reachesDoorZone(r) ? 2 : 1;
}

namespace {

// Positions 0..k-1 get the middle value, then the zone that is not lower,
// the lower zone last.
template <class T>
void fillColumns(int32_t n, uint32_t nose, uint32_t door, bool doorLower, T middle, T noseValue, T doorValue,
                 std::vector<T>& out) {
    // An n below 0 gives an empty list.
    out.assign(static_cast<size_t>(std::max(n, 0)), middle);
    const int64_t k = int64_t{n} - door - nose;
    // Special positions start at n - door - nose, clamped to 0, and put stops at the end. Example:
    // n 5, nose 1, door 2 and doorLower give middle, middle, nose, door, door.
    size_t at = static_cast<size_t>(std::max<int64_t>(k, 0));
    const auto put = [&](uint32_t count, T value) {
        for (uint32_t c = 0; c < count && at < out.size(); ++c) out[at++] = value;
    };
    if (doorLower) {
        put(nose, noseValue);
        put(door, doorValue);
    } else {
        put(door, doorValue);
        put(nose, noseValue);
    }
}

}  // namespace

void CtrSpec::columnHeights(int32_t n, uint32_t nose, uint32_t door, std::vector<Len>& out) const {
    // The door zone counts as lower when its height-class code is below the nose's, so the codes
    // decide the order, not lyDoor and lyNose.
    fillColumns<Len>(n, nose, door, hcDoor < hcNose, ly, lyNose, lyDoor, out);
}

void CtrSpec::columnHeightCodes(int32_t n, uint32_t nose, uint32_t door, std::vector<uint8_t>& out) const {
    fillColumns<uint8_t>(n, nose, door, hcDoor < hcNose, hcMiddle, hcNose, hcDoor, out);
}

std::vector<std::vector<Len>> CtrSpec::columnHeightsOf(const JnList* list, NoseDoorCounts counts) const {
    const std::vector<int32_t>& n = *JnList::counts(list);
    std::vector<std::vector<Len>> out(n.size());
    // counts must hold a pair for every entry of n.
    for (size_t i = 0; i < n.size(); ++i) columnHeights(n[i], noseHits(counts, i), doorHits(counts, i), out[i]);
    return out;
}

NoseHeightSlots CtrSpec::noseHeightSlots(const JnList* list, const std::vector<uint8_t>& annotations) const {
    const std::vector<int32_t>& n = *JnList::counts(list);
    NoseHeightSlots out;
    out.list = list;
    out.heights.resize(n.size());
    for (size_t i = 0; i < n.size(); ++i) {
        const uint8_t b = i < annotations.size() ? annotations[i] : 0;
        // The byte splits as nose = b >> 6 (0..3) and door = b & 63 (0..63): b 130 gives nose 2
        // and door 2.
        columnHeights(n[i], b >> 6, b & 63, out.heights[i]);
    }
    out.status = 1;
    return out;
}

std::map<uint32_t, std::vector<int32_t>> CtrSpec::columnOrder(const std::vector<DvFootprint>& footprints) const {
    // The inner map sorts by height limit ascending and keeps indexes ascending within a limit, so
    // reversing the joined list puts the highest limit first and the later index first.
    std::map<uint32_t, std::map<uint16_t, std::vector<int32_t>>> groups;
    for (size_t i = 0; i < footprints.size(); ++i)
        groups[footprints[i].jd][sideValueAt(footprints[i].rect())].push_back(static_cast<int32_t>(i));
    std::map<uint32_t, std::vector<int32_t>> order;
    for (auto& [jd, byHeight] : groups) {
        std::vector<int32_t>& joined = order[jd];
        for (auto& [height, indexes] : byHeight) joined.insert(joined.end(), indexes.begin(), indexes.end());
        std::reverse(joined.begin(), joined.end());
    }
    return order;
}
