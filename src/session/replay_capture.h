#pragma once
// Capture of the files a session reads (inputs) and writes (outputs) into the
// bundle: one copy per distinct content, listed in the manifest's "inputs"
// or "outputs" with its SHA-256 digests. Whatever goes wrong becomes a
// capture issue in the manifest, never an error for the caller.
//
// Capture key: the resolved path, "|" and the SHA-256 of the content (else
// "|" and the last-write ticks, else the path alone); the same unchanged
// file is copied once per session and direction.
#include "core/wstr.h"

// captureReplayFile for an input ("masterdata", "article_master",
// "container_master", "receiver_master", "shipment_template", ...).
WStr captureReplayInput(const WStr& path, const WStr& kind);
// captureReplayFile for an output.
WStr captureReplayOutput(const WStr& path, const WStr& kind);

// Copies the file into "inputs" or "outputs" of the bundle and returns the
// copy's bundle-relative path ("inputs/masterdata_001.xlsx"). Returns the
// path as given, and writes nothing, for an empty path, while no session is
// open or after it was closed; returns it also for a missing file (an input
// is then recorded as missing once) and for a copy that failed (recorded as
// a copy error). Never throws.
WStr captureReplayFile(const WStr& path, const WStr& kind, bool isOutput);

// Appends {"issue", "detail" (when not empty), "observedAt"} to the
// manifest's "captureIssues" and sets "captureIncomplete"; does not save.
// Nothing while no bundle is open.
void addCaptureIssue(const WStr& issue, const WStr& detail);

// The failed-copy entry and the "input_copy_error" / "output_copy_error"
// issue ("<path>: <message>"); saves.
void recordCaptureCopyError(const WStr& path, const WStr& kind, bool isOutput, const WStr& message);
// The missing-input entry and the "missing_input" issue, once per key;
// saves.
void recordMissingInput(const WStr& resolvedPath, const WStr& key, const WStr& kind);
