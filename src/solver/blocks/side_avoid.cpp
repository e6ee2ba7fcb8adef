/*
 * Repairs a failed block check in two stages. fixBShape finds the failed block's DV through the
 * column order and builds candidate blocks: the original, its top Eq moved to the away corner, and
 * its top Ue wrapped as a one-member Eq. For each candidate it asks for the DV shifts needed to
 * clear the top-corner box and keeps the best plan. The Br is then patched at that block's slot
 * and checked by qBrDvsClearCorners. When this fails, fix tries floor shift chains and keeps the
 * best one whose recheck passes. New shapes are interned in theBMemo, theEpMemo and theEqMemo.
 */
#include "solver/blocks/side_avoid.h"

#include <algorithm>

#include "core/jn_list.h"
#include "solver/blocks/b_memo.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"
#include "solver/stacks/stack_element.h"

namespace {

// These are the z codes of Corner: the anchor sits at the low z edge, and the away corner sits at
// the high z edge.
constexpr uint8_t kLowZ = 2;
constexpr uint8_t kHighZ = 3;

DvPlace placeOf(const DvFootprint& dv) { return DvPlace{dv.pos.rect(), dv.pos.y}; }

// Keeps the first candidate and replaces it only with a strictly better one.
void keepBest(std::optional<std::vector<DvShift>>& best, const std::vector<DvShift>& candidate) {
    if (!best || SideAvoid::betterShifts(candidate, *best)) best = candidate;
}

// The block with the base stack's top element replaced by e; none when it
// changes the block's footprint or breaks its layout.
std::optional<B> withTop(const B& b, Jje e) {
    // Only the top element is swapped; the rest of the stack is kept as a copy.
    std::vector<Jje> elements = theEpMemo.at(b.jep).elements;
    elements.back() = e;
    B out(theEpMemo.intern(elements));
    // A new shape is rejected when it would change the block's base jd, because the block must
    // still stand on the same DV.
    if (out.jdBase != b.jdBase || !qLayoutValid(out)) return std::nullopt;
    return out;
}

}  // namespace

namespace SideAvoid {

std::optional<FailedBPosition> failedBPosition(const DjLayout& layout, const QokFail& qok, const CtrSpec& spec) {
    if (!qok.found) return std::nullopt;
    // columnOrder maps each jd to its DV indices in column order. qok.id is the failed block's
    // position in that column.
    const std::map<uint32_t, std::vector<int32_t>> byJd = spec.columnOrder(layout.dvs);
    const auto it = byJd.find(qok.jd);
    if (it == byJd.end() || qok.id >= it->second.size()) return std::nullopt;
    const uint32_t idx = static_cast<uint32_t>(it->second[qok.id]);
    // The index must also point at a DV of the same jd, or the failure does not match this layout.
    if (idx >= layout.dvs.size() || layout.dvs[idx].jd != qok.jd) return std::nullopt;
    return FailedBPosition{idx, qok.jb, static_cast<int32_t>(qok.ijd), static_cast<int32_t>(qok.id)};
}

std::optional<DvPlace> lowerSupport(const B& b, const DvPlace& footprint, Corner anchor) {
    if (!b.hasBase()) return std::nullopt;
    const std::vector<Jje>& elements = theEpMemo.at(b.jep).elements;
    if (elements.size() < 2) return std::nullopt;
    // The stack without its top element is placed on the footprint. Its top support is the surface
    // the top element rests on.
    const Ep lower(std::vector<Jje>(elements.begin(), elements.end() - 1));
    const std::optional<RectTag> top = Ep::topSupport(lower.placeUnits(RectTag(footprint.rect, footprint.y), anchor));
    if (!top) return std::nullopt;
    return DvPlace{top->rect, top->tag};
}

std::optional<B> topEqAway(const B& b, const DvPlace& footprint, Corner anchor, Corner away) {
    if (!b.hasBase()) return std::nullopt;
    const Jje topElement = theEpMemo.at(b.jep).elements.back();
    if (jjeKind(topElement) != 3) return std::nullopt;
    const std::optional<DvPlace> support = lowerSupport(b, footprint, anchor);
    if (!support) return std::nullopt;
    const Eq layer = theEqMemo.at(jjeIndex(topElement))
                         .shiftedInto(Xz(support->rect.dx(), support->rect.dz()), away);
    if (!layer.placed) return std::nullopt;
    return withTop(b, makeJje(3, theEqMemo.intern(layer.members)));
}

std::vector<B> topUeAsEq(const B& b, const DvPlace& footprint, Corner anchor, Corner away) {
    std::vector<B> out;
    if (!b.hasBase()) return out;
    const std::vector<Jje>& elements = theEpMemo.at(b.jep).elements;
    const Jje topElement = elements.back();
    // A lower element is needed to provide the support.
    if (elements.size() < 2 || jjeKind(topElement) != kJjeUe) return out;
    const std::optional<DvPlace> support = lowerSupport(b, footprint, anchor);
    if (!support) return out;
    const int sx = support->rect.dx();
    const int sz = support->rect.dz();
    const D& d = theDMaster.get(static_cast<uint32_t>(gJjeJdBase(topElement)));
    for (uint8_t o = 0; o < 2; ++o) {
        if (!d.orients.has(o)) continue;
        const Xz u = d.extentIn(o);
        if (u.x > sx || u.z > sz) continue;
        // Example: support dx 120 and unit x 40. Away xSide 1 gives x = 80, flush with the far
        // side. Otherwise x = 0.
        const int x = away.xSide == 1 ? sx - u.x : 0;
        // planBShape always passes away zSide kHighZ, so there z = sz - u.z, flush with the high z
        // edge.
        const int z = away.zSide == kLowZ ? 0 : sz - u.z;
        const uint32_t jeq = theEqMemo.intern({EqMember{EqMember::makePos(x, z, o), topElement}});
        std::optional<B> shaped = withTop(b, makeJje(3, jeq));
        if (!shaped) continue;
        // Two orientations can intern to the same block, so duplicates are dropped by jep.
        const bool seen = std::any_of(out.begin(), out.end(), [&](const B& o2) { return o2.jep == shaped->jep; });
        if (!seen) out.push_back(std::move(*shaped));
    }
    return out;
}

std::vector<CornerShiftReq> cornerShiftReqs(const CtrSpec& spec, const B& b, const DvPlace& footprint, Corner anchor,
                                            int side) {
    const Cuboid box = spec.topCornerBox(side);
    int dx = 0;
    int dz = 0;
    // Every unit of every placed group is tested against the corner box. The largest push needed
    // on each axis is kept.
    for (const TBox& group : B::placeUnits(b, RectTag(footprint.rect, footprint.y), anchor)) {
        const int64_t n = group.unitCount();
        for (int32_t i = 0; i < n; ++i) {
            const Cuboid unit = TBox::boxAt(group, i);
            if (!unit.overlaps(box)) continue;
            // Example for side 0: box x 0..30 and a unit starting at x0 = 10 gives dx = 20. For
            // side 1, the push is unit.x1 - box.x0.
            dx = std::max(dx, side == 0 ? box.x1 - unit.x0 : unit.x1 - box.x0);
            dz = std::max(dz, box.z1 - unit.z0);
        }
    }
    std::vector<CornerShiftReq> reqs;
    // The x request uses the side as its direction code, and the z request uses code 2.
    if (dx > 0) reqs.push_back(CornerShiftReq{static_cast<uint8_t>(side), static_cast<int16_t>(dx)});
    if (dz > 0) reqs.push_back(CornerShiftReq{2, static_cast<int16_t>(dz)});
    return reqs;
}

ShiftResult shiftForB(const DjLayout& layout, uint32_t dv, const B& b, Corner anchor, int side,
                      const std::vector<CornerShiftReq>& reqs, const CtrSpec& spec) {
    const ShiftValidator valid = [&](const std::vector<DvFootprint>& shifted) {
        return qShiftedBDvsValid(spec, layout, shifted, dv, b, anchor, side);
    };
    // When nothing overlaps the box, no shift is needed, and the plan succeeds only if the layout
    // as it stands is valid.
    if (reqs.empty()) return ShiftResult{{}, valid(layout.dvs)};
    std::optional<std::vector<DvShift>> best;
    for (const CornerShiftReq& r : reqs) {
        // Each request is tried on its own, never combined. betterShifts picks among the
        // successes.
        const ShiftResult one = SideAvoidGeom::skdShift(layout, {DvShiftReq{dv, r.dir, r.amount}}, valid);
        if (one.ok) keepBest(best, one.shifts);
    }
    if (!best) return ShiftResult{};
    return ShiftResult{std::move(*best), true};
}

std::optional<BShapePlan> planBShape(const DjLayout& layout, const QokFail& qok, const CtrSpec& spec) {
    const std::optional<FailedBPosition> pos = failedBPosition(layout, qok, spec);
    if (!pos || pos->jb >= theBMemo.size()) return std::nullopt;
    const B b0 = theBMemo.at(pos->jb);
    const DvPlace footprint = placeOf(layout.dvs[pos->dv]);
    std::optional<BShapePlan> best;
    for (int side = 0; side < 2; ++side) {
        // Only a side whose nose rectangle overlaps the block's footprint can have a fitting over
        // it.
        if (!footprint.rect.overlaps(spec.noseRect(side))) continue;
        const Corner anchor{static_cast<uint8_t>(side), kLowZ};
        const Corner away{static_cast<uint8_t>(1 - side), kHighZ};
        // The original block comes first, so on equal shifts it is preferred to a reshaped one.
        std::vector<std::pair<uint32_t, B>> candidates = {{pos->jb, b0}};
        if (std::optional<B> eqAway = topEqAway(b0, footprint, anchor, away))
            candidates.emplace_back(theBMemo.intern(*eqAway), *eqAway);
        for (B& shaped : topUeAsEq(b0, footprint, anchor, away)) {
            const uint32_t jb = theBMemo.intern(shaped);
            candidates.emplace_back(jb, std::move(shaped));
        }
        for (const auto& [jb, b] : candidates) {
            const std::vector<CornerShiftReq> reqs = cornerShiftReqs(spec, b, footprint, anchor, side);
            const ShiftResult r = shiftForB(layout, pos->dv, b, anchor, side, reqs, spec);
            // A candidate replaces the current best only when its shifts are strictly better. Ties
            // keep the earlier side and candidate.
            if (!r.ok || (best && !betterShifts(r.shifts, best->shifts))) continue;
            best = BShapePlan{pos->dv, pos->jb, pos->ijd, pos->k, anchor, side, r.shifts, jb};
        }
    }
    return best;
}

std::optional<Br> adaptBr(const Br& br, const BShapePlan& plan) {
    // When no new block is given, or it is the same block, the Br is returned unchanged.
    if (plan.newJb == -1 || plan.newJb == plan.origJb) return br;
    if (plan.ijd < 0 || static_cast<size_t>(plan.ijd) >= br.bcs.size() || plan.k < 0) return std::nullopt;
    std::vector<uint32_t> list = *br.bcs[static_cast<size_t>(plan.ijd)];
    // The slot must still hold the original block, or the plan does not belong to this Br.
    if (list.size() <= static_cast<size_t>(plan.k) || list[static_cast<size_t>(plan.k)] != plan.origJb)
        return std::nullopt;
    list[static_cast<size_t>(plan.k)] = static_cast<uint32_t>(plan.newJb);
    Br out;
    out.bcs = br.bcs;
    // Only the one bc is rebuilt, and dnc is carried over as it is.
    out.bcs[static_cast<size_t>(plan.ijd)] = gbcOf(list);
    out.dnc = br.dnc;
    return out;
}

SideAvoidFix fixBShape(const CtrSpec& spec, const JnList* dList, const DjLayout& layout,
                       const QBrResult& failure) {
    // The repair applies only to a Br built on this same footprint list.
    if (!failure.br || failure.br->dnc != dList) return SideAvoidFix{};
    const std::optional<BShapePlan> plan = planBShape(layout, failure.fail, spec);
    if (!plan) return SideAvoidFix{};
    const std::optional<std::vector<DvFootprint>> shifted = SideAvoidGeom::shiftDvs(layout.dvs, plan->shifts);
    if (!shifted) return SideAvoidFix{};
    std::optional<Br> adapted = adaptBr(*failure.br, *plan);
    // The patched Br must clear the corners on the shifted floor, not on the original one.
    if (!adapted || !qBrDvsClearCorners(spec, *shifted, *adapted)) return SideAvoidFix{};
    return SideAvoidFix{plan->shifts, spec.noseAndDoorCounts(dList, *shifted), std::move(adapted), std::nullopt, true};
}

SideAvoidFix fix(const CtrSpec& spec, const JnList* dList, const DjLayout& layout, const QBrResult& failure,
                 const BrRecheck& recheck) {
    // The failed block's jd is used when a block failure was found; otherwise the one-jd
    // footprint's jd is used. A negative key means there is nothing to repair.
    const int64_t key = failure.fail.found ? int64_t{failure.fail.jd} : int64_t{failure.singleJd};
    if (key < 0) return SideAvoidFix{};
    SideAvoidFix shaped = fixBShape(spec, dList, layout, failure);
    if (shaped.ok) return shaped;
    // Floor repair: shift requests for the DVs of that jd, tried as candidate groups.
    const std::vector<DvShiftReq> reqs = floorShiftReqs(spec, static_cast<uint32_t>(key), layout);
    if (reqs.empty()) return SideAvoidFix{};
    std::optional<SideAvoidFix> best;
    for (const std::vector<DvShiftReq>& candidate : shiftCandidates(reqs)) {
        const ShiftResult chain =
            SideAvoidGeom::skdShift(layout, candidate, [&](const std::vector<DvFootprint>& moved) {
                return qShiftedDvsValid(spec, layout, moved);
            });
        if (!chain.ok) continue;
        const std::vector<DvFootprint> shifted = *SideAvoidGeom::shiftDvs(layout.dvs, chain.shifts);
        const NoseDoorCounts counts = spec.noseAndDoorCounts(dList, shifted);
        // The caller's block check must pass on the shifted floor with its new nose and door
        // counts.
        if (!recheck(shifted, counts)) continue;
        // Among candidates that pass, the first strictly best set of shifts wins.
        if (best && !betterShifts(chain.shifts, best->shifts)) continue;
        best = SideAvoidFix{chain.shifts, counts, std::nullopt, std::nullopt, true};
    }
    return best.value_or(SideAvoidFix{});
}

}  // namespace SideAvoid

bool qBrDvsClearCorners(const CtrSpec& spec, const std::vector<DvFootprint>& shifted, const Br& br) {
    const std::map<uint32_t, std::vector<int32_t>> byJd = spec.columnOrder(shifted);
    // bc i belongs to the i-th jd of the Br's footprint list, and its j-th block stands on the
    // j-th DV of that jd's column.
    const std::vector<uint32_t>& dncIds = *br.dnc->idSeq;
    for (size_t i = 0; i < br.bcs.size(); ++i) {
        const std::vector<uint32_t>& bc = *br.bcs[i];
        if (bc.empty()) continue;
        if (i >= dncIds.size()) return false;
        const uint32_t jd = dncIds[i];
        const auto it = byJd.find(jd);
        // The numbers of blocks and DVs must match exactly.
        if (it == byJd.end() || it->second.size() != bc.size()) return false;
        for (size_t j = 0; j < bc.size(); ++j) {
            if (bc[j] >= theBMemo.size()) return false;
            const B& b = theBMemo.at(bc[j]);
            const int32_t idx = it->second[j];
            if (b.jdBase != jd || idx < 0 || static_cast<size_t>(idx) >= shifted.size()) return false;
            const Rect4 r = shifted[static_cast<size_t>(idx)].pos.rect();
            // A block no taller than the side value at its rectangle needs no corner check.
            if (b.baseHeight <= static_cast<int>(spec.sideValueAt(r))) continue;
            // A taller block fails outright if it exceeds ly, reaches the door zone, or is not
            // above ly - dyCorner.
            if (b.baseHeight > spec.ly || spec.reachesDoorZone(r) || spec.ly - spec.dyCorner >= b.baseHeight)
                return false;
            bool underAny = false;
            for (int side = 0; side < 2; ++side) {
                if (!spec.overlapsNose(r, side)) continue;
                underAny = true;
                const DvPlace place{r, shifted[static_cast<size_t>(idx)].pos.y};
                // Each side whose nose the rectangle overlaps must be cleared. A tall block under
                // no nose fails.
                if (!qBClearsCorner(spec, b, place, Corner{static_cast<uint8_t>(side), kLowZ}, side)) return false;
            }
            if (!underAny) return false;
        }
    }
    return true;
}
