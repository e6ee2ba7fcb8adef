/*
 * Checks captureReplayInput and captureReplayOutput, which copy a file the program reads or writes
 * into the open replay bundle. Each capture records an entry in the manifest and returns the
 * copy's bundle-relative path, or returns the given path unchanged when nothing is copied.
 * Identical content is copied once. Missing files and failed copies are recorded as issues that
 * mark the capture incomplete. bundleCopyPath chooses the copy names from the kind, a serial
 * number and the source suffix.
 */
#include <gtest/gtest.h>

#include <regex>

#include "session/bundle_files.h"
#include "session/replay_capture.h"
#include "session/replay_manifest.h"
#include "session/replay_session_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const char* const kAbcDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// Converts through UTF-8 text, the same form the capture functions take and return.
WStr text(const fs::path& p) { return utf8ToWStr(p.string()); }

// Adds a source workbook with content "abc" to the shared session fixture. begin() opens a session
// and returns its bundle folder.
class ReplayCaptureTest : public ReplaySessionTest {
protected:
    void SetUp() override {
        ReplaySessionTest::SetUp();
        data = folder / "data" / "quav";
        writeText(data / "masterdata.xlsx", "abc");
    }
    fs::path data;
};

TEST_F(ReplayCaptureTest, ACopiedInputIsListedWithItsDigestsAndSize) {
    const fs::path dir = begin();
    const WStr got = captureReplayInput(text(data / "masterdata.xlsx"), u"masterdata");
    EXPECT_EQ(got, u"inputs/masterdata_001.xlsx");
    EXPECT_EQ(readText(dir / "inputs" / "masterdata_001.xlsx"), "abc");
    const json m = manifestOnDisk();
    ASSERT_EQ(m["inputs"].size(), 1u);
    const json& e = m["inputs"][0];
    std::vector<std::string> keys;
    // nlohmann::json keeps object keys sorted by default, so this list comes out alphabetical,
    // whatever order the keys were written in.
    for (auto it = e.begin(); it != e.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"bundlePath", "copiedAt", "kind", "lastWriteTicks", "originalPath",
                                              "sha256", "sizeBytes", "sourceSha256"}));
    EXPECT_EQ(e["kind"], "masterdata");
    EXPECT_EQ(e["originalPath"], fs::weakly_canonical(data / "masterdata.xlsx").string());
    EXPECT_EQ(e["bundlePath"], "inputs/masterdata_001.xlsx");
    EXPECT_EQ(e["sourceSha256"], kAbcDigest);
    EXPECT_EQ(e["sha256"], kAbcDigest);
    EXPECT_EQ(e["sizeBytes"], 3);
    // 100 ns ticks since 1601: past 2020-01-01 (132223104000000000).
    EXPECT_GT(e["lastWriteTicks"].get<int64_t>(), 132223104000000000LL);
    EXPECT_EQ(m["captureIncomplete"], false);
}

// The second call spells the path through ".." and gives another kind. It still reuses the first
// copy and adds no entry. Rewriting the content gives serial 002 and leaves 001 untouched.
TEST_F(ReplayCaptureTest, AnUnchangedFileIsCopiedOnceAChangedOneAgain) {
    const fs::path dir = begin();
    const WStr path = text(data / "masterdata.xlsx");
    EXPECT_EQ(captureReplayInput(path, u"masterdata"), u"inputs/masterdata_001.xlsx");
    // The same content under another spelling of the path and another kind.
    EXPECT_EQ(captureReplayInput(text(data / ".." / "quav" / "masterdata.xlsx"), u"article_master"),
              u"inputs/masterdata_001.xlsx");
    EXPECT_EQ(manifestOnDisk()["inputs"].size(), 1u);
    writeText(data / "masterdata.xlsx", "abcd");
    EXPECT_EQ(captureReplayInput(path, u"masterdata"), u"inputs/masterdata_002.xlsx");
    EXPECT_EQ(manifestOnDisk()["inputs"].size(), 2u);
    EXPECT_EQ(readText(dir / "inputs" / "masterdata_001.xlsx"), "abc");
    EXPECT_EQ(readText(dir / "inputs" / "masterdata_002.xlsx"), "abcd");
}

// Inputs and outputs number their copies in separate folders and are listed in separate manifest
// arrays. The same source and kind therefore get 001 in each.
TEST_F(ReplayCaptureTest, InputsAndOutputsHaveTheirOwnCopies) {
    const fs::path dir = begin();
    const WStr path = text(data / "masterdata.xlsx");
    EXPECT_EQ(captureReplayInput(path, u"shipment_plan"), u"inputs/shipment_plan_001.xlsx");
    EXPECT_EQ(captureReplayOutput(path, u"shipment_plan"), u"outputs/shipment_plan_001.xlsx");
    const json m = manifestOnDisk();
    EXPECT_EQ(m["inputs"].size(), 1u);
    EXPECT_EQ(m["outputs"].size(), 1u);
}

// The boot captures the masterdata, article, container and (unit-load only)
// receiver workbooks: every distinct file is one copy and one entry, in the
// order of the captures; references into the one masterdata workbook share
// its copy.
TEST_F(ReplayCaptureTest, TheBootsCapturesGiveOneEntryPerDistinctWorkbook) {
    writeText(data / "article.xlsx", "articles");
    writeText(data / "container.xlsx", "containers");
    writeText(data / "receiver.xlsx", "receivers");
    struct Capture {
        const char* file;
        const char* kind;
        const char* bundlePath;
    };
    struct Case {
        const char* name;
        std::vector<Capture> captures;
        std::vector<std::string> entryKinds;
    };
    const Case cases[] = {
        {"unit-load, four workbooks",
         {{"masterdata.xlsx", "masterdata", "inputs/masterdata_001.xlsx"},
          {"article.xlsx", "article_master", "inputs/article_master_001.xlsx"},
          {"container.xlsx", "container_master", "inputs/container_master_001.xlsx"},
          {"receiver.xlsx", "receiver_master", "inputs/receiver_master_001.xlsx"}},
         {"masterdata", "article_master", "container_master", "receiver_master"}},
        {"H7, three workbooks",
         {{"masterdata.xlsx", "masterdata", "inputs/masterdata_001.xlsx"},
          {"article.xlsx", "article_master", "inputs/article_master_001.xlsx"},
          {"container.xlsx", "container_master", "inputs/container_master_001.xlsx"}},
         {"masterdata", "article_master", "container_master"}},
        {"H7, sheets of the masterdata workbook",
         {{"masterdata.xlsx", "masterdata", "inputs/masterdata_001.xlsx"},
          {"masterdata.xlsx", "article_master", "inputs/masterdata_001.xlsx"},
          {"masterdata.xlsx", "container_master", "inputs/masterdata_001.xlsx"}},
         {"masterdata"}},
    };
    // Each case opens a fresh bundle with begin(), so serials and entries start over. Counting the
    // files in inputs shows that no extra copies were written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = begin();
        for (const Capture& capture : c.captures)
            EXPECT_EQ(wstrToUtf8(captureReplayInput(text(data / capture.file), utf8ToWStr(capture.kind))),
                      capture.bundlePath);
        std::vector<std::string> kinds;
        const json m = manifestOnDisk();
        for (const json& e : m["inputs"]) kinds.push_back(e["kind"]);
        EXPECT_EQ(kinds, c.entryKinds);
        EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(dir / "inputs"), fs::directory_iterator())),
                  c.entryKinds.size());
    }
}

// Before begin(), or while gSessionClosed is set, both capture calls only hand the path back. An
// empty path gives "". No copy is written, and the manifest keeps an empty inputs array.
TEST_F(ReplayCaptureTest, WithoutAnOpenSessionThePathComesBackUntouched) {
    const WStr path = text(data / "masterdata.xlsx");
    EXPECT_EQ(captureReplayInput(path, u"masterdata"), path);  // no session yet
    const fs::path dir = begin();
    EXPECT_EQ(captureReplayInput(u"", u"masterdata"), u"");
    gSessionClosed = true;
    EXPECT_EQ(captureReplayInput(path, u"masterdata"), path);
    EXPECT_EQ(captureReplayOutput(path, u"shipment_plan"), path);
    EXPECT_TRUE(fs::is_empty(dir / "inputs"));
    EXPECT_TRUE(fs::is_empty(dir / "outputs"));
    gSessionClosed = false;
    EXPECT_EQ(manifestOnDisk()["inputs"], json::array());
}

// Three captures of the same missing input add one entry and one issue. The entry carries no
// bundlePath. A missing output is returned unchanged, leaves outputs empty, and adds no issue.
TEST_F(ReplayCaptureTest, AMissingInputIsRecordedOnce) {
    begin();
    const WStr missing = text(data / "receiver.xlsx");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(captureReplayInput(missing, u"receiver_master"), missing);
    EXPECT_EQ(captureReplayOutput(missing, u"shipment_plan"), missing);  // a missing output is not recorded
    const json m = manifestOnDisk();
    ASSERT_EQ(m["inputs"].size(), 1u);
    EXPECT_EQ(m["inputs"][0]["kind"], "receiver_master");
    EXPECT_EQ(m["inputs"][0]["missing"], true);
    EXPECT_EQ(m["inputs"][0]["originalPath"], fs::weakly_canonical(data / "receiver.xlsx").string());
    EXPECT_FALSE(m["inputs"][0].contains("bundlePath"));
    ASSERT_EQ(m["captureIssues"].size(), 1u);
    EXPECT_EQ(m["captureIssues"][0]["issue"], "missing_input");
    EXPECT_EQ(m["captureIssues"][0]["detail"], fs::weakly_canonical(data / "receiver.xlsx").string());
    EXPECT_EQ(m["captureIncomplete"], true);  // turned by the first issue
    EXPECT_EQ(m["outputs"], json::array());
}

// A plain file named "inputs" makes the copy fail. Unlike a missing input, the entry keeps the
// path exactly as given, not made canonical. The issue detail starts with that path and ": ". The
// blocking file is not overwritten, and gCapturedInputs gains nothing.
TEST_F(ReplayCaptureTest, AFailedCopyIsRecordedAndLeavesNoFile) {
    const fs::path dir = begin();
    fs::remove(dir / "inputs");
    writeText(dir / "inputs", "a file in the way");
    const WStr given = text(data / "masterdata.xlsx");
    EXPECT_EQ(captureReplayInput(given, u"masterdata"), given);
    const json m = manifestOnDisk();
    ASSERT_EQ(m["inputs"].size(), 1u);
    const json& e = m["inputs"][0];
    EXPECT_EQ(e["copyError"], true);
    EXPECT_EQ(e["originalPath"], wstrToUtf8(given));
    EXPECT_FALSE(e["error"].get<std::string>().empty());
    ASSERT_EQ(m["captureIssues"].size(), 1u);
    EXPECT_EQ(m["captureIssues"][0]["issue"], "input_copy_error");
    EXPECT_EQ(m["captureIssues"][0]["detail"].get<std::string>().rfind(wstrToUtf8(given) + ": ", 0), 0u);
    EXPECT_EQ(readText(dir / "inputs"), "a file in the way");
    EXPECT_TRUE(gCapturedInputs.empty());
}

// In the names, each character of the kind outside the accepted set becomes "_", so the three CJK
// characters give three underscores. An empty kind gives "input". The output case, with kind
// "step", is expected as "output_001". Only the last suffix is kept, except a lower-case ".mrwd"
// before it. The serial is the first number with no existing file, here 003.
TEST(ReplayBundleCopyPath, NamesComeFromKindSerialAndSuffix) {
    TestFolder folder;
    struct Case {
        WStr kind;
        bool isOutput;
        std::string source;
        std::string name;
    };
    const Case cases[] = {
        {u"masterdata", false, "data/masterdata.xlsx", "masterdata_001.xlsx"},
        {u"", false, "a.xlsx", "input_001.xlsx"},
        {u"step", true, "a.xlsx", "output_001.xlsx"},
        {u"shipment plan!", false, "a.xls", "shipment_plan__001.xls"},
        {u"装箱图", false, "a.xlsx", "____001.xlsx"},
        {u"shipment_template", false, "h7/template.mrwd.xlsx", "shipment_template_001.mrwd.xlsx"},
        {u"shipment_template", false, "h7/template.mrwd.xls", "shipment_template_001.mrwd.xls"},
        {u"shipment_template", false, "h7/template.MRWD.XLSX", "shipment_template_001.XLSX"},
        {u"k", false, "archive.tar.gz", "k_001.gz"},
        {u"k", false, "README", "k_001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bundleCopyPath(folder.path(), c.kind, c.isOutput, c.source).filename().string(), c.name);
    writeText(folder / "masterdata_001.xlsx", "");
    writeText(folder / "masterdata_002.xlsx", "");
    EXPECT_EQ(bundleCopyPath(folder.path(), u"masterdata", false, "m.xlsx").filename().string(),
              "masterdata_003.xlsx");
}

}  // namespace
