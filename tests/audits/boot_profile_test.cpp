/*
 * Tests the recipe-cache census and the boot-profile console line. The census tests build files in
 * a TestFolder and check which ones are counted and how many bytes they add up to. The line tests
 * fill BootProfileFigures by hand and compare the exact text, including how its units are
 * truncated.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "audits/boot_profile.h"
#include "platform/path_text.h"
#include "workbook/test_folder.h"

namespace fs = std::filesystem;

namespace {

// Writes n bytes of 'x', so the file's size is exactly n.
void writeBytes(const fs::path& path, size_t n) { writeText(path, std::string(n, 'x')); }

}  // namespace

TEST(RecipeCacheCensus, MissingFolderCountsNothing) {
    TestFolder folder;
    // A missing folder, and a folder below a missing one, give zero figures instead of throwing.
    EXPECT_EQ(recipeCacheCensus(pathText(folder / "tmp")), RecipeCacheCensus{});
    EXPECT_EQ(recipeCacheCensus(pathText(folder / "tmp" / "deeper")), RecipeCacheCensus{});
}

TEST(RecipeCacheCensus, CountsOnlyRegularFilesEndingInZ36) {
    TestFolder folder;
    writeBytes(folder / "a.z36", 10);
    writeBytes(folder / "sub" / "deep" / "b.z36", 32);  // subfolders count
    writeBytes(folder / "x.Z36", 100);                  // letter case counts
    writeBytes(folder / "c.z36.tmp.4711", 100);         // its extension is the process id
    writeBytes(folder / "z36", 100);                    // no extension
    writeBytes(folder / ".z36", 100);                   // a hidden name has no extension
    fs::create_directories(folder / "y.z36");           // a folder
    writeBytes(folder / "y.z36" / "inner.bin", 7);
    const RecipeCacheCensus c = recipeCacheCensus(pathText(folder.path()));
    // Only a.z36 (10 bytes) and b.z36 (32 bytes) count: 2 files and 42 bytes.
    EXPECT_EQ(c.count, 2);
    EXPECT_EQ(c.bytes, 42);
}

TEST(RecipeCacheCensus, AFileInPlaceOfTheFolderThrowsTheWalkError) {
    TestFolder folder;
    writeBytes(folder / "tmp", 3);
    // An existing path that is a file, not a folder, throws the filesystem error.
    EXPECT_THROW(recipeCacheCensus(pathText(folder / "tmp")), fs::filesystem_error);
}

TEST(BootProfileLine, PiecesInOrderWithTruncatedUnits) {
    BootProfileFigures f;
    f.ok = true;
    f.account = u"h7";
    f.tMode = "cache";
    // Times and sizes are truncated: 1900000 ns gives initMs=1, and bytes are divided by 1000000,
    // so 41999999 gives 41, 42000000 gives 42 and 999999 gives 0.
    f.initNs = 1900000;  // 1.9 ms
    f.workingSetBytes = 41999999;
    f.peakWorkingSetBytes = 42000000;
    f.privateBytes = 999999;
    f.nT = 20;
    f.tMasterBytes = 2500000;
    f.pairRecipeCombos = 3;
    f.census = {4, 999999};
    // The line starts with a newline as well as ending with one.
    EXPECT_EQ(bootProfileLine(f),
              "\n[BootProfile] ok=1 account=h7 tMode=cache initMs=1 workingSetMb=41 peakWorkingSetMb=42 privateMb=0 "
              "nT=20 tMasterMb=2 pairRecipeCombos=3 z33Count=4 z33Mb=0\n");
}

TEST(BootProfileLine, AFailedBootStillPrintsEveryPiece) {
    BootProfileFigures f;
    f.account = u"quav";
    f.tMode = "direct";
    // Only the account, mode and census are set; every other figure keeps its zero default and
    // still prints.
    f.census = {0, 0};
    EXPECT_EQ(bootProfileLine(f),
              "\n[BootProfile] ok=0 account=quav tMode=direct initMs=0 workingSetMb=0 peakWorkingSetMb=0 privateMb=0 "
              "nT=0 tMasterMb=0 pairRecipeCombos=0 z33Count=0 z33Mb=0\n");
}
