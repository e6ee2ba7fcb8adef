#pragma once
// The fill-material labels of the gap-filled 2-D plan: air-bag names in
// their boxes, and one label per cluster of touching honeycomb stacks (their
// panel counts bottom up joined by "+", then " 蜂窝块") on a white halo,
// moved off the labels placed before it. The boxes themselves are
// PlanCanvas::drawDunnage and drawHoneycomb (plan_canvas.h).
//
// Page units and colours as everywhere in the drawings. Main thread only.
#include <cstdint>
#include <vector>

#include "drawing/emf_writer.h"

class PlanCanvas;
struct GapFillResult;

// The offsets a honeycomb label may take, best first: for a cluster U wide
// and tall and a text cx × cy, B = max (0, (U width - cx) / 2), steps of
// C = max (1, B / 50) across from (B mod C) - B to B, every dy from -yr to yr
// (yr = (cy + U height) / 2 - 2); no horizontal move first, then nearer
// first, then upward before downward.
std::vector<PagePoint> honeycombLabelOffsets(const PageRect& cluster, int32_t cx, int32_t cy);

// The dunnage names (font size 18 whatever fs is), then the honeycomb
// cluster labels (font from T(min (zStopFontSize, fs) × 1.15), fitted to the
// cluster's width); each label's box joins canvas.labelRects.
void drawFillLabels(PlanCanvas& canvas, const GapFillResult& view, int32_t fs);
