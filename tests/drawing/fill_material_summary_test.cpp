// The fill-material summary workbook over saved shipment workbooks: column
// headings, airbag and honeycomb rows in their order, per-shipment counts
// and sums, the skipped files, and the refusals.
#include "drawing/fill_material_summary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "core/text.h"
#include "support/scoped_state.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

using Rows = std::vector<std::vector<WStr>>;  // column A.. texts, "" unwritten

// Fixture for the summary tests: each test writes into its own folder_, with Chinese texts and
// that folder as the output directory. Members are built in declaration order (folder_ first, then
// profile_), so both exist before the body changes chineseUi and outputDir.
class FillMaterialSummaryTest : public testing::Test {
protected:
    FillMaterialSummaryTest() : profile_(theAccountProfile) {
        theAccountProfile.chineseUi = true;
        theAccountProfile.outputDir = dir();
    }
    // The output directory and every shipment path are built from this, so the summary is expected
    // at dir() plus its file name.
    WStr dir() const { return utf8ToWStr(folder_.path().string()) + u"/"; }

    // A shipment workbook: the fill sheet of the given name and rows (counts
    // given as texts are written as integers), then optional further sheets
    // each with A1.
    WStr shipment(const std::string& file, const WStr& sheet, const Rows& rows,
                  const std::vector<std::pair<WStr, WStr>>& more = {}) {
        const WStr path = dir() + utf8ToWStr(file);
        EXPECT_TRUE(Exl::createNew(path, sheet));
        Exl b(ExlRef(path, 0));
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const WStr& t = rows[r][c];
                // An empty text leaves the cell unwritten, which is how a count column or a spacer
                // row is left blank.
                if (t.empty()) continue;
                const int32_t row = static_cast<int32_t>(r), col = static_cast<int32_t>(c);
                // Only columns after A are written as numbers, and only when the text begins with
                // '-' or an ASCII digit. For example "4" and "-1" become integers, while "120x80"
                // and "5层" in column A stay text.
                if (c > 0 && (t[0] == u'-' || (t[0] >= u'0' && t[0] <= u'9')))
                    b.setInt(row, col, std::stoi(wstrToUtf8(t)));
                else
                    b.setText(row, col, t);
            }
        }
        for (const auto& [name, a1] : more) {
            // Selecting a name the workbook lacks adds that sheet, as the sheet-choice test below
            // relies on. Each added sheet gets only its A1.
            b.selectSheet(name);
            b.setText(0, 0, a1);
        }
        EXPECT_TRUE(b.save());
        return path;
    }
    // The summary's cells of rows 0..n-1, columns 0..k, as texts.
    static Rows cells(const WStr& path, int32_t n, int32_t k) {
        const Exl y(ExlRef(path, 0));
        Rows out;
        for (int32_t r = 0; r < n; ++r) {
            out.emplace_back();
            for (int32_t c = 0; c <= k; ++c) out.back().push_back(y.getText(r, c));
        }
        return out;
    }
    // Returns the runtime_error message, or "written" when the call returns normally. Exceptions
    // of other types are not caught.
    static std::string failure(const std::vector<WStr>& paths) {
        try {
            writeFillMaterialSummary(paths);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "written";
    }

    TestFolder folder_;
    ScopedRestore<AccountProfile> profile_;
};

// The columns are the label, one column per shipment in input order, then the total. The label of
// a comes from its "data" sheet and the label of b from its trimmed title. Airbag rows keep their
// first-seen order, while honeycomb rows run 1层, 2层, 5层 by layer number.
TEST_F(FillMaterialSummaryTest, ColumnsPerShipmentRowsInOrderAndSums) {
    const WStr a = shipment("TKPA51862.mrwd.xlsx", u"充气袋和蜂窝块",
                            {{u"充气袋蜂窝块图TKPA51862"},
                             {},
                             {u"充气袋"},
                             {u"120x80", u"", u"4"},
                             {u"100x200", u"3", u"0"},  // column 2 holds 0: column 1 counts
                             {},
                             {u"蜂窝块"},
                             {u"5层", u"", u"2"},
                             {u" 1层\t", u"", u"10"},
                             {u"3层", u"", u"-1"}},  // nothing positive: no row
                            {{u"data", u"第一柜"}});
    const WStr b = shipment("TKPA63907.mrwd.xlsx", u"充气袋和蜂窝块",
                            {{u"充气袋蜂窝块图 TKPA63907 "},
                             {u"充气袋"},
                             {u"120x80", u"", u"1"},
                             {u"蜂窝块"},
                             {u"2层", u"", u"", u"", u"5"}});
    const WStr out = writeFillMaterialSummary({a, b});
    EXPECT_EQ(out, dir() + u"填充物汇总.xlsx");
    // Example: 120x80 is 4 in a plus 1 in b, giving 5. For 100x200, column C holds 0, so the 3 in
    // column B is counted. b's 2层 count sits in column E. 3层 at -1 adds no row.
    const Rows expected = {
        {u"填充物", u"第一柜", u"TKPA63907", u"合计"},
        {u"充气袋120x80", u"4", u"1", u"5"},
        {u"充气袋100x200", u"3", u"", u"3"},
        {u"蜂窝块1层", u"10", u"", u"10"},
        {u"蜂窝块2层", u"", u"5", u"5"},
        {u"蜂窝块5层", u"2", u"", u"2"},
        {u"", u"", u"", u""},
    };
    // Seven rows are read so that the row after the table can be checked as blank.
    EXPECT_EQ(cells(out, 7, 3), expected);
    EXPECT_EQ(Exl(ExlRef(out, 0)).sheetName(0), u"填充物汇总");
}

// Neither file has a usable title or data sheet, so both columns fall back to the file stems A and
// B. The English "Dunnages" and "Honeycomb Panels" headings add to the same rows as the Chinese
// ones.
TEST_F(FillMaterialSummaryTest, EnglishHeadingsAndBoardSheetsSumIntoTheSameRows) {
    const WStr zh = shipment("A.mrwd.xlsx", u"充气袋和蜂窝块", {{u"充气袋蜂窝块图"}, {u"充气袋"}, {u"120x80", u"", u"2"}});
    const WStr en = shipment("B.mrwd.xlsx", u"Sheet1", {{u"封面"}});
    {
        // The English file's usage is on its second sheet, the board name.
        Exl b(ExlRef(en, 0));
        // The board-named sheet becomes the second sheet, so the fill sheet is not the first one
        // here.
        b.selectSheet(u"充气袋和蜂窝板");
        const Rows rows = {{u"Load Plan for Dunnages and HoneyCombPanels"},
                           {u"Dunnages"},
                           {u"120x80", u"", u"3"},
                           {u"Honeycomb Panels"},
                           {u"2层", u"", u"1"}};
        // setRowTexts stores "3" and "1" as text, and they are still summed as counts.
        for (size_t r = 0; r < rows.size(); ++r) b.setRowTexts(static_cast<int32_t>(r), rows[r]);
        ASSERT_TRUE(b.save());
    }
    const WStr out = writeFillMaterialSummary({zh, en});
    const Rows expected = {
        {u"填充物", u"A", u"B", u"合计"},
        {u"充气袋120x80", u"2", u"3", u"5"},
        {u"蜂窝块2层", u"", u"1", u"1"},
    };
    EXPECT_EQ(cells(out, 3, 3), expected);
}

// Skipped files are listed in input order under a heading, below one empty row. S2 has no fill
// sheet, S3 has a fill heading but no item rows, and S4 was never created.
TEST_F(FillMaterialSummaryTest, SkippedFilesAreListedBelowAnEmptyRow) {
    const WStr good = shipment("S1.mrwd.xlsx", u"充气袋和蜂窝块", {{u"充气袋蜂窝块图S1"}, {u"充气袋"}, {u"80x120", u"", u"6"}});
    const WStr noSheet = shipment("S2.mrwd.xlsx", u"装箱图", {{u"充气袋"}, {u"80x120", u"", u"6"}});
    const WStr empty = shipment("S3.mrwd.xlsx", u"充气袋和蜂窝块", {{u"充气袋蜂窝块图S3"}, {u"充气袋"}});
    const WStr missing = dir() + u"S4.mrwd.xlsx";
    const Rows expected = {
        {u"填充物", u"S1", u"合计"},
        {u"充气袋80x120", u"6", u"6"},
        {u"", u"", u""},
        {u"以下文件未找到可汇总的充气袋/蜂窝块数据：", u"", u""},
        {noSheet, u"", u""},
        {empty, u"", u""},
        {missing, u"", u""},
    };
    EXPECT_EQ(cells(writeFillMaterialSummary({noSheet, good, empty, missing}), 7, 2), expected);
    // Only the heading text follows the language setting at the time of the call.
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(cells(writeFillMaterialSummary({good, noSheet}), 4, 2)[3][0],
              u"Files skipped because no airbag/honeycomb usage data was found:");
}

// With no usable data at all, including an empty list, a runtime_error is thrown and no summary
// file is left behind. A failed create reports the target path in the current language.
TEST_F(FillMaterialSummaryTest, Refusals) {
    const WStr noSheet = shipment("S2.mrwd.xlsx", u"装箱图", {{u"充气袋"}, {u"80x120", u"", u"6"}});
    EXPECT_EQ(failure({noSheet}), "没有在已选择文件中找到“充气袋和蜂窝块”用量数据。");
    EXPECT_EQ(failure({}), "没有在已选择文件中找到“充气袋和蜂窝块”用量数据。");
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(failure({noSheet}), "No airbag/honeycomb usage data was found in the selected files.");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "填充物汇总.xlsx"));

    const WStr good = shipment("S1.mrwd.xlsx", u"充气袋和蜂窝块", {{u"x"}, {u"充气袋"}, {u"80x120", u"", u"6"}});
    // A file where the output folder should be: nothing can be created there.
    std::ofstream(folder_ / "blocker") << "x";
    theAccountProfile.outputDir = dir() + u"blocker/";
    const WStr target = theAccountProfile.outputDir + u"填充物汇总.xlsx";
    EXPECT_EQ(failure({good}), "Failed to create fill-material summary:\nFile: " + wstrToUtf8(target));
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(failure({good}), "创建填充物汇总失败：\n文件：" + wstrToUtf8(target));
}

TEST(FillMaterialTexts, LabelsAndItemNumbers) {
    // leadingNumber takes the first run of ASCII digits anywhere in the text ("a07b34" gives 7). A
    // fullwidth digit counts as no digit, and an overlong run is capped at 2147483647.
    const std::pair<WStr, int32_t> numbers[] = {
        {u"5层", 5}, {u"12层", 12}, {u"层", 1073741823}, {u"", 1073741823}, {u"a07b34", 7}, {u"０层", 1073741823},
        {u"99999999999层", 2147483647},
    };
    for (const auto& [text, n] : numbers) EXPECT_EQ(leadingNumber(text), n) << wstrToUtf8(text);

    const std::pair<WStr, WStr> stems[] = {
        {u"out/TKPA51862.mrwd.xlsx", u"TKPA51862"}, {u"C:\\plans\\B.mrwd.xls", u"B"}, {u"x/a.b.xlsx", u"a.b"},
        {u"plain", u"plain"}, {u"dir.v2/plain", u"plain"}, {u"x/.mrwd.xlsx", u""},
    };
    for (const auto& [path, stem] : stems) EXPECT_EQ(shipmentFileStem(path), stem) << wstrToUtf8(path);

    const std::pair<WStr, WStr> titles[] = {
        {u"充气袋蜂窝块图TKPA51862", u"TKPA51862"},
        {u"\u3000充气袋蜂窝块图 \tA1\r\n", u"A1"},
        {u"Load Plan for Dunnages and HoneyCombPanels  B2", u"B2"},
        {u"充气袋蜂窝块图", u""},
        {u"装箱图TKPA51862", u""},
    };
    for (const auto& [title, label] : titles) EXPECT_EQ(stripFillSheetTitle(title), label) << wstrToUtf8(title);

    EXPECT_EQ(trimBlanks(u"\u3000\t 1层 \r\n"), u"1层");
    EXPECT_EQ(trimBlanks(u" \u3000 "), u"");
}

TEST_F(FillMaterialSummaryTest, FillSheetChoiceAndLabelFallbacks) {
    // Expected index of the fill sheet, or none.
    struct Case {
        std::vector<WStr> sheets;  // the first is created, the others appended
        std::optional<int32_t> fill;
    };
    // The block name wins over the board name, even when it comes later. A name holding both 蜂窝板
    // and 充气袋 in the other order also qualifies, while separate sheets each naming one word do
    // not.
    const Case cases[] = {
        {{u"装箱图", u"充气袋和蜂窝板", u"充气袋和蜂窝块"}, 2},
        {{u"装箱图", u"充气袋和蜂窝板"}, 1},
        {{u"蜂窝板与充气袋", u"装箱图"}, 0},
        {{u"充气袋", u"蜂窝块"}, std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases) {
        const WStr path = shipment("c" + std::to_string(++n) + ".xlsx", c.sheets[0], {});
        {
            Exl b(ExlRef(path, 0));
            for (size_t i = 1; i < c.sheets.size(); ++i) b.selectSheet(c.sheets[i]);
            ASSERT_TRUE(b.save());
        }
        EXPECT_EQ(findFillMaterialSheet(Exl(ExlRef(path, 0))), c.fill) << n;
    }
    // Label: a "data" sheet's A1, else the title, else the file stem.
    const WStr withData = shipment("L1.mrwd.xlsx", u"充气袋和蜂窝块", {{u"充气袋蜂窝块图T"}}, {{u"数据data", u" D "}});
    const WStr emptyData = shipment("L2.mrwd.xlsx", u"充气袋和蜂窝块", {{u"充气袋蜂窝块图T"}}, {{u"data", u""}});
    const WStr bare = shipment("L3.mrwd.xlsx", u"充气袋和蜂窝块", {{u"其他标题"}});
    const std::pair<WStr, WStr> labels[] = {{withData, u"D"}, {emptyData, u"T"}, {bare, u"L3"}};
    for (const auto& [path, label] : labels) {
        Exl b(ExlRef(path, 0));
        // The last argument is the index of the fill sheet.
        EXPECT_EQ(fillUsageLabel(b, path, 0), label) << wstrToUtf8(path);
    }
}

// ---- Interop with openpyxl (run by fill_material_summary_check.py) ------------

class FillMaterialSummaryInterop : public FillMaterialSummaryTest {};

// Runs only when the environment variable names a directory. It leaves three shipment workbooks
// and the summary there, including EMPTY as a skipped file, for the openpyxl script to read.
TEST_F(FillMaterialSummaryInterop, WritesTheSummary) {
    const char* dir = std::getenv("VUZI_FILL_SUMMARY_CHECK_DIR");
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "run by fill_material_summary_check.py";
    const WStr outDir = utf8ToWStr(dir) + u"/";
    theAccountProfile.outputDir = outDir;
    const auto write = [&](const WStr& name, const Rows& rows) {
        const WStr path = outDir + name;
        ASSERT_TRUE(Exl::createNew(path, u"充气袋和蜂窝块"));
        Exl b(ExlRef(path, 0));
        for (size_t r = 0; r < rows.size(); ++r) b.setRowTexts(static_cast<int32_t>(r), rows[r]);
        ASSERT_TRUE(b.save());
    };
    write(u"TKPA51862.mrwd.xlsx", {{u"充气袋蜂窝块图TKPA51862"}, {}, {u"充气袋"}, {u"120x80", u"", u"4"},
                                   {u"100x200", u"", u"3"}, {}, {u"蜂窝块"}, {u"5层", u"", u"2"}, {u"1层", u"", u"10"}});
    write(u"TKPA63907.mrwd.xlsx", {{u"充气袋蜂窝块图TKPA63907"}, {u"充气袋"}, {u"120x80", u"", u"1"},
                                   {u"蜂窝块"}, {u"2层", u"", u"5"}});
    write(u"EMPTY.mrwd.xlsx", {{u"充气袋蜂窝块图EMPTY"}});
    writeFillMaterialSummary({outDir + u"TKPA51862.mrwd.xlsx", outDir + u"TKPA63907.mrwd.xlsx",
                              outDir + u"EMPTY.mrwd.xlsx"});
}

}  // namespace
