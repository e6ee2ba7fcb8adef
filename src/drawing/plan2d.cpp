/*
 * Draws the 2-D top-view load plan through a PlanCanvas's metafile writer, plus helpers for the
 * length scale and for centred text at a floor point. drawLoadPlan2d first sets the canvas
 * transform and load, then groups the blocks and, in bridge mode, builds the callouts. It then
 * issues the passes in a fixed order, so each later pass paints over the earlier ones.
 * protectedRects clips the redrawn outlines and block texts, and it is cleared before the
 * callouts. Every pen, brush and font is created, selected, restored and deleted within the helper
 * that uses it.
 */
#include "drawing/plan2d.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "drawing/plan_bridges.h"
#include "drawing/plan_canvas.h"
#include "drawing/plan_fill.h"
#include "drawing/plan_font.h"
#include "drawing/plan_labels.h"
#include "drawing/zxt_groups.h"
#include "edit/gap_fill.h"
#include "load/ctr_load.h"
#include "masters/ctr_spec.h"

namespace {

constexpr uint32_t kFloorFill = 0xFFF8F8;
constexpr uint32_t kFloorOutline = 0x8080F0;
constexpr uint32_t kScaleText = 0x808080;
constexpr uint32_t kRowNumber = 0x13458B;
constexpr uint32_t kFooterText = 0xDCDCDC;
constexpr int32_t kLeaderRoom = 114;

int32_t truncOf(double v) { return static_cast<int32_t>(std::trunc(v)); }

// Linear scan over every label of every callout. The first label naming the block wins, and its
// callout is reported through which when asked.
bool isCalloutBlock(const std::vector<Callout>& callouts, uint32_t id, const Callout** which = nullptr) {
    for (const Callout& c : callouts)
        for (const CalloutLabel& l : c.labels)
            if (l.block == id) {
                if (which) *which = &c;
                return true;
            }
    return false;
}

void drawLossMarks(PlanCanvas& canvas, const std::vector<Rect4>& marks) {
    EmfWriter* dc = canvas.dc.get();
    if (!dc) return;
    for (const Rect4& r : marks) {
        // Each mark gets its own hatched brush and 2-unit black pen, deselected and deleted after
        // its rectangle, so no object stays selected in the dc.
        const uint32_t brush = dc->createBrush(kBsHatched, 0x000000, kHsDiagCross);
        const uint32_t pen = dc->createPen(kPsSolid, 2, 0x000000);
        const uint32_t oldBrush = dc->selectObject(brush);
        const uint32_t oldPen = dc->selectObject(pen);
        dc->rectangle(canvas.pageRect(r, 0.0f));
        dc->selectObject(oldPen);
        dc->selectObject(oldBrush);
        dc->deleteObject(pen);
        dc->deleteObject(brush);
    }
}

void drawFooter(PlanCanvas& canvas) {
    EmfWriter* dc = canvas.dc.get();
    if (!dc) return;
    const uint32_t font = makePlanFont(dc, 14, 0, 0);
    const uint32_t oldFont = dc->selectObject(font);
    const uint32_t oldColour = dc->setTextColor(kFooterText);
    // The footer box is 350 units wide, centred, and sits 10 to 30 units above the bottom edge, so
    // it follows canvas.height when the leaders enlarge the page.
    const int32_t half = canvas.width / 2;
    drawPlanTextInRect(dc, PageRect{half - 175, canvas.height - 30, half + 175, canvas.height - 10},
                       theAccountProfile.version, kDtCenter | kDtVCenter | kDtSingleLine | kDtNoClip);
    dc->setTextColor(oldColour);
    dc->selectObject(oldFont);
    dc->deleteObject(font);
}

}  // namespace

void PlanCanvas::drawTextAt(Xz p, const WStr& text, uint32_t colour, int32_t size) {
    if (!dc) return;
    const PtF page = transform.pointOf(p);
    const int32_t px = truncOf(page.x);
    const int32_t py = truncOf(page.y);
    // The box is sized from the character count rather than measured: 0.7 x size per character and
    // 1.2 x size high, at least 20 by 10. Example: size 10 with 4 characters gives a 28 by 12 box
    // centred on the point. Nothing is clipped, so longer text spills over.
    const double w = std::max(20.0, size * 0.7 * static_cast<double>(text.size()));
    const double h = std::max(10.0, size * 1.2);
    // Subtracting the truncated negative half moves both edges by trunc of the half size, so the
    // box stays symmetric about the point.
    const PageRect r{px - truncOf(w * 0.5), py - truncOf(h * 0.5), px - truncOf(w * -0.5), py - truncOf(h * -0.5)};
    const uint32_t font = makePlanFont(dc.get(), labelFontHeight(size), 0, 0);
    const uint32_t oldFont = dc->selectObject(font);
    const uint32_t oldColour = dc->setTextColor(colour);
    drawPlanTextInRect(dc.get(), r, text, kDtCenter | kDtVCenter | kDtSingleLine | kDtNoClip);
    dc->setTextColor(oldColour);
    dc->selectObject(oldFont);
    dc->deleteObject(font);
}

std::vector<float> placeScaleLabels(const std::vector<int16_t>& r, float a, float b, float c) {
    const size_t n = r.size();
    std::vector<float> centre(n, 0.0f);
    // Forward pass: a label goes after its tick (+a) unless the next stop lies within b and the
    // spot before the tick (-a) clears the previous label by b. It is then pushed at least b past
    // the previous centre. Example with a 5, b 12 and stops 100 and 105: label 0 goes to 95 and
    // label 1 to max(110, 107) = 110.
    for (size_t i = 0; i < n; ++i) {
        const float ri = static_cast<float>(r[i]);
        const bool nextClose = i + 1 < n && b > static_cast<float>(r[i + 1]) - ri;
        const bool roomBefore = i == 0 || (ri - a) - centre[i - 1] >= b;
        centre[i] = nextClose && roomBefore ? ri - a : ri + a;
        if (i > 0) centre[i] = std::max(centre[i], centre[i - 1] + b);
    }
    // Backward pass: each centre is capped b below the next one, and the last at max(r_last + a,
    // c). An empty list skips both passes and returns empty.
    for (size_t k = n; k-- > 0;) {
        const float limit = k + 1 < n ? centre[k + 1] - b : std::max(static_cast<float>(r[n - 1]) + a, c);
        centre[k] = std::min(centre[k], limit);
    }
    return centre;
}

ScaleFigures scaleFigures(int32_t fs, int32_t zStopFontSize, float ppm, int32_t lz) {
    ScaleFigures s;
    // k is the label font height in page units, and ppm converts it to mm. a is half a label plus
    // 3 units, b is a label plus 4 units, and c is 200 mm past the length less half a label and 2
    // units. Example: k 20 and ppm 0.5 give a = 26, b = 48 and c = lz + 176.
    s.size = std::min(zStopFontSize, fs);
    const int32_t k = labelFontHeight(s.size);
    s.a = (static_cast<float>(k) * 0.5f + 3.0f) / ppm;
    s.b = (static_cast<float>(k) + 4.0f) / ppm;
    s.c = static_cast<float>(lz + 200) - static_cast<float>(k / 2 + 2) / ppm;
    return s;
}

void drawLengthScale(PlanCanvas& canvas, const std::vector<int16_t>& stops, int16_t x0, int16_t x1,
                     const ScaleFigures& f) {
    const std::vector<float> centres = placeScaleLabels(stops, f.a, f.b, f.c);
    for (size_t i = 0; i < stops.size(); ++i) {
        canvas.drawLine(Xz(x0, stops[i]), Xz(x1, stops[i]));
        // Each label box spans the margin across and 2a along the length around its placed centre,
        // rounded to whole mm. The tick stays at the stop itself, so a shifted label sits beside
        // its tick rather than on it.
        const Rect4 box = Rect4::fromPoints(Xz(x0, static_cast<int>(std::lround(centres[i] - f.a))),
                                          Xz(x1, static_cast<int>(std::lround(centres[i] + f.a))));
        canvas.drawTextInBox(box, intText(stops[i], false, 1), kScaleText, f.size, false);
    }
}

namespace {

// Every block group; a bridge's blocks once, by their callout. Returns the
// bridges drawn (by their middle label's block).
std::set<uint32_t> drawBlocks(PlanCanvas& canvas, const std::vector<ZxtGroup>& groups,
                              const std::vector<Callout>& callouts, bool wide, int32_t fs, bool quietTexts) {
    std::set<uint32_t> drawnBridges;
    for (const ZxtGroup& group : groups) {
        if (group.empty()) continue;
        const Callout* callout = nullptr;
        // A group whose first block is named by a callout label belongs to a bridge. The bridge is
        // drawn once, keyed by the block of labels[2], and the group's own drawing is skipped.
        if (isCalloutBlock(callouts, group.front(), &callout)) {
            if (drawnBridges.insert(callout->labels[2].block).second) canvas.drawBridgeBlocks(*callout);
            continue;
        }
        // In quiet mode (1) only the rectangles are drawn here; the texts follow in
        // drawTextsOffFill.
        canvas.drawGroup(group, wide, fs, quietTexts ? 1 : 0);
    }
    return drawnBridges;
}

// The block texts and the upper outlines drawn again, clipped off the fill
// materials' protected rectangles.
void drawTextsOffFill(PlanCanvas& canvas, CtrLoad& load, const std::vector<ZxtGroup>& groups,
                      const std::vector<Callout>& callouts, bool wide, int32_t fs,
                      const std::set<uint32_t>& drawnBridges) {
    for (const ZxtGroup& group : groups)
        if (!group.empty() && !isCalloutBlock(callouts, group.front())) canvas.drawGroup(group, wide, fs, 2);
    if (canvas.dc) {
        canvas.dc->saveDc();
        for (const PageRect& r : canvas.protectedRects) canvas.dc->excludeClipRect(r);
    }
    canvas.drawUpperOutlines(load, drawnBridges);
    if (canvas.dc) canvas.dc->restoreDc(-1);
}

// Corner fittings and door recesses over the cargo.
void drawCornerZones(PlanCanvas& canvas, const CtrSpec& spec) {
    if (!canvas.dc) return;
    // An empty or inverted rectangle means no fitting or recess on that side and is skipped.
    for (const Rect4& zone : {spec.noseRect(0), spec.noseRect(1), spec.doorRecessRect(0), spec.doorRecessRect(1)})
        if (zone.x0 < zone.x1 && zone.z0 < zone.z1)
            canvas.drawRect(zone, -1.0f, kFloorFill, kFloorOutline, false, false);
}

// The length scale along both side walls, a margin outside them.
void drawLengthScales(PlanCanvas& canvas, const CtrLoad& load, const CtrSpec& spec, int32_t fs) {
    const ZxtEmfSettings& z = theSettings.zxtEmf;
    const int16_t lz = static_cast<int16_t>(spec.innerBox.z1 - spec.innerBox.z0);
    const int16_t lx = static_cast<int16_t>(spec.innerBox.x1 - spec.innerBox.x0);
    // ppm is the page distance per mm along the length, measured through the transform. A
    // container of no length falls back to 1 so nothing divides by zero.
    const float ppm = lz > 0 ? (canvas.transform.pointOf(Xz(0, lz)).y - canvas.transform.pointOf(Xz(0, 0)).y) /
                                   static_cast<float>(lz)
                             : 1.0f;
    const ScaleFigures figures = scaleFigures(fs, static_cast<int32_t>(z.zStopFontSize.value), ppm, lz);
    const int16_t m = z.zStopSideMargin.value;
    // Side 0's edges go in the margin from -m to 0, left of the floor; side 1's edges go from lx
    // to lx + m.
    drawLengthScale(canvas, load.wallEdges0, static_cast<int16_t>(-m), 0, figures);
    drawLengthScale(canvas, load.wallEdges1, lx, static_cast<int16_t>(lx + m), figures);
}

// The rows along each side wall numbered from the nose, outside the walls.
void drawRowNumbers(PlanCanvas& canvas, CtrLoad& load, const CtrSpec& spec, int32_t fs) {
    // recomputeRows refreshes wallMarks0 and wallMarks1 before they are read, which is why the
    // load is not const here. Numbers sit 120 mm outside each wall at each row's middle and
    // restart at 1 on each side.
    load.recomputeRows();
    const int16_t lx = static_cast<int16_t>(spec.innerBox.x1 - spec.innerBox.x0);
    int32_t number = 1;
    for (const LRange& row : load.wallMarks0)
        canvas.drawTextAt(Xz(-120, LRange::mid(row)), intText(number++, false, 1), kRowNumber, fs + 5);
    number = 1;
    for (const LRange& row : load.wallMarks1)
        canvas.drawTextAt(Xz(lx + 120, LRange::mid(row)), intText(number++, false, 1), kRowNumber, fs + 5);
}

}  // namespace

void drawLoadPlan2d(PlanCanvas& canvas, CtrLoad& load, bool wide, bool lossMarks, bool filled) {
    // Passes no given fill, so the load's own gap fill is used.
    drawLoadPlan2d(canvas, load, wide, lossMarks, filled, nullptr);
}

void drawLoadPlan2d(PlanCanvas& canvas, CtrLoad& load, bool wide, bool lossMarks, bool filled,
                    const GapFillResult* given) {
    // takeView copies the given result or runs the load's gap fill. It runs at most once: before
    // the callouts when they must be relocated, or else in the fill pass.
    auto takeView = [&]() { return given ? *given : load.gapFill(); };
    const CtrSpec& spec = load.ctrSpec();
    const ZxtEmfSettings& z = theSettings.zxtEmf;
    const AccountProfile& profile = theAccountProfile;
    canvas.transform =
        planTransformFor(static_cast<float>(canvas.width), static_cast<float>(canvas.height), spec);
    canvas.multiSection = load.sectionCount() > 1;
    canvas.load = &load;
    canvas.labelRects.clear();

    const int32_t fs = static_cast<int32_t>(z.fontSize2d.value);
    // Bridge callouts apply to quav unless the plan is filled with the backdoor-row switch on.
    // quietTexts holds only when the plan is both filled and in bridge mode, and in that case the
    // block texts wait until after the fill.
    const bool bridgeMode = profile.isQuav && !(filled && theSettings.gapFill.qBackdoorRow.value);
    const bool quietTexts = filled && bridgeMode;
    std::optional<GapFillResult> view;
    if (filled && bridgeMode) view = takeView();

    const std::vector<ZxtGroup> groups = baZxtGroups(load.baMap);
    std::vector<Callout> callouts;
    if (bridgeMode) {
        callouts = bridgeCallouts(canvas, groups, wide, fs);
        if (filled) relocateCallouts(canvas, callouts, *view);
    }
    const bool leaders =
        std::any_of(callouts.begin(), callouts.end(), [](const Callout& c) { return !c.leaders.empty(); });
    // Leaders need more page height, so the metafile is discarded and recreated taller before
    // anything but the white page has been drawn. The transform set above is kept, so the drawing
    // stays in place.
    if (leaders && canvas.dc) {
        canvas.dc.reset();  // only the white page so far
        canvas.height += kLeaderRoom;
        canvas.dc = createPlanEmf(canvas.width, canvas.height);
    }

    // The container floor, then the blocks.
    canvas.drawRect(Rect4(spec.innerBox.x0, spec.innerBox.z0, spec.innerBox.x1, spec.innerBox.z1), 1.0f, kFloorFill,
                    kFloorOutline, false, false);
    // Bridges drawn here are skipped later when the upper outlines are drawn.
    const std::set<uint32_t> drawnBridges = drawBlocks(canvas, groups, callouts, wide, fs, quietTexts);
    if (lossMarks) drawLossMarks(canvas, load.spaceLossMarks());
    // The fill materials, over the blocks' upper outlines.
    if (filled) {
        // Outside quiet mode the upper outlines go here, beneath the dunnage and honeycomb. In
        // quiet mode they are redrawn after the fill, clipped off the protected rectangles.
        if (!quietTexts) canvas.drawUpperOutlines(load, drawnBridges);
        if (!view) view = takeView();
        canvas.drawDunnage(*view);
        canvas.drawHoneycomb(*view);
    }
    if (quietTexts) drawTextsOffFill(canvas, load, groups, callouts, wide, fs, drawnBridges);
    // What follows may cover the fill materials.
    canvas.protectedRects.clear();
    // Callouts are drawn after the fill, so their leaders and labels stay on top.
    for (const Callout& c : callouts) canvas.drawCallout(c);
    if (filled) drawFillLabels(canvas, *view, fs);
    for (const FlatItems& items : load.flatLists) canvas.drawFlatItem(items, fs);
    drawCornerZones(canvas, spec);
    // The length scale appears only for unit-load, H7 or J7 profiles, and the row numbers only
    // when the profile asks for sequence numbers.
    if (profile.isUnitLoad || profile.isH7 || profile.isJ7) drawLengthScales(canvas, load, spec, fs);
    if (profile.plan2dSequenceNumbers) drawRowNumbers(canvas, load, spec, fs);
    drawFooter(canvas);
}
