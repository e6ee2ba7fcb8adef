/*
 * Works out the shape of a row of one D (length, depth, footprints, classed units) and lists the
 * rows that fit a width, reading unit sizes and pitch gaps from theDMaster. DV::candidatesFor and
 * dvCandidatesForCounts share one enumerator and then sort its output stably by row length. Rows
 * of equal length therefore keep their enumeration order: orientation, then count.
 */
#include "solver/rows/dv_row.h"

#include <algorithm>
#include <stdexcept>

#include "config/settings.h"
#include "solver/stacks/d_master.h"

DV::DV(uint32_t jd_, uint8_t orient_, int count_) : jd(jd_), orient(orient_) {
    // The range check comes before the narrowing cast, so a count such as 256 is refused instead
    // of wrapping to 0 in the uint8_t field.
    if (count_ < 1 || count_ > kMaxRowCount) throw std::out_of_range("row count outside 1..255");
    count = static_cast<uint8_t>(count_);
}

int16_t DV::pitchGap() const { return theDMaster.get(jd).xPitchGap(orient, count); }

int16_t DV::rowLength() const {
    const D& d = theDMaster.get(jd);
    const int16_t u = d.fpX(orient);
    // A row is count units plus count - 1 gaps. For example, 3 units of fpX 1200 with gap 50 give
    // 3*1200 + 2*50 = 3700. The gap is asked for with the full count because xPitchGap takes the
    // count.
    return static_cast<int16_t>(count * u + (count - 1) * d.xPitchGap(orient, count));
}

int16_t DV::depth() const { return theDMaster.get(jd).fpZ(orient); }

std::vector<DvFootprint> DV::footprintsAt(int16_t x, int16_t z) const {
    const D& d = theDMaster.get(jd);
    const Xz e = d.extentIn(orient);
    // Each footprint starts one extent width plus one gap after the previous one, so unit i lies
    // at x + i*step.
    const int step = e.x + d.xPitchGap(orient, count);
    std::vector<DvFootprint> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int x0 = x + i * step;
        out.emplace_back(jd, orient, BlockPos{static_cast<int16_t>(x0), z, static_cast<int16_t>(x0 + e.x),
                                              static_cast<int16_t>(z + e.z), 0});
    }
    return out;
}

std::vector<RowUnit> DV::unitsAt(const Xzy& start) const {
    const D& d = theDMaster.get(jd);
    const int step = d.fpX(orient) + d.xPitchGap(orient, count);
    std::vector<RowUnit> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.push_back(RowUnit{PlacedUnit{static_cast<int16_t>(start.x + i * step), start.z, start.y, orient, jd},
                              kPlainUnit});
    return out;
}

namespace {

// Appends the rows of the D that fit the width, up to maxCount units.
template <class Emit>
void enumerateRows(uint32_t jd, int16_t width, int maxCount, Emit emit) {
    const D& d = theDMaster.get(jd);
    // Caps above kMaxRowCount count as 255; a cap of 0 or less leaves the count loop empty, so no
    // rows come out.
    maxCount = std::min(maxCount, kMaxRowCount);
    for (uint8_t o : d.orients.list()) {
        // Only floor orientations 0 and 1 make rows. Orientation 1 is also skipped where the
        // settings demand long units lie broadwise at this width.
        if (o > 1) continue;
        if (o == 1 && theSettings.qLongBaseBroadwise(d, width)) continue;
        const int u = d.fpX(o);
        for (int n = 1; n <= maxCount; ++n) {
            // The first count whose row is longer than the width ends the loop for this
            // orientation, so larger counts are never tried.
            if ((n - 1) * d.xPitchGap(o, n) + n * u > width) break;
            emit(DV(jd, o, n));
        }
    }
}

}  // namespace

std::vector<DV> DV::candidatesFor(uint32_t jd, int16_t width, int maxCount) {
    std::vector<DV> out;
    enumerateRows(jd, width, maxCount, [&](const DV& dv) { out.push_back(dv); });
    std::stable_sort(out.begin(), out.end(),
                     [](const DV& a, const DV& b) { return a.rowLength() < b.rowLength(); });
    return out;
}

std::vector<std::pair<DV, uint8_t>> dvCandidatesForCounts(const std::vector<uint32_t>& jds,
                                                         const std::vector<int32_t>& caps, int16_t width) {
    std::vector<std::pair<DV, uint8_t>> out;
    for (size_t i = 0; i < jds.size(); ++i) {
        // A jd with no cap entry gets cap 0 and so contributes no rows. Negative caps are clamped
        // to 0 the same way.
        const int32_t cap = i < caps.size() ? caps[i] : 0;
        enumerateRows(jds[i], width, std::clamp(cap, 0, kMaxRowCount),
                      [&](const DV& dv) { out.emplace_back(dv, static_cast<uint8_t>(i)); });
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.first.rowLength() < b.first.rowLength(); });
    return out;
}

std::vector<DvFootprint> footprintsFromUnits(const std::vector<RowUnit>& units) {
    std::vector<DvFootprint> out;
    out.reserve(units.size());
    // The footprints carry position, jd and orientation only; the unit's kind is dropped.
    for (const RowUnit& u : units) out.emplace_back(u.unit.jd, u.unit.orient, Xzy(u.unit.x, u.unit.z, u.unit.y));
    return out;
}
