// Writes one small 3-D view for tests/drawing/viz3d_emf_check.py, which reads
// it with emf2svg-conv (a parser that is not ours) and with our own walker.
// The draw commands go into the metafile the plain way (a brush and a pen
// made and deleted around each primitive, texts in the plan font at their
// anchor); the page object of the 3-D export files paints them its own way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "config/account_profile.h"
#include "core/text.h"
#include "drawing/plan_canvas.h"
#include "drawing/plan_font.h"
#include "drawing/viz3d_commands.h"
#include "support/emf_walk.h"
#include "support/scoped_state.h"

namespace {

uint32_t colourRef(Rgba c) { return uint32_t{c.r} | uint32_t{c.g} << 8 | uint32_t{c.b} << 16; }

std::vector<PagePoint> pagePoints(const std::vector<PtF>& pts) {
    std::vector<PagePoint> out;
    for (const PtF& p : pts) out.push_back(PagePoint{static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)});
    return out;
}

void paint(EmfWriter* dc, const DrawCommands& commands) {
    for (const DrawCommand& c : commands) {
        if (c.type == kDrawText) {
            const uint32_t font = makePlanFont(dc, c.fontSize, 0, 0);
            const uint32_t old = dc->selectObject(font);
            dc->setTextColor(colourRef(c.textColour));
            drawPlanText(dc, static_cast<int32_t>(c.anchor.x), static_cast<int32_t>(c.anchor.y), c.content);
            dc->selectObject(old);
            dc->deleteObject(font);
            continue;
        }
        const bool outline = c.stroke.a != 0 && c.strokeWidth > 0.0f;
        const uint32_t pen = outline ? dc->createPen(kPsSolid, static_cast<int32_t>(c.strokeWidth), colourRef(c.stroke))
                                     : kStockNullPen;
        const uint32_t oldPen = dc->selectObject(pen);
        if (c.type == kDrawLine) {
            dc->moveTo(static_cast<int32_t>(c.points[0].x), static_cast<int32_t>(c.points[0].y));
            dc->lineTo(static_cast<int32_t>(c.points[1].x), static_cast<int32_t>(c.points[1].y));
        } else {
            const uint32_t brush = c.fill.a != 0 ? dc->createBrush(kBsSolid, colourRef(c.fill)) : kStockNullBrush;
            const uint32_t oldBrush = dc->selectObject(brush);
            if (c.closed) dc->polygon(pagePoints(c.points));
            else dc->polyline(pagePoints(c.points));
            dc->selectObject(oldBrush);
            if (brush != kStockNullBrush) dc->deleteObject(brush);
        }
        dc->selectObject(oldPen);
        if (pen != kStockNullPen) dc->deleteObject(pen);
    }
}

// The scene: one cargo block of one unit (orientation 0, label "A10": its
// silhouette, two orientation marks, one label, twelve grid lines) and a
// dunnage box beside it (silhouette and nine edges): 4 polygons, 21 lines,
// 1 text.
TEST(Viz3dEmfInterop, WritesViewPage) {
    const char* dir = std::getenv("VUZI_EMF_CHECK_DIR");
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "run by viz3d_emf_check.py";
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    theAccountProfile.version = u"V7.3";

    Viz3dDrawable cargo;
    cargo.box = Cuboid(0, 0, 0, 1000, 800, 900);
    cargo.cargo.box = cargo.box;
    cargo.cargo.unit = Xzy(1000, 800, 900);
    cargo.cargo.count = Xzy(1, 1, 1);
    cargo.cargo.label = u"A10";
    cargo.groupIndex = 0;
    Viz3dDrawable dunnage;
    dunnage.box = Cuboid(1000, 0, 0, 1100, 800, 600);
    dunnage.kind = kViz3dDunnage;
    const Viz3dScene scene = sortViz3dDrawables({cargo, dunnage}, 45, 25);
    const Proj3d proj = Proj3d::fit(800, 600, Cuboid(0, 0, 0, 1200, 1000, 1100), 45, 25);
    DrawCommands commands;
    drawViz3dScene(commands, proj, scene, Viz3dPalette::defaults());

    const std::filesystem::path file = std::filesystem::path(dir) / "viz3d_view.emf";
    {
        PlanCanvas c(800, 600);
        EmfWriter* dc = c.open(utf8ToWStr(file.string()));
        ASSERT_NE(dc, nullptr);
        paint(dc, commands);
    }
    const EmfWalk w = walkEmf(readFileBytes(file.string()));
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_EQ(w.objectsLeft, 0u);
    EXPECT_EQ(w.count(kEmrPolygon16), 4u);
    EXPECT_EQ(w.count(kEmrLineTo), 21u);
    EXPECT_EQ(w.count(kEmrExtTextOutW), 1u);
}

}  // namespace
