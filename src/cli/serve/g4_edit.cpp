/*
 * Applies one edit command to a copy of the carton layout and reports the resulting document, the
 * affected block and a status. g4EditValidate first checks that every block is an exact grid. It
 * then assesses the layout, adds a block in the first workable orientation, or finds the addressed
 * block; it splits off a sub-range when one is given and moves, turns, tips, grows, splits or
 * deletes it before g4PlacementCheck. g4EditEvaluate wraps this for geometry-changing edits: it
 * merges blocks and rechecks placement when the merge shrinks the block list. Errors are strings
 * in the result, and the input document is taken by const reference.
 */
#include "cli/serve/g4_edit.h"

#include <algorithm>

namespace {

// Coordinates are stored as int16_t, so each computed bound is checked in 32 bits before it is
// narrowed.
constexpr bool fits16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

// The three counts' per-axis accessors of an Xzy, by axis 0 x, 1 z, 2 y.
int32_t onAxis(const Xzy& v, int axis) { return v.component(axis); }

// Every box that cannot be written in 16 bits is reported with this violation, naming block i
// only.
G4Violation outsideSpace(Idx i) { return G4Violation{"outside_space", i, kNoIdx, 1.0}; }

// The document check: the first block whose type is unknown or has no size,
// or which is not an exact grid of its cartons, decides.
std::string documentError(const G4EditDoc& doc) {
    // The checks per block run in this order: type index, type size, orientation, then each axis.
    // On each axis the extent must equal count times unit; for example, 3 cartons of 12 need an
    // extent of exactly 36.
    for (const G4EditBlock& b : doc.blocks) {
        if (b.jt >= doc.types.size()) return "bad_type";
        const G4EditType& t = doc.types[b.jt];
        if (!t.hasSize()) return "bad_type";
        // An orientation above 5 is reported as block_not_grid, not bad_type.
        if (b.orient > 5) return "block_not_grid";
        const Xzy u = orientedSize(t, b.orient);
        const int32_t extent[3] = {int32_t{b.spc.x1} - b.spc.x0, int32_t{b.spc.z1} - b.spc.z0,
                                   int32_t{b.spc.y1} - b.spc.y0};
        for (int axis = 0; axis < 3; ++axis) {
            const int32_t count = onAxis(b.n, axis);
            const int32_t unit = onAxis(u, axis);
            if (count < 1 || unit < 1 || extent[axis] != count * unit) return "block_not_grid";
        }
    }
    return {};
}

// The lowest-indexed block equal to sig, preferring index i when it is one.
Idx findBlock(const G4EditDoc& doc, const G4EditCmd& cmd) {
    // The index in cmd is only a preferred position; when it does not hold an equal block, the
    // first equal block is taken.
    if (cmd.i < doc.blocks.size() && doc.blocks[cmd.i].equals(cmd.sig)) return cmd.i;
    for (size_t k = 0; k < doc.blocks.size(); ++k)
        if (doc.blocks[k].equals(cmd.sig)) return static_cast<Idx>(k);
    return kNoIdx;
}

// Drops block b onto what lies under its footprint, keeping the height; a
// top beyond 16 bits is an outside_space violation and leaves y as it was.
void dropBlock(G4EditResult& r, Idx b, int32_t height) {
    G4EditBlock& blk = r.doc.blocks[b];
    // The block skips itself, so it does not rest on its own old position; y0 becomes the highest
    // top under its footprint, or 0.
    const int16_t y0 = supportHeight(blk.spc.footprint(), r.doc.blocks, b);
    const int32_t y1 = int32_t{y0} + height;
    if (!fits16(y1)) {
        r.violations.push_back(outsideSpace(b));
        return;
    }
    blk.spc.y0 = y0;
    blk.spc.y1 = static_cast<int16_t>(y1);
}

void moveBlock(G4EditResult& r, Idx b, Xz dxz) {
    G4EditBlock& blk = r.doc.blocks[b];
    // All four edges are computed in 32 bits; the block is left unchanged when any of them
    // overflows.
    const int32_t x0 = int32_t{blk.spc.x0} + dxz.x, x1 = int32_t{blk.spc.x1} + dxz.x;
    const int32_t z0 = int32_t{blk.spc.z0} + dxz.z, z1 = int32_t{blk.spc.z1} + dxz.z;
    if (!fits16(x0) || !fits16(x1) || !fits16(z0) || !fits16(z1)) {
        r.violations.push_back(outsideSpace(b));
        return;
    }
    // The height is kept because dropBlock derives a new y0 from the support below and rebuilds y1
    // from it.
    const int32_t height = int32_t{blk.spc.y1} - blk.spc.y0;
    blk.spc.x0 = static_cast<int16_t>(x0);
    blk.spc.x1 = static_cast<int16_t>(x1);
    blk.spc.z0 = static_cast<int16_t>(z0);
    blk.spc.z1 = static_cast<int16_t>(z1);
    dropBlock(r, b, height);
}

// Turns block b to orientation `target` about its (x0, z0) corner, counts
// kept, and drops it.
void turnBlock(G4EditResult& r, Idx b, unsigned target) {
    G4EditBlock& blk = r.doc.blocks[b];
    const G4EditType& type = r.doc.types[blk.jt];
    if (target > 5 || !type.orients.has(static_cast<uint8_t>(target))) {
        r.violations.push_back(G4Violation{"orientation_not_allowed", b, kNoIdx, 1.0});
        return;
    }
    // The new x and z extents are the counts times the oriented unit, anchored at x0 and z0; 2
    // cartons of 30 along x from x0 10 give x1 70.
    const Xzy u = orientedSize(type, target);
    const int32_t x1 = int32_t{blk.spc.x0} + int32_t{blk.n.x} * u.x;
    const int32_t z1 = int32_t{blk.spc.z0} + int32_t{blk.n.z} * u.z;
    if (!fits16(x1) || !fits16(z1)) {
        r.violations.push_back(outsideSpace(b));
        return;
    }
    blk.orient = static_cast<uint8_t>(target);
    blk.spc.x1 = static_cast<int16_t>(x1);
    blk.spc.z1 = static_cast<int16_t>(z1);
    // The new height is the y count times the new unit height.
    dropBlock(r, b, int32_t{blk.n.y} * u.y);
}

// Moves one face of block b by whole rows; false with the error set when the
// steps cannot be taken at all.
bool growBlock(G4EditResult& r, Idx b, const G4EditCmd& cmd) {
    G4EditBlock& blk = r.doc.blocks[b];
    // An axis above 2 is treated as 2 (y).
    const int axis = cmd.axis > 2 ? 2 : cmd.axis;
    const int32_t count = onAxis(blk.n, axis);
    // Refused when steps is zero, when the count would fall below one (count 3 with steps -3), or
    // when side is not 0 or 1.
    if (cmd.steps == 0 || count + cmd.steps < 1 || cmd.side > 1) {
        r.error = "bad_steps";
        return false;
    }
    const int32_t change = cmd.steps * onAxis(orientedSize(r.doc.types[blk.jt], blk.orient), axis);
    const int32_t newCount = count + cmd.steps;
    // Side 1 moves the high face up by change and side 0 moves the low face down by change.
    // Positive steps therefore grow the block and negative steps shrink it on either side.
    const int32_t coord = cmd.side == 1 ? int32_t{blk.spc.hiOn(axis)} + change : int32_t{blk.spc.loOn(axis)} - change;
    if (!fits16(coord) || !fits16(newCount)) {
        r.violations.push_back(outsideSpace(b));
        // An overflow is a violation, not an error, so the caller still runs the placement check.
        return true;
    }
    int16_t* lo[3] = {&blk.spc.x0, &blk.spc.z0, &blk.spc.y0};
    int16_t* hi[3] = {&blk.spc.x1, &blk.spc.z1, &blk.spc.y1};
    *(cmd.side == 1 ? hi[axis] : lo[axis]) = static_cast<int16_t>(coord);
    blk.n.component(axis) = static_cast<int16_t>(newCount);
    return true;
}

// One add candidate in orientation o on a fresh copy; false when its box
// cannot be written in 16 bits (the candidate is then not tried).
bool addCandidate(const G4EditDoc& doc, const G4EditCmd& cmd, uint8_t o, G4EditResult& out) {
    const Xzy u = orientedSize(doc.types[cmd.jt], o);
    int32_t x0 = cmd.pos.x, z0 = cmd.pos.z, y0 = cmd.pos.y;
    // With open set, pos is used as given, y included. A negative open component puts the box on
    // the low side of pos: open.x -1, unit x 20 and pos.x 100 give x0 80. Without open, the box
    // rests on whatever supports its footprint.
    const bool opened = cmd.open.x != 0 || cmd.open.z != 0;
    if (opened) {
        if (cmd.open.x < 0) x0 -= u.x;
        if (cmd.open.z < 0) z0 -= u.z;
    }
    const int32_t x1 = x0 + u.x, z1 = z0 + u.z;
    if (!fits16(x0) || !fits16(z0) || !fits16(x1) || !fits16(z1)) return false;
    const Rect4 foot(x0, z0, x1, z1);
    if (!opened) y0 = supportHeight(foot, doc.blocks, kNoIdx);
    const int32_t y1 = y0 + u.y;
    if (!fits16(y0) || !fits16(y1)) return false;

    // Each trial starts from an empty result that holds a fresh copy of the document.
    out = G4EditResult{};
    out.doc = doc;
    G4EditBlock blk;
    blk.spc = Cuboid(x0, z0, y0, x1, z1, y1);
    blk.jt = cmd.jt;
    blk.orient = o;
    // The new block holds one carton and is appended last, and i_result is its index.
    blk.n = Xzy(1, 1, 1);
    out.doc.blocks.push_back(blk);
    out.i_result = static_cast<Idx>(out.doc.blocks.size() - 1);
    g4PlacementCheck(out);
    return true;
}

void addBlock(const G4EditDoc& doc, const G4EditCmd& cmd, G4EditResult& r) {
    if (cmd.jt >= doc.types.size() || !doc.types[cmd.jt].hasSize()) {
        r.error = "bad_type";
        return;
    }
    const G4EditType& type = doc.types[cmd.jt];
    std::vector<uint8_t> candidates;
    // An orient of -1 means every allowed orientation is tried, in order 0 to 5.
    if (cmd.orient != -1) {
        // An explicit orientation must be one the type allows, as for a turn.
        const uint8_t o = static_cast<uint8_t>(cmd.orient);
        if (cmd.orient < 0 || cmd.orient > 5 || !type.orients.has(o)) {
            r.status = kG4Refused;
            // A disallowed explicit orientation gives a refused status rather than an error
            // string.
            r.violations = {G4Violation{"orientation_not_allowed", kNoIdx, kNoIdx, 1.0}};
            return;
        }
        candidates.push_back(o);
    } else {
        for (uint8_t o = 0; o < 6; ++o)
            if (type.orients.has(o)) candidates.push_back(o);
    }
    bool tried = false, haveWarning = false;
    G4EditResult firstWarning, last;
    // The first legal candidate wins at once; failing that, the first candidate with warnings.
    // Otherwise the result is refused, with the last tried candidate's violations, or
    // outside_space when no candidate fit in 16 bits.
    for (uint8_t o : candidates) {
        G4EditResult trial;
        if (!addCandidate(doc, cmd, o, trial)) continue;
        tried = true;
        if (trial.status == kG4Legal) {
            r = std::move(trial);
            return;
        }
        if (trial.status == kG4Warnings && !haveWarning) {
            firstWarning = trial;
            haveWarning = true;
        }
        last = std::move(trial);
    }
    if (haveWarning) {
        r = std::move(firstWarning);
        return;
    }
    r.status = kG4Refused;
    r.i_result = kNoIdx;
    r.violations = tried ? last.violations : std::vector<G4Violation>{outsideSpace(kNoIdx)};
    r.overlapTotal = tried ? last.overlapTotal : 0;
}

}  // namespace

Xzy orientedSize(const G4EditType& type, unsigned orient) {
    // Orientations above 5 give a default-constructed Xzy rather than a permutation.
    if (orient > 5) return Xzy();
    return Nlwh::permute(type.l, type.w, type.h, static_cast<uint8_t>(orient));
}

// True when any allowed orientation fits inside the box on all three axes.
bool G4EditType::fitsIn(const Cuboid& box) const {
    for (uint8_t o : orients.list()) {
        const Xzy u = orientedSize(*this, o);
        if (u.x <= box.dx() && u.z <= box.dz() && u.y <= box.dy()) return true;
    }
    return false;
}

BlockRange BlockRange::whole(const G4EditBlock& b) {
    return BlockRange{Xzy(0, 0, 0), Xzy(b.n.x - 1, b.n.z - 1, b.n.y - 1)};
}

// Needs 0 ≤ lo ≤ hi < n on each axis; with n 4, hi 3 fits but hi 4 does not.
bool BlockRange::fits(const G4EditBlock& b) const {
    for (int axis = 0; axis < 3; ++axis) {
        const int32_t l = lo.component(axis), h = hi.component(axis), n = b.n.component(axis);
        if (l < 0 || l > h || h >= n) return false;
    }
    return true;
}

// The highest top among the other blocks whose footprints overlap, or 0 with none. The first
// overlapping block sets top even when its top is below 0.
int16_t supportHeight(const Rect4& footprint, const std::vector<G4EditBlock>& blocks, Idx skip) {
    int16_t top = 0;
    bool any = false;
    for (size_t k = 0; k < blocks.size(); ++k) {
        if (k == skip) continue;
        const Cuboid& c = blocks[k].spc;
        if (!c.footprint().overlaps(footprint)) continue;
        if (!any || c.y1 > top) top = c.y1;
        any = true;
    }
    return any ? top : int16_t{0};
}

void G4EditDoc::splitBlock(Idx b, const BlockRange& r) {
    const G4EditBlock src = blocks[b];
    // The per-carton unit is the extent divided by the count, which documentError ensured divides
    // exactly.
    const Xzy u(src.spc.dx() / src.n.x, src.spc.dz() / src.n.z, src.spc.dy() / src.n.y);
    const Xzy lo = r.lo;
    // An exclusive upper corner of the range.
    const Xzy hi1(r.hi.x + 1, r.hi.z + 1, r.hi.y + 1);
    const Xzy n = src.n;
    std::vector<G4EditBlock> pieces;
    auto piece = [&](Xzy from, Xzy to) {
        G4EditBlock p;
        p.jt = src.jt;
        p.orient = src.orient;
        p.spc = Cuboid(src.spc.x0 + u.x * from.x, src.spc.z0 + u.z * from.z, src.spc.y0 + u.y * from.y,
                       src.spc.x0 + u.x * to.x, src.spc.z0 + u.z * to.z, src.spc.y0 + u.y * to.y);
        p.n = Xzy(to.x - from.x, to.z - from.z, to.y - from.y);
        pieces.push_back(p);
    };
    // The selected range is the first piece, so after insertion it sits at index b, which
    // g4EditValidate uses as i_result. The remainder is split into slabs: full slabs below and
    // above on y, then z slabs within the y band, then x slabs within both, so the pieces tile the
    // block without overlap. For n (4,1,1) and range x 1..2, the pieces are x [1,3), [0,1) and
    // [3,4).
    piece(lo, hi1);
    if (lo.y > 0) piece(Xzy(0, 0, 0), Xzy(n.x, n.z, lo.y));
    if (hi1.y < n.y) piece(Xzy(0, 0, hi1.y), Xzy(n.x, n.z, n.y));
    if (lo.z > 0) piece(Xzy(0, 0, lo.y), Xzy(n.x, lo.z, hi1.y));
    if (hi1.z < n.z) piece(Xzy(0, hi1.z, lo.y), Xzy(n.x, n.z, hi1.y));
    if (lo.x > 0) piece(Xzy(0, lo.z, lo.y), Xzy(lo.x, hi1.z, hi1.y));
    if (hi1.x < n.x) piece(Xzy(hi1.x, lo.z, lo.y), Xzy(n.x, hi1.z, hi1.y));
    blocks.erase(blocks.begin() + b);
    blocks.insert(blocks.begin() + b, pieces.begin(), pieces.end());
}

G4EditResult g4EditValidate(const G4EditDoc& doc, const G4EditCmd& cmd) {
    G4EditResult r;
    r.doc = doc;
    // A malformed document stops the command before anything is applied.
    r.error = documentError(doc);
    if (!r.error.empty()) return r;

    if (cmd.kind == kG4Assess) {
        g4PlacementCheck(r);
        return r;
    }
    if (cmd.kind == kG4Add) {
        addBlock(doc, cmd, r);
        return r;
    }
    const Idx b = findBlock(doc, cmd);
    if (b == kNoIdx) {
        r.error = "block_not_found";
        return r;
    }
    const G4EditBlock& addressed = doc.blocks[b];
    const BlockRange range = cmd.hasRange ? cmd.range : BlockRange::whole(addressed);
    if (!range.fits(addressed)) {
        r.error = "bad_range";
        return r;
    }
    // The block is split only for a proper sub-range; a whole range edits the block directly.
    if (cmd.hasRange && !range.isWhole(addressed)) r.doc.splitBlock(b, range);
    r.i_result = b;

    switch (cmd.kind) {
        case kG4Move: moveBlock(r, b, cmd.dxz); break;
        // Rotate90 turns the block to the orientation orientSwapXz gives for its current one,
        // through the same checks as a tip.
        case kG4Rotate90: turnBlock(r, b, orientSwapXz(r.doc.blocks[b].orient)); break;
        case kG4Tip: turnBlock(r, b, cmd.orient_to); break;
        case kG4Split: break;
        case kG4Delete:
            r.doc.blocks.erase(r.doc.blocks.begin() + b);
            // A deleted block leaves no result index.
            r.i_result = kNoIdx;
            break;
        case kG4Grow:
            // Bad steps return with the error and skip the placement check.
            if (!growBlock(r, b, cmd)) return r;
            break;
        default: break;
    }
    g4PlacementCheck(r);
    return r;
}

G4EditResult g4EditEvaluate(const G4EditDoc& doc, const G4EditCmd& cmd) {
    G4EditResult r = g4EditValidate(doc, cmd);
    switch (cmd.kind) {
        case kG4Move:
        case kG4Rotate90:
        case kG4Tip:
        case kG4Grow:
        case kG4Add: {
            const size_t before = r.doc.blocks.size();
            // Split, delete and assess are not merged. When the merge changes the block count,
            // earlier violations are dropped and the status is reset to legal before the merged
            // layout is checked again.
            r.mergeBlocks();
            if (r.doc.blocks.size() != before) {
                r.violations.clear();
                r.status = kG4Legal;
                g4PlacementCheck(r);
            }
            break;
        }
        default: break;
    }
    return r;
}

// Any status other than legal or warnings reads as refused.
const char* g4StatusWord(uint8_t status) {
    switch (status) {
        case kG4Legal: return "legal";
        case kG4Warnings: return "warnings";
        default: return "refused";
    }
}
