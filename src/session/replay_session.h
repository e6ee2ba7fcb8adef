#pragma once
// The start of the process's replay session. The boot begins it with the
// account's tmp folder text followed by the run stamp; everything the boot
// and the command do afterwards is recorded in the new bundle folder:
//
//   <root>/<replayBundleName>_open/
//       manifest.json  setting.json  session.lock  debug.log  replay_log.txt
//       inputs/  outputs/  shots/  state/
//
// The command-line program never ends its session: the folder keeps "_open"
// and the system drops session.lock when the process ends.
#include <filesystem>

#include "core/wstr.h"

// Begins a new session in a new bundle folder in the parent folder of path
// ("tmp//20250530_081500" gives root "tmp"; a path without a parent gives
// the working folder): resets the session state of an earlier session
// (without a closing record), takes a new gRunStamp, creates the folder with
// its subfolders, writes the manifest and the settings snapshot, takes
// session.lock and opens debug.log and replay_log.txt (both left out of the
// lock and log while gReplayLogOff is set). A folder that cannot be created
// throws std::runtime_error (makeDirectories) and leaves no session open and
// no part of the new folder behind.
//
// The folder is always a new one: when another session (of this or another
// process, started within the same second) holds the name, "-2", "-3" ...
// is added before "_open", so no session ever writes into another's files.
void logOpen(const WStr& path);

// Closes the session.lock of the session (the lock file goes with it);
// nothing when none is held.
void releaseSessionLock();

// Creates a new bundle folder in root (made with its parents) under the
// open name of the session, or with "-2", "-3" ... before "_open" while that
// name, its closed folder or its archive exists. Throws std::runtime_error
// as makeDirectories does when it cannot be created.
std::filesystem::path createBundleFolder(const std::filesystem::path& root);

// A session.lock held on a bundle folder; fd -1 when none is held.
struct BundleLock {
    int fd = -1;
    std::filesystem::path file;
};
// Creates and locks the folder's session.lock; fd -1 when it cannot.
BundleLock lockBundleFolder(const std::filesystem::path& folder);
// Lets the lock go and removes its file; nothing for fd -1.
void unlockBundleFolder(BundleLock& lock);
// The lock becomes the session's lock (the session's earlier one must have
// been released).
void adoptSessionLock(BundleLock lock);

// The boot's name for logOpen.
inline void beginReplaySession(const WStr& path) { logOpen(path); }
