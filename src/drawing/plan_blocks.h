#pragma once
// The cargo passes of the 2-D plan: the label lines of a block and the layer
// layout of account quav. The block, outline and flat-item drawing itself is
// PlanCanvas::drawGroup, drawUpperOutlines and drawFlatItem (plan_canvas.h).
//
// Page units and colours as everywhere in the drawings. Main thread only.
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/wstr.h"
#include "drawing/emf_writer.h"
#include "drawing/zxt_groups.h"

class PlanCanvas;

// The lines of the entries in the plan font of height fh: an entry whose
// text is wider than maxWidth (maxWidth above 0) gives its broken lines
// when it has them; every other entry its text.
std::vector<WStr> labelLines(EmfWriter* dc, const std::vector<ZxtLabel>& entries, int32_t fh, int32_t maxWidth);

// The layer layout of a floor block of account quav: when every entry names
// one unit inside the block's rectangle r, the units form gapless height
// layers and some layer holds two or more units side by side, each layer
// gets a row of the block's page height and each unit its text there, in
// the largest font from fh down that fits every text and stays taller than
// the standard bands (less 4). True when drawn; false, with nothing drawn,
// when the layout does not apply.
bool layeredBlockLabels(PlanCanvas& canvas, const std::vector<ZxtLabel>& entries, const Rect4& r,
                        const std::vector<Rect4>& bands, uint32_t colour, int32_t fh);
