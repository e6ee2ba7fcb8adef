#pragma once
// The container of an H7 shipment as the shipment workbook keeps it: one row
// of the container sheet layout in a sheet of its own ("集装箱规格" with the
// Chinese UI, "containers" otherwise; lengths always in millimetres). When
// the shipment is opened again the saved row is compared with the current
// master row of the same ID, and the opened load is bound to a row with
// exactly the saved geometry. For every other edition nothing is written or
// read.
#include <cstdint>
#include <vector>

#include "core/wstr.h"
#include "masters/ctr_row.h"

class Exl;

// The names the saved sheet is looked up by, in order: "集装箱规格" then
// "containers" with the Chinese UI, "containers" alone otherwise.
std::vector<WStr> savedCtrSheetNames();
// Selects the first sheet whose name contains the first of those names that
// any sheet contains; false when none does.
bool selectCtrSheet(Exl& book);
// Writes the row (as an active row) with its header as the saved container
// sheet, adding the sheet when missing, clears what an older saved row left,
// and saves the workbook. H7 only; false when nothing was saved.
bool writeCtrSheet(Exl& book, const CtrRow& row);
// The saved rows of the workbook at the path (comment rows dropped); true
// when at least one was read. A refused length cell throws the length
// reader's std::runtime_error.
bool readSavedCtrRows(const WStr& path, std::vector<CtrRow>& out);

// The shipment's container against the current master.
struct ContainerCheck {
    uint8_t found = 0;  // the shipment carried a saved container row
    WStr savedId;       // the first saved row's ID
    WStr difference;    // empty when equal; the difference text, or "missing current masterdata"

    // Compares the first saved row with the first active master row of its
    // ID. An empty check when the edition is not H7 or nothing was saved.
    static ContainerCheck fromFile(const WStr& path);
    bool qDiffers() const { return !difference.empty(); }
    // For the debug log; empty when the rows agree.
    WStr reportText() const;
    // For the shipment's open warnings, in the UI language; empty when the
    // rows agree.
    WStr warningText() const;
};

// Binds a load to the saved geometry: the master row of the same ID with no
// difference to the saved row, else a runtime-only copy of the saved row
// appended (and the specifications rebuilt). Returns that row's jCtrSpec.
// Throws the specification limit message, changing nothing, when the saved
// geometry would be one specification too many.
int32_t bindSavedCtrRow(const CtrRow& saved);
