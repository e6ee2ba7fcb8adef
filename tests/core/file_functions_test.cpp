/*
 * Exercises the file helpers that take UTF-16 paths: removeFile deletes just the named file and
 * reports whether it did, openFile opens by wide path or returns null, and collapseBackslashes
 * squeezes backslash runs. Each test works in a fresh TestFolder.
 */
#include <gtest/gtest.h>

#include "core/file_functions.h"
#include "workbook/test_folder.h"

namespace {

// Converts a path to the UTF-16 text the helpers take.
WStr text(const std::filesystem::path& p) { return WStr(p.u16string()); }

TEST(RemoveFile, RemovesTheNamedFileOnlyAndReportsIt) {
    TestFolder folder;
    // A name that does not narrow to ASCII must not become a "?" pattern that
    // hits another file.
    writeText(folder / "装箱图.xlsx", "x");
    // Decoy file whose name is all question marks; its content is checked after the removal.
    writeText(folder / "???.xlsx", "keep");
    EXPECT_TRUE(removeFile(text(folder / "装箱图.xlsx")));
    EXPECT_FALSE(std::filesystem::exists(folder / "装箱图.xlsx"));
    EXPECT_EQ(readText(folder / "???.xlsx"), "keep");
    // A file already removed, and an empty path, both report false.
    EXPECT_FALSE(removeFile(text(folder / "装箱图.xlsx")));
    EXPECT_FALSE(removeFile(u""));
    // Backslashes are separators.
    writeText(folder / "sub" / "a.txt", "x");
    EXPECT_TRUE(removeFile(text(folder.path()) + u"\\sub\\a.txt"));
}

TEST(OpenFile, OpensByTheWidePath) {
    TestFolder folder;
    std::FILE* f = openFile(text(folder / "订单.txt"), u"wb");
    ASSERT_NE(f, nullptr);
    std::fputs("abc", f);
    std::fclose(f);
    EXPECT_EQ(readText(folder / "订单.txt"), "abc");
    // A missing parent directory gives nullptr.
    EXPECT_EQ(openFile(text(folder / "missing" / "x.txt"), u"rb"), nullptr);
}

TEST(CollapseBackslashes, RunsBecomeOne) {
    EXPECT_EQ(collapseBackslashes(u"C:\\\\data\\\\\\quav\\m.xlsx"), u"C:\\data\\quav\\m.xlsx");
    EXPECT_EQ(collapseBackslashes(u"data/quav/m.xlsx"), u"data/quav/m.xlsx");
    EXPECT_EQ(collapseBackslashes(u"\\\\"), u"\\");
    EXPECT_EQ(collapseBackslashes(u""), u"");
}

}  // namespace
