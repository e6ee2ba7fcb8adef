/*
 * Checks resolvePathCaseInsensitive against real files in a temporary TestFolder, through both the
 * fs::path form and the WStr text form. A path that already exists is returned unchanged. A
 * missing name resolves to the on-disk entry that differs only in ASCII case, and several such
 * entries yield the first in name order. Trailing separators survive, and a path with no match is
 * returned as given.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/case_insensitive_path.h"
#include "workbook/test_folder.h"

namespace {

namespace fs = std::filesystem;

// Gives the text form of a path as a WStr built from its UTF-16 string, so the WStr overload can
// be tested.
WStr text(const fs::path& p) { return WStr(p.u16string()); }

TEST(CaseInsensitivePath, AnExistingPathIsKept) {
    TestFolder folder;
    writeText(folder / "Masterdata.xlsx", "x");
    // Both case variants exist, so the exact name is kept rather than the other one.
    writeText(folder / "masterdata.xlsx", "y");
    EXPECT_EQ(resolvePathCaseInsensitive(folder / "masterdata.xlsx"), folder / "masterdata.xlsx");
    // The text form keeps its own separators when nothing changes.
    const WStr withBackslash = text(folder.path()) + u"\\masterdata.xlsx";
    EXPECT_EQ(resolvePathCaseInsensitive(withBackslash), withBackslash);
}

TEST(CaseInsensitivePath, AMissingNameFindsItsOtherCase) {
    TestFolder folder;
    writeText(folder / "MasterData.XLSX", "x");
    EXPECT_EQ(resolvePathCaseInsensitive(folder / "masterdata.xlsx"), folder / "MasterData.XLSX");
    EXPECT_EQ(resolvePathCaseInsensitive(text(folder.path()) + u"\\MASTERDATA.xlsx"), text(folder / "MasterData.XLSX"));
}

TEST(CaseInsensitivePath, SeveralMatchesGiveTheFirstInNameOrder) {
    TestFolder folder;
    writeText(folder / "cargos.xlsx", "x");
    writeText(folder / "Cargos.xlsx", "y");
    EXPECT_EQ(resolvePathCaseInsensitive(folder / "CARGOS.xlsx"), folder / "Cargos.xlsx");
}

TEST(CaseInsensitivePath, FoldersKeepTheirTrailingSeparator) {
    TestFolder folder;
    fs::create_directories(folder / "data" / "Quav");
    EXPECT_EQ(resolvePathCaseInsensitive(text(folder / "data" / "quav") + u"/"), text(folder / "data" / "Quav") + u"/");
    EXPECT_EQ(resolvePathCaseInsensitive(folder / "data" / "QUAV"), folder / "data" / "Quav");
}

TEST(CaseInsensitivePath, NoMatchLeavesThePathUnchanged) {
    TestFolder folder;
    writeText(folder / "masterdata.xlsx", "x");
    // Covers a name that differs only in its extension, a missing folder, and the empty path.
    for (const fs::path& p : {folder / "masterdata.xls", folder / "missing" / "masterdata.xlsx", fs::path()}) {
        EXPECT_EQ(resolvePathCaseInsensitive(p), p);
    }
    // Only ASCII letters fold: other characters must match exactly.
    writeText(folder / "装箱图.xlsx", "x");
    // The Chinese characters match exactly, so only the XLSX extension changes case.
    EXPECT_EQ(resolvePathCaseInsensitive(folder / "装箱图.XLSX"), folder / "装箱图.xlsx");
    EXPECT_EQ(resolvePathCaseInsensitive(folder / "装箱.xlsx"), folder / "装箱.xlsx");
}

}  // namespace
