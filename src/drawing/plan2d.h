#pragma once
// The 2-D load plan: the top view of one container load drawn into an open
// plan canvas. Passes, in order: the container floor; the blocks with their
// label lines (bridge callouts of account quav in place of three labels);
// the space-loss marks; in the gap-filled plan the upper unit outlines, the
// air bags and honeycomb stacks; the bridge callouts; the fill-material
// labels; the flat items; the nose corner fittings and door recesses; the
// length scale in both side margins (unit-load, H7 and J7 families); row
// numbers (account forp); the account version as a footer.
//
// Colours 0x00BBGGRR: floor and zones 0xFFF8F8 outlined 0x8080F0, loss
// hatch black, scale labels 0x808080, row numbers 0x13458B, footer
// 0xDCDCDC. Under the ZxtEmf switch qBlackLines every outline pen is black;
// fills and text colours stay. Main thread only.
#include <cstdint>
#include <vector>

#include "core/geometry.h"

class PlanCanvas;
struct CtrLoad;
struct GapFillResult;

// Draws the load. When a bridge callout gets leaders the page becomes 114
// units taller (a new metafile; the drawing stays where it was), and
// canvas.height says so afterwards. Without a metafile nothing is drawn.
// The row numbers recompute the load's row lists first; the gap-filled plan
// takes the load's gap fill (which may push its door-end blocks). A block id
// a label group names that the load lacks raises std::out_of_range
// "invalid map<K, T> key".
void drawLoadPlan2d(PlanCanvas& canvas, CtrLoad& load, bool wide, bool lossMarks, bool filled);
// The same with the fill materials given (the gap-filled plan draws these
// in place of the load's own gap fill); null takes the load's.
void drawLoadPlan2d(PlanCanvas& canvas, CtrLoad& load, bool wide, bool lossMarks, bool filled,
                    const GapFillResult* view);

// The label centres of one side's stops r (mm along the length, ascending):
// after its tick by a (half a label), before it when the next stop is
// closer than b and there is room, at least b apart, the last no further
// than max (r_last + a, c).
std::vector<float> placeScaleLabels(const std::vector<int16_t>& stops, float a, float b, float c);

// The figures of the length scale: half a label a, the least distance b
// between label centres and the largest centre c, in mm, for a page of
// ppm units per mm along the length and the label size sz.
struct ScaleFigures {
    int32_t size = 0;  // min (zStopFontSize, fs)
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
};
ScaleFigures scaleFigures(int32_t fs, int32_t zStopFontSize, float ppm, int32_t lz);

// One side of the length scale: a tick across the margin x0..x1 at every
// stop and the stop's distance from the nose in a label box beside it.
void drawLengthScale(PlanCanvas& canvas, const std::vector<int16_t>& stops, int16_t x0, int16_t x1,
                     const ScaleFigures& figures);
