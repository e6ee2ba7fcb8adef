#pragma once
// The cargo sheets of H7 and G7: the article sheets of their master data
// and of their shipment workbooks, laid out alike so that the same readers
// read both. H7: row 0 the header row, each further row one article, its
// name in column 0 and its unit figures at the unit columns the header row
// gives (readH7UnitColumns). G7: the default article headers (and, for
// dorvek, the heavy-first header), each row one box-type article.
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

// The G7 cargo rows from row 1 under the sheet's existing header row, one
// per index of order in that order: the name and the box-type key (weight
// when given or not 0; lengths in the mode as unit) and the heavy-first flag
// where the sheet has that column. Returns the row after the last.
int32_t writeG7CargoRows(Exl& book, const std::vector<Art>& arts, const std::vector<int32_t>& order, int32_t mode);

// G7: writes the header texts into row 0 and the listed articles sorted by
// name (ascending UTF-16 comparison) from row 1: the name, the box-type key
// (weight in kg when given or not 0, else an empty cell; upright "YES"/"NO";
// lengths in the mode as unit) and the heavy-first flag where a header is
// exactly one of its synonyms. Does not save.
void writeG7ArtsSheet(Exl& book, const std::vector<Art>& arts, const std::vector<int32_t>& indexes, int32_t mode,
                      const std::vector<WStr>& headers);
// The G7 header row of a shipment's cargo sheet: the default article headers
// in the UI language, and for dorvek the heavy-first header.
std::vector<WStr> g7SavedCargoHeaders();

// For each text in order, the sheets whose names contain it; selects the
// first sheet of the first text that has one. False, nothing selected, when
// none matches.
bool selectFirstSheetNamed(Exl& book, const std::vector<WStr>& texts);

// H7 only: the sheet "货物规格", "artnos" or "cargos" (else the third sheet of
// a workbook of three or more) read with the H7 article reader when its
// header passes hasH7CargoHeaders. The list is emptied by the reader; true
// when it holds articles afterwards.
bool readH7SavedCargoSpecs(const WStr& path, std::vector<Art>& arts);
// G7: the sheet "货物规格" or "artnos" under the Chinese UI, "artnos" alone
// otherwise, read with the G7 cargo sheet reader; true when the list holds
// articles afterwards.
bool readG7SavedCargoSpecs(const WStr& path, std::vector<Art>& arts);
