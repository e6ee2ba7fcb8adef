#pragma once
// The end of a replay session. The command-line program never ends the
// session its boot opened; the replay-log benchmark and the tests close
// theirs:
//
//   endReplaySession   the "SessionEnd" record, "sessionStatus" "ended"
//   logClose           (once) SessionEnd unless the session crashed, then
//                      "stepCount", "closedAt" and the final status; the
//                      input trace, debug.log, replay_log.txt and
//                      session.lock are let go; a bundle that did not crash
//                      becomes <closed name>.zip beside the folder (the
//                      folder goes), or, when packing fails, the folder takes
//                      its closed name
//
// After the close gReplayBundleDir names the archive (or the renamed or
// unchanged folder) and every writer is inert until the next session.
// Nothing here throws or reports a failure. Main thread only.
#include <filesystem>

#include "core/wstr.h"

// The "SessionEnd" record with its note, trace line and step counters; the
// manifest's "sessionStatus" "ended" and "sessionEndedAt".
void endReplaySession();
void logClose();
// The session status update of the benchmark and the tests: logClose.
inline void updateReplaySessionStatus() { logClose(); }

// Packs every regular file below the folder except "session.lock" into a
// zip archive at zipPath (entries by their "/"-separated relative paths, in
// ascending byte order), replacing an existing file. False when the folder
// cannot be walked, a file cannot be read, or there is no file to pack.
bool zipBundleFolder(const std::filesystem::path& folder, const std::filesystem::path& zipPath);

// The closed session's folder becomes <closed name>.zip in its parent (the
// folder is removed) or, when packing fails, is renamed to its closed name;
// gReplayBundleDir follows. Nothing while gReplayBundleDir is empty.
void archiveClosedBundle();
