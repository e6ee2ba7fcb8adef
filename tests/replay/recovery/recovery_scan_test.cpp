/*
 * Tests the replay recovery scan, which lists the bundle folders directly under a root and returns
 * its findings as JSON text. The fixture builds bundles in a fresh canonical tmp folder and stamps
 * each replay log's write time, so the tests can control candidate order. The tests parse the
 * report and check which folders qualify, the newest-first order, the limit, the report's members
 * and their order, and the error codes for bad roots and for exceptions thrown during the walk or
 * while appending entries. appendRecoveryCandidate, recoveryLastWriteTick and isRecoverableStatus
 * are also tested on their own. The global account profile is set for each test and restored
 * afterwards.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "core/text.h"
#include "replay/recovery/recovery_scan.h"
#include "selftest/replay_bundle_fixtures.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Converts a path to the WStr form the scan functions take, by way of its UTF-8 spelling.
WStr text(const fs::path& p) { return utf8ToWStr(p.string()); }

// 2025-05-30 06:15:00 UTC as seconds since 1970 and as file-system ticks.
constexpr time_t kBaseSeconds = 1748585700;
constexpr int64_t kBaseTicks = 133930593000000000LL;

void setWriteTime(const fs::path& file, time_t seconds) {
    // Sets both the access time and the modification time to the whole second. A failed ASSERT
    // here ends only this helper, not the calling test.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

class RecoveryScanTest : public testing::Test {
protected:
    // Resets the global profile so that every report carries account "quav" and version "5.4.6".
    void SetUp() override {
        theAccountProfile = AccountProfile();
        theAccountProfile.code = u"quav";
        theAccountProfile.version = u"5.4.6";
        // The root is made canonical because the report gives resolved paths, and the tests
        // compare them to this root as text.
        root = fs::weakly_canonical(folder.path()) / "tmp";
        fs::create_directories(root);
    }
    // A bundle of the status whose replay log was last written at the
    // base time plus the seconds.
    fs::path bundle(const std::string& name, const std::string& status, time_t age = 0) const {
        const fs::path dir = root / name;
        writeRecoveryCandidateBundle(dir, status);
        // The time is stamped after the bundle is written, since writing the log would otherwise
        // move its time to now.
        setWriteTime(dir / "replay_log.txt", kBaseSeconds + age);
        return dir;
    }
    // A max of 0 or -1 lists every candidate, as the first test shows.
    json scan(const WStr& exclude, int32_t max) const {
        return json::parse(wstrToUtf8(scanReplayRecovery(text(root), exclude, max)));
    }
    // Keeps only the folder names, in report order, so the tests can check the order without full
    // paths.
    static std::vector<std::string> names(const json& report) {
        std::vector<std::string> out;
        for (const json& c : report.at("candidates"))
            out.push_back(fs::path(c.at("bundleDir").get<std::string>()).filename().string());
        return out;
    }

    TestFolder folder;
    fs::path root;

private:
    // Members are built in declaration order, so this copies the profile before SetUp changes it
    // and puts it back when the fixture is destroyed.
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
};

// Ages 0, 200 and 100 give the order newest_log (200), middle_log (100), oldest_log (0). With a
// limit of 2, oldest_log is dropped, and candidateCount counts only the listed entries.
TEST_F(RecoveryScanTest, TheNewestCandidatesFirstUpToTheLimit) {
    bundle("oldest_log", "open", 0);
    bundle("newest_log", "crashed", 200);
    bundle("middle_log", "open", 100);
    json r = scan(u"", 2);
    EXPECT_EQ(r.at("candidateCount"), 2);
    EXPECT_EQ(names(r), (std::vector<std::string>{"newest_log", "middle_log"}));
    for (int32_t unbounded : {0, -1}) {
        r = scan(u"", unbounded);
        EXPECT_EQ(names(r), (std::vector<std::string>{"newest_log", "middle_log", "oldest_log"})) << unbounded;
    }
    // Equal times: by folder path, the same on every scan.
    bundle("b_log", "open", 300);
    bundle("a_log", "open", 300);
    // a_log and b_log both stand at 300, newer than newest_log at 200. The tie is broken by path,
    // so a_log comes first, and the limit of 3 cuts middle_log and oldest_log.
    EXPECT_EQ(names(scan(u"", 3)), (std::vector<std::string>{"a_log", "b_log", "newest_log"}));
}

// The rejected folders: a status of "ended", "Open" or a number, a name ending exactly in "_dev",
// a missing log, an unparseable manifest, a plain file, a nested folder and the excluded bundle.
TEST_F(RecoveryScanTest, WhichFoldersAreCandidates) {
    bundle("open_log", "open");
    bundle("crashed_log", "crashed");
    bundle("legacy_日志", "open");
    bundle("ended_log", "ended");
    bundle("capital_log", "Open");
    bundle("quav546_20250530_081500_dev", "crashed");
    bundle("upper_DEV_", "open");  // "_dev" must end the name exactly
    const fs::path current = bundle("Current_Log", "open");
    const fs::path noLog = bundle("no_log", "open");
    fs::remove(noLog / "replay_log.txt");
    const fs::path broken = bundle("broken_log", "open");
    writeText(broken / "manifest.json", "{");
    const fs::path noStatus = bundle("no_status", "open");
    writeText(noStatus / "manifest.json", R"({"sessionStatus":1})");
    writeText(root / "file_log", "not a folder");
    // A bundle one level down is not looked at.
    bundle("parent/nested_log", "open");
    // The running bundle in another spelling: other case, "\" separators.
    const WStr exclude = text(current.parent_path()) + u"\\CURRENT_LOG";
    const json r = scan(exclude, 10);
    std::vector<std::string> found = names(r);
    // Sorting gives a fixed order to compare against, whatever the rule for breaking ties among
    // these equal times.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"crashed_log", "legacy_日志", "open_log", "upper_DEV_"}));
    EXPECT_EQ(r.at("candidateCount"), 4);
    // The excluded path is echoed resolved and with "/" separators, but in the caller's case
    // rather than the folder's.
    EXPECT_EQ(r.at("excludeBundleDir"), (root / "CURRENT_LOG").string());
    // Rejected folders are skipped silently and add no errors.
    EXPECT_EQ(r.at("errors"), json::array());
}

TEST_F(RecoveryScanTest, ALockHeldByALiveSessionHidesTheBundle) {
    const fs::path dir = bundle("open_log", "open");
    const int fd = ::open((dir / "session.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // An exclusive lock that cannot wait, held as a live session holds it.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(scan(u"", 10).at("candidateCount"), 0);
    ::close(fd);  // the session's process has ended
    // The lock file still exists, so only the lock being held hides the bundle.
    EXPECT_EQ(scan(u"", 10).at("candidateCount"), 1);
}

TEST_F(RecoveryScanTest, TheReportsMembersAndTheirOrder) {
    bundle("open_log", "open");
    // The root is passed as ".../tmp/../tmp" to show that scanRoot is reported resolved.
    const std::string raw = wstrToUtf8(scanReplayRecovery(text(folder.path()) + u"/tmp/../tmp", u"", 10));
    std::vector<std::string> keys;
    // ordered_json keeps the members in the order the text lists them, which turns out to be
    // alphabetical.
    const nlohmann::ordered_json inTextOrder = nlohmann::ordered_json::parse(raw);
    for (const auto& member : inTextOrder.items()) keys.push_back(member.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"candidateCount", "candidates", "errors", "excludeBundleDir", "scanRoot",
                                              "type", "v"}));
    const json r = json::parse(raw);
    // Equality with dump() means the text is compact and its keys are sorted, which is the default
    // object order in nlohmann::json.
    EXPECT_EQ(raw, r.dump());
    EXPECT_EQ(r.at("scanRoot"), root.string());
    EXPECT_EQ(r.at("excludeBundleDir"), "");
    EXPECT_EQ(r.at("type"), "ReplayRecoveryCandidates");
    EXPECT_EQ(r.at("v"), 1);
}

TEST_F(RecoveryScanTest, AnEmptyOrMissingRootEndsAtOnce) {
    // On an empty root the exclude path is echoed unresolved and candidateCount is left out.
    json r = json::parse(wstrToUtf8(scanReplayRecovery(u"", u"x/y", 10)));
    EXPECT_EQ(r, json::parse(R"({"candidates":[],"errors":["search_root_empty"],"excludeBundleDir":"x/y",)"
                             R"("scanRoot":"","type":"ReplayRecoveryCandidates","v":1})"));
    const WStr missing = text(root) + u"/../no/such";
    r = json::parse(wstrToUtf8(scanReplayRecovery(missing, u"x/y", 10)));
    EXPECT_EQ(r.at("errors"), json::array({"search_root_missing"}));
    // A missing root is still reported resolved.
    EXPECT_EQ(r.at("scanRoot"), (root.parent_path() / "no" / "such").string());
    EXPECT_EQ(r.at("excludeBundleDir"), "x/y");
    EXPECT_FALSE(r.contains("candidateCount"));
    // A file is no root either.
    writeText(root / "file", "x");
    r = json::parse(wstrToUtf8(scanReplayRecovery(text(root / "file"), u"", 10)));
    EXPECT_EQ(r.at("errors"), json::array({"search_root_missing"}));
}

TEST_F(RecoveryScanTest, ACandidateEntryCopiesOnlyTheManifestsMembersOfTheirType) {
    const fs::path dir = bundle("open_log", "open");
    json manifest = makeReplayTestManifest("");
    addOrderInputToManifest(manifest);
    manifest["sessionStatus"] = "crashed";
    manifest["sessionId"] = "20250530_081500";
    manifest["createdAt"] = "2025-05-30_08:15:00";
    manifest["crashedAt"] = "2025-05-30_08:20:00";
    manifest["closedAt"] = 7;           // not a text: left out
    manifest["lastRecordAt"] = nullptr;  // likewise
    manifest["stepCount"] = "2";         // not a whole number: left out
    writeText(dir / "manifest.json", manifest.dump());
    json r = scan(u"", 10);
    ASSERT_EQ(r.at("candidateCount"), 1);
    json entry = r.at("candidates").at(0);
    // The compatibility report is taken out before comparing, and its outcome and message are
    // checked as copies at the entry's top level.
    const json compatibility = entry.at("compatibility");
    entry.erase("compatibility");
    const fs::path resolved = fs::weakly_canonical(dir);
    // lastWriteTick equals kBaseTicks because the log has age 0. Account and version come from the
    // profile, not the manifest, and stepCount is absent because "2" is text.
    json expected = {{"bundleDir", resolved.string()},
                     {"replayFile", (resolved / "replay_log.txt").string()},
                     {"lastWriteTick", kBaseTicks},
                     {"sessionStatus", "crashed"},
                     {"sessionId", "20250530_081500"},
                     {"createdAt", "2025-05-30_08:15:00"},
                     {"crashedAt", "2025-05-30_08:20:00"},
                     {"account", "quav"},
                     {"accountVersion", "5.4.6"},
                     {"appTitle", manifest.at("appTitle")},
                     {"outcome", "verifiedRecoveryReady"},
                     {"message", compatibility.at("message")}};
    EXPECT_EQ(entry, expected);
    EXPECT_EQ(compatibility.at("outcome"), "verifiedRecoveryReady");
    EXPECT_EQ(compatibility.at("sourceReplayFile"), (resolved / "replay_log.txt").string());
    // A whole number of steps is kept, signed or not.
    manifest["stepCount"] = -3;
    writeText(dir / "manifest.json", manifest.dump());
    EXPECT_EQ(scan(u"", 10).at("candidates").at(0).at("stepCount"), -3);
}

// These three report makers return unparseable text, throw, and return an outcome that is not
// text.
WStr unreadableReport(const WStr&) { return u"{\"outcome\":"; }
WStr failingReport(const WStr&) { throw std::runtime_error("no report"); }
WStr bareReport(const WStr&) { return u"{\"outcome\":1}"; }

TEST_F(RecoveryScanTest, ACandidateWhoseReportFailsIsStillListed) {
    // An array manifest gives no members to copy, so the entry holds only the paths, the tick and
    // the report's outcome.
    RecoveryCandidate candidate;
    candidate.bundleDir = root / "b";
    candidate.replayFile = root / "b" / "replay_log.txt";
    candidate.manifest = json::array();
    candidate.lastWriteTick = 5;
    for (CompatibilityReportMaker maker : {unreadableReport, failingReport}) {
        json candidates = json::array();
        appendRecoveryCandidate(candidates, candidate, maker);
        // Both failures give the same fixed outcome and message, and no compatibility member.
        EXPECT_EQ(candidates, json::parse("[{\"bundleDir\":\"" + (root / "b").string() + "\",\"replayFile\":\"" +
                                          (root / "b" / "replay_log.txt").string() +
                                          "\",\"lastWriteTick\":5,\"outcome\":\"unsupportedBundle\","
                                          "\"message\":\"Compatibility report failed.\"}]"));
    }
    // A report without text members gives the entry none.
    json candidates = json::array();
    appendRecoveryCandidate(candidates, candidate, bareReport);
    // The parsed report is kept as given, but a member that is not text is not copied up.
    EXPECT_EQ(candidates.at(0).at("compatibility"), json::parse(R"({"outcome":1})"));
    EXPECT_FALSE(candidates.at(0).contains("outcome"));
    EXPECT_FALSE(candidates.at(0).contains("message"));
}

// Ages 3, 2 and 1 give the order a_log, b_log, c_log.
TEST_F(RecoveryScanTest, AFailureWhileAppendingKeepsTheEntriesBeforeIt) {
    bundle("a_log", "open", 3);
    bundle("b_log", "open", 2);
    bundle("c_log", "open", 1);
    int calls = 0;
    const auto failSecond = [&calls](json& candidates, const RecoveryCandidate& candidate) {
        if (++calls == 2) throw std::runtime_error("disk went away");
        appendRecoveryCandidate(candidates, candidate);
    };
    // The second call, for b_log, throws, so the scan stops: c_log is never appended, a_log stays,
    // and the exception's text is recorded.
    json r = json::parse(wstrToUtf8(scanReplayRecoveryWith(text(root), u"", 0, failSecond)));
    EXPECT_EQ(r.at("candidateCount"), 1);
    EXPECT_EQ(names(r), (std::vector<std::string>{"a_log"}));
    EXPECT_EQ(r.at("errors"), json::array({"candidate_scan_exception"}));
    EXPECT_EQ(r.at("exception"), "disk went away");
    // Something that is no standard exception leaves no message.
    const auto throwInt = [](json&, const RecoveryCandidate&) { throw 5; };
    // This throws on the first call, so no entry is kept.
    r = json::parse(wstrToUtf8(scanReplayRecoveryWith(text(root), u"", 0, throwInt)));
    EXPECT_EQ(r.at("candidateCount"), 0);
    EXPECT_EQ(r.at("errors"), json::array({"candidate_scan_exception"}));
    EXPECT_FALSE(r.contains("exception"));
}

// Every descriptor the process may open is taken, so the root's listing
// cannot be opened; they are given back when the scope ends.
class DescriptorsExhausted {
public:
    // Opens /dev/null until open fails, which happens once the process's descriptor limit is
    // reached.
    DescriptorsExhausted() {
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0) break;
            held_.push_back(fd);
        }
    }
    ~DescriptorsExhausted() {
        for (int fd : held_) ::close(fd);
    }

private:
    // The descriptors held open for the object's lifetime.
    std::vector<int> held_;
};

TEST_F(RecoveryScanTest, AFailureDuringTheWalkLeavesNoCandidates) {
    bundle("a_log", "open");
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit low = saved;
    // Caps the limit at 4096 so the exhausting loop stays short.
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 4096);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    WStr text1;
    {
        DescriptorsExhausted exhausted;
        text1 = scanReplayRecovery(text(root), u"", 10);
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    const json r = json::parse(wstrToUtf8(text1));
    EXPECT_EQ(r.at("errors"), json::array({"candidate_scan_exception"}));
    EXPECT_TRUE(r.at("exception").is_string());
    // The walk fails as a whole, so a_log is not listed even though it qualifies.
    EXPECT_EQ(r.at("candidates"), json::array());
    EXPECT_EQ(r.at("candidateCount"), 0);
}

TEST(RecoveryLastWriteTick, TheLogsTimeElseTheManifestsElseZero) {
    TestFolder folder;
    writeText(folder / "replay_log.txt", "");
    writeText(folder / "manifest.json", "{}");
    setWriteTime(folder / "replay_log.txt", kBaseSeconds);
    setWriteTime(folder / "manifest.json", kBaseSeconds + 1);
    EXPECT_EQ(recoveryLastWriteTick(folder.path(), folder / "replay_log.txt"), kBaseTicks);
    // With the log gone, the manifest's time one second later is used: 10,000,000 ticks above the
    // base, so one tick is 100 ns.
    EXPECT_EQ(recoveryLastWriteTick(folder.path(), folder / "gone.txt"), kBaseTicks + 10000000);
    // With neither file present, the tick is 0.
    EXPECT_EQ(recoveryLastWriteTick(folder / "none", folder / "gone.txt"), 0);
}

TEST(IsRecoverableStatus, OpenAndCrashedExactly) {
    for (const char* status : {"open", "crashed"}) EXPECT_TRUE(isRecoverableStatus(status)) << status;
    // The match is exact: case, trailing spaces and other words are all rejected.
    for (const char* status : {"ended", "Open", "CRASHED", "open ", "", "closed"})
        EXPECT_FALSE(isRecoverableStatus(status)) << status;
}

}  // namespace
