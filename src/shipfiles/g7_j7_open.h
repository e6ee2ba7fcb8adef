#pragma once
// Recognising and opening the workbooks of the G7 and J7 editions. A G7
// shipment file carries its loading plan as JSON texts in a data sheet
// beside a saved cargo sheet; a J7 pallet file carries its pallet load plan
// as rows of a data sheet. Both data sheets hold the file tag in A1
// (shipfiles/file_data_tags.h), the data version in B1 and the shipment
// name in C1. openG7File and openPalletFile, the readers openShipment
// chooses for these editions, fill the shipment and its load and set the
// open error text on failure.
//
// The data sheet is the first sheet whose name contains a candidate of the
// UI language's list, candidates tried in order (selectFirstSheetNamed of
// masterdata/saved_cargo_sheets.h). Main thread only.
#include <vector>

#include "core/wstr.h"

struct Shipment;

// ("数据", "data") under the Chinese UI, ("data") under the English UI.
std::vector<WStr> g7DataSheetNames();
std::vector<WStr> palletDataSheetNames();

// The workbook opens, has a data sheet by g7DataSheetNames, and its A1 is one
// of the two G7 tags exactly.
bool isG7File(const WStr& path);
// The same with palletDataSheetNames and the J7 tag.
bool isPalletFile(const WStr& path);

// The G7 shipment file and the J7 pallet file readers of openShipment:
// true when the shipment holds the file's plan; false with the shipment's
// openError set.
bool openG7File(Shipment& shipment, const WStr& path);
bool openPalletFile(Shipment& shipment, const WStr& path);
