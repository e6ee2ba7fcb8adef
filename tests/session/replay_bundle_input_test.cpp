/*
 * Checks replayBundleInputFor, which maps an input the program is about to open onto its checked
 * copy inside a replay bundle. The bundle is found through the global gReplayInputBundle, and its
 * manifest.json is read. The best-scoring entry is picked, and the copy is checked against the
 * bundle boundary and the recorded SHA-256. The copy's canonical path is returned, "" is returned
 * when no bundle applies, or a runtime_error is thrown. The remaining tests cover the helpers
 * separately: override resolution, path resolution beside a log, entry scoring and file hashing.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "session/replay_bundle_input.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The SHA-256 of the three bytes "abc", as Sha256File.DigestsOfFiles confirms below.
const char* const kAbcDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

WStr text(const fs::path& p) { return WStr(p.u16string()); }

// A bundle folder with a manifest, one captured copy and the override
// pointing at its replay_log.txt.
class ReplayInputTest : public testing::Test {
protected:
    // Saves the global first, so TearDown can restore it even after a test has cleared or
    // redirected it.
    void SetUp() override {
        saved_ = gReplayInputBundle;
        writeText(bundle() / "inputs" / "masterdata_001.xlsx", "abc");
        writeText(bundle() / "replay_log.txt", "");
        gReplayInputBundle = text(bundle() / "replay_log.txt");
    }
    void TearDown() override { gReplayInputBundle = saved_; }

    fs::path bundle() const { return folder / "quav546_20250530_081500_open"; }
    // Always writes an object whose "inputs" is an array, replacing any earlier manifest.
    void writeManifest(const std::vector<json>& entries) const {
        json manifest = json::object();
        manifest["inputs"] = json::array();
        for (const json& e : entries) manifest["inputs"].push_back(e);
        writeText(bundle() / "manifest.json", manifest.dump());
    }
    // An empty sha leaves the "sha256" key out, for entries without a recorded digest.
    static json entry(const std::string& kind, const std::string& original, const std::string& bundlePath,
                      const std::string& sha = kAbcDigest) {
        json e = {{"kind", kind}, {"originalPath", original}, {"bundlePath", bundlePath}};
        if (!sha.empty()) e["sha256"] = sha;
        return e;
    }
    // Returns the exception text, or "no error" when the lookup returns normally. This lets one
    // assertion tell a throw from a plain result.
    std::string errorOf(const WStr& path, const WStr& kind, bool required) const {
        try {
            replayBundleInputFor(path, kind, required);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "no error";
    }

    TestFolder folder;

private:
    WStr saved_;
};

// The recorded original is a drive path, and the asked path is relative. They still match, because
// the kind alone matches. The result is the canonical path of the copy.
TEST_F(ReplayInputTest, AMatchingInputGivesItsCheckedCopy) {
    writeManifest({entry("masterdata", "D:\\data\\quav\\masterdata.xlsx", "inputs\\masterdata_001.xlsx")});
    const WStr copy = replayBundleInputFor(u"data/quav/masterdata.xlsx", u"masterdata", true);
    EXPECT_EQ(copy, text(fs::weakly_canonical(bundle() / "inputs" / "masterdata_001.xlsx")));
}

// Three ways to get no bundle: an empty asked path, an empty override, and an override whose
// folder has no manifest.json. None of them throws, even for a required input.
TEST_F(ReplayInputTest, NoBundleOrNoPathMeansTheNormalRun) {
    writeManifest({entry("masterdata", "masterdata.xlsx", "inputs/masterdata_001.xlsx")});
    EXPECT_EQ(replayBundleInputFor(u"", u"masterdata", true), u"");
    gReplayInputBundle.clear();
    EXPECT_EQ(replayBundleInputFor(u"masterdata.xlsx", u"masterdata", true), u"");
    // A folder without a manifest is no bundle, even for a required input.
    gReplayInputBundle = text(folder / "replay_log.txt");
    EXPECT_EQ(replayBundleInputFor(u"masterdata.xlsx", u"masterdata", true), u"");
}

// A chosen entry whose copy is absent throws even when the input is optional. A match that cannot
// be honoured is never silently skipped.
TEST_F(ReplayInputTest, AMissingCopyAlwaysFails) {
    writeManifest({entry("masterdata", "masterdata.xlsx", "inputs/masterdata_002.xlsx")});
    for (bool required : {true, false}) {
        const std::string error = errorOf(u"masterdata.xlsx", u"masterdata", required);
        EXPECT_EQ(error.rfind("Replay bundle input file missing: ", 0), 0u) << error;
        EXPECT_NE(error.find("masterdata_002.xlsx"), std::string::npos) << error;
    }
}

// The digest comparison is case-sensitive. The correct digest written in upper case is rejected
// just like one made of zeros.
TEST_F(ReplayInputTest, ADigestMismatchAlwaysFails) {
    const std::string upper = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
    for (const std::string& sha : {std::string(64, '0'), upper}) {
        writeManifest({entry("masterdata", "masterdata.xlsx", "inputs/masterdata_001.xlsx", sha)});
        for (bool required : {true, false}) {
            const std::string error = errorOf(u"masterdata.xlsx", u"masterdata", required);
            EXPECT_EQ(error.rfind("Replay bundle input hash mismatch: ", 0), 0u) << error;
        }
    }
    // Without a recorded digest the copy is taken as it is.
    writeManifest({entry("masterdata", "masterdata.xlsx", "inputs/masterdata_001.xlsx", "")});
    EXPECT_NE(replayBundleInputFor(u"masterdata.xlsx", u"masterdata", true), u"");
}

// Without a match, a required input throws and names its kind, or names the path when the kind is
// empty. An optional input gives "". An entry whose bundlePath is missing or empty never matches,
// even though its kind and path fit.
TEST_F(ReplayInputTest, RequiredAndOptionalInputsWithoutAMatch) {
    writeManifest({entry("shipment_template", "t/cn.qp.xlsx", "inputs/masterdata_001.xlsx")});
    EXPECT_EQ(errorOf(u"data/quav/masterdata.xlsx", u"masterdata", true),
              "Replay bundle missing required input: masterdata");
    EXPECT_EQ(errorOf(u"data/quav/masterdata.xlsx", u"", true),
              "Replay bundle missing required input: data/quav/masterdata.xlsx");
    EXPECT_EQ(replayBundleInputFor(u"data/quav/masterdata.xlsx", u"masterdata", false), u"");
    // An entry without a copy in the bundle stands for nothing.
    json uncopied = entry("masterdata", "data/quav/masterdata.xlsx", "");
    uncopied.erase("bundlePath");
    writeManifest({uncopied, entry("masterdata", "data/quav/masterdata.xlsx", "")});
    EXPECT_EQ(errorOf(u"data/quav/masterdata.xlsx", u"masterdata", true),
              "Replay bundle missing required input: masterdata");
    EXPECT_EQ(replayBundleInputFor(u"data/quav/masterdata.xlsx", u"masterdata", false), u"");
}

// A manifest that does not parse, or whose "inputs" is missing or not an array, throws only for a
// required input. This includes a top-level array. An optional input falls back to "".
TEST_F(ReplayInputTest, UnreadableManifestsAndMissingInputs) {
    writeText(bundle() / "manifest.json", "{ not json");
    EXPECT_EQ(errorOf(u"masterdata.xlsx", u"masterdata", true), "Replay bundle manifest parse failed");
    EXPECT_EQ(replayBundleInputFor(u"masterdata.xlsx", u"masterdata", false), u"");
    for (const char* manifest : {"{}", R"({"inputs": {}})", "[]"}) {
        writeText(bundle() / "manifest.json", manifest);
        EXPECT_EQ(errorOf(u"masterdata.xlsx", u"masterdata", true), "Replay bundle manifest missing inputs")
            << manifest;
        EXPECT_EQ(replayBundleInputFor(u"masterdata.xlsx", u"masterdata", false), u"") << manifest;
    }
}

// Refused bundle paths include "..", whether written with / or \, an absolute path, and a name
// with a colon. Each is refused with its text quoted, even for optional inputs and even though
// each target file exists.
TEST_F(ReplayInputTest, ABundlePathThatLeavesTheBundleIsRefused) {
    writeText(folder / "outside.xlsx", "abc");
    writeText(folder / "ab:c.xlsx", "abc");
    for (const std::string& escaping :
         {std::string("../outside.xlsx"), std::string("inputs/../../outside.xlsx"), std::string("..\\outside.xlsx"),
          (folder / "outside.xlsx").string(), std::string("ab:c.xlsx")}) {
        writeManifest({entry("masterdata", "masterdata.xlsx", escaping)});
        for (bool required : {true, false}) {
            EXPECT_EQ(errorOf(u"masterdata.xlsx", u"masterdata", required),
                      "Replay bundle input path is not safe: " + escaping);
        }
    }
    // "." and empty segments are harmless.
    writeManifest({entry("masterdata", "masterdata.xlsx", "./inputs//masterdata_001.xlsx")});
    EXPECT_NE(replayBundleInputFor(u"masterdata.xlsx", u"masterdata", true), u"");
}

// The scores do not add up. The third entry matches both kind and path and still scores 30, the
// same as the kind-only second entry. On a tie the earlier entry is kept, so the second entry's
// copy is returned.
TEST_F(ReplayInputTest, TheBestEntryWinsAndTheFirstAmongEquals) {
    writeText(bundle() / "inputs" / "other.xlsx", "other");
    writeManifest({
        entry("container_master", "data/quav/masterdata.xlsx", "inputs/other.xlsx"),  // path: 20
        entry("masterdata", "elsewhere/md.xlsx", "inputs/masterdata_001.xlsx"),       // kind: 30
        entry("masterdata", "data/quav/masterdata.xlsx", "inputs/other.xlsx"),        // also 30, later
    });
    EXPECT_EQ(replayBundleInputFor(u"data/quav/masterdata.xlsx", u"masterdata", true),
              text(fs::weakly_canonical(bundle() / "inputs" / "masterdata_001.xlsx")));
}

// The override may name the bundle folder itself instead of its log. The second lookup differs in
// kind and in file name, so it finds nothing and, being optional, gives "".
TEST_F(ReplayInputTest, AnOverrideNamingTheBundleFolderUsesThatFolder) {
    writeManifest({entry("masterdata", "C:/client/data/gort/masterdata.xlsx", "inputs/masterdata_001.xlsx")});
    setReplayInputOverride(text(bundle()));
    EXPECT_EQ(replayBundleInputFor(u"data\\gort\\masterdata.xlsx", u"masterdata", true),
              text(fs::weakly_canonical(bundle() / "inputs" / "masterdata_001.xlsx")));
    EXPECT_EQ(replayBundleInputFor(u"data\\gort\\DispatchPlan.xlsx", u"shipment_plan_template", false), u"");
    // A folder without a manifest is no bundle: nothing, even when required.
    setReplayInputOverride(text(bundle() / "inputs"));
    EXPECT_EQ(replayBundleInputFor(u"masterdata.xlsx", u"masterdata", true), u"");
    clearReplayInputOverride();
    EXPECT_EQ(gReplayInputBundle, u"");
}

// A relative override is made canonical against the working folder when it is set. An absolute one
// is stored unchanged, and an empty one clears the global.
TEST_F(ReplayInputTest, TheOverrideIsResolvedAgainstTheWorkingFolderWhenRelative) {
    WorkingFolderScope cwd(folder.path());
    setReplayInputOverride(u"quav546_20250530_081500_open/replay_log.txt");
    EXPECT_EQ(gReplayInputBundle, text(fs::weakly_canonical(bundle() / "replay_log.txt")));
    // An absolute path is kept as given, whether or not it exists.
    setReplayInputOverride(u"/no/such/bundle/replay_log.txt");
    EXPECT_EQ(gReplayInputBundle, u"/no/such/bundle/replay_log.txt");
    setReplayInputOverride(u"");
    EXPECT_EQ(gReplayInputBundle, u"");
}

// Backslashes in a relative path become separators. On this platform "C:/x" counts as relative, so
// it lands under the log's folder as a "C:" folder.
TEST(ResolveReplayInputPath, RelativeExistingAndMissingPaths) {
    TestFolder folder;
    const fs::path b = fs::weakly_canonical(folder.path()) / "b";
    const WStr log = text(b / "replay_log.txt");
    writeText(b / "replay_log.txt", "");
    writeText(folder / "x" / "here.xlsx", "x");
    // A relative path lies beside the log, whether or not it exists.
    EXPECT_EQ(resolveReplayInputPath(log, u"orders\\o.xlsx"), text(b / "orders" / "o.xlsx"));
    EXPECT_EQ(resolveReplayInputPath(log, u"C:/x/o.xlsx"), text(b / "C:" / "x" / "o.xlsx"));
    EXPECT_EQ(resolveReplayInputPath(log, u""), u"");
    // An absolute path that exists stays as given.
    const WStr here = text(folder / "x" / ".." / "x" / "here.xlsx");
    EXPECT_EQ(resolveReplayInputPath(log, here), here);
    // A missing absolute path: beside the log, else in its inputs, else as given.
    const WStr missing = text(folder / "gone" / "o.xlsx");
    EXPECT_EQ(resolveReplayInputPath(log, missing), missing);
    writeText(b / "inputs" / "o.xlsx", "x");
    EXPECT_EQ(resolveReplayInputPath(log, missing), text(b / "inputs" / "o.xlsx"));
    writeText(b / "o.xlsx", "x");
    EXPECT_EQ(resolveReplayInputPath(log, missing), text(b / "o.xlsx"));
    // Without a log: a relative path normalised in the working folder (a
    // part that exists is made canonical), an absolute one as given.
    EXPECT_EQ(resolveReplayInputPath(u"", missing), missing);
    WorkingFolderScope cwd(b);
    EXPECT_EQ(resolveReplayInputPath(u"", u"inputs/./o.xlsx"), text(b / "inputs" / "o.xlsx"));
    EXPECT_EQ(resolveReplayInputPath(u"", u"orders/./o.xlsx"), u"orders/o.xlsx");
}

// A kind that matches exactly, including letter case, scores 30. An original path that matches
// after "\\", "/" and "//" are treated alike scores 20. A file name that matches either the
// original or the bundle copy scores 10. An entry that is not an object scores 0.
TEST(ScoreBundleInput, KindPathAndFileName) {
    const json e = {{"kind", "masterdata"},
                    {"originalPath", "D:\\data\\quav\\masterdata.xlsx"},
                    {"bundlePath", "inputs\\masterdata_001.xlsx"}};
    EXPECT_EQ(scoreBundleInput(e, u"elsewhere/x.xlsx", u"masterdata"), 30);
    EXPECT_EQ(scoreBundleInput(e, u"D:/data//quav/masterdata.xlsx", u"article_master"), 20);
    EXPECT_EQ(scoreBundleInput(e, u"other/masterdata.xlsx", u"article_master"), 10);
    EXPECT_EQ(scoreBundleInput(e, u"other/masterdata_001.xlsx", u""), 10);
    EXPECT_EQ(scoreBundleInput(e, u"other/x.xlsx", u"Masterdata"), 0);
    EXPECT_EQ(scoreBundleInput(json::array(), u"x.xlsx", u"masterdata"), 0);
}

// Digests are 64 lower-case hex characters. A file that cannot be opened gives "". The 200000-byte
// file makes the hash span several reads.
TEST(Sha256File, DigestsOfFiles) {
    TestFolder folder;
    writeText(folder / "empty", "");
    writeText(folder / "abc", "abc");
    EXPECT_EQ(sha256File(folder / "empty"), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256File(folder / "abc"), kAbcDigest);
    EXPECT_EQ(sha256File(folder / "missing"), "");
    // Larger than one read buffer.
    writeText(folder / "big", std::string(200000, 'a'));
    EXPECT_EQ(sha256File(folder / "big").size(), 64u);
}

}  // namespace
