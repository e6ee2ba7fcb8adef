#pragma once
// The hand-made plan of the human-anchor sample: the quick run of an order,
// saved, reopened and edited as a planner would edit it by hand (one block
// deleted, one unit turned into another article), then saved as a shipment
// workbook of its own. The sample data's generator writes
// data/quav/orders/one-container-human.mrwd.xlsx with it.
//
// Main thread only: it boots the account and computes on the process's
// masters, like any whole-order run.
#include <cstdint>

#include "core/id_count.h"
#include "core/wstr.h"

// What the edits did.
struct HumanSample {
    WStr quickPath;          // the quick run's saved workbook
    WStr savedPath;          // the written hand-made plan
    JnMap quickPieces;       // ja -> pieces of the quick load
    JnMap deletedPieces;     // ja -> pieces of the deleted block
    int32_t changedFrom = -1;  // article of the changed unit before the edit
    int32_t changedTo = -1;    // ... and after it
    int32_t piecesFrom = 0;    // the unit's pieces before the edit
    int32_t piecesTo = 0;      // ... and after it
};

// Runs the order with a boot (zOrderFile) into workFolder, opens the saved
// workbook, deletes the block of the highest id, changes the article of the
// first single-unit layer (blocks by ascending id, layers bottom-up) that is
// offered another article to the lowest such article, and saves the load at
// targetPath. Throws std::runtime_error naming the step that failed (the run
// saved nothing, the open failed, no block, no layer offered another
// article, an edit not applied, the save wrote nothing).
HumanSample writeHumanSample(int32_t accountId, const WStr& orderFile, const WStr& workFolder,
                             const WStr& targetPath);
