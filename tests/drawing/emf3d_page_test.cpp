// The 3-D export pages: the page object's rendering of draw commands, the
// view grid rule, the step pages of a load and the whole view of a
// shipment. Every file is read back with our own record walker.
#include "drawing/emf3d_page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "drawing/plan_font.h"
#include "load/ctr_load.h"
#include "selftest/edit_fixtures.h"
#include "selftest/test_worlds.h"
#include "shipment/shipment.h"
#include "support/emf_walk.h"
#include "support/scoped_state.h"
#include "support/world_state_scope.h"

namespace {

namespace fs = std::filesystem;

const Rgba kRed(200, 0, 0, 255);
const Rgba kBlue(0, 0, 180, 255);
const Rgba kNone(0, 0, 0, 0);

// A scratch folder of the test's own, removed afterwards.
class Scratch {
public:
    explicit Scratch(const std::string& name) : path_(fs::temp_directory_path() / ("vuzi_emf3d_" + name)) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Scratch() { fs::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    WStr wfile(const std::string& name) const { return utf8ToWStr(file(name)); }

private:
    fs::path path_;
};

// The records of a page that holds the commands, less those of the empty
// page, by record type.
std::map<uint32_t, int> addedRecords(const EmfWalk& page, const EmfWalk& empty) {
    std::map<uint32_t, int> n;
    for (const EmfRecordView& r : page.records) ++n[r.type];
    for (const EmfRecordView& r : empty.records) --n[r.type];
    for (auto it = n.begin(); it != n.end();) it = it->second == 0 ? n.erase(it) : std::next(it);
    return n;
}

EmfWalk pageOf(const Scratch& s, const std::string& name, const DrawCommands& items) {
    {
        Emf3dPage page(800, 600);
        page.open(s.wfile(name));
        page.drawItems(items);
    }  // the destructor closes the page and writes the file
    return walkEmf(readFileBytes(s.file(name)));
}

// The point count of the first record of the type.
uint32_t firstPointCount(const std::vector<uint8_t>& bytes, const EmfWalk& w, uint32_t type) {
    for (const EmfRecordView& r : w.records)
        if (r.type == type) return emfU32(bytes, r.offset + 24);
    return 0;
}

std::vector<PtF> square() { return {PtF(100, 100), PtF(200, 100), PtF(200, 200), PtF(100, 200)}; }

TEST(Emf3dPage, EachCommandBecomesItsRecords) {
    struct Case {
        const char* name;
        DrawCommand command;
        std::map<uint32_t, int> records;  // beyond the empty page
        uint32_t polylinePoints;          // of the polyline, when there is one
    };
    const Case cases[] = {
        {"a line: pen, move, line",
         DrawCommand::line(PtF(10, 20), PtF(30, 40), kRed, 2.0f),
         {{kEmrCreatePen, 1}, {kEmrSelectObject, 2}, {kEmrMoveToEx, 1}, {kEmrLineTo, 1}, {kEmrDeleteObject, 1}},
         0},
        {"closed, filled, stroked: one polygon",
         DrawCommand::polygon(square(), kBlue, kRed, 1.0f, true),
         {{kEmrCreatePen, 1}, {kEmrCreateBrushIndirect, 1}, {kEmrSelectObject, 4}, {kEmrPolygon16, 1},
          {kEmrDeleteObject, 2}},
         0},
        {"closed, transparent fill, stroked: outlined back to the first point",
         DrawCommand::polygon(square(), kNone, kRed, 1.0f, true),
         {{kEmrCreatePen, 1}, {kEmrSelectObject, 4}, {kEmrPolyline16, 1}, {kEmrDeleteObject, 1}},
         5},
        {"open with a fill: only stroked",
         DrawCommand::polygon(square(), kBlue, kRed, 1.0f, false),
         {{kEmrCreatePen, 1}, {kEmrCreateBrushIndirect, 1}, {kEmrSelectObject, 4}, {kEmrPolyline16, 1},
          {kEmrDeleteObject, 2}},
         4},
        {"closed, filled, no stroke: the polygon alone",
         DrawCommand::polygon(square(), kBlue, kRed, 0.0f, true),
         {{kEmrCreateBrushIndirect, 1}, {kEmrSelectObject, 4}, {kEmrPolygon16, 1}, {kEmrDeleteObject, 1}},
         0},
        {"closed, filled, two points: stroked as a polyline",
         DrawCommand::polygon({PtF(1, 1), PtF(50, 50)}, kBlue, kRed, 1.0f, true),
         {{kEmrCreatePen, 1}, {kEmrCreateBrushIndirect, 1}, {kEmrSelectObject, 4}, {kEmrPolyline16, 1},
          {kEmrDeleteObject, 2}},
         2},
        {"transparent fill and stroke: nothing drawn",
         DrawCommand::polygon(square(), kNone, kNone, 1.0f, true),
         {{kEmrSelectObject, 4}},
         0},
        {"a text: font, colour, text, colour back, font back",
         DrawCommand::text(PtF(100, 50), u"A10", kBlue, 20),
         {{kEmrExtCreateFontIndirectW, 1}, {kEmrSelectObject, 2}, {kEmrSetTextColor, 2}, {kEmrExtTextOutW, 1},
          {kEmrDeleteObject, 1}},
         0},
        {"an empty text: nothing", DrawCommand::text(PtF(100, 50), u"", kBlue, 20), {}, 0},
    };
    Scratch s("commands");
    const EmfWalk empty = pageOf(s, "empty.emf", {});
    ASSERT_TRUE(empty.ok) << empty.error;
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "c" + std::to_string(i++) + ".emf";
        const EmfWalk w = pageOf(s, name, {c.command});
        ASSERT_TRUE(w.ok) << w.error;
        EXPECT_EQ(w.objectsLeft, 0u);
        EXPECT_EQ(addedRecords(w, empty), c.records);
        if (c.polylinePoints != 0) {
            EXPECT_EQ(firstPointCount(readFileBytes(s.file(name)), w, kEmrPolyline16), c.polylinePoints);
        }
    }
}

// "A10" at font size 20: Arial of height 23 (20 x 1.15), weight 400. In the
// fixed-ratio metrics each unit advances 23 / 2 = 11: extent 33 x 23, the
// rectangle (100 - 16, 50 - 11) to (100 + 16, 50 + 11) = (84, 39, 116, 61),
// and the text centred in it starts at 84 + (32 - 33) / 2 = 84, 39 + (22 -
// 23) / 2 = 39.
TEST(Emf3dPage, TextIsCentredOnItsAnchorInArial) {
    setTextMetricsMode(TextMetricsMode::FixedRatio);
    Scratch s("text");
    const EmfWalk w = pageOf(s, "t.emf", {DrawCommand::text(PtF(100, 50), u"A10", Rgba(1, 2, 3, 255), 20)});
    setTextMetricsMode(TextMetricsMode::FontFile);
    ASSERT_TRUE(w.ok) << w.error;
    const std::vector<uint8_t> b = readFileBytes(s.file("t.emf"));
    std::vector<uint32_t> colours;
    for (const EmfRecordView& r : w.records) {
        if (r.type == kEmrExtCreateFontIndirectW) {
            EXPECT_EQ(static_cast<int32_t>(emfU32(b, r.offset + 12)), 23);
            EXPECT_EQ(emfU32(b, r.offset + 28), 400u);
            EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(&b[r.offset + 40]), 5), u"Arial");
        }
        if (r.type == kEmrExtTextOutW) {
            EXPECT_EQ(static_cast<int32_t>(emfU32(b, r.offset + 36)), 84);
            EXPECT_EQ(static_cast<int32_t>(emfU32(b, r.offset + 40)), 39);
        }
        if (r.type == kEmrSetTextColor) colours.push_back(emfU32(b, r.offset + 8));
    }
    EXPECT_EQ(colours, (std::vector<uint32_t>{0x030201u, 0u}));
}

TEST(Emf3dPage, CaptionIsDrawnEvenWhenEmpty) {
    Scratch s("caption");
    for (const WStr& text : {WStr(), WStr(u"VuziCli 3D")}) {
        {
            Emf3dPage page(800, 600);
            page.open(s.wfile("cap.emf"));
            page.drawCaption(text);
        }
        const std::vector<uint8_t> b = readFileBytes(s.file("cap.emf"));
        const EmfWalk w = walkEmf(b);
        ASSERT_TRUE(w.ok) << w.error;
        EXPECT_EQ(w.objectsLeft, 0u);
        EXPECT_EQ(w.count(kEmrExtTextOutW), 1u);
        for (const EmfRecordView& r : w.records) {
            if (r.type == kEmrExtCreateFontIndirectW) {
                EXPECT_EQ(static_cast<int32_t>(emfU32(b, r.offset + 12)), 14);
            }
            if (r.type == kEmrExtTextOutW) {
                EXPECT_EQ(emfU32(b, r.offset + 44), static_cast<uint32_t>(text.size()));
            }
        }
    }
}

TEST(Emf3dPage, WithoutAMetafileNothingIsWritten) {
    Scratch s("none");
    {
        Emf3dPage page(0, 600);
        EXPECT_EQ(page.open(s.wfile("none.emf")), nullptr);
        page.drawItems({DrawCommand::line(PtF(0, 0), PtF(5, 5), kRed, 1.0f)});
        page.drawCaption(u"x");
        page.close();
    }
    EXPECT_FALSE(fs::exists(s.file("none.emf")));
}

TEST(Emf3dPage, ChooseViewGrid) {
    struct Case {
        int32_t n, width, height;
        std::pair<int32_t, int32_t> grid;
    };
    // Scores (empty cells + |cols / rows - width / height| + 0.2 against the
    // page's shape), worked by hand:
    //  6 on 2000 x 2500 (0.8): r1 5.4, r2 0.9, r3 0.133, r4 2.7, r5 4.6, r6 0.633
    //  7 on 2000 x 1000 (2):   r1 5, r2 1, r3 3, r4 2.7, r5 4.8, r6 6.867, r7 2.057
    //  4 on 1000 x 1000 (1):   r1 3.2, r2 0, r3 2.333, r4 0.75
    //  2 on 1000 x 1000:       r1 1.2, r2 0.5
    const Case cases[] = {
        {6, 2000, 2500, {3, 2}}, {1, 2000, 2500, {1, 1}}, {0, 2000, 2500, {1, 1}}, {-3, 800, 600, {1, 1}},
        {7, 2000, 1000, {2, 4}}, {4, 1000, 1000, {2, 2}}, {2, 1000, 1000, {2, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseViewGrid(c.n, c.width, c.height), c.grid) << c.n << " on " << c.width << " x " << c.height;
}

// Seven blocks of UTBASE on UTBASE along the length, the first at z 100 so
// that both corner pieces come before the first block in every view.
class Emf3dExportTest : public BModelWorldTest {
protected:
    void SetUp() override {
        BModelWorldTest::SetUp();
        for (int16_t k = 0; k < 7; ++k) addDoubleBaseBlock(f, load, static_cast<int16_t>(100 + 1000 * k), std::nullopt);
    }
    CtrLoad load;
};

// The cell (row * cols + col) of every polygon of a page of 800 x 600 in
// 2 x 2 cells of 400 x 300, by the centre of its points' bounds.
std::vector<int> polygonsPerCell(const std::string& file) {
    const std::vector<uint8_t> b = readFileBytes(file);
    const EmfWalk w = walkEmf(b);
    std::vector<int> cells(4, 0);
    for (const EmfRecordView& r : w.records) {
        if (r.type != kEmrPolygon16) continue;
        const auto left = static_cast<int32_t>(emfU32(b, r.offset + 8));
        const auto top = static_cast<int32_t>(emfU32(b, r.offset + 12));
        const auto right = static_cast<int32_t>(emfU32(b, r.offset + 16));
        const auto bottom = static_cast<int32_t>(emfU32(b, r.offset + 20));
        if (right - left >= 800) continue;  // the white page
        ++cells[((top + bottom) / 2 / 300) * 2 + (left + right) / 2 / 400];
    }
    return cells;
}

TEST_F(Emf3dExportTest, SevenStepsOnTwoByTwoPages) {
    Scratch s("steps");
    load.viewCache.stepMode = 2;
    load.viewCache.stepCount = 3;
    load.viewCache.baOrder = {99};
    load.viewCache.cornerAAt = 1;
    load.viewCache.cornerBAt = 4;
    load.uiState.qGapFill3d = 1;
    const LoadViewCache cache = load.viewCache;

    const std::vector<WStr> paths =
        exportEmf3dGroups(load, 800, 600, s.wfile("plan"), false, 2, 2, 45, 25, false);
    ASSERT_EQ(paths, (std::vector<WStr>{s.wfile("plan") + u"_3d_group_p1.emf", s.wfile("plan") + u"_3d_group_p2.emf"}));
    for (const WStr& p : paths) {
        const EmfWalk w = walkEmf(readFileBytes(wstrToUtf8(p)));
        ASSERT_TRUE(w.ok) << w.error;
        EXPECT_EQ(w.objectsLeft, 0u);
    }

    // Every view paints the same backdrop, corner pieces and outline and one
    // block more than the view before: the polygon counts of steps 1 to 7
    // rise by one block's count at each step, and the bottom-right cell of
    // the second page stays empty.
    const std::vector<int> p1 = polygonsPerCell(wstrToUtf8(paths[0]));
    const std::vector<int> p2 = polygonsPerCell(wstrToUtf8(paths[1]));
    const std::vector<int> steps = {p1[0], p1[1], p1[2], p1[3], p2[0], p2[1], p2[2]};
    const int perBlock = steps[1] - steps[0];
    EXPECT_GT(perBlock, 0);
    for (size_t k = 1; k < steps.size(); ++k) EXPECT_EQ(steps[k] - steps[k - 1], perBlock) << "step " << k + 1;
    EXPECT_EQ(p2[3], 0);

    EXPECT_EQ(load.viewCache.stepMode, cache.stepMode);
    EXPECT_EQ(load.viewCache.stepCount, cache.stepCount);
    EXPECT_EQ(load.viewCache.baOrder, cache.baOrder);
    EXPECT_EQ(load.viewCache.cornerAAt, cache.cornerAAt);
    EXPECT_EQ(load.viewCache.cornerBAt, cache.cornerBAt);
    EXPECT_EQ(load.uiState.qGapFill3d, 1);
}

// Base-stack steps: 7 blocks of two units, 14 steps, four pages of four.
TEST_F(Emf3dExportTest, BaseStackStepsNameTheirPagesE8) {
    Scratch s("e8");
    const std::vector<WStr> paths = exportEmf3dGroups(load, 800, 600, s.wfile("v"), true, 2, 2, 45, 25, true);
    ASSERT_EQ(paths.size(), 4u);
    for (size_t p = 0; p < 4; ++p) {
        EXPECT_EQ(paths[p], s.wfile("v") + u"_3d_e8_p" + utf8ToWStr(std::to_string(p + 1)) + u".emf");
        EXPECT_TRUE(fs::exists(wstrToUtf8(paths[p])));
    }
    EXPECT_EQ(load.uiState.qGapFill3d, 0);
}

TEST_F(Emf3dExportTest, ALoadWithoutBlocksWritesNothing) {
    Scratch s("empty");
    CtrLoad none;
    for (const bool e8 : {false, true})
        EXPECT_TRUE(exportEmf3dGroups(none, 800, 600, s.wfile("x"), e8, 2, 2, 45, 25, false).empty());
    EXPECT_TRUE(fs::is_empty(s.file("")));
}

// Grids and page sizes past what a page holds draw nothing: rows x cols of
// 65536 x 65536 once wrapped to 0 and divided by it, 2147483647 rows
// overflowed the page count, and a side of 2147483647 wrapped the white
// page. Grids up to the largest page's size still draw every step.
TEST_F(Emf3dExportTest, GridsAndPagesPastTheLargestPageDrawNothing) {
    Scratch s("grids");
    const struct {
        int32_t width, height, rows, cols;
    } refused[] = {
        {800, 600, 65536, 65536},       {800, 600, 2147483647, 1}, {800, 600, 1, 2147483647},
        {800, 600, 16385, 1},           {800, 600, 46341, 46341},  {2147483647, 2147483647, 1, 1},
        {16385, 600, 2, 2},             {800, 16385, 2, 2},        {0, 600, 2, 2},
    };
    for (const bool e8 : {false, true}) {
        for (const auto& r : refused) {
            const std::vector<WStr> paths =
                exportEmf3dGroups(load, r.width, r.height, s.wfile("g"), e8, r.rows, r.cols, 45, 25, false);
            EXPECT_TRUE(paths.empty()) << r.width << " x " << r.height << ", " << r.rows << " x " << r.cols;
        }
    }
    EXPECT_TRUE(fs::is_empty(s.file(""))) << "no page was written";

    // 7 block steps or 14 base-stack steps: one page for any grid of 16 or
    // more cells, 4 pages of 4 for 2 x 2, 2 pages of 7 for 7 x 1.
    const struct {
        bool e8;
        int32_t width, height, rows, cols;
        size_t pages;
    } drawn[] = {
        {false, 800, 600, 16384, 16384, 1}, {true, 800, 600, 16384, 1, 1}, {true, 800, 600, 1, 16384, 1},
        {false, 16384, 16384, 2, 2, 2},     {true, 16384, 600, 2, 2, 4},   {true, 800, 600, 7, 1, 2},
    };
    for (const auto& d : drawn) {
        const std::vector<WStr> paths =
            exportEmf3dGroups(load, d.width, d.height, s.wfile("d"), d.e8, d.rows, d.cols, 45, 25, false);
        ASSERT_EQ(paths.size(), d.pages) << d.width << " x " << d.height << ", " << d.rows << " x " << d.cols;
        for (const WStr& p : paths) {
            const EmfWalk w = walkEmf(readFileBytes(wstrToUtf8(p)));
            ASSERT_TRUE(w.ok) << wstrToUtf8(p) << ": " << w.error;
            EXPECT_EQ(w.bounds[2], d.width - 1);
            EXPECT_EQ(w.bounds[3], d.height - 1);
            fs::remove(wstrToUtf8(p));
        }
    }
}

// The whole view ignores the stored step limit: with a limit of one block it
// paints as many polygons as without one.
TEST_F(Emf3dExportTest, ShipmentWholeViewShowsEveryStep) {
    Scratch s("whole");
    theAccountProfile.title = u"VuziCli test";
    Shipment shipment(Ctr(0, 26000000, 0));
    shipment.load.baMap = load.baMap;
    exportEmf3d(shipment, 800, 600, s.wfile("all.emf"));
    shipment.load.viewCache.stepMode = 1;
    shipment.load.viewCache.stepCount = 1;
    exportEmf3d(shipment, 800, 600, s.wfile("limited.emf"));
    const EmfWalk all = walkEmf(readFileBytes(s.file("all.emf")));
    const EmfWalk limited = walkEmf(readFileBytes(s.file("limited.emf")));
    ASSERT_TRUE(all.ok) << all.error;
    ASSERT_TRUE(limited.ok) << limited.error;
    EXPECT_EQ(all.objectsLeft, 0u);
    EXPECT_GT(all.count(kEmrPolygon16), 7u);
    EXPECT_EQ(limited.count(kEmrPolygon16), all.count(kEmrPolygon16));
    EXPECT_GE(all.count(kEmrExtTextOutW), 1u);
}

// Writes the pages tests/drawing/emf3d_check.py reads with emf2svg-conv.
TEST_F(Emf3dExportTest, WritesPagesForTheReaderCheck) {
    const char* dir = std::getenv("VUZI_EMF_CHECK_DIR");
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "run by emf3d_check.py";
    theAccountProfile.version = u"V7.3";
    theAccountProfile.title = u"VuziCli 3D";
    const fs::path folder(dir);
    {
        // One line, one filled polygon, one outlined polygon, one text and
        // the caption.
        Emf3dPage page(800, 600);
        page.open(utf8ToWStr((folder / "scene.emf").string()));
        page.drawItems({DrawCommand::line(PtF(10, 10), PtF(300, 40), kRed, 2.0f),
                        DrawCommand::polygon(square(), kBlue, kRed, 1.0f, true),
                        DrawCommand::polygon({PtF(400, 100), PtF(500, 100), PtF(450, 200)}, kNone, kRed, 1.0f, true),
                        DrawCommand::text(PtF(600, 300), u"A10", kBlue, 20)});
        page.drawCaption(theAccountProfile.title);
    }
    const std::vector<WStr> paths =
        exportEmf3dGroups(load, 800, 600, utf8ToWStr((folder / "plan").string()), false, 2, 2, 45, 25, false);
    ASSERT_EQ(paths.size(), 2u);
    Shipment shipment(Ctr(0, 26000000, 0));
    shipment.load.baMap = load.baMap;
    exportEmf3d(shipment, 800, 600, utf8ToWStr((folder / "whole.emf").string()));
    for (const char* name : {"scene.emf", "plan_3d_group_p1.emf", "plan_3d_group_p2.emf", "whole.emf"}) {
        const EmfWalk w = walkEmf(readFileBytes((folder / name).string()));
        ASSERT_TRUE(w.ok) << name << ": " << w.error;
        EXPECT_EQ(w.objectsLeft, 0u) << name;
    }
}

}  // namespace
