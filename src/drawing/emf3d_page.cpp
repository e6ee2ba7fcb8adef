/*
 * Turns lists of 3-D draw commands into metafile pages, and uses those pages for the whole view of
 * a load and for the paged step views. An Emf3dPage is used in the order open, fitView (or a
 * projection set directly), drawItems, drawCaption, close. Its textColour_ holds the text colour
 * last set in the metafile, so centredText can set it back. exportEmf3dGroups counts the steps and
 * splits them into pages of rows x cols cells. For each cell it fits a projection, moves the
 * projection's origin into the cell and points the load's view cache at that step before drawing;
 * ViewStateRestore puts the cache and the gap-fill flag back afterwards.
 */
#include "drawing/emf3d_page.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "config/account_profile.h"
#include "core/text.h"
#include "drawing/plan_font.h"
#include "drawing/viz3d_scene.h"
#include "load/ctr_load.h"
#include "masters/ctr_spec.h"
#include "orders/load_extent.h"
#include "shipment/shipment.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba.h"
#include "solver/skeleton/flat_items.h"

namespace {

// A COLORREF keeps red in the low byte and drops alpha, so Rgba(220, 220, 220, 255) becomes
// 0xDCDCDC.
uint32_t gdiColour(const Rgba& c) { return uint32_t{c.r} | uint32_t{c.g} << 8 | uint32_t{c.b} << 16; }

// The casts truncate toward zero: 12.9 becomes 12 and -0.5 becomes 0.
PagePoint pagePoint(const PtF& p) { return PagePoint{static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)}; }

// Only height, weight, character set, pitch and face are set; the other fields stay as LogFontW is
// constructed.
LogFontW arialFont(int32_t height) {
    LogFontW f;
    f.height = height;
    f.weight = 400;
    f.charSet = 1;           // DEFAULT_CHARSET
    f.pitchAndFamily = 0x20;  // FF_SWISS
    f.faceName = u"Arial";
    return f;
}

// One line of text centred in the rectangle in a font made for it; the text
// colour and font selected before come back and the font is deleted.
void centredText(EmfWriter& dc, uint32_t& textColour, const LogFontW& font, uint32_t colour, const PageRect& rect,
                 const WStr& text) {
    // The font is made and selected before the colour is set, and the two are restored in reverse
    // order after the text is drawn.
    const uint32_t handle = dc.createFont(font);
    const uint32_t oldFont = dc.selectObject(handle);
    const uint32_t oldColour = textColour;
    dc.setTextColor(colour);
    drawPlanTextInRect(&dc, rect, text, kDtSingleLine | kDtCenter | kDtVCenter | kDtNoClip);
    dc.setTextColor(oldColour);
    // The caller's copy of the text colour is reset too, so the next centredText restores the
    // right value.
    textColour = oldColour;
    dc.selectObject(oldFont);
    // The handle is deleted only after the previous font is selected again, so it is no longer in
    // use when it goes.
    dc.deleteObject(handle);
}

// The load's view cache and gap-fill view flag, put back when the scope ends.
class ViewStateRestore {
public:
    // The copies are taken on construction, and the destructor writes them back also during stack
    // unwinding; copying is deleted so the restore runs exactly once.
    explicit ViewStateRestore(CtrLoad& load)
        : load_(load), cache_(load.viewCache), gapFill_(load.uiState.qGapFill3d) {}
    ~ViewStateRestore() {
        load_.viewCache = cache_;
        load_.uiState.qGapFill3d = gapFill_;
    }
    ViewStateRestore(const ViewStateRestore&) = delete;
    ViewStateRestore& operator=(const ViewStateRestore&) = delete;

private:
    CtrLoad& load_;
    LoadViewCache cache_;
    uint8_t gapFill_;
};

// Counts the steps to show. G7 counts flat lists, or their entries with e8; other profiles count
// blocks in baMap, or their base units with e8. Example: three blocks of 2, 4 and 1 base units
// give 3 block steps or 7 e8 steps.
int64_t stepCountOf(const CtrLoad& load, bool e8) {
    if (theAccountProfile.isG7) {
        if (!e8) return static_cast<int64_t>(load.flatLists.size());
        int64_t n = 0;
        for (const FlatItems& items : load.flatLists) n += static_cast<int64_t>(items.size());
        return n;
    }
    if (!e8) return static_cast<int64_t>(load.baMap.size());
    int64_t n = 0;
    for (const auto& [iib, ba] : load.baMap) n += B::baseUnitCount(ba.b());
    return n;
}

}  // namespace

EmfWriter* Emf3dPage::open(const WStr& path_) {
    path = path_;
    dc = createPlanEmf(width, height);
    // A new metafile starts with black text, so the tracked colour starts at 0 as well.
    textColour_ = 0;
    return dc.get();
}

void Emf3dPage::fitView(const Cuboid& box, int32_t yawDegrees, int32_t pitchDegrees) {
    proj = Proj3d::fit(static_cast<float>(width), static_cast<float>(height), box, static_cast<float>(yawDegrees),
                       static_cast<float>(pitchDegrees));
}

void Emf3dPage::drawItems(const DrawCommands& items) {
    for (const DrawCommand& c : items) {
        // Without an open metafile the loop stops at once and nothing is drawn.
        if (!dc) return;
        EmfWriter& w = *dc;
        if (c.type == kDrawLine) {
            // A line needs two points; any points past the second are ignored.
            if (c.points.size() < 2) continue;
            const uint32_t pen = w.createPen(kPsSolid, static_cast<int32_t>(c.strokeWidth), gdiColour(c.stroke));
            const uint32_t oldPen = w.selectObject(pen);
            const PagePoint a = pagePoint(c.points[0]);
            const PagePoint b = pagePoint(c.points[1]);
            w.moveTo(a.x, a.y);
            w.lineTo(b.x, b.y);
            w.selectObject(oldPen);
            w.deleteObject(pen);
        } else if (c.type == kDrawPolygon) {
            const bool hasFill = c.fill.a != 0;
            const bool hasPen = c.strokeWidth > 0 && c.stroke.a != 0;
            // An alpha of 0 selects the stock null brush or null pen; only objects made here are
            // deleted at the end.
            const uint32_t brush = hasFill ? w.createBrush(kBsSolid, gdiColour(c.fill)) : kStockNullBrush;
            const uint32_t pen =
                hasPen ? w.createPen(kPsSolid, static_cast<int32_t>(c.strokeWidth), gdiColour(c.stroke)) : kStockNullPen;
            const uint32_t oldBrush = w.selectObject(brush);
            const uint32_t oldPen = w.selectObject(pen);
            std::vector<PagePoint> pts;
            pts.reserve(c.points.size() + 1);
            for (const PtF& p : c.points) pts.push_back(pagePoint(p));
            // Only a closed command with at least three points counts as a polygon; anything else
            // is stroked as a polyline.
            const bool polygon = c.closed && pts.size() >= 3;
            // The polygon call fills and outlines with the selected pen at once, which is why a
            // filled polygon gets no polyline.
            if (polygon && hasFill) w.polygon(pts);
            if (hasPen && !pts.empty()) {
                if (!polygon) {
                    w.polyline(pts);
                } else if (!hasFill) {
                    // Repeating the first point makes the polyline return to its start for a
                    // closed, unfilled outline.
                    pts.push_back(pts.front());
                    w.polyline(pts);
                }
            }
            // The old objects are selected again before any deletion, in the reverse order of
            // selection.
            w.selectObject(oldPen);
            w.selectObject(oldBrush);
            if (hasPen) w.deleteObject(pen);
            if (hasFill) w.deleteObject(brush);
        } else if (c.type == kDrawText) {
            if (c.content.empty()) continue;
            // Example: a font size of 12 gives height 13 (13.8 truncated).
            const LogFontW font = arialFont(static_cast<int32_t>(static_cast<float>(c.fontSize) * 1.15f));
            const TextSize ext = textExtent(font, c.content);
            const PagePoint a = pagePoint(c.anchor);
            // The rectangle is centred on the anchor with truncated half extents, so a
            // 25-unit-wide text gets ±12. kDtNoClip keeps the text from being cut at that edge.
            const PageRect rect{a.x - ext.cx / 2, a.y - ext.cy / 2, a.x + ext.cx / 2, a.y + ext.cy / 2};
            centredText(w, textColour_, font, gdiColour(c.textColour), rect, c.content);
        }
    }
}

void Emf3dPage::drawCaption(const WStr& text) {
    if (!dc) return;
    // A 350 x 20 band ending 10 units above the bottom; on an 800 x 600 page it spans (225, 570)
    // to (575, 590).
    const PageRect rect{width / 2 - 175, height - 30, width / 2 + 175, height - 10};
    centredText(*dc, textColour_, arialFont(14), gdiColour(Rgba(220, 220, 220, 255)), rect, text);
}

void Emf3dPage::close() {
    if (dc) closePlanEmf(dc, path);
}

void exportEmf3d(Shipment& shipment, int32_t width, int32_t height, const WStr& path) {
    CtrLoad& load = shipment.load;
    Emf3dPage page(width, height);
    page.open(path);
    page.fitView(extentBox(load), 45, 25);
    // The drawing projection and the angles passed here are the same 45 and 25 that fitted the
    // page.
    page.drawItems(drawViz3dEmf(load.viewCache, page.proj, load, true, 45.0f, 25.0f));
    page.drawCaption(theAccountProfile.title);
    page.close();
}

std::vector<WStr> exportEmf3dGroups(CtrLoad& load, int32_t width, int32_t height, const WStr& basePath, bool e8,
                                    int32_t rows, int32_t cols, int32_t yawDegrees, int32_t pitchDegrees,
                                    bool gapFill) {
    std::vector<WStr> paths;
    // The callers give at least one row and one column; fewer count as one,
    // so nothing divides by zero.
    rows = std::max(rows, 1);
    cols = std::max(cols, 1);
    // The size checks run after rows and cols are raised to 1, so the limits apply to the values
    // actually used.
    if (!planPageSizeOk(width, height) || rows > kPlanPageMaxSide || cols > kPlanPageMaxSide) return paths;
    const int64_t n = stepCountOf(load, e8);
    if (n <= 0) return paths;
    const int64_t m = int64_t{rows} * cols;
    // Ceiling division: 10 steps on a 2 x 3 grid give 6 views per page, so 2 pages, with 4 views
    // on the second.
    const int64_t pages = (n + m - 1) / m;
    const Cuboid extent = extentBox(load);

    // The restore is set up before the first change to the load, so every exit path restores it.
    ViewStateRestore restore(load);
    load.uiState.qGapFill3d = gapFill ? 1 : 0;
    const float cw = static_cast<float>(width) / static_cast<float>(cols);
    const float ch = static_cast<float>(height) / static_cast<float>(rows);
    const float yaw = static_cast<float>(yawDegrees);
    const float pitch = static_cast<float>(pitchDegrees);
    // Block steps outside G7: the drawables are made once and every view's
    // scene grows from the one before (the same scenes as one drawing per
    // view, without remaking every block and pair for each).
    std::unique_ptr<Viz3dStepScenes> steps;
    // Prebuilt scenes are used only for block steps outside G7. For e8, for G7, or when there is
    // nothing to draw, every view is drawn from scratch through drawViz3dEmf.
    if (!e8 && !theAccountProfile.isG7) {
        const CtrSpec& spec = load.ctrSpec();
        Viz3dDrawables all = makeViz3dDrawables(load.viewCache, load, true, spec.topCornerBox(0), spec.topCornerBox(1));
        if (all.count != 0)
            steps = std::make_unique<Viz3dStepScenes>(std::move(all.list), std::move(all.steps), yaw, pitch);
    }
    for (int64_t p = 1; p <= pages; ++p) {
        // Example: base "plan", block steps, page 2 gives "plan_3d_group_p2.emf".
        const WStr path = basePath + u"_3d_" + (e8 ? u"e8" : u"group") + u"_p" + intText64(p, false, 1) + u".emf";
        Emf3dPage page(width, height);
        page.open(path);
        // The first step number on page p, counting from 1: page 2 with 6 views per page starts at
        // step 7.
        const int64_t s0 = m * (p - 1) + 1;
        for (int64_t u = 0; u < m && s0 + u <= n; ++u) {
            // Cells are filled row by row: with 3 columns, view 4 goes in row 1, column 1.
            const int64_t row = u / cols;
            const int64_t col = u % cols;
            // Each view is fitted into a cell-sized page and then shifted by the cell's offset, so
            // all cells share the same scale.
            Proj3d proj = Proj3d::fit(cw, ch, extent, yaw, pitch);
            proj.ox += static_cast<float>(col) * cw;
            proj.oy += static_cast<float>(row) * ch;
            // The view cache is set to show the load after this step; ViewStateRestore undoes this
            // when the function ends.
            load.viewCache.stepMode = e8 ? 2 : 1;
            load.viewCache.stepCount = static_cast<uint32_t>(s0 + u);
            if (steps)
                page.drawItems(drawViz3dEmfScene(proj, load, steps->sceneAt(static_cast<uint32_t>(s0 + u))));
            else
                page.drawItems(drawViz3dEmf(load.viewCache, proj, load, false, yaw, pitch));
        }
        page.drawCaption(theAccountProfile.title);
        page.close();
        // The path is recorded even if the file could not be written.
        paths.push_back(path);
    }
    return paths;
}

std::pair<int32_t, int32_t> chooseViewGrid(int32_t n, int32_t width, int32_t height) {
    if (n < 1) return {1, 1};
    const float target = static_cast<float>(width) / static_cast<float>(height);
    const bool wide = width > height;
    float best = 1e30f;
    std::pair<int32_t, int32_t> result{1, 1};
    // Example: 5 views on 800 x 600 (target 1.33). r = 1 scores 3.67, r = 2 (3 columns, 1 empty
    // cell) scores 1.17, r = 3 scores 1.87 with its penalty, and r = 5 scores 1.33, so the result
    // is (2, 3). The counter is 64-bit so r x cols cannot overflow.
    for (int64_t r = 1; r <= n; ++r) {
        const int64_t cols = (n + r - 1) / r;
        const int64_t empty = r * cols - n;
        const float ratio = static_cast<float>(cols) / static_cast<float>(r);
        const float penalty = (wide && cols < r) || (!wide && r < cols) ? 0.2f : 0.0f;
        const float score = static_cast<float>(empty) + std::fabs(ratio - target) + penalty;
        // The comparison is strict, so on equal scores the earlier, smaller r stays.
        if (score < best) {
            best = score;
            result = {static_cast<int32_t>(r), static_cast<int32_t>(cols)};
        }
    }
    return result;
}
