#pragma once
// The G7 shipment workbook: five sheets written into a new workbook, in
// this order: the load plan "货物清单" / "Load Plan" (written here), the data
// sheet (g7_payload.h), the cargo specifications "货物规格" / "artnos", the
// 3-D sheet "装箱图3D" / "Load Plan 3D" and the manifest "_mrwd_meta".
//
// Load-plan sheet (rows and columns from 1): A1 the sheet name, a blank and
// the shipment's title; row 2 container code (A2/B2), fill rate (D2/E2),
// volume (G2/H2) and weight (J2/K2); row 4 the header; from row 5 one row
// per loaded article ordered by name: number, name, the box type's length,
// width and height, units. Main thread only.
class Exl;
struct Shipment;

// Writes the five sheets; the manifest writer saves the workbook. The 3-D
// sheet refreshes the load's view cache, hence the shipment is not const.
void writeG7Sheets(Exl& book, Shipment& shipment);
// Selects (appends) "货物清单" / "Load Plan" and writes its cells.
void writeG7LoadPlanSheet(Exl& book, const Shipment& shipment);
