#pragma once
// The load's gap-fill, wall-mark and space-loss services (declared with the
// load, load/ctr_load.h): gapFill with its door-end rule, the honeycomb plan,
// the side-wall marks, clearToDoor, floorGapModel, spaceModel, spaceLoss and
// spaceLossMarks. The geometry is drawing/space_loss.h and
// drawing/honeycomb_fill.h. Main thread only (reads theSettings).
#include "drawing/space_loss.h"
#include "edit/gap_view.h"
#include "load/ctr_load.h"
