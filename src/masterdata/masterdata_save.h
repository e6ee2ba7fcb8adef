#pragma once
// The cell writers of the unit-load copy-preserving save and the name of a
// new G7 masterdata workbook's first sheet. The save entries themselves are
// in masterdata/boot.h (Boot::saveActiveMasterdata and the rest).
#include "core/wstr.h"

class Exl;

// "货物Cargo".
WStr g7CargoSheetName();

// The current (article) sheet of the copy: the unit columns are bound to the
// header row; the key column is the first header containing "货号", "artno",
// "Art_No" or "VAMO货号", the split-rule column the first containing a
// split-rule header. Every catalog article's row is searched from row 1 (to
// the end of the key column's data, at most row 99,999) by the key cell's
// rounded integer text; a missing row throws the "runtime row" text naming
// the article number ("Art_No", "existing workbook row required for
// copy-preserving save"), else the split rule (when the profile keeps split
// columns) and the unit cells are written in millimetres (a length cell
// whose text already reads the same length keeps it). Saves. No row is
// added, removed or moved.
void writeArticleRowsInPlace(Exl& book, const WStr& target);
// The current (container) sheet of the copy: each active container's row,
// found by its ID cell's exact text the same way ("ID", same reason), gets
// its length, width and height as whole millimetres and, where the sheet has
// a capacity column, its weight limit in kilograms. Saves.
void writeContainerRowsInPlace(Exl& book, const WStr& target);
