#pragma once
// The "PageChange" and "DisplayEnv" records of replay_log.txt. No host with
// pages or a window runs in this program; the self-tests write them.
//
//   {"v":1[,"stepId":N],"timestamp":T,"type":"PageChange","page":..,"pageTitle":..}
//   {"v":1[,"stepId":N],"timestamp":T,"type":"DisplayEnv","display":{...}}
//
// Each writes its note first (notes need only an open log), then the record
// line (while the setting qReplayLog is on), its input-trace line and the
// manifest's step counters, without a state snapshot. Main thread only.
#include <functional>

#include <nlohmann/json.hpp>

#include "core/wstr.h"

// Note "=== Page [<title>] ===" ("=== 页面 [<title>] ===" for a Chinese
// profile) and the time on a second line; the step counters take the page
// as their label.
void logPageChange(const WStr& page, const WStr& pageTitle);

// At most once per session: collects the display object (the collector
// below); an empty one (null, or without members) writes nothing and leaves
// the record to a later call. Otherwise sets the manifest's "displayEnv",
// notes "<time>: <displayEnvLabel>", writes the record, ends the session's
// start-up phase and marks the record as written.
void logDisplayEnv();

// The display object logDisplayEnv records; displayEnvJson() unless a test
// puts another in. Returns the one it replaces.
using DisplayEnvCollector = std::function<nlohmann::json()>;
DisplayEnvCollector setDisplayEnvCollector(DisplayEnvCollector collector);
