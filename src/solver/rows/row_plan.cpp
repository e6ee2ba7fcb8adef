/*
 * Moves placed-column positions between workbook cells, floor rectangles and placed units;
 * theDMaster supplies a D's extent in an orientation, or the orientation that matches a
 * rectangle's size.
 */
#include "solver/rows/row_plan.h"

#include "solver/rows/dv_row.h"
#include "solver/stacks/d_master.h"
#include "workbook/exl.h"

void BlockPos::writeCells(Exl& sheet, int32_t row, int32_t c) const {
    sheet.setShort(row, c, x0);
    sheet.setShort(row, c + 1, z0);
    sheet.setShort(row, c + 2, x1);
    sheet.setShort(row, c + 3, z1);
    sheet.setShort(row, c + 4, y);
}

BlockPos BlockPos::readCells(const Exl& sheet, int32_t row, int32_t c) {
    // Each cell is rounded and narrowed to 16 bits.
    auto cell = [&](int32_t k) { return static_cast<int16_t>(sheet.getRounded(row, c + k)); };
    BlockPos p{cell(0), cell(1), cell(2), cell(3), 0};
    if (!sheet.isEnd(row, c + 5)) p.y = cell(4);
    return p;
}

void DvFootprint::assign(uint32_t jd_, uint8_t orient_, const Xzy& p) {
    const Xz e = theDMaster.get(jd_).extentIn(orient_);
    jd = jd_;
    orient = orient_;
    // The far corner is the low corner plus the D's extent in this orientation, so the rectangle
    // matches the orientation stored with it.
    pos = BlockPos{p.x, p.z, static_cast<int16_t>(p.x + e.x), static_cast<int16_t>(p.z + e.z), p.y};
}

uint8_t DvFootprint::orientationOf(uint32_t jd, const Rect4& r) {
    const D& d = theDMaster.get(jd);
    const Xz size(r.x1 - r.x0, r.z1 - r.z0);
    // An exact size match wins; the fallback returns a code the D allows, whether or not its
    // extent has that size.
    for (const FootprintItem& item : d.fpList)
        if (item.extent == size) return item.orient;
    for (uint8_t o = 0; o < 6; ++o)
        if (d.orients.has(o)) return o;
    return 0;
}

DvFootprint DvFootprint::fromRect(uint32_t jd, const Rect4& r, int16_t y) {
    return DvFootprint(jd, orientationOf(jd, r), BlockPos::fromRect(r, y));
}

std::vector<Rect4> DvFootprint::rects(const std::vector<DvFootprint>& list) {
    std::vector<Rect4> out;
    out.reserve(list.size());
    for (const DvFootprint& f : list) out.push_back(f.rect());
    return out;
}

std::vector<DvFootprint> DvFootprint::fromUnits(const std::vector<RowUnit>& units) {
    std::vector<DvFootprint> out;
    out.reserve(units.size());
    for (const RowUnit& u : units)
        out.emplace_back(u.unit.jd, u.unit.orient, Xzy{u.unit.x, u.unit.z, u.unit.y});
    return out;
}

PlacedUnit DvFootprint::toUnit() const { return PlacedUnit{pos.x0, pos.z0, pos.y, orient, jd}; }
