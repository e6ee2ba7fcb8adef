#pragma once
// "--shipment-resave <acct> <shipment.xlsx/xls> <output.xlsx>": boots the
// account, opens a saved shipment and saves it again under a new path.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/wstr.h"

// The command's body (run under runGuarded with "Shipment resave failed"
// and code 5). Exit codes, each failure with its line on standard error:
//   3  the output's folder cannot be created ("[VuziCli] Failed to create
//      output folder: <folder>");
//   4  the shipment does not open (shipmentOpenFailureLine: "[VuziCli] ",
//      the open's error text, or the text of an open that threw such as a
//      damaged block payload, and the file), or its load holds more units
//      than the drawings take (resaveUnitLimitError; nothing is written);
//   5  the save wrote nothing ("[VuziCli] Shipment resave failed"), or the
//      boot threw (its reason, and the workbook on the next line);
//   0  saved: the saved path and a line end on standard output (an open
//      warning, when there is one, went to standard error first).
// The output's folder is the path up to its last "/" or "\" (separators
// before it dropped); an empty folder is not created.
int resaveShipment(int32_t accountId, const WStr& shipmentPath, const WStr& outputPath);

// The drawings of a saved workbook paint every unit of the load, in every
// step view, with its label: a load of more units than this cannot be drawn
// in seconds, and no container load comes near it (a 40HQ holds a few
// thousand cartons). One block may hold at most kResaveMaxBlockUnits units,
// the whole load at most kResaveMaxLoadUnits.
inline constexpr size_t kResaveMaxBlockUnits = 10000;
inline constexpr size_t kResaveMaxLoadUnits = 50000;

// The error line of a load whose blocks hold these unit counts (in the order
// of the data sheet) when it passes a limit, else empty. The first block
// over its limit is named, by its 1-based number:
//   "[VuziCli] Block 3 of the load holds 262144 units; a resave draws at
//    most 10000 units in one block."
//   "[VuziCli] The load holds 60000 units; a resave draws at most 50000
//    units in one load."
WStr resaveUnitLimitError(const std::vector<size_t>& unitsPerBlock);

// The folder part of an output path as resaveShipment creates it.
WStr outputFolderOf(const WStr& outputPath);
