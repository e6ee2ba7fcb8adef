#pragma once
// Placing the selection of a load at placement points: which points the
// selection may go to, how a whole block, the two halves of a cut block or a
// group of blocks fit at a point, the refit of a block's footprint after its
// base changed, and the small selection operations the edits share. The
// CtrLoad members are declared with the load (load/ctr_load.h, "Placing the
// selection"); the free helpers below.
//
// A point (PlacementPoint) places a floor extent into its corner:
// placedBox((dx, dz, dy)) spans x over [x, x + dx] toward +x (else
// [x - dx, x]), z likewise, y over [y, y + dy]. Placements read the load's
// placement levels (UIState::pvSets) as they stand and never rebuild them.
// Main thread only.
#include <vector>

#include "core/geometry.h"
#include "edit/part_box_option.h"
#include "load/ctr_load.h"
#include "solver/blocks/b_layout.h"
#include "solver/recipes/placement_point.h"

struct B;

// (dx, dz, dy) of every allowed orientation of the D under b's base stack, in
// stored order, dy the base height; empty for a B without base.
std::vector<Xzy> blockExtents(const B& b);
// The same for a part layout's own B (empty without block type).
std::vector<Xzy> partExtents(const BLayout& part);

// Options for one or two parts at a point. One part: one option per extent.
// Two parts A, B: first A at the point with B beside it, then B at the point
// with A beside it; "beside" is, per extent of the first box, the point
// beyond that box along z (the point's x edge, the box's far z edge in the
// corner's z direction), then beyond it along x (the far x edge, the point's
// z edge), each over the second part's extents. Boxes in placing order. Any
// other number of parts gives no option.
std::vector<PartBoxOption> partBoxOptionsAt(const PlacementPoint& pv, const std::vector<BLayout>& parts);
