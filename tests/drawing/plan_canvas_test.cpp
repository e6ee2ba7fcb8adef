/*
 * Checks the metafile-backed plan canvas and the EMF writer beneath it. A canvas is sized in page
 * pixels. open() makes the writer and paints a white page; the drawing calls map model coordinates
 * to page rectangles through the canvas transform; close() or the destructor writes the file. Each
 * test reads the bytes back with walkEmf and checks the header, the record sequence and fields at
 * fixed record offsets. The writer tests drive EmfWriter directly to check object slots, lazy
 * creation and the layout of each record.
 */
#include "drawing/plan_canvas.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "masters/ctr_spec.h"
#include "drawing/plan_font.h"
#include "support/emf_walk.h"
#include "support/scoped_state.h"

namespace fs = std::filesystem;

namespace {

// The account profile and settings are restored by ScopedRestore after each test, so tests may
// change switches freely. The version set here is what appears in the description string.
class PlanCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent test processes out of each other's directories.
        dir = fs::temp_directory_path() / ("vuzi_plan_canvas_" + std::to_string(::getpid()));
        fs::remove_all(dir);  // a leftover of an ended process with our id
        fs::create_directories(dir);
        theAccountProfile.version = u"V7.3";
    }
    void TearDown() override { fs::remove_all(dir); }
    // The canvas API takes wide paths, so the UTF-8 path string is converted.
    WStr pathOf(const char* name) const { return utf8ToWStr((dir / name).string()); }

    ScopedRestore<AccountProfile> profile{theAccountProfile};
    ScopedRestore<Settings> settings{theSettings};
    fs::path dir;
};

// The pointers point into w.records and are valid only while that walk lives.
std::vector<const EmfRecordView*> ofType(const EmfWalk& w, uint32_t t) {
    std::vector<const EmfRecordView*> out;
    for (const auto& r : w.records)
        if (r.type == t) out.push_back(&r);
    return out;
}

// A page with no drawing still has a header frame in hundredths of a millimetre, computed as
// pixels times device millimetres times 100 over device pixels. It also has a white page
// rectangle.
TEST_F(PlanCanvasTest, EmptyPageCarriesFrameDescriptionAndWhiteBackground) {
    PlanCanvas c(1015, 2500);
    ASSERT_NE(c.open(pathOf("empty.emf")), nullptr);
    c.close();
    EXPECT_EQ(c.dc, nullptr);
    const auto bytes = readFileBytes((dir / "empty.emf").string());
    const EmfWalk w = walkEmf(bytes);
    ASSERT_TRUE(w.ok) << w.error;
    // 1015 * 508 * 100 / 1920 = 26855 and 2500 * 286 * 100 / 1080 = 66203.
    EXPECT_EQ(w.frame[0], 0);
    EXPECT_EQ(w.frame[1], 0);
    EXPECT_EQ(w.frame[2], 26855);
    EXPECT_EQ(w.frame[3], 66203);
    EXPECT_EQ(w.devicePx[0], 1920);
    EXPECT_EQ(w.devicePx[1], 1080);
    EXPECT_EQ(w.deviceMm[0], 508);
    EXPECT_EQ(w.deviceMm[1], 286);
    // The length of 11 keeps the embedded NULs, which the literal-only constructor would stop at.
    EXPECT_EQ(w.description, std::u16string(u"QX2D\0V7.3\0\0", 11));
    // Record order: header, map mode, background mode, then the white brush. Two selects follow
    // for the brush and pen, then the page rectangle, two selects to restore the previous objects,
    // the brush delete and EOF.
    const std::vector<uint32_t> types = {kEmrHeader, kEmrSetMapMode, kEmrSetBkMode, kEmrCreateBrushIndirect,
                                         kEmrSelectObject, kEmrSelectObject, kEmrRectangle, kEmrSelectObject,
                                         kEmrSelectObject, kEmrDeleteObject, kEmrEof};
    ASSERT_EQ(w.records.size(), types.size());
    for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(w.records[i].type, types[i]) << i;
    // Each EMR record starts with a 4-byte type and a 4-byte size, so +8 is its first parameter.
    EXPECT_EQ(emfU32(bytes, w.records[1].offset + 8), 1u);         // MM_TEXT
    EXPECT_EQ(emfU32(bytes, w.records[2].offset + 8), 1u);         // TRANSPARENT
    // In the brush record, +8 is the handle and +12 the style, so +16 is the colour.
    EXPECT_EQ(emfU32(bytes, w.records[3].offset + 16), 0xFFFFFFu);  // white brush
}

TEST_F(PlanCanvasTest, RectanglesCreateAndDeleteTheirObjectsInside) {
    theAccountProfile.isH7 = true;
    theSettings.zxtEmf.qBlackLines.value = false;
    PlanCanvas c(1015, 2500);
    c.transform = planTransformFor(1015, 2500, [] {
        CtrSpec s;
        s.innerBox = Cuboid(0, 0, 0, 2352, 12032, 2698);
        return s;
    }());
    EmfWriter* dc = c.open(pathOf("rects.emf"));
    ASSERT_NE(dc, nullptr);
    const uint32_t before = dc->recordCount();
    // The argument order is the rectangle, the grow amount, two colours, the flap switch and the
    // hollow switch. This call is hollow without flaps; the next one is filled with flaps and
    // shrunk by 1.
    c.drawRect(Rect4(0, 0, 1000, 600), 0, 0x00FF8040, 0x00102030, false, true);  // hollow
    const uint32_t afterHollow = dc->recordCount();
    c.drawRect(Rect4(0, 600, 1000, 1800), -1, 0x00FF8040, 0x00102030, true, false);  // filled, flaps
    c.drawLine(Xz(0, 0), Xz(2352, 12032));
    // Zero live objects after the calls means each drawing call deletes what it made before
    // returning.
    EXPECT_EQ(dc->liveObjects(), 0u);
    // Hollow: pen made, stock brush and pen selected, rectangle, both
    // reselected, pen deleted (never the stock brush).
    EXPECT_EQ(afterHollow - before, 7u);
    c.close();
    const EmfWalk w = walkEmf(readFileBytes((dir / "rects.emf").string()));
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_EQ(w.count(kEmrRectangle), 3u);  // page and two
    EXPECT_EQ(w.count(kEmrLineTo), 6u);     // five flap lines and one line
    EXPECT_EQ(w.count(kEmrMoveToEx), 6u);
    // The drawLine call creates no pen of its own in this count.
    EXPECT_EQ(w.count(kEmrCreatePen), 3u);  // 2 px, 2 px and the 1-px flap pen
    EXPECT_EQ(w.count(kEmrCreateBrushIndirect), 2u);
    // Three pens plus two brushes (the page's and the filled rectangle's) account for the five
    // deletes; the hollow rectangle uses a stock brush, which is never deleted.
    EXPECT_EQ(w.count(kEmrDeleteObject), 5u);
}

TEST_F(PlanCanvasTest, PageRectTruncatesTheInflatedSides) {
    PlanCanvas c(100, 100);
    // Scale 0.5 without flipping maps model z to page x and model x to page y.
    c.transform = Proj2d(0.5f, Xz(0, 0), false);
    // z 3..9 -> x 2 (1.5 rounds to 2)..5 (4.5 -> 5); x 1..2 -> y 1 (0.5 -> 1)..1.
    EXPECT_EQ(c.pageRect(Rect4(1, 3, 2, 9), 0), (PageRect{2, 1, 5, 1}));
    // Shrunk by 1 it stays a (degenerate) rectangle: 3, 0, 4, 0.
    EXPECT_EQ(c.pageRect(Rect4(1, 3, 2, 9), -1), (PageRect{3, 2, 4, 0}));
    EXPECT_EQ(c.pageRect(Rect4(1, 3, 2, 9), 0.7f), (PageRect{1, 0, 5, 1}));
}

TEST_F(PlanCanvasTest, BlackLinesSwitchMakesEveryPenBlack) {
    theSettings.zxtEmf.qBlackLines.value = true;
    PlanCanvas c(200, 200);
    EmfWriter* dc = c.open(pathOf("black.emf"));
    ASSERT_NE(dc, nullptr);
    c.drawRect(Rect4(0, 0, 50, 50), 0, 0x0000FF00, 0x000000FF, false, false);
    c.drawLine(Xz(0, 0), Xz(10, 10));
    c.close();
    const auto bytes = readFileBytes((dir / "black.emf").string());
    const EmfWalk w = walkEmf(bytes);
    ASSERT_TRUE(w.ok) << w.error;
    ASSERT_EQ(w.count(kEmrCreatePen), 2u);
    // In EMR_CREATEPEN the colour follows the handle, style and width point, so it sits at +24.
    for (const auto* r : ofType(w, kEmrCreatePen)) EXPECT_EQ(emfU32(bytes, r->offset + 24), 0u);
}

// Zero or negative sizes give no writer. A canvas that fails to open must accept drawing calls
// without effect and write no file, and closing an empty handle writes nothing either.
TEST_F(PlanCanvasTest, NoPageWithoutSizeAndNoFileWithoutDc) {
    EXPECT_EQ(createPlanEmf(0, 100), nullptr);
    EXPECT_EQ(createPlanEmf(100, 0), nullptr);
    EXPECT_EQ(createPlanEmf(-5, 100), nullptr);
    {
        PlanCanvas c(0, 300);
        EXPECT_EQ(c.open(pathOf("none.emf")), nullptr);
        c.drawRect(Rect4(0, 0, 10, 10), 0, 0, 0, true, false);
        c.drawLine(Xz(0, 0), Xz(1, 1));
    }
    EXPECT_FALSE(fs::exists(dir / "none.emf"));
    PlanDc none;
    closePlanEmf(none, pathOf("none.emf"));
    EXPECT_FALSE(fs::exists(dir / "none.emf"));
}

// A page larger than the largest picture is not made, whatever its figures
// would do to the frame (once 2147483647 wrapped "width + 1" of the white
// page and wrote a frame of garbage); the largest page keeps its exact frame
// and white page.
TEST_F(PlanCanvasTest, APageLargerThanTheLargestPictureIsNotMade) {
    const struct {
        int32_t width, height;
    } refused[] = {{16385, 100}, {100, 16385}, {2147483647, 2147483647}, {2147483647, 100}, {65536, 65536}};
    for (const auto& r : refused) {
        EXPECT_EQ(createPlanEmf(r.width, r.height), nullptr) << r.width << " x " << r.height;
        {
            PlanCanvas c(r.width, r.height);
            EXPECT_EQ(c.open(pathOf("big.emf")), nullptr);
            c.drawRect(Rect4(0, 0, 10, 10), 0, 0, 0, true, false);
        }
        EXPECT_FALSE(fs::exists(dir / "big.emf")) << r.width << " x " << r.height;
    }
    { PlanCanvas c(16384, 16384); ASSERT_NE(c.open(pathOf("largest.emf")), nullptr); }
    const auto bytes = readFileBytes((dir / "largest.emf").string());
    const EmfWalk w = walkEmf(bytes);
    ASSERT_TRUE(w.ok) << w.error;
    // 16384 * 508 * 100 / 1920 = 433493 and 16384 * 286 * 100 / 1080 = 433872.
    EXPECT_EQ(w.frame[2], 433493);
    EXPECT_EQ(w.frame[3], 433872);
    // The bounds are inclusive, so a 16384-pixel page ends at 16383.
    EXPECT_EQ(w.bounds[2], 16383);
    EXPECT_EQ(w.bounds[3], 16383);
    const std::vector<const EmfRecordView*> rects = ofType(w, kEmrRectangle);
    ASSERT_EQ(rects.size(), 1u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(emfU32(bytes, rects[0]->offset + 8 + 4 * i), i < 2 ? 0u : 16385u) << "side " << i;
}

TEST_F(PlanCanvasTest, DestructionWritesTheFileAndAFailedSaveLeavesNoFile) {
    { PlanCanvas c(300, 200); c.open(pathOf("by_dtor.emf")); }
    EXPECT_TRUE(walkEmf(readFileBytes((dir / "by_dtor.emf").string())).ok);
    // A folder stands where the file should go: nothing is written, nothing
    // is left beside it, and no exception escapes.
    fs::create_directories(dir / "taken.emf");
    PlanDc dc = createPlanEmf(50, 50);
    closePlanEmf(dc, pathOf("taken.emf"));
    // The failed save still releases the writer and nulls the handle.
    EXPECT_EQ(dc, nullptr);
    EXPECT_TRUE(fs::is_directory(dir / "taken.emf"));
    size_t n = 0;
    // Exactly one entry starting with the name is expected, the directory itself, so no temporary
    // or partial file is left beside it.
    for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().rfind("taken.emf", 0) == 0;
    EXPECT_EQ(n, 1u);
}

// selectObject returns the previously selected handle, starting from the stock black pen and white
// brush. Deleting an object that is still selected, or a stock object, returns false. The creation
// record appears only when an object is first selected, so a pen that is never selected leaves no
// record.
TEST(EmfWriterObjects, TableSlotsSelectionAndDeletion) {
    EmfWriter w(10, 10, PageRect{}, kRefScreenPixels, kRefScreenMm, u"");
    const uint32_t a = w.createPen(kPsSolid, 1, 0);
    const uint32_t b = w.createBrush(kBsSolid, 0xFF);
    const uint32_t unused = w.createPen(kPsSolid, 3, 0);
    EXPECT_EQ(w.selectObject(a), kStockBlackPen);
    EXPECT_EQ(w.selectObject(b), kStockWhiteBrush);
    EXPECT_FALSE(w.deleteObject(a));  // still selected
    EXPECT_EQ(w.selectObject(kStockNullPen), a);
    EXPECT_TRUE(w.deleteObject(a));
    EXPECT_FALSE(w.deleteObject(a));
    EXPECT_FALSE(w.deleteObject(kStockNullBrush));
    EXPECT_TRUE(w.deleteObject(unused));  // never selected: no record at all
    const uint32_t c = w.createPen(kPsSolid, 1, 0x00FF0000);
    w.selectObject(c);  // takes slot 1 again, freed by a
    w.selectObject(kStockNullPen);
    w.deleteObject(c);
    w.selectObject(kStockNullBrush);
    w.deleteObject(b);
    const auto bytes = w.finish();
    const EmfWalk walk = walkEmf(bytes);
    ASSERT_TRUE(walk.ok) << walk.error;
    // Slot 0 is the metafile itself. Pen c reuses slot 1 after a is deleted, and brush b holds the
    // other slot.
    EXPECT_EQ(walk.nHandles, 3u);  // the metafile and two slots
    EXPECT_EQ(walk.count(kEmrCreatePen), 2u);
    // The three deletes are a, c and b; the unused pen adds none.
    EXPECT_EQ(walk.count(kEmrDeleteObject), 3u);
    std::vector<uint32_t> penSlots;
    for (const auto& r : walk.records)
        if (r.type == kEmrCreatePen) penSlots.push_back(emfU32(bytes, r.offset + 8));
    // Both pens written were created in slot 1.
    EXPECT_EQ(penSlots, (std::vector<uint32_t>{1, 1}));
}

// Each call must add exactly one record of its own type, and the walk must still parse.
TEST(EmfWriterRecords, EveryDrawingCallIsOneWellFormedRecord) {
    EmfWriter w(400, 300, PageRect{0, 0, 10583, 7944}, kRefScreenPixels, kRefScreenMm, u"QX2D\0x\0\0");
    w.setBkColor(0xFFFFFF);
    w.setTextColor(0x000000);
    w.setTextAlign(kTaCenter | kTaBaseline);
    w.saveDc();
    w.excludeClipRect(PageRect{1, 2, 3, 4});
    w.restoreDc();
    const uint32_t pen = w.extCreatePen(kPsGeometric | kPsEndcapFlat, 3, 0x0000FF);
    w.selectObject(pen);
    w.polygon({{0, 0}, {10, 0}, {10, 10}});
    w.polyline({{0, 0}, {40000, -40000}});
    w.ellipse(PageRect{5, 5, 20, 20});
    w.selectObject(kStockBlackPen);
    w.deleteObject(pen);
    const uint32_t font = w.createFont(planLogFont(20, 0, 900));
    w.selectObject(font);
    w.extTextOut(10, 20, u"abc", {5, 6, 7});
    w.selectObject(kStockSystemFont);
    w.deleteObject(font);
    const auto bytes = w.finish();
    const EmfWalk walk = walkEmf(bytes);
    ASSERT_TRUE(walk.ok) << walk.error;
    for (uint32_t t : {kEmrSetBkColor, kEmrSetTextColor, kEmrSetTextAlign, kEmrSaveDc, kEmrExcludeClipRect,
                       kEmrRestoreDc, kEmrExtCreatePen, kEmrPolygon16, kEmrPolyline16, kEmrEllipse,
                       kEmrExtCreateFontIndirectW, kEmrExtTextOutW})
        EXPECT_EQ(walk.count(t), 1u) << t;
    // The polyline's far point is clamped to 16 bits.
    for (const auto& r : walk.records) {
        if (r.type == kEmrPolyline16) {
            // +24 is the point count after the bounds rectangle. +32 is the second point, packed
            // as x in the low 16 bits and y in the high 16 bits. So 40000 becomes 0x7FFF and
            // -40000 becomes 0x8000.
            EXPECT_EQ(emfU32(bytes, r.offset + 24), 2u);
            EXPECT_EQ(emfU32(bytes, r.offset + 32), 0x80007FFFu);
        }
        if (r.type == kEmrExtCreateFontIndirectW) {
            // After the handle at +8, LOGFONTW begins with height, width and escapement, then
            // orientation and weight.
            EXPECT_EQ(emfU32(bytes, r.offset + 12), 20u);   // height
            EXPECT_EQ(emfU32(bytes, r.offset + 20), 900u);  // escapement
            EXPECT_EQ(emfU32(bytes, r.offset + 28), 400u);  // weight
            // The face name starts at +40.
            EXPECT_EQ(bytes[r.offset + 40], 'D');
        }
        if (r.type == kEmrExtTextOutW) {
            // ptlReference.x is at +36 and nChars at +44. offDx at +72 is relative to the record
            // start, so +8 past it is the third advance.
            EXPECT_EQ(emfU32(bytes, r.offset + 36), 10u);
            EXPECT_EQ(emfU32(bytes, r.offset + 44), 3u);
            const uint32_t offDx = emfU32(bytes, r.offset + 72);
            EXPECT_EQ(emfU32(bytes, r.offset + offDx + 8), 7u);
        }
    }
    // Nothing after the end record.
    w.rectangle(PageRect{});
    // After finish, drawing calls are ignored and finish returns the same bytes again.
    EXPECT_EQ(w.finish(), bytes);
}

}  // namespace
