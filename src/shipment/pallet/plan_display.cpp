// The display layout of a pallet plan: every load side by side on one plane.
// Offsets, frames and the envelope are computed in 32 bits and held to the
// 16-bit range of the records, so that a plan of many pallets (past some 280
// pallets of 1200 mm) or the envelope's margin cannot wrap a cell onto the
// other side of the plane.
#include <algorithm>
#include <limits>

#include "shipment/pallet/pallet.h"
#include "solver/skeleton/ba.h"

namespace {

// Cells stand 200 apart, six to a row, and the envelope gets 500 of margin on every side.
constexpr int32_t kCellGap = 200;
constexpr int32_t kCellsPerRow = 6;
constexpr int32_t kEnvelopeMargin = 500;

// Clamps to the int16 range, so an out-of-range coordinate sticks at the range's edge instead of
// wrapping to the other side.
int16_t held(int64_t v) {
    return static_cast<int16_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// Rect4::fromSigned in 32 bits, held to the 16-bit range.
Rect4 signedRect(Xz p, int32_t dx, int32_t dz) {
    // A negative size runs the rectangle back from p. Example: p.x = 100 and dx = -300 give x0 =
    // -200 and x1 = 100.
    const int32_t xa = int32_t{p.x} + dx;
    const int32_t za = int32_t{p.z} + dz;
    return Rect4(held(dx < 0 ? xa : p.x), held(dz < 0 ? za : p.z), held(dx < 0 ? p.x : xa), held(dz < 0 ? p.z : za));
}

Rect4 shiftedRect(const Rect4& r, Xz d) {
    return Rect4(held(int32_t{r.x0} + d.x), held(int32_t{r.z0} + d.z), held(int32_t{r.x1} + d.x),
                 held(int32_t{r.z1} + d.z));
}

Cuboid shiftedFloor(const Cuboid& c, Xz d) {
    return Cuboid(held(int32_t{c.x0} + d.x), held(int32_t{c.z0} + d.z), c.y0, held(int32_t{c.x1} + d.x),
                  held(int32_t{c.z1} + d.z), c.y1);
}

}  // namespace

// The cell's pallet outline: its spec's x by z placed at the cell offset.
Rect4 PltCell::frame() const { return signedRect(offset, spec.x, spec.z); }

// Row index steps along x and column along z, each pitch being the gap plus the largest pallet
// size on that axis. Rows are centred about 0 in x, and each row's cells about 0 in z, the last
// row by its own count k. Example: 8 loads with pitch 1200 give rows = 2; row 1 has k = 2, with
// cells at z = -600 and 600.
std::vector<PltCell> PltLoadPlan::displayCells() const {
    std::vector<PltCell> cells;
    const int32_t n = static_cast<int32_t>(pltLoads.size());
    if (n == 0) return cells;
    int32_t maxX = spec.x;
    int32_t maxZ = spec.z;
    for (const PltLoad& load : pltLoads) {
        maxX = std::max<int32_t>(maxX, load.spec.x);
        maxZ = std::max<int32_t>(maxZ, load.spec.z);
    }
    const int64_t pitchX = kCellGap + maxX;
    const int64_t pitchZ = kCellGap + maxZ;
    const int32_t rows = (n + kCellsPerRow - 1) / kCellsPerRow;
    cells.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t row = i / kCellsPerRow;
        const int32_t column = i % kCellsPerRow;
        const int32_t k = row == rows - 1 ? n - kCellsPerRow * row : kCellsPerRow;
        PltCell cell;
        cell.loadIndex = static_cast<uint32_t>(i);
        cell.spec = pltLoads[static_cast<size_t>(i)].spec;
        cell.offset.x = held(row * pitchX - ((rows - 1) * pitchX) / 2);
        cell.offset.z = held(column * pitchZ - ((k - 1) * pitchZ) / 2);
        cells.push_back(cell);
    }
    return cells;
}

// Copies every load's blocks into one map with new ids from 0 in cell order, each moved by its
// cell offset. When refs is given, its entry at each new id records the load index and original
// iib.
BaMap PltLoadPlan::displayBaMap(std::vector<PltBaRef>* refs) const {
    if (refs) refs->clear();
    BaMap out;
    for (const PltCell& cell : displayCells()) {
        for (const auto& [iib, ba] : pltLoads[cell.loadIndex].baMap) {
            const uint32_t viewId = static_cast<uint32_t>(out.size());
            Ba copy = ba;
            copy.iib = viewId;
            BlockPos& pos = copy.pos();
            const Rect4 moved = shiftedRect(pos.rect(), cell.offset);
            pos = BlockPos::fromRect(moved, pos.y);
            out.emplace(viewId, std::move(copy));
            if (refs) refs->push_back(PltBaRef{static_cast<int32_t>(cell.loadIndex), static_cast<int32_t>(iib)});
        }
    }
    return out;
}

std::vector<DisplayS8> PltLoadPlan::seqS8s(size_t index) const {
    std::vector<DisplayS8> out;
    // An index past layerSeqs gives no records. displayS8s passes a pltLoads index here, so the
    // two vectors are read by the same index.
    if (index >= layerSeqs.size()) return out;
    for (const PltLayer& layer : layerSeqs[index].layers) {
        std::vector<DisplayS8> part = layer.displayS8s();
        out.insert(out.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    return out;
}

std::vector<DisplayS8> PltLoadPlan::displayS8s() const {
    std::vector<DisplayS8> out;
    for (const PltCell& cell : displayCells()) {
        for (DisplayS8& rec : seqS8s(cell.loadIndex)) {
            // Only x and z are moved; the box keeps its heights.
            rec.box.box = shiftedFloor(rec.box.box, cell.offset);
            out.push_back(std::move(rec));
        }
    }
    return out;
}

// The union of all cell frames, moved blocks and moved carton footprints, widened by the margin
// and held to 16 bits. A plan without loads gives a default Rect4.
Rect4 PltLoadPlan::displayEnvelope() const {
    const std::vector<PltCell> cells = displayCells();
    if (cells.empty()) return Rect4();
    Rect4 env = cells.front().frame();
    for (const PltCell& cell : cells) {
        env.grow(cell.frame());
        for (const auto& [iib, ba] : pltLoads[cell.loadIndex].baMap)
            env.grow(shiftedRect(ba.cPos().rect(), cell.offset));
        for (const DisplayS8& rec : seqS8s(cell.loadIndex))
            env.grow(shiftedRect(rec.box.box.footprint(), cell.offset));
    }
    return Rect4(held(int32_t{env.x0} - kEnvelopeMargin), held(int32_t{env.z0} - kEnvelopeMargin),
                 held(int32_t{env.x1} + kEnvelopeMargin), held(int32_t{env.z1} + kEnvelopeMargin));
}
