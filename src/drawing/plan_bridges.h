#pragma once
// The bridge labels of account quav in the 2-D plan. A bridge is an upper
// block resting on exactly two floor blocks (each resting on nothing and
// carrying only the bridge) with nothing on top of it. Its callout puts the
// two lower labels side by side in the lower half of the three blocks' page
// rows and the upper label, as "上 <text>;" ("Upper <text>;" in English),
// in the upper half, all three in one font.
//
// In the gap-filled plan a callout whose labels would cover a fill material
// is dropped, or (when it is the only one, exactly one lower label is hit,
// both lower blocks are clear to the door and the blocks end near the page
// bottom) its hit lower label and its upper label move below the drawing,
// each joined to its block by a leader that runs down, across and down.
//
// Page units as everywhere in the drawings. Main thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "core/wstr.h"
#include "drawing/emf_writer.h"
#include "drawing/zxt_groups.h"

class PlanCanvas;
struct GapFillResult;

struct CalloutLabel {
    uint32_t block = 0;
    WStr text;
    PageRect box;  // the text's box (the text 2 units in from its top left)

    bool operator==(const CalloutLabel&) const = default;
};

struct Callout {
    std::array<CalloutLabel, 3> labels;  // the two lower blocks (support order), then the upper one
    int32_t fontHeight = 0;
    std::vector<std::array<PagePoint, 4>> leaders;

    bool operator==(const Callout&) const = default;
};

// The callouts of the bridges among the one-block groups, in group order;
// empty unless the account is quav. A bridge gets none when a block's label
// is not one single-unit entry, when a block's page rectangle is taller than
// wide under qRotateTallBaText, when the lower blocks overlap in page x, or
// when the texts fit in no font from T(fs × 1.15) down to fs. Ids absent
// from the load's map raise std::out_of_range "invalid map<K, T> key".
std::vector<Callout> bridgeCallouts(PlanCanvas& canvas, const std::vector<ZxtGroup>& groups, bool wide, int32_t fs);

// Keeps the callouts clear of the view's fill materials (see above); a
// survivor that moves gets its two leaders. The canvas height is the page
// height before any enlargement.
void relocateCallouts(PlanCanvas& canvas, std::vector<Callout>& callouts, const GapFillResult& view);
