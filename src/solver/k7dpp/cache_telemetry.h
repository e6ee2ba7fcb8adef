#pragma once
// Memory estimates of the K7 and DPP caches: one figure per cache family,
// a process-wide peak, and the three console lines of a cache snapshot.
// Measurements walk every entry; they run on the solver's driving thread
// between cooks, never in an inner loop.
#include <cstdint>
#include <string>

struct CacheSizes {
    int64_t dppLiveTables = 0;
    int64_t dppLiveLists = 0;
    int64_t dppLiveEntries = 0;
    int64_t dppTableCap = 0;
    int64_t dppListCap = 0;
    int64_t dppEntryCap = 0;
    int64_t dppDataBytes = 0;
    int64_t dppSlotBytes = 0;
    int64_t dppBytes = 0;
    int64_t mejk7Bytes = 0;
    int64_t mdjk7Bytes = 0;
    int64_t bseqBeamBytes = 0;
    int64_t skbBytes = 0;
    int64_t frontTTnpBytes = 0;
    int64_t eFrontBytes = 0;
    int64_t dFrontBytes = 0;
    int64_t drMemoBytes = 0;  // footprint tables of upright types: stops and filled cells
    int64_t totalBytes = 0;
};

// Caches kept outside this folder report their estimate through a source
// registered at start-up; unregistered ones count 0.
using CacheBytesSource = int64_t (*)();
void registerBSeqBeamBytes(CacheBytesSource source);
void registerFrontTTnpBytes(CacheBytesSource source);

// Measures every family and raises the peak to the total when larger.
CacheSizes measureCacheSizes();
// Measures, then the peak ("memoPeakBytes" of the run reports).
int64_t cachePeakBytes();
// Measures, then restarts the peak at the current total.
void restartCachePeak();
// Measures and writes the snapshot, distribution and percentage lines to
// the console log, each beginning with a line break.
void CacheSnap();
// "  label=MB MB/pct%" with two decimals (0 when total is not positive).
std::string cachePctEntry(const char* label, int64_t bytes, int64_t total);
void printCachePct(const char* label, int64_t bytes, int64_t total);
