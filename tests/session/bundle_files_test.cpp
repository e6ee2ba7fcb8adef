/*
 * Checks the file helpers used when writing replay bundles: creating nested folders, writing or
 * appending bytes, reading a whole file, and building bundle and file names. Each test works
 * inside its own TestFolder. BundleNames also changes the account profile and run stamp globals,
 * under ScopedRestore, so later tests see their earlier values.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "config/account_profile.h"
#include "core/text.h"
#include "session/bundle_files.h"
#include "session/replay_session_state.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(ReplayBundleFiles, MakeDirectoriesCreatesMissingParentsAndToleratesWhatIsThere) {
    TestFolder folder;
    makeDirectories(folder / "a" / "b" / "c");
    EXPECT_TRUE(fs::is_directory(folder / "a" / "b" / "c"));
    makeDirectories(folder / "a" / "b" / "c");  // an existing folder
    writeText(folder / "file", "x");
    makeDirectories(folder / "file");  // an existing file counts as there
    EXPECT_EQ(readText(folder / "file"), "x");
    // An empty path is accepted and does nothing.
    makeDirectories(fs::path());
    try {
        // A folder below an existing file cannot be made. The thrown message carries the failing
        // path and an error number.
        makeDirectories(folder / "file" / "below");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "CreateDirectoryW failed: " + (folder / "file" / "below").string() +
                                             ", error=20");
    }
}

TEST(ReplayBundleFiles, WriteFileBytesReplacesOrAppends) {
    TestFolder folder;
    const fs::path file = folder / "log.txt";
    EXPECT_TRUE(writeFileBytes(file, "", false));  // an empty write creates the file
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(writeFileBytes(file, "first\n", false));
    EXPECT_TRUE(writeFileBytes(file, "second\n", true));
    EXPECT_EQ(readText(file), "first\nsecond\n");
    EXPECT_TRUE(writeFileBytes(file, "new", false));
    EXPECT_EQ(readText(file), "new");
    // Failure is reported by returning false, not by throwing: here when the parent folder is
    // missing, and below when the target is a folder.
    EXPECT_FALSE(writeFileBytes(folder / "missing" / "log.txt", "x", true));
    EXPECT_FALSE(writeFileBytes(folder.path(), "x", true));  // a folder
}

TEST(ReplayBundleFiles, ReadFileToStringReadsEverythingOrNothing) {
    TestFolder folder;
    std::string bytes = "untouched";
    // On failure the output string is left untouched. On success it is replaced entirely, and
    // embedded zero bytes and CR LF come through unchanged.
    EXPECT_FALSE(readFileToString(folder / "missing", bytes));
    EXPECT_EQ(bytes, "untouched");
    writeText(folder / "empty", "");
    EXPECT_TRUE(readFileToString(folder / "empty", bytes));
    EXPECT_EQ(bytes, "");
    writeText(folder / "data", std::string("a\0b\r\n", 5));
    EXPECT_TRUE(readFileToString(folder / "data", bytes));
    EXPECT_EQ(bytes, std::string("a\0b\r\n", 5));
}

TEST(ReplayBundleFiles, BundleNames) {
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    ScopedRestore<std::string> stamp(gRunStamp);
    theAccountProfile.code = u"quav";
    theAccountProfile.version = u"5.4.6";
    gRunStamp = "20250530_081500";
    // The version's dots are dropped and its digits joined to the code, then an underscore and the
    // run stamp follow; with an empty version the code stands alone.
    EXPECT_EQ(replayBundleName(), u"quav546_20250530_081500");
    theAccountProfile.code = u"h7";
    theAccountProfile.version = u"";
    EXPECT_EQ(replayBundleName(), u"h7_20250530_081500");

    struct Case {
        WStr name, closed;
    };
    // Only a trailing lowercase "_open" with something before it is stripped; other suffixes,
    // other letter cases and an empty name come back unchanged.
    const Case cases[] = {
        {u"quav546_20250530_081500_open", u"quav546_20250530_081500"},
        {u"x_open", u"x"},
        {u"_open", u"_open"},  // not longer than "_open"
        {u"x_OPEN", u"x_OPEN"},
        {u"x_open_dev", u"x_open_dev"},
        {u"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(closedBundleName(c.name), c.closed) << wstrToUtf8(c.name);
}

TEST(ReplayBundleFiles, SafeNamesAndPaddedNumbers) {
    struct Safe {
        WStr in, out;
    };
    // Space, hyphen and dot each become an underscore, each of the two non-ASCII characters
    // becomes one underscore, and an empty name becomes "step".
    const Safe safe[] = {{u"UiOp_ClickBlock", u"UiOp_ClickBlock"}, {u"a b-c.d", u"a_b_c_d"},
                         {u"装箱", u"__"},                          {u"", u"step"}};
    for (const Safe& c : safe) EXPECT_EQ(fileNameSafe(c.in), c.out);
    // Pads with zeros up to the width but never cuts digits: 10000 stays five digits at width 4,
    // and width 0 still gives "0".
    EXPECT_EQ(zeroPadded(12, 4), u"0012");
    EXPECT_EQ(zeroPadded(1, 3), u"001");
    EXPECT_EQ(zeroPadded(10000, 4), u"10000");
    EXPECT_EQ(zeroPadded(0, 0), u"0");
}

}  // namespace
