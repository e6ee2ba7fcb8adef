#pragma once
// Screenshot requests of a replay session: after a UI-operation record the
// session may ask a host to capture its window into
//   shots/<step, at least 4 digits>_<fileNameSafe(type_label)>.png
// listed in the manifest's "shots" as "queued". This program installs no
// screenshot callback, so no request ever gets past its first check here; a
// host (or a test) installs one.
//
// Requests are skipped for operations that do not change the picture and
// while the machine is short of memory (memoryPressureLevel low or
// critical); the first suppression of a session writes one debug-log line
// and the capture issue "shot_suppressed_low_memory". Main thread only.
#include <cstdint>
#include <functional>

#include "core/wstr.h"
#include "session/memory_status.h"

// Takes the full path of the PNG to write; none is installed by the program.
extern std::function<void(const WStr&)> gReplayShotCallback;

// The memory status the rule reads: readMemoryStatus unless a test puts
// another in. Returns the one it replaces.
using ReplayMemoryReader = std::function<MemoryStatus()>;
ReplayMemoryReader setReplayMemoryReader(ReplayMemoryReader reader);

// True when the UI operation gets no screenshot: during the start-up phase
// "UpdateArtFilters", "ToggleOmsDisplay", "ToggleAncDisplay", "NewShipment"
// and "SwitchShipmentPage"; always an op whose name holds "Hover", "Tooltip"
// or "Preview".
bool skipsReplayShot(const WStr& op, bool startupPhase);

// Nothing unless qReplayLog and qReplayLogShots are on, the replay log is
// not off, a bundle is open and not closed, a callback is installed and the
// step id is not 0. Then, at normal memory: "captureShots" true, the "shots"
// entry {recordType, label, stepId, bundlePath, captureMode "queued",
// queuedAt} and a manifest save (a failure there becomes the capture issue
// "shot_manifest_error"), and the callback with the full path in any case.
void requestReplayShot(const WStr& recordType, const WStr& label, int32_t stepId);
