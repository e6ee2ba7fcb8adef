#pragma once
// The command bodies that belong to the command line itself: the LkN
// floor-plan qualification and the LkN warm switch. Each calls an audit
// through the function it is given, so the command line owns only the paths
// and the exit codes.
#include <cstdint>
#include <functional>

#include "core/wstr.h"

// An audit over a saved shipment: (account id, shipment path, report path)
// -> passed.
using ShipmentAuditFn = std::function<bool(int32_t, const WStr&, const WStr&)>;
// The LkN cold/warm switch check: (account id, order path, output folder,
// report path) -> passed.
using WarmSwitchFn = std::function<bool(int32_t, const WStr&, const WStr&, const WStr&)>;

// The report path with its extension replaced by ".floorplan.json". The
// extension lies in the last component ("\" and "/" separate), cut at that
// component's first ":", from its last "." to its end; a component that is
// empty, one character, "." or "..", or whose only "." is its first
// character has none. Without an extension the path is cut at that ":" (or
// kept whole) before the ending is appended.
WStr floorPlanPathOf(const WStr& reportPath);

// The floor-plan dump of the shipment beside the report, then the
// qualification report over it: 0 when both succeed, 4 otherwise. A dump
// that could not be written (a full or read-only folder, a folder that
// cannot be made, a pipe or a folder at its path: writeJsonFile's
// JsonFileWriteError or JsonFileFolderError) is a failed dump: its text after
// "[VuziCli] " on standard error, and 4. Every other exception, the report's
// write among them, passes to the command's guard.
int qualifyLkNFloorPlan(int32_t account, const WStr& shipmentPath, const WStr& reportPath,
                        const ShipmentAuditFn& floorPlanJson);

// 0 when the warm switch check passes, 1 when it fails.
int runLkNWarmSwitch(int32_t account, const WStr& orderPath, const WStr& outputFolder, const WStr& reportPath,
                     const WarmSwitchFn& warmSwitch);
