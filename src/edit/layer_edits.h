#pragma once
// Layer edits of a container load's block: a unit added above or below a
// selected layer or on a top slot, a selected layer deleted. The operations
// are members of the load (CtrLoad::doBaEdit, CtrLoad::splitEqOnlyBlock);
// the request record is edit/edit_records.h's BaEdit.
//
// Debug-log lines (exact):
//   "CtrLoad::doBaEdit"                                   every call
//   "Error: AddUa Above/Below requires selected layer"    refused
//   "Error: AddUa reference layer is not editable"        refused
//   "Error: AddUa target resolution failed"               refused
//   "Error: AddUa aborted due to unresolved canonical insert mapping"
//   "Error: DeleteLayer blocked on non-editable layer"    refused
//   "Warning: DeleteLayer Eq-only split expected <m> member flats but got <n>"
//   "Warning: DeleteLayer Eq-only split member orientation out of range"
//   "Warning: DeleteLayer Eq-only split member position out of range"
// A refused edit changes neither the load nor the selection and runs no
// after-edit pass; its replay record was already written.
#include <cstdint>

#include "edit/edit_records.h"
#include "load/ctr_load.h"

// The member placement word of an Eq: x offset in the low 14 bits (sign
// extended), z offset in bits 14 to 29 (signed 16-bit), orientation index in
// bits 30 and 31.
struct EqMemberWord {
    int16_t dx = 0;
    int16_t dz = 0;
    uint8_t orient = 0;
};
EqMemberWord decodeEqMemberWord(uint32_t word);
