/*
 * Walks one solution of a cooked DPP entry back to the base frontier, then replays those rows
 * forward into floor positions. start() copies origin into the cursor and records the origin's
 * profile and step. It then calls stepBack repeatedly; each call follows the predecessor link into
 * the entry holding the same units less the last row. The walk succeeds when a row used up the
 * last units of a one-id list, and result then names the base's k7 solution it started from.
 * extractWith runs start, reverses the collected rows so they run from the base outward, and
 * places each row against the profile before it.
 */
#include "solver/k7dpp/dpp_trace.h"

#include "config/settings.h"
#include "core/id_list_ops.h"
#include "masters/ctr_spec_master.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/rows/row_anchors.h"

namespace {

// j indexes solutions, steps and preds in parallel, so it must be in range for all three.
bool validIndex(const DppEntry& e, int32_t j) {
    return j >= 0 && static_cast<size_t>(j) < e.solutions.size() && static_cast<size_t>(j) < e.steps.size() &&
           static_cast<size_t>(j) < e.preds.size();
}

DV dvOf(uint64_t word) { return DV(dvWordJd(word), dvWordOrient(word), dvWordCount(word)); }

// Empty rectangles dropped; two rectangles sharing a whole edge joined.
void normalizeSideGaps(std::vector<Rect4>& gaps) {
    // Drops rectangles with zero or negative width or depth.
    std::erase_if(gaps, [](const Rect4& r) { return r.x1 <= r.x0 || r.z1 <= r.z0; });
    // The scan restarts after every join because the erase shifts later indices; it ends on a pass
    // with no join.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < gaps.size() && !joined; ++i) {
            for (size_t j = i + 1; j < gaps.size() && !joined; ++j) {
                Rect4& a = gaps[i];
                const Rect4& b = gaps[j];
                // Same x span and touching in z: (0,0,2,3) and (0,3,2,5) become (0,0,2,5).
                if (a.x0 == b.x0 && a.x1 == b.x1 && (a.z1 == b.z0 || b.z1 == a.z0)) {
                    a = Rect4(a.x0, std::min(a.z0, b.z0), a.x1, std::max(a.z1, b.z1));
                    joined = true;
                } else if (a.z0 == b.z0 && a.z1 == b.z1 && (a.x1 == b.x0 || b.x1 == a.x0)) {
                    a = Rect4(std::min(a.x0, b.x0), a.z0, std::max(a.x1, b.x1), a.z1);
                    joined = true;
                }
                if (joined) gaps.erase(gaps.begin() + static_cast<std::ptrdiff_t>(j));
            }
        }
    }
}

}  // namespace

DppTrace::DppTrace(const DppRef& ref, int32_t index) : origin(ref), originIndex(index) {}

bool DppTrace::stepBack() {
    // A -1 part means an earlier lookup found no predecessor.
    if (cursor.list < 0 || cursor.entry < 0) {
        ok = false;
        return false;
    }
    const DppEntry& entry = theDppMemo.entry(DppRef{origin.base, cursor.list, cursor.entry});
    const int32_t j = cursorIndex;
    if (!validIndex(entry, j)) {
        ok = false;
        return false;
    }
    const uint64_t step = entry.steps[static_cast<size_t>(j)];
    const uint8_t pred = entry.preds[static_cast<size_t>(j)];
    // The low nibble is the solution index in the predecessor entry; the high nibble is the row's
    // anchor.
    cursorIndex = pred & 0xF;
    anchors.push_back(static_cast<uint8_t>(pred >> 4));
    // w is the list position of the row's jd; a position past itemCount means the id is not in
    // this state.
    const uint32_t w = lowerBoundIndex(dvWordJd(step), *entry.ids);
    if (static_cast<int32_t>(w) >= entry.itemCount) {
        ok = false;
        return false;
    }
    // k is the units of that id in this state, and n is the units this row laid.
    const int32_t k = entry.countAt(static_cast<int>(w));
    const int32_t n = dvWordCount(step);
    uint64_t packed = entry.packedCounts;
    // The row used every remaining unit of the id, so the predecessor's list lacks that id.
    if (k == n) {
        // Returns false with ok still true, so start ends the walk as a success.
        if (entry.itemCount == 1) return false;  // the predecessor is the base frontier
        const DppBaseSlot& bs = theDppMemo.baseSlot(static_cast<uint32_t>(origin.base));
        cursor.list = bs.findList(withoutIndex(*entry.ids, w));
        // Byte w is removed: bytes below it are kept and bytes above shift down one. Bytes [2,3,1]
        // with w=1 give [2,1].
        const uint64_t low = w == 0 ? 0 : packed & ((uint64_t{1} << (8 * w)) - 1);
        // w of 7 or more would shift by 64 bits, so high is taken as 0.
        const uint64_t high = w >= 7 ? 0 : (packed >> (8 * (w + 1))) << (8 * w);
        packed = low | high;
    } else {
        // Otherwise byte w becomes k-n; with k=5 and n=2 it becomes 3.
        packed = (packed & ~(uint64_t{0xFF} << (8 * w))) | (uint64_t(static_cast<uint32_t>(k - n)) << (8 * w));
    }
    cursorCounts = packed;
    cursor.entry = cursor.list < 0 ? -1
                                   : theDppMemo.baseSlot(static_cast<uint32_t>(origin.base))
                                         .listSlot(static_cast<uint32_t>(cursor.list))
                                         .findPacked(packed);
    if (cursor.list < 0 || cursor.entry < 0) {
        ok = false;
        return false;
    }
    return true;
}

void DppTrace::start() {
    ok = true;
    result = -1;
    profiles.clear();
    steps.clear();
    anchors.clear();
    cursor = origin;
    cursorIndex = originIndex;
    if (origin.none()) {
        ok = false;
        return;
    }
    const DppEntry& entry = theDppMemo.entry(origin);
    // The top five bits of the base word give the ctr spec index.
    jCtrSpec = static_cast<int32_t>(static_cast<uint32_t>(entry.base) >> 27);
    // itemCount 0 means the entry was never cooked.
    if (entry.itemCount == 0 || !validIndex(entry, originIndex)) {
        ok = false;
        return;
    }
    int32_t units = 0;
    for (int i = 0; i < entry.itemCount; ++i) units += entry.countAt(i);
    if (units == 0) {
        ok = false;
        return;
    }
    cursorCounts = entry.packedCounts;
    profiles.push_back(entry.solutions[static_cast<size_t>(originIndex)]);
    steps.push_back(entry.steps[static_cast<size_t>(originIndex)]);
    while (ok && stepBack()) {
        const DppEntry& e = theDppMemo.entry(DppRef{origin.base, cursor.list, cursor.entry});
        // The walk is capped at the total unit count in profiles; a longer walk is treated as a
        // broken link.
        if (static_cast<int32_t>(profiles.size()) < units && validIndex(e, cursorIndex)) {
            profiles.push_back(e.solutions[static_cast<size_t>(cursorIndex)]);
            steps.push_back(e.steps[static_cast<size_t>(cursorIndex)]);
        } else {
            ok = false;
        }
    }
    if (ok) {
        result = cursorIndex;
    } else {
        result = -1;
        profiles.clear();
        steps.clear();
    }
}

void DppTrace::extractWith(Extraction& out, bool withFootprints, bool withGaps, uint8_t& flipped) {
    const uint8_t mode = k7LatchedMode();
    out = Extraction();
    const DppEntry& entry = theDppMemo.entry(origin);
    // jCtrSpec is set before start so it survives a failed walk.
    if (!origin.none()) out.jCtrSpec = static_cast<int32_t>(static_cast<uint32_t>(entry.base) >> 27);
    start();
    if (!ok || steps.empty() || result == -1) return;
    // After reversing, index 0 is the first row laid on the base.
    std::reverse(profiles.begin(), profiles.end());
    std::reverse(steps.begin(), steps.end());
    std::reverse(anchors.begin(), anchors.end());
    const Jjk7 base = static_cast<Jjk7>(entry.base);
    const CtrSpec& spec = theCtrSpecMaster.at(static_cast<int32_t>(jjk7CtrSpecIndex(base)));
    const std::vector<Profile>& P = k7Solutions(base);
    if (static_cast<size_t>(result) >= P.size()) return;
    // The frame bit at both ends starts as flipped on entry; toFrame is overwritten at the end.
    out.step = ProfileStep(P[static_cast<size_t>(result)], flipped, profiles.back(), flipped);
    const bool doorFirst = (base >> 26) & 1;
    if (mode == 3) {
        const LkNFloor floor{spec.lx, spec.lz, theSettings.clearance.xClearance.value, &spec,
                             static_cast<uint8_t>(doorFirst ? 1 : 0)};
        for (size_t i = 0; i < steps.size(); ++i) {
            // The profile before row i is the base solution for the first row, else the profile
            // after row i-1.
            const Profile& before = i == 0 ? P[static_cast<size_t>(result)] : profiles[i - 1];
            const DV dv = dvOf(steps[i]);
            const RowExtent extent = dvRowExtent(dv);
            RowAnchor list[kMaxRowAnchors];
            const int na = rowAnchors(before, extent, floor, list);
            const uint8_t a = i < anchors.size() ? anchors[i] : 0;
            RowPlacement placement;
            // A row whose anchor is out of range or whose placement is refused is skipped and
            // leaves flipped unchanged.
            if (a >= na || !profileAccepts(before, extent, list[a].x, floor, placement)) continue;
            // In the mirrored frame x is measured from the far side: lx 100, width 30, x 10 gives
            // 60.
            const int16_t x = flipped == 1 ? static_cast<int16_t>(spec.lx - extent.rowWidth - placement.x)
                                           : placement.x;
            if (withFootprints) {
                const std::vector<DvFootprint> fps = dv.footprintsAt(x, placement.rest);
                out.footprints.insert(out.footprints.end(), fps.begin(), fps.end());
                out.rowCounts.push_back(dv.count);
            }
            // Each flipped placement toggles the frame bit carried to the next row.
            flipped = static_cast<uint8_t>(flipped ^ (placement.flipped == 1 ? 1 : 0));
        }
    } else {
        for (size_t i = 0; i < steps.size(); ++i) {
            const Profile& before = i == 0 ? P[static_cast<size_t>(result)] : profiles[i - 1];
            extractN0Step(spec, L2kBorder::copy(before), L2kBorder::copy(profiles[i]), dvOf(steps[i]), doorFirst,
                          withFootprints, out.footprints, withGaps, out.sideGaps, flipped);
        }
    }
    // Merges the gaps collected from all rows.
    if (withGaps) normalizeSideGaps(out.sideGaps);
    out.step.toFrame = flipped;
}
