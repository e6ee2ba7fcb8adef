#include "load/pv_set.h"

#include <algorithm>
#include <array>

#include "core/std_errors.h"
#include "masters/art_master.h"
#include "masters/ctr_spec.h"
#include "masters/e_master.h"
#include "solver/skeleton/ba_head.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"

bool PvRecord::usable() const {
    return std::any_of(ncpByJa.begin(), ncpByJa.end(), [](const auto& e) { return e.second != 0; });
}

// ---- Level tests ----------------------------------------------------------------

bool PvSet::pointSupported(Xz p) const {
    if (y == 0) return !ctr.spec().qOffFloor(p.x, p.z);
    return Xz::inAny(p, supports);
}

bool PvSet::pointFree(Xz p) const {
    if (!pointSupported(p)) return false;
    for (const auto& [key, r] : obstacles)
        if (r.x0 < p.x && p.x < r.x1 && r.z0 < p.z && p.z < r.z1) return false;
    return true;
}

bool PvSet::rectSupported(const Rect4& r) const {
    const std::array<Xz, 8> points{Xz(r.x0, r.z0), Xz(r.x0 + 1, r.z0 + 1), Xz(r.x0, r.z1), Xz(r.x0 + 1, r.z1 - 1),
                                   Xz(r.x1, r.z0), Xz(r.x1 - 1, r.z0 + 1), Xz(r.x1, r.z1), Xz(r.x1 - 1, r.z1 - 1)};
    for (const Xz& p : points)
        if (!pointSupported(p)) return false;
    return true;
}

bool PvSet::rectFree(const Rect4& r) const {
    if (!rectSupported(r)) return false;
    for (const auto& [key, o] : obstacles)
        if (r.overlaps(o)) return false;
    return true;
}

bool PvSet::boxPlaceable(const Cuboid& b) const {
    const CtrSpec& spec = ctr.spec();
    if (y == 0) return spec.qFits(b);
    const Rect4 f = b.footprint();
    return Rect4::coveredBy(f, supports) && b.y0 >= y && static_cast<int32_t>(spec.sideValueAt(f)) >= b.y1;
}

const PvRecord& PvSet::pvAt(uint32_t iipv) const { return mapAt(pvs, iipv); }

std::optional<RectTag> PvSet::unitFootprintAt(uint32_t iipv, uint32_t jue) const {
    const PlacementPoint& pv = pvAt(iipv).pv;
    const Ue& ue = theUeMaster.get(jue);
    const int16_t height = gHeightOfPacked(ue.u.word);
    const D& d = theDMaster.get(static_cast<uint32_t>(ue.u.jd));
    for (const FootprintItem& item : d.fpList) {
        const Cuboid box = pv.placedBox(Xzy(item.extent.x, item.extent.z, height));
        if (!boxPlaceable(box)) continue;
        const Rect4 r = box.footprint();
        bool clear = true;
        for (const auto& [key, o] : obstacles)
            if (r.overlaps(o)) {
                clear = false;
                break;
            }
        if (clear) return pv.placedFootprint(item.extent);
    }
    return std::nullopt;
}

std::vector<uint32_t> PvSet::usablePvIds() const {
    std::vector<uint32_t> ids;
    for (const auto& [id, rec] : pvs)
        if (rec.usable()) ids.push_back(id);
    return ids;
}

std::vector<uint32_t> usablePvIdsOf(const std::map<int16_t, PvSet>& levels) {
    std::vector<uint32_t> ids;
    for (const auto& [h, level] : levels) {
        const std::vector<uint32_t> some = level.usablePvIds();
        ids.insert(ids.end(), some.begin(), some.end());
    }
    return ids;
}

// ---- The grid ---------------------------------------------------------------------

namespace {

const std::vector<uint32_t>& listOrEmpty(const std::vector<uint32_t>* list) {
    static const std::vector<uint32_t> kEmpty;
    return list != nullptr ? *list : kEmpty;
}

// Accepting a candidate: the first footprint of the scope's Ds that is free
// at it and, on an edge (two adjacent free corners), is stopped by something
// when moved one millimetre back along the edge.
bool acceptCandidate(const PvSet& level, const PlacementPoint& pv, const std::vector<Corner>& free) {
    const bool edge = free.size() == 2 && !Corner::isOppositePair(free);
    Xz back;
    if (edge) {
        if (free[0].xSide == free[1].xSide)
            back = Xz(0, pv.zSide == 3 ? -1 : 1);
        else
            back = Xz(pv.xSide == 1 ? -1 : 1, 0);
    }
    for (uint32_t jd : listOrEmpty(level.scope.jds)) {
        for (const FootprintItem& item : theDMaster.get(jd).fpList) {
            const Rect4 r = pv.rectOf(item.extent);
            if (!level.rectFree(r)) continue;
            if (!edge || !level.rectFree(r.shifted(back))) return true;
        }
    }
    return false;
}

// Units of each article of the scope that fit at the point.
std::map<int32_t, uint8_t> countsAt(const PvSet& level, const PlacementPoint& pv) {
    const CtrSpec& spec = level.ctr.spec();
    std::map<int32_t, uint8_t> byJe;
    for (uint32_t jd : listOrEmpty(level.scope.jds)) {
        int32_t limit = 0;
        for (const FootprintItem& item : theDMaster.get(jd).fpList) {
            const Rect4 r = pv.rectOf(item.extent);
            if (level.rectFree(r)) limit = std::max<int32_t>(limit, spec.sideValueAt(r));
        }
        if (limit <= 0) continue;
        const auto room = static_cast<int16_t>(std::clamp<int32_t>(limit - level.y, INT16_MIN, INT16_MAX));
        for (uint32_t je : theDMaster.esOnFootprint(jd))
            byJe[static_cast<int32_t>(je)] = gEEy(theEMaster.at(static_cast<int32_t>(je))).ncpWithin(level.weightBudget, room);
    }
    std::map<int32_t, uint8_t> byJa;
    for (uint32_t ja : listOrEmpty(level.scope.arts)) {
        const int32_t je = theArtMaster.at(static_cast<int32_t>(ja)).je;
        const auto it = byJe.find(je);
        byJa[static_cast<int32_t>(ja)] = it != byJe.end() ? it->second : 0;
    }
    return byJa;
}

void probe(PvSet& level, int16_t x, int16_t z) {
    if (!level.pointFree(Xz(x, z))) return;
    // (+x,+z), (+x,-z), (-x,+z), (-x,-z).
    static constexpr std::array<Corner, 4> kProbe{Corner{1, 3}, Corner{1, 2}, Corner{0, 3}, Corner{0, 2}};
    std::vector<Corner> free;
    for (const Corner& c : kProbe) {
        const Xz step = Corner::unitStep(c);
        if (level.pointFree(Xz(x + step.x, z + step.z))) free.push_back(c);
    }
    if (free.empty() || free.size() > 2) return;
    for (const Corner& c : free) {
        const PlacementPoint pv(Anchor(x, z, c), level.y);
        const uint32_t iipv = nextIib();
        // A corner that admits nothing ends the probe of this grid point.
        if (!acceptCandidate(level, pv, free)) return;
        PvRecord rec;
        rec.pv = pv;
        rec.iipv = iipv;
        rec.freeCorners = free;
        rec.ncpByJa = countsAt(level, pv);
        level.pvs.emplace(iipv, std::move(rec));
        nextIib();
    }
}

}  // namespace

void buildPvGrid(PvSet& level, const ArtJeList& scope) {
    level.scope = scope;
    level.pvs.clear();
    for (int16_t x : level.xs)
        for (int16_t z : level.zs) probe(level, x, z);
    level.maxNcp.clear();
    for (uint32_t ja : listOrEmpty(scope.arts)) {
        uint8_t& best = level.maxNcp[static_cast<int32_t>(ja)];
        for (const auto& [id, rec] : level.pvs) {
            const auto it = rec.ncpByJa.find(static_cast<int32_t>(ja));
            if (it != rec.ncpByJa.end()) best = std::max(best, it->second);
        }
    }
}
