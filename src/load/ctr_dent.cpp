/*
 * Compares, lays out and stores a container's nose obstacle: equality checks shape and extras,
 * obstacles turns the border into floor rectangles, and read/write map the fields to eight sheet
 * cells.
 */
#include "load/ctr_dent.h"

#include "solver/skeleton/ba_head.h"
#include "workbook/exl.h"

bool CtrDent::operator==(const CtrDent& other) const {
    return L2kBorder::sameShape(border(), other.border()) && qDentAtRight == other.qDentAtRight &&
           qDentExtra == other.qDentExtra && weightDeduction == other.weightDeduction;
}

std::map<uint32_t, Rect4> CtrDent::obstacles() const {
    std::map<uint32_t, Rect4> out;
    // a is the full width the obstacle spans, so the shallow part's rectangle covers the whole
    // floor width.
    const int16_t a = static_cast<int16_t>(protrudeW + dentW);
    if (border().hasDent()) {
        out.emplace(nextIib(), Rect4(0, 0, a, dentZ));
        const Rect4 deep = qDentAtRight != 0 ? Rect4(dentW, dentZ, a, protrudeZ) : Rect4(0, dentZ, protrudeW, protrudeZ);
        out.emplace(nextIib(), deep);
    } else {
        out.emplace(nextIib(), Rect4(0, 0, a, protrudeZ));
    }
    return out;
}

int32_t CtrDent::read(const Exl& sheet, int32_t row, int32_t c) {
    L2kBorder b;
    // The border comes from the legacy columns, which rebuild protrudeW from the stored area; the
    // three following cells are plain settings.
    L2kBorder::readLegacyColumns(b, sheet, row, c);
    protrudeW = b.protrudeW;
    protrudeZ = b.protrudeZ;
    dentW = b.dentW;
    dentZ = b.dentZ;
    qDentAtRight = sheet.getBool(row, c + 5) ? 1 : 0;
    qDentExtra = sheet.getBool(row, c + 6) ? 1 : 0;
    weightDeduction = sheet.getInt(row, c + 7);
    return weightDeduction;
}

void CtrDent::write(Exl& sheet, int32_t row, int32_t c) const {
    L2kBorder::writeLegacyColumns(border(), sheet, row, c);
    sheet.setYesNo(row, c + 5, qDentAtRight != 0);
    sheet.setYesNo(row, c + 6, qDentExtra != 0);
    sheet.setInt(row, c + 7, weightDeduction);
}
