/*
 * Estimates the memory held by the solver's process-wide masters and memos. measureMTrack asks
 * each structure for its own byte figure and files it into one of three groups. Two fronts are
 * priced here from their map sizes, theSkbMemo at 72 bytes an entry, and theBSeqMemo through a
 * function pointer registered from outside. mtrackReportText prints the groups twice: first
 * megabytes per structure with aligned labels, then each structure's share of the summed total.
 * MTrackPct measures, formats and flushes the console log in one call.
 */
#include "runs/memory_report.h"

#include <cstdio>

#include "load/rcv_master.h"
#include "masterdata/dunnage_master.h"
#include "masterdata/honeycomb_master.h"
#include "masterdata/milk_run_master.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/dd_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "masters/tt_master.h"
#include "platform/console_log.h"
#include "solver/blocks/b_memo.h"
#include "solver/k7dpp/cache_telemetry.h"
#include "solver/k7dpp/flatten.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/ed_memo.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

// Stays null until registerBSeqMemoBytes runs; measureMTrack then counts theBSeqMemo as 0.
MTrackBytesSource theBSeqMemoSource = nullptr;

// Decimal megabytes truncated toward zero: 1,999,999 bytes is 1 MB.
int64_t mb(int64_t bytes) { return bytes / 1000000; }

std::string mbText(int64_t bytes) { return std::to_string(mb(bytes)) + " MB"; }

// The label of a structure in the megabyte list: its name after three
// blanks, a colon, a blank and two tabs (one for the longest names).
std::string listLabel(const char* name) {
    const std::string n(name);
    // These four names are the longest, so a single tab keeps their figures in the same column as
    // the others.
    const bool oneTab = n == "theDunnageMaster" || n == "theHoneycombMaster" || n == "theMilkRunMaster" ||
                        n == "theBSeqBeamMemo";
    return "\n   " + n + (oneTab ? ": \t" : ": \t\t");
}

int64_t frontBytes(const FlattenFront& front, int64_t valueBytes) {
    std::vector<int64_t> inner, sets;
    inner.reserve(front.counts.size());
    sets.reserve(front.other.size());
    // Each key of the first map contributes the size of its inner map, and each key of the second
    // map the size of its set.
    for (const auto& [key, m] : front.counts) inner.push_back(static_cast<int64_t>(m.size()));
    for (const auto& [key, m] : front.other) sets.push_back(static_cast<int64_t>(m.size()));
    return frontMemoryBytes(inner, valueBytes, sets);
}

}  // namespace

void registerBSeqMemoBytes(MTrackBytesSource source) { theBSeqMemoSource = source; }

// Sums all three groups in 64 bits; each entry's bytes are taken as given.
int64_t MTrackFigures::total() const {
    int64_t sum = 0;
    for (const auto* group : {&bSide, &statics, &k7Helpers})
        for (const MTrackEntry& e : *group) sum += e.bytes;
    return sum;
}

int64_t frontMemoryBytes(const std::vector<int64_t>& firstMapInnerCounts, int64_t valueBytes,
                         const std::vector<int64_t>& secondMapSetCounts) {
    int64_t bytes = 0;
    // A key with 3 inner entries and 16-byte values costs 4 + (4 + 16) x 3 = 64 bytes.
    for (int64_t n : firstMapInnerCounts) bytes += mtrackBytes4() + (mtrackBytes4b() + valueBytes) * n;
    // Set entries are priced at a flat 24 bytes whatever the value size.
    for (int64_t n : secondMapSetCounts) bytes += mtrackBytes4() + 24 * n;
    return bytes;
}

int64_t eFrontMemoryBytes() { return frontBytes(theEFront, 16); }

int64_t dFrontMemoryBytes() { return frontBytes(theDFront, 8); }

MTrackFigures measureMTrack() {
    MTrackFigures f;
    f.bSide = {
        {"theE8Memo", theE8Memo.memBytes()},
        {"theEpMemo", theEpMemo.memBytes()},
        {"theEqMemo", theEqMemo.memBytes()},
        {"theBMemo", theBMemo.memBytes()},
        {"theBSeqMemo", theBSeqMemoSource != nullptr ? theBSeqMemoSource() : 0},
        {"theEdMemo", theEdMemo.trackedBytes()},
    };
    f.statics = {
        {"theEMaster", theEMaster.memoryBytes()},
        {"theDMaster", theDMaster.memBytes()},
        {"theD6Memo", theD6Memo.trackedBytes()},
        {"theUeMaster", theUeMaster.memBytes()},
        {"theCtrSpecMaster", theCtrSpecMaster.memoryBytes()},
        {"theTMaster", theTMaster.trackedBytes()},
        {"theArtMaster", theArtMaster.memoryBytes()},
        {"theTTMaster", theTTMaster.memoryBytes()},
        {"theEyMaster", theEyMaster.memoryBytes()},
        {"theDDMaster", theDDMaster.memoryBytes()},
        {"theCtrMaster", theCtrMaster.memoryBytes()},
        {"theDunnageMaster", theDunnageMaster.memoryBytes()},
        {"theHoneycombMaster", theHoneycombMaster.memoryBytes()},
        {"theRcvMaster", theRcvMaster.trackedBytes()},
        {"theMilkRunMaster", theMilkRunMaster.memoryBytes()},
    };
    // theBSeqBeamMemo takes its figure from the cache snapshot's measurement rather than from a
    // memBytes call.
    const CacheSizes caches = measureCacheSizes();
    f.k7Helpers = {
        {"theBSeqBeamMemo", caches.bseqBeamBytes},
        {"theSkbMemo", 72 * static_cast<int64_t>(theSkbMemo.entries.size())},
        {"theEFront", eFrontMemoryBytes()},
        {"theDFront", dFrontMemoryBytes()},
    };
    return f;
}

std::string memoryShareLine(const std::string& name, int64_t bytes, int64_t total) {
    // A zero or negative total gives 0.00 instead of dividing by zero. 250,000,000 of
    // 1,000,000,000 bytes prints "25.00".
    const double share = total > 0 ? static_cast<double>(bytes) * 100.0 / static_cast<double>(total) : 0.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", share);
    return "\n   " + name + ": " + mbText(bytes) + ", " + text + "%";
}

void writeMemoryShareLine(const std::string& name, int64_t bytes, int64_t total) {
    theConsoleLog << memoryShareLine(name, bytes, total);
}

std::string mtrackReportText(const MTrackFigures& f) {
    static const char* const kHeadings[3] = {"\n B-side/global caches:", "\n Static masters:",
                                             "\n K7 helper caches (non-DPP):"};
    const std::vector<MTrackEntry>* groups[3] = {&f.bSide, &f.statics, &f.k7Helpers};
    const int64_t total = f.total();
    std::string out = "\nmtrack (approx, DppMemo shown separately in CacheSnap):";
    for (int g = 0; g < 3; ++g) {
        out += kHeadings[g];
        for (const MTrackEntry& e : *groups[g]) out += listLabel(e.name) + mbText(e.bytes);
    }
    out += "\n\n Total tracked non-DPP memory: \t" + mbText(total);
    // The second pass repeats the same headings so that each share line sits under its group,
    // after the [MTrackPct] total tag.
    out += "\n\n[MTrackPct] totalTrackedNonDpp=" + mbText(total);
    for (int g = 0; g < 3; ++g) {
        out += kHeadings[g];
        for (const MTrackEntry& e : *groups[g]) out += memoryShareLine(e.name, e.bytes, total);
    }
    out += "\n";
    return out;
}

void MTrackPct() {
    theConsoleLog << mtrackReportText(measureMTrack());
    // The flush makes the report appear at once, not when the log next fills its buffer.
    theConsoleLog.flush();
}
