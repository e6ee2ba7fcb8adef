// One row of the unit columns in and out: EMaster::internPalletRow and
// E::writePalletRow.
#include <cmath>
#include <cstdint>
#include <numeric>
#include <stdexcept>

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/error_texts.h"
#include "masters/e_master.h"
#include "masters/pallet_columns.h"
#include "core/debug_log.h"
#include "core/num_max.h"
#include "solver/stacks/d_master.h"
#include "workbook/exl.h"

namespace {

bool columnSet(int32_t col) { return col >= 0 && col != kExlUnset; }

int32_t thousandths(const Exl& sheet, int32_t row, int32_t col) {
    if (!columnSet(col)) return 0;
    return static_cast<int32_t>(std::llround(sheet.getNumber(row, col) * 1000.0));
}

// The split-pallet sub-units of a gort row: the smaller split first, then
// the full unit, each counting pieces in groups of gcd(m, o).
std::vector<EySubUnit> gortSubUnits(const Exl& sheet, int32_t row, int32_t unit, int32_t ncp, int16_t height,
                                    int32_t weight) {
    const PalletColumnSlots& s = thePalletColumns;
    const int32_t m = sheet.getInt(row, s.split1CountCol);
    const int32_t o = sheet.getInt(row, s.split2CountCol);
    // Without two split counts there is nothing to split into: the row reads
    // as a unit that does not split.
    if (m <= 0 || o <= 0) return {};
    const Len hm = sheet.readLen(row, s.split1HeightCol, unit, kRoleOccupiedExtent);
    const Len ho = sheet.readLen(row, s.split2HeightCol, unit, kRoleOccupiedExtent);
    const int32_t g = std::gcd(m, o);
    // A sub-unit weighs its pieces + 1, in unsigned arithmetic: a count read
    // as 2147483647 (an infinite or larger cell) weighs 2147483648.
    const auto sub = [](Len h, int32_t pieces, int32_t groups) {
        return EySubUnit{h, static_cast<uint32_t>(pieces) + 1u, static_cast<uint8_t>(groups)};
    };
    std::vector<EySubUnit> out;
    if (m / g == o / g) {
        out.push_back(sub(hm, m, m / g));
    } else if (m <= o) {
        out.push_back(sub(hm, m, m / g));
        out.push_back(sub(ho, o, o / g));
    } else {
        out.push_back(sub(ho, o, o / g));
        out.push_back(sub(hm, m, m / g));
    }
    out.push_back(EySubUnit{height, static_cast<uint32_t>(weight), static_cast<uint8_t>(ncp / g)});
    return out;
}

// A gort (or J7) unit weighs its pieces + 1 and its pallet baseWeight. A
// count whose unit and pallet together pass 32 bits (an infinite or larger
// cell reads as 2147483647) is refused, naming the workbook, the row and the
// cell as written, rather than wrapped into a negative weight.
void requireCountThatWeighs(const Exl& sheet, int32_t row, int32_t ncp, int32_t baseWeight) {
    if (int64_t{ncp} + 1 + baseWeight <= INT32_MAX) return;
    const int32_t col = thePalletColumns.qtyCol;
    const WStr r = intText(row + 1, false, 1);
    const WStr most = intText(INT32_MAX - 1 - baseWeight, false, 1);
    const WStr header = sheet.getText(0, col);
    const WStr cell = sheet.getText(row, col);
    const WStr detail =
        theAccountProfile.chineseUi
            ? u"第 " + r + u" 行的" + header + u"“" + cell + u"”超出一托能计的件数（最多 " + most + u"）。"
            : u"row " + r + u", " + header + u" \"" + cell + u"\": more pieces than a unit can count (at most " + most +
                  u").";
    throwRuntimeError(
        masterdataReadFailure(ExlRef(sheet.path(), sheet.sheetIndex()), u"产品表", u"article master", detail));
}

}  // namespace

int32_t EMaster::internPalletRow(const Exl& sheet, int32_t row, int32_t unit) {
    const PalletColumnSlots& s = thePalletColumns;
    const AccountProfile& p = theAccountProfile;
    const int32_t ncp = p.isH7 || p.isJ7 ? 1 : sheet.getInt(row, s.qtyCol);
    if (ncp <= 0) return -1;
    const Len length = readLenOrCm(sheet, row, s.lengthCol, unit, kRoleOccupiedExtent);
    const Len width = readLenOrCm(sheet, row, s.widthCol, unit, kRoleOccupiedExtent);
    const Len height = readLenOrCm(sheet, row, s.heightCol, unit, kRoleOccupiedExtent);
    if (length == 0 || width == 0 || height == 0) return -1;

    int32_t weight, capacity, baseWeight;
    if (p.isGort || p.isJ7) {
        baseWeight = 1;
        requireCountThatWeighs(sheet, row, ncp, baseWeight);
        weight = ncp + 1;
        capacity = 1000000;
    } else {
        weight = p.needWeightColumn ? thousandths(sheet, row, s.weightCol) : 1;
        if (!p.needCapacityColumn)
            capacity = 0x5ffffffd;
        else
            capacity = columnSet(s.capacityCol) ? thousandths(sheet, row, s.capacityCol) : 0x3fffffff;
        baseWeight = p.needPalletWeightColumn ? thousandths(sheet, row, s.palletWeightCol) : 0;
    }
    Len baseHeight = 0;
    if (p.needPalletHeightColumn && columnSet(s.palletHeightCol) && !sheet.isEmpty(row, s.palletHeightCol))
        baseHeight = sheet.readLen(row, s.palletHeightCol, unit, kRoleOccupiedExtent);
    const uint8_t allowThreeRow = p.isForp && s.allowThreeRowCol >= 0 ? sheet.getBool(row, s.allowThreeRowCol) : 0;
    const OrientedFootprint footprint(length, width, OrientSet{3}, allowThreeRow);

    WStr rule;
    std::vector<EySubUnit> subUnits;
    if (!p.isGort) {
        rule = s.splitRuleCol < 0 ? WStr() : sheet.getText(row, s.splitRuleCol);
        if (rule.empty()) rule = u"1";
    } else if (!sheet.getBool(row, s.isSplitCol)) {
        rule = u"1";
    } else {
        subUnits = gortSubUnits(sheet, row, unit, ncp, height, weight);
        if (subUnits.empty()) rule = u"1";
    }
    try {
        return intern(ncp, height, weight, capacity, baseHeight, baseWeight, footprint, rule, subUnits);
    } catch (const std::invalid_argument& e) {
        // One row's bad split rule must not end the read of the sheet.
        debugLog(u"Unit row " + intText(row + 1, false, 1) + u" skipped: split rule \"" + rule + u"\": " +
                 utf8ToWStr(e.what()));
        return -1;
    }
}

void E::writePalletRow(Exl& sheet, int32_t row, int32_t unit, bool keepText) const {
    const PalletColumnSlots& s = thePalletColumns;
    const AccountProfile& p = theAccountProfile;
    const Ey& ey = gEEy(*this);
    const D& d = gED(*this);
    if (!p.isH7 && s.qtyCol >= 0) sheet.setInt(row, s.qtyCol, ey.ncp);
    if (s.lengthCol >= 0) sheet.writeLen(row, s.lengthCol, d.baseLength(), unit, kRoleOccupiedExtent, keepText);
    if (s.widthCol >= 0) sheet.writeLen(row, s.widthCol, d.baseWidth(), unit, kRoleOccupiedExtent, keepText);
    if (s.heightCol >= 0) sheet.writeLen(row, s.heightCol, ey.height, unit, kRoleOccupiedExtent, keepText);
    if (p.needWeightColumn) sheet.setThousandths(row, s.weightCol, ey.weight);
    if (p.needCapacityColumn) sheet.setThousandths(row, s.capacityCol, ey.capacity);
    if (p.needPalletHeightColumn && s.palletHeightCol >= 0)
        sheet.writeLen(row, s.palletHeightCol, ey.baseHeight, unit, kRoleOccupiedExtent, keepText);
    if (p.needPalletWeightColumn) sheet.setThousandths(row, s.palletWeightCol, ey.baseWeight);
    if (p.isForp && s.allowThreeRowCol >= 0) sheet.setYesNo(row, s.allowThreeRowCol, d.qPitchException != 0);
}
