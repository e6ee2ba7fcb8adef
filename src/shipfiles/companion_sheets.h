#pragma once
// The sheets a shipment workbook adds after its printed load plan: the
// label grid of the account forp ("装箱图2"), the full-page plan
// ("装箱图整页"), the air-bag and honeycomb plan with its quantities
// ("充气袋和蜂窝块") and the pages of 3-D step views ("装箱图3D" /
// "Load Plan 3D"). Each is selected by name and appended when the workbook
// lacks it; each picture file is deleted right after it is embedded. A
// drawing that cannot be embedded fails the save as insertPlanDrawing says
// (shipfiles/load_plan_sheet.h).
// Cells are zero-based (row, column). Main thread only.
#include <cstdint>
#include <map>

#include "core/wstr.h"

class Exl;
struct GapFillResult;
struct Shipment;

// "装箱图2": margins, the 100-row grid of small centred cells, the ULL label
// and week-stamp headings and the plan EMF at (1, 3). The caller deletes the
// plan EMF afterwards.
void writeLabelGridSheet(Shipment& shipment, Exl& exl);
// "装箱图整页": title at (0, 4) and the wider plan EMF at (2, 0).
void writeFullPageSheet(Shipment& shipment, Exl& exl);
// "充气袋和蜂窝块": title, air bags per dunnage entry from row 3, honeycomb
// stacks per panel count below them, and the gap-filled plan EMF at (0, 3)
// with the given height factor (the ratio of makeEmfs).
void writeFillMaterialSheet(Shipment& shipment, Exl& exl, double heightFactor);

// Air bags per dunnage-master entry and honeycomb stacks per panel count
// (both ascending) of a gap-fill result.
struct FillMaterialCounts {
    std::map<int32_t, int32_t> airBags;     // dunnage entry -> bags
    std::map<int32_t, int32_t> honeycombs;  // panels in a stack -> stacks
};
FillMaterialCounts countFillMaterials(const GapFillResult& fill);
// The quantities of the fill-material sheet: "充气袋" / "Dunnages" in row 2
// and one row per dunnage entry from row 3 (its name merged over columns 0
// and 1, the count in column 2); then, after one empty row (or from row 2
// without air bags), "蜂窝块" / "Honeycomb Panels" and one row per panel
// count ("3层" / "3 Layers" and the number of stacks).
void writeFillMaterialRows(Exl& exl, const FillMaterialCounts& counts);

// "装箱图3D" (Chinese UI) or "Load Plan 3D" (English UI).
WStr loadPlan3dSheetName();
// The 3-D step sheet: nothing unless ZxtEmf qEmf3d or selectFirst is on;
// with selectFirst the sheet is selected (added) at once, even for a load
// without steps. One page of step views per picture, page i at row i x 53
// after a manual page break (i > 0).
void writeLoadPlan3dSheet(Exl& exl, Shipment& shipment, bool selectFirst);
