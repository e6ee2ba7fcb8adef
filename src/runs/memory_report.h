#pragma once
// The memory report: an estimate of what the solver's process-wide masters
// and memos hold, from their entry counts and fixed per-entry sizes (a model,
// not a measurement; the DPP memo is left out, CacheSnap shows it). The
// report adds the structures' figures in 64 bits; a structure whose own
// estimate is 32-bit counts in 64 bits and holds a figure past 2 GiB at the
// top of the 32-bit range, so none is ever shown negative.
//
// MTrackPct writes, to theConsoleLog, the megabytes per structure in three
// groups, the total, and each structure's share of the total; MB(x) is
// x / 1,000,000 truncated toward zero. Main thread only (it walks the memos).
#include <cstdint>
#include <string>
#include <vector>

// The fixed sizes of the model beside those of core/solver_records.h
// (mtrackBytes2: a 16-bit key 2 bytes): a 32-bit key or value 4 bytes.
constexpr int64_t mtrackBytes4() { return 4; }
constexpr int64_t mtrackBytes4b() { return 4; }

// One tracked structure: its name and its byte count.
struct MTrackEntry {
    const char* name;
    int64_t bytes;
};

// The twenty-five tracked structures in report order: six B-side and global
// caches, fifteen static masters, four K7 helper caches.
struct MTrackFigures {
    std::vector<MTrackEntry> bSide;
    std::vector<MTrackEntry> statics;
    std::vector<MTrackEntry> k7Helpers;

    int64_t total() const;
};

// A structure kept outside the solver's own folders reports its bytes
// through a source registered at start-up; an unregistered one counts 0.
using MTrackBytesSource = int64_t (*)();
// The B-sequence memo (theBSeqMemo).
void registerBSeqMemoBytes(MTrackBytesSource source);

// Measures the twenty-five structures now. theBSeqBeamMemo is the figure the
// cache snapshot registers for it (measureCacheSizes), theSkbMemo 72 bytes
// an entry, theEFront and theDFront eFrontMemoryBytes and dFrontMemoryBytes.
MTrackFigures measureMTrack();

// The whole report text for the figures (what MTrackPct writes).
std::string mtrackReportText(const MTrackFigures& figures);

// Writes mtrackReportText(measureMTrack()) to the console log and flushes it.
void MTrackPct();

// One share line: "\n   <name>: <MB> MB, <share>%" where the share is
// bytes x 100 / total with two decimals, 0.00 when total is 0 or less.
std::string memoryShareLine(const std::string& name, int64_t bytes, int64_t total);
// Writes memoryShareLine to the console log.
void writeMemoryShareLine(const std::string& name, int64_t bytes, int64_t total);

// The byte counts of theEFront (16-byte values in its first map) and
// theDFront (8-byte values).
int64_t eFrontMemoryBytes();
int64_t dFrontMemoryBytes();

// Bytes of a front keyed by 32-bit keys: for every key of the first map
// 4 + (4 + valueBytes) x its inner entries, for every key of the second
// 4 + 24 x its set entries.
int64_t frontMemoryBytes(const std::vector<int64_t>& firstMapInnerCounts, int64_t valueBytes,
                         const std::vector<int64_t>& secondMapSetCounts);
