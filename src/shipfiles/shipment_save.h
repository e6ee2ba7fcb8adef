#pragma once
// Saving a shipment as its workbook (".mrwd.xlsx"): where the file goes,
// which workbook it starts from, which sheets it gets in which order per
// edition family, and how a failure is told (saveFile, defaultSavePath,
// saveFileTo and their helpers).
//
// Sheet order of a saved workbook:
//   unit-load  "装箱图", "data", "artnos", "orders" (the built-in template's),
//              the companion sheets, the cargo list (gort), "OrderUsage"
//              (forp, gort), "OrderLoaded" (setting qOrderLoaded), and
//              "_mrwd_meta" last; a sheet the template holds keeps its place.
//   H7         "装箱图", "数据", the companion sheets, "货物规格"|"artnos",
//              "集装箱规格"|"containers" (when the container is a master row),
//              "_mrwd_meta", then "orders" and "OrderLoaded" when they apply.
//   G7         "货物清单"|"Load Plan", "数据"|"data", "货物规格"|"artnos",
//              "装箱图3D"|"Load Plan 3D", "_mrwd_meta" (a new workbook).
//   J7         one pallet sheet per pallet load, the data sheet,
//              "_mrwd_meta" (a new workbook).
//
// Main thread only: the family, customer flags, UI language and settings are
// read from the process-wide profile and settings at the time of the call.
#include <cstdint>
#include <utility>

#include "core/wstr.h"

struct Shipment;

// saveFileTo of the shipment's remembered save path, else of
// defaultSavePath.
WStr saveFile(Shipment& shipment);
// basePath (the output folder and the safe stem of the title) +
// ".mrwd.xlsx".
WStr defaultSavePath(const Shipment& shipment);
// Writes the shipment's workbook at the path (the sheets of each family are
// listed above) and returns the path. Empty, nothing written, for an empty
// path, a G7 or J7 workbook that cannot be created (a path without ".xlsx",
// or one that names a folder, a device or anything else that is not a
// regular file) and a J7 shipment without pallet loads. A G7 or J7 workbook
// is written beside the path and saved over it in one step: a failed save
// keeps what the path held and leaves no file behind. Every other failure
// throws std::runtime_error: an unusable template or one of fewer than 3
// sheets (unit-load) before anything is written; a failed save with
// shipmentSaveErrorText. The remembered path, the Save As requirement and
// the history stay as they were.
WStr saveFileTo(Shipment& shipment, const WStr& path);

// The failure text of a save, in the UI language:
//   zh  prefixZh + "\n文件：" + path [+ "\n原因：" + reason]
//   en  prefixEn + "\nFile: " + path [+ "\nReason: " + reason]
// (the reason part only when the reason is not empty).
WStr shipmentSaveErrorText(const WStr& prefixZh, const WStr& prefixEn, const WStr& path, const WStr& reason);
// The prefixes of shipment workbooks and of J7 pallet files.
inline constexpr const char16_t* kShipmentSavePrefixZh = u"保存装箱文件失败：";
inline constexpr const char16_t* kShipmentSavePrefixEn = u"Failed to save shipment file:";
inline constexpr const char16_t* kPalletSavePrefixZh = u"保存打托文件失败：";
inline constexpr const char16_t* kPalletSavePrefixEn = u"Failed to save pallet file:";

// "_0" + the digit for n below 10, else "_" + the decimal digits of n
// (2 gives "_02", 10 "_10", 123 "_123").
WStr copySuffix(int32_t n);

// The file name part of the path (after the last "/" or "\") as (stem,
// extension). A name ending in ".mrwd.xlsx" (exact case) splits before that
// ending. Otherwise the extension starts at the last dot of the name; a name
// that is only dots, or whose only dot is its first character, has none,
// and an empty extension becomes ".mrwd.xlsx".
std::pair<WStr, WStr> splitShipmentFileName(const WStr& path);

// A save path where nothing exists yet: the path itself when nothing exists
// there (or that cannot be told); else the first of folder / stem +
// copySuffix(n) + extension, n = 2 .. 99999, where nothing exists; the path
// itself when all of those exist. Empty for an empty path. Saves nothing.
WStr firstFreeShipmentPath(const WStr& path);

// "货物规格" with the Chinese UI, "artnos" otherwise.
WStr h7ArticlesSheetName();
