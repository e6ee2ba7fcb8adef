/*
 * Exercises archiveLeftoverBundles(root, live), which looks under root for folders named
 * "<name>_open" that hold both manifest.json and replay_log.txt. It packs each one into
 * "<name>.zip" beside it and removes the folder. The fixture creates such folders under
 * folder/bundles, and leftover can leave out the manifest or the log to make a folder that is no
 * bundle. The cases show what stays: the path passed as live, bundles below run_dev, a bare
 * "_open", links, a bundle locked by a running session, and a bundle whose archive already exists.
 * The walk descends into neither a packed bundle nor an "_open" folder that is no bundle.
 */
#include "replay/recovery/leftover_bundles.h"

#include <gtest/gtest.h>

#include "platform/path_text.h"
#include "session/replay_session_close.h"
#include "session/replay_session_fixture.h"
#include "workbook/zip/zip_archive.h"

namespace fs = std::filesystem;

namespace {

class LeftoverBundlesTest : public ReplaySessionTest {
protected:
    // Every leftover is created under this folder, which is also the root given to the walk.
    fs::path root() const { return folder / "bundles"; }
    // A leftover bundle: a manifest, a log and a captured input.
    fs::path leftover(const std::string& relative, bool manifest = true, bool log = true) {
        const fs::path bundle = root() / relative;
        fs::create_directories(bundle / "inputs");
        writeText(bundle / "inputs" / "order.xlsx", "x");
        if (manifest) writeText(bundle / "manifest.json", "{}");
        if (log) writeText(bundle / "replay_log.txt", "{\"v\":1}\n");
        return bundle;
    }
};

}  // namespace

TEST_F(LeftoverBundlesTest, LeftoverBundlesArePackedAndTheRestStays) {
    leftover("a_open");
    leftover("deep/b_open");
    const fs::path live = leftover("live_open");
    const fs::path inDev = leftover("run_dev/inner_open");
    const fs::path noLog = leftover("nolog_open", true, false);
    const fs::path noManifest = leftover("nomanifest_open", false, true);
    // A folder named only "_open" has an empty name before the suffix and is left alone.
    const fs::path bare = leftover("_open");
    leftover("outer_open");
    const fs::path nested = leftover("outer_open/inner_open");
    const fs::path nestedOnly = leftover("plain_open/inner_open");
    // Without its manifest, plain_open is no bundle, and the checks below show that its complete
    // inner bundle is not packed either.
    fs::remove(root() / "plain_open" / "manifest.json");
    const fs::path closed = leftover("closed");
    // live is complete like the others and stays only because it is passed as the second argument.
    archiveLeftoverBundles(pathText(root()), pathText(live));

    EXPECT_FALSE(fs::exists(root() / "a_open"));
    // The "_open" suffix is dropped from the archive name, and the zip is placed in the bundle's
    // parent folder.
    EXPECT_TRUE(fs::is_regular_file(root() / "a.zip"));
    EXPECT_FALSE(fs::exists(root() / "deep" / "b_open"));
    EXPECT_TRUE(fs::is_regular_file(root() / "deep" / "b.zip"));
    for (const fs::path& kept : {live, inDev, noLog, noManifest, bare, closed}) EXPECT_TRUE(fs::exists(kept)) << kept;
    // Nothing below a candidate is looked at: the outer bundle is packed whole.
    EXPECT_FALSE(fs::exists(nested));
    EXPECT_TRUE(fs::exists(root() / "outer.zip"));
    EXPECT_FALSE(fs::exists(root() / "outer_open" / "inner.zip"));
    // Nor below an "_open" folder that is no bundle.
    EXPECT_TRUE(fs::exists(nestedOnly));

    ZipArchive zip;
    WStr error;
    // Parts are stored under their paths relative to the bundle, with forward slashes.
    ASSERT_TRUE(zipOpenFile(zip, root() / "a.zip", error)) << wstrToUtf8(error);
    EXPECT_TRUE(zipHasPart(zip, "manifest.json"));
    EXPECT_TRUE(zipHasPart(zip, "inputs/order.xlsx"));
}

TEST_F(LeftoverBundlesTest, AnExistingArchiveIsNeverOverwritten) {
    const fs::path bundle = leftover("a_open");
    writeText(root() / "a.zip", "earlier");
    // Because a.zip already exists, the bundle stays unpacked and the earlier archive keeps its
    // bytes.
    archiveLeftoverBundles(pathText(root()), WStr());
    EXPECT_TRUE(fs::exists(bundle / "manifest.json"));
    EXPECT_EQ(readText(root() / "a.zip"), "earlier");
}

TEST_F(LeftoverBundlesTest, ALiveSessionsLockedBundleStaysWhole) {
    const fs::path live = begin();  // folder/tmp/<name>_open, holding session.lock
    // The running session's bundle is not passed as live here, so only its session.lock keeps it
    // whole. After logClose releases the lock, the folder is gone.
    archiveLeftoverBundles(pathText(folder.path()), WStr());
    EXPECT_TRUE(fs::exists(live / "replay_log.txt"));
    EXPECT_TRUE(fs::exists(live / "manifest.json"));
    logClose();
    EXPECT_FALSE(fs::exists(live));
}

// A link named like a bundle is neither entered nor packed, so the bundle it
// points to (outside the root) stays.
TEST_F(LeftoverBundlesTest, LinksArePassedOver) {
    const fs::path outside = folder / "outside" / "x_open";
    fs::create_directories(outside);
    writeText(outside / "manifest.json", "{}");
    writeText(outside / "replay_log.txt", "{}\n");
    fs::create_directories(root());
    fs::create_directory_symlink(outside, root() / "link_open");
    // A link to the folder holding a bundle is not followed either, so no x.zip appears there.
    fs::create_directory_symlink(outside.parent_path(), root() / "linked_folder");
    archiveLeftoverBundles(pathText(root()), WStr());
    EXPECT_TRUE(fs::exists(outside / "manifest.json"));
    EXPECT_FALSE(fs::exists(root() / "link.zip"));
    EXPECT_FALSE(fs::exists(folder / "outside" / "x.zip"));
}

TEST_F(LeftoverBundlesTest, NoRootOrAFileAsRootDoesNothing) {
    // An empty root, a root that is a file and a root that does not exist all return without
    // touching anything.
    archiveLeftoverBundles(WStr(), WStr());
    writeText(folder / "file_open", "x");
    archiveLeftoverBundles(pathText(folder / "file_open"), WStr());
    archiveLeftoverBundles(pathText(folder / "missing"), WStr());
    EXPECT_TRUE(fs::exists(folder / "file_open"));
}
