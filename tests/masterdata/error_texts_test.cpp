/*
 * Checks the error texts the masterdata readers produce in both UI languages. Each text has a head
 * naming the sheet in the active language, then a reason, then a last line naming the file and its
 * sheet as 表N. Every expectation depends on whether english() or chinese() ran last, because both
 * write the global profile flag between calls. Builders that return text are compared directly,
 * and throwing helpers are compared through thrownText. readNamingWorkbook is checked for when it
 * wraps an escaping exception message in that frame and when it passes the message through
 * untouched.
 */
#include "masterdata/error_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "masterdata/sheet_book.h"
#include "support/scoped_state.h"
#include "workbook/biff_test_writer.h"
#include "workbook/test_folder.h"

namespace {

// The language switches write the global profile, and profile_ is tied to that global so the
// choice a test makes belongs to that test alone.
class ErrorTextsTest : public testing::Test {
protected:
    void english() { theAccountProfile.chineseUi = false; }
    void chinese() { theAccountProfile.chineseUi = true; }

    // Scratch folder that the workbooks written by a test go into; every file path below is built
    // under it.
    TestFolder folder_;

private:
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
};

TEST_F(ErrorTextsTest, MissingWorkbookNamesSubjectReasonAndPlaceInEitherLanguage) {
    // The file is never written, so the open fails for a missing file rather than for bad content.
    const WStr path = u16((folder_ / "no_such.xlsx").string());
    // Sheet index 0 appears as 表1 in the place line, because sheets are numbered there from one.
    const ExlRef ref(path, 0);
    english();
    // The head uses the English sheet name, but the place line keeps 表 untranslated in both
    // languages.
    EXPECT_EQ(u8(workbookOpenProblem(ref, u"产品表", u"article master")),
              "Failed to read article master: file was not found.\nFile: " + u8(path) + ", 表1");
    chinese();
    EXPECT_EQ(u8(workbookOpenProblem(ref, u"产品表", u"article master")),
              "读取产品表失败：找不到文件。\n文件：" + u8(path) + ", 表1");
}

TEST_F(ErrorTextsTest, DetailBuildersInBothLanguages) {
    // Index 2 shows as 表3 in every expected place line below.
    const ExlRef ref(u"data/acct/masterdata.xlsx", 2);
    const std::string where = "data/acct/masterdata.xlsx, 表3";
    struct Case {
        const char* name;
        // build is kept callable so each case can be produced again after the language switch; the
        // text is made when it is called, not when the list is built.
        std::function<WStr()> build;
        std::string english;
        std::string chinese;
    };
    // The empty-parts case shows the frame without names: English keeps "Failed to read : ", while
    // the Chinese head collapses to 读取失败.
    const std::vector<Case> cases = {
        {"missing sheet", [&] { return missingSheetText(ref, u"主数据文件", u"masterdata workbook", u"Milkrun"); },
         "Failed to read masterdata workbook: missing sheet: Milkrun\nFile: " + where,
         "读取主数据文件失败：缺少工作表：Milkrun\n文件：" + where},
        {"missing columns",
         [&] { return missingColumnsText(ref, u"集装箱表", u"container master", {u"Length/内长", u"Height/内高"}); },
         "Failed to read container master: missing required column(s): Length/内长, Height/内高\nFile: " + where,
         "读取集装箱表失败：缺少必要列：Length/内长, Height/内高\n文件：" + where},
        {"no data rows", [&] { return noDataRowsText(ref, u"收货方表", u"receiver master"); },
         "Failed to read receiver master: no valid data rows were found.\nFile: " + where,
         "读取收货方表失败：没有读到有效数据行。\n文件：" + where},
        {"empty parts", [&] { return masterdataReadFailure(ref, u"", u"", u""); },
         "Failed to read : \nFile: " + where, "读取失败：\n文件：" + where},
    };
    // Each case runs once in each language, and its name is streamed so a failure says which case
    // broke.
    for (const Case& c : cases) {
        english();
        EXPECT_EQ(u8(c.build()), c.english) << c.name;
        chinese();
        EXPECT_EQ(u8(c.build()), c.chinese) << c.name;
    }
}

TEST_F(ErrorTextsTest, SaveTemplateRuleTakesOnlyTheTwoSpellingsOfXlsx) {
    const std::filesystem::path made = folder_ / "made.xlsx";
    writeSheetBook(u16(made.string()), u"装箱图", {{u"发票号"}});
    // Builds a small legacy workbook with one label cell and wraps it as an OLE file, so the .xls
    // cases hold readable content and are refused for their format rather than for failing to
    // open.
    biff_test::Book legacy(8);
    legacy.add(legacy.sheet(u"装箱图"), biff_test::label(0, 0, 15, biff_test::str8(u"发票号", true)));
    const biff_test::ByteVec legacyBytes = biff_test::oleFile(legacy);
    english();
    const std::string xlsxRule =
        "this file is used for output saves and must be .xlsx; legacy .xls files are read-only and cannot be save "
        "templates.";
    struct Case {
        const char* file;
        bool legacy;
        std::string detail;  // empty: usable
    };
    for (const Case& c : {Case{"upper.XLSX", false, ""}, Case{"lower.xlsx", false, ""},
                          // The workbook layer opens no other spelling of the extension.
                          Case{"mixed.Xlsx", false, "cannot open the Excel file or sheet."},
                          Case{"legacy.xls", true, xlsxRule}, Case{"legacy_upper.XLS", true, xlsxRule}}) {
        const std::filesystem::path path = folder_ / c.file;
        // Legacy cases get the raw OLE bytes; the others get copies of the .xlsx made above, so
        // only the extension differs between them.
        if (c.legacy) {
            writeText(path, std::string(legacyBytes.begin(), legacyBytes.end()));
        } else {
            std::filesystem::copy_file(made, path);
        }
        const ExlRef ref(u16(path.string()), 0);
        // An empty problem text is what marks the template as usable.
        const std::string problem = u8(saveTemplateProblem(ref, u"装箱图模板", u"shipment template"));
        if (c.detail.empty()) {
            EXPECT_EQ(problem, "") << c.file;
            EXPECT_NO_THROW(requireSaveTemplate(ref, u"装箱图模板", u"shipment template")) << c.file;
        } else {
            EXPECT_EQ(problem, "Failed to read shipment template: " + c.detail + "\nFile: " + path.string() + ", 表1")
                << c.file;
            // requireSaveTemplate throws exactly the text that saveTemplateProblem returns for the
            // same file.
            EXPECT_EQ(thrownText([&] { requireSaveTemplate(ref, u"装箱图模板", u"shipment template"); }), problem);
        }
    }
    chinese();
    // Reuses legacy.xls, left in the folder by the loop, to check the Chinese wording of the same
    // rule.
    EXPECT_EQ(u8(saveTemplateProblem(ExlRef(u16((folder_ / "legacy.xls").string()), 0), u"发货计划模板",
                                     u"shipment plan template")),
              "读取发货计划模板失败：此文件用于保存输出，必须是 .xlsx；.xls 兼容文件只能读取，不能作为保存模板。\n文件：" +
                  (folder_ / "legacy.xls").string() + ", 表1");
}

// The file exists but is not a zip archive, so the reason is "cannot open the Excel file or sheet"
// rather than "file was not found".
TEST_F(ErrorTextsTest, WorkbookThatDoesNotOpenOnItsSheet) {
    const std::filesystem::path path = folder_ / "damaged.xlsx";
    writeText(path, "not a zip archive");
    english();
    EXPECT_EQ(u8(workbookOpenProblem(ExlRef(u16(path.string()), 0), u"产品表", u"article master")),
              "Failed to read article master: cannot open the Excel file or sheet.\nFile: " + path.string() + ", 表1");
}

// The fourth argument replaces the reader. A std::exception puts its what() text on its own line
// between the head and the place line, while any other thrown value leaves just the head and the
// place line.
TEST_F(ErrorTextsTest, ReaderExceptionBecomesASecondLine) {
    const ExlRef ref(u16((folder_ / "any.xlsx").string()), 0);
    writeText(folder_ / "any.xlsx", "x");
    // Declared to return bool to fit the reader's signature, but it always throws.
    const auto throwsStd = [](const ExlRef&) -> bool { throw std::runtime_error("zip: central directory damaged"); };
    const auto throwsOther = [](const ExlRef&) -> bool { throw 7; };
    english();
    const std::string head = "Failed to read article master: cannot read the Excel content.";
    const std::string tail = "\nFile: " + u8(ref.path) + ", 表1";
    EXPECT_EQ(u8(workbookOpenProblem(ref, u"产品表", u"article master", throwsStd)),
              head + "\nzip: central directory damaged" + tail);
    EXPECT_EQ(u8(workbookOpenProblem(ref, u"产品表", u"article master", throwsOther)), head + tail);
    chinese();
    EXPECT_EQ(u8(workbookOpenProblem(ref, u"产品表", u"article master", throwsStd)),
              "读取产品表失败：无法读取 Excel 内容。\nzip: central directory damaged\n文件：" + u8(ref.path) + ", 表1");
}

// An empty key gives "runtime row," with no number; a key such as 70412213 follows the word "row".
// The path is given directly and shows as 表1.
TEST_F(ErrorTextsTest, RuntimeRowErrorWithAndWithoutKey) {
    english();
    EXPECT_EQ(thrownText([] {
                  throwRuntimeRowError(u"data/h7/masterdata.xlsx", u"集装箱表", u"container master", u"", u"ID",
                                       u"must have at least one container row");
              }),
              "Failed to read container master: runtime row, ID: must have at least one container row\nFile: "
              "data/h7/masterdata.xlsx, 表1");
    EXPECT_EQ(thrownText([] {
                  throwRuntimeRowError(u"data/h7/masterdata.xlsx", u"产品表", u"article master", u"70412213",
                                       u"Art_No", u"must be unique");
              }),
              "Failed to read article master: runtime row 70412213, Art_No: must be unique\nFile: "
              "data/h7/masterdata.xlsx, 表1");
}

// The lattice text stands alone when the path is empty. With a path, it is framed under the sheet
// name "workbook" (读取文件 in Chinese) plus a place line.
TEST_F(ErrorTextsTest, WorkbookAndLatticeRefusals) {
    const std::string lattice =
        "This file was saved by the retired 0.1-inch calculation lattice build. Its lengths are lattice ticks, not "
        "millimetres, so opening it as millimetres would rescale every dimension. Re-export its source "
        "specifications from the build that produced it and save again.";
    english();
    EXPECT_EQ(thrownText([] { throwMasterdataWorkbookError(u"data/g7/masterdata.xlsx", u"missing sheet: 货物Cargo"); }),
              "Failed to read masterdata workbook: missing sheet: 货物Cargo\nFile: data/g7/masterdata.xlsx, 表1");
    EXPECT_EQ(thrownText([] { throwLatticeFileError(u""); }), lattice);
    EXPECT_EQ(thrownText([] { throwLatticeFileError(u"data/acct/masterdata.xlsx"); }),
              "Failed to read workbook: " + lattice + "\nFile: data/acct/masterdata.xlsx, 表1");
    chinese();
    const std::string latticeZh =
        "此文件由已停用的 0.1 英寸计算网格版本保存（DualIntegerLatticeV1），其中的长度是网格刻度而不是毫米，"
        "按毫米打开会使全部尺寸改变。请用保存它的那个版本导出原始尺寸后重新保存。";
    EXPECT_EQ(thrownText([] { throwLatticeFileError(u"data/acct/masterdata.xlsx"); }),
              "读取文件失败：" + latticeZh + "\n文件：data/acct/masterdata.xlsx, 表1");
}

// uniqueIdReason follows the UI language. joinWithCommas gives an empty text for no items and no
// separator for one item, and it keeps empty items, so A, "", C joins to "A, , C".
TEST_F(ErrorTextsTest, UniqueIdReasonAndCommaJoin) {
    english();
    EXPECT_EQ(u8(uniqueIdReason()),
              "must be unique. Keep one row per ID; for receiver-specific values add a new ID (e.g. 40H-STO) with its "
              "Rcv list; prefix a backup row's ID with Comment or move it to a separate sheet");
    chinese();
    EXPECT_EQ(u8(uniqueIdReason()),
              "必须唯一。每个型号只保留一行；收货方专用参数请另建型号（如 40H-STO，并填 Rcv 列）；备份行请在型号前加“备注”"
              "或移到独立工作表");
    EXPECT_EQ(u8(joinWithCommas({})), "");
    EXPECT_EQ(u8(joinWithCommas({u"A"})), "A");
    EXPECT_EQ(u8(joinWithCommas({u"A", u"", u"C"})), "A, , C");
}

// readNamingWorkbook runs the read and frames any escaping std::exception with the sheet names and
// the place 表2 (index 1). A text whose last line already starts with File: or 文件： passes
// unchanged, other thrown values pass through, and a successful read throws nothing.
TEST_F(ErrorTextsTest, AReadFailureWithoutItsWorkbookIsFramedForTheSheet) {
    const ExlRef ref(u"data/acct/masterdata.xlsx", 1);
    // Turns whatever escapes readNamingWorkbook into one comparable string, including the int
    // throw and the case where nothing is thrown.
    const auto outcome = [&](const std::function<void()>& read) -> std::string {
        try {
            readNamingWorkbook(ref, u"集装箱表", u"container master", read);
        } catch (const std::exception& e) {
            return e.what();
        } catch (int n) {
            return "int " + std::to_string(n);
        }
        return "(nothing thrown)";
    };
    // Its last line names x.xlsx rather than the file in ref, yet it still passes unchanged in
    // both languages.
    const std::string framed = "Failed to read article master: no valid data rows were found.\nFile: x.xlsx, 表1";
    struct Case {
        const char* name;
        std::function<void()> read;
        std::string english;
        std::string chinese;
    };
    const std::vector<Case> cases = {
        {"a cell the reader could not take",
         [] { throw std::runtime_error("Invalid workbook length at row 3, column 4."); },
         "Failed to read container master: Invalid workbook length at row 3, column 4.\nFile: "
         "data/acct/masterdata.xlsx, 表2",
         "读取集装箱表失败：Invalid workbook length at row 3, column 4.\n文件：data/acct/masterdata.xlsx, 表2"},
        {"a library text", [] { throw std::invalid_argument("invalid stoi argument"); },
         "Failed to read container master: invalid stoi argument\nFile: data/acct/masterdata.xlsx, 表2",
         "读取集装箱表失败：invalid stoi argument\n文件：data/acct/masterdata.xlsx, 表2"},
        // A text that names its workbook already, in either language, passes.
        {"a framed text", [&] { throw std::runtime_error(framed); }, framed, framed},
        {"a Chinese frame", [] { throw std::runtime_error("读取产品表失败：缺少必要列：Art_No\n文件：y.xlsx"); },
         "读取产品表失败：缺少必要列：Art_No\n文件：y.xlsx", "读取产品表失败：缺少必要列：Art_No\n文件：y.xlsx"},
        // "File: " inside the text, not on its last line, names nothing.
        {"a file named mid-text", [] { throw std::runtime_error("File: a.xlsx\nbroken"); },
         "Failed to read container master: File: a.xlsx\nbroken\nFile: data/acct/masterdata.xlsx, 表2",
         "读取集装箱表失败：File: a.xlsx\nbroken\n文件：data/acct/masterdata.xlsx, 表2"},
        {"not a standard exception", [] { throw 7; }, "int 7", "int 7"},
        {"a read that succeeds", [] {}, "(nothing thrown)", "(nothing thrown)"},
    };
    // Each case runs in both languages; passed-through texts are expected to be identical either
    // way.
    for (const Case& c : cases) {
        english();
        EXPECT_EQ(outcome(c.read), c.english) << c.name;
        chinese();
        EXPECT_EQ(outcome(c.read), c.chinese) << c.name;
    }
}

}  // namespace
