#pragma once
// What a saved unit-load shipment workbook tells from its other sheets: which
// articles, with which unit piece counts, the saved load holds (its data
// sheet), and, for older workbooks whose "artnos" sheet has no article
// number column, which row of that sheet belongs to which article (through
// the article lines of the load plan sheet "装箱图"). Nothing here reports
// errors: absent sheets, cells that do not parse and ambiguous matches only
// leave articles out. Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/wstr.h"
#include "masterdata/saved_art_specs.h"

class Exl;
struct Art;

// A unit text: fields split at ";" (at least two); the article field is the
// second of exactly four, else the first, and stands for its second piece
// when it splits at "_" into exactly two; it must be 8 decimal digits. The
// next field is the piece count, a whole number above 0.
std::optional<std::pair<WStr, int32_t>> parseUnitArtNcp(const WStr& text);

// Article number -> the piece counts its units are stored with, from the
// selected data sheet: the payload form (rows 2 .. n + 1 of JSON with a
// "uas" array; n from row 1 column 0, the walk ending at the sheet's last
// row whatever n says), else a scan of the first 64 columns of rows 0 to
// 199,999 that ends after six blank rows in a row from row 11 on.
std::map<WStr, std::set<int32_t>> savedLoadArtNcps(const Exl& book);

struct LoadPlanArtLine {
    WStr artNo;
    WStr name;
    int32_t ncp = 0;  // pieces per unit
};
// The first run of digits of a text.
std::optional<int32_t> firstNumberIn(const WStr& text);
// The article number and name of a load plan sheet's first cell: blanks, a
// sequence number, blanks, eight digits, blanks, the name, blanks (what the
// expression ^\s*\d+\s+(\d{8})\s+(.+?)\s*$ matches, with its two groups);
// nothing for any other text.
std::optional<std::pair<WStr, WStr>> splitLoadPlanArtCell(const WStr& cell);
// Row r of the load plan sheet: column 1 "seq artNo name", column 3 the
// units, column 4 the pieces.
std::optional<LoadPlanArtLine> parseLoadPlanArtLine(const Exl& book, int32_t row);
// The article lines of the first sheet named like "装箱图" (rows 0 to 1999,
// a later line of a number replacing an earlier one); empty outside the
// Chinese UI.
std::map<WStr, LoadPlanArtLine> readLoadPlanArtLines(Exl& book);

// For quav: the short name after the article number's last four characters
// and any blanks, "-", "_" or ideographic blanks; else empty.
WStr stripArtNoPrefix(const WStr& shortName, const LoadPlanArtLine& line);
// The one "artnos" row of the line's name and piece count.
std::optional<int32_t> findSavedArtRowByName(const Exl& book, const SavedArtColumns& cols,
                                             const LoadPlanArtLine& line);
// quav only: the one row of the piece count whose stripped short name is the
// line's name, else the one row of the piece count with a stripped name.
std::optional<int32_t> findSavedArtRowByPrefixedName(const Exl& book, const SavedArtColumns& cols,
                                                     const LoadPlanArtLine& line);

// The older sheet's rows read through the load plan lines and the saved
// load's article numbers (the workbook on its "artnos" sheet); true when any
// article was added.
bool readSavedArtsByLoadPlan(Exl& book, const SavedArtColumns& cols, std::vector<Art>& arts);
