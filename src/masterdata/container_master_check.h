#pragma once
// The boot's gate for the container master sheet ("集装箱表" / "container
// master"), the comment-row rule and the duplicate-ID note. The check fills
// nothing (CtrMaster::import reads the rows afterwards); a failure is thrown
// as std::runtime_error with the master data failure frame. Main thread only.
#include <vector>

#include "core/wstr.h"
#include "masterdata/header_groups.h"
#include "masters/ctr_master.h"
#include "workbook/exl_ref.h"

class Exl;

namespace Boot {

// Checks the container sheet the reference names: open, duplicate headers
// noted, the groups "ID/型号", "Length/内长", "Width/内宽", "Height/内高"
// (and "Rcv" for quav and benk), a first data row; in H7 every row too.
void ContainerMaster(const ExlRef& ref);

}  // namespace Boot

// The required groups of the booted account.
std::vector<HeaderGroup> containerHeaderGroups();

// H7 rows from row 1 while the ID cell has data: comment rows skipped, IDs
// unique and not empty, sizes at most 32767, geometry valid ("Geometry"),
// a weight limit that is not negative where given ("Capacity").
void checkH7ContainerRows(Exl& book, const ExlRef& ref, const std::vector<WStr>& headerRow);

// Comment and backup rows are those whose ID passes isCommentId
// (masters/ctr_master.h: it contains "注释", "备注" or "Comment").
// 1 "dimensions must be positive", 2 "clearance must leave positive usable
// space", 3 "nose/door settings must leave positive usable space", any other
// value the empty text.
WStr geometryReasonText(int result);

// The note for IDs of active rows of theCtrMaster that occur more than once
// (each once, UTF-16 order, ", "), in the UI language; empty when none.
WStr duplicateContainerIdsNote();
// Writes that note as a replay note when it is not empty. Never throws.
void noteDuplicateContainerIds();
