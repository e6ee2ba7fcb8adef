/*
 * Checks packing results in tests: every box must be non-empty, inside the space, an allowed
 * orientation of its kind, and free of overlaps, and the per-kind and total counts must match.
 * Each solver view (block maps, pallet layers and sequences, flat lists) is turned into a list of
 * unit boxes and passed through the one check. Problems collect in a buffer that writes the first
 * few lines but counts all of them. Placement levels get their own check of points against the
 * floor, supports and obstacles.
 */
#include "support/layout_checker.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "load/pv_set.h"
#include "masters/art_master.h"
#include "masters/ctr_spec.h"
#include "masters/e_master.h"
#include "shipment/pallet/pallet.h"
#include "solver/recipes/box_type.h"
#include "solver/blocks/block_type.h"
#include "solver/stacks/d_master.h"
#include "solver/recipes/fill_records.h"
#include "solver/skeleton/ba_map.h"
#include "solver/skeleton/flat_items.h"

namespace layout {

namespace {

// Lines past this many are counted but not written.
constexpr int kMaxReported = 8;

// Prints the low and high corners in x, z, y order.
std::string text(const Cuboid& c) {
    std::ostringstream s;
    s << "(" << c.x0 << ", " << c.z0 << ", " << c.y0 << ")-(" << c.x1 << ", " << c.z1 << ", " << c.y1 << ")";
    return s.str();
}

class Problems {
public:
    void add(const std::string& line) {
        if (count_ < kMaxReported) out_ << "\n  " << line;
        ++count_;
    }
    // Success only when nothing was added; the trailing "..." marks lines that were dropped.
    testing::AssertionResult result(size_t boxes) const {
        if (count_ == 0) return testing::AssertionSuccess();
        return testing::AssertionFailure() << count_ << " layout problem(s) among " << boxes << " boxes:" << out_.str()
                                           << (count_ > kMaxReported ? "\n  ..." : "");
    }

private:
    std::ostringstream out_;
    int64_t count_ = 0;
};

// Buckets of a uniform grid over the space; a box is compared with the boxes
// already put in the buckets it covers.
void findOverlaps(const Cuboid& space, const std::vector<Box>& boxes, Problems& problems) {
    // Cell size per axis is the mean box extent, at least 1. Boxes 400 and 600 wide give cx 500,
    // so a typical box covers one or two cells per axis.
    if (boxes.size() < 2) return;
    int64_t sx = 0, sz = 0, sy = 0;
    for (const Box& b : boxes) {
        sx += std::max<int>(b.box.dx(), 1);
        sz += std::max<int>(b.box.dz(), 1);
        sy += std::max<int>(b.box.dy(), 1);
    }
    const int64_t n = static_cast<int64_t>(boxes.size());
    const int cx = static_cast<int>(std::max<int64_t>(sx / n, 1));
    const int cz = static_cast<int>(std::max<int64_t>(sz / n, 1));
    const int cy = static_cast<int>(std::max<int64_t>(sy / n, 1));
    // Boxes reaching this point lie within the space, so the offset is never negative and division
    // floors.
    const auto cellOf = [](int v, int lo, int size) { return (v - lo) / size; };
    absl::flat_hash_map<uint64_t, std::vector<int>> buckets;
    // Keyed by the earlier and the later index, so a pair sharing several cells is reported only
    // once.
    absl::flat_hash_map<uint64_t, bool> reported;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
        const Cuboid& b = boxes[static_cast<size_t>(i)].box;
        if (!b.isNonEmpty() || !b.within(space)) continue;  // reported elsewhere
        // Upper edges are exclusive, so the last covered unit is x1 - 1. A box from 0 to 500 with
        // cx 500 stays in cell 0, and a neighbour starting at 500 lands in cell 1.
        const int ix0 = cellOf(b.x0, space.x0, cx), ix1 = cellOf(b.x1 - 1, space.x0, cx);
        const int iz0 = cellOf(b.z0, space.z0, cz), iz1 = cellOf(b.z1 - 1, space.z0, cz);
        const int iy0 = cellOf(b.y0, space.y0, cy), iy1 = cellOf(b.y1 - 1, space.y0, cy);
        for (int ix = ix0; ix <= ix1; ++ix) {
            for (int iz = iz0; iz <= iz1; ++iz) {
                for (int iy = iy0; iy <= iy1; ++iy) {
                    // Packs the three non-negative cell indices into 21-bit fields.
                    const uint64_t key = uint64_t(uint32_t(ix)) << 42 | uint64_t(uint32_t(iz)) << 21 | uint32_t(iy);
                    std::vector<int>& bucket = buckets[key];
                    // Compares only with the boxes already put in this cell, so each pair is met
                    // in the order of its indices.
                    for (int j : bucket) {
                        if (!b.overlaps(boxes[static_cast<size_t>(j)].box)) continue;
                        const uint64_t pair = uint64_t(uint32_t(j)) << 32 | uint32_t(i);
                        if (reported.emplace(pair, true).second)
                            problems.add("box " + std::to_string(j) + " " + text(boxes[static_cast<size_t>(j)].box) +
                                         " overlaps box " + std::to_string(i) + " " + text(b));
                    }
                    // Added after the comparison, so a box is never compared with itself.
                    bucket.push_back(i);
                }
            }
        }
    }
}

}  // namespace

Xzy orientedSize(Xzy lwh, int o) { return Nlwh::permute(lwh.x, lwh.z, lwh.y, static_cast<uint8_t>(o)); }

// Runs the checks per box first, then overlaps, then per-kind and total counts, and gathers every
// problem instead of stopping at the first.
testing::AssertionResult check(const Expectation& expected, const std::vector<Box>& boxes) {
    Problems problems;
    const Cuboid& space = expected.space;
    // An empty space is a problem only when it has to hold boxes.
    if (!space.isNonEmpty() && !boxes.empty()) problems.add("the space " + text(space) + " is empty");
    std::vector<int64_t> perKind(expected.kinds.size(), 0);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        const std::string name = "box " + std::to_string(i) + " " + text(b.box);
        // Empty or inverted boxes skip every other test, including the overlap search.
        if (!b.box.isNonEmpty()) {
            problems.add(name + " is empty or inverted");
            continue;
        }
        if (!b.box.within(space)) problems.add(name + " is not inside the space " + text(space));
        // With no kinds given, only the geometry and the total are checked; checkBaMap relies on
        // this.
        if (expected.kinds.empty()) continue;
        // A box of an unknown kind is not counted toward any kind.
        if (b.kind < 0 || static_cast<size_t>(b.kind) >= expected.kinds.size()) {
            problems.add(name + " names kind " + std::to_string(b.kind) + ", which is not given");
            continue;
        }
        ++perKind[static_cast<size_t>(b.kind)];
        const Kind& k = expected.kinds[static_cast<size_t>(b.kind)];
        const Xzy size = b.box.size();
        // A box that names its orientation must have exactly that orientation's extents; otherwise
        // any allowed orientation with matching extents is accepted.
        if (b.orientation != kAnyOrientation) {
            if (b.orientation < 0 || b.orientation > 5 || !k.allowed.has(static_cast<uint8_t>(b.orientation)))
                problems.add(name + " claims orientation " + std::to_string(b.orientation) + ", which is not allowed");
            else if (orientedSize(k.lwh, b.orientation) != size)
                problems.add(name + " does not have the extents of its orientation " + std::to_string(b.orientation));
            continue;
        }
        bool matches = false;
        for (int o = 0; o < 6 && !matches; ++o)
            matches = k.allowed.has(static_cast<uint8_t>(o)) && orientedSize(k.lwh, o) == size;
        if (!matches) problems.add(name + " is no allowed orientation of its kind " + std::to_string(b.kind));
    }
    findOverlaps(space, boxes, problems);
    for (size_t k = 0; k < expected.kinds.size(); ++k) {
        const int64_t want = expected.kinds[k].expectedCount;
        // A negative expected count means the count is not checked; the same holds for the total
        // below.
        if (want >= 0 && perKind[k] != want)
            problems.add("kind " + std::to_string(k) + " has " + std::to_string(perKind[k]) + " boxes, expected " +
                         std::to_string(want));
    }
    if (expected.expectedTotal >= 0 && static_cast<int64_t>(boxes.size()) != expected.expectedTotal)
        problems.add("the layout has " + std::to_string(boxes.size()) + " boxes, expected " +
                     std::to_string(expected.expectedTotal));
    return problems.result(boxes.size());
}

testing::AssertionResult check(const Expectation& expected, const std::vector<Cuboid>& boxes) {
    return check(expected, asBoxes(boxes));
}

// Splits a block into equal units, with x varying fastest, then z, then y. For example, a block
// 1200 wide with counts.x 3 gives units 400 wide at x0, x0 + 400 and x0 + 800. The result is empty
// when any count is not positive or an extent does not divide evenly, and callers treat that empty
// result as the sign of such a block.
std::vector<Cuboid> unitsOfBlock(const Cuboid& block, Xzy counts) {
    std::vector<Cuboid> units;
    if (counts.x <= 0 || counts.z <= 0 || counts.y <= 0) return units;
    const Xzy size = block.size();
    if (size.x % counts.x != 0 || size.z % counts.z != 0 || size.y % counts.y != 0) return units;
    const Xzy unit(size.x / counts.x, size.z / counts.z, size.y / counts.y);
    units.reserve(static_cast<size_t>(counts.x) * counts.z * counts.y);
    for (int iy = 0; iy < counts.y; ++iy)
        for (int iz = 0; iz < counts.z; ++iz)
            for (int ix = 0; ix < counts.x; ++ix) {
                const Xzy lo(block.x0 + ix * unit.x, block.z0 + iz * unit.z, block.y0 + iy * unit.y);
                units.push_back(Cuboid::fromCorners(lo, Xzy::plus(lo, unit)));
            }
    return units;
}

// Fits as many whole units per axis as the space allows, anchored at its low corner. A space 1000
// wide with units 300 wide gives three units covering 900, and the last 100 stay empty. If no unit
// fits along some axis, the result is empty.
std::vector<Cuboid> gridOfUnits(const Cuboid& space, Xzy unit) {
    if (unit.x <= 0 || unit.z <= 0 || unit.y <= 0) return {};
    const Xzy n(space.dx() / unit.x, space.dz() / unit.z, space.dy() / unit.y);
    return unitsOfBlock(Cuboid::fromCorners(space.lo(), Xzy::plus(space.lo(), Xzy::mul(n, unit))), n);
}

std::vector<Box> asBoxes(const std::vector<Cuboid>& cuboids, int kind, int orientation) {
    std::vector<Box> boxes;
    boxes.reserve(cuboids.size());
    for (const Cuboid& c : cuboids) boxes.push_back(Box{c, kind, orientation});
    return boxes;
}

// A 2-D rectangle becomes a cuboid from y 0 to 1, so the 3-D checker applies to floor plans.
Box floorBox(const Rect4& r, int kind, int orientation) {
    return Box{Cuboid::fromCorners(Xzy(r.x0, r.z0, 0), Xzy(r.x1, r.z1, 1)), kind, orientation};
}

// The mask keeps only orientations 0 and 1 of the allowed set, and the kind is 1 high to match the
// floor space.
Kind floorKind(int16_t l, int16_t w, OrientSet allowed, int64_t expectedCount) {
    return Kind{Xzy(l, w, 1), OrientSet(static_cast<uint8_t>(allowed.bits & 3)), expectedCount};
}

testing::AssertionResult checkFloor(Xz deck, const std::vector<Box>& boxes, int64_t expectedTotal,
                                    const std::vector<Kind>& kinds) {
    Expectation e;
    e.space = Cuboid::fromCorners(Xzy(0, 0, 0), Xzy(deck.x, deck.z, 1));
    e.kinds = kinds;
    e.expectedTotal = expectedTotal;
    return check(e, boxes);
}

namespace {

// The unit boxes of one block; the problems of the block go to out.
std::vector<Cuboid> unitBoxesOfBlock(const Ba& ba, std::ostringstream* out) {
    std::vector<Cuboid> units;
    // A block with no unit assignments places nothing and has nothing to check.
    if (ba.layout.uas.empty()) return units;
    const B& b = ba.b();
    if (!b.hasBase()) {
        if (out) *out << "\n  block " << ba.iib << " holds units but has no base";
        return units;
    }
    const BlockPos& p = ba.cPos();
    // Each placed TBox stands for unitCount units, and each one is expanded into its own cuboid.
    for (const TBox& t : B::placeUnits(b, RectTag(p.rect(), p.y), Corner{0, 2}))
        for (int64_t i = 0; i < t.unitCount(); ++i) units.push_back(TBox::boxAt(t, static_cast<int32_t>(i)));
    // Without a stream, only the units are wanted, as in baMapUnitBoxes.
    if (!out) return units;
    // The block must place exactly one unit for each unit assignment.
    if (units.size() != ba.layout.uas.size())
        *out << "\n  block " << ba.iib << " places " << units.size() << " units for " << ba.layout.uas.size();
    const Cuboid box = ba.box();
    for (const Cuboid& u : units)
        if (u.x0 < box.x0 || u.z0 < box.z0 || u.y0 < box.y0 || u.x1 > box.x1 || u.z1 > box.z1 || u.y1 > box.y1)
            *out << "\n  block " << ba.iib << ": unit " << text(u) << " outside the block " << text(box);
    return units;
}

}  // namespace

// Same units as checkBaMap, with the per-block problems discarded.
std::vector<Cuboid> baMapUnitBoxes(const std::map<uint32_t, Ba>& blocks) {
    std::vector<Cuboid> all;
    for (const auto& [id, ba] : blocks) {
        const std::vector<Cuboid> units = unitBoxesOfBlock(ba, nullptr);
        all.insert(all.end(), units.begin(), units.end());
    }
    return all;
}

testing::AssertionResult checkBaMap(const Cuboid& space, const std::map<uint32_t, Ba>& blocks) {
    std::ostringstream blockProblems;
    std::vector<Cuboid> all;
    int64_t expected = 0;
    for (const auto& [id, ba] : blocks) {
        const std::vector<Cuboid> units = unitBoxesOfBlock(ba, &blockProblems);
        all.insert(all.end(), units.begin(), units.end());
        expected += static_cast<int64_t>(ba.layout.uas.size());
    }
    // Block problems end the check before any geometry is tested.
    if (!blockProblems.str().empty()) return testing::AssertionFailure() << "Ba map problems:" << blockProblems.str();
    // No kinds are given, so only containment, overlaps and the total (the sum of all unit
    // assignments) are checked.
    return check(Expectation{space, {}, expected}, all);
}

namespace {

bool strictlyInside(Xz p, const Rect4& r) { return r.x0 < p.x && p.x < r.x1 && r.z0 < p.z && p.z < r.z1; }
bool inside(Xz p, const Rect4& r) { return r.x0 <= p.x && p.x <= r.x1 && r.z0 <= p.z && p.z <= r.z1; }

// The door zone's recesses of the floor (no floor there).
std::vector<Rect4> doorRecesses(const CtrSpec& s) {
    // Two recesses at the door end, one against each side wall, each dxDoor wide and dzDoor deep.
    // With lx 2000, lz 10000, dxDoor 50 and dzDoor 80 they are (0, 9920)-(50, 10000) and (1950,
    // 9920)-(2000, 10000).
    if (s.dxDoor <= 0 || s.dzDoor <= 0) return {};
    return {Rect4(0, s.lz - s.dzDoor, s.dxDoor, s.lz), Rect4(s.lx - s.dxDoor, s.lz - s.dzDoor, s.lx, s.lz)};
}

// Floor, edges included: inside the usable floor and, past the door frame's
// inner face, inside the door opening.
bool floorPoint(const CtrSpec& s, Xz p) {
    if (!inside(p, Rect4(0, 0, s.lx, s.lz))) return false;
    // Depth exactly lz - dzDoor still counts as ordinary floor; past it, x must lie between the
    // two recesses, edges included.
    if (s.dzDoor > 0 && p.z > s.lz - s.dzDoor) return s.dxDoor <= p.x && p.x <= s.lx - s.dxDoor;
    return true;
}

// The area of r that the union of the rectangles covers, on the grid of
// their edges.
int64_t coveredArea(const Rect4& r, const std::vector<Rect4>& cover) {
    // Edges are clamped to r, so no cell outside r is formed. Between consecutive distinct edges,
    // every cell lies wholly inside or wholly outside each cover rectangle, so its centre decides.
    std::vector<int> xs{r.x0, r.x1}, zs{r.z0, r.z1};
    for (const Rect4& c : cover) {
        xs.insert(xs.end(), {std::clamp<int>(c.x0, r.x0, r.x1), std::clamp<int>(c.x1, r.x0, r.x1)});
        zs.insert(zs.end(), {std::clamp<int>(c.z0, r.z0, r.z1), std::clamp<int>(c.z1, r.z0, r.z1)});
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(zs.begin(), zs.end());
    zs.erase(std::unique(zs.begin(), zs.end()), zs.end());
    int64_t area = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < zs.size(); ++j) {
            // Doubling keeps the centre an integer. With r (0, 0)-(10, 10) and covers (0, 0)-(5,
            // 10) and (5, 0)-(10, 4), the edges are xs {0, 5, 10} and zs {0, 4, 10}. Three of the
            // four cells are covered, giving 20 + 30 + 20 = 70.
            const int mx = xs[i] + xs[i + 1], mz = zs[j] + zs[j + 1];  // twice the cell's centre
            for (const Rect4& c : cover)
                if (2 * c.x0 < mx && mx < 2 * c.x1 && 2 * c.z0 < mz && mz < 2 * c.z1) {
                    area += int64_t{xs[i + 1] - xs[i]} * (zs[j + 1] - zs[j]);
                    // The loop stops at the first cover found, so a cell under several covers is
                    // counted once.
                    break;
                }
        }
    return area;
}

// A footprint must have positive area. On the floor it must lie within the container and touch no
// door recess; above the floor, the union of the level's supports must cover it completely.
bool onSupport(const PvSet& level, const CtrSpec& s, const Rect4& f) {
    if (f.x0 >= f.x1 || f.z0 >= f.z1) return false;
    if (level.y == 0) {
        if (f.x0 < 0 || f.z0 < 0 || f.x1 > s.lx || f.z1 > s.lz) return false;
        for (const Rect4& r : doorRecesses(s))
            if (f.overlaps(r)) return false;
        return true;
    }
    return coveredArea(f, level.supports) == int64_t{f.dx()} * f.dz();
}

// The point is a corner of the footprint. When xSide is 1 the footprint extends toward +x from it,
// otherwise toward -x; likewise toward +z when zSide is 3.
Rect4 cornerFootprint(const PlacementPoint& p, Xz e) {
    const int x0 = p.xSide == 1 ? p.x : p.x - e.x, z0 = p.zSide == 3 ? p.z : p.z - e.z;
    return Rect4(x0, z0, x0 + e.x, z0 + e.z);
}

}  // namespace

testing::AssertionResult checkPvLevel(const PvSet& level) {
    const CtrSpec& s = level.ctr.spec();
    std::ostringstream out;
    int problems = 0;
    // Only the first 12 problems are written, but all are counted.
    auto report = [&](uint32_t id, const std::string& what) {
        if (++problems <= 12) out << "\n  point " << id << ": " << what;
    };
    for (const auto& [id, rec] : level.pvs) {
        const PlacementPoint& p = rec.pv;
        const Xz at(p.x, p.z);
        // The map key must equal the id the record holds.
        if (rec.iipv != id) report(id, "kept under another id");
        if (p.y != level.y) report(id, "not at the level's height");
        // On the floor the floor shape decides; above it, the point must lie in some support
        // rectangle, edges included.
        const bool supported = level.y == 0 ? floorPoint(s, at) : std::any_of(level.supports.begin(), level.supports.end(),
                                                                          [&](const Rect4& r) { return inside(at, r); });
        if (!supported) report(id, "not on the floor or a support");
        for (const auto& [key, o] : level.obstacles)
            if (strictlyInside(at, o)) report(id, "inside obstacle " + std::to_string(key));
        // Each article counted at the point needs at least one footprint from its D entry (reached
        // through the article and its E) that, placed at this corner, is fully supported and
        // overlaps no obstacle.
        for (const auto& [ja, n] : rec.ncpByJa) {
            if (n == 0) continue;
            const E& e = theEMaster.at(theArtMaster.at(ja).je);
            bool fits = false;
            for (const FootprintItem& item : theDMaster.get(static_cast<uint32_t>(e.jd)).fpList) {
                const Rect4 f = cornerFootprint(p, item.extent);
                if (!onSupport(level, s, f)) continue;
                if (std::none_of(level.obstacles.begin(), level.obstacles.end(),
                                 [&](const auto& o) { return f.overlaps(o.second); }))
                    fits = true;
            }
            if (!fits) report(id, "counts article " + std::to_string(ja) + " that has no clear footprint on a support");
        }
    }
    if (problems == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "placement level y=" << level.y << ": " << problems << " problem(s)" << out.str();
}

// ---- The pallet view ----------------------------------------------------------

namespace {

// The kinds of the box types of a sequence's layers, by jt, in first-seen
// order; expected counts from the map where given.
struct PalletKinds {
    std::vector<Kind> kinds;
    std::map<uint32_t, int> index;

    // Each jt becomes a kind on first sight, so all boxes of one jt share a kind index across the
    // layers checked with this object.
    int of(uint32_t jt) {
        const auto it = index.find(jt);
        if (it != index.end()) return it->second;
        Kind k;
        if (jt < theTMaster.size()) {
            const T& t = theTMaster.at(jt);
            k.lwh = Xzy(t.l, t.w, t.h);
            k.allowed = t.orientSet;
        } else {
            k.allowed = OrientSet(0);  // an unknown type: every box of it is reported
        }
        kinds.push_back(k);
        return index[jt] = static_cast<int>(kinds.size() - 1);
    }
};

// Each block stands for nx by nz by ny cartons, and every carton takes the block's orientation.
std::vector<Box> layerBoxes(const PltLayer& layer, PalletKinds& kinds) {
    std::vector<Box> out;
    for (const TBox& block : layer.boxes) {
        const int kind = kinds.of(block.placement.jt);
        const Xzy counts(block.placement.nx, block.placement.nz, block.placement.ny);
        std::vector<Cuboid> units = unitsOfBlock(block.box, counts);
        if (units.empty()) units.push_back(block.box);  // a block that does not divide: its extents are reported
        for (const Cuboid& u : units) out.push_back(Box{u, kind, block.placement.orientation});
    }
    return out;
}

// An axis that allows overhang spans from -30000 to 30000, so it never limits the layout. A 1200
// by 800 pallet with no overhang gives (0, 0, 0)-(1200, 800, hMax).
Cuboid palletSpace(const PltSpec& spec) {
    constexpr int16_t kFar = 30000;
    return Cuboid(spec.overhangX ? -kFar : 0, spec.overhangZ ? -kFar : 0, 0, spec.overhangX ? kFar : spec.x,
                  spec.overhangZ ? kFar : spec.z, spec.hMax);
}

}  // namespace

std::vector<Box> palletLayerBoxes(const PltLayer& layer) {
    // A fresh set of kinds, so kind indices are local to this one layer.
    PalletKinds kinds;
    return layerBoxes(layer, kinds);
}

testing::AssertionResult checkPalletLayer(const PltSpec& spec, const PltLayer& layer, int64_t expectedTotal) {
    PalletKinds kinds;
    const std::vector<Box> boxes = layerBoxes(layer, kinds);
    Expectation e;
    e.space = palletSpace(spec);
    e.kinds = kinds.kinds;
    e.expectedTotal = expectedTotal;
    return check(e, boxes);
}

testing::AssertionResult checkPalletSeq(const PltLayerSeq& seq, int64_t expectedTotal,
                                        const std::map<uint32_t, int64_t>& expectedPerType) {
    // One set of kinds serves every layer, so a box type keeps its kind from layer to layer.
    PalletKinds kinds;
    std::vector<Box> boxes;
    std::ostringstream stacking;
    int32_t top = 0;
    for (size_t k = 0; k < seq.layers.size(); ++k) {
        const std::vector<Box> layer = layerBoxes(seq.layers[k], kinds);
        if (layer.empty()) {
            stacking << "\n  layer " << k << " holds no carton";
            continue;
        }
        // The layer's lowest bottom and highest top.
        int32_t lo = layer.front().box.y0;
        int32_t hi = layer.front().box.y1;
        for (const Box& b : layer) {
            lo = std::min<int32_t>(lo, b.box.y0);
            hi = std::max<int32_t>(hi, b.box.y1);
        }
        // Each layer must start where the layers below it end, and the first must start at y 0. If
        // layer 0 spans y 0 to 150, layer 1 must start at 150. An empty layer leaves top
        // unchanged.
        if (lo != top) stacking << "\n  layer " << k << " starts at y " << lo << ", the layers below end at " << top;
        top = hi;
        boxes.insert(boxes.end(), layer.begin(), layer.end());
    }
    // Stacking faults end the check before any geometry is tested.
    if (!stacking.str().empty()) return testing::AssertionFailure() << "pallet layers not stacked:" << stacking.str();
    // A jt that is expected but absent from every layer still gets a kind, with 0 boxes, so a
    // positive expectation for it fails.
    for (const auto& [jt, n] : expectedPerType) kinds.kinds[static_cast<size_t>(kinds.of(jt))].expectedCount = n;
    Expectation e;
    e.space = palletSpace(seq.spec);
    e.kinds = kinds.kinds;
    e.expectedTotal = expectedTotal;
    return check(e, boxes);
}

testing::AssertionResult checkPalletPlan(const PltLoadPlan& plan, int64_t expectedTotal) {
    // A plan with no layer sequences passes this test whatever its pallet loads.
    if (!plan.layerSeqs.empty() && plan.layerSeqs.size() != plan.pltLoads.size())
        return testing::AssertionFailure() << plan.pltLoads.size() << " pallet loads for " << plan.layerSeqs.size()
                                           << " layer sequences";
    int64_t total = 0;
    for (size_t i = 0; i < plan.layerSeqs.size(); ++i) {
        // Each sequence is checked on its own, and the first failure is returned with its pallet
        // index.
        const testing::AssertionResult r = checkPalletSeq(plan.layerSeqs[i]);
        if (!r) return testing::AssertionFailure() << "pallet " << i << ": " << r.message();
        for (const PltLayer& l : plan.layerSeqs[i].layers)
            for (const Box& b : palletLayerBoxes(l)) total += b.box.isNonEmpty() ? 1 : 0;
    }
    if (expectedTotal >= 0 && total != expectedTotal)
        return testing::AssertionFailure() << "the plan holds " << total << " cartons, not " << expectedTotal;
    return testing::AssertionSuccess();
}

// ---- The flat view ----------------------------------------------------------

testing::AssertionResult checkFlatLists(const Cuboid& space, const FlatLists& lists, int64_t expectedTotal) {
    // Each item is expanded into cartons as pallet layers are, and the article counts of an item
    // must add up to its carton count: a 2 by 3 by 2 block needs 12 pieces.
    PalletKinds kinds;
    std::vector<Box> boxes;
    std::ostringstream counts;
    int problems = 0;
    for (size_t g = 0; g < lists.size(); ++g)
        for (size_t i = 0; i < lists[g].size(); ++i) {
            const FlatItem& item = lists[g][i];
            const TBox& block = item.box;
            const int kind = kinds.of(block.placement.jt);
            const Xzy n(block.placement.nx, block.placement.nz, block.placement.ny);
            std::vector<Cuboid> units = unitsOfBlock(block.box, n);
            if (units.empty()) units.push_back(block.box);
            for (const Cuboid& u : units) boxes.push_back(Box{u, kind, block.placement.orientation});
            int64_t pieces = 0;
            for (const auto& [ja, count] : item.counts) pieces += count;
            const int64_t cartons = int64_t{n.x} * n.z * n.y;
            if (pieces != cartons) {
                ++problems;
                counts << "\n  list " << g << " item " << i << ": articles hold " << pieces << " pieces for "
                       << cartons << " cartons";
            }
        }
    Expectation e;
    e.space = space;
    e.kinds = kinds.kinds;
    e.expectedTotal = expectedTotal;
    testing::AssertionResult result = check(e, boxes);
    // When every item's counts add up, the geometry result stands alone; otherwise the count
    // problems come first, followed by any geometry message.
    if (problems == 0) return result;
    return testing::AssertionFailure() << problems << " item(s) whose counts do not add up" << counts.str()
                                       << (result ? "" : "\n") << (result ? "" : result.message());
}

}  // namespace layout
