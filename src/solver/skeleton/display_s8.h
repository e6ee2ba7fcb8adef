#pragma once
// One carton of a display list (DisplayS8): the carton's own box as a
// one-unit block (its Cuboid, box type, orientation and unit counts 1, 1, 1),
// the label it is shown with, an article index and a second text. Lists of
// them stand for a whole load carton by carton, as the pallet plans and their
// files show them; a list of n records shows exactly n cartons.
//
// Not the element quantity record S8 of the stack generators
// (solver/stacks/ue_master.h), which counts units of an element.
//
// A plain value, copied freely; main thread only like the lists it fills.
#include <cstdint>

#include "core/wstr.h"
#include "solver/recipes/fill_records.h"

struct DisplayS8 {
    FillBlock box;         // the carton: its box, box type and orientation, counts 1, 1, 1
    WStr label;            // the text shown on the carton; empty when none
    int32_t ja = -1;       // the article shown, -1 when the record names none
    WStr sectionLabel;     // a second text (a section); empty when none

    // The cartons the record stands for: the unit count of its box (1 for
    // every record a display list makes).
    int64_t cartons() const { return box.unitCount(); }
    bool operator==(const DisplayS8&) const = default;
};
