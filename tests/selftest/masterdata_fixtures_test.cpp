/*
 * Checks the workbook and XML fixture writers that the masterdata self-tests build on. The H7
 * validation workbook and the manifest-route workbook are written into a fresh TestFolder and read
 * back sheet by sheet through Exl, and the manifest reader is probed with present, missing and
 * case-changed keys. The text-level editors for sheet XML and workbook XML get small literal
 * strings and are compared byte for byte, including the exact runtime_error text they raise. The
 * length-meta rule and the header-row writer are checked on literal inputs, and only the tests
 * that touch files make a folder.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/path_text.h"
#include "selftest/masterdata_fixtures.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"
#include "support/thrown_text.h"

namespace {

// Opens the workbook at sheet index 0 and collects every sheet name in workbook order, so a test
// can compare the whole sheet list in one expectation.
std::vector<WStr> sheetNames(const WStr& path) {
    Exl book(ExlRef(path, 0));
    std::vector<WStr> names;
    for (int32_t i = 0; i < book.sheetCount(); ++i) names.push_back(book.sheetName(i));
    return names;
}

}  // namespace

// The default fixture puts CargoA and CargoB on the first sheet and 40HC and 45HC on the second,
// each read back from fixed columns. For example, column 5 of the cargo sheet is headed Capacity
// and holds 100 and 120, and column 4 of the container sheet is headed MaxCargoWeight and holds
// 26000 and 28000.
TEST(WriteH7ValidationWorkbook, DefaultFixtureGivesTheTwoSheetsOfTheTest) {
    TestFolder folder;
    const WStr path = pathText(folder / "0.xlsx");
    writeText(folder / "0.xlsx", "not a workbook");  // replaced, not refused
    // The caller chooses the sheet names. Index 0 is still the cargo sheet and index 1 the
    // container sheet whatever they are called, which the products case below also relies on.
    writeH7ValidationWorkbook(path, H7ValidationFixture(), u"cargos", u"containers");
    EXPECT_EQ(sheetNames(path), (std::vector<WStr>{u"cargos", u"containers"}));
    Exl cargos(ExlRef(path, 0));
    // getTexts(0, 0) yields the header row as a list, and entry 5 names the column whose values
    // rows 1 and 2 check at column 5.
    EXPECT_EQ(cargos.getTexts(0, 0)[5], u"Capacity");
    EXPECT_EQ(cargos.getText(1, 0), u"CargoA");
    EXPECT_EQ(cargos.getNumber(1, 1), 1000);
    EXPECT_EQ(cargos.getNumber(1, 4), 10);
    EXPECT_EQ(cargos.getNumber(1, 5), 100);
    EXPECT_EQ(cargos.getText(2, 0), u"CargoB");
    EXPECT_EQ(cargos.getNumber(2, 3), 500);
    EXPECT_EQ(cargos.getNumber(2, 5), 120);
    Exl containers(ExlRef(path, 1));
    EXPECT_EQ(containers.getTexts(0, 0)[4], u"MaxCargoWeight");
    EXPECT_EQ(containers.getText(1, 0), u"40HC");
    EXPECT_EQ(containers.getNumber(1, 1), 12000);
    EXPECT_EQ(containers.getNumber(1, 4), 26000);
    EXPECT_EQ(containers.getText(2, 0), u"45HC");
    EXPECT_EQ(containers.getNumber(2, 1), 13500);
    EXPECT_EQ(containers.getNumber(2, 4), 28000);
}

// Fields of H7ValidationFixture are written as given, without checks. A negative capacity and a
// second container id equal to the first still reach their cells.
TEST(WriteH7ValidationWorkbook, ChangedFieldsReachTheirCells) {
    TestFolder folder;
    const WStr path = pathText(folder / "5.xlsx");
    H7ValidationFixture f;
    f.cargoCapacity = -2000;
    f.secondContainerId = f.firstContainerId;
    writeH7ValidationWorkbook(path, f, u"products", u"containers");
    EXPECT_EQ(sheetNames(path)[0], u"products");
    Exl cargos(ExlRef(path, 0));
    // A capacity field of -2000 reads back as -2, so the cell holds the field divided by 1000.
    EXPECT_EQ(cargos.getNumber(1, 5), -2);
    Exl containers(ExlRef(path, 1));
    EXPECT_EQ(containers.getText(2, 0), u"40HC");
}

// The manifest-route workbook puts a first sheet named IgnoredFirst before the three data sheets
// and ends with the _mrwd_meta manifest sheet. The manifest's keys point at sheets by name, not by
// position.
TEST(WriteManifestRouteWorkbook, SheetsInOrderAndTheManifestNamesThem) {
    TestFolder folder;
    const WStr path = pathText(folder / "masterdata.xlsx");
    writeManifestRouteWorkbook(path);
    EXPECT_EQ(sheetNames(path), (std::vector<WStr>{u"IgnoredFirst", u"ProductsByManifest", u"ContainersByManifest",
                                                  u"ReceiversByManifest", u"_mrwd_meta"}));
    EXPECT_EQ(readWorkbookMetaValue(path, u"ArticlesSheet"), u"ProductsByManifest");
    EXPECT_EQ(readWorkbookMetaValue(path, u"ReceiversSheet"), u"ReceiversByManifest");
    EXPECT_EQ(readWorkbookMetaValue(path, u"CargoKind"), u"VAMO");
    EXPECT_EQ(readWorkbookMetaValue(path, u"ContainerIdentity"), u"Ctr.id");
    // A key spelled with a different case is not found and gives empty text, the same as an absent
    // key.
    EXPECT_EQ(readWorkbookMetaValue(path, u"cargoKind"), u"");  // keys keep their case
    Exl products(ExlRef(path, 1));
    EXPECT_EQ(products.getRawText(1, 0), u"58294035");
    EXPECT_EQ(products.getNumber(1, 6), 0.592);
    EXPECT_EQ(products.getNumber(1, 9), 0.02);
    EXPECT_EQ(products.getText(1, 10), u"1");
    Exl receivers(ExlRef(path, 3));
    EXPECT_EQ(receivers.getText(1, 0), u"001-DT");
    EXPECT_EQ(receivers.getNumber(1, 1), 26000);
    // The manifest sheet carries a title in row 0 and one key per row from row 1, with
    // SchemaVersion first and ContainerIdentity at row 11.
    Exl meta(ExlRef(path, 4));
    EXPECT_EQ(meta.getText(0, 0), u"Mrwd File Manifest");
    EXPECT_EQ(meta.getText(1, 0), u"SchemaVersion");
    EXPECT_EQ(meta.getText(11, 0), u"ContainerIdentity");
}

// A file that is not a workbook and a workbook with no manifest sheet both give empty text rather
// than an error.
TEST(ReadWorkbookMetaValue, NoWorkbookOrNoManifestGivesEmptyText) {
    TestFolder folder;
    writeText(folder / "plain.txt", "hello");
    EXPECT_EQ(readWorkbookMetaValue(pathText(folder / "plain.txt"), u"FileKind"), u"");
    const WStr path = pathText(folder / "v.xlsx");
    writeH7ValidationWorkbook(path, H7ValidationFixture(), u"cargos", u"containers");
    EXPECT_EQ(readWorkbookMetaValue(path, u"FileKind"), u"");
}

// setFormulaCellInSheetXml finds the c element whose r attribute equals the reference and rewrites
// it as an element with f and v children. It keeps only r and an existing s, dropping any t
// attribute and the old value. Every other cell stays byte for byte as it was.
TEST(SetFormulaCellInSheetXml, ReplacesOnlyTheCellAndKeepsItsStyle) {
    struct Case {
        const char* xml;
        const char* ref;
        const char* formula;
        const char* value;
        const char* want;
    } const cases[] = {
        // a self-closing styled cell followed by others
        {"<row r=\"1\"><c r=\"A1\" s=\"3\"/><c r=\"B1\" t=\"s\"><v>0</v></c><c r=\"C1\"/></row>", "A1", "B1*2", "4",
         "<row r=\"1\"><c r=\"A1\" s=\"3\"><f>B1*2</f><v>4</v></c><c r=\"B1\" t=\"s\"><v>0</v></c><c r=\"C1\"/></row>"},
        // a closed cell without style loses its type and value, gains none
        {"<c r=\"A1\"/><c r=\"B3\" t=\"s\"><v>2</v></c><c r=\"C3\" s=\"1\"/>", "B3", "SUM(A1:A2)", "7",
         "<c r=\"A1\"/><c r=\"B3\"><f>SUM(A1:A2)</f><v>7</v></c><c r=\"C3\" s=\"1\"/>"},
        // the style attribute is the first " s=" of the opening tag
        {"<c r=\"D9\" t=\"n\" s=\"12\"><v>1</v></c>", "D9", "1", "1", "<c r=\"D9\" s=\"12\"><f>1</f><v>1</v></c>"},
        // formula and value are written as XML text
        {"<c r=\"A2\" s=\"5\"/>", "A2", "IF(A2<5,\"a&b\",0)", "a&b",
         "<c r=\"A2\" s=\"5\"><f>IF(A2&lt;5,\"a&amp;b\",0)</f><v>a&amp;b</v></c>"},
    };
    for (const Case& c : cases) {
        std::string xml = c.xml;
        // In the last case the value is escaped like the formula: a&b becomes a&amp;b in both f
        // and v, and < becomes &lt;, while the double quotes inside the formula stay as they are.
        setFormulaCellInSheetXml(xml, c.ref, c.formula, c.value);
        EXPECT_EQ(xml, c.want) << c.xml;
    }
}

// Each malformed input raises runtime_error with a message naming what was not found. The check
// after each call shows the input text is left unchanged when the call throws.
TEST(SetFormulaCellInSheetXml, RefusesWhatItCannotFind) {
    struct Case {
        const char* xml;
        const char* message;
    } const cases[] = {
        {"<c r=\"A1\"/>", "preservation fixture formula cell missing"},
        {"r=\"B2\"/>", "preservation fixture formula cell tag is invalid"},
        {"<c r=\"B2\"", "preservation fixture formula cell tag is invalid"},
        {"<c r=\"B2\"><v>1</v>", "preservation fixture formula cell end is invalid"},
        {"<c r=\"B2\" s=\"1><v>1</v></c>", "preservation fixture style attribute is invalid"},
    };
    for (const Case& c : cases) {
        std::string xml = c.xml;
        // runtimeErrorText gives the message of the runtime_error the lambda throws. The cases
        // cover five inputs: a reference that is absent, an r attribute with no opening c before
        // it, a tag with no closing bracket, a cell with no closing c tag, and an s value whose
        // quote never closes.
        EXPECT_EQ(runtimeErrorText([&] { setFormulaCellInSheetXml(xml, "B2", "1", "1"); }), c.message) << c.xml;
        EXPECT_EQ(xml, c.xml);
    }
}

// hideSheetInWorkbookXml adds state="hidden" as the last attribute of the matching sheet element,
// just before its /> or >. It matches the given name against its XML-escaped form, so R&D finds
// name="R&amp;D" and <"x"> finds the &lt;&quot; form.
TEST(HideSheetInWorkbookXml, PutsTheStateBeforeTheElementsEnd) {
    struct Case {
        const char* xml;
        const char* name;
        const char* want;
    } const cases[] = {
        {"<sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"B\" sheetId=\"2\"/></sheets>", "B",
         "<sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"B\" sheetId=\"2\" state=\"hidden\"/></sheets>"},
        {"<sheets><sheet name=\"A\" sheetId=\"1\"></sheet></sheets>", "A",
         "<sheets><sheet name=\"A\" sheetId=\"1\" state=\"hidden\"></sheet></sheets>"},
        // the name is looked for as the part stores it
        {"<sheets><sheet name=\"R&amp;D\" sheetId=\"3\"/></sheets>", "R&D",
         "<sheets><sheet name=\"R&amp;D\" sheetId=\"3\" state=\"hidden\"/></sheets>"},
        {"<sheets><sheet name=\"&lt;&quot;x&quot;&gt;\"/></sheets>", "<\"x\">",
         "<sheets><sheet name=\"&lt;&quot;x&quot;&gt;\" state=\"hidden\"/></sheets>"},
    };
    for (const Case& c : cases) {
        std::string xml = c.xml;
        hideSheetInWorkbookXml(xml, c.name);
        EXPECT_EQ(xml, c.want) << c.xml;
    }
    // An unknown sheet name and a document with no sheet element at all raise two different
    // messages.
    std::string missing = "<sheets><sheet name=\"A\"/></sheets>";
    EXPECT_EQ(runtimeErrorText([&] { hideSheetInWorkbookXml(missing, "B"); }),
              "preservation fixture sheet name missing in workbook XML");
    std::string noElement = "<workbook><s name=\"A\"/></workbook>";
    EXPECT_EQ(runtimeErrorText([&] { hideSheetInWorkbookXml(noElement, "A"); }),
              "preservation fixture sheet tag missing in workbook XML");
}

// isLengthMetaRejected looks at the first LengthUnit row and the first LengthQuantization row. No
// rows, or only other keys, are accepted, as are the pairs inch with ConservativeMmV1 and mm with
// CanonicalMmV1. A unit or quantization given alone, an unknown unit or quantization, or a crossed
// pair is rejected.
TEST(IsLengthMetaRejected, RefusesEveryMalformedOrRetiredDeclaration) {
    using Rows = std::vector<std::pair<WStr, WStr>>;
    struct Case {
        Rows rows;
        bool rejected;
    } const cases[] = {
        {{}, false},
        {{{u"FileKind", u"Masterdata"}}, false},
        {{{u"LengthQuantization", u"ConservativeMmV1"}}, true},
        {{{u"LengthUnit", u"inch"}}, true},
        {{{u"LengthUnit", u"inches_typo"}, {u"LengthQuantization", u"ConservativeMmV1"}}, true},
        {{{u"LengthUnit", u"inch"}, {u"LengthQuantization", u"CanonicalMmV1"}}, true},
        {{{u"LengthUnit", u"inch"}, {u"LengthQuantization", u"DualIntegerLatticeV1"}}, true},
        {{{u"LengthUnit", u"mm"}, {u"LengthQuantization", u"UnknownVersion"}}, true},
        {{{u"LengthUnit", u"inch"}, {u"LengthQuantization", u"ConservativeMmV1"}}, false},
        {{{u"LengthUnit", u"mm"}, {u"LengthQuantization", u"CanonicalMmV1"}}, false},
        // the first pair of a key wins
        {{{u"LengthUnit", u"mm"}, {u"LengthQuantization", u"CanonicalMmV1"}, {u"LengthUnit", u"inch"}}, false},
    };
    // The case index goes into the failure message because the cases carry no names.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(isLengthMetaRejected(cases[i].rows), cases[i].rejected) << "case " << i;
}

// writeTestHeaderRow puts the i-th text into column i of row 0. That includes an empty text and a
// non-ASCII one, and row 1 stays empty.
TEST(WriteTestHeaderRow, WritesTextIIntoColumnIOfRowZero) {
    TestFolder folder;
    const WStr path = pathText(folder / "h.xlsx");
    ASSERT_TRUE(Exl::createNew(path, u"orders"));
    {
        // The book is saved and leaves scope before the file is opened again below, so the reads
        // see what reached the file.
        Exl book(ExlRef(path, 0));
        writeTestHeaderRow(book, {u"Art_No", u"", u"\u6570\u91cf"});
        book.save();
    }
    Exl book(ExlRef(path, 0));
    EXPECT_EQ(book.getText(0, 0), u"Art_No");
    EXPECT_EQ(book.getText(0, 1), u"");
    EXPECT_EQ(book.getText(0, 2), u"\u6570\u91cf");
    EXPECT_EQ(book.getText(1, 0), u"");
}
