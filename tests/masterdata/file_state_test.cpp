/*
 * Checks the file snapshot that records a file's canonical path, last write time and byte size.
 * Two snapshots compare unequal once the write time moves, even when the size stays the same. Also
 * checks that normalisedPath maps relative, backslash and dotted spellings of a path onto one
 * absolute form.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <limits>

#include "masterdata/file_state.h"
#include "platform/path_text.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace fs = std::filesystem;

TEST(FileStateSnapshot, ReadsTimeAndSizeOfAFile) {
    TestFolder folder;
    writeText(folder / "m.xlsx", "12345");
    const FileStateSnapshot s = fileStateSnapshot(pathText(folder / "m.xlsx"));
    EXPECT_TRUE(s.valid);
    EXPECT_EQ(s.size, 5);
    EXPECT_EQ(s.path, pathText(fs::canonical(folder / "m.xlsx")));
}

TEST(FileStateSnapshot, MissingFileIsInvalidWithNeitherFigure) {
    TestFolder folder;
    const FileStateSnapshot s = fileStateSnapshot(pathText(folder / "missing.xlsx"));
    EXPECT_FALSE(s.valid);
    // A missing file gets the lowest int64 time and size -1, values no readable file reports.
    EXPECT_EQ(s.lastWriteTime, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(s.size, -1);
}

TEST(FileStateSnapshot, TouchingTheFileChangesItsLastWriteTime) {
    TestFolder folder;
    const fs::path file = folder / "m.xlsx";
    writeText(file, "abc");
    const FileStateSnapshot before = fileStateSnapshot(pathText(file));
    // Moving the time forward by hand makes the change certain, without relying on a second write
    // landing on a later clock tick.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
    const FileStateSnapshot after = fileStateSnapshot(pathText(file));
    EXPECT_NE(after.lastWriteTime, before.lastWriteTime);
    EXPECT_EQ(after.size, before.size);
    EXPECT_NE(after, before);
}

TEST(NormalisedPath, RelativeAndBackslashFormsMeetTheCanonicalPath) {
    TestFolder folder;
    writeText(folder / "sub" / "m.xlsx", "x");
    // Relative paths resolve against the working folder set for this scope.
    WorkingFolderScope cwd(folder.path());
    const WStr canonical = pathText(fs::canonical(folder / "sub" / "m.xlsx"));
    EXPECT_EQ(normalisedPath(u"sub/m.xlsx"), canonical);
    EXPECT_EQ(normalisedPath(u"sub\\m.xlsx"), canonical);
    EXPECT_EQ(normalisedPath(u"./sub/../sub/m.xlsx"), canonical);
    // A path that does not exist keeps its lexically normal absolute form.
    EXPECT_EQ(normalisedPath(u"nothere/./x/../y.xlsx"), pathText(fs::canonical(folder.path()) / "nothere" / "y.xlsx"));
}
