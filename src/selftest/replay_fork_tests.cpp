/*
 * Builds small source bundles on disk and checks the fork and leftover-sweep functions against the
 * files they leave behind. The helpers in the anonymous namespace write a source bundle's pieces:
 * a log of up to four numbered steps, one state file per step, and a manifest whose step count,
 * settings path and states list each test chooses. Each test then calls logForkBundle,
 * armReplayFork or archiveLeftoverBundles and reads back logs, folders and manifests. Four tests
 * open or take over a live log and call logClose at their end, so the next test starts with no log
 * open.
 */
#include "selftest/replay_fork_tests.h"

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/wstr.h"
#include "platform/path_text.h"
#include "replay/recovery/leftover_bundles.h"
#include "session/replay_fork.h"
#include "session/replay_session.h"
#include "session/replay_session_close.h"
#include "session/replay_session_state.h"
#include "session/ui_op_record.h"
#include "selftest/input_trace_session.h"
#include "selftest/replay_bundle_fixtures.h"
#include "selftest/test_files.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Plain substring search on the file's bytes; with logs of at most four steps, a search for
// "\"stepId\":1" cannot be met by a two-digit step id.
bool holds(const std::string& bytes, const std::string& text) { return bytes.find(text) != std::string::npos; }

// The source bundle's log: the first `count` of its four lines.
void writeSourceLog(const fs::path& source, int count) {
    // The op letters let a test tell source steps apart after a fork: op B is source step 3, which
    // testLogArmForkConsumedOnFirstEdit expects to be dropped.
    const std::vector<WStr> all = {
        u"{\"type\":\"SessionStart\",\"stepId\":1}",
        u"{\"type\":\"UiOp\",\"op\":\"A\",\"stepId\":2}",
        u"{\"type\":\"UiOp\",\"op\":\"B\",\"stepId\":3}",
        u"{\"type\":\"UiOp\",\"op\":\"C\",\"stepId\":4}",
    };
    // count is expected in 0..4 and keeps that many lines from the top; the callers pass 2, 3 or
    // 4.
    writeReplayTempFile(source / "replay_log.txt", std::vector<WStr>(all.begin(), all.begin() + count));
}

// Writes one state file per step from 1 to last, each holding only its stepId; the %04d pad turns
// n = 2 into 0002_UiOp.json, the exact name the fork test looks for.
void writeStateSidecars(const fs::path& source, int last) {
    for (int n = 1; n <= last; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "%04d_UiOp.json", n);
        writeJsonTempFile(source / "state" / name, json{{"stepId", n}});
    }
}

// paths.settings names setting.json whenever asked, whether or not that file exists, which is how
// the dangling-settings test is set up; states holds one {stepId:n} per state and is left out at
// 0. For example sourceManifest(4, true, 4) lists four states, which a fork at step 2 should trim
// to two.
json sourceManifest(int stepCount, bool withSettingsPath, int states) {
    json manifest = json::object();
    manifest["bundleVersion"] = "1.1";
    manifest["account"] = "h70";
    manifest["sessionStatus"] = "ended";
    manifest["stepCount"] = stepCount;
    if (withSettingsPath) manifest["paths"] = json{{"settings", "setting.json"}};
    if (states > 0) {
        json list = json::array();
        for (int n = 1; n <= states; ++n) list.push_back(json{{"stepId", n}});
        manifest["states"] = std::move(list);
    }
    return manifest;
}

// create_directories also makes missing parents, so passing source/"inputs" creates source itself.
void makeFolders(const std::vector<fs::path>& folders) {
    for (const fs::path& folder : folders) fs::create_directories(folder);
}

// logForkBundle returns the fork's log path; its parent is the fork folder, so
// <fork>/replay_log.txt gives <fork>.
fs::path forkFolderOf(const WStr& forkLog) { return pathFromText(forkLog).parent_path(); }

}  // namespace

// Four crashed "_open" bundles: two plain leftovers, one passed as the live bundle to exclude, and
// one inside a run_dev folder. Only the two plain ones should be packed, each into a zip named
// without the "_open" suffix.
void testZipLeftoverOpenBundles() {
    const fs::path root = "zip_leftover_open_test";
    // Clearing first keeps files from an earlier failed run out of the sweep.
    fs::remove_all(root);
    fs::create_directories(root);
    try {
        writeCrashedTestBundle(root, u"zodivu_a_open");
        writeCrashedTestBundle(root, u"zodivu_b_open");
        const fs::path live = writeCrashedTestBundle(root, u"zodivu_live_open");
        writeCrashedTestBundle(root, u"run_dev/inner_open");
        archiveLeftoverBundles(pathText(root), pathText(live));
        expectTrue(!fs::exists(root / "zodivu_a_open"), "leftover _open bundle 1 folder should be removed");
        expectTrue(fs::exists(root / "zodivu_a.zip"), "leftover _open bundle 1 should be zipped");
        expectTrue(!fs::exists(root / "zodivu_b_open"), "leftover _open bundle 2 folder should be removed");
        expectTrue(fs::exists(root / "zodivu_b.zip"), "leftover _open bundle 2 should be zipped");
        expectTrue(fs::exists(root / "zodivu_live_open"), "the excluded live bundle should be left untouched");
        expectTrue(fs::exists(root / "run_dev" / "inner_open"),
                   "an _open bundle inside a _dev tree should be skipped");
    } catch (...) {
        // The error_code overload keeps a failed cleanup from replacing the check's exception,
        // which the throw then passes on.
        std::error_code ec;
        fs::remove_all(root, ec);
        throw;
    }
    fs::remove_all(root);
}

// Nothing is excluded here (empty WStr), so only the lock held by the running session keeps its
// bundle from being swept.
void testZipLeftoverSkipsLiveLockedBundle() {
    withInputTraceTestSession("zip_leftover_live_lock_test", [](const fs::path& root) {
        fs::create_directories(root);
        beginReplaySession(pathText(root / "inst" / "session"));
        const fs::path bundle = pathFromText(replayBundleDir());
        expectTrue(fs::exists(bundle / "replay_log.txt"), "live bundle has a replay log");
        archiveLeftoverBundles(pathText(root), WStr());
        expectTrue(fs::exists(bundle), "a concurrent live (locked) bundle must NOT be deleted");
        expectTrue(fs::exists(bundle / "replay_log.txt"), "live bundle contents intact");
        updateReplaySessionStatus();
    });
}

// Forks a four-step source at step 2 and checks the log lines, the input and state copies, the
// manifest, and that the next recorded operation lands in the fork.
void testLogForkBundleSeedsPrefix() {
    withInputTraceTestSession("log_fork_test", [](const fs::path& root) {
        const fs::path source = root / "source_log";
        makeFolders({source / "inputs", source / "state"});
        createTempFile(pathText(source / "inputs" / "order.xlsx"));
        writeSourceLog(source, 4);
        writeStateSidecars(source, 4);
        createTempFile(pathText(source / "setting.json"));
        writeJsonTempFile(source / "manifest.json", sourceManifest(4, true, 4));

        // An empty result means no fork was made; every later check reads the returned path.
        const WStr forkLog = logForkBundle(pathText(source / "replay_log.txt"), 2);
        expectTrue(!forkLog.empty(), "logForkBundle should return the new replay_log path");
        const std::string log = readTestFileBytes(pathFromText(forkLog));
        expectTrue(holds(log, "\"stepId\":1"), "fork keeps step 1");
        expectTrue(holds(log, "\"stepId\":2"), "fork keeps step 2");
        expectTrue(!holds(log, "\"stepId\":3"), "fork drops step 3");
        expectTrue(!holds(log, "\"stepId\":4"), "fork drops step 4");

        const fs::path fork = forkFolderOf(forkLog);
        expectTrue(fs::exists(fork / "inputs" / "order.xlsx"), "fork copies inputs");
        expectTrue(fs::exists(fork / "state" / "0002_UiOp.json"), "fork copies state 2");
        expectTrue(!fs::exists(fork / "state" / "0003_UiOp.json"), "fork drops state 3");

        // The manifest must show the fork point: stepCount and forkedAtStep both 2, a forkedFrom
        // entry, and the four-entry states list cut to two.
        const json manifest = readJsonFile(fork / "manifest.json");
        expectTrue(manifest.at("stepCount").get<int64_t>() == 2, "fork manifest stepCount == 2");
        expectTrue(manifest.at("forkedAtStep").get<int64_t>() == 2, "fork manifest forkedAtStep == 2");
        expectTrue(manifest.is_object() && manifest.contains("forkedFrom"), "fork manifest records forkedFrom");
        expectTrue(manifest.contains("states") && manifest["states"].size() == 2, "fork manifest trims states to 2");
        expectTrue(fs::exists(fork / "setting.json"), "fork copies the source settings snapshot");
        expectTrue(manifest.contains("paths") && manifest["paths"].contains("settings"),
                   "fork manifest keeps paths.settings when the snapshot was copied");

        // After the fork the fork log is the live one, so this operation must append there as step
        // 3, right after the two kept steps.
        logUiOp(u"NewOp", u"{\"x\":1}", u"New", u"New");
        expectTrue(holds(readTestFileBytes(pathFromText(forkLog)), "\"stepId\":3"),
                   "live edit appends as step 3 into the fork");
        logClose();
    });
}

// The source manifest names setting.json but the file is never written, so the fork must neither
// create that file nor keep the key.
void testLogForkBundleDropsDanglingSettings() {
    withInputTraceTestSession("log_fork_dangling_settings_test", [](const fs::path& root) {
        const fs::path source = root / "source_log";
        makeFolders({source / "state"});
        writeSourceLog(source, 2);
        writeJsonTempFile(source / "manifest.json", sourceManifest(2, true, 0));

        const WStr forkLog = logForkBundle(pathText(source / "replay_log.txt"), 2);
        expectTrue(!forkLog.empty(), "logForkBundle should return the new replay_log path");
        const fs::path fork = forkFolderOf(forkLog);
        expectTrue(!fs::exists(fork / "setting.json"), "no settings file is fabricated");
        const json manifest = readJsonFile(fork / "manifest.json");
        // Each level is checked before it is read, since a manifest with no paths object at all
        // also passes.
        if (manifest.contains("paths") && manifest["paths"].is_object() && manifest["paths"].contains("settings"))
            throw std::runtime_error("fork manifest drops the dangling paths.settings key");
        logClose();
    });
}

// logOpen first opens a startup bundle that holds the session lock; the fork must take that lock
// over.
void testLogForkTransfersLiveLock() {
    withInputTraceTestSession("log_fork_lock_transfer_test", [](const fs::path& root) {
        const fs::path source = root / "source_log";
        makeFolders({source / "state"});
        logOpen(pathText(root / "inst" / "session"));
        const fs::path startup = pathFromText(replayBundleDir());
        expectTrue(fs::exists(startup / "replay_log.txt"), "startup bundle opened");
        writeSourceLog(source, 2);
        writeJsonTempFile(source / "manifest.json", sourceManifest(2, false, 0));

        const WStr forkLog = logForkBundle(pathText(source / "replay_log.txt"), 2);
        expectTrue(!forkLog.empty(), "fork created");
        // With nothing excluded, the sweep keeps the fork only because of its lock, and the
        // startup bundle's lock file must already be gone.
        archiveLeftoverBundles(pathText(root), WStr());
        expectTrue(fs::exists(forkFolderOf(forkLog)), "the active fork keeps the transferred lock and is NOT deleted");
        expectTrue(!fs::exists(startup / "session.lock"), "the abandoned startup bundle's lock is released");
        logClose();
    });
}

// Arming names only the source log and the fork step; the first logged operation makes the fork,
// and later ones keep writing to it.
void testLogArmForkConsumedOnFirstEdit() {
    withInputTraceTestSession("log_arm_fork_test", [](const fs::path& root) {
        const fs::path source = root / "source_log";
        makeFolders({source / "inputs", source / "state"});
        createTempFile(pathText(source / "inputs" / "order.xlsx"));
        writeSourceLog(source, 3);
        writeStateSidecars(source, 3);
        writeJsonTempFile(source / "manifest.json", sourceManifest(3, false, 0));

        armReplayFork(pathText(source / "replay_log.txt"), 2);
        // Only source_log exists under root at this point, so exactly one folder shows that arming
        // wrote nothing to disk.
        size_t folders = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(root))
            if (entry.is_directory()) ++folders;
        expectTrue(folders == 1, "arming must not create the fork bundle yet");

        // This first edit is what makes the fork and switches the live bundle to it.
        logUiOp(u"NewOp", u"{\"x\":1}", u"New", u"New");
        const fs::path live = pathFromText(replayBundleDir());
        expectTrue(live != source, "first edit switches the active bundle to the fork");
        const std::string first = readTestFileBytes(live / "replay_log.txt");
        expectTrue(holds(first, "\"stepId\":1"), "fork keeps step 1");
        expectTrue(holds(first, "\"stepId\":2"), "fork keeps step 2");
        // Op B was source step 3, after the fork point, so it must be gone.
        expectTrue(!holds(first, "\"op\":\"B\""), "fork drops source step 3");
        expectTrue(holds(first, "\"op\":\"NewOp\""), "first edit appends into the fork");
        expectTrue(holds(first, "\"stepId\":3"), "first edit appends as step 3");

        // Step numbering goes on from the fork: two kept steps, then 3 and 4.
        logUiOp(u"NewOp2", u"{\"x\":2}", u"New2", u"New2");
        expectTrue(pathFromText(replayBundleDir()) == live, "second edit stays in the fork");
        const std::string second = readTestFileBytes(live / "replay_log.txt");
        expectTrue(holds(second, "\"op\":\"NewOp2\""), "second edit appends into the fork");
        expectTrue(holds(second, "\"stepId\":4"), "second edit appends as step 4");
        logClose();
    });
}
