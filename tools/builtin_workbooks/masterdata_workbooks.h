#pragma once
// Descriptions of the built-in master data workbooks: articles, containers
// (or pallets), receivers, milk-run routes, dunnage and honeycomb sheets, and
// the "_mrwd_meta" manifest where the edition writes one.
#include <utility>
#include <vector>

#include "core/wstr.h"
#include "workbook_spec.h"

// The master data workbook of a unit-load account ("forp", "quav", ...).
WorkbookSpec unitLoadMasterdata(const WStr& account);
// The forp master data of the legacy-shift order regression (a test
// fixture): three low 1200 x 800 pallets that stand two high, and the box
// trailer as the first container row.
WorkbookSpec forpLegacyShiftMasterdata();
// The benk master data of the door-frame fixture: benk's articles and one
// square pallet that stands three high, and the T108 box body whose door
// passes two high.
WorkbookSpec benkT108DoorFrameMasterdata();
// A pallet of small cartons: sizes in mm (the height with the pallet), the
// unit's gross weight in kg and the net volume of one carton in m3.
struct CartonPallet {
    int artNo;
    int pieces;
    int length, width, height;
    int palletHeight;
    double unitWeight;
    double pieceNetVolume;
};
// The carton pallets of the quav simple-stack fixture's carton order
// 4500260628.
const std::vector<CartonPallet>& quavCartonPallets();
// The quav master data of the masterdata-reapply, container-change and
// stacking-regression fixture: a heavy low pallet that stands two high, three
// more catalogue pallets, 244 rows of loose cartons and pallets that make 248
// unit types on 213 footprints (the pallet stacks of the stacking regression
// among them), the carton pallets, the three pallets of the second-attempt
// order, and the containers 40HQ (every store's but 610-STO), 40GP, the box
// trailer, the 20' box and the short box of 610-STO, in that order.
WorkbookSpec quavSimpleStackMasterdata();
// The same workbook with other carton pallets.
WorkbookSpec quavSimpleStackMasterdataWith(const std::vector<CartonPallet>& pallets);
// The same workbook with other articles: pairs of a furniture catalogue index
// and the article number it is listed under.
WorkbookSpec quavSimpleStackMasterdataOf(const std::vector<std::pair<int, int>>& articles);
// The furniture catalogue the article sheets draw on: its size and the
// pieces of one unit of entry `index`.
int furnitureCatalogueSize();
int furniturePieces(int index);
// The number of equal piece groups its split rule names ("2": the unit
// splits in two halves); 0 for a rule of unequal groups ("5+2").
int furnitureSplitGroups(int index);
// The gort master data of the order-worksheet replacement fixture: the 40'
// high cube as the first container row and two receivers outside the milk
// runs; its article master holds a box pallet of 174 pieces that stands two
// high, and one more article.
WorkbookSpec gortReceiverScrollMasterdata();
WorkbookSpec gortReceiverScrollArticleMaster();
// The separate article master of the account gort ("pmsGORT.xlsx").
WorkbookSpec gortArticleMaster();
WorkbookSpec h7Masterdata();
// The same H7 master data with English headers and ASCII cargo names.
WorkbookSpec h7EnglishMasterdata();
// The H7 cargo and container sheets without a manifest: a workbook from
// before lengths declared their unit (a test fixture).
WorkbookSpec h7LegacyMmMasterdata();
WorkbookSpec g7Masterdata();
// The article master ("cargos.xlsx") and pallet master ("pallets.xlsx") of
// the pallet edition.
WorkbookSpec j7Cargos();
WorkbookSpec j7Pallets();

// The manifest sheet: the title in A1, one key/value pair per row from row 2.
SheetSpec manifestSheet(const std::vector<std::pair<WStr, WStr>>& pairs);
