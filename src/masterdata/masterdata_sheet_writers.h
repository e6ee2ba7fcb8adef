#pragma once
// Writing the article sheet of the master data workbook back from
// theArtMaster: the G7 cargo sheet (one row per article with its box type's
// sizes, weight, upright and heavy-first values) and, for the other
// editions, the H7-style article sheet. Each writer writes the workbook's
// current sheet, its header row before the rows, exactly the catalog rows in
// master order from row 1, clears the row after the last (so the readers
// stop there) and saves once at its end. Lengths are written in the unit
// given (0 millimetres, 1 inches). theArtMaster and theTMaster are only
// read. Main thread only.
#include <cstdint>
#include <vector>

#include "core/wstr.h"

class Exl;

// The default header row of the article sheet for the account's edition and
// UI language (u is "in" for unit 1, else "mm"):
//   H7 Chinese   "货名", "长/u", "宽/u", "高/u", "质量/kg", "承重/kg"
//   H7 English   "Name", "Length/u", "Width/u", "Height/u", "Weight/kg", "Capacity/kg"
//   other        "货名", "长", "宽", "高", "重量", "承重" / "Name", "Length", ...
std::vector<WStr> defaultArticleHeaders(int32_t unit);

// The indexes theArtMaster's catalog check accepts, ascending.
std::vector<int32_t> currentCatalogJas();

// H7: the sheet's header (the defaults when it is not an H7 cargo header)
// with the unit suffix on its length, width and height columns; then the
// catalog rows through writeH7ArtsSheet. Returns the save's result.
bool writeMasterArticleSheet(Exl& book, int32_t unit);
// G7: fresh headers (the default article headers with the unit) or the
// sheet's own, the unit suffix on the length, width and height columns, for
// dorvek a fresh header gets "重货铺底"/"Heavy First"; each catalog row's
// name and box-type key (weight in kg when given or not 0, else an empty
// cell; upright "YES"/"NO"), and the heavy-first flag where the sheet has
// that column. Returns the save's result.
bool writeMasterCargoSheet(Exl& book, bool freshHeaders, int32_t unit);

// Rewrite the active account's article workbook in place in millimetres; a
// workbook whose manifest declares inches is saved through
// Boot::saveActiveMasterdata instead (which throws its refusals).
void saveArticleSheetOfAccount();
void saveCargoSheetOfAccount();
