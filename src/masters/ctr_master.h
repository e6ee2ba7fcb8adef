#pragma once
// The container master: every container type of the account (CtrRow), by its
// position. It is filled from the container sheet of the master data
// workbook, can be written back to that sheet, and grows at run time by rows
// that come from saved shipments. Rows with equal geometry share one
// container specification (CtrSpecMaster); each row keeps its index.
//
// A row is active when it is neither runtime-only nor deleted; only active
// rows are written and found by the lookups by ID and receiver.
//
// Reading is all or nothing: a refused cell or more distinct specifications
// than the solver takes leaves the master and the specifications as they
// were.
#include <cstdint>
#include <vector>

#include "masters/ctr_row.h"
#include "workbook/exl_ref.h"

class CtrMaster {
public:
    std::vector<CtrRow> rows;
    uint32_t count = 0;  // rows.size() after every import and appended row

    CtrRow& row(int32_t index) { return rows[static_cast<size_t>(index)]; }
    const CtrRow& row(int32_t index) const { return rows[static_cast<size_t>(index)]; }

    // Reads the rows of the referenced sheet (lengths in the unit the
    // workbook's manifest declares; comment rows, whose ID holds "注释",
    // "备注" or "Comment", dropped) and rebuilds the specifications from
    // them. Only when both succeed do the new rows and specifications
    // replace the old ones. Throws std::runtime_error for a refused length
    // cell, a manifest declaring an unknown length unit, or too many distinct
    // specifications; returns false (logged) when the workbook does not
    // open. Meant for theCtrMaster, whose specifications live in
    // theCtrSpecMaster.
    bool import(const ExlRef& ref);

    // Writes every active row to the workbook's current sheet (the first
    // active row's header across row 0, the rows from row 1), clears what is
    // left of the old rows, and saves. Each row's receiver cells move with
    // the row: the accounts that keep receivers write the row's list, the
    // others carry the cells the row had on the sheet. With no active row the
    // sheet is cleared. Returns the save's result.
    bool writeSheet(Exl& book, int32_t unit) const;

    // The specification of the first active row with this ID; else of the
    // first active row; else 0.
    int32_t specByCode(const WStr& id) const;
    // The specification of the first active row serving the receiver; else
    // of the first active "40H"; else of the first active row; else 0.
    int32_t specForReceiver(const WStr& rcv) const;
    // The first row (runtime-only and deleted ones included) with the same
    // ID and no geometry difference; -1 when none.
    int32_t findSameRow(const CtrRow& other) const;
    // Appends a runtime-only copy of the row and returns its index. The caller
    // then rebuilds the specifications (ctrMasterSync). A row whose geometry
    // would be one specification more than the solver takes is refused: it
    // throws the limit message and the master stays as it was.
    int32_t appendRuntimeRow(const CtrRow& source);

    // The row vector's bytes, for the memory report.
    int64_t memoryBytes() const { return static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(CtrRow)); }
};

extern CtrMaster theCtrMaster;

// "注释", "备注" or "Comment" in an ID marks a comment row.
bool isCommentId(const WStr& id);

// The data rows of the current sheet: rows 0, 1, ... while column 0 holds
// data.
int32_t countCtrSheetRows(const Exl& book);
// What writing a container sheet leaves behind, given the next free row b,
// the old row count n and the header: rows b..max(b, n) in columns 0..50,
// the columns right of a header of at most 50 texts and the columns of empty
// header texts, rows 0..max(b, n).
void clearCtrSheetLeftovers(Exl& book, int32_t b, int32_t n, const std::vector<WStr>& headers);
