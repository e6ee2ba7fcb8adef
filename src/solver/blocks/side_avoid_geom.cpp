/*
 * Moves floor DVs off the corner fittings and checks the moved floor. skdShift grows a push chain
 * from the requested DVs, repeatedly adding any DV that a chain member pushes along the shift
 * axis. It then applies one shared move to the whole chain through shiftDvs and keeps the result
 * only when the validator accepts it. qShiftedDvsValid stacks the outline, nose and recess tests,
 * pairwise overlap and qRowClearance. floorShiftReqs and shiftCandidates build the request lists
 * to try, and betterShifts ranks the results. sectionEnd rebuilds the end profile that the shifted
 * floor leaves, and reconcileEnds merges the ends of the two dent sides; both of them, like the
 * row checks, read the latched K7 mode.
 */
#include "solver/blocks/side_avoid_geom.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "config/settings.h"
#include "solver/blocks/block_type.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/recipes/fill_records.h"

namespace {

// Read from the settings on every call; used as the x gap between rows and as the gap of the
// rebuilt end profiles.
int16_t xClearance() { return theSettings.clearance.xClearance.value; }

Rect4 rectOf(const DvFootprint& dv) { return dv.pos.rect(); }

// Calls f(unit box) for each unit of the block placed so; stops when f
// returns false.
template <class F>
void forEachUnit(const B& b, const DvPlace& footprint, Corner anchor, F f) {
    // Each placed group stands for unitCount units, and boxAt gives the box of the i-th one, so f
    // sees single units rather than groups.
    for (const TBox& group : B::placeUnits(b, RectTag(footprint.rect, footprint.y), anchor)) {
        const int64_t n = group.unitCount();
        for (int32_t i = 0; i < n; ++i)
            if (!f(TBox::boxAt(group, i))) return;
    }
}

// Tests every pair once, with strict overlap, so DVs that share an edge pass; an empty or
// one-element list always passes.
bool noOverlaps(const std::vector<DvFootprint>& dvs) {
    for (size_t i = 0; i < dvs.size(); ++i)
        for (size_t j = i + 1; j < dvs.size(); ++j)
            if (rectOf(dvs[i]).overlaps(rectOf(dvs[j]))) return false;
    return true;
}

// The test for a DV that carries no block: inside the door outline, off both noses and off both
// door recesses (0 and 1).
bool plainDvValid(const CtrSpec& spec, const Rect4& r) {
    return spec.insideDoorOutline(r) && !spec.overlapsAnyNose(r) && !spec.overlapsDoorRecess(r, 0) &&
           !spec.overlapsDoorRecess(r, 1);
}

// The band spans of a profile laid end to end from 0.
struct Run {
    int16_t x0, x1, depth;
};
// Bands are laid from x = 0 in the order w0, w1, w2, and the first width that is not positive ends
// the list. Example: widths 300, 200, 0 with depths 50, 80, 0 give runs [0,300) at depth 50 and
// [300,500) at depth 80.
std::vector<Run> runsOf(const Profile& p) {
    std::vector<Run> out;
    const int16_t w[3] = {p.w0, p.w1, p.w2};
    const int16_t d[3] = {p.d0, p.d1, p.d2};
    int16_t x = 0;
    for (int i = 0; i < 3 && w[i] > 0; ++i) {
        out.push_back(Run{x, static_cast<int16_t>(x + w[i]), d[i]});
        x = static_cast<int16_t>(x + w[i]);
    }
    return out;
}

// Half-open spans: [0,10) and [10,20) do not overlap, but [0,11) and [10,20) do.
bool spansOverlap(int a0, int a1, int b0, int b1) { return a0 < b1 && b0 < a1; }

// The largest dz > 0 among the shifted DVs whose x span overlaps [x0, x1).
template <class SpanOf>
int16_t advanceOver(const std::vector<DvFootprint>& shifted, const std::vector<DvShift>& shifts, int x0, int x1,
                    SpanOf spanOf) {
    // Skips shifts with no forward z move and shifts whose index lies past the shifted list.
    // spanOf maps a DV rectangle to an x span in the profile's frame, so the caller chooses
    // mirroring and gap widening. Returns 0 when no DV reaches the span.
    int16_t best = 0;
    for (const DvShift& s : shifts) {
        if (s.dz <= 0 || s.dv >= shifted.size()) continue;
        const auto [s0, s1] = spanOf(rectOf(shifted[s.dv]));
        if (spansOverlap(s0, s1, x0, x1)) best = std::max(best, s.dz);
    }
    return best;
}

}  // namespace

bool qBClearsCorner(const CtrSpec& spec, const B& b, const DvPlace& footprint, Corner anchor, int side) {
    const Cuboid corner = spec.topCornerBox(side);
    bool clear = true;
    // The lambda returns false at the first unit that overlaps the corner box, which stops
    // forEachUnit; clear carries that answer out.
    forEachUnit(b, footprint, anchor, [&](const Cuboid& unit) {
        if (unit.overlaps(corner)) clear = false;
        return clear;
    });
    return clear;
}

namespace SideAvoidGeom {

std::optional<std::vector<DvFootprint>> shiftDvs(const std::vector<DvFootprint>& dvs,
                                                 const std::vector<DvShift>& shifts) {
    // Works on a copy, so the input list is left unchanged. One index past the list voids the
    // whole result instead of skipping that one shift.
    std::vector<DvFootprint> out = dvs;
    for (const DvShift& s : shifts) {
        if (s.dv >= out.size()) return std::nullopt;
        BlockPos& p = out[s.dv].pos;
        // Both edges move together, so the DV keeps its width and depth.
        if (s.dx != 0) {
            p.x0 = static_cast<int16_t>(p.x0 + s.dx);
            p.x1 = static_cast<int16_t>(p.x1 + s.dx);
        }
        if (s.dz != 0) {
            p.z0 = static_cast<int16_t>(p.z0 + s.dz);
            p.z1 = static_cast<int16_t>(p.z1 + s.dz);
        }
    }
    return out;
}

// Example on the z axis: mover z [0,100) and other z [100,200), with overlapping x spans. A
// positive amount gives true because other.z0 >= mover.z1, and a negative amount gives false.
// Touching counts as ahead.
bool qPushedBy(const Rect4& mover, const Rect4& other, bool zAxis, int16_t amount) {
    const bool cross = zAxis ? spansOverlap(mover.x0, mover.x1, other.x0, other.x1)
                             : spansOverlap(mover.z0, mover.z1, other.z0, other.z1);
    if (!cross) return false;
    const int16_t moverLo = zAxis ? mover.z0 : mover.x0;
    const int16_t moverHi = zAxis ? mover.z1 : mover.x1;
    const int16_t otherLo = zAxis ? other.z0 : other.x0;
    const int16_t otherHi = zAxis ? other.z1 : other.x1;
    return amount > 0 ? otherLo >= moverHi : otherHi <= moverLo;
}

ShiftResult skdShift(const DjLayout& layout, const std::vector<DvShiftReq>& reqs, const ShiftValidator& valid) {
    // No requests, or a zero amount, succeeds with an empty shift list.
    if (reqs.empty()) return ShiftResult{{}, true};
    const uint8_t dir = reqs.front().dir;
    // Only the first request's direction and amount are used. Directions 1 and 3 become negative
    // moves, and 2 and 3 select the z axis. Example: dir 3 with amount 40 gives a = -40 along z.
    const int16_t a = (dir == 1 || dir == 3) ? static_cast<int16_t>(-reqs.front().amount) : reqs.front().amount;
    const bool zAxis = dir == 2 || dir == 3;
    if (a == 0) return ShiftResult{{}, true};
    // The chain starts with every requested DV. The set keeps the indices unique and ascending, so
    // the shifts come out in DV order.
    std::set<uint32_t> chain;
    for (const DvShiftReq& r : reqs) chain.insert(r.dv);
    const uint32_t n = static_cast<uint32_t>(layout.dvs.size());
    if (n > 0) {
        // Fixed-point closure: sweeps all DVs until a full pass adds none. Tests use the unshifted
        // rectangles, so a DV joins when any chain member lies behind it and overlaps it across
        // the axis; this repeats transitively.
        for (bool grew = true; grew;) {
            grew = false;
            for (uint32_t i = 0; i < n; ++i) {
                if (chain.count(i)) continue;
                for (uint32_t e : chain) {
                    // e < n guards requested indices past the layout. Such an index stays in the
                    // chain, and shiftDvs then refuses the shift.
                    if (e < n && qPushedBy(rectOf(layout.dvs[e]), rectOf(layout.dvs[i]), zAxis, a)) {
                        chain.insert(i);
                        grew = true;
                        break;
                    }
                }
            }
        }
    }
    std::vector<DvShift> shifts;
    for (uint32_t e : chain)
        shifts.push_back(zAxis ? DvShift{e, 0, a} : DvShift{e, a, 0});
    const auto shifted = shiftDvs(layout.dvs, shifts);
    // A failed shiftDvs or a rejected floor gives ok false with no shifts.
    if (!shifted || !valid(*shifted)) return ShiftResult{};
    return ShiftResult{std::move(shifts), true};
}

ShiftResult skdShiftOne(const DjLayout& layout, const DvShiftReq& req, const CtrSpec& spec) {
    // The validator captures spec and layout by reference and is used only within this call.
    return skdShift(layout, {req},
                    [&](const std::vector<DvFootprint>& shifted) { return qShiftedDvsValid(spec, layout, shifted); });
}

int32_t closeRowPairs(const std::vector<DvFootprint>& dvs, const std::vector<uint8_t>& rowSizes, int16_t gap) {
    std::vector<Rect4> rows;
    size_t next = 0;
    // Rows take rowSizes in order from consecutive DVs. A size that runs past the list is cut at
    // its end; zero sizes, and sizes after the DVs are used up, give no row.
    for (uint8_t size : rowSizes) {
        if (size == 0 || next >= dvs.size()) continue;
        const size_t end = std::min(dvs.size(), next + size);
        Rect4 r = rectOf(dvs[next]);
        for (size_t i = next + 1; i < end; ++i) {
            const Rect4 o = rectOf(dvs[i]);
            // The row rectangle grows to the bounding box of its DVs.
            r = Rect4(std::min(r.x0, o.x0), std::min(r.z0, o.z0), std::max(r.x1, o.x1), std::max(r.z1, o.z1));
        }
        rows.push_back(r);
        next = end;
    }
    int32_t count = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i + 1; j < rows.size(); ++j) {
            const Rect4& e = rows[i];
            const Rect4& l = rows[j];
            // Both differences below gap means the x gap between the rows, on either side, is
            // under gap; overlapping rows give negative gaps and count. Example with gap 50: rows
            // at x [0,100) and [130,200) that overlap in z give 130 - 100 = 30 < 50, so the pair
            // counts.
            if (spansOverlap(e.z0, e.z1, l.z0, l.z1) && l.x0 - e.x1 < gap && e.x0 - l.x1 < gap) ++count;
        }
    return count;
}

}  // namespace SideAvoidGeom

bool qRowClearance(const CtrSpec& spec, const DjLayout& layout, const std::vector<DvFootprint>& shifted) {
    // In mode 2 every shifted floor passes, with no start-line or row-pair check.
    if (k7LatchedMode() == 2) return true;
    for (const DvFootprint& dv : shifted) {
        const Rect4 r = rectOf(dv);
        // With startDent the start profile is measured from the right wall, so the DV's offset is
        // lx - x1; otherwise it is x0. Example: lx 2300 and DV x [2000,2200) give s = 100.
        const int16_t s = layout.startDent ? static_cast<int16_t>(spec.lx - r.x1) : r.x0;
        // The DV must begin at or behind the deepest start-profile depth over its own width.
        if (Profile::maxDepthOver(layout.start, s, r.dx()) > r.z0) return false;
    }
    return SideAvoidGeom::closeRowPairs(shifted, layout.rowSizes, xClearance()) == 0;
}

bool qShiftedDvsValid(const CtrSpec& spec, const DjLayout& layout, const std::vector<DvFootprint>& shifted) {
    for (const DvFootprint& dv : shifted)
        if (!plainDvValid(spec, rectOf(dv))) return false;
    return noOverlaps(shifted) && qRowClearance(spec, layout, shifted);
}

bool qShiftedBDvsValid(const CtrSpec& spec, const DjLayout& layout, const std::vector<DvFootprint>& shifted,
                       uint32_t f, const B& b, Corner anchor, int a) {
    // An f outside the list refuses the floor.
    if (f >= shifted.size()) return false;
    for (uint32_t i = 0; i < shifted.size(); ++i) {
        const Rect4 r = rectOf(shifted[i]);
        if (!spec.insideDoorOutline(r)) return false;
        if (i != f) {
            if (!plainDvValid(spec, r)) return false;
            continue;
        }
        // DV f is excused only from the nose of side a; the recesses, the other nose and the
        // outline still apply.
        if (spec.overlapsDoorRecess(r, 0) || spec.overlapsDoorRecess(r, 1)) return false;
        for (int side = 0; side < 2; ++side)
            if (side != a && spec.overlapsNose(r, side)) return false;
        // The block is placed on DV f's shifted rectangle at f's own y and checked against the top
        // corner of side a.
        if (!qBClearsCorner(spec, b, DvPlace{r, shifted[i].pos.y}, anchor, a)) return false;
    }
    return noOverlaps(shifted) && qRowClearance(spec, layout, shifted);
}

namespace SideAvoid {

namespace {
void addReq(std::vector<DvShiftReq>& reqs, DvShiftReq r) {
    // Non-positive amounts are dropped. A repeat request for the same DV and direction keeps the
    // larger amount, so each pair appears once.
    if (r.amount <= 0) return;
    for (DvShiftReq& q : reqs)
        if (q.dv == r.dv && q.dir == r.dir) {
            q.amount = std::max(q.amount, r.amount);
            return;
        }
    reqs.push_back(r);
}
}  // namespace

std::vector<DvShiftReq> floorShiftReqs(const CtrSpec& spec, uint32_t jd, const DjLayout& layout) {
    std::vector<DvShiftReq> reqs;
    for (uint32_t i = 0; i < layout.dvs.size(); ++i) {
        if (layout.dvs[i].jd != jd) continue;
        const Rect4 r = rectOf(layout.dvs[i]);
        for (uint8_t a = 0; a < 2; ++a) {
            const Rect4 nose = spec.noseRect(a);
            if (!r.overlaps(nose)) continue;
            // Side 0 moves +x by nose.x1 - r.x0 to clear the nose's far edge, and side 1 moves -x
            // (dir 1) by r.x1 - nose.x0. Example: nose x [0,150) and DV x0 = 100 give a +x request
            // of 50.
            addReq(reqs, DvShiftReq{i, a, static_cast<int16_t>(a == 0 ? nose.x1 - r.x0 : r.x1 - nose.x0)});
            // Each nose the DV overlaps also offers a +z move up to nose.z1. When both noses are
            // hit, the larger z amount survives.
            addReq(reqs, DvShiftReq{i, 2, static_cast<int16_t>(nose.z1 - r.z0)});
        }
    }
    return reqs;
}

std::vector<std::vector<DvShiftReq>> shiftCandidates(const std::vector<DvShiftReq>& reqs) {
    std::vector<std::vector<DvShiftReq>> out;
    for (const DvShiftReq& r : reqs) out.push_back({r});
    // Direction 3 is never joined. A joint list gives each DV the largest amount seen in its
    // direction; skdShift uses only the first request's amount anyway.
    for (uint8_t dir = 0; dir < 3; ++dir) {
        std::set<uint32_t> dvs;
        int16_t amount = 0;
        for (const DvShiftReq& r : reqs)
            if (r.dir == dir) {
                dvs.insert(r.dv);
                amount = std::max(amount, r.amount);
            }
        if (dvs.size() < 2) continue;
        std::vector<DvShiftReq> joint;
        for (uint32_t dv : dvs) joint.push_back(DvShiftReq{dv, dir, amount});
        out.push_back(std::move(joint));
    }
    return out;
}

bool betterShifts(const std::vector<DvShift>& a, const std::vector<DvShift>& b) {
    // The list with fewer shifts wins. Equal counts compare the summed |dx| + |dz|, and equal
    // totals give false in both orders.
    if (a.size() != b.size()) return a.size() < b.size();
    const auto total = [](const std::vector<DvShift>& l) {
        int16_t sum = 0;
        for (const DvShift& s : l) sum = static_cast<int16_t>(sum + std::abs(s.dx) + std::abs(s.dz));
        return sum;
    };
    return total(a) < total(b);
}

int16_t deepestRun(const Profile& p) {
    int16_t d = 0;
    for (const Run& r : runsOf(p)) d = std::max(d, r.depth);
    return d;
}

SectionEnd sectionEnd(const DjLayout& layout, const std::vector<DvShift>& shifts, int16_t width) {
    int16_t maxDz = 0;
    bool anyDx = false;
    for (const DvShift& s : shifts) {
        // maxDz starts at 0, so only forward z moves count. Any x move switches to a flat end
        // below.
        maxDz = std::max(maxDz, s.dz);
        anyDx = anyDx || s.dx != 0;
    }
    // The end's dent side: the layout's, toggled when the bands swap places.
    const auto sideAfter = [&](bool swapped) { return static_cast<uint8_t>((layout.endDent != 0) != swapped); };
    // With no effective move, or with a shift index past the list, the layout's end and dent side
    // stand.
    if (!anyDx && maxDz <= 0) return SectionEnd{layout.end, sideAfter(false)};
    const auto shiftedOpt = SideAvoidGeom::shiftDvs(layout.dvs, shifts);
    if (!shiftedOpt) return SectionEnd{layout.end, sideAfter(false)};
    const std::vector<DvFootprint>& shifted = *shiftedOpt;
    const int16_t gap = xClearance();
    // Mode 3 rebuilds the end band by band; the other modes work on the two widths of an
    // L2kBorder.
    if (k7LatchedMode() == 3) {
        if (anyDx) {
            // An x move gives a straight flat end, at the deepest band plus maxDz, on dent side 0.
            const L2kBorder flat = L2kBorder::flat(width, static_cast<int16_t>(deepestRun(layout.end) + maxDz));
            return SectionEnd{profileKey(flat, false, width, gap).profile, 0};
        }
        BandList bands;
        for (const Run& run : runsOf(layout.end)) {
            // Each band advances by the largest forward z move of a DV that meets it. The DV's x
            // span is mirrored for a right-wall dent, widened by gap on both sides and clamped to
            // [0, width] before the test.
            const int16_t adv = advanceOver(shifted, shifts, run.x0, run.x1, [&](const Rect4& r) {
                const int s0 = layout.endDent ? width - r.x1 : r.x0;
                const int s1 = layout.endDent ? width - r.x0 : r.x1;
                return std::pair<int, int>{std::clamp(s0 - gap, 0, int{width}), std::clamp(s1 + gap, 0, int{width})};
            });
            bands.add(static_cast<int16_t>(run.x1 - run.x0), static_cast<int16_t>(run.depth + adv));
        }
        // mergeProfile may reorder the bands, and its flipped flag toggles the dent side.
        const ProfileKey merged = mergeProfile(bands);
        return SectionEnd{merged.profile, sideAfter(merged.flipped)};
    }
    L2kBorder border = L2kBorder::copy(layout.end);
    if (anyDx)
        return SectionEnd{
            Profile::fromBorder(L2kBorder::flat(width, static_cast<int16_t>(border.protrudeZ + maxDz))), 0};
    const int w1 = border.protrudeW;
    const int w2 = border.dentW;
    // Band A (protrudeW) and band B (dentW) are placed by the dent side. With endDent, A starts at
    // 0 and B at w1; otherwise B starts at 0 and A at w2. The DV spans are tested unmirrored.
    const int a0 = layout.endDent ? 0 : w2;
    const int b0 = layout.endDent ? w1 : 0;
    const auto plainSpan = [](const Rect4& r) { return std::pair<int, int>{r.x0, r.x1}; };
    const int16_t advA = advanceOver(shifted, shifts, a0, a0 + w1, plainSpan);
    const int16_t advB = advanceOver(shifted, shifts, b0, b0 + w2, plainSpan);
    // advanceBoth reports whether the bands swapped places, which toggles the dent side.
    const bool swapped = border.advanceBoth(advA, advB, width);
    return SectionEnd{Profile::fromBorder(border), sideAfter(swapped)};
}

ReconciledEnds reconcileEnds(const SectionEnd& e0, const SectionEnd& e1, int16_t width, int16_t length) {
    ReconciledEnds out{e0, e1, false};
    // Ends that compareRuns rejects under the current mode are both replaced by one straight flat
    // end at the deeper of the two depths. ok then tests only depth against length, so matching
    // ends that are too deep are also refused.
    if (!Profile::compareRuns(e0.profile, e1.profile, k7LatchedMode())) {
        const int16_t depth = std::max(deepestRun(e0.profile), deepestRun(e1.profile));
        const Profile flat = profileKey(L2kBorder::flat(width, depth), false, width, xClearance()).profile;
        out.e0 = SectionEnd{flat, 0};
        out.e1 = SectionEnd{flat, 0};
    }
    out.ok = deepestRun(out.e0.profile) <= length;
    return out;
}

}  // namespace SideAvoid
