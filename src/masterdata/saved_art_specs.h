#pragma once
// The "artnos" sheet of a unit-load shipment workbook: the article master
// data the load was planned with, one row per article, so that the load can
// be rebuilt with those figures after the master data changed.
//
// Columns follow the account's master article sheet as it was read (the
// article column slots and the unit column slots; a field without a column
// there is neither written nor read), plus three columns of the sheet's
// own: "SavedSplitUnits", "净体积" (m³) and "毛重" (kg). Column 0 of every row
// holds its sequence number unless an article field sits there.
//
// Main thread only (reads the profile, the masters and the column slots).
#include <array>
#include <cstdint>
#include <vector>

#include "core/wstr.h"

class Exl;
struct Art;
struct Ey;

// The columns the reader found, -1 for none, in this order.
enum SavedArtCol : int32_t {
    kSavedArtNo = 0,
    kSavedShortName,
    kSavedFullNameCn,
    kSavedFullNameEn,
    kSavedSplit,
    kSavedSubUnits,
    kSavedGrossWeight,
    kSavedNetVolume,
    kSaved50155,
    kSaved22737,
    kSavedQty,
    kSavedLength,
    kSavedWidth,
    kSavedHeight,
    kSavedWeight,
    kSavedCapacity,
    kSavedBaseHeight,
    kSavedBaseWeight,
    kSavedThreeRow,
    kSavedColCount
};
using SavedArtColumns = std::array<int32_t, kSavedColCount>;

// Each field's column: the first header from the left containing one of its
// accepted texts (every text tried on a header before the next header).
SavedArtColumns findSavedArtColumns(const std::vector<WStr>& headers);

// The sub-units of a unit type as triples "pieces height weight " (each
// number followed by one blank, weight in grams); empty without sub-units.
WStr savedSplitUnitsText(const Ey& ey);

// The article headers at the article column slots, then the unit headers.
void writeVamoArtHeaders(Exl& book);
// Writes the selected sheet for the listed articles, in the order given,
// from row 1; reuses or appends the three columns of its own; clears the row
// after the last article (columns 0 to 50) and saves. Returns the save's
// result.
bool writeVamoArtsSheet(Exl& book, const std::vector<Art>& arts, const std::vector<int32_t>& indexes);
bool writeAllVamoArts(Exl& book, const std::vector<Art>& arts);

// The interned unit entry of a row, -1 when its figures are refused: pieces
// below 1, a length, width or height below 1 mm, or a sub-unit text that is
// not rising triples (pieces 1..255, height above 0, weight 0 or more)
// ending on the unit's own height and weight with pieces dividing the
// unit's.
int32_t internSavedArtUnit(const Exl& book, int32_t row, const SavedArtColumns& cols, const WStr& artNo);
// Appends the row's article (false, nothing appended, when the number is
// already in the list or the unit is refused). An article number without
// leading digits throws std::invalid_argument "invalid stoi argument"; a
// gross weight past 32-bit grams throws std::out_of_range "Gross weight out
// of range for article <number>: <kg> kg".
bool readSavedArtRow(const Exl& book, int32_t row, const SavedArtColumns& cols, const WStr& artNo,
                     std::vector<Art>& arts);
// Appends the saved articles of the workbook at the path (unit-load family
// only; for gort only with savedArtFormatOk); true when any was added. A
// workbook that does not open, has no "artnos" sheet or lacks a required
// column (and is no legacy layout) adds nothing. A sheet without an article
// number column is not read here. Throws as readSavedArtRow.
bool readSavedArtSpecs(const WStr& path, std::vector<Art>& arts);
// The manifest says "ShipmentDataFormatVersion" "3" or "4".
bool savedArtFormatOk(const WStr& path);
