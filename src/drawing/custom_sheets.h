#pragma once
// The cargo-table line shared by every printed load plan, and the sheet
// writers of two single accounts: the fixed-cell load plan of the account
// dape (it replaces the standard load-plan sheet) and the cargo list by
// section and order of the account gort (writeCargoListSheet).
//
// Cells are zero-based (row, column) on the workbook's current sheet.
// Integer texts carry no thousands separators; where zero is written as
// empty text it says so. None of these writers reports failure: a missing
// picture is logged by the workbook facade and the sheet is saved without
// it. Main thread only (reads the account profile and the article master).
#include <cstdint>

#include "core/wstr.h"
#include "workbook/exl.h"

struct Shipment;

// The pieces per unit that the cargo texts divide by: the article's unit
// type's count (1 in the G7 family); for an article without a unit entry, or
// an index the master does not hold, the master's per-article pieces per
// unit; never below 1.
int32_t cargoPiecesPerUnit(int32_t ja);

// The name of an article in a cargo line: unit-load family, Chinese UI: the
// article number text, a blank and the display name; English UI: the fourth
// name variant; J7: the short name, else the Chinese full name; H7 and G7:
// the article's name; any other profile: empty.
WStr cargoRowName(int32_t ja);

// One line of a cargo table at (row, col):
//   (row, col)     seq, a blank and the name, merged over col .. col + 1, with
//                  the style;
//   (row, col + 2) units (pieces / pieces per unit) + "托" / "UL" for the
//                  unit-load, H7 and J7 families; the bare units for H7 and G7;
//   (row, col + 3) pieces + "套" / "PCS" (unit-load), + "件" / "PCS" (J7),
//                  else empty text.
// Zero numbers are empty text ("托" alone for less than one unit).
void writeCargoRow(const Shipment& shipment, Exl& exl, int32_t row, int32_t col, const ExlStyle& style, int32_t seq,
                   int32_t ja, int32_t pieces);

// The dape load plan on the template's first sheet: title, the fixed header
// cells of column 2, the cargo by section (with a valid order cut) or the
// article table with totals and split notes, and the plan PNG at (1, 6)
// (deleted after embedding; a missing PNG leaves the sheet without it).
void writeLoadPlanSheet(Shipment& shipment, Exl& exl);

// Rows of the dape article table before it grows: 14 lines.
inline constexpr int32_t kDapeTableRows = 14;

// The gort account's cargo list: selects (appending when missing) the sheet
// "货物清单" and writes every section's articles with their split by order
// number. Reports nothing.
void writeCargoListSheet(const Shipment& shipment, Exl& exl);
