#pragma once
// The load-plan summary texts: label and value lines of one load (volume,
// fill rates, space loss, weight, quantity, weight-centre excess, the
// receiver's weight cap) and the two short texts of the load-plan sheets.
// The rows are CtrLoad members (load/ctr_load.h, "Summary figures"); this
// header gives the row record. Labels and unit words follow the profile's
// language flag; the H7 and G7 families take the carton-container wording
// of the volume, fill-rate, weight and weight fill-rate labels. Main thread
// only.
#include "core/wstr.h"
#include "drawing/load_figures.h"

struct SummaryRow {
    WStr label;
    WStr value;

    bool operator==(const SummaryRow&) const = default;
};

// The left-right (trackGauge) or front-back (bogieSpacing) excess, grams:
// 2 × weight × offset / divisor truncated toward zero; 0 when the divisor
// is 0 or less.
int64_t weightExcess(int64_t weightG, int32_t offsetMm, int32_t divisorMm);
