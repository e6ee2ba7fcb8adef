// The patch writer's package and sheets: open, add and select sheets, save.
#include <gtest/gtest.h>

#include "workbook/xlsx/xlsx_reader.h"
#include "workbook/xlsx/xlsx_writer_state.h"
#include "xlsx_fixture.h"
#include "xlsx_writer_fixture.h"

namespace {

TEST_F(XlsxWriterTest, NewWorkbookOpensWithItsFirstSheet) {
    const auto path = newBook("new.xlsx", u"Ladeliste");
    const PackageParts parts = readPackage(path);
    // The expected list is the package's parts in stored order, so an extra, missing or reordered
    // part in a fresh book fails here.
    EXPECT_EQ(parts.order, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels",
                                                     "xl/styles.xml", "xl/workbook.xml", "xl/worksheets/sheet1.xml"}));
    for (const std::string& name : parts.order) {
        // rfind with start position 0 can only match at the very beginning, so this checks that
        // each part opens with the UTF-8 declaration.
        EXPECT_EQ(parts.text(name).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << name;
    }
    const XlsxProbeBook book = probeXlsxBook(path);
    ASSERT_TRUE(book.ok) << wstrToUtf8(book.error);
    EXPECT_EQ(book.sheetNames, std::vector<WStr>{u"Ladeliste"});
    // The created file must also open in the writer itself, not only in the reader probe.
    EXPECT_TRUE(writer.open(pathW(path)));
    EXPECT_TRUE(writer.selectSheet(0));
}

TEST_F(XlsxWriterTest, NewWorkbookRefusesAnUnusableSheetName) {
    WStr error;
    // A slash is one of the characters a sheet name may not hold, so creation fails before the
    // book exists.
    EXPECT_FALSE(createXlsxFile(pathW(folder / "bad.xlsx"), u"a/b", error));
    EXPECT_NE(error.find(u"not allowed"), WStr::npos);
    // A refused name must leave nothing at the path, not even a partial package.
    EXPECT_FALSE(std::filesystem::exists(folder / "bad.xlsx"));
}

TEST_F(XlsxWriterTest, OpenFailureIsReported) {
    EXPECT_FALSE(writer.open(pathW(folder / "missing.xlsx")));
    // Only the fixed prefix is compared; the path and the system's reason that follow it vary.
    EXPECT_EQ(writer.lastError().rfind(u"cannot open file: ", 0), 0u);
    // Closed: sheets cannot be selected or added, and nothing is saved.
    EXPECT_FALSE(writer.selectSheet(0));
    // With no package open there are no sheets, so index 0 gets the same message as any index past
    // the end.
    EXPECT_EQ(writer.lastError(), u"sheet index out of range: 0");
    EXPECT_FALSE(writer.save(pathW(folder / "out.xlsx")));
    // A failed save must not create the output file.
    EXPECT_FALSE(std::filesystem::exists(folder / "out.xlsx"));
}

TEST_F(XlsxWriterTest, SelectingOutsideTheSheetsKeepsTheCurrentSheet) {
    openAt(templateBook(), 0);
    // The template holds two sheets, indexes 0 and 1, so 2 is the first index past the end and -1
    // checks the lower bound.
    EXPECT_FALSE(writer.selectSheet(2));
    EXPECT_EQ(writer.lastError(), u"sheet index out of range: 2");
    EXPECT_FALSE(writer.selectSheet(-1));
    EXPECT_EQ(writer.lastError(), u"sheet index out of range: -1");
    // The edit still lands on sheet 0, which shows that the failed selects kept the current sheet.
    writer.setText(0, 5, u"still here");
    const auto out = folder / "out.xlsx";
    ASSERT_TRUE(writer.save(pathW(out)));
    EXPECT_EQ(probeXlsxSheet(out, 0).cell(0, 5).text, u"still here");
}

TEST_F(XlsxWriterTest, SelectedSheetIsStoredAgainAndOtherPartsAreCarriedOver) {
    const auto source = templateBook();
    openAt(source, 0);
    const PackageParts before = readPackage(source);
    // saveAndRead with no name writes folder/out.xlsx, which later tests also probe directly.
    const PackageParts after = saveAndRead();
    EXPECT_EQ(after.order, before.order);
    for (const std::string& name : before.order) {
        // Only the selected sheet is rewritten; every other part must come through byte for byte.
        if (name == "xl/worksheets/sheet1.xml") continue;
        EXPECT_EQ(after.text(name), before.text(name)) << name;
    }
    const std::string& sheet = after.text("xl/worksheets/sheet1.xml");
    // The selected sheet is stored again even without edits, so its text differs from the source.
    EXPECT_NE(sheet, before.text("xl/worksheets/sheet1.xml"));
    // A rewritten part has no XML declaration, unlike a newly made part, which keeps the one it
    // was created with.
    EXPECT_EQ(sheet.rfind("<worksheet", 0), 0u) << "no declaration on a stored part";
    // The stored sheet carries a dimension element, which spans A1:D5 for the template's first
    // sheet.
    EXPECT_EQ(valueAt(after.xml("xl/worksheets/sheet1.xml"), "/worksheet/dimension/@ref"), "A1:D5");
}

TEST_F(XlsxWriterTest, TwoSavesWriteTheSameParts) {
    openAt(templateBook(), 0);
    writer.setText(1, 1, u"x");
    const PackageParts first = saveAndRead("one.xlsx");
    const PackageParts second = saveAndRead("two.xlsx");
    EXPECT_EQ(first.order, second.order);
    // Comparing the whole part maps, not only their names, checks that saving can be repeated: the
    // first save leaves nothing that changes the second.
    EXPECT_EQ(first.parts, second.parts);
}

TEST_F(XlsxWriterTest, SaveOntoTheOpenedFile) {
    const auto source = templateBook();
    openAt(source, 1);
    writer.setNumber(3, 0, 42);
    // Saving over the source while it is open must work, and so must a second save over the file
    // just written.
    ASSERT_TRUE(writer.save(pathW(source))) << wstrToUtf8(writer.lastError());
    writer.setNumber(4, 0, 43);
    ASSERT_TRUE(writer.save(pathW(source))) << wstrToUtf8(writer.lastError());
    const XlsxProbeSheet sheet = probeXlsxSheet(source, 1);
    EXPECT_EQ(sheet.cell(3, 0).number, 42);
    EXPECT_EQ(sheet.cell(4, 0).number, 43);
    // A cell that was already in the sheet survives both saves; its text is a single blank.
    EXPECT_EQ(sheet.cell(0, 0).text, u" ");
}

TEST_F(XlsxWriterTest, EditsAfterAFlushReachTheNextSave) {
    openAt(templateBook(), 0);
    writer.setText(0, 3, u"before");
    const auto out = folder / "out.xlsx";
    ASSERT_TRUE(writer.save(pathW(out)));
    // Edits made after a save still go to the current sheet and must appear in the next save.
    writer.setText(1, 3, u"after save");
    ASSERT_TRUE(writer.addSheet(u"Extra"));
    // addSheet does not change the current sheet, so this text still lands on sheet 0.
    writer.setText(2, 3, u"after addSheet");
    writer.merge(6, 6, 0, 2);
    ASSERT_TRUE(writer.save(pathW(out)));
    const XlsxProbeSheet sheet = probeXlsxSheet(out, 0);
    EXPECT_EQ(sheet.cell(0, 3).text, u"before");
    EXPECT_EQ(sheet.cell(1, 3).text, u"after save");
    EXPECT_EQ(sheet.cell(2, 3).text, u"after addSheet");
    // The merge added last comes last in the sheet's merge list.
    EXPECT_EQ(sheet.merges.back(), (XlsxMerge{6, 6, 0, 2}));
}

TEST_F(XlsxWriterTest, AddSheetNumbersItAfterTheWorkbook) {
    openAt(templateBook(), 0);
    ASSERT_TRUE(writer.addSheet(u"Stops")) << wstrToUtf8(writer.lastError());
    const PackageParts parts = saveAndRead();
    const pugi::xml_document workbook = parts.xml("xl/workbook.xml");
    // The expected sheetId and r:id follow from the ids already in the template's workbook and its
    // relationships.
    EXPECT_EQ(valueAt(workbook, "/workbook/sheets/sheet[@name='Stops']/@sheetId"), "8");
    EXPECT_EQ(valueAt(workbook, "/workbook/sheets/sheet[@name='Stops']/@r:id"), "rId6");
    const pugi::xml_document rels = parts.xml("xl/_rels/workbook.xml.rels");
    // The template uses sheet1.xml and sheet2.xml, so the new sheet's part is sheet3.xml.
    EXPECT_EQ(valueAt(rels, "/Relationships/Relationship[@Id='rId6']/@Target"), "worksheets/sheet3.xml");
    const pugi::xml_document types = parts.xml("[Content_Types].xml");
    // Exactly one content-type override names the new part.
    EXPECT_EQ(count(types, "/Types/Override[@PartName='/xl/worksheets/sheet3.xml']"), 1u);
    // The new part carries the declaration it was made with.
    EXPECT_EQ(parts.text("xl/worksheets/sheet3.xml").rfind("<?xml", 0), 0u);
    // The new sheet is added last and lists and reads as an empty sheet.
    const XlsxProbeBook book = probeXlsxBook(folder / "out.xlsx");
    EXPECT_EQ(book.sheetNames, (std::vector<WStr>{u"Plan", u"Cartons", u"Stops"}));
    EXPECT_TRUE(probeXlsxSheet(folder / "out.xlsx", 2).ok);
}

TEST_F(XlsxWriterTest, AddedSheetsTakeTheNextFreePartAndAreSelectable) {
    openAt(newBook(), 0);
    ASSERT_TRUE(writer.addSheet(u"Zwei"));
    ASSERT_TRUE(writer.addSheet(u"Drei"));
    // Sheets added to a book become selectable at once, before any save.
    ASSERT_TRUE(writer.selectSheet(2)) << wstrToUtf8(writer.lastError());
    writer.setText(0, 0, u"third");
    ASSERT_TRUE(writer.selectSheet(1));
    writer.setText(0, 0, u"second");
    const PackageParts parts = saveAndRead();
    // A new book holds only sheet1.xml, so the two additions take sheet2.xml and sheet3.xml in
    // turn.
    EXPECT_TRUE(parts.has("xl/worksheets/sheet2.xml"));
    EXPECT_TRUE(parts.has("xl/worksheets/sheet3.xml"));
    EXPECT_EQ(probeXlsxSheet(folder / "out.xlsx", 1).cell(0, 0).text, u"second");
    EXPECT_EQ(probeXlsxSheet(folder / "out.xlsx", 2).cell(0, 0).text, u"third");
}

TEST_F(XlsxWriterTest, AddedSheetTakesTheSmallestFreePartNumber) {
    // The second sheet lives in sheet3.xml, so sheet2.xml is free; the
    // content types already name it, and that entry is not doubled.
    ZipPartMap parts = templateParts();
    // The template's second sheet moves to sheet3.xml, which frees sheet2.xml while its
    // content-type override stays.
    parts["xl/worksheets/sheet3.xml"] = parts["xl/worksheets/sheet2.xml"];
    parts.erase("xl/worksheets/sheet2.xml");
    std::string& rels = parts["xl/_rels/workbook.xml.rels"];
    // 21 is the length of "worksheets/sheet2.xml", so only that target is rewritten and the
    // relationship now points at sheet3.xml.
    rels.replace(rels.find("worksheets/sheet2.xml"), 21, "worksheets/sheet3.xml");
    const auto source = folder / "gap.xlsx";
    writePackage(source, parts);
    openAt(source, 0);
    ASSERT_TRUE(writer.addSheet(u"Stops")) << wstrToUtf8(writer.lastError());
    ASSERT_TRUE(writer.selectSheet(2)) << wstrToUtf8(writer.lastError());
    writer.setText(0, 0, u"stop 1");
    const PackageParts out = saveAndRead();
    // The new sheet takes the freed sheet2.xml, not the number after the highest one in use.
    EXPECT_EQ(valueAt(out.xml("xl/_rels/workbook.xml.rels"), "/Relationships/Relationship[@Id='rId6']/@Target"),
              "worksheets/sheet2.xml");
    // The existing override for sheet2.xml is reused, so it still appears once.
    EXPECT_EQ(count(out.xml("[Content_Types].xml"), "/Types/Override[@PartName='/xl/worksheets/sheet2.xml']"), 1u);
    // The moved sheet was never selected, so sheet3.xml is carried over as the template's second
    // sheet.
    EXPECT_EQ(out.text("xl/worksheets/sheet3.xml"), writer_fixture::kSheet2);
    const XlsxProbeSheet sheet = probeXlsxSheet(folder / "out.xlsx", 2);
    EXPECT_EQ(sheet.name, u"Stops");
    EXPECT_EQ(sheet.cell(0, 0).text, u"stop 1");
}

TEST(XlsxPatchWriterState, PartNamesRunOutAfterTheLastNumber) {
    XlsxPatchWriter::State state;
    // Every number from 1 to 99999 is taken for the drawing prefix, so allocatePartName finds none
    // free and returns an empty name.
    for (int n = 1; n <= 99999; ++n) state.patchedParts["xl/drawings/drawing" + std::to_string(n) + ".xml"] = "";
    EXPECT_EQ(state.allocatePartName("xl/drawings/drawing", ".xml"), "");
    // Numbers are tracked per prefix and suffix: the full drawing range leaves images starting at
    // 1.
    EXPECT_EQ(state.allocatePartName("xl/media/image", ".png"), "xl/media/image1.png");
    state.patchedParts.erase("xl/drawings/drawing777.xml");
    // Freeing a number in the middle makes it the smallest free one, so it is handed out next.
    EXPECT_EQ(state.allocatePartName("xl/drawings/drawing", ".xml"), "xl/drawings/drawing777.xml");
}

TEST_F(XlsxWriterTest, AddSheetRefusesNamesSpreadsheetProgramsRefuse) {
    openAt(templateBook(), 0);
    const struct {
        WStr name;
        const char16_t* reason;
    } cases[] = {
        {u"", u"sheet name is empty"},
        {WStr(32, u'x'), u"sheet name is longer than 31 characters: "},
        {u"a[b", u"not allowed"}, {u"a]b", u"not allowed"}, {u"a:b", u"not allowed"},
        {u"a*b", u"not allowed"}, {u"a?b", u"not allowed"}, {u"a/b", u"not allowed"},
        {u"a\\b", u"not allowed"}, {u"tab\there", u"control character"},
        {u"'quoted", u"apostrophe"}, {u"quoted'", u"apostrophe"},
        {u"Plan", u"already exists"}, {u"CARTONS", u"already exists"},
    };
    // The CARTONS case shows that duplicate names are found regardless of letter case; each failed
    // attempt leaves the writer ready for the next.
    for (const auto& c : cases) {
        EXPECT_FALSE(writer.addSheet(c.name)) << wstrToUtf8(c.name);
        EXPECT_NE(writer.lastError().find(c.reason), WStr::npos) << wstrToUtf8(writer.lastError());
    }
    // Nothing was added; the longest name and a Chinese name are fine.
    EXPECT_TRUE(writer.addSheet(WStr(31, u'y')));
    EXPECT_TRUE(writer.addSheet(u"装箱单"));
    // A sheet added earlier in the same session counts as existing.
    EXPECT_FALSE(writer.addSheet(u"装箱单"));
    ASSERT_TRUE(writer.save(pathW(folder / "out.xlsx")));
    // New sheets follow the template's two sheets in the order they were added.
    EXPECT_EQ(probeXlsxBook(folder / "out.xlsx").sheetNames,
              (std::vector<WStr>{u"Plan", u"Cartons", WStr(31, u'y'), u"装箱单"}));
}

TEST_F(XlsxWriterTest, FailedAddSheetStoresNothingAndTheWriterGoesOn) {
    ZipPartMap parts = templateParts();
    // A content-types part that does not parse makes addSheet fail, because it has to edit that
    // part.
    parts["[Content_Types].xml"] = "<Types><broken";
    const auto source = folder / "broken_types.xlsx";
    writePackage(source, parts);
    openAt(source, 0);
    // Edits made before and after the failed addSheet must both reach the save.
    writer.setText(0, 7, u"kept");
    EXPECT_FALSE(writer.addSheet(u"Stops"));
    EXPECT_EQ(writer.lastError(), u"failed to parse xlsx XML part: [Content_Types].xml");
    writer.setText(1, 7, u"also kept");
    const PackageParts out = saveAndRead();
    // The failed addSheet must not have half-updated the workbook, its relationships or the
    // content types.
    for (const char* untouched : {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "[Content_Types].xml"}) {
        EXPECT_EQ(out.text(untouched), parts[untouched]) << untouched;
    }
    // No worksheet part is created for the refused sheet.
    EXPECT_FALSE(out.has("xl/worksheets/sheet3.xml"));
    const XlsxProbeSheet sheet = probeXlsxSheet(folder / "out.xlsx", 0);
    EXPECT_EQ(sheet.cell(0, 7).text, u"kept");
    EXPECT_EQ(sheet.cell(1, 7).text, u"also kept");
}

// A sheet that is not well-formed, or nests past the depth limit (which an
// edit would walk), is refused; the current sheet stays and the refused part
// is carried into the saved package as it came.
TEST_F(XlsxWriterTest, SheetThatDoesNotParseIsRefusedAndTheCurrentSheetStays) {
    struct Case {
        std::string sheet;
        std::u16string error;
    };
    const Case cases[] = {
        {"<worksheet><sheetData>", u"failed to parse xlsx XML part: xl/worksheets/sheet2.xml"},
        {deeplyNestedCellSheet(), u"xlsx XML part nests deeper than 256 levels: xl/worksheets/sheet2.xml"},
    };
    for (const Case& c : cases) {
        ZipPartMap parts = templateParts();
        parts["xl/worksheets/sheet2.xml"] = c.sheet;
        const auto source = folder / "bad_sheet.xlsx";
        writePackage(source, parts);
        openAt(source, 0);
        // Selecting the damaged sheet fails, and sheet 0 stays current.
        EXPECT_FALSE(writer.selectSheet(1));
        EXPECT_EQ(writer.lastError(), c.error);
        writer.setText(9, 0, u"on Plan");
        const PackageParts out = saveAndRead();
        // The refused part is saved exactly as it was read.
        EXPECT_EQ(out.text("xl/worksheets/sheet2.xml"), c.sheet);
        // The edit made after the failed select lands on sheet 0.
        EXPECT_EQ(probeXlsxSheet(folder / "out.xlsx", 0).cell(9, 0).text, u"on Plan");
    }
}

// The other parts the writer parses are refused past the depth limit too.
TEST_F(XlsxWriterTest, PartsNestedPastTheDepthLimitAreRefused) {
    // styleSheet plus kXlsxMaxXmlDepth levels of x puts the innermost x one level past the limit.
    const std::string deepStyles = std::string("<styleSheet>") + nestedXml("x", kXlsxMaxXmlDepth, "") + "</styleSheet>";
    ZipPartMap parts = templateParts();
    parts["xl/styles.xml"] = deepStyles;
    const auto source = folder / "deep.xlsx";
    writePackage(source, parts);
    openAt(source, 0);
    writer.setText(0, 0, u"on Plan");
    // applyNewStyle has to parse styles.xml, so the depth error surfaces here.
    EXPECT_FALSE(writer.applyNewStyle(0, 0, 0, 2, 1, true, 0));
    EXPECT_EQ(writer.lastError(), u"xlsx XML part nests deeper than 256 levels: xl/styles.xml");
    // The refused styles part is saved untouched, next to the edit on sheet 0.
    EXPECT_EQ(saveAndRead().text("xl/styles.xml"), deepStyles);
    EXPECT_EQ(probeXlsxSheet(folder / "out.xlsx", 0).cell(0, 0).text, u"on Plan");

    parts = templateParts();
    parts["xl/_rels/workbook.xml.rels"].insert(parts["xl/_rels/workbook.xml.rels"].rfind("</Relationships>"),
                                               nestedXml("x", kXlsxMaxXmlDepth, ""));
    writePackage(folder / "deep_rels.xlsx", parts);
    EXPECT_FALSE(writer.open(pathW(folder / "deep_rels.xlsx")));
    EXPECT_EQ(writer.lastError(), u"xlsx XML part nests deeper than 256 levels: xl/_rels/workbook.xml.rels");
}

TEST_F(XlsxWriterTest, EditsWithoutASelectedSheetChangeNothing) {
    const auto source = templateBook();
    // open without selectSheet leaves no current sheet.
    ASSERT_TRUE(writer.open(pathW(source)));
    writer.setText(0, 0, u"x");
    writer.merge(0, 1, 0, 1);
    writer.setColumnWidth(0, 12);
    const PackageParts before = readPackage(source);
    const PackageParts after = saveAndRead();
    // The edits above had no sheet to land on, so the saved parts equal the source's.
    EXPECT_EQ(after.parts, before.parts);
}

}  // namespace
