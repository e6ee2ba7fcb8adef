// Driven by xlsx_openpyxl_check.py, which has openpyxl write the workbook
// these tests read and checks the files they write with openpyxl and Python's
// zipfile. Skipped when run on their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/text.h"
#include "workbook/xlsx/xlsx_reader.h"
#include "workbook/zip/zip_archive.h"

namespace {

namespace fs = std::filesystem;

fs::path checkFolder() {
    const char* dir = std::getenv("VUZI_OPENPYXL_DIR");
    // An unset variable gives an empty path, which both tests take as the signal to skip.
    return dir == nullptr ? fs::path() : fs::path(dir);
}

TEST(XlsxOpenpyxlInterop, ReadsTheWorkbookOpenpyxlWrote) {
    const fs::path dir = checkFolder();
    if (dir.empty()) GTEST_SKIP() << "run by xlsx_openpyxl_check.py";
    const fs::path path = dir / "openpyxl.xlsx";
    const XlsxProbeBook book = probeXlsxBook(path);
    ASSERT_TRUE(book.ok) << wstrToUtf8(book.error);
    // The second name is non-ASCII, so this checks that a UTF-8 sheet name comes back as the u""
    // code units.
    EXPECT_EQ(book.sheetNames, (std::vector<WStr>{u"Orders", u"\u8d27\u7269"}));

    const XlsxProbeSheet sheet = probeXlsxSheet(path, 0);
    ASSERT_TRUE(sheet.ok) << wstrToUtf8(sheet.error);
    EXPECT_EQ(sheet.cell(0, 0).text, u"Oak wardrobe");
    EXPECT_FALSE(sheet.cell(0, 0).isNumber);
    EXPECT_TRUE(sheet.cell(0, 1).isNumber);
    // Exact equality is sound here because 1200, 12.5 and -0.25 are exactly representable as
    // doubles.
    EXPECT_EQ(sheet.cell(0, 1).number, 1200);
    EXPECT_EQ(sheet.cell(0, 2).number, 12.5);
    EXPECT_TRUE(sheet.cell(0, 3).isBool);
    EXPECT_TRUE(sheet.cell(0, 3).boolValue);
    EXPECT_TRUE(sheet.cell(0, 4).isBool);
    EXPECT_FALSE(sheet.cell(0, 4).boolValue);
    EXPECT_TRUE(sheet.cell(0, 5).empty);  // a formula without a cached value
    EXPECT_EQ(sheet.cell(1, 0).text, u"\u4e2d\u6587 carton");
    // A cell holding a single space must keep it rather than come back trimmed or empty.
    EXPECT_EQ(sheet.cell(1, 1).text, u" ");
    EXPECT_EQ(sheet.cell(1, 2).text, u"two\nlines");
    EXPECT_EQ(sheet.cell(2, 0).text, u"merged");
    EXPECT_EQ(sheet.cell(5, 1).number, -0.25);
    EXPECT_EQ(sheet.merges, (std::vector<XlsxMerge>{{2, 3, 0, 2}}));

    const XlsxProbeSheet second = probeXlsxSheet(path, 1);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.cell(0, 0).number, 5);
}

TEST(XlsxOpenpyxlInterop, WritesArchivesPythonReads) {
    const fs::path dir = checkFolder();
    if (dir.empty()) GTEST_SKIP() << "run by xlsx_openpyxl_check.py";
    WStr error;
    // Covers a non-ASCII byte pair, a content-types part and a 3000-byte repetitive part. The
    // driver script then checks the archive with zipfile.
    ASSERT_TRUE(zipWriteParts(dir / "ours.zip",
                              {{"xl/a.xml", "<a>\xc3\xa9</a>"}, {"[Content_Types].xml", "<Types/>"},
                               {"docProps/x.xml", std::string(3000, 'x')}},
                              error))
        << wstrToUtf8(error);

    ZipArchive source;
    ASSERT_TRUE(zipOpenFile(source, dir / "openpyxl.xlsx", error)) << wstrToUtf8(error);
    WStr name;
    std::string part;
    // The part path comes from openpyxl's own workbook, so the patch replaces whatever path
    // openpyxl gave the second sheet.
    ASSERT_TRUE(xlsxSheetAt(source, 1, name, part, error));
    const std::string sheet =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetData><row r=\"1\"><c r=\"A1\"><v>77</v></c></row></sheetData></worksheet>";
    // Writes patched.xlsx as a copy of the source with that sheet replaced by a one-cell sheet
    // holding 77 and a new three-byte media part added.
    ASSERT_TRUE(xlsxPatchCopy(source, dir / "patched.xlsx", {{part, sheet}}, {{"xl/media/extra.bin", {0, 1, 2}}},
                              error))
        << wstrToUtf8(error);
}

}  // namespace
