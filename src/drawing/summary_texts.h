#pragma once
// The load-plan summary texts: label and value lines of one load (volume,
// fill rates, space loss, weight, quantity, weight-centre excess, the
// receiver's weight cap) and the two short texts of the load-plan sheets.
// Each is a function of a const CtrLoad&. Labels and unit words follow the
// profile's language flag; the H7 and G7 families take the carton-container
// wording of the volume, fill-rate, weight and weight fill-rate labels. Main
// thread only.
#include <cstdint>
#include <vector>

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

// Volume, fill rate, optional space loss, weight, weight fill rate,
// quantity and the two weight-centre rows (7 rows, 9 with the space-loss
// report), with the profile's summary volume and weight modes.
std::vector<SummaryRow> summaryRows(const CtrLoad& load);
SummaryRow volumeRow(const CtrLoad& load, int32_t mode);
SummaryRow cubicFillRateRow(const CtrLoad& load, int32_t mode);
// Horizontal, then vertical loss.
std::vector<SummaryRow> spaceLossRows(const CtrLoad& load);
SummaryRow weightRow(const CtrLoad& load, int32_t mode);
SummaryRow weightFillRateRow(const CtrLoad& load, int32_t mode);
// "3托=45件" / "3uls=45pcs".
SummaryRow qtySummaryRow(const CtrLoad& load);
// Left-right excess, then (empty label) front-back excess, in tonnes.
std::vector<SummaryRow> weightCentreRows(const CtrLoad& load);
SummaryRow rcvWeightCapRow(const CtrLoad& load);
// "1.23T" of loadedWeight(load, 0).
WStr loadedWeightText(const CtrLoad& load);
// "12.4 CBM" of loadedVolume(load, 1): tenths truncated, a zero part empty.
WStr loadedCbmText(const CtrLoad& load);
