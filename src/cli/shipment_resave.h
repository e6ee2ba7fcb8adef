#pragma once
// "--shipment-resave <acct> <shipment.xlsx/xls> <output.xlsx>": boots the
// account, opens a saved shipment and saves it again under a new path.
#include <cstdint>

#include "core/wstr.h"

// The command's body (run under runGuarded with "Shipment resave failed"
// and code 5). Exit codes, each failure with its line on standard error:
//   2  the boot failed ("[VuziCli] initSolver failed");
//   3  the output's folder cannot be created ("[VuziCli] Failed to create
//      output folder: <folder>");
//   4  the shipment does not open (its open error text, or "[VuziCli] "
//      and the text of an open that failed by exception, such as a damaged
//      block payload);
//   5  the save wrote nothing ("[VuziCli] Shipment resave failed");
//   0  saved: the saved path and a line end on standard output (an open
//      warning, when there is one, went to standard error first).
// The output's folder is the path up to its last "/" or "\" (separators
// before it dropped); an empty folder is not created.
int resaveShipment(int32_t accountId, const WStr& shipmentPath, const WStr& outputPath);

// The folder part of an output path as resaveShipment creates it.
WStr outputFolderOf(const WStr& outputPath);
