/*
 * Forks a replay bundle at a step into a new sibling folder and moves the running session over to
 * it. logForkBundle reads the source manifest and log, then creates and locks the new folder. It
 * copies the captured inputs, the state files numbered 1 to step and the settings file, writes the
 * cut log from forkedLogText and rewrites the manifest through editForkManifest. Only then does it
 * switch the input trace, the session globals and the session lock to the fork. armReplayFork only
 * stores a request in gPendingFork.
 */
#include "session/replay_fork.h"

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "core/clock.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "session/bundle_files.h"
#include "session/bundle_paths.h"
#include "session/input_trace.h"
#include "session/replay_manifest.h"
#include "session/replay_session.h"
#include "session/replay_session_state.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The step id of a log line: its "stepId" when the line is a JSON object
// whose "stepId" is an integer, else 0 (notes and unreadable lines).
uint32_t lineStepId(const std::string& line) {
    // Parsing without exceptions turns a comment line ("# ...") or broken JSON into a discarded
    // value, which is not an object, so it yields 0.
    const json parsed = json::parse(line, nullptr, false);
    if (!parsed.is_object()) return 0;
    const auto it = parsed.find("stepId");
    if (it == parsed.end()) return 0;
    // Unsigned is tested first because an unsigned number also reports is_number_integer.
    if (it->is_number_unsigned()) return static_cast<uint32_t>(it->get<uint64_t>());
    if (it->is_number_integer()) return static_cast<uint32_t>(it->get<int64_t>());
    return 0;
}

// The source log's lines up to the first whose step id passes the step.
std::string forkedLogText(const std::string& source, uint32_t step) {
    // The fork's log always begins with the byte-order mark, whether or not the source had one.
    std::string out = "\xEF\xBB\xBF";
    // A leading mark in the source is skipped so it does not end up inside the first copied line.
    size_t start = source.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (start < source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string::npos) end = source.size();
        std::string line = source.substr(start, end - start);
        // On the last line end equals the size, so start becomes size + 1 and the loop ends.
        start = end + 1;
        // CRLF lines are written back with "\n" only, and blank lines are dropped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // Notes carry id 0, so they are kept up to the cut. The first record past the step drops
        // it and everything after it, notes included. With step 3 and ids 1, 0, 3, 0, 4, 0, the
        // first five lines are read, the first four are kept, and the stop comes at 4.
        if (lineStepId(line) > step) break;
        out += line;
        out += '\n';
    }
    return out;
}

// The decimal number a file name begins with (0 without digits).
unsigned long leadingNumber(const fs::path& name) {
    // strtoul reads digits up to the first other character: "12_x.json" gives 12, and "abc.json"
    // gives 0.
    return std::strtoul(name.string().c_str(), nullptr, 10);
}

// Copies regular files whose name begins with a number from 1 to step, without subfolders. A
// single failed copy is passed over and the loop goes on.
void copyStateUpTo(const fs::path& from, const fs::path& to, uint32_t step) {
    std::error_code ec;
    if (!fs::is_directory(from, ec)) return;
    // Iteration stops at the first error the directory iterator reports.
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const unsigned long n = leadingNumber(it->path().filename());
        // With step 5, "3.json" is copied, while "7.json" and "notes.txt" (number 0) are not.
        if (n < 1 || n > step) continue;
        std::error_code copyError;
        fs::copy_file(it->path(), to / it->path().filename(), fs::copy_options::overwrite_existing, copyError);
    }
}

// The copied manifest takes the fork's identity, open status and a step count equal to step. It
// drops the "inputTrace" path and keeps only "states" entries whose integer stepId is at most
// step.
void editForkManifest(json& manifest, const fs::path& source, uint32_t step) {
    manifest["sessionId"] = gRunStamp;
    manifest["sessionStatus"] = "open";
    const std::string now = wstrToUtf8(nowLogStamp());
    manifest["createdAt"] = now;
    manifest["lastRecordAt"] = now;
    manifest["stepCount"] = step;
    // Only the source folder's name is stored, not its full path.
    manifest["forkedFrom"] = wstrToUtf8(pathText(source.filename()));
    manifest["forkedAtStep"] = step;
    auto paths = manifest.find("paths");
    if (paths != manifest.end() && paths->is_object()) paths->erase("inputTrace");
    auto states = manifest.find("states");
    if (states != manifest.end() && states->is_array()) {
        json kept = json::array();
        for (const json& entry : *states) {
            if (!entry.is_object()) continue;
            const auto id = entry.find("stepId");
            // is_number_integer also holds for unsigned values, so both kinds get past this test.
            if (id == entry.end() || !id->is_number_integer()) continue;
            const uint32_t n = id->is_number_unsigned() ? static_cast<uint32_t>(id->get<uint64_t>())
                                                        : static_cast<uint32_t>(id->get<int64_t>());
            if (n <= step) kept.push_back(entry);
        }
        *states = std::move(kept);
    }
}

}  // namespace

WStr logForkBundle(const WStr& sourceLog, uint32_t step) {
    // folder and lock live outside the try so the catch can unlock and remove whatever was
    // created.
    fs::path folder;
    BundleLock lock;
    try {
        // source is the folder that holds the log, so the fork is created in that folder's parent,
        // beside the source.
        const fs::path source = pathFromText(sourceLog).parent_path();
        json manifest;
        // Nothing exists yet and no global has changed, so a plain return is enough.
        if (!loadJsonFile(source / "manifest.json", manifest)) return WStr();

        // The stamp is changed before the folder exists and is not restored on failure;
        // editForkManifest later writes it as "sessionId".
        gRunStamp = nowCompactStamp();
        folder = createBundleFolder(source.parent_path());
        // If the lock cannot be taken, lock stays empty and the fork goes on without one;
        // unlockBundleFolder then does nothing.
        lock = lockBundleFolder(folder);
        for (const char* sub : {"inputs", "outputs", "shots", "state"}) makeDirectories(folder / sub);

        std::string log;
        // Throwing sends control to the catch, which removes the half-built folder.
        if (!readFileToString(source / "replay_log.txt", log)) throw std::runtime_error("source log");
        const fs::path newLog = folder / "replay_log.txt";
        if (!writeFileBytes(newLog, forkedLogText(log, step), false)) throw std::runtime_error("fork log");

        std::error_code ec;
        // All captured inputs are copied whatever the step, and copy errors are only recorded in
        // ec.
        if (fs::is_directory(source / "inputs", ec))
            fs::copy(source / "inputs", folder / "inputs",
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        copyStateUpTo(source / "state", folder / "state", step);

        const auto paths = manifest.find("paths");
        // The default matches the "settings" path that writeReplayManifest gives a new session.
        std::string settingsName = "setting.json";
        if (paths != manifest.end() && paths->is_object()) {
            const auto named = paths->find("settings");
            if (named != paths->end() && named->is_string()) settingsName = named->get<std::string>();
        }
        if (fs::exists(source / settingsName, ec)) {
            std::error_code copyError;
            fs::copy_file(source / settingsName, folder / settingsName, fs::copy_options::overwrite_existing,
                          copyError);
        } else if (paths != manifest.end() && paths->is_object()) {
            paths->erase("settings");
        }

        editForkManifest(manifest, source, step);

        // The mark goes into the earlier session's trace, which is then closed before the bundle
        // directory changes.
        traceMark(u"fork " + pathText(folder.filename()));
        closeInputTrace();

        // The bundle directory is set before openInputTrace, in the same order logOpen uses.
        gReplayBundleDir = pathText(folder);
        openInputTrace();
        gReplayManifest = std::move(manifest);
        gReplayLogPath = pathText(newLog);
        // takeStepId pre-increments, so the next record after a fork at step 7 gets id 8.
        gReplayStepCounter = step;
        gSessionClosed = false;
        gSessionCrashed = false;
        // saveReplayManifest needs both gReplayBundleDir and a session that is not closed, so it
        // runs only after both are set.
        saveReplayManifest();

        // The earlier session's lock and its lock file go before the fork's lock becomes the
        // session lock.
        releaseSessionLock();
        adoptSessionLock(lock);
        return gReplayLogPath;
    } catch (...) {
        // A fork that failed leaves nothing of itself behind.
        unlockBundleFolder(lock);
        if (!folder.empty()) {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
        return WStr();
    }
}

void armReplayFork(const WStr& sourceLog, uint32_t step) {
    // Arming again replaces any earlier request.
    gPendingFork.armed = true;
    gPendingFork.sourceLog = sourceLog;
    gPendingFork.step = step;
}
