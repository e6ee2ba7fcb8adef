#include "shipfiles/sku_master.h"

#include <stdexcept>

#include "core/text.h"
#include "masters/tkey_cells.h"
#include "solver/skeleton/global_resets.h"
#include "solver/recipes/box_type.h"
#include "workbook/exl.h"

SkuMaster theSkuMaster;

namespace {

// The global reset empties the SKU master with the SKU quantities.
const bool kSkuResetRegistered = registerResetListener(ResetStep::SkuQtyMaster, [] { theSkuMaster.clear(); });

}  // namespace

namespace {

// Header cells are searched in row 0, columns 0..100.
constexpr int32_t kLastHeaderCol = 100;

[[noreturn]] void throwWide(const WStr& message) { throw std::runtime_error(wstrToUtf8(message)); }

int32_t findColumn(const Exl& sheet, const std::vector<WStr>& synonyms) {
    return sheet.findTextColumn(synonyms, 0, kLastHeaderCol).value_or(-1);
}

int32_t requireColumn(const Exl& sheet, const std::vector<WStr>& synonyms, const WStr& name) {
    const int32_t col = findColumn(sheet, synonyms);
    if (col < 0) throwWide(u"Skus sheet is missing required column: " + name);
    return col;
}

WStr rowText(int32_t r) { return intText(r + 1, false, 1); }

// The box type of sheet row r; a size or weight that is not above 0 throws.
uint32_t rowBoxType(const Exl& sheet, int32_t r, const SkuColumns& c) {
    const bool upright = sheet.getBool(r, c.upright);
    const int32_t weight = sheet.getInt(r, c.weight);
    const int32_t l = sheet.getShort(r, c.length);
    const int32_t w = sheet.getShort(r, c.width);
    const int32_t h = sheet.getShort(r, c.height);
    if (l <= 0 || w <= 0 || h <= 0 || weight <= 0) {
        throwWide(u"Skus row " + rowText(r) + u" has invalid L/W/H/Wt: " + intText(l, false, 0) + u"x" +
                  intText(w, false, 0) + u"x" + intText(h, false, 0) + u", " + intText(weight, false, 0) + u"g");
    }
    return internTKey(makeTKey(static_cast<int16_t>(l), static_cast<int16_t>(w), static_cast<int16_t>(h), weight,
                               upright, true));
}

}  // namespace

SkuColumns skuColumns(const Exl& sheet) {
    SkuColumns c;
    c.seq = findColumn(sheet, {u"序号", u"Seq", u"No"});
    c.fullName = requireColumn(sheet, {u"产品名称", u"id9cn", u"FullName", u"Full Name"}, u"产品名称");
    c.shortName = requireColumn(sheet, {u"中文简称", u"id5cn", u"ShortName", u"Short Name"}, u"中文简称");
    c.length = requireColumn(sheet, {u"长mm", u"长/mm", u"Length mm", u"Length/mm"}, u"长mm");
    c.width = requireColumn(sheet, {u"宽mm", u"宽/mm", u"Width mm", u"Width/mm"}, u"宽mm");
    c.height = requireColumn(sheet, {u"高mm", u"高/mm", u"Height mm", u"Height/mm"}, u"高mm");
    c.weight = requireColumn(sheet, {u"每箱重量g", u"重量g", u"重量/g", u"Weight g", u"Weight/g", u"Wt g", u"Wt/g"},
                             u"每箱重量g");
    c.upright = requireColumn(sheet,
                              {u"只平放", u"保持朝上", u"朝上", u"上", u"UprightOnly", u"Upright Only", u"Upright",
                               u"upright"},
                              u"只平放");
    c.boxCount = findColumn(sheet, {u"出货箱数", u"ShipmentBoxCount", u"Shipment Box Count", u"Qty", u"Quantity"});
    return c;
}

void SkuMaster::clear() {
    skus.clear();
    size = 0;
}

void SkuMaster::push(const Sku& sku) {
    skus.push_back(sku);
    if (skus.back().jSku == -1) skus.back().jSku = static_cast<int32_t>(skus.size()) - 1;
    size = static_cast<int32_t>(skus.size());
}

int32_t SkuMaster::findByFullName(const WStr& fullName) const {
    for (size_t i = 0; i < skus.size(); ++i)
        if (skus[i].id9cn == fullName) return static_cast<int32_t>(i);
    return -1;
}

void SkuMaster::readSkus(const Exl& sheet) {
    clear();
    const SkuColumns c = skuColumns(sheet);
    for (int32_t r = 1; sheet.hasData(r, c.fullName); ++r) {
        Sku sku;
        sku.id9cn = sheet.getText(r, c.fullName);
        sku.id5cn = sheet.getText(r, c.shortName);
        if (sku.id5cn.empty()) throwWide(u"Skus row " + rowText(r) + u" is missing 中文简称");
        sku.jT = static_cast<int32_t>(rowBoxType(sheet, r, c));
        push(sku);
    }
}
