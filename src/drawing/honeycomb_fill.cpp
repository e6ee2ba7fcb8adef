#include "drawing/honeycomb_fill.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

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

// The obstacles of the nose and door gaps, found by their x and y extent:
// a grid of cells across x and y, each listing the obstacles whose closed
// extent touches it (an obstacle that would touch more than 64 cells is
// listed apart and tried for every box). Obstacles of one box are kept once
// with their number, as they give one gap. A gap query tries only the
// obstacles listed in the cells the box touches, a superset of those that
// overlap it across x and y, so the gap is the one a walk over all
// obstacles finds.
class GapObstacles {
public:
    explicit GapObstacles(const std::map<uint32_t, std::vector<SpaceUnitBox>>& boxes) {
        int64_t sx = 0, sy = 0, n = 0;
        for (const auto& [id, list] : boxes)
            for (const SpaceUnitBox& b : list) {
                sx += int64_t{b.box.x1} - b.box.x0;
                sy += int64_t{b.box.y1} - b.box.y0;
                ++n;
            }
        cellX_ = n > 0 ? std::max<int64_t>(1, sx / n) : 1000;
        cellY_ = n > 0 ? std::max<int64_t>(1, sy / n) : 1000;
    }

    // An obstacle; a unit box names its block and index, so that its own
    // gap query can leave it out.
    void add(const Cuboid& box, bool unitBox, uint32_t block, size_t index) {
        const auto [at, added] = byBox_.emplace(boxKey(box), entries_.size());
        if (!added) {
            ++entries_[at->second].count;
            return;
        }
        entries_.push_back(Entry{box, unitBox, block, index, 1});
        const uint32_t e = static_cast<uint32_t>(entries_.size() - 1);
        const int64_t ax = cellOf(box.x0, cellX_), bx = cellOf(box.x1, cellX_);
        const int64_t ay = cellOf(box.y0, cellY_), by = cellOf(box.y1, cellY_);
        if ((bx - ax + 1) * (by - ay + 1) > 64) {
            wide_.push_back(e);
            return;
        }
        for (int64_t x = ax; x <= bx; ++x)
            for (int64_t y = ay; y <= by; ++y) cells_[cellKey(x, y)].push_back(e);
    }

    // The smallest boxSideGap from r on the side (2 or 3) to any obstacle
    // but the unit box (block, index) itself, starting from gap.
    int32_t gap(const Cuboid& r, uint32_t block, size_t index, int side, int32_t gap) const {
        const auto visit = [&](uint32_t i) {
            const Entry& e = entries_[i];
            if (e.count == 1 && e.unitBox && e.block == block && e.index == index) return;
            gap = std::min<int32_t>(gap, boxSideGap(r, e.box, side));
        };
        const int64_t ax = cellOf(r.x0, cellX_), bx = cellOf(r.x1, cellX_);
        const int64_t ay = cellOf(r.y0, cellY_), by = cellOf(r.y1, cellY_);
        if ((bx - ax + 1) * (by - ay + 1) > 64) {
            // A box wider than the grid's cells: every obstacle.
            for (uint32_t i = 0; i < entries_.size(); ++i) visit(i);
            return gap;
        }
        for (int64_t x = ax; x <= bx; ++x)
            for (int64_t y = ay; y <= by; ++y) {
                const auto it = cells_.find(cellKey(x, y));
                if (it == cells_.end()) continue;
                for (uint32_t i : it->second) {
                    // An obstacle listed in several cells the box touches is
                    // tried in the first of them only.
                    const Cuboid& b = entries_[i].box;
                    if (std::max(ax, cellOf(b.x0, cellX_)) == x && std::max(ay, cellOf(b.y0, cellY_)) == y) visit(i);
                }
            }
        for (uint32_t i : wide_) visit(i);
        return gap;
    }

private:
    struct Entry {
        Cuboid box;
        bool unitBox = false;
        uint32_t block = 0;
        size_t index = 0;
        int32_t count = 0;  // obstacles of this box
    };

    static int64_t cellOf(int32_t v, int64_t cell) {
        return v >= 0 ? v / cell : -((-int64_t{v} + cell - 1) / cell);
    }
    static uint64_t cellKey(int64_t x, int64_t y) {
        return (static_cast<uint64_t>(x + (1 << 20)) << 32) | static_cast<uint64_t>(y + (1 << 20));
    }
    static std::array<int16_t, 6> boxKey(const Cuboid& b) { return {b.x0, b.z0, b.y0, b.x1, b.z1, b.y1}; }

    int64_t cellX_ = 1000, cellY_ = 1000;
    std::vector<Entry> entries_;
    std::map<std::array<int16_t, 6>, uint32_t> byBox_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
    std::vector<uint32_t> wide_;
};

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
    // The obstacles sideGap walks, found through a grid: the unit boxes, the
    // stacks already in the map and the fills; each new stack joins them.
    GapObstacles obstacles(boxes);
    for (const auto& [id, list] : boxes)
        for (size_t k = 0; k < list.size(); ++k) obstacles.add(list[k].box, true, id, k);
    for (const auto& [id, perBox] : honeycombs)
        for (const auto& list : perBox)
            for (const HoneycombPlacement& h : list) obstacles.add(h.box, false, 0, 0);
    for (const auto& [id, list] : fills)
        for (const DunnagePlacement& f : list) obstacles.add(f.box, false, 0, 0);
    const Cuboid& inner = spec.innerBox;
    for (const auto& [id, list] : boxes) {
        for (size_t k = 0; k < list.size(); ++k) {
            const Cuboid& box = list[k].box;
            for (int side : {2, 3}) {
                std::vector<HoneycombPlacement>& own = honeycombs[id][k];
                const int32_t wall = side == 2 ? int32_t{box.z0} - inner.z0 : int32_t{inner.z1} - box.z1;
                const auto g = static_cast<int16_t>(obstacles.gap(box, id, k, side, wall));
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
                obstacles.add(placed.box, false, 0, 0);
            }
        }
    }
    return honeycombs;
}
