/*
 * Checks that samePath and pathCompareKey treat two paths as one place when they resolve to the
 * same absolute path, ignoring letter case. The paths are resolved against a real temporary folder
 * that is also set as the working folder.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/text.h"
#include "session/bundle_paths.h"
#include "session/bundle_probes.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(SamePath, TheResolvedPathLowerCasedNamesThePlace) {
    TestFolder folder;
    const fs::path base = fs::weakly_canonical(folder.path());
    fs::create_directories(base / "Bundle_Open");
    // Makes the working folder the test folder, so that the bare relative "Bundle_Open" resolves
    // under base.
    WorkingFolderScope cwd(base);
    struct Case {
        fs::path a;
        fs::path b;
        bool same;
    };
    const std::vector<Case> cases = {
        {base / "Bundle_Open", base / "bundle_open", true},
        {base / "Bundle_Open", base / "BUNDLE_OPEN", true},          // neither spelling needs to exist
        {base / "Bundle_Open", base / "x" / ".." / "Bundle_Open", true},
        {base / "Bundle_Open", "Bundle_Open", true},                 // relative to the working folder
        {base / "Bundle_Open", base / "Bundle_Open2", false},
        {base / "Bundle_Open", fs::path(), false},
        {fs::path(), fs::path(), false},
    };
    // Each pair is checked in both orders, so any asymmetry in samePath shows up.
    for (const Case& c : cases) {
        EXPECT_EQ(samePath(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(samePath(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
    // The key is the resolved path with its letters in lower case.
    const fs::path key = pathCompareKey("Bundle_Open");
    EXPECT_TRUE(key.is_absolute()) << key;
    EXPECT_EQ(key.filename(), "bundle_open");
    EXPECT_EQ(key, pathCompareKey(base / "BUNDLE_open"));
}

}  // namespace
