// The metafile player and the PNG file it feeds. Metafiles are written with
// our own writer (as every drawing of the program is) and played onto
// pictures whose pixels are checked where a shape must or must not be; the
// PNG files are read back with libpng.
#include <gtest/gtest.h>
#include <png.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/text.h"
#include "drawing/emf_player.h"
#include "drawing/emf_to_png.h"
#include "drawing/emf_writer.h"
#include "drawing/plan_canvas.h"
#include "drawing/plan_font.h"
#include "workbook/test_folder.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;    // as RGB; COLORREF 0x0000FF
constexpr uint32_t kGreen = 0x00FF00;  // COLORREF 0x00FF00
constexpr uint32_t kBlue = 0x0000FF;   // COLORREF 0xFF0000

// A page of the plan canvas (white, transparent background) with the
// drawing made by draw; the finished bytes.
std::vector<uint8_t> page(int32_t w, int32_t h, const std::function<void(EmfWriter&)>& draw) {
    PlanDc dc = createPlanEmf(w, h);
    draw(*dc);
    return dc->finish();
}

// A solid brush and no outline: the rectangle's area in one colour.
void fillRect(EmfWriter& w, PageRect r, uint32_t colorref) {
    const uint32_t brush = w.createBrush(kBsSolid, colorref);
    const uint32_t oldBrush = w.selectObject(brush);
    const uint32_t oldPen = w.selectObject(kStockNullPen);
    w.rectangle(r);
    w.selectObject(oldPen);
    w.selectObject(oldBrush);
    w.deleteObject(brush);
}

RgbImage play(const std::vector<uint8_t>& bytes, int32_t w, int32_t h) {
    RgbImage image;
    EXPECT_TRUE(playEmf(bytes, w, h, image));
    return image;
}

// Pixels of the colour inside [x0, x1) x [y0, y1).
int64_t countColour(const RgbImage& img, uint32_t rgb, int x0, int y0, int x1, int y1) {
    int64_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (img.rgb(x, y) == rgb) ++n;
    return n;
}

// Pixels clearly darker than the white page.
int64_t countInk(const RgbImage& img, int x0, int y0, int x1, int y1) {
    int64_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = img.rgb(x, y);
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 160) ++n;
        }
    return n;
}

struct DecodedPng {
    bool ok = false;
    uint32_t width = 0, height = 0;
    int colourType = -1, bitDepth = 0;
    std::vector<std::vector<uint8_t>> rows;
    uint32_t rgb(uint32_t x, uint32_t y) const {
        const uint8_t* p = rows[y].data() + 3 * x;
        return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
};

struct PngSource {
    std::string bytes;
    size_t at = 0;
};

void readFromSource(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (src->bytes.size() - src->at < n) png_error(png, "short file");
    std::memcpy(out, src->bytes.data() + src->at, n);
    src->at += n;
}

DecodedPng readPng(const std::filesystem::path& path) {
    DecodedPng out;
    PngSource src{readText(path), 0};
    if (src.bytes.empty()) return out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return DecodedPng{};
    }
    png_set_read_fn(png, &src, readFromSource);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.colourType = png_get_color_type(png, info);
    out.bitDepth = png_get_bit_depth(png, info);
    out.rows.assign(out.height, std::vector<uint8_t>(png_get_rowbytes(png, info)));
    std::vector<png_bytep> pointers;
    for (auto& r : out.rows) pointers.push_back(r.data());
    png_read_image(png, pointers.data());
    png_destroy_read_struct(&png, &info, nullptr);
    out.ok = true;
    return out;
}

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    writeText(path, std::string(bytes.begin(), bytes.end()));
}

WStr wpath(const std::filesystem::path& p) { return utf8ToWStr(p.string()); }

// The top-left quarter of a 100 x 50 page in red.
std::vector<uint8_t> quarterPage() {
    return page(100, 50, [](EmfWriter& w) { fillRect(w, PageRect{0, 0, 50, 25}, 0x0000FF); });
}

TEST(EmfPlayer, TheFrameIsStretchedOrSqueezedToTheWholePicture) {
    // The red quarter covers half the width and half the height of any
    // picture; the page's white shows everywhere else.
    const struct {
        int32_t w, h;
    } sizes[] = {{100, 50}, {200, 100}, {50, 100}, {640, 480}, {31, 17}};
    const std::vector<uint8_t> bytes = quarterPage();
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        const RgbImage img = play(bytes, s.w, s.h);
        ASSERT_EQ(img.width, s.w);
        ASSERT_EQ(img.height, s.h);
        ASSERT_EQ(img.pixels.size(), static_cast<size_t>(s.w) * s.h * 3);
        const int hx = s.w / 2, hy = s.h / 2;
        // One pixel away from the quarter's edges, on both sides.
        EXPECT_EQ(countColour(img, kRed, 0, 0, hx - 1, hy - 1), int64_t{hx - 1} * (hy - 1));
        EXPECT_EQ(countColour(img, kWhite, hx + 1, 0, s.w, s.h), int64_t{s.w - hx - 1} * s.h);
        EXPECT_EQ(countColour(img, kWhite, 0, hy + 1, s.w, s.h), int64_t{s.w} * (s.h - hy - 1));
    }
}

TEST(EmfPlayer, AnEmptyPageIsWhiteAndTheCornersStayWhite) {
    const RgbImage blank = play(page(300, 200, [](EmfWriter&) {}), 120, 90);
    EXPECT_EQ(countColour(blank, kWhite, 0, 0, 120, 90), 120 * 90);
    // A drawing that leaves the border free keeps white corners.
    const RgbImage img = play(page(300, 200, [](EmfWriter& w) { fillRect(w, PageRect{30, 20, 270, 180}, 0); }), 640,
                              480);
    EXPECT_EQ(img.rgb(0, 0), kWhite);
    EXPECT_EQ(img.rgb(639, 479), kWhite);
    EXPECT_EQ(img.rgb(320, 240), 0u);
}

TEST(EmfPlayer, PensBrushesAndShapesLandWhereTheRecordsPutThem) {
    const std::vector<uint8_t> bytes = page(100, 100, [](EmfWriter& w) {
        // A 3-unit green line across y = 10.
        const uint32_t green = w.createPen(kPsSolid, 3, 0x00FF00);
        uint32_t old = w.selectObject(green);
        w.moveTo(5, 10);
        w.lineTo(95, 10);
        w.selectObject(old);
        w.deleteObject(green);
        // A blue ellipse in (20, 30)-(80, 90), no outline.
        const uint32_t blue = w.createBrush(kBsSolid, 0xFF0000);
        old = w.selectObject(blue);
        const uint32_t oldPen = w.selectObject(kStockNullPen);
        w.ellipse(PageRect{20, 30, 80, 90});
        // A blue triangle on the left.
        w.polygon({{2, 95}, {10, 60}, {18, 95}});
        w.selectObject(oldPen);
        w.selectObject(old);
        w.deleteObject(blue);
        // An open black square outline on the right: its inside stays white.
        w.polyline({{85, 30}, {98, 30}, {98, 45}, {85, 45}, {85, 30}});
    });
    const RgbImage img = play(bytes, 100, 100);
    EXPECT_EQ(img.rgb(50, 10), kGreen);
    EXPECT_EQ(img.rgb(50, 5), kWhite);
    EXPECT_EQ(img.rgb(50, 15), kWhite);
    EXPECT_EQ(img.rgb(50, 60), kBlue);   // the ellipse's centre
    EXPECT_EQ(img.rgb(22, 32), kWhite);  // inside its box, outside the ellipse
    EXPECT_EQ(img.rgb(10, 90), kBlue);   // the triangle's lower middle
    EXPECT_EQ(img.rgb(3, 62), kWhite);   // beside its apex
    EXPECT_EQ(img.rgb(91, 37), kWhite);  // inside the outline
    EXPECT_GT(countInk(img, 84, 29, 87, 46), 10);
}

TEST(EmfPlayer, TheStockNullBrushLeavesTheInsideOfARectangleUnpainted) {
    const RgbImage img = play(page(100, 100, [](EmfWriter& w) {
                                  fillRect(w, PageRect{0, 0, 100, 100}, 0x00FF00);
                                  w.selectObject(kStockNullBrush);
                                  w.selectObject(kStockBlackPen);
                                  w.rectangle(PageRect{20, 20, 80, 80});
                              }),
                              100, 100);
    EXPECT_EQ(img.rgb(50, 50), kGreen);  // the green underneath shows through
    EXPECT_GT(countInk(img, 18, 18, 82, 22), 40);
}

TEST(EmfPlayer, AnExcludedRectangleIsNotPaintedUntilTheSavedStateComesBack) {
    const RgbImage img = play(page(100, 100, [](EmfWriter& w) {
                                  w.saveDc();
                                  w.excludeClipRect(PageRect{40, 0, 60, 100});
                                  fillRect(w, PageRect{0, 0, 100, 50}, 0x0000FF);
                                  w.restoreDc(-1);
                                  fillRect(w, PageRect{0, 50, 100, 100}, 0x0000FF);
                              }),
                              100, 100);
    EXPECT_EQ(img.rgb(20, 25), kRed);
    EXPECT_EQ(img.rgb(50, 25), kWhite);  // excluded
    EXPECT_EQ(img.rgb(80, 25), kRed);
    EXPECT_EQ(img.rgb(50, 75), kRed);    // after the restore the whole width paints
}

TEST(EmfPlayer, ASlotFreedByADeletedObjectServesTheNextOne) {
    // The second brush takes the slot of the first; the player must use the
    // newer brush's colour, not the first one's.
    const RgbImage img = play(page(100, 100, [](EmfWriter& w) {
                                  fillRect(w, PageRect{0, 0, 50, 100}, 0x0000FF);
                                  fillRect(w, PageRect{50, 0, 100, 100}, 0xFF0000);
                              }),
                              100, 100);
    EXPECT_EQ(img.rgb(25, 50), kRed);
    EXPECT_EQ(img.rgb(75, 50), kBlue);
}

TEST(EmfPlayer, AHatchedBrushLeavesTheGroundBetweenItsLines) {
    const RgbImage img = play(page(100, 100, [](EmfWriter& w) {
                                  const uint32_t hatch = w.createBrush(kBsHatched, 0x000000, kHsDiagCross);
                                  w.selectObject(hatch);
                                  w.selectObject(kStockNullPen);
                                  w.rectangle(PageRect{10, 10, 90, 90});
                              }),
                              100, 100);
    const int64_t ink = countInk(img, 20, 20, 80, 80);
    EXPECT_GT(ink, 60 * 60 / 8);  // lines cross the whole area...
    EXPECT_LT(ink, 60 * 60 * 3 / 4);  // ...with white between them
    EXPECT_EQ(countInk(img, 0, 0, 100, 8), 0);
}

TEST(EmfPlayer, TextInksItsLineAndARotatedTextRunsUpward) {
    const RgbImage img = play(page(200, 200, [](EmfWriter& w) {
                                  w.setTextColor(0x000000);
                                  const uint32_t flat = makePlanFont(&w, 20, 0, 0);
                                  w.selectObject(flat);
                                  // Reference point at the top left of the cell.
                                  w.extTextOut(10, 10, u"HHHHH", textAdvances(*w.fontOf(flat), u"HHHHH"));
                                  const uint32_t up = makePlanFont(&w, 20, 0, 900);
                                  w.selectObject(up);
                                  w.setTextAlign(kTaLeft | kTaBaseline);
                                  w.extTextOut(150, 190, u"HHHHH", textAdvances(*w.fontOf(up), u"HHHHH"));
                              }),
                              200, 200);
    ASSERT_TRUE(planFontFileLoads());
    // The flat text: ink inside its cell row, none below or far to the right.
    EXPECT_GT(countInk(img, 10, 10, 80, 30), 40);
    EXPECT_EQ(countInk(img, 0, 32, 120, 100), 0);
    EXPECT_EQ(countInk(img, 90, 0, 140, 40), 0);
    // The rotated text: ink left of x = 150 going up from y = 190, in a
    // narrow column.
    EXPECT_GT(countInk(img, 130, 120, 151, 190), 40);
    EXPECT_EQ(countInk(img, 152, 100, 200, 200), 0);
    EXPECT_EQ(countInk(img, 100, 100, 128, 200), 0);
}

TEST(EmfPlayer, TextClippedToItsRectangleStaysInside) {
    const RgbImage img = play(page(200, 100, [](EmfWriter& w) {
                                  const uint32_t f = makePlanFont(&w, 40, 0, 0);
                                  w.selectObject(f);
                                  const PageRect clip{10, 10, 40, 60};
                                  w.extTextOut(10, 10, u"HHHHHHHH", textAdvances(*w.fontOf(f), u"HHHHHHHH"), &clip);
                              }),
                              200, 100);
    EXPECT_GT(countInk(img, 10, 10, 40, 60), 20);
    EXPECT_EQ(countInk(img, 41, 0, 200, 100), 0);
}

TEST(EmfPlayer, APenWiderThanThePictureIsHeldToIt) {
    // A line from x 10 to 190 across the middle of a 200 x 100 page with a
    // pen of 2^31 - 1 units: held to twice the picture's diagonal, it still
    // covers the whole height; round ends cover the whole picture, flat ends
    // the columns 10 to 189.
    const struct {
        const char* what;
        bool extended;
        uint32_t style;
        int64_t red;
    } cases[] = {
        {"cosmetic style, wide", false, kPsSolid, 200 * 100},
        {"geometric, flat ends", true, kPsGeometric | kPsEndcapFlat, 180 * 100},
        {"geometric, round ends", true, kPsGeometric, 200 * 100},
    };
    for (const auto& c : cases) {
        const RgbImage img = play(page(200, 100, [&](EmfWriter& w) {
                                      const uint32_t pen = c.extended ? w.extCreatePen(c.style, INT32_MAX, 0x0000FF)
                                                                      : w.createPen(c.style, INT32_MAX, 0x0000FF);
                                      w.selectObject(pen);
                                      w.moveTo(10, 50);
                                      w.lineTo(190, 50);
                                  }),
                                  200, 100);
        EXPECT_EQ(countColour(img, kRed, 0, 0, 200, 100), c.red) << c.what;
        EXPECT_EQ(countColour(img, kRed, 10, 0, 190, 100), 180 * 100) << c.what;
    }
}

TEST(EmfPlayer, AFontHeightOfAnyMagnitudeIsHeldToThePicture) {
    // The text cell of the largest height either way (-2^31 is a character
    // height, 2^31 - 1 a cell height) is held to twice the picture's
    // diagonal: both draw the same letter, cut by the picture.
    ASSERT_TRUE(planFontFileLoads());
    const auto drawn = [](int32_t height) {
        return play(page(200, 100, [height](EmfWriter& w) {
                        LogFontW font;
                        font.height = height;
                        const uint32_t f = w.createFont(font);
                        w.selectObject(f);
                        w.setTextColor(0x000000);
                        w.extTextOut(10, 10, u"H", {});
                    }),
                    200, 100);
    };
    const RgbImage lowest = drawn(INT32_MIN);
    const RgbImage highest = drawn(INT32_MAX);
    EXPECT_GT(countInk(lowest, 0, 0, 200, 100), 100);
    EXPECT_EQ(lowest.pixels, highest.pixels);
}

TEST(EmfPlayer, RefusesWhatIsNoMetafileAndSizesOutOfRange) {
    const std::vector<uint8_t> good = quarterPage();
    std::vector<uint8_t> badSignature = good;
    badSignature[40] = 'X';
    std::vector<uint8_t> zeroFrame = good;
    for (int i = 24; i < 40; ++i) zeroFrame[static_cast<size_t>(i)] = 0;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t w, h;
    } cases[] = {
        {"no bytes", {}, 10, 10},
        {"a text file", std::vector<uint8_t>(200, 'a'), 10, 10},
        {"wrong signature", badSignature, 10, 10},
        {"empty frame", zeroFrame, 10, 10},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 60), 10, 10},
        {"width 0", good, 0, 10},
        {"height -1", good, 10, -1},
        {"width above the bound", good, kEmfPictureMaxSide + 1, 1},
        {"height above the bound", good, 1, kEmfPictureMaxSide + 1},
    };
    for (const auto& c : cases) {
        RgbImage img;
        img.width = 5;
        EXPECT_FALSE(playEmf(c.bytes, c.w, c.h, img)) << c.what;
        EXPECT_EQ(img.width, 0) << c.what;
        EXPECT_TRUE(img.pixels.empty()) << c.what;
    }
}

TEST(EmfPlayer, ARecordRunningPastTheDataEndsThePlayWithWhatWasDrawn) {
    std::vector<uint8_t> bytes = page(100, 100, [](EmfWriter& w) {
        fillRect(w, PageRect{0, 0, 50, 100}, 0x0000FF);
        fillRect(w, PageRect{50, 0, 100, 100}, 0xFF0000);
    });
    // Cut inside the last rectangle record of the blue half: find the last
    // EMR_RECTANGLE and drop everything from its middle on.
    size_t at = 0, lastRect = 0;
    while (at + 8 <= bytes.size()) {
        const uint32_t type = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
        const uint32_t size = bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | uint32_t{bytes[at + 7]} << 24;
        if (type == kEmrRectangle) lastRect = at;
        if (size == 0) break;
        at += size;
    }
    ASSERT_GT(lastRect, 0u);
    bytes.resize(lastRect + 12);
    const RgbImage img = play(bytes, 100, 100);
    EXPECT_EQ(img.rgb(25, 50), kRed);
    EXPECT_EQ(img.rgb(75, 50), kWhite);
}

TEST(EmfPlayer, APictureOfTheLargestSideIsAllowed) {
    RgbImage img;
    ASSERT_TRUE(playEmf(quarterPage(), kEmfPictureMaxSide, 4, img));
    EXPECT_EQ(img.rgb(0, 0), kRed);
    EXPECT_EQ(img.rgb(kEmfPictureMaxSide / 2 - 2, 0), kRed);
    EXPECT_EQ(img.rgb(kEmfPictureMaxSide - 1, 3), kWhite);
}

TEST(EmfToPng, WritesAnRgbPictureOfTheAskedSize) {
    TestFolder folder;
    writeBytes(folder / "a.emf", quarterPage());
    ASSERT_TRUE(emfToPng(wpath(folder / "a.emf"), wpath(folder / "a.png"), 640, 480));
    const DecodedPng png = readPng(folder / "a.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, 480u);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.rgb(0, 0), kRed);
    EXPECT_EQ(png.rgb(639, 479), kWhite);
    EXPECT_EQ(png.rgb(300, 220), kRed);
    EXPECT_EQ(png.rgb(340, 260), kWhite);
}

TEST(EmfToPng, ReplacesAFormerPicture) {
    TestFolder folder;
    writeBytes(folder / "a.emf", quarterPage());
    writeText(folder / "a.png", "old");
    ASSERT_TRUE(emfToPng(wpath(folder / "a.emf"), wpath(folder / "a.png"), 20, 10));
    EXPECT_EQ(readPng(folder / "a.png").width, 20u);
}

TEST(EmfToPng, FailsWithoutTouchingFiles) {
    TestFolder folder;
    writeBytes(folder / "a.emf", quarterPage());
    writeText(folder / "text.emf", "not a metafile at all, only text");
    const struct {
        const char* what;
        std::string emf, png;
        int32_t w, h;
    } cases[] = {
        {"width 0", "a.emf", "w0.png", 0, 10},
        {"height 0", "a.emf", "h0.png", 10, 0},
        {"too wide", "a.emf", "big.png", kEmfPictureMaxSide + 1, 10},
        {"missing metafile", "missing.emf", "missing.png", 10, 10},
        {"no metafile", "text.emf", "text.png", 10, 10},
        {"a folder as metafile", ".", "folder.png", 10, 10},
        {"folder of the picture missing", "a.emf", "no/such/folder/x.png", 10, 10},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(emfToPng(wpath(folder / c.emf), wpath(folder / c.png), c.w, c.h)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(folder / c.png)) << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "no")) << "the picture's folder was made";
}

}  // namespace
