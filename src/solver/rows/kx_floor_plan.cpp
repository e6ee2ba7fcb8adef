/*
 * Runs the KX step. kxPlaceAll applies kxPlace to every plan of the beam and prunes the merged
 * successors. kxPlace picks one of three cases from how many boxes the dent's pocket takes and how
 * wide the dent is, and kxRows and kxRowsAt start fresh plans from a full-width band plus a
 * kxRowOptions partial row. Counts and minimal lengths come from t.count and t.gLMin, and band
 * depths come from the stops of the type's z quantiser.
 */
#include "solver/rows/kx_floor_plan.h"

#include <algorithm>

#include "core/time_budget.h"
#include "solver/recipes/box_type.h"

namespace {

// The partial rows a band is followed by, smallest footprint area first.
constexpr size_t kRowOptionCap = 7;

}  // namespace

void throwIfTimeUp() { checkTimeBudget(); }

std::optional<int16_t> kxLengthFor(T& t, Xzy region, int axis, int32_t n) { return t.gLMin(region, axis, n); }

std::vector<Xz> kxRowOptions(T& t, Xzy region, int32_t n) {
    throwIfTimeUp();
    // When there is nothing to lay, or the region cannot hold n, there are no options.
    if (n <= 0 || t.count(region) < n) return {};
    // Each allowed orientation laid as a plain grid of k columns against
    // x = 0, as many layers as the height takes: the shallowest depth of
    // every width, then only the footprints no other one covers.
    std::vector<Xz> found;
    for (uint8_t o : t.orientSet.list()) {
        const Xzy s = t.sizes[o];
        if (s.x <= 0 || s.z <= 0 || s.y <= 0 || s.y > region.y) continue;
        const int64_t layers = region.y / s.y;
        // Example: size (10, 20, 5), region (35, 100, 12), n 7 gives 2 layers; k 1 needs 4 slices,
        // footprint (10, 80); k 2 and k 3 need 2 slices, (20, 40) and (30, 40); k 4 is wider than
        // 35. (20, 40) covers (30, 40), which leaves (10, 80) and (20, 40).
        for (int64_t k = 1; k * s.x <= region.x; ++k) {
            const int64_t perSlice = k * layers;
            const int64_t slices = (n + perSlice - 1) / perSlice;
            const int64_t depth = slices * s.z;
            if (depth <= region.z) found.emplace_back(static_cast<int>(k * s.x), static_cast<int>(depth));
            if (slices == 1) break;  // wider rows only add empty columns
        }
    }
    // Sorting by width, then depth, lets unique drop footprints that two orientations give alike.
    std::sort(found.begin(), found.end(), [](Xz a, Xz b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<Xz> frontier;
    for (const Xz& f : found) {
        // A footprint is covered when another is no larger on both axes and smaller on at least
        // one.
        const bool covered = std::any_of(found.begin(), found.end(), [&](const Xz& g) {
            return g.x <= f.x && g.z <= f.z && (g.x < f.x || g.z < f.z);
        });
        if (!covered) frontier.push_back(f);
    }
    return sortUniqueByArea(std::move(frontier), kRowOptionCap);
}

namespace {

// The space's z quantiser of the type: ascending stops from 0 and the stop
// interval of every length.
const Quant& quantZ(const T& t) { return t.grid.q1; }


// Places a block into a plan's list: mirrored for a plan of tag 0, appended,
// empty blocks dropped.
KxBoxes placeBox(const KxBoxes& boxes, uint8_t tag, int16_t spaceX, Cuboid box, uint32_t jt, int32_t count) {
    // Boxes are given in the unmirrored frame, with the dent against x = X; a plan of tag 0 stores
    // them mirrored.
    if (tag == 0) box.mirrorX(spaceX);
    KxBoxes out = withBox(boxes, KxBox(box, {jt, count}));
    dropEmptyBoxes(out);
    return out;
}

}  // namespace

std::vector<BorderRows> kxPlaceAll(T& t, Xzy space, const std::vector<BorderRows>& plans, int32_t q, size_t beam) {
    throwIfTimeUp();
    std::vector<BorderRows> result;
    for (const BorderRows& plan : plans) {
        throwIfTimeUp();
        std::vector<BorderRows> next = kxPlace(t, space, plan, q, beam);
        result.insert(result.end(), std::make_move_iterator(next.begin()), std::make_move_iterator(next.end()));
    }
    sortBorderRows(result, beam);
    return result;
}

std::vector<BorderRows> kxPlace(T& t, Xzy space, const BorderRows& plan, int32_t q, size_t beam) {
    const int16_t X = space.x, Z = space.z, Y = space.y;
    const L2kBorder b = plan.border;
    const int16_t pZ = b.protrudeZ, dW = b.dentW, dZ = b.dentZ;
    const uint32_t jt = t.jt;

    throwIfTimeUp();
    // The pocket is the dent band beside the protruding band: the dent's width, from the dent
    // floor up to the protruding depth.
    const Xzy pocket(dW, pZ - dZ, Y);
    const int32_t m = t.count(pocket);
    throwIfTimeUp();

    std::vector<BorderRows> out;
    if (m >= q) {
        // The pocket holds q boxes, so both lengths exist; should a type's
        // length answer ever disagree with its count, that successor is
        // not made.
        const std::optional<int16_t> w = kxLengthFor(t, pocket, 1, q);
        throwIfTimeUp();
        if (w) {
            L2kBorder deeper = b;
            // w is at most the pocket's depth, so the dent at most meets the protruding depth, the
            // roles do not swap, and the tag stays.
            deeper.advanceDent(*w, X);
            out.emplace_back(deeper, plan.tag,
                             placeBox(plan.boxes, plan.tag, X, Cuboid(X - dW, dZ, 0, X, dZ + *w, Y), jt, q));
        }
        const std::optional<int16_t> c = kxLengthFor(t, pocket, 0, q);
        throwIfTimeUp();
        if (c) {
            L2kBorder wider = b;
            // The block fills c of the dent's width up to the protruding depth, so that width
            // joins the protruding band.
            wider.transferWidth(*c);
            out.emplace_back(wider, plan.tag,
                             placeBox(plan.boxes, plan.tag, X, Cuboid(X - dW, dZ, 0, X - dW + *c, pZ, Y), jt, q));
        }
        return out;
    }

    // A dent narrower than every box can take nothing: it is left, and full-width rows start in
    // front of the protruding depth, after the plan's blocks.
    if (dW < t.minX) {
        std::vector<BorderRows> rows = kxRowsAt(t, space, pZ, q, beam);
        for (BorderRows& r : rows) {
            KxBoxes boxes = plan.boxes;
            boxes.insert(boxes.end(), r.boxes.begin(), r.boxes.end());
            r.boxes = std::move(boxes);
        }
        return rows;
    }

    const Quant& qz = quantZ(t);
    const Xzy front(X - dW, Z - pZ, Y);
    const Xzy side(dW, Z - dZ, Y);
    // Band depths run over the quantiser stops from 0 up to the stop of the front's minimal depth
    // for q, or of the whole front when no depth holds q.
    uint32_t last = qz.toJ(Z - pZ);
    const std::optional<int16_t> need = kxLengthFor(t, front, 1, q);
    throwIfTimeUp();
    if (need) last = qz.toJ(*need);

    for (uint32_t i = 0; i <= last; ++i) {
        throwIfTimeUp();
        const int16_t c = qz.toL(i);
        const int32_t d = t.count(Xzy(X - dW, c, Y));
        throwIfTimeUp();
        // The band takes as many boxes as fit, at most q; at depth 0 it takes none, and all q go
        // to the dent.
        const int32_t a = std::min(d, q);
        KxBoxes boxes = placeBox(plan.boxes, plan.tag, X, Cuboid(0, pZ, 0, X - dW, pZ + c, Y), jt, a);
        L2kBorder border = b;
        border.advanceProtrude(c);
        if (a == q) {
            out.emplace_back(border, plan.tag, std::move(boxes));
            continue;
        }
        // The rest goes into the dent from its floor; a band whose dent cannot hold the rest makes
        // no successor.
        const std::optional<int16_t> g = kxLengthFor(t, side, 1, q - a);
        throwIfTimeUp();
        if (!g) continue;
        const bool swapped = border.advanceDent(*g, X);
        boxes = placeBox(boxes, plan.tag, X, Cuboid(X - dW, dZ, 0, X, dZ + *g, Y), jt, q - a);
        // A swap moves the dent to the other side wall, so the mirror tag flips to keep the dent
        // against x = X in the unmirrored frame.
        const uint8_t tag = swapped ? static_cast<uint8_t>(plan.tag == 0 ? 1 : 0) : plan.tag;
        out.emplace_back(border, tag, std::move(boxes));
        sortBorderRows(out, beam);
    }
    return out;
}

std::vector<BorderRows> kxRowsAt(T& t, Xzy space, int16_t d, int32_t q, size_t beam) {
    // Plans are built in the region in front of depth d, then moved d deeper.
    std::vector<BorderRows> rows = kxRows(t, Xzy(space.x, space.z - d, space.y), q, beam);
    shiftBorderRows(rows, d);
    return rows;
}

std::vector<BorderRows> kxRows(T& t, Xzy region, int32_t q, size_t beam) {
    const int16_t X = region.x, Z = region.z, Y = region.y;
    throwIfTimeUp();
    if (t.count(region) < q) return {};
    throwIfTimeUp();
    const std::optional<int16_t> need = kxLengthFor(t, region, 1, q);
    throwIfTimeUp();
    if (!need) return {};  // the region holds q boxes; a disagreeing length makes no plan
    const Quant& qz = quantZ(t);
    // k is the stop of the minimal depth that holds q; bands are tried at the stops below it.
    const uint32_t k = qz.toJ(*need);

    std::vector<BorderRows> out;
    for (uint32_t i = 0; i < k; ++i) {
        throwIfTimeUp();
        const int16_t f = qz.toL(i);
        const int32_t g = t.count(Xzy(X, f, Y));
        throwIfTimeUp();
        if (g >= q) break;
        KxBoxes band;
        // At depth 0 the band holds nothing, and only the partial row is laid.
        if (g > 0) band.push_back(KxBox(Cuboid(0, 0, 0, X, f, Y), {t.jt, g}));
        const std::vector<Xz> options = kxRowOptions(t, Xzy(X, Z - f, Y), q - g);
        throwIfTimeUp();
        for (const Xz& o : options) {
            KxBoxes boxes = withBox(band, KxBox(Cuboid(0, f, 0, o.x, f + o.z, Y), {t.jt, q - g}));
            // The partial row forms the protruding band against x = 0, and the band's depth f is
            // the dent floor beside it; tag 1 stores the plan unmirrored.
            out.emplace_back(L2kBorder(o.x, f + o.z, X - o.x, f), uint8_t{1}, std::move(boxes));
        }
    }
    sortBorderRows(out, beam);
    return out;
}
