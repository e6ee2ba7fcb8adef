#include "drawing/honeycomb_fill.h"

#include <algorithm>

#include "config/settings.h"
#include "drawing/space_loss.h"
#include "masterdata/honeycomb_master.h"

namespace {

constexpr int16_t kNoGap = 32767;

bool yOverlap(const Cuboid& r, const Cuboid& p) { return r.y0 < p.y1 && p.y0 < r.y1; }
bool xOverlap(const Cuboid& r, const Cuboid& p) { return r.x0 < p.x1 && p.x0 < r.x1; }
bool zOverlap(const Cuboid& r, const Cuboid& p) { return r.z0 < p.z1 && p.z0 < r.z1; }

// A stack already in the box's own list lies on this side of the box.
bool qSideTaken(const std::vector<HoneycombPlacement>& own, const Cuboid& box, int side) {
    for (const HoneycombPlacement& h : own) {
        if (side == 2 && h.box.z1 <= box.z0) return true;
        if (side == 3 && h.box.z0 >= box.z1) return true;
    }
    return false;
}

}  // namespace

std::vector<Cuboid> HoneycombPlacement::panelBoxes() const {
    std::vector<Cuboid> out;
    if (count <= 0) return out;
    out.reserve(static_cast<size_t>(count));
    const bool alongZ = orientation == 2;
    const int32_t span = alongZ ? int32_t{box.z1} - box.z0 : int32_t{box.x1} - box.x0;
    const int32_t t = span / count;
    for (int32_t k = 0; k < count; ++k) {
        Cuboid c = box;
        if (alongZ) {
            c.z0 = static_cast<int16_t>(box.z0 + k * t);
            c.z1 = static_cast<int16_t>(c.z0 + t);
        } else {
            c.x0 = static_cast<int16_t>(box.x0 + k * t);
            c.x1 = static_cast<int16_t>(c.x0 + t);
        }
        out.push_back(c);
    }
    return out;
}

std::vector<Rect4> HoneycombPlacement::panelRects() const {
    std::vector<Rect4> out;
    for (const Cuboid& c : panelBoxes()) out.push_back(c.footprint());
    return out;
}

int16_t boxSideGap(const Cuboid& r, const Cuboid& p, int side) {
    switch (side) {
        case 0:
            if (r.x0 >= p.x1 && yOverlap(r, p) && zOverlap(r, p)) return static_cast<int16_t>(r.x0 - p.x1);
            break;
        case 1:
            if (p.x0 >= r.x1 && yOverlap(r, p) && zOverlap(r, p)) return static_cast<int16_t>(p.x0 - r.x1);
            break;
        case 2:
            if (r.z0 >= p.z1 && xOverlap(r, p) && yOverlap(r, p)) return static_cast<int16_t>(r.z0 - p.z1);
            break;
        case 3:
            if (p.z0 >= r.z1 && xOverlap(r, p) && yOverlap(r, p)) return static_cast<int16_t>(p.z0 - r.z1);
            break;
        default: break;
    }
    return kNoGap;
}

int16_t SpaceModel::sideGap(uint32_t block, size_t box, int side) const {
    const Cuboid& r = boxes.at(block).at(box).box;
    const Cuboid& inner = spec.innerBox;
    int32_t gap = kNoGap;
    switch (side) {
        case 0: gap = int32_t{r.x0} - inner.x0; break;
        case 1: gap = int32_t{inner.x1} - r.x1; break;
        case 2: gap = int32_t{r.z0} - inner.z0; break;
        case 3: gap = int32_t{inner.z1} - r.z1; break;
        default: return kNoGap;
    }
    for (const auto& [id, list] : boxes)
        for (size_t k = 0; k < list.size(); ++k) {
            if (id == block && k == box) continue;
            gap = std::min<int32_t>(gap, boxSideGap(r, list[k].box, side));
        }
    for (const auto& [id, perBox] : honeycombs)
        for (const auto& list : perBox)
            for (const HoneycombPlacement& h : list) gap = std::min<int32_t>(gap, boxSideGap(r, h.box, side));
    for (const auto& [id, list] : fills)
        for (const DunnagePlacement& f : list) gap = std::min<int32_t>(gap, boxSideGap(r, f.box, side));
    return static_cast<int16_t>(gap);
}

HoneycombMap SpaceModel::honeycombSideFill() {
    for (const auto& [id, list] : boxes) honeycombs[id].resize(list.size());
    const int32_t panel = theHoneycombMaster.thinnestIndex;
    const int16_t zGap = theSettings.gapFill.zGap.value;
    for (const auto& [id, list] : boxes) {
        for (size_t k = 0; k < list.size(); ++k) {
            const Cuboid& box = list[k].box;
            for (int side : {2, 3}) {
                std::vector<HoneycombPlacement>& own = honeycombs[id][k];
                const int16_t g = sideGap(id, k, side);
                if (g < zGap || qSideTaken(own, box, side)) continue;
                if (panel < 0) continue;
                const HoneycombPanel& p = theHoneycombMaster.at(panel);
                const int32_t t = p.thickness;
                if (t <= 0) continue;
                const int32_t count = g / t;
                if (count <= 0) continue;
                const Xzy size = p.extent(2);  // length along x, thickness along z, width up
                const int32_t regionZ0 = side == 2 ? int32_t{box.z0} - g : int32_t{box.z1};
                const int32_t dx = int32_t{box.x1} - box.x0;
                const int32_t w = std::min<int32_t>(dx, size.x);
                const int32_t x0 = box.x0 + (dx - w) / 2;
                const int32_t z0 = regionZ0 + (g - count * t) / 2;
                const int32_t y0 = box.y0;
                const int32_t h = std::min<int32_t>(int32_t{box.y1} - box.y0, size.y);
                HoneycombPlacement placed;
                placed.panel = panel;
                placed.count = count;
                placed.orientation = 2;
                placed.box = Cuboid(x0, z0, y0, x0 + w, z0 + count * t, y0 + h);
                own.push_back(placed);
            }
        }
    }
    return honeycombs;
}
