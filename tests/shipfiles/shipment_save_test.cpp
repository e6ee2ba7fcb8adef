// The shipment workbook save: its file names, its failure text and the
// cases where it writes nothing or refuses the template before writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/text.h"
#include "masters/masters_fixture.h"
#include "shipfiles/shipment_save.h"
#include "shipment/shipment.h"
#include "support/scoped_state.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace fs = std::filesystem;

namespace {

// Builds expected paths through the same UTF-8 round trip as the arguments, so a folder path with
// non-ASCII characters compares equal on both sides.
WStr text(const fs::path& p) { return utf8ToWStr(p.string()); }

// Numbers are padded to two digits and never cut: 9 gives "_09", while 123 and 99999 keep all
// their digits.
TEST(CopySuffix, TwoDigitsAtLeast) {
    const std::pair<int32_t, const char16_t*> cases[] = {
        {2, u"_02"}, {9, u"_09"}, {10, u"_10"}, {99, u"_99"}, {123, u"_123"}, {99999, u"_99999"},
    };
    for (const auto& [n, suffix] : cases) EXPECT_EQ(copySuffix(n), suffix) << n;
}

// Only the lower-case ".mrwd.xlsx" counts as one double extension, so "plan.MRWD.XLSX" splits at
// its last dot. Dots in folder names are ignored, and a leading dot does not start an extension. A
// name with no extension reports ".mrwd.xlsx", while "name." keeps "." as its extension.
TEST(SplitShipmentFileName, KeepsTheShipmentExtensionWhole) {
    struct Case {
        const char16_t* path;
        const char16_t* stem;
        const char16_t* extension;
    };
    const Case cases[] = {
        {u"out/260618-001.mrwd.xlsx", u"260618-001", u".mrwd.xlsx"},
        {u"C:\\client\\a.b.mrwd.xlsx", u"a.b", u".mrwd.xlsx"},
        {u"plan.xlsx", u"plan", u".xlsx"},
        {u"plan.MRWD.XLSX", u"plan.MRWD", u".XLSX"},
        {u"archive.tar.gz", u"archive.tar", u".gz"},
        {u"dir.v2/noext", u"noext", u".mrwd.xlsx"},
        {u".hidden", u".hidden", u".mrwd.xlsx"},
        {u"...", u"...", u".mrwd.xlsx"},
        {u"name.", u"name", u"."},
        {u".mrwd.xlsx", u"", u".mrwd.xlsx"},
    };
    for (const Case& c : cases) {
        const auto [stem, extension] = splitShipmentFileName(c.path);
        EXPECT_EQ(stem, c.stem) << wstrToUtf8(c.path);
        EXPECT_EQ(extension, c.extension) << wstrToUtf8(c.path);
    }
}

TEST(FirstFreeShipmentPath, NumbersACopyBeforeTheExtension) {
    TestFolder folder;
    // An empty path comes back empty rather than being numbered.
    EXPECT_EQ(firstFreeShipmentPath(u""), u"");

    const WStr plain = text(folder / "plan.xlsx");
    // A path that does not exist yet is returned as it is. The copy number _02 appears only once
    // plan.xlsx has been written.
    EXPECT_EQ(firstFreeShipmentPath(plain), plain);
    writeText(folder / "plan.xlsx", "existing");
    EXPECT_EQ(firstFreeShipmentPath(plain), text(folder / "plan_02.xlsx"));

    // A name without extension gets the shipment extension on its copies.
    writeText(folder / "bare", "existing");
    EXPECT_EQ(firstFreeShipmentPath(text(folder / "bare")), text(folder / "bare_02.mrwd.xlsx"));

    // A folder counts as something that exists, and the numbers go on past 9.
    fs::create_directories(folder / "s.mrwd.xlsx");
    // With s_02 to s_09 taken, the search reaches 10, whose suffix needs no padding.
    for (int n = 2; n <= 9; ++n) writeText(folder / ("s_0" + std::to_string(n) + ".mrwd.xlsx"), "existing");
    EXPECT_EQ(firstFreeShipmentPath(text(folder / "s.mrwd.xlsx")), text(folder / "s_10.mrwd.xlsx"));
}

// The file is looked up in the working folder set by WorkingFolderScope, and the answer stays a
// bare name without that folder in front.
TEST(FirstFreeShipmentPath, ABareFileNameStaysInTheWorkingFolder) {
    TestFolder folder;
    WorkingFolderScope here(folder.path());
    writeText(folder / "x.mrwd.xlsx", "existing");
    EXPECT_EQ(firstFreeShipmentPath(u"x.mrwd.xlsx"), u"x_02.mrwd.xlsx");
}

// Restoring the profile keeps the chineseUi flag set here from leaking into other tests. An empty
// reason drops the whole reason line, not just its text.
TEST(ShipmentSaveErrorText, PrefixPathAndReasonInTheUiLanguage) {
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    struct Case {
        bool chinese;
        const char16_t* reason;
        const char16_t* expected;
    };
    const Case cases[] = {
        {false, u"disk full", u"Failed to save shipment file:\nFile: out/a.mrwd.xlsx\nReason: disk full"},
        {false, u"", u"Failed to save shipment file:\nFile: out/a.mrwd.xlsx"},
        {true, u"磁盘已满", u"保存装箱文件失败：\n文件：out/a.mrwd.xlsx\n原因：磁盘已满"},
        {true, u"", u"保存装箱文件失败：\n文件：out/a.mrwd.xlsx"},
    };
    for (const Case& c : cases) {
        theAccountProfile.chineseUi = c.chinese;
        EXPECT_EQ(shipmentSaveErrorText(kShipmentSavePrefixZh, kShipmentSavePrefixEn, u"out/a.mrwd.xlsx", c.reason),
                  c.expected);
    }
    theAccountProfile.chineseUi = false;
    // The pallet prefixes keep the same layout; only the heading line changes.
    EXPECT_EQ(shipmentSaveErrorText(kPalletSavePrefixZh, kPalletSavePrefixEn, u"p.xlsx", u""),
              u"Failed to save pallet file:\nFile: p.xlsx");
}

// The sheet name is read from the profile on each call, so switching chineseUi between calls
// changes the result.
TEST(H7ArticlesSheetName, FollowsTheUiLanguage) {
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(h7ArticlesSheetName(), u"货物规格");
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(h7ArticlesSheetName(), u"artnos");
}

class ShipmentSaveRefusalTest : public MastersTest {
protected:
    // Returns the message of a std::runtime_error thrown by body, or "no exception" when body
    // returns normally; other exception types pass through to the test.
    static std::string thrown(const std::function<void()>& body) {
        try {
            body();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "no exception";
    }
    TestFolder folder_;
    ScopedEnv templates_{"QX5_EXTERNAL_EXCEL_TEMPLATES", nullptr};
};

// The teql account plans pallets. An empty plan returns an empty path and must not leave even an
// empty file at the target.
TEST_F(ShipmentSaveRefusalTest, NothingIsWrittenForAnEmptyPathOrAPalletPlanWithoutLoads) {
    useAccount(u"vamo0");
    Shipment shipment;
    EXPECT_EQ(saveFileTo(shipment, u""), u"");

    useAccount(u"teql");
    Shipment pallets;
    const fs::path target = folder_ / "p.mrwd.xlsx";
    EXPECT_EQ(saveFileTo(pallets, text(target)), u"");
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(ShipmentSaveRefusalTest, AUnitLoadTemplateOfTwoSheetsIsRefusedBeforeWriting) {
    useAccount(u"vamo0");
    // English UI, so the exception text expected below is the English one.
    theAccountProfile.chineseUi = false;
    const WStr templatePath = text(folder_ / "two.xlsx");
    ASSERT_TRUE(Exl::createNew(templatePath, u"装箱图"));
    {
        Exl book(ExlRef(templatePath, 0));
        book.sheetIndexOf(u"data");
        ASSERT_TRUE(book.save());
    }
    theAccountProfile.shipmentTemplatePath = templatePath;
    const fs::path target = folder_ / "s.mrwd.xlsx";
    Shipment shipment;
    // The template is checked before the target is opened. The error names the template file and
    // its first sheet, and the target is never created.
    EXPECT_EQ(thrown([&] { saveFileTo(shipment, text(target)); }),
              "Failed to read shipment template: missing sheet: sheet 1/2/3\nFile: " + wstrToUtf8(templatePath) +
                  ", 表1");
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(ShipmentSaveRefusalTest, AMissingOrLegacyTemplateIsRefusedBeforeWriting) {
    useAccount(u"h7");
    theAccountProfile.chineseUi = false;
    const fs::path target = folder_ / "s.mrwd.xlsx";
    Shipment shipment;

    // A template path that does not exist fails the same way as a wrong template, with the
    // not-found reason in place of the missing sheet.
    theAccountProfile.shipmentTemplatePath = text(folder_ / "missing.xlsx");
    EXPECT_EQ(thrown([&] { saveFileTo(shipment, text(target)); }),
              "Failed to read shipment template: file was not found.\nFile: " +
                  wstrToUtf8(theAccountProfile.shipmentTemplatePath) + ", 表1");
    EXPECT_FALSE(fs::exists(target));
}

}  // namespace
