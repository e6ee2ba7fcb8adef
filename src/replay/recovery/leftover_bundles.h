#pragma once
// The sweep of bundles left open by processes that ended without closing
// their session (every command-line run, and any process that died): each
// such "_open" folder below a root that no live session holds is packed
// into <closed name>.zip beside it and removed.
//
// A candidate is a folder whose name is longer than "_open" and ends with it,
// holding "manifest.json" and "replay_log.txt", that is not the live bundle
// of this process and whose session.lock no live session holds. Folders
// ending with "_dev" are neither packed nor looked into, nor is anything
// below a candidate; links are passed over (never entered, never packed).
// An existing archive of that name is never overwritten: its folder stays.
// Candidates are packed in the order of their paths, so runs repeat.
// Nothing here throws or reports a failure; a bundle that fails to pack
// stays as it is. Main thread only.
#include "core/wstr.h"

void archiveLeftoverBundles(const WStr& root, const WStr& liveBundle);
