#pragma once
// The manifest's view of where the session stands after each numbered
// record ("stepCount", "lastStepId", "lastRecordType", "lastRecordLabel",
// "lastRecordAt", "lastShipmentId"), and the state snapshots in "state/".
#include <cstdint>
#include <functional>

#include "core/wstr.h"

// The id text of the shipment on the current plan page, empty when there is
// none. The shipment plan registers it; unregistered, no "lastShipmentId".
extern std::function<WStr()> gReplayCurrentShipmentId;

// Nothing while no bundle is open or for step 0. Sets the counters, writes a
// state snapshot when asked, saves the manifest.
void updateReplayStepCounters(const WStr& recordType, const WStr& label, uint32_t stepId, bool withSnapshot);

// Writes "state/<step, 4 digits>_<fileNameSafe(type[_label])>.json" ({"v":1,
// "type":"ReplayState", "recordType", "label", "stepId", "timestamp"}) and
// lists it in the manifest's "states"; returns its bundle path, or empty
// when nothing was written (no bundle, session closed, step 0, qReplayLog
// off, or a failure, which becomes the issue "state_artifact_error").
WStr writeReplayState(const WStr& recordType, const WStr& label, uint32_t stepId);
