/*
 * Finds the sheet of a SKU quantity workbook that holds the SKU columns and a box count, selecting
 * each candidate sheet in turn on one opened workbook.
 */
#include "shipfiles/sku_import.h"

#include <stdexcept>

#include "core/text.h"
#include "workbook/exl.h"

bool qHasSkuQtyColumns(const Exl& sheet, bool requireBoxCount) {
    try {
        const SkuColumns c = skuColumns(sheet);
        return !requireBoxCount || c.boxCount >= 0;
    } catch (const std::runtime_error&) {
        return false;
    }
}

ExlRef findSkuQtySheet(const ExlRef& ref) {
    Exl book(ExlRef(ref.path, 0));
    const int32_t n = book.sheetCount();
    const auto qualifies = [&](int32_t index) {
        book.selectSheetIndex(index);
        return book.hasSheet() && qHasSkuQtyColumns(book, true);
    };
    if (ref.sheet >= 0 && ref.sheet < n && qualifies(ref.sheet)) return ref;
    for (const int32_t i : book.sheetsNamed(u"Skus"))
        if (qualifies(i)) return ExlRef(ref.path, i);
    // The referenced sheet was already tested, so it is skipped.
    for (int32_t i = 0; i < n; ++i)
        if (i != ref.sheet && qualifies(i)) return ExlRef(ref.path, i);
    throw std::runtime_error(wstrToUtf8(
        u"SKU quantity workbook does not contain a sheet with required columns: 产品名称, 中文简称, 长mm, 宽mm, 高mm, "
        u"每箱重量g, 只平放, 出货箱数"));
}
