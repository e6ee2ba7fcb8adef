#pragma once
// The Long/Cross label groups of the 2-D load plan. Every block of a load is
// labelled with one row of text per unit layer, bottom up: a layer of one
// unit shows the unit's label, a layer of several units a summary (the
// distinct labels with their counts, the grid of columns, rows and tiers,
// and whether the units lie Long or Cross). Blocks that form a plain stack
// (each raised block alone on the one below and inside its rectangle) are
// labelled as one group; every other block alone.
//
// Label markup: a raised row (a raised block labelled alone, or the single
// unit on top of a grid or paired layer) is wrapped in "^"; every label ends
// with ";". The plan draws these characters as they stand.
//
// Texts follow the account profile's language flag (Chinese or English) and
// the drawing settings "qUnitOrientText" (Long/Cross words) and "consolidate
// unit text when same" (passed in by the caller).
//
// Examples (orientation words on, Chinese):
//   "UTBASE 横;"                      one unit lying Cross
//   "UTBASE 横 x2;"                   two such rows consolidated
//   "^UTTOP 横^;"                     a raised block's unit, alone
//   "(UTTOPx3,UTALTx3) 横 3列x2排;"   a layer of six units, 3 columns x 2 rows
// Main thread only.
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/wstr.h"
#include "solver/skeleton/ba_map.h"

// One row while labels are made.
struct ZxtRow {
    WStr text;                 // the one-line form
    std::vector<WStr> lines;   // a summary of two or more labels broken into lines; else empty
    int16_t y = 0;             // height of the row's layer (block y + layer offset), mm
    bool summary = false;      // the row summarises a layer of several units
    bool raised = false;       // carries the raised cue
    Cuboid box;                // a single-unit row: the unit's placed box
    bool single = false;       // names exactly one unit (unmerged single-unit rows only)

    bool operator==(const ZxtRow&) const = default;
};

// One entry handed to the drawing: the lines replace the text where the text
// does not fit; the box is used only when single is set.
struct ZxtLabel {
    WStr text;
    std::vector<WStr> lines;
    Cuboid box;
    bool single = false;

    bool operator==(const ZxtLabel&) const = default;
};

// Block ids of one load, in the order they are labelled.
using ZxtGroup = std::vector<uint32_t>;

// The label groups of a map, in drawing order. Relinks the map first (the
// links stay with it). A connected part of the stacking links is one group
// when it is a plain stack (qBaStackChain), bottom up; otherwise each of its
// blocks is a group of its own, bottom up (baIdBottomUpLess). Groups are
// ordered by the y of their first block, then its id.
std::vector<ZxtGroup> baZxtGroups(BaMap& map);

// The entries of one group: the rows of its blocks in group order (a block
// alone when the group has one id), then zxtFinishRows. The two label
// options go to Ba::unitLabel. An id absent from the map raises
// std::out_of_range "invalid map<K, T> key".
std::vector<ZxtLabel> zxtGroupLabels(const ZxtGroup& group, const BaMap& map, bool withSection, bool withName,
                                     bool consolidate, const CtrLoad* load);

// zxtConsolidateRows when consolidate is on, then zxtLabelOf of every row.
std::vector<ZxtLabel> zxtFinishRows(const std::vector<ZxtRow>& rows, bool consolidate);

// One pass over the rows: a run of equal non-summary rows (same text and
// raised flag) becomes one row "<text> x<n>" when its rows share one y or
// rise strictly; other rows stay. Summary rows, and under the account quav
// rows whose text holds "/", always stay.
std::vector<ZxtRow> zxtConsolidateRows(const std::vector<ZxtRow>& rows);

// The row of a layer of several units: the distinct labels (first-seen
// order) with their counts, then the orientation and grid text.
ZxtRow zxtSummaryRow(const std::vector<WStr>& labels, bool isLong, int32_t columns, int32_t rows, int32_t tiers,
                     int16_t y, bool raised);

// " 3列x2排x2" / " 3 columns x 2 rows x 2": each count that is not 1, with
// one leading blank; empty when all are 1.
WStr zxtGridText(int32_t columns, int32_t rows, int32_t tiers);

// " 纵"/" Long" or " 横"/" Cross" when the orientation words are switched on;
// else empty.
WStr zxtOrientText(bool isLong);

// The entry of a row: "<text>;" or "^<text>^;" when raised; the lines the
// same way (the cue around the first and last line, ";" after the last).
ZxtLabel zxtLabelOf(const ZxtRow& row);

// A placed record lies Long when the unit's length runs along the container
// (orientations WLH and HLW).
bool zxtIsLong(const FillBlock& record);

// The side flags a block's units are placed with in a load
// (CtrLoad::blockSideFlags); without a load the low-x, nose-side corner.
Corner zxtSideFlags(const Ba& ba, const CtrLoad* load);
