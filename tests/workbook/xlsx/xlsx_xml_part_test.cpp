/*
 * Tests the XML part helpers used to edit xlsx packages: parsing under a nesting limit, printing,
 * relationship ids and paths, removing deep subtrees, content-type entries, cell references and
 * worksheet element order. Each test builds a small document with parse or pugixml calls, runs one
 * helper and compares the resulting text, attributes or child order. The childNames helper lists a
 * node's child element names joined by commas and is used to check where elements were placed or
 * removed.
 */
#include <gtest/gtest.h>

#include <string>

#include <pugixml.hpp>

#include "workbook/xlsx/xlsx_content_types.h"
#include "workbook/xlsx/xlsx_sheet_xml.h"
#include "workbook/xlsx/xlsx_xml_part.h"
#include "xlsx_fixture.h"
#include "xlsx_writer_fixture.h"

namespace {

// EXPECT rather than ASSERT: a failed parse is recorded, but the document is still returned so the
// calling test goes on.
pugi::xml_document parse(const char* text) {
    pugi::xml_document doc;
    EXPECT_TRUE(parseXmlText(text, doc));
    return doc;
}

// The next id is one past the largest number read after "rId". Digits followed by letters still
// count (rId2abc gives 2, so rId3), while an id with no digits, another prefix or a minus sign
// counts for nothing.
TEST(XlsxXmlPart, NextRelIdTakesTheLargestNumberedId) {
    struct Case {
        const char* rels;
        const char* next;
    } cases[] = {
        {"<Relationships/>", "rId1"},
        {"<Relationships><Relationship Id='rId1'/><Relationship Id='rId5'/><Relationship Id='rId3'/></Relationships>",
         "rId6"},
        {"<Relationships><Relationship Id='rId'/><Relationship Id='x7'/><Relationship Id='rId2abc'/></Relationships>",
         "rId3"},
        {"<Relationships><Relationship Id='rId-4'/></Relationships>", "rId1"},
        // A number too large to grow: the first free id.
        {"<Relationships><Relationship Id='rId9223372036854775807'/><Relationship Id='rId1'/></Relationships>",
         "rId2"},
        {"<Relationships><Relationship Id='rId99999999999999999999'/></Relationships>", "rId1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextRelId(parse(c.rels)), c.next) << c.rels;
    }
}

TEST(XlsxXmlPart, RelationshipPathsAndTargets) {
    // The rels path puts a _rels folder beside the part and appends ".rels" to the part's file
    // name.
    EXPECT_EQ(relsPathFor("xl/worksheets/sheet1.xml"), "xl/worksheets/_rels/sheet1.xml.rels");
    EXPECT_EQ(relsPathFor("xl/drawings/drawing1.xml"), "xl/drawings/_rels/drawing1.xml.rels");
    // A relative target resolves against the source part's folder, while a leading slash means the
    // package root, and that slash is dropped.
    EXPECT_EQ(resolveRelTarget("xl/worksheets/sheet1.xml", "../drawings/drawing1.xml"), "xl/drawings/drawing1.xml");
    EXPECT_EQ(resolveRelTarget("xl/worksheets/sheet1.xml", "/xl/media/image1.png"), "xl/media/image1.png");
    EXPECT_EQ(resolveRelTarget("xl/worksheets/sheet1.xml", ""), "");
    // Empty and "." segments are dropped and each ".." pops one segment: a,b are pushed, then
    // popped by two "..", and the third ".." has nothing left to pop, so only c remains.
    EXPECT_EQ(normalizePartPath("a//./b/../../../c"), "c");
    EXPECT_EQ(partDirectory("workbook.xml"), "");
}

TEST(XlsxXmlPart, PrintsWithoutAddingADeclaration) {
    pugi::xml_document loaded = parse("<?xml version='1.0'?><a><b>x</b></a>");
    // The declaration from the parsed text does not reappear, so printing itself adds none; output
    // is indented by two spaces and ends in a newline.
    EXPECT_EQ(serializeXmlPart(loaded), "<a>\n  <b>x</b>\n</a>\n");

    pugi::xml_document made;
    made.append_child("a");
    ensureXmlDeclaration(made);
    // A second call finds the declaration already there, so only one is printed.
    ensureXmlDeclaration(made);
    EXPECT_EQ(serializeXmlPart(made), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a />\n");
}

TEST(XlsxXmlPart, KeepsWhiteSpaceText) {
    pugi::xml_document doc = parse("<si><t xml:space='preserve'> </t></si>");
    // Text made only of white space survives parsing.
    EXPECT_STREQ(doc.child("si").child("t").text().get(), " ");
}

TEST(XlsxXmlPart, ParsingRefusesPartsNestedPastTheLimit) {
    pugi::xml_document doc;
    // Exactly kXlsxMaxXmlDepth levels still parse; one level more is refused.
    EXPECT_TRUE(parseXmlText(nestedXml("x", kXlsxMaxXmlDepth, "text"), doc));
    EXPECT_FALSE(parseXmlText(nestedXml("x", kXlsxMaxXmlDepth + 1, ""), doc));
    // The document still held the first parse, so a refused parse also clears earlier content
    // rather than keeping part of either.
    EXPECT_FALSE(doc.first_child());  // nothing half-kept
}

// The XML library removes a subtree with one nested call per level, which a
// few hundred thousand levels turn into a stack overflow; these removals go
// leaves first.
TEST(XlsxXmlPart, RemovesSubtreesOfAnyDepth) {
    constexpr int kDepth = 200000;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    root.append_child("a").append_attribute("keep") = "1";
    // Builds a chain of kDepth nested "r" elements, each numbered, with text at the bottom, and
    // returns the node it started from.
    auto deep = [](pugi::xml_node under) {
        pugi::xml_node node = under;
        for (int i = 0; i < kDepth; ++i) {
            node = node.append_child("r");
            node.append_attribute("n") = i;
        }
        node.text().set("bottom");
        return under;
    };
    pugi::xml_node c = deep(root.append_child("c"));
    c.append_child("sibling").text().set("x");
    root.append_child("z");

    // Removes c together with its whole chain and its extra sibling child, leaving the "a" and "z"
    // neighbours and their attributes as they were.
    removeXmlNode(c);
    EXPECT_EQ(childNames(root), "a,z");
    EXPECT_EQ(std::string(root.child("a").attribute("keep").value()), "1");

    deep(root.child("z"));
    root.child("z").append_child("w");
    // Removing children empties z but keeps z itself in place.
    removeXmlChildren(root.child("z"));
    EXPECT_FALSE(root.child("z").first_child());
    EXPECT_EQ(childNames(root), "a,z");

    removeXmlChildren(root);
    EXPECT_FALSE(root.first_child());
    removeXmlNode(doc);  // a document is no child: nothing happens
    EXPECT_TRUE(doc.child("root"));
}

// ensureDefaultContentType and ensureOverrideContentType return true whenever a Types root exists,
// whether or not an entry was added, and false without one. The existing "PNG" default is matched
// by "png", so extensions are compared without regard to letter case.
TEST(XlsxContentTypes, EntriesAreAddedOnlyWhenMissing) {
    pugi::xml_document types = parse(
        "<Types><Default Extension='PNG' ContentType='image/png'/>"
        "<Override PartName='/xl/drawings/drawing1.xml' ContentType='old/type'/></Types>");
    EXPECT_TRUE(ensureDefaultContentType(types, "png", "image/png"));
    EXPECT_TRUE(ensureDefaultContentType(types, "jpeg", "image/jpeg"));
    EXPECT_TRUE(ensureOverrideContentType(types, "/xl/drawings/drawing1.xml", "new/type"));
    EXPECT_TRUE(ensureOverrideContentType(types, "/XL/drawings/drawing1.xml", "new/type"));
    std::string entries;
    // Each entry prints as name:first=last attribute, which shows that new entries are appended at
    // the end of Types.
    for (pugi::xml_node e : types.child("Types").children()) {
        entries += std::string(e.name()) + ":" + e.first_attribute().value() + "=" + e.last_attribute().value() + " ";
    }
    // An existing Override keeps its type; part names are compared exactly.
    EXPECT_EQ(entries,
              "Default:PNG=image/png Override:/xl/drawings/drawing1.xml=old/type Default:jpeg=image/jpeg "
              "Override:/XL/drawings/drawing1.xml=new/type ");

    pugi::xml_document noRoot = parse("<Other/>");
    EXPECT_FALSE(ensureDefaultContentType(noRoot, "png", "image/png"));
    EXPECT_FALSE(ensureOverrideContentType(noRoot, "/a.xml", "x"));
}

TEST(XlsxContentTypes, PictureTypesByExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"}, {"png", "image/png"}, {"emf", "image/x-emf"},
        {"bmp", "image/bmp"},  {"gif", "image/gif"},   {"tif", "image/tif"},
    };
    for (const auto& [extension, type] : cases) EXPECT_EQ(imageContentType(extension), type) << extension;
}

TEST(XlsxSheetXml, References) {
    // cellRef takes a zero-based row then column: row 2 and column 1 give B3, and column 26 rolls
    // over to AA.
    EXPECT_EQ(cellRef(2, 1), "B3");
    EXPECT_EQ(cellRef(0, 26), "AA1");
    // rangeRef takes first row, last row, first column, last column, and collapses to a single
    // cell when both ends match; rangeRefAlways always writes both ends.
    EXPECT_EQ(rangeRef(4, 4, 0, 0), "A5");
    EXPECT_EQ(rangeRef(4, 4, 0, 1), "A5:B5");
    EXPECT_EQ(rangeRefAlways(0, 0, 0, 0), "A1:A1");
}

// Each case names an element to create and the child order expected afterwards. The new element
// lands at its worksheet schema position among the elements already present, and an empty
// worksheet simply gets it as its only child.
TEST(XlsxSheetXml, CreatedElementsTakeTheirSchemaPlace) {
    struct Case {
        const char* sheet;
        const char* created;
        const char* order;
    } cases[] = {
        {"<worksheet><sheetData/></worksheet>", "dimension", "dimension,sheetData"},
        {"<worksheet><sheetPr/><sheetData/></worksheet>", "dimension", "sheetPr,dimension,sheetData"},
        {"<worksheet><dimension/><sheetData/></worksheet>", "sheetPr", "sheetPr,dimension,sheetData"},
        {"<worksheet><dimension/><sheetViews/><sheetData/></worksheet>", "cols", "dimension,sheetViews,cols,sheetData"},
        {"<worksheet><sheetData/><autoFilter/><pageMargins/></worksheet>", "mergeCells",
         "sheetData,autoFilter,mergeCells,pageMargins"},
        {"<worksheet><sheetData/><hyperlinks/></worksheet>", "pageMargins", "sheetData,hyperlinks,pageMargins"},
        {"<worksheet><sheetData/><pageMargins/><headerFooter/></worksheet>", "pageSetup",
         "sheetData,pageMargins,pageSetup,headerFooter"},
        {"<worksheet><sheetData/><pageMargins/><pageSetup/><drawing/></worksheet>", "rowBreaks",
         "sheetData,pageMargins,pageSetup,rowBreaks,drawing"},
        {"<worksheet><sheetData/><conditionalFormatting/><legacyDrawing/><tableParts/></worksheet>", "drawing",
         "sheetData,conditionalFormatting,drawing,legacyDrawing,tableParts"},
        {"<worksheet/>", "sheetData", "sheetData"},
    };
    for (const Case& c : cases) {
        pugi::xml_document doc = parse(c.sheet);
        pugi::xml_node made = ensureWorksheetChild(doc.child("worksheet"), c.created);
        EXPECT_STREQ(made.name(), c.created);
        EXPECT_EQ(childNames(doc.child("worksheet")), c.order) << c.sheet;
        // An existing element is found, not made twice.
        EXPECT_EQ(ensureWorksheetChild(doc.child("worksheet"), c.created), made);
    }
}

TEST(XlsxSheetXml, DimensionGrowsAndIsRecomputed) {
    pugi::xml_document doc = parse(
        "<worksheet><dimension ref='B2:C3'/><sheetData><row r='2'><c r='B2'/></row>"
        "<row r='9'><c r='E9'/><c r='bad'/></row></sheetData></worksheet>");
    pugi::xml_node ws = doc.child("worksheet");
    // The range grows to include the cell at row 0, column 3 (D1): joined with B2:C3, it gives
    // B1:D3.
    extendDimension(ws, 0, 0, 3, 3);
    EXPECT_STREQ(ws.child("dimension").attribute("ref").value(), "B1:D3");
    // The ref is rebuilt from the cells alone, so the extended value is dropped. The unreadable
    // "bad" reference is skipped, and B2 with E9 give B2:E9.
    recomputeDimension(ws);
    EXPECT_STREQ(ws.child("dimension").attribute("ref").value(), "B2:E9");

    pugi::xml_document empty = parse("<worksheet><sheetData/></worksheet>");
    recomputeDimension(empty.child("worksheet"));
    // A sheet with no cells gets A1, in a dimension element created as the worksheet's first
    // child.
    EXPECT_STREQ(empty.child("worksheet").first_child().attribute("ref").value(), "A1");
}

TEST(XlsxSheetXml, SortRowCellsOrdersOnlyRowsOutOfOrder) {
    pugi::xml_document doc = parse(
        "<worksheet><sheetData>"
        "<row r='1' ht='20'><c r='D1'/><extLst/><c r='B1'/><c r='zz'/><c r='A1'/></row>"
        "<row r='2'><c r='A2'/><c r='C2'/></row>"
        "</sheetData></worksheet>");
    pugi::xml_node ws = doc.child("worksheet");
    pugi::xml_node secondRow = ws.child("sheetData").child("row").next_sibling("row");
    const std::string before = serializeXmlPart(doc);
    // In the first row, cells are ordered by reference with the unreadable "zz" after the readable
    // ones, and the non-cell extLst moves to the end. The row keeps its attributes, rows keep
    // their order, and the printed document changes.
    sortRowCells(ws);
    std::string refs;
    for (pugi::xml_node child : ws.child("sheetData").child("row").children()) {
        refs += std::string(child.name()) + ":" + child.attribute("r").value() + " ";
    }
    EXPECT_EQ(refs, "c:A1 c:B1 c:D1 c:zz extLst: ");
    EXPECT_STREQ(ws.child("sheetData").child("row").attribute("ht").value(), "20");
    EXPECT_EQ(ws.child("sheetData").child("row").next_sibling("row"), secondRow);
    EXPECT_NE(serializeXmlPart(doc), before);
}

}  // namespace
