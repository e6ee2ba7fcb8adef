#pragma once
// The boot's gate for the article master sheet ("产品表" / "article
// master"): before the edition's article reader reads the sheet, it checks
// that the workbook and sheet open, notes duplicate headers, requires the
// edition's column groups and a first data row, and for H7 and G7 checks
// every data row. It fills nothing; a failure is thrown as std::runtime_error
// with the master data failure frame (masterdata/error_texts.h).
//
// Sizes are whole millimetres (the cell rounded); a size above 32767 fails its
// row with "must be at most 32767", so that no size wraps when it is held in
// 16 bits. Weights and capacities are kilograms read as grams. Main thread
// only (reads the account profile).
#include <vector>

#include "core/wstr.h"
#include "masterdata/header_groups.h"
#include "workbook/exl_ref.h"

class Exl;

namespace Boot {

// Checks the article sheet the reference names; returns or throws.
void ArticleMaster(const ExlRef& ref);

}  // namespace Boot

// The required groups of the booted account's edition: G7 "Name", "Length",
// "Width", "Height", "Upright"; every other family "Art_No/货号" (unit-load
// family only), "Name/货名", "整托件数/Qty" (unit-load family only),
// "Length/长", "Width/宽", "Height/高", then by the profile's column flags
// "Weight/重", "Capacity/承重", "Pallet Height/托盘高", "Pallet Weight/托盘重",
// "Split/拆托", and for gort the five split-pallet columns.
std::vector<HeaderGroup> articleHeaderGroups();

// The H7 row checks from row 1 while column 0 has data: unique non-empty
// name ("Name"), positive length, width and height, and (by the profile's
// flags) a weight and a capacity that are given and not negative.
void checkH7ArticleRows(Exl& book, const ExlRef& ref, const std::vector<WStr>& headerRow);
// The G7 row checks from row 1 while the name column has data: unique
// non-empty name, positive sizes, a weight (exact header, optional) that is
// not negative where given.
void checkG7ArticleRows(Exl& book, const ExlRef& ref, const std::vector<WStr>& headerRow);
