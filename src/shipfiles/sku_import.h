#pragma once
// The SKU quantity workbook of the J7 edition: which of its sheets carries
// the SKU columns. The import itself runs as findSkuQtySheet on the quantity
// workbook, SkuMaster::appendNewSkus from that sheet into the master data
// workbook's "Skus" sheet (theSkuMaster read from it beforehand),
// SkuMaster::readSkus on the master data sheet again, then
// SkuMaster::readQuantities on the quantity sheet. Main thread only.
#include "shipfiles/sku_master.h"
#include "workbook/exl_ref.h"

// Every required SKU column (and with requireBoxCount the box count) has a
// header in row 0 of the open sheet. Never throws.
bool qHasSkuQtyColumns(const Exl& sheet, bool requireBoxCount);

// The sheet to import quantities from: the referenced sheet when it carries
// the columns with the box count, else the first sheet named "...Skus..."
// that does, else the first other sheet that does. Throws
// "SKU quantity workbook does not contain a sheet with required columns:
// 产品名称, 中文简称, 长mm, 宽mm, 高mm, 每箱重量g, 只平放, 出货箱数" when none.
ExlRef findSkuQtySheet(const ExlRef& ref);
