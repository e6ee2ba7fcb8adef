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

// The hand-made plan of the two-stop sample: the quick run of
// data/quav/orders/two-stop.xlsx (two stores in two sections) with two
// stacks built by hand from the two-unit stack directly, as a person may
// stack pallets the edits refuse to mix:
//   forward   a single bed frame of section 0 under a desk of section 1,
//             where the quick run stood two bed frames;
//   reversed  a desk of section 1 under a coffee table of section 0,
//             where the quick run stood a desk.
// The bed frame left over goes onto the bed frame under that coffee table.
// Every unit keeps its order row; the quick run's empty desk place stays
// empty. Throws std::runtime_error naming the step that failed (the run
// saved nothing, not two sections, a unit of the stacks not found, the save
// wrote nothing).
struct TwoStopHumanSample {
    WStr quickPath;
    WStr savedPath;
    uint32_t forwardIib = 0;
    uint32_t reversedIib = 0;
};
TwoStopHumanSample writeTwoStopHumanSample(int32_t accountId, const WStr& orderFile, const WStr& workFolder,
                                           const WStr& targetPath);
