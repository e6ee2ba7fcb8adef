#pragma once
// The H7 cargo sheet: the article sheet of H7 master data and of H7
// shipment workbooks. Row 0 holds the header row; each further row one
// article, its name in column 0 and its unit figures at the unit columns
// the header row gives (readH7UnitColumns).
#include <cstdint>
#include <vector>

#include "core/wstr.h"

class Exl;
struct Art;

// The name column (g7NameHeaders, leftmost containing match) is column 0;
// length, width and height columns exist (ulLengthHeaders, ...); the weight
// and capacity columns exist where the profile requires them.
bool hasH7CargoHeaders(const std::vector<WStr>& headers);

// Writes the current sheet: the first 100 texts of row 0, or the default
// article headers for the length unit when they fail hasH7CargoHeaders, go
// back to row 0 and set the unit columns; then each article of the indexes,
// in the order given, from row 1: its name in column 0 and its unit cells
// (a length cell keeps its text when the row already held this article's
// name and the text reads as the same length). The row after the last is
// cleared (columns 0 to 50) and the workbook saved; returns the save's
// result.
bool writeH7ArtsSheet(Exl& book, const std::vector<Art>& arts, const std::vector<int32_t>& indexes, int32_t unit);
