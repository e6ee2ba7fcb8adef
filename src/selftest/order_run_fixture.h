#pragma once
// The order-run fixture of the order regressions: one order workbook of one
// account through the whole pipeline (boot, compute, drawings, workbook
// save), independently of the command-line run, and what it loaded. Main
// thread only; it leaves the boot, the profile's output folder and every
// memo as the run made them.
#include <cstdint>

#include "core/wstr.h"

struct OrderRunResult {
    bool saved = false;     // the shipment had a plan and its workbook was written
    int64_t netVolume = 0;  // mm3 loaded, net volumes where the articles have them
    int32_t units = 0;      // pieces loaded over every article
};

// Boots the account (a failed boot gives {false, 0, 0}), makes the output
// folder with its parents and the profile's output folder (with a trailing
// "/"), computes the order's sheet 0 (no plan: {false, 0, 0}), takes the
// load's pieces and net volume, then draws and saves; saved is true when the
// save returned a path. A folder that cannot be made throws the file
// system's error for "create_directories"; compute, drawing and save errors
// pass to the caller.
OrderRunResult runOrderFixture(int32_t accountId, const WStr& orderFile, const WStr& outputFolder);
