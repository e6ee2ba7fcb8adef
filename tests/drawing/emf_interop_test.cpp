// Writes a small known plan page for tests/drawing/emf_check.py, which reads
// it with emf2svg-conv (a parser that is not ours) and with our own walker.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "drawing/plan_canvas.h"
#include "drawing/plan_font.h"
#include "support/emf_walk.h"
#include "support/scoped_state.h"

namespace {

// The scene: the white page, a hollow and a filled rectangle (the filled one
// with its five flap lines), one line, one triangle, two texts (one at a
// point, one centred in a footer rectangle).
TEST(EmfInterop, WritesPlanPage) {
    const char* dir = std::getenv("VUZI_EMF_CHECK_DIR");
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "run by emf_check.py";
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    ScopedRestore<Settings> settings(theSettings);
    theAccountProfile.version = u"V7.3";
    theSettings.zxtEmf.qBlackLines.value = false;
    const std::filesystem::path file = std::filesystem::path(dir) / "plan_page.emf";
    {
        PlanCanvas c(800, 600);
        c.transform = Proj2d(0.05f, Xz(0, 0), false);
        EmfWriter* dc = c.open(utf8ToWStr(file.string()));
        ASSERT_NE(dc, nullptr);
        c.drawRect(Rect4(0, 0, 2000, 4000), 0, 0x00C0C0C0, 0x00202020, false, true);
        c.drawRect(Rect4(2000, 1000, 4000, 9000), 0, 0x0080C0FF, 0x00000080, true, false);
        c.drawLine(Xz(0, 0), Xz(8000, 12000));
        const uint32_t brush = dc->createBrush(kBsSolid, 0x0000FF00);
        const uint32_t old = dc->selectObject(brush);
        dc->polygon({{600, 100}, {700, 300}, {500, 300}});
        dc->selectObject(old);
        dc->deleteObject(brush);
        const uint32_t font = makePlanFont(dc, 24, 0, 0);
        const uint32_t oldFont = dc->selectObject(font);
        dc->setTextColor(0);
        drawPlanText(dc, 50, 550, u"Load 1 \u88C5\u7BB1");
        drawPlanTextInRect(dc, PageRect{225, 570, 575, 590}, u"V7.3",
                           kDtCenter | kDtVCenter | kDtSingleLine | kDtNoClip);
        dc->selectObject(oldFont);
        dc->deleteObject(font);
    }
    const EmfWalk w = walkEmf(readFileBytes(file.string()));
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_EQ(w.count(kEmrRectangle), 3u);
    EXPECT_EQ(w.count(kEmrLineTo), 6u);
    EXPECT_EQ(w.count(kEmrPolygon16), 1u);
    EXPECT_EQ(w.count(kEmrExtTextOutW), 2u);
}

}  // namespace
