/*
 * Tracks the K7 mode and beam width in force against the pair the K7 caches were built for, and
 * clears the caches when the two differ. Callers latch through k7ModeLatch; Ctr::use_CtrCap_k7
 * also resets on a container change. A latch change empties the seed table, runs K7ResetStats (the
 * DPP memo, then every clear hook), resets the E-to-BB memo, runs every mode-change hook and
 * zeroes the geometry totals, in that order.
 */
#include "solver/k7dpp/k7_latch.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "config/settings.h"
#include "core/clock.h"
#include "load/ctr.h"
#include "masters/row_plan_oracle.h"
#include "platform/console_log.h"
#include "platform/process_memory.h"
#include "solver/blocks/etobb_memo.h"
#include "solver/k7dpp/cache_telemetry.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/k7dpp/solver_thread_state.h"

K7ModePair theK7Override;
// The latch starts at mode 2 with beam 0; the first k7ModeLatch copies the current beam in, so a
// first call in mode 2 resets nothing.
K7ModePair theK7Latch{2, 0};

namespace {

int32_t theK7ResetCount = 0;
std::once_flag theFirstLatch;

std::vector<K7ClearHook>& modeHooks() {
    // Built on first use, so a registration from another file's static initialiser finds the list
    // constructed whatever the initialisation order.
    static std::vector<K7ClearHook> hooks;
    return hooks;
}

std::vector<K7ClearHook>& clearHooks() {
    static std::vector<K7ClearHook> hooks;
    return hooks;
}

uint8_t modeInForce() {
    if (theK7Override.mode != 0) return theK7Override.mode;
    // Any kSteps other than 3 counts as mode 2.
    return theSettings.dpp.kSteps.value == 3 ? 3 : 2;
}

// The row-plan oracle reads the mode in force through the latch.
const bool kModeSourceRegistered = [] {
    registerK7ModeSource(k7ModeInForceNow);
    return true;
}();

// Everything the container's effective weight limit is made of.
bool sameWeightLimit(const Ctr& a, const Ctr& b) {
    // The dent's deduction counts only when the container has a dent (qDent nonzero).
    const int32_t da = a.qDent != 0 ? a.dent.weightDeduction : 0;
    const int32_t db = b.qDent != 0 ? b.dent.weightDeduction : 0;
    return a.weightLimit == b.weightLimit && a.weightCap == b.weightCap && a.weightOverride == b.weightOverride &&
           da == db;
}

bool resetStatsWanted() {
    const char* v = std::getenv("QX5_K7_RESET_STATS");
    return v != nullptr && v[0] != '\0' && v[0] != '0';
}

}  // namespace

uint8_t effectiveBeamWidth() {
    // An active override mode brings its own beam, even 0, which the clamp raises to 1.
    const int w = theK7Override.mode != 0 ? theK7Override.beam : theSettings.dpp.beamWidth.value;
    return static_cast<uint8_t>(w < 1 ? 1 : w);
}

uint8_t k7LatchedMode() { return theK7Latch.mode; }

uint8_t k7ModeInForceNow() { return modeInForce(); }

void setK7Override(uint8_t mode, uint8_t beam) { theK7Override = K7ModePair{mode, beam}; }

uint8_t k7ModeLatch() {
    const uint8_t mode = modeInForce();
    const uint8_t beam = effectiveBeamWidth();
    std::call_once(theFirstLatch, [&] { theK7Latch.beam = beam; });
    if (mode == theK7Latch.mode && beam == theK7Latch.beam) return mode;
    theK7Latch = K7ModePair{mode, beam};
    // The seed table's key order reads the latched mode, so the table is emptied once the latch
    // moves.
    theK7SeedTable.clear();
    K7ResetStats();
    // The E-to-BB entries keep the candidates that passed on the old mode's
    // floor solutions; left in place they would answer the new mode's
    // placement checks with the old floors' blocks.
    theEtoBBMemo.reset();
    for (K7ClearHook hook : modeHooks()) hook();
    clearGeometryTotals();
    return mode;
}

void K7ResetStats() {
    theConsoleLog << " k7_m_reset ";
    const bool wanted = resetStatsWanted();
    // Memory is read only when the statistics line is wanted; the reset count rises on every call,
    // printed or not.
    const ProcessMemory before = wanted ? readProcessMemory() : ProcessMemory();
    const uint64_t start = steadyNowNs();
    ++theK7ResetCount;
    CacheSnap();
    const uint64_t middle = steadyNowNs();
    theDppMemo.reset();
    for (K7ClearHook hook : clearHooks()) hook();
    const uint64_t end = steadyNowNs();
    if (!wanted) return;
    const ProcessMemory after = readProcessMemory();
    // Converts nanoseconds to whole milliseconds, truncated: 2,999,999 ns prints 2.
    auto ms = [](uint64_t ns) { return std::to_string(ns / 1000000); };
    theConsoleLog << "\n  [K7ResetStats]" << " snapshotMs=" << ms(middle - start) << " clearMs=" << ms(end - middle)
                  << " totalMs=" << ms(end - start) << " beforePrivateMb=" << std::to_string(before.privateMb)
                  << " afterPrivateMb=" << std::to_string(after.privateMb)
                  << " beforeWorkingSetMb=" << std::to_string(before.workingSetMb)
                  << " afterWorkingSetMb=" << std::to_string(after.workingSetMb)
                  << " peakWorkingSetMb=" << std::to_string(after.peakWorkingSetMb);
}

void k7SizeGuard() { k7ResetIfOverCap(); }

void resetK7Maps() {
    theK7SeedTable.clear();
    K7ResetStats();
}

int32_t k7ResetCount() { return theK7ResetCount; }

void registerK7ClearHook(K7ClearHook hook) { clearHooks().push_back(hook); }

void registerK7ModeChangeHook(K7ClearHook hook) { modeHooks().push_back(hook); }

void Ctr::use_CtrCap_k7() {
    k7ModeLatch();
    // A new container spec is logged before the reset; a same-spec container with another dent
    // border shape or weight limit resets without a message. Either way this container becomes the
    // template the next call compares with.
    if (jCtrSpec != theCtrTemplate.jCtrSpec) {
        theConsoleLog << "\n jCtrSpec change in use_CtrCap_k7";
        K7ResetStats();
    } else if (!L2kBorder::sameShape(dentBorder(), theCtrTemplate.dentBorder()) ||
               !sameWeightLimit(*this, theCtrTemplate)) {
        K7ResetStats();
    }
    theCtrTemplate = *this;
}
