/*
 * Makes and saves the page metafile, and gives PlanCanvas its basic drawing steps. open creates
 * the metafile through createPlanEmf; close, which the destructor also runs, hands it to
 * closePlanEmf, which ends it and writes it to the stored path. Between the two, the draw calls
 * add records, and each does nothing while dc is null. Floor coordinates reach the page through
 * transform and are truncated toward zero.
 */
#include "drawing/plan_canvas.h"

#include <cmath>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/drawing_geometry.h"
#include "platform/path_text.h"
#include "workbook/zip/atomic_save.h"

PlanDc createPlanEmf(int32_t width, int32_t height) {
    if (!planPageSizeOk(width, height)) return nullptr;
    // 64-bit products: the frame in 0.01 mm is some 26 times the page size.
    const PageRect frame{0, 0,
                         static_cast<int32_t>(int64_t{width} * kRefScreenMm.x * 100 / kRefScreenPixels.x),
                         static_cast<int32_t>(int64_t{height} * kRefScreenMm.y * 100 / kRefScreenPixels.y)};
    WStr description = u"QX2D";
    description.push_back(u'\0');
    description += theAccountProfile.version;
    description.push_back(u'\0');
    description.push_back(u'\0');
    auto dc = std::make_unique<EmfWriter>(width, height, frame, kRefScreenPixels, kRefScreenMm, description);
    dc->setMapMode(kMmText);
    dc->setBkMode(kTransparent);
    // The white page: a solid white brush without an outline over the page.
    const uint32_t brush = dc->createBrush(kBsSolid, 0xFFFFFF);
    const uint32_t oldBrush = dc->selectObject(brush);
    const uint32_t oldPen = dc->selectObject(kStockNullPen);
    // The rectangle reaches one unit past each far edge because a GDI rectangle drawn with no
    // outline fills one unit short on the right and bottom; this way the whole width × height page
    // is covered.
    dc->rectangle(PageRect{0, 0, width + 1, height + 1});
    dc->selectObject(oldPen);
    dc->selectObject(oldBrush);
    dc->deleteObject(brush);
    return dc;
}

void closePlanEmf(PlanDc& dc, const WStr& path) {
    if (!dc) return;
    const std::vector<uint8_t> bytes = dc->finish();
    // dc is reset before saving, so it is null even when the save fails.
    dc.reset();
    WStr error;
    // A failed save is reported into error, which is ignored.
    saveFileAtomic(pathFromText(path), bytes.data(), bytes.size(), error);
}

// Returns null, leaving dc null, when the page size is not planPageSizeOk; later draws then do
// nothing.
EmfWriter* PlanCanvas::open(const WStr& path_) {
    path = path_;
    dc = createPlanEmf(width, height);
    return dc.get();
}

// After this call dc is null, so a second call, such as the destructor's, does nothing.
void PlanCanvas::close() {
    if (dc) closePlanEmf(dc, path);
}

PageRect PlanCanvas::pageRect(const Rect4& r, float d) const {
    const RectF f = transform.rectOf(r).inflate(d);
    // Truncation goes toward zero: 10.7 gives 10 and -0.5 gives 0.
    return PageRect{static_cast<int32_t>(std::trunc(f.left)), static_cast<int32_t>(std::trunc(f.top)),
                    static_cast<int32_t>(std::trunc(f.right)), static_cast<int32_t>(std::trunc(f.bottom))};
}

void PlanCanvas::drawRect(const Rect4& r, float d, uint32_t fill, uint32_t outline, bool flap, bool hollow) {
    if (!dc) return;
    const PageRect pr = pageRect(r, d);
    // A hollow rectangle uses the stock null brush, which is not deleted afterwards.
    const uint32_t brush = hollow ? kStockNullBrush : dc->createBrush(kBsSolid, fill);
    const uint32_t colour = theSettings.zxtEmf.qBlackLines.value ? 0u : outline;
    const uint32_t pen = dc->createPen(kPsSolid, 2, colour);
    const uint32_t oldBrush = dc->selectObject(brush);
    const uint32_t oldPen = dc->selectObject(pen);
    dc->rectangle(pr);
    if (flap) {
        const uint32_t thin = dc->createPen(kPsSolid, 1, colour);
        dc->selectObject(thin);
        for (const auto& seg : flapLines(r)) drawLine(seg[0], seg[1]);
        // The 2-px pen goes back in before the thin one is deleted.
        dc->selectObject(pen);
        dc->deleteObject(thin);
    }
    dc->selectObject(oldPen);
    dc->selectObject(oldBrush);
    dc->deleteObject(pen);
    if (!hollow) dc->deleteObject(brush);
}

void PlanCanvas::drawLine(Xz p, Xz q) {
    if (!dc) return;
    const PtF a = transform.pointOf(p);
    const PtF b = transform.pointOf(q);
    uint32_t black = 0;
    uint32_t oldPen = 0;
    // Without qBlackLines, the line uses whatever pen the caller has selected.
    if (theSettings.zxtEmf.qBlackLines.value) {
        black = dc->createPen(kPsSolid, 1, 0);
        oldPen = dc->selectObject(black);
    }
    dc->moveTo(static_cast<int32_t>(std::trunc(a.x)), static_cast<int32_t>(std::trunc(a.y)));
    dc->lineTo(static_cast<int32_t>(std::trunc(b.x)), static_cast<int32_t>(std::trunc(b.y)));
    if (black != 0) {
        dc->selectObject(oldPen);
        dc->deleteObject(black);
    }
}
