/*
 * Checks the .xls reader against workbooks written by xlwt. For each JSON file in the folder named
 * by VUZI_XLWT_DIR, it opens the .xls file with the same stem and compares the sheet names. For
 * each sheet it then builds an expected XlsxProbeSheet from the JSON cells and merges, and
 * compares the two as describeCells and describeMerges text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/text.h"
#include "workbook/probe_text.h"
#include "workbook/xls_reader.h"

namespace {

// The expected probe cell of one JSON cell written by xls_reader_check.py;
// only stored cells are listed, and a stored cell is never empty.
XlsxProbeCell expectedCell(const nlohmann::json& j) {
    XlsxProbeCell cell;
    cell.empty = false;
    cell.style = j.at("style").get<int32_t>();
    // Text is filled for every kind, so a number or bool cell's expected display text also comes
    // from the JSON.
    cell.text = utf8ToWStr(j.at("text").get<std::string>());
    const std::string kind = j.at("kind").get<std::string>();
    // Any kind other than number or bool leaves isNumber and isBool as default-constructed, so the
    // cell compares as text.
    if (kind == "number") {
        cell.isNumber = true;
        cell.number = j.at("number").get<double>();
    } else if (kind == "bool") {
        cell.isBool = true;
        cell.boolValue = j.at("value").get<bool>();
    }
    return cell;
}

// Workbooks written by python3-xlwt with the expected content beside them;
// run by tests/workbook/xls_reader_check.py, which sets VUZI_XLWT_DIR.
TEST(XlsXlwtInterop, ReadsWhatXlwtWrote) {
    const char* dir = std::getenv("VUZI_XLWT_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "run by xls_reader_check.py";
    // The count lets the final check fail a folder with no JSON in it instead of passing with
    // nothing read.
    int books = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        ++books;
        std::ifstream in(entry.path());
        const nlohmann::json want = nlohmann::json::parse(in);
        std::filesystem::path xls = entry.path();
        // The workbook is found by swapping the extension, so an .xls file with no JSON beside it
        // is never read.
        xls.replace_extension(".xls");
        const WStr path = utf8ToWStr(xls.string());
        // One test covers every book, so this names the workbook in each failure below.
        SCOPED_TRACE(xls.string());

        const XlsxProbeBook book = readXlsBook(path);
        // ASSERT returns from the whole test, so a book that fails to open also stops the books
        // after it.
        ASSERT_TRUE(book.ok) << wstrToUtf8(book.error);
        const auto& sheets = want.at("sheets");
        // The sizes must match before sheetNames[i] is indexed below.
        ASSERT_EQ(book.sheetNames.size(), sheets.size());
        for (size_t i = 0; i < sheets.size(); ++i) {
            const auto& s = sheets[i];
            EXPECT_EQ(wstrToUtf8(book.sheetNames[i]), s.at("name").get<std::string>());
            const XlsxProbeSheet sheet = readXlsSheet(path, static_cast<int32_t>(i));
            ASSERT_TRUE(sheet.ok) << wstrToUtf8(sheet.error);
            EXPECT_EQ(sheet.name, book.sheetNames[i]);
            XlsxProbeSheet expected;
            for (const auto& c : s.at("cells")) {
                // Keys go through cellKey(row, column), the same keying the reader's sheet uses,
                // so the two maps describe alike.
                expected.cells[XlsxProbeSheet::cellKey(c.at("r").get<int32_t>(), c.at("c").get<int32_t>())] =
                    expectedCell(c);
            }
            for (const auto& m : s.at("merges")) {
                expected.merges.push_back({m[0].get<int32_t>(), m[1].get<int32_t>(), m[2].get<int32_t>(),
                                           m[3].get<int32_t>()});
            }
            // Comparing the describe text rather than the maps makes a mismatch print both
            // descriptions.
            EXPECT_EQ(describeCells(sheet), describeCells(expected)) << "sheet " << i;
            EXPECT_EQ(describeMerges(sheet), describeMerges(expected)) << "sheet " << i;
        }
    }
    EXPECT_GT(books, 0);
}

}  // namespace
