/*
 * Draws the gap-fill materials of the plan and their labels. Air bags are drawn as footprint boxes
 * and honeycomb stacks as panel rectangles, and each shape goes into protectedRects.
 * drawFillLabels then writes each air bag's master id inside its box. It groups honeycomb stacks
 * whose page rectangles overlap into clusters and gives each cluster one haloed label. A label is
 * placed at the offset from honeycombLabelOffsets that overlaps least with canvas.labelRects, so
 * labels recorded earlier push later ones aside, and every new label is appended there.
 */
#include "drawing/plan_fill.h"

#include <algorithm>

#include "config/settings.h"
#include "core/text.h"
#include "drawing/plan_canvas.h"
#include "drawing/plan_font.h"
#include "drawing/plan_labels.h"
#include "edit/gap_view.h"
#include "masterdata/dunnage_master.h"

namespace {

constexpr uint32_t kDunnageFill = 0xB3DEF5;
constexpr uint32_t kDunnageOutline = 0x3F85CD;
constexpr uint32_t kHoneycombFill = 0xDEC4B0;
constexpr uint32_t kHoneycombOutline = 0xB48246;

// The plan footprint keeps the x and z extents of the cuboid and drops y.
Rect4 footprintOf(const Cuboid& c) { return Rect4(c.x0, c.z0, c.x1, c.z1); }

// Sums the intersection area with each taken rectangle separately, so a spot covered by two taken
// rectangles counts twice. The products are formed in 64 bits so large page extents cannot
// overflow.
int64_t overlapArea(const PageRect& box, const std::vector<PageRect>& taken) {
    int64_t sum = 0;
    for (const PageRect& t : taken) {
        PageRect i;
        if (intersectPageRects(box, t, &i)) sum += int64_t{i.right - i.left} * (i.bottom - i.top);
    }
    return sum;
}

}  // namespace

void PlanCanvas::drawDunnage(const GapFillResult& view) {
    for (const auto& [key, bags] : view.airBags)
        for (const DunnagePlacement& bag : bags) {
            const Rect4 r = footprintOf(bag.box);
            drawRect(r, -1.0f, kDunnageFill, kDunnageOutline, false, false);
            protectedRects.push_back(pageRect(r, 1.0f));
        }
}

void PlanCanvas::drawHoneycomb(const GapFillResult& view) {
    for (const auto& [key, perUnit] : view.honeycombs)
        for (const auto& stacks : perUnit)
            for (const HoneycombPlacement& stack : stacks)
                for (const Rect4& r : stack.panelRects()) {
                    drawRect(r, -1.0f, kHoneycombFill, kHoneycombOutline, false, false);
                    protectedRects.push_back(pageRect(r, 1.0f));
                }
}

// Example: cluster 300×40 and text 100×20 give b = 100 and c = 2, so dx runs -100, -98, …, 100,
// which is 101 values. yr = 28, so dy runs -28…28. Starting at b % c - b makes the dx sequence
// pass through 0 for any b. When the text is at least as wide as the cluster, b = 0 and only dx =
// 0 remains. When yr < 0 the list is empty.
std::vector<PagePoint> honeycombLabelOffsets(const PageRect& u, int32_t cx, int32_t cy) {
    const int32_t uw = u.right - u.left;
    const int32_t uh = u.bottom - u.top;
    const int32_t b = std::max(0, (uw - cx) / 2);
    const int32_t c = std::max(1, b / 50);
    const int32_t yr = (cy + uh) / 2 - 2;
    std::vector<PagePoint> out;
    for (int32_t dx = b % c - b; dx <= b; dx += c)
        for (int32_t dy = -yr; dy <= yr; ++dy) out.push_back(PagePoint{dx, dy});
    // Ties on distance put y ≤ 0 first. Points that tie on everything keep their generation order
    // (dx, then dy ascending) because the sort is stable. (0,0) sorts first whenever it is
    // generated.
    std::stable_sort(out.begin(), out.end(), [](const PagePoint& a, const PagePoint& q) {
        const bool a0 = a.x == 0, q0 = q.x == 0;
        if (a0 != q0) return a0;
        const int64_t da = int64_t{a.x} * a.x + int64_t{a.y} * a.y;
        const int64_t dq = int64_t{q.x} * q.x + int64_t{q.y} * q.y;
        if (da != dq) return da < dq;
        return (a.y <= 0) && !(q.y <= 0);
    });
    return out;
}

void drawFillLabels(PlanCanvas& canvas, const GapFillResult& view, int32_t fs) {
    for (const auto& [key, bags] : view.airBags)
        for (const DunnagePlacement& bag : bags)
            canvas.drawTextInBox(footprintOf(bag.box), theDunnageMaster.at(static_cast<int32_t>(bag.entry)).id,
                                 kDunnageOutline, 18, false);

    // One honeycomb stack: its page rectangle, its bottom y0 for ordering within a cluster, and
    // its panel count for the text.
    struct Piece {
        PageRect rect;
        int16_t y0 = 0;
        int32_t count = 0;
    };
    std::vector<Piece> pieces;
    for (const auto& [key, perUnit] : view.honeycombs)
        for (const auto& stacks : perUnit)
            for (const HoneycombPlacement& stack : stacks)
                pieces.push_back(Piece{canvas.pageRect(footprintOf(stack.box), -1.0f), stack.box.y0, stack.count});
    // Cluster ids start as each piece's own index. When two pieces overlap, every piece carrying
    // j's id is relabelled to i's id, so overlap chains merge transitively. Ids always remain
    // piece indices, which lets the loop below find each cluster exactly once.
    std::vector<size_t> cluster(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) cluster[i] = i;
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            if (cluster[i] == cluster[j] || !intersectPageRects(pieces[i].rect, pieces[j].rect)) continue;
            const size_t from = cluster[j];
            for (size_t& c : cluster)
                if (c == from) c = cluster[i];
        }
    EmfWriter* dc = canvas.dc.get();
    const int32_t startHeight =
        labelFontHeight(std::min(static_cast<int32_t>(theSettings.zxtEmf.zStopFontSize.value), fs));
    for (size_t number = 0; number < pieces.size(); ++number) {
        std::vector<const Piece*> members;
        for (size_t i = 0; i < pieces.size(); ++i)
            if (cluster[i] == number) members.push_back(&pieces[i]);
        if (members.empty()) continue;
        // Lowest y0 first, so the counts read bottom up. Equal y0 keeps the pieces' collection
        // order.
        std::stable_sort(members.begin(), members.end(), [](const Piece* a, const Piece* b) { return a->y0 < b->y0; });
        // u starts empty, and unionPageRects ignores an empty side, so u ends as the members'
        // bounding box.
        PageRect u{};
        WStr text;
        for (const Piece* m : members) {
            u = unionPageRects(u, m->rect);
            if (!text.empty()) text += u"+";
            text += intText(m->count, false, 1);
        }
        text += u" 蜂窝块";
        // Without a drawing no cluster label is written.
        if (!dc) continue;
        const uint32_t font = fitPlanFont(dc, text, startHeight, u.right - u.left, 0, 0);
        const TextSize ext = textExtent(*dc->fontOf(font), text);
        const int32_t x = (u.left + u.right - ext.cx) / 2;
        const int32_t y = (u.top + u.bottom - ext.cy) / 2;
        // This centred box with a 2-unit margin stays the choice only when the offset list is
        // empty. Otherwise the first offset replaces it, because best starts at -1.
        PageRect chosen{x - 2, y - 2, x + ext.cx + 2, y + ext.cy + 2};
        int64_t best = -1;
        for (const PagePoint& d : honeycombLabelOffsets(u, ext.cx, ext.cy)) {
            const PageRect box{x + d.x - 2, y + d.y - 2, x + ext.cx + d.x + 2, y + ext.cy + d.y + 2};
            const int64_t overlap = overlapArea(box, canvas.labelRects);
            if (best < 0 || overlap < best) {
                best = overlap;
                chosen = box;
            }
            // The offsets come best first, so the first spot that is clear wins at once. Failing
            // that, the least overlap wins, with the earliest offset winning ties because of the
            // strict <.
            if (overlap == 0) break;
        }
        const uint32_t oldFont = dc->selectObject(font);
        const uint32_t oldColour = dc->setTextColor(0xFFFFFF);
        const uint32_t flags = kDtCenter | kDtVCenter | kDtSingleLine | kDtNoClip | kDtNoPrefix;
        // Eight white copies shifted by one or two units form a halo around the coloured text
        // drawn over them.
        static constexpr PagePoint kHalo[] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (const PagePoint& h : kHalo)
            drawPlanTextInRect(dc, PageRect{chosen.left + h.x, chosen.top + h.y, chosen.right + h.x, chosen.bottom + h.y},
                               text, flags);
        dc->setTextColor(kHoneycombOutline);
        drawPlanTextInRect(dc, chosen, text, flags);
        // Recording the box makes later cluster labels, and anything else placed after this, steer
        // clear of it.
        canvas.labelRects.push_back(chosen);
        dc->setTextColor(oldColour);
        dc->selectObject(oldFont);
        dc->deleteObject(font);
    }
}
