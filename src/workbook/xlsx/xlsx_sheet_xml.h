#pragma once
// Worksheet XML helpers of the patch writer: cell and range references, the
// place of created worksheet elements, the dimension and the order of cells.
#include <cstdint>
#include <string>

#include <pugixml.hpp>

// B3 for row 2, column 1 (0-based).
std::string cellRef(int32_t row, int32_t col);
// One cell alone when the range is one cell, else "A1:B2".
std::string rangeRef(int32_t firstRow, int32_t lastRow, int32_t firstCol, int32_t lastCol);
// Always the two-sided form, also for one cell ("A1:A1").
std::string rangeRefAlways(int32_t firstRow, int32_t lastRow, int32_t firstCol, int32_t lastCol);

// The worksheet child of that name; when missing it is created at the place
// the worksheet schema gives it among the children present (sheetPr first,
// then dimension, sheetViews, ..., sheetData, ..., mergeCells, ...,
// pageMargins, pageSetup, headerFooter, rowBreaks, ..., drawing, ...).
// Existing children are never reordered.
pugi::xml_node ensureWorksheetChild(pugi::xml_node worksheet, const char* name);

// Gives an empty pageMargins element the six margins a new sheet starts with
// (all six are required).
void appendDefaultPageMargins(pugi::xml_node margins);

// Widens the dimension to hold the given range (creating the element).
void extendDimension(pugi::xml_node worksheet, int32_t firstRow, int32_t lastRow, int32_t firstCol,
                     int32_t lastCol);
// Sets the dimension to the bounding box of every cell ("A1" for none).
void recomputeDimension(pugi::xml_node worksheet);

// Puts the cells of every row in column order (stable; rows already in order
// are untouched, rows themselves are not reordered).
void sortRowCells(pugi::xml_node worksheet);

// The c children of a row with their parsed column; kExlUnset when the
// reference does not parse.
int32_t cellColumn(pugi::xml_node c);
