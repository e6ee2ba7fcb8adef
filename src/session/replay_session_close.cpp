/*
 * Ends the process's replay session and packs its bundle. logClose runs the steps in order. It
 * writes the SessionEnd record through endReplaySession unless a crash record was written, then
 * the final manifest fields. It then lets go of the input trace, debug log, record log and session
 * lock, and only after that archiveClosedBundle reads, zips and removes the folder. gSessionClosed
 * is set last, and a second logClose returns at once.
 */
#include "session/replay_session_close.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "config/settings.h"
#include "core/clock.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "session/bundle_files.h"
#include "session/debug_log_file.h"
#include "session/input_trace.h"
#include "session/replay_manifest.h"
#include "session/replay_record_log.h"
#include "session/replay_session.h"
#include "session/replay_session_state.h"
#include "session/step_counters.h"
#include "workbook/zip/zip_archive.h"

namespace fs = std::filesystem;

void endReplaySession() {
    const WStr stamp = nowLogStamp();
    // The step id is taken only when the record log exists and qReplayLog is on. Otherwise it is
    // 0, which leaves the counter unchanged and makes updateReplayStepCounters do nothing.
    const bool recordsOn = !gReplayLogPath.empty() && theSettings.ui.qReplayLog.value;
    const uint32_t stepId = recordsOn ? ++gReplayStepCounter : 0;
    writeReplayNoteLines(stamp + u": Session End");
    if (!gReplayBundleDir.empty()) {
        // A manifest that is still null is replaced by an empty object so its keys can be set.
        if (!gReplayManifest.is_object()) gReplayManifest = nlohmann::json::object();
        gReplayManifest["sessionStatus"] = "ended";
        gReplayManifest["sessionEndedAt"] = wstrToUtf8(stamp);
        saveReplayManifest();
    }
    // SessionEnd has no members beyond its head, so the head is closed with "}" directly.
    const WStr line = replayRecordHead(u"SessionEnd", stamp, stepId) + u"}";
    // The trace line is written even when records are off, with step id 0.
    traceRecord(stepId, u"SessionEnd", WStr(), stamp);
    if (recordsOn) writeReplayRecord(wstrToUtf8(line) + "\n");
    updateReplayStepCounters(u"SessionEnd", WStr(), stepId, true);
}

void logClose() {
    // A second call returns here, so the end record, the final fields and the archive happen once.
    if (gSessionClosed) return;
    // After a crash record the session gets no SessionEnd, and the status below becomes "crashed".
    if (!gSessionCrashed) endReplaySession();
    if (!gReplayBundleDir.empty()) {
        if (!gReplayManifest.is_object()) gReplayManifest = nlohmann::json::object();
        // stepCount is written here because endReplaySession's counter update is skipped after a
        // crash or for step id 0.
        gReplayManifest["stepCount"] = gReplayStepCounter;
        gReplayManifest["closedAt"] = wstrToUtf8(nowLogStamp());
        gReplayManifest["sessionStatus"] = gSessionCrashed ? "crashed" : "ended";
        saveReplayManifest();
    }
    closeInputTrace();
    closeDebugLog();
    // Clearing the record-log path makes later record writers take step id 0 and write nothing.
    gReplayLogPath.clear();
    releaseSessionLock();
    // A crashed bundle keeps its folder as it is, without an archive or a rename.
    if (!gSessionCrashed) archiveClosedBundle();
    gSessionClosed = true;
}

bool zipBundleFolder(const fs::path& folder, const fs::path& zipPath) {
    ZipPartMap parts;
    try {
        // Entry names are taken relative to the canonical folder, so a file inputs/a.csv below it
        // becomes "inputs/a.csv".
        const fs::path base = fs::weakly_canonical(folder);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            if (entry.path().filename() == "session.lock") continue;
            const fs::path relative = fs::weakly_canonical(entry.path()).lexically_relative(base);
            std::string bytes;
            // One unreadable file ends the pack with false, so no archive with a missing file is
            // written.
            if (!readFileToString(entry.path(), bytes)) return false;
            parts.emplace(relative.generic_string(), std::move(bytes));
        }
    } catch (const std::exception&) {
        // Any filesystem exception while walking or canonicalising also gives false.
        return false;
    }
    // A folder with no file to pack gives no archive, and archiveClosedBundle then falls back to
    // the rename.
    if (parts.empty()) return false;
    WStr error;
    return zipWriteParts(zipPath, parts, error);
}

void archiveClosedBundle() {
    if (gReplayBundleDir.empty()) return;
    const fs::path folder = pathFromText(gReplayBundleDir);
    const WStr name = pathText(folder.filename());
    const WStr closed = closedBundleName(name);
    const fs::path parent = folder.parent_path();
    const fs::path zipPath = parent / wstrToUtf8(closed + u".zip");
    std::error_code ec;
    if (zipBundleFolder(folder, zipPath)) {
        // The folder is removed only after a successful pack. A failed removal is absorbed by ec,
        // and gReplayBundleDir still moves to the archive.
        fs::remove_all(folder, ec);
        gReplayBundleDir = pathText(zipPath);
        return;
    }
    // When the closed name equals the current one there is nothing to rename, and the folder and
    // gReplayBundleDir stay.
    if (closed == name) return;
    const fs::path renamed = parent / wstrToUtf8(closed);
    fs::rename(folder, renamed, ec);
    // A failed rename leaves gReplayBundleDir on the old folder.
    if (!ec) gReplayBundleDir = pathText(renamed);
}
