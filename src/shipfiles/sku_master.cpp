/*
 * Builds the J7 SKU master from sheets. skuColumns finds the header columns in row 0 by synonym,
 * and rowBoxKey turns a row's sizes and weight into a box-type key or throws. push keeps each jSku
 * and the size field in step with the vector. In the import, appendNewSkus copies unknown rows
 * into the master data sheet, readSkus reads that sheet back, and readQuantities maps box counts
 * onto those indexes. The comparators order ids by the names held in theSkuMaster and
 * theArtMaster.
 */
#include "shipfiles/sku_master.h"

#include <set>
#include <stdexcept>
#include <utility>

#include "core/text.h"
#include "masters/art_master.h"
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

// Returns the first header cell in row 0 that matches a synonym, else -1, so optional columns stay
// absent instead of throwing.
int32_t findColumn(const Exl& sheet, const std::vector<WStr>& synonyms) {
    return sheet.findTextColumn(synonyms, 0, kLastHeaderCol).value_or(-1);
}

int32_t requireColumn(const Exl& sheet, const std::vector<WStr>& synonyms, const WStr& name) {
    const int32_t col = findColumn(sheet, synonyms);
    if (col < 0) throwWide(u"Skus sheet is missing required column: " + name);
    return col;
}

WStr rowText(int32_t r) { return intText(r + 1, false, 1); }

// The box-type key of sheet row r; a size or weight that is not above 0
// throws.
TKey rowBoxKey(const Exl& sheet, int32_t r, const SkuColumns& c) {
    // All four values are read before the test so that one message reports them all, with the row
    // shown 1-based: r = 4 prints as "Skus row 5".
    const bool upright = sheet.getBool(r, c.upright);
    const int32_t weight = sheet.getInt(r, c.weight);
    const int32_t l = sheet.getShort(r, c.length);
    const int32_t w = sheet.getShort(r, c.width);
    const int32_t h = sheet.getShort(r, c.height);
    if (l <= 0 || w <= 0 || h <= 0 || weight <= 0) {
        throwWide(u"Skus row " + rowText(r) + u" has invalid L/W/H/Wt: " + intText(l, false, 0) + u"x" +
                  intText(w, false, 0) + u"x" + intText(h, false, 0) + u", " + intText(weight, false, 0) + u"g");
    }
    return makeTKey(static_cast<int16_t>(l), static_cast<int16_t>(w), static_cast<int16_t>(h), weight, upright, true);
}

}  // namespace

// Required columns are tried in this order, so when several are missing the message names the
// first (产品名称 before 长mm).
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

const T& Sku::t() const { return theTMaster.at(static_cast<uint32_t>(jT)); }

void SkuMaster::clear() {
    skus.clear();
    size = 0;
}

void SkuMaster::push(const Sku& sku) {
    skus.push_back(sku);
    // Only a jSku of -1 is replaced: an unnumbered SKU pushed third gets 2, and one that already
    // has an index keeps it.
    if (skus.back().jSku == -1) skus.back().jSku = static_cast<int32_t>(skus.size()) - 1;
    size = static_cast<int32_t>(skus.size());
}

int32_t SkuMaster::findByFullName(const WStr& fullName) const {
    for (size_t i = 0; i < skus.size(); ++i)
        if (skus[i].id9cn == fullName) return static_cast<int32_t>(i);
    return -1;
}

void SkuMaster::readSkus(const Exl& sheet) {
    // The master is cleared first, so a throw leaves just the rows before the bad one.
    clear();
    const SkuColumns c = skuColumns(sheet);
    for (int32_t r = 1; sheet.hasData(r, c.fullName); ++r) {
        Sku sku;
        sku.id9cn = sheet.getText(r, c.fullName);
        sku.id5cn = sheet.getText(r, c.shortName);
        if (sku.id5cn.empty()) throwWide(u"Skus row " + rowText(r) + u" is missing 中文简称");
        sku.jT = static_cast<int32_t>(internTKey(rowBoxKey(sheet, r, c)));
        push(sku);
    }
}

int32_t SkuMaster::appendNewSkus(const Exl& source, Exl& target) const {
    const SkuColumns from = skuColumns(source);
    const SkuColumns to = skuColumns(target);
    // Rows appended below join these sets, so a full name repeated in the source is copied once
    // and a repeated short name throws.
    std::set<WStr> fullNames;
    std::set<WStr> shortNames;
    for (const Sku& sku : skus) {
        fullNames.insert(sku.id9cn);
        shortNames.insert(sku.id5cn);
    }
    // g is the first row after the header with an empty full-name cell, and new rows go from
    // there.
    int32_t g = 1;
    while (target.hasData(g, to.fullName)) ++g;
    // Integer columns copied when both sheets have them.
    const std::pair<int32_t, int32_t> numbers[] = {
        {from.length, to.length}, {from.width, to.width},       {from.height, to.height},
        {from.weight, to.weight}, {from.boxCount, to.boxCount},
    };
    int32_t appended = 0;
    for (int32_t r = 1; source.hasData(r, from.fullName); ++r) {
        const WStr full = source.getText(r, from.fullName);
        if (fullNames.count(full) != 0) continue;
        const WStr shortName = source.getText(r, from.shortName);
        if (shortName.empty()) throwWide(u"Skus row " + rowText(r) + u" is missing 中文简称");
        if (shortNames.count(shortName) != 0)
            throwWide(u"Skus row " + rowText(r) + u" has duplicate 中文简称: " + shortName);
        // This call only validates: a bad size or weight throws before this row writes any cell.
        rowBoxKey(source, r, from);
        // With the header in row 0, seq numbers the target's data rows from 1.
        if (to.seq >= 0) target.setInt(g, to.seq, g);
        target.setText(g, to.fullName, full);
        target.setText(g, to.shortName, shortName);
        for (const auto& [s, t] : numbers)
            if (s >= 0 && t >= 0) target.setInt(g, t, source.getInt(r, s));
        target.setYesNo(g, to.upright, source.getBool(r, from.upright));
        fullNames.insert(full);
        shortNames.insert(shortName);
        ++appended;
        ++g;
    }
    return appended;
}

JnMap SkuMaster::readQuantities(const Exl& sheet) const {
    const int32_t fullCol = requireColumn(sheet, {u"产品名称", u"id9cn", u"FullName", u"Full Name"}, u"产品名称");
    const int32_t countCol = requireColumn(
        sheet, {u"出货箱数", u"ShipmentBoxCount", u"Shipment Box Count", u"Qty", u"Quantity"}, u"出货箱数");
    JnMap boxes;
    for (int32_t r = 1; sheet.hasData(r, fullCol); ++r) {
        const WStr full = sheet.getText(r, fullCol);
        const int32_t i = findByFullName(full);
        // The name is tested before the count, so an unknown name throws even with 0 boxes.
        if (i == -1) throwWide(u"Skus row " + rowText(r) + u" has 出货箱数 for unknown 产品名称: " + full);
        const int32_t n = sheet.getInt(r, countCol);
        // Rows of one SKU add up (3 and 4 give 7), and counts of 0 or less add nothing.
        if (n > 0) boxes[static_cast<uint32_t>(i)] += n;
    }
    return boxes;
}

namespace {

// An id outside 0 .. size - 1 reads as the empty name and sorts before every id with a non-empty
// name.
const WStr& skuShortNameOrEmpty(int32_t id) {
    static const WStr kEmpty;
    if (id < 0 || id >= theSkuMaster.size) return kEmpty;
    return theSkuMaster.at(id).id5cn;
}

const WStr& artNameOrEmpty(int32_t ja) {
    static const WStr kEmpty;
    if (ja < 0 || static_cast<size_t>(ja) >= theArtMaster.arts.size()) return kEmpty;
    return theArtMaster.at(ja).name;
}

}  // namespace

// The id tie-break keeps equal names ordered: ids 7 and 3 with the same short name give 3 first.
bool lessSkuByShortName(int32_t a, int32_t b) {
    const WStr& na = skuShortNameOrEmpty(a);
    const WStr& nb = skuShortNameOrEmpty(b);
    if (na != nb) return na < nb;
    return a < b;
}

// Equal names compare equivalent, so a sort may leave such articles in any order.
bool lessArtByName(int32_t a, int32_t b) { return artNameOrEmpty(a) < artNameOrEmpty(b); }
