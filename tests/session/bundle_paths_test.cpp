/*
 * Checks the path helpers used around replay bundles: the hex text of a crash code, a comparison
 * key that resolves ".." and lower-cases, a path equality built on that key, and an exact match of
 * last path components.
 */
#include "session/bundle_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "session/bundle_probes.h"
#include "workbook/test_folder.h"

namespace fs = std::filesystem;

// Zero yields an empty text rather than "0x0", and the full 64-bit range prints all sixteen
// digits.
TEST(CrashCodeHex, ZeroIsEmptyAndOthersAreUpperCaseHexWithoutLeadingZeros) {
    struct Case {
        uint64_t code;
        const char16_t* text;
    };
    const Case cases[] = {
        {0, u""},
        {255, u"0xFF"},
        {3221225477ull, u"0xC0000005"},
        {0x10, u"0x10"},
        {0xFFFFFFFFFFFFFFFFull, u"0xFFFFFFFFFFFFFFFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(crashCodeHex(c.code), c.text) << c.code;
}

// The key resolves ".." against a folder that exists and lower-cases the components, so "Bundles"
// comes back as "bundles".
TEST(PathCompareKey, TwoSpellingsOfOnePlaceShareTheirKey) {
    TestFolder folder;
    fs::create_directories(folder.path() / "Bundles" / "a_open");
    const fs::path plain = folder.path() / "Bundles" / "a_open";
    const fs::path dotted = folder.path() / "Bundles" / "x" / ".." / "a_open";
    EXPECT_EQ(pathCompareKey(plain), pathCompareKey(dotted));
    EXPECT_EQ(pathCompareKey(plain).filename(), "a_open");
    EXPECT_EQ(pathCompareKey(plain).parent_path().filename(), "bundles");
}

// Equality ignores case through the key, yet an empty path on either side never matches, not even
// two empty ones.
TEST(SamePath, BothNonEmptyAndEqualKeys) {
    TestFolder folder;
    const fs::path a = folder.path() / "a_open";
    struct Case {
        const char* name;
        fs::path left, right;
        bool same;
    };
    const Case cases[] = {
        {"one place", a, folder.path() / "b" / ".." / "a_open", true},
        {"capitals differ", a, folder.path() / "A_OPEN", true},
        {"other place", a, folder.path() / "b_open", false},
        {"left empty", fs::path(), a, false},
        {"both empty", fs::path(), fs::path(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(samePath(c.left, c.right), c.same) << c.name;
}

// Unlike samePath, case matters here; a trailing separator leaves an empty last component, which
// matches nothing.
TEST(SameFileName, LastComponentsExactly) {
    struct Case {
        const char* left;
        const char* right;
        bool same;
    };
    const Case cases[] = {
        {"/x/replay_log.txt", "/y/z/replay_log.txt", true},
        {"/x/replay_log.txt", "/x/Replay_log.txt", false},
        {"replay_log.txt", "/x/replay_log.txt", true},
        {"/x/", "/y/", false},
        {"", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(sameFileName(c.left, c.right), c.same) << c.left << " " << c.right;
}
