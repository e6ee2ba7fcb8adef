#pragma once
// The pallet file of the J7 edition: a shipment's pallet load plan saved as a
// workbook of one printable sheet per pallet, one data sheet that carries the
// whole plan as rows ("J7PltLoadPlanRowsV1") and the manifest; and the
// reader that turns the data sheet back into a plan, resolving the saved
// SKUs against theSkuMaster.
//
// Data sheet layout (rows and columns from 1 as the workbook shows them):
//   row 1  A the tag kJ7PltLoadPlanTag, B the data version 1, C the
//          shipment's name, D the number of pallets
//   row 2  A "plan", Y..AE the plan's default pallet spec
//   row 3  the 31 column names A..AE (kJ7DataColumns)
//   row 4+ one record per row, its kind in column A:
//          "seq"   B pallet; Y..AE the pallet's spec
//          "layer" B pallet, C layer, E jSku, I jT (none: 4294967295), H count
//          "mancp" B, C, E SKU index, H cartons; for a SKU of the master also
//                  F full name, G short name, I its jT and J..N its box key
//          "s8"    B, C, D placement, I jt, J..N box key, O orientation,
//                  P..R nx nz ny, S..X the placement's box x0 z0 y0 x1 z1 y1
//
// The plan's pallets are its layer sequences (PltLayerSeq); a read plan
// holds one envelope PltLoad per sequence as a built plan does. SKU and box
// type "none" are -1 in memory and all bits set in the file. Main thread
// only: the reader interns box types and may append SKUs to theSkuMaster.
#include <array>
#include <cstdint>
#include <string_view>

#include "core/id_count.h"
#include "core/wstr.h"
#include "shipment/pallet/pallet.h"

class Exl;
struct Shipment;
struct Sku;

// Version written in B1 of the data sheet.
inline constexpr int32_t kJ7PltLoadPlanDataVersion = 1;
// The 31 column names of row 3, A to AE.
extern const std::array<std::u16string_view, 31> kJ7DataColumns;
// The largest pallet or layer index a record may name is below the number of
// record rows of the sheet; a larger one is refused with this text.
inline constexpr const char* kJ7InvalidLayerSeqText = "J7 PltLoadPlan data contains an invalid pallet layer sequence";
inline constexpr const char* kJ7UnknownSkuText =
    "J7 PltLoadPlan data references a SKU that is not in current masterdata";

// "打托图" / "Pallet Load " followed by index + 1, in the profile's language.
WStr palletSheetName(int32_t index);
// The tmp folder (the output folder when the tmp folder is empty) with a
// separator, then the shipment's title made safe as a file stem, "_plt_",
// index + 1 and ".emf".
WStr palletViewEmfPath(const Shipment& shipment, int32_t index);

// Selects (appends when missing) and clears sheet palletSheetName(index),
// then writes the printable sheet of the pallet at index of the shipment's
// plan: title, pallet size and carton count, one row per SKU ordered by short
// name then index, and the pallet's 3-D view at G2. Nothing for an index
// that names no pallet.
void writeJ7PalletSheet(Exl& book, const Shipment& shipment, int32_t index);
// Selects (appends when missing) and clears the data sheet "数据" / "data"
// and writes the head rows and the records of the shipment's plan.
void writeJ7DataSheet(Exl& book, const Shipment& shipment);

// Columns Y..AE (0-based row): x, z, hMin, hMax, weight cap, overhang x and z.
void writePltSpecCells(Exl& book, int32_t row, const PltSpec& spec);
PltSpec readPltSpecCells(const Exl& book, int32_t row);
// Columns J..N (0-based row): l, w, h, weight in grams and "YES"/"NO" of the
// upright flag of box type jt (an index outside theTMaster writes nothing).
void writeTKeyCells(Exl& book, int32_t row, int32_t jt);
// The key of J..N interned into theTMaster; its box-type index.
int32_t readTKeyCells(const Exl& book, int32_t row);

// Reads the plan of the selected data sheet. Throws std::runtime_error
// kJ7UnknownSkuText for a "mancp" row whose SKU can be neither found nor
// added, and kJ7InvalidLayerSeqText for a pallet whose layers do not form a
// valid sequence or a record that names a pallet or layer index not below
// the number of record rows.
PltLoadPlan readJ7PltLoadPlan(const Exl& book);

// A saved SKU matched against theSkuMaster, first match wins: the saved
// index, the lowest index of the full name, the lowest index of the short
// name (each only where skuMatchesSaved holds), else SkuMaster::addSavedSku.
// -1 when none. savedIndex and jt -1 mean none.
int32_t resolveSavedSku(int64_t savedIndex, const WStr& fullName, const WStr& shortName, int32_t jt);
// A non-empty full name equals id9cn, a non-empty short name equals id5cn,
// and a jt other than -1 equals the entry's jT.
bool skuMatchesSaved(const Sku& sku, const WStr& fullName, const WStr& shortName, int32_t jt);

// SKU quantities as article quantities: each SKU of the master with a
// positive quantity goes to the article whose second name variant equals its
// short name (the article at the SKU's own index first, then the lowest
// index); SKUs without such an article are left out.
JnMap artQtyFromSkuQty(const JnMap& skuQty);
