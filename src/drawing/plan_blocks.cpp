/*
 * Draws the block and flat-item outlines and labels of the 2-D plan on a PlanCanvas. drawGroup
 * outlines a block group and lays its label lines into equal bands along the block. For quav floor
 * blocks it first tries layeredBlockLabels, which stacks single-line labels by height layer and
 * draws only once it has found a font that fits every entry. labelLines splits an entry into its
 * own lines only when its text is wider than the room. Outline colours pass through outlineColour
 * so the black-lines switch applies, and the layered label rectangles are recorded in
 * canvas.labelRects.
 */
#include "drawing/plan_blocks.h"

#include <algorithm>
#include <map>
#include <utility>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/drawing_geometry.h"
#include "core/std_errors.h"
#include "drawing/plan_canvas.h"
#include "drawing/plan_font.h"
#include "drawing/plan_labels.h"
#include "load/ctr_load.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kFloorOutline = 0x908070;
constexpr uint32_t kUpperOutline = 0xC3B9B0;
constexpr uint32_t kUpperText = 0x808080;
constexpr uint32_t kUpperUnitOutline = 0xD3D3D3;
constexpr uint32_t kFlatOutline = 0x808080;

Rect4 footprintOf(const Cuboid& c) { return Rect4(c.x0, c.z0, c.x1, c.z1); }

uint32_t outlineColour(uint32_t colour) { return theSettings.zxtEmf.qBlackLines.value ? 0u : colour; }

struct LayerEntry {
    PageRect rect;
    WStr text;
};

}  // namespace

std::vector<WStr> labelLines(EmfWriter* dc, const std::vector<ZxtLabel>& entries, int32_t fh, int32_t maxWidth) {
    (void)dc;  // measured on the plan font's own metrics, as the dc would
    // The dc is not used; widths come from textExtent on the plan font at height fh. A maxWidth of
    // 0 or less never splits.
    const LogFontW font = planLogFont(fh, 0, 0);
    std::vector<WStr> out;
    for (const ZxtLabel& e : entries) {
        if (!e.lines.empty() && maxWidth > 0 && textExtent(font, e.text).cx > maxWidth) {
            out.insert(out.end(), e.lines.begin(), e.lines.end());
            continue;
        }
        out.push_back(e.text);
    }
    return out;
}

bool layeredBlockLabels(PlanCanvas& canvas, const std::vector<ZxtLabel>& entries, const Rect4& r,
                        const std::vector<Rect4>& bands, uint32_t colour, int32_t fh) {
    EmfWriter* dc = canvas.dc.get();
    // Returns false and draws nothing unless every entry is single and lies inside r, there are
    // fewer layers than entries, the layers stack without gaps (each y0 equals the previous y1),
    // and no two entries of one layer overlap across the page.
    if (!dc || entries.empty()) return false;
    for (const ZxtLabel& e : entries) {
        if (!e.single) return false;
        if (e.box.x0 < r.x0 || e.box.x1 > r.x1 || e.box.z0 < r.z0 || e.box.z1 > r.z1) return false;
    }
    // Layers by (y0, y1), lowest first.
    std::map<std::pair<int16_t, int16_t>, std::vector<LayerEntry>> layers;
    for (const ZxtLabel& e : entries)
        layers[{e.box.y0, e.box.y1}].push_back(LayerEntry{canvas.pageRect(footprintOf(e.box), 0.0f), e.text});
    if (layers.size() >= entries.size()) return false;
    const std::pair<int16_t, int16_t>* previous = nullptr;
    for (const auto& [range, members] : layers) {
        if (previous && range.first != previous->second) return false;
        previous = &range;
    }
    std::vector<std::vector<LayerEntry>> rows;
    for (auto& [range, members] : layers) {
        std::stable_sort(members.begin(), members.end(),
                         [](const LayerEntry& a, const LayerEntry& b) { return a.rect.left < b.rect.left; });
        for (size_t i = 1; i < members.size(); ++i)
            if (members[i].rect.left < members[i - 1].rect.right) return false;
        rows.push_back(members);
    }
    const PageRect p = canvas.pageRect(r, 0.0f);
    const int32_t height = p.bottom - p.top;
    const int32_t nLayers = static_cast<int32_t>(rows.size());
    for (int32_t k = 0; k < nLayers; ++k) {
        std::vector<LayerEntry>& members = rows[static_cast<size_t>(k)];
        // Layers divide the block's page height evenly from the bottom up, lowest layer at the
        // bottom. Example: 3 layers over a height of 90 put layer 0 at 30 units above the bottom
        // edge down to the edge. A lone entry takes the block's full width and is inflated by -2;
        // shared entries keep their own span and are inflated by -6 across.
        const int32_t top = p.bottom - height * (k + 1) / nLayers;
        const int32_t bottom = p.bottom - height * k / nLayers;
        const bool alone = members.size() == 1;
        for (LayerEntry& m : members) {
            m.rect.top = top;
            m.rect.bottom = bottom;
            if (alone) {
                m.rect.left = p.left;
                m.rect.right = p.right;
            }
            m.rect = inflatePageRect(m.rect, alone ? -2 : -6, -2);
        }
    }
    // u is the tallest band's page height less 4; with no bands it is -4.
    int32_t u = 0;
    bool anyBand = false;
    for (const Rect4& band : bands) {
        const PageRect b = canvas.pageRect(band, 0.0f);
        u = anyBand ? std::max(u, b.bottom - b.top) : b.bottom - b.top;
        anyBand = true;
    }
    u -= 4;
    // The font search, before anything is drawn.
    std::optional<LogFontW> chosen;
    std::map<int32_t, PageRect> rowRects;  // keyed by the entry rectangle's top
    // Fonts are tried from fh downwards, and the search gives up once u reaches h, so chosen is
    // set whenever the loop breaks. A font fits only if every text fits its rectangle and stands
    // taller than u.
    for (int32_t h = fh;; --h) {
        if (u >= h) return false;
        const LogFontW f = planLogFont(h, 0, 0);
        bool fits = true;
        std::map<int32_t, PageRect> united;
        for (const auto& members : rows) {
            for (const LayerEntry& m : members) {
                const TextSize ext = textExtent(f, m.text);
                const int32_t w = m.rect.right - m.rect.left;
                const int32_t hh = m.rect.bottom - m.rect.top;
                if (ext.cx > w || ext.cy > hh || ext.cy <= u) {
                    fits = false;
                    break;
                }
                PageRect t;
                // Each text is centred in its entry rectangle. The centred boxes of one layer,
                // keyed by the shared top, are united into one rectangle that gets the white
                // backing and is recorded in labelRects.
                t.left = m.rect.left + (w - ext.cx) / 2;
                t.top = m.rect.top + (hh - ext.cy) / 2;
                t.right = t.left + ext.cx;
                t.bottom = t.top + ext.cy;
                auto it = united.find(m.rect.top);
                if (it == united.end())
                    united.emplace(m.rect.top, t);
                else
                    it->second = unionPageRects(it->second, t);
            }
            if (!fits) break;
        }
        if (fits) {
            chosen = f;
            rowRects = std::move(united);
            break;
        }
    }
    const uint32_t font = dc->createFont(*chosen);
    const uint32_t oldFont = dc->selectObject(font);
    const uint32_t oldColour = dc->setTextColor(colour);
    // With no protected rectangles the text is drawn opaque on white. Otherwise it is drawn
    // transparent, and the white backings are clipped off the protected rectangles so they do not
    // erase the fill materials.
    const int32_t oldMode = dc->setBkMode(canvas.protectedRects.empty() ? kOpaque : kTransparent);
    const uint32_t oldBk = dc->setBkColor(0xFFFFFF);
    const bool guarded = !canvas.protectedRects.empty();
    if (guarded) {
        dc->saveDc();
        for (const PageRect& g : canvas.protectedRects) dc->excludeClipRect(g);
    }
    for (const auto& [top, rect] : rowRects) fillPageRect(dc, rect, kStockWhiteBrush);
    if (guarded) dc->restoreDc(-1);
    for (const auto& members : rows)
        for (const LayerEntry& m : members)
            drawPlanTextInRect(dc, m.rect, m.text, kDtCenter | kDtVCenter | kDtSingleLine | kDtNoPrefix);
    for (const auto& [top, rect] : rowRects) canvas.labelRects.push_back(rect);
    dc->setBkColor(oldBk);
    dc->setBkMode(oldMode);
    dc->setTextColor(oldColour);
    dc->selectObject(oldFont);
    dc->deleteObject(font);
    return true;
}

void PlanCanvas::drawGroup(const std::vector<uint32_t>& group, bool wide, int32_t fs, int mode) {
    // Mode 0 draws the outline and the texts, 1 only the outline, 2 only the texts. The first
    // block gives the rectangle and whether the group is upper (y > 0), which picks the lighter
    // outline and the grey text; mapAt on a missing id throws.
    if (!load || group.empty()) return;
    const Ba& ba = mapAt(load->baMap, group.front());
    const Rect4 r = ba.cPos().rect();
    const bool upper = ba.cPos().y > 0;
    const ZxtEmfSettings& z = theSettings.zxtEmf;
    if (mode != 2) {
        drawRect(r, -1.0f, kWhite, upper ? kUpperOutline : kFloorOutline, !z.qUnitOrientText.value, upper);
        if (mode == 1) return;
    }
    const std::vector<ZxtLabel> entries =
        zxtGroupLabels(group, load->baMap, multiSection, wide, z.consolidateUnitText.value, load);
    const PageRect page = pageRect(r, 0.0f);
    const int32_t w = page.right - page.left;
    const int32_t h = page.bottom - page.top;
    // Text is rotated when the switch is on and the block is taller than wide on the page. The
    // lines are then split against the height, and the bands run against the transform's own
    // rotation.
    const bool rotate = z.qRotateTallBaText.value && h - 4 > w - 4;
    const int32_t bandMm = static_cast<int32_t>(fs * 5.6);
    const int32_t fh = labelFontHeight(fs);
    const std::vector<WStr> lines = labelLines(dc.get(), entries, fh, (rotate ? h : w) - 4);
    const int32_t n = static_cast<int32_t>(lines.size());
    const std::vector<Rect4> bands = rectBands(r, bandMm, n, rotate != transform.rotated);
    const uint32_t colour = upper ? kUpperText : 0x000000;
    // Only quav floor blocks with unrotated text try the layered labels; if those decline, the
    // bands are used.
    if (theAccountProfile.isQuav && !upper && !rotate && layeredBlockLabels(*this, entries, r, bands, colour, fh))
        return;
    for (int32_t i = 0; i < n; ++i)
        drawTextInBox(bands[static_cast<size_t>(i)], lines[static_cast<size_t>(i)], colour, fs, rotate);
}

void PlanCanvas::drawUpperOutlines(const CtrLoad& source, const std::set<uint32_t>& skip) {
    for (const auto& [iib, ba] : source.baMap) {
        if (skip.count(iib) != 0) continue;
        for (const UnitView& v : ba.unitViews(source.blockSideFlags(ba), &source)) {
            // Every unit above the floor (y0 > 0) of a block outside skip gets a 2-unit outline
            // drawn with a null brush, so the cargo beneath stays visible.
            if (v.box.box.y0 <= 0 || !dc) continue;
            const PageRect pr = pageRect(footprintOf(v.box.box), -1.0f);
            const uint32_t pen = dc->createPen(kPsSolid, 2, outlineColour(kUpperUnitOutline));
            const uint32_t oldBrush = dc->selectObject(kStockNullBrush);
            const uint32_t oldPen = dc->selectObject(pen);
            dc->rectangle(pr);
            dc->selectObject(oldPen);
            dc->selectObject(oldBrush);
            dc->deleteObject(pen);
        }
    }
}

void PlanCanvas::drawFlatItem(const FlatItems& group, int32_t fs) {
    const Rect4 r = flatItemsFootprint(group);
    drawRect(r, -1.0f, kWhite, kFlatOutline, false, false);
    const std::vector<WStr> lines = flatItemsArticleTexts(group);
    // Flat items use fixed 130 mm bands, one per article text, and their text is never rotated.
    const std::vector<Rect4> bands = rectBands(r, 130, static_cast<int32_t>(lines.size()), transform.rotated);
    for (size_t i = 0; i < lines.size(); ++i) drawTextInBox(bands[i], lines[i], 0x000000, fs, false);
}
