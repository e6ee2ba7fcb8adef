// The patch writer's pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "xlsx_writer_fixture.h"

namespace {

constexpr const char* kSheet = "xl/worksheets/sheet1.xml";
constexpr const char* kDrawing = "xl/drawings/drawing1.xml";
constexpr const char* kDrawingType = "application/vnd.openxmlformats-officedocument.drawing+xml";

class XlsxWriterPicturesTest : public XlsxWriterTest {
protected:
    WStr png(const std::string& name = "plan.png") { return pathW(picture(name, tinyPng())); }
    WStr emf(const std::string& name = "plan.emf") { return pathW(picture(name, tinyEmf())); }
};

// A first picture on a sheet with no drawing must create the whole chain: the media part, a
// default content type for its extension, the drawing override, the sheet relationship, the
// sheet's drawing element, the drawing's relationship to the media, and the anchor itself.
TEST_F(XlsxWriterPicturesTest, FirstPictureMakesTheDrawing) {
    openAt(newBook(), 0);
    // Row 1, column 6, scale 0.35 and height factor 1.0; if the call refuses, the writer's
    // lastError text is printed with the failure.
    ASSERT_TRUE(writer.insertPicture(1, 6, png(), 0.35, 1.0)) << wstrToUtf8(writer.lastError());
    const PackageParts parts = saveAndRead();

    const std::vector<uint8_t> bytes = tinyPng();
    // The media part must hold the image file's bytes unchanged, compared as one byte string.
    EXPECT_EQ(parts.text("xl/media/image1.png"), std::string(bytes.begin(), bytes.end()));
    const pugi::xml_document types = parts.xml("[Content_Types].xml");
    EXPECT_EQ(valueAt(types, "/Types/Default[@Extension='png']/@ContentType"), "image/png");
    EXPECT_EQ(valueAt(types, "/Types/Override[@PartName='/xl/drawings/drawing1.xml']/@ContentType"), kDrawingType);

    const pugi::xml_document sheetRels = parts.xml("xl/worksheets/_rels/sheet1.xml.rels");
    EXPECT_EQ(valueAt(sheetRels, "/Relationships/Relationship/@Id"), "rId1");
    EXPECT_EQ(valueAt(sheetRels, "/Relationships/Relationship/@Target"), "../drawings/drawing1.xml");
    const pugi::xml_document sheet = parts.xml(kSheet);
    EXPECT_EQ(valueAt(sheet, "/worksheet/drawing/@r:id"), "rId1");
    // In this new book the drawing element ends the worksheet, so it must be the last child.
    EXPECT_STREQ(sheet.child("worksheet").last_child().name(), "drawing");

    const pugi::xml_document drawingRels = parts.xml("xl/drawings/_rels/drawing1.xml.rels");
    EXPECT_EQ(valueAt(drawingRels, "/Relationships/Relationship/@Id"), "rId1");
    EXPECT_EQ(valueAt(drawingRels, "/Relationships/Relationship/@Target"), "../media/image1.png");

    const pugi::xml_document drawing = parts.xml(kDrawing);
    // rfind with start position 0 only matches at the start, so this checks that the part begins
    // with an XML declaration.
    EXPECT_EQ(parts.text(kDrawing).rfind("<?xml", 0), 0u);
    const char* anchor = "/xdr:wsDr/xdr:twoCellAnchor";
    // At scale 0.35 the picture spans 7 columns and 44 rows from its top-left cell: column 6 to 13
    // and row 1 to 45. The next test stretches only the row count.
    EXPECT_EQ(valueAt(drawing, (std::string(anchor) + "/xdr:from/xdr:col").c_str()), "6");
    EXPECT_EQ(valueAt(drawing, (std::string(anchor) + "/xdr:from/xdr:row").c_str()), "1");
    EXPECT_EQ(valueAt(drawing, (std::string(anchor) + "/xdr:to/xdr:col").c_str()), "13");
    EXPECT_EQ(valueAt(drawing, (std::string(anchor) + "/xdr:to/xdr:row").c_str()), "45");
    // The first picture gets id 2 and the name "Picture 1", one less than its id. The id tests
    // below keep that same offset.
    EXPECT_EQ(valueAt(drawing, "//xdr:cNvPr/@id"), "2");
    EXPECT_EQ(valueAt(drawing, "//xdr:cNvPr/@name"), "Picture 1");
    EXPECT_EQ(valueAt(drawing, "//a:blip/@r:embed"), "rId1");
    EXPECT_EQ(valueAt(drawing, "//a:xfrm/a:ext/@cx"), "1219370");
    EXPECT_EQ(valueAt(drawing, "//a:xfrm/a:ext/@cy"), "1219370");
    // Exactly one clientData child under the anchor.
    EXPECT_EQ(count(drawing, "//xdr:twoCellAnchor/xdr:clientData"), 1u);
}

// Factor 46/44 turns the 44 rows above into 46, so the anchor ends at row 1 + 46 = 47. Column 13
// and cx stay as they were. cy becomes 1219370 × 46 / 44 = 1274795.9, which rounds to 1274796.
TEST_F(XlsxWriterPicturesTest, HeightFactorStretchesRowsOnly) {
    openAt(newBook(), 0);
    ASSERT_TRUE(writer.insertPicture(1, 6, png(), 0.35, 46.0 / 44.0));
    const pugi::xml_document drawing = saveAndRead().xml(kDrawing);
    EXPECT_EQ(valueAt(drawing, "//xdr:to/xdr:col"), "13");
    EXPECT_EQ(valueAt(drawing, "//xdr:to/xdr:row"), "47");
    EXPECT_EQ(valueAt(drawing, "//a:xfrm/a:ext/@cx"), "1219370");
    EXPECT_EQ(valueAt(drawing, "//a:xfrm/a:ext/@cy"), std::to_string(std::llround(1219370.0 * 46 / 44)));
}

TEST_F(XlsxWriterPicturesTest, SmallScalesGiveTheSmallestPicture) {
    // Scale and height factor are taken as given; only the lower bounds of
    // one column, one base row and 1 EMU apply.
    const struct {
        // The to-position and the ext size, all as the text expected in the drawing.
        double scale, factor;
        const char *toCol, *toRow, *cx, *cy;
    } cases[] = {
        {0, 1, "1", "1", "1", "1"},
        {-2, 3, "1", "3", "1", "3"},
        {-1e300, 1, "1", "1", "1", "1"},
        {0.35, 0, "7", "0", "1219370", "0"},
        {0.35, -0.01, "7", "0", "1219370", "0"},  // 44 x -0.01 rounds to no row
    };
    // All five pictures go to row 0, column 0 of one drawing. The anchors read back in insertion
    // order, so index i matches case i. The floors act before the factor: one base row × 3 gives
    // row 3, and 1 EMU × 3 gives cy 3. Factor 0 multiplies 44 rows and 1219370 EMU down to 0.
    openAt(newBook(), 0);
    for (const auto& c : cases) ASSERT_TRUE(writer.insertPicture(0, 0, png(), c.scale, c.factor));
    const pugi::xml_document drawing = saveAndRead().xml(kDrawing);
    int i = 0;
    for (pugi::xpath_node anchor : drawing.select_nodes("/xdr:wsDr/xdr:twoCellAnchor")) {
        const pugi::xml_node a = anchor.node();
        EXPECT_STREQ(a.child("xdr:to").child("xdr:col").text().get(), cases[i].toCol) << i;
        EXPECT_STREQ(a.child("xdr:to").child("xdr:row").text().get(), cases[i].toRow) << i;
        EXPECT_STREQ(a.select_node("xdr:pic/xdr:spPr/a:xfrm/a:ext/@cx").attribute().value(), cases[i].cx) << i;
        EXPECT_STREQ(a.select_node("xdr:pic/xdr:spPr/a:xfrm/a:ext/@cy").attribute().value(), cases[i].cy) << i;
        ++i;
    }
    // Checking the count makes a missing anchor fail instead of letting the loop pass with fewer
    // checks.
    EXPECT_EQ(i, 5);
}

TEST_F(XlsxWriterPicturesTest, PictureIdsFollowTheLargestInTheDrawing) {
    // The name expected is "Picture " followed by the id minus one, so id 8 goes with "Picture 7".
    const struct {
        const char* objects;  // what the drawing holds before
        const char* id;
        const char* name;
    } cases[] = {
        // Shapes do not count; the picture id goes past the largest picture's.
        {R"(<xdr:oneCellAnchor><xdr:pic><xdr:nvPicPr><xdr:cNvPr id="7" name="Seven"/></xdr:nvPicPr></xdr:pic></xdr:oneCellAnchor><xdr:sp><xdr:nvSpPr><xdr:cNvPr id="40"/></xdr:nvSpPr></xdr:sp>)",
         "8", "Picture 7"},
        {R"(<xdr:oneCellAnchor><xdr:pic><xdr:nvPicPr><xdr:cNvPr id="4294967294" name="Big"/></xdr:nvPicPr></xdr:pic></xdr:oneCellAnchor>)",
         "4294967295", "Picture 4294967294"},
        // Ids are unsigned 32-bit numbers: past the last one, the smallest id
        // no object of the drawing uses.
        {R"(<xdr:oneCellAnchor><xdr:pic><xdr:nvPicPr><xdr:cNvPr id="4294967295" name="Huge"/></xdr:nvPicPr></xdr:pic></xdr:oneCellAnchor><xdr:sp><xdr:nvSpPr><xdr:cNvPr id="2"/></xdr:nvSpPr></xdr:sp><xdr:oneCellAnchor><xdr:pic><xdr:nvPicPr><xdr:cNvPr id="9999999999999" name="Beyond"/></xdr:nvPicPr></xdr:pic></xdr:oneCellAnchor>)",
         "3", "Picture 2"},
    };
    // In the third case 4294967295 is taken and 9999999999999 lies beyond 32 bits. The expected id
    // 3 skips 2 because the shape holds it.
    int n = 0;
    for (const auto& c : cases) {
        // Each case builds its own package: the template plus a sheet1 relationship to
        // drawing1.xml and a drawing whose body is the case's objects.
        ZipPartMap parts = templateParts();
        parts["xl/worksheets/_rels/sheet1.xml.rels"] =
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing" Target="../drawings/drawing1.xml"/></Relationships>)";
        parts[kDrawing] = std::string(R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing">)") +
                          c.objects + "</xdr:wsDr>";
        // A separate source and output file per case, since openAt reopens the writer on each
        // package.
        const auto source = folder / ("with_drawing" + std::to_string(++n) + ".xlsx");
        writePackage(source, parts);
        openAt(source, 0);
        ASSERT_TRUE(writer.insertPictureMm(0, 0, png(), 20, 20)) << wstrToUtf8(writer.lastError());
        const pugi::xml_document drawing = saveAndRead("out" + std::to_string(n) + ".xlsx").xml(kDrawing);
        // The picture is appended, so the last child of wsDr is the new anchor.
        const pugi::xml_node added = drawing.child("xdr:wsDr").last_child();
        EXPECT_STREQ(added.select_node(".//xdr:cNvPr/@id").attribute().value(), c.id) << n;
        EXPECT_STREQ(added.select_node(".//xdr:cNvPr/@name").attribute().value(), c.name) << n;
    }
}

// Exact millimetre sizes give a oneCellAnchor whose ext is in EMU at 36000 per millimetre: 20 mm
// gives 720000 and 35 mm gives 1260000.
TEST_F(XlsxWriterPicturesTest, ExactSizePictureUsesAOneCellAnchor) {
    const struct {
        double mm;
        const char* emu;
    } cases[] = {{20, "720000"}, {35, "1260000"}};
    openAt(newBook(), 0);
    int32_t row = 0;
    // row += 3 places the pictures at rows 3 and 6 of column 2. Both calls write the same plan.emf
    // file, yet they become two media parts, image1.emf and image2.emf.
    for (const auto& c : cases) ASSERT_TRUE(writer.insertPictureMm(row += 3, 2, emf(), c.mm, c.mm));
    const PackageParts parts = saveAndRead();
    const pugi::xml_document drawing = parts.xml(kDrawing);
    int i = 0;
    for (pugi::xpath_node anchor : drawing.select_nodes("/xdr:wsDr/xdr:oneCellAnchor")) {
        const pugi::xml_node a = anchor.node();
        EXPECT_STREQ(a.child("xdr:ext").attribute("cx").value(), cases[i].emu);
        EXPECT_STREQ(a.child("xdr:ext").attribute("cy").value(), cases[i].emu);
        EXPECT_STREQ(a.select_node("xdr:pic/xdr:spPr/a:xfrm/a:ext/@cx").attribute().value(), cases[i].emu);
        EXPECT_STREQ(a.child("xdr:from").child("xdr:col").text().get(), "2");
        ++i;
    }
    EXPECT_EQ(i, 2);
    EXPECT_TRUE(parts.has("xl/media/image1.emf"));
    EXPECT_TRUE(parts.has("xl/media/image2.emf"));
    EXPECT_EQ(valueAt(parts.xml("[Content_Types].xml"), "/Types/Default[@Extension='emf']/@ContentType"),
              "image/x-emf");
}

// The drawing ends with exactly three children, the three inserted pictures. So one drawing, one
// sheet relationship and one drawing element serve all of them.
TEST_F(XlsxWriterPicturesTest, SecondPictureReusesTheDrawing) {
    openAt(templateBook(), 0);
    ASSERT_TRUE(writer.insertPicture(0, 0, png(), 0.35, 1.0));
    ASSERT_TRUE(writer.insertPictureMm(50, 0, pathW(picture("qr.PNG", tinyPng())), 20, 20));
    ASSERT_TRUE(writer.insertPictureMm(50, 4, pathW(picture("photo.jpeg", {0xff, 0xd8, 0xff, 0xd9})), 10, 10));
    const PackageParts parts = saveAndRead();
    const pugi::xml_document drawing = parts.xml(kDrawing);
    EXPECT_EQ(count(drawing, "/xdr:wsDr/*"), 3u);
    // oneCellAnchor[1] is the first exact-size anchor, which is the second picture. Its id 3 and
    // rId2 follow the first picture's id 2 and rId1.
    EXPECT_EQ(valueAt(drawing, "/xdr:wsDr/xdr:oneCellAnchor[1]//xdr:cNvPr/@id"), "3");
    EXPECT_EQ(valueAt(drawing, "/xdr:wsDr/xdr:oneCellAnchor[1]//xdr:cNvPr/@name"), "Picture 2");
    EXPECT_EQ(valueAt(drawing, "/xdr:wsDr/xdr:oneCellAnchor[1]//a:blip/@r:embed"), "rId2");
    // Media are numbered per extension.
    EXPECT_TRUE(parts.has("xl/media/image2.png"));
    // qr.PNG follows plan.png as image2.png, while the jpeg is the first of its extension.
    EXPECT_TRUE(parts.has("xl/media/image1.jpeg"));
    const pugi::xml_document types = parts.xml("[Content_Types].xml");
    // The template's "PNG" entry serves .png and .PNG alike.
    EXPECT_EQ(count(types, "/Types/Default[@Extension='png' or @Extension='PNG']"), 1u);
    EXPECT_EQ(valueAt(types, "/Types/Default[@Extension='jpeg']/@ContentType"), "image/jpeg");
    EXPECT_EQ(count(types, "/Types/Override[@PartName='/xl/drawings/drawing1.xml']"), 1u);
    EXPECT_EQ(count(parts.xml("xl/worksheets/_rels/sheet1.xml.rels"), "//Relationship"), 1u);
    EXPECT_EQ(count(parts.xml(kSheet), "//drawing"), 1u);
    // The drawing element takes its place after the page setup and breaks.
    EXPECT_STREQ(parts.xml(kSheet).child("worksheet").child("drawing").previous_sibling().name(), "rowBreaks");
}

// A picture on the second sheet gets its own drawing2.xml and sheet2 relationship. Its emf is
// still image1.emf, the first emf in the package.
TEST_F(XlsxWriterPicturesTest, PicturesOnTwoSheetsGetTwoDrawings) {
    openAt(templateBook(), 0);
    ASSERT_TRUE(writer.insertPictureMm(0, 0, png(), 20, 20));
    ASSERT_TRUE(writer.selectSheet(1));
    ASSERT_TRUE(writer.insertPictureMm(0, 0, emf(), 20, 20));
    const PackageParts parts = saveAndRead();
    EXPECT_TRUE(parts.has("xl/drawings/drawing2.xml"));
    EXPECT_EQ(valueAt(parts.xml("xl/worksheets/_rels/sheet2.xml.rels"), "//Relationship/@Target"),
              "../drawings/drawing2.xml");
    EXPECT_EQ(valueAt(parts.xml("xl/drawings/_rels/drawing2.xml.rels"), "//Relationship/@Target"),
              "../media/image1.emf");
    // The second sheet had no xmlns:r: it gets one for the drawing's r:id.
    EXPECT_STREQ(parts.xml("xl/worksheets/sheet2.xml").child("worksheet").attribute("xmlns:r").value(),
                 "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
}

// Every refused call must return false, set the exact lastError text shown, and add nothing. The
// saved package is then compared with the source part by part.
TEST_F(XlsxWriterPicturesTest, RefusedPicturesStoreNothing) {
    const auto source = newBook();
    openAt(source, 0);
    const WStr missing = pathW(folder / "missing.png");
    const WStr noExtension = pathW(picture("picture", tinyPng()));
    const WStr trailingDot = pathW(picture("picture.", tinyPng()));
    const WStr emptyFile = pathW(picture("empty.png", {}));
    const WStr oddExtension = pathW(picture("image.p?g", tinyPng()));
    std::filesystem::create_directories(folder / "folder.png");
    const WStr aFolder = pathW(folder / "folder.png");
    // NaN and infinity check how non-finite sizes, scales and factors are handled.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        // exact chooses insertPictureMm, where a and b are millimetres, or insertPicture, where a
        // is the scale and b the height factor.
        bool exact;
        WStr path;
        double a, b;
        WStr error;
    } cases[] = {
        {true, png(), 0, 20, u"picture dimensions in millimetres are invalid"},
        {true, png(), 20, -1, u"picture dimensions in millimetres are invalid"},
        {true, png(), nan, 20, u"picture dimensions in millimetres are invalid"},
        {true, png(), 20, inf, u"picture dimensions in millimetres are invalid"},
        {true, png(), 59652.4, 20, u"picture dimensions in millimetres are invalid"},
        {false, png(), nan, 1, u"picture scale or height factor is invalid"},
        {false, png(), 0.35, -1, u"picture scale or height factor is invalid"},
        {false, png(), 1e300, 1, u"picture scale or height factor is invalid"},
        {false, png(), 0.35, 1e300, u"picture scale or height factor is invalid"},
        {false, png(), 1e12, 1, u"picture scale or height factor is invalid"},
        {true, missing, 20, 20, u"cannot open image file: " + missing},
        {true, emptyFile, 20, 20, u"empty image file: " + emptyFile},
        {true, aFolder, 20, 20, u"cannot open image file: " + aFolder},
        {true, noExtension, 20, 20, u"image file has no extension: " + noExtension},
        {true, trailingDot, 20, 20, u"image file has no extension: " + trailingDot},
        {true, oddExtension, 20, 20, u"image file has an unsupported extension: " + oddExtension},
    };
    for (const auto& c : cases) {
        const bool ok = c.exact ? writer.insertPictureMm(0, 0, c.path, c.a, c.b)
                                : writer.insertPicture(0, 0, c.path, c.a, c.b);
        EXPECT_FALSE(ok) << wstrToUtf8(c.path);
        EXPECT_EQ(writer.lastError(), c.error);
    }
    // Negative positions are no request at all.
    EXPECT_TRUE(writer.insertPictureMm(-1, 0, missing, 20, 20));
    // The source file on disk is untouched by the writer, so it serves as the reference.
    const PackageParts before = readPackage(source);
    const PackageParts after = saveAndRead();
    EXPECT_EQ(after.order, before.order);
    for (const std::string& name : before.order) {
        // The sheet part is left out of the text comparison; the only check on it is that it has
        // no drawing element.
        if (name != kSheet) {
            EXPECT_EQ(after.text(name), before.text(name)) << name;
        }
    }
    EXPECT_EQ(count(after.xml(kSheet), "//drawing"), 0u);
}

// Each case breaks one part that the insertion reads. After the call fails, the saved package must
// equal the input apart from the sheet, with no extra part.
TEST_F(XlsxWriterPicturesTest, FailureLateInTheInsertionLeavesNoOrphanParts) {
    const struct {
        const char* part;
        const char* text;
        const char16_t* error;
    } cases[] = {
        // The sheet's relationships do not parse.
        {"xl/worksheets/_rels/sheet1.xml.rels", "<Relationships><broken",
         u"failed to parse xlsx XML part: xl/worksheets/_rels/sheet1.xml.rels"},
        // The drawing relationship names no part.
        {"xl/worksheets/_rels/sheet1.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing" Target=""/></Relationships>)",
         u"worksheet drawing relationship has no target or id: xl/worksheets/_rels/sheet1.xml.rels"},
        // The drawing's own relationships do not parse.
        {"xl/drawings/_rels/drawing1.xml.rels", "<<", u"failed to parse xlsx XML part: xl/drawings/_rels/drawing1.xml.rels"},
        // The drawing part is not a drawing.
        {"xl/drawings/drawing1.xml", "<notADrawing/>", u"drawing part lacks its xdr:wsDr element: xl/drawings/drawing1.xml"},
    };
    int n = 0;
    for (const auto& c : cases) {
        ZipPartMap parts = templateParts();
        // Cases on drawing1 parts need a sheet that already links a drawing. So a sheet
        // relationship and an empty wsDr are installed first, and then the case's text overwrites
        // one of those parts.
        if (std::string(c.part).find("drawing1") != std::string::npos) {
            parts["xl/worksheets/_rels/sheet1.xml.rels"] =
                R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing" Target="../drawings/drawing1.xml"/></Relationships>)";
            parts["xl/drawings/drawing1.xml"] =
                R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"/>)";
        }
        parts[c.part] = c.text;
        const auto source = folder / ("case" + std::to_string(++n) + ".xlsx");
        writePackage(source, parts);
        // A fresh writer per case, so nothing from the previous case, such as lastError, carries
        // over.
        XlsxPatchWriter w;
        ASSERT_TRUE(w.open(pathW(source)));
        ASSERT_TRUE(w.selectSheet(0));
        EXPECT_FALSE(w.insertPictureMm(0, 0, png(), 20, 20)) << c.part;
        EXPECT_EQ(w.lastError(), c.error);
        // The writer goes on; nothing of the failed picture is in the package.
        w.setText(0, 9, u"after");
        const auto out = folder / ("out" + std::to_string(n) + ".xlsx");
        ASSERT_TRUE(w.save(pathW(out))) << wstrToUtf8(w.lastError());
        const PackageParts saved = readPackage(out);
        for (const auto& [name, text] : parts) {
            if (name != kSheet) {
                EXPECT_EQ(saved.text(name), text) << c.part << " / " << name;
            }
        }
        // Equal part counts mean no media, drawing or relationship part was left behind.
        EXPECT_EQ(saved.order.size(), parts.size()) << c.part;
        EXPECT_EQ(count(saved.xml(kSheet), "//drawing"), 0u);
    }
}

// open alone selects no sheet, so the insertion is refused with its own message.
TEST_F(XlsxWriterPicturesTest, WithoutASelectedSheetNothingIsInserted) {
    ASSERT_TRUE(writer.open(pathW(newBook())));
    EXPECT_FALSE(writer.insertPictureMm(0, 0, png(), 20, 20));
    EXPECT_EQ(writer.lastError(), u"no worksheet is selected for the picture");
}

}  // namespace
