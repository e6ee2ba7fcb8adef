#pragma once
// The printed load plan: the first sheet of a unit-load or H7 shipment
// workbook, written on a fresh copy of the account's shipment template. It
// carries the title, the header values beside the template's labels, the
// cargo table by section with totals and split-unit notes, the share QR
// symbol at the bottom of the first page and the 2-D plan picture; then the
// companion sheets and the 3-D step sheet follow (shipfiles/companion_sheets.h).
// The account dape gets its own layout (drawing/custom_sheets.h).
//
// The first printed page is rows 0 to 52; cells are zero-based (row,
// column). Nothing here stops a save but a plan drawing that cannot be
// embedded (insertPlanDrawing): every other problem is one debug-log line
// and the sheet is saved without what failed. Drawing and picture files are
// made in the account's tmp folder just before they are embedded and are
// deleted right after. Main thread only.
#include <cstdint>

#include "core/wstr.h"
#include "workbook/exl.h"

struct Shipment;

// The QR block at the bottom of the first page: a picture of s x s mm in
// column 1 from row q = 53 - n, where n = ceil(s x 72 / 25.4 / 13.5) (at least
// 1) is the number of 13.5-point rows it covers, and its caption in row q - 1.
struct ShareQrBlock {
    int32_t sizeMm = 35;     // s: the setting held to 1 ... 35
    bool clamped = false;    // the setting was outside 1 ... 35
    int32_t rows = 8;        // n
    int32_t pictureRow = 45; // q
    int32_t labelRow() const { return pictureRow - 1; }
};
ShareQrBlock shareQrBlock(int32_t qrSizeMm);

// Where the cargo table begins (row, column): H7: the first cell of rows 0-30
// and columns 0-10 holding "产品名称" (Chinese UI) or "Cargo" / "Product"
// (English UI); else two rows below the first cell holding "制单人", column
// 1; else the row below "货物清单" / "Load Plan" (rows 0-30, columns 0-10),
// column 1; else (3, 1).
ExlPos findCargoTableStart(const Exl& exl);

// The first cell, row by row over rows 0-100 and columns 0-100, whose text
// contains the label; the title cell (0, 0) never counts, so a display name
// holding a label's word cannot take the label's value. kExlUnset when none.
ExlPos findPlanLabel(const Exl& exl, const WStr& label);
// Writes the value into the cell right of the label; nothing when the sheet
// lacks the label.
void writeNextToLabel(Exl& exl, const WStr& label, const WStr& value);

// "装箱图" (Chinese UI) or "Load Plan for " (English UI) + the display name.
WStr loadPlanTitle(const Shipment& shipment);

// Fills the current sheet (the template's first) and adds the companion and
// 3-D sheets. Reports nothing; a drawing that cannot be embedded throws as
// insertPlanDrawing does.
void writeLoadPlanSheets(Shipment& shipment, Exl& exl);

// Embeds a drawing file of the plan at (row, col) as Exl::insertPicture
// does. A workbook saved without its drawings is no saved plan: when the
// picture cannot be embedded (a drawing file that was never written among
// the causes), the file is removed and std::runtime_error is thrown with
// shipmentSaveErrorText of the workbook's path and the writer's reason.
void insertPlanDrawing(Exl& exl, int32_t row, int32_t col, const WStr& file, float scale, double rowFactor);

// The debug-log warnings of the QR block.
inline constexpr const char16_t* kQrDapeWarning =
    u"WARNING: LoadPlanShare QR omitted for the DAPE custom loading-plan layout.";
inline constexpr const char16_t* kQrSizeWarning =
    u"WARNING: LoadPlanShare QR print size limited to 35 mm to preserve the first-page loading-plan layout.";
inline constexpr const char16_t* kQrNoSpaceWarning =
    u"WARNING: LoadPlanShare QR omitted because the existing loading-plan layout has no confirmed free space.";
inline constexpr const char16_t* kQrOmittedPrefix = u"WARNING: LoadPlanShare QR omitted: ";
inline constexpr const char16_t* kQrNoHostReason = u"no share-viewer host is configured.";
inline constexpr const char16_t* kQrInsertWarning =
    u"WARNING: LoadPlanShare QR PNG could not be inserted; continuing the save path.";
inline constexpr const char16_t* kQrUnknownWarning = u"WARNING: LoadPlanShare QR omitted after an unknown error.";
// The caption above the QR picture.
inline constexpr const char16_t* kQrCaption = u"扫码查看三维图";
