/*
 * Computes floor lengths of profiles and a beam's best slot, gathers cut lines, orders floor
 * rectangles for drawing, tests points against blocks, recasts an N0 step as the legacy step
 * record, and builds the straight profile step. ProfileBeam's lzMin and lzMinSlot are derived from
 * its profiles and match them only after updateLzMin runs; fromDppBeam calls it once the profiles
 * are extracted.
 */
#include "solver/rows/floor_geometry.h"

#include <algorithm>
#include <map>

#include "config/settings.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/k7dpp/piece_set.h"
#include "solver/rows/n0_step.h"

int16_t floorLengthOf(const Profile& p) {
    // Only the depths of the first runCount bands count; a profile with no runs has length 0.
    const int runs = Profile::runCount(p);
    int16_t d = 0;
    if (runs >= 1) d = std::max(d, p.d0);
    if (runs >= 2) d = std::max(d, p.d1);
    if (runs >= 3) d = std::max(d, p.d2);
    return d;
}

std::pair<int16_t, int32_t> lzMinOf(const std::vector<Profile>& profiles) {
    int16_t best = kNoFloorLength;
    int32_t slot = 0;
    for (size_t i = 0; i < profiles.size(); ++i) {
        const int16_t d = floorLengthOf(profiles[i]);
        // The first profile is always taken, and later ones replace it only when strictly shorter,
        // so ties keep the earliest index: lengths 900, 700, 700 give (700, 1).
        if (i == 0 || d < best) {
            best = d;
            slot = static_cast<int32_t>(i);
        }
    }
    return {best, slot};
}

void ProfileBeam::updateLzMin() { std::tie(lzMin, lzMinSlot) = lzMinOf(profiles); }

void CutLines::addRect(const Rect4& r) {
    xs.push_back(r.x0);
    xs.push_back(r.x1);
    zs.push_back(r.z0);
    zs.push_back(r.z1);
}

std::vector<int32_t> floorDrawOrder(const std::vector<std::pair<Rect4, int32_t>>& items) {
    std::map<int32_t, Rect4> left;
    // The map orders ids ascending; a repeated id overwrites its earlier rectangle.
    for (const auto& [rect, id] : items) left[id] = rect;
    std::vector<int32_t> order;
    order.reserve(left.size());
    while (!left.empty()) {
        auto pick = left.end();
        for (auto s = left.begin(); s != left.end() && pick == left.end(); ++s) {
            bool blocked = false;
            for (auto r = left.begin(); r != left.end() && !blocked; ++r)
                blocked = r != s && r->second.x0 < s->second.x1 && r->second.z0 < s->second.z1;
            if (!blocked) pick = s;
        }
        // Every remaining rectangle is blocked, so the fallback picks by squared distance (in 64
        // bits) from the common low corner; strict < keeps the smaller id on ties. Each pass
        // erases one id, so the loop ends.
        if (pick == left.end()) {
            int cx = left.begin()->second.x0, cz = left.begin()->second.z0;
            for (const auto& [id, r] : left) {
                cx = std::min<int>(cx, r.x0);
                cz = std::min<int>(cz, r.z0);
            }
            int64_t best = -1;
            for (auto it = left.begin(); it != left.end(); ++it) {
                const int64_t dx = it->second.x0 - cx, dz = it->second.z0 - cz;
                const int64_t dist = dx * dx + dz * dz;
                if (best < 0 || dist < best) {
                    best = dist;
                    pick = it;
                }
            }
        }
        order.push_back(pick->first);
        left.erase(pick);
    }
    return order;
}

bool liesOn(const Xzy& p, const BlockPos& b) {
    return p.y == b.y && b.x0 <= p.x && p.x <= b.x1 && b.z0 <= p.z && p.z <= b.z1;
}

bool legacyStepOf(const L2kBorder& border, const DV& dv, Xz extent, bool doorFirst, const CtrSpec& spec,
                  LegacyStep& out) {
    LegacyStep step;
    if (!stepN0(spec, border, dv, extent, doorFirst, step.child, step.annotation)) return false;
    const int b = extent.z;
    // Route and side are set only when the border has a protruding or dented band; otherwise side
    // keeps its default 2 (empty floor).
    if (border.protrudeZ != 0 || border.dentZ > 0) {
        if (step.child.protrudeZ >= border.protrudeZ + b) {
            step.route = 1;
        } else {
            const int h = border.dentDepth();
            if (border.dentZ > 0)
                step.side = b > h ? 1 : 0;
            else
                step.side = (doorFirst ? b >= h : b > h) ? 3 : 2;
        }
    }
    out = step;
    return true;
}

ProfileBeam ProfileBeam::fromDppBeam(PieceSet& beam, std::vector<uint32_t> sourceHandles) {
    ProfileBeam out;
    std::vector<int8_t> slots;
    beam.extract(out.profiles, slots);
    out.handles.reserve(slots.size());
    for (int8_t slot : slots) {
        // The slot byte is read unsigned; a slot with no entry in sourceHandles gets 0xFFFFFFFF.
        const size_t i = static_cast<uint8_t>(slot);
        out.handles.push_back(i < sourceHandles.size() ? sourceHandles[i] : 0xFFFFFFFFu);
    }
    out.updateLzMin();
    return out;
}

ProfileStep straightProfileStep(int16_t startDepth, int16_t endDepth, int16_t width) {
    // Both ends use the settings' x clearance as the margin and an unflipped key.
    const int16_t margin = theSettings.clearance.xClearance.value;
    ProfileStep step;
    step.from = profileKey(L2kBorder::flat(width, startDepth), false, width, margin).profile;
    step.to = profileKey(L2kBorder::flat(width, endDepth), false, width, margin).profile;
    return step;
}
