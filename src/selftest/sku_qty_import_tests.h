#pragma once
// Self-tests of the quantity imports: the J7 SKU quantity workbook into the
// master data "Skus" sheet, and the rindo packing-list reader.

// The quantity sheet is found behind a first sheet without SKU columns; only
// the SKU the master data lacks is appended, after the existing row; both
// SKUs' box counts are read.
void testJ7SkuQtyImportAppendsMissingSku();
// Centimetres and kilograms converted, the SKU cell trimmed, equal repeated
// rows merged, an incomplete row reported by its sheet row, and a repeated
// SKU of another size refused.
void testSkuQtySheetRINDOReader();
