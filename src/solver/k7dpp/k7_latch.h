#pragma once
// The K7 mode (2 or 3 bands) and beam width the floor-state caches were built
// for. k7ModeLatch compares them with the values in force (the override, else
// the Dpp settings) and clears the whole K7 cache family on a change.
#include <cstdint>

struct K7ModePair {
    uint8_t mode = 0;
    uint8_t beam = 0;
};

extern K7ModePair theK7Override;  // mode 0: no override
extern K7ModePair theK7Latch;     // mode starts at 2

// The mode in force after clearing the caches when the (mode, beam width)
// pair in force differs from the latched one.
uint8_t k7ModeLatch();
// The mode in force (the override, else the settings' kSteps as 2 or 3),
// without latching; the row-plan oracle reads it (registered at start-up).
uint8_t k7ModeInForceNow();
// The latched mode, without latching (key orders read it).
uint8_t k7LatchedMode();
// (0, 0) gives control back to the settings; resets nothing by itself.
void setK7Override(uint8_t mode, uint8_t beam);
// The beam width in force, raised to at least 1.
uint8_t effectiveBeamWidth();

// The K7 cache reset: " k7_m_reset " on the console, the memos cleared, and
// with QX5_K7_RESET_STATS set (not empty, not beginning with '0') a
// "[K7ResetStats]" timing line.
void K7ResetStats();
// K7ResetStats when the D or the E table holds more than 320000 entries
// (kK7ResetCap); otherwise nothing.
void k7SizeGuard();
// Empties the seed table, then K7ResetStats.
void resetK7Maps();
int32_t k7ResetCount();

// Memos built on K7 handles register how they are cleared by K7ResetStats
// (after the DPP memo, which it resets itself).
using K7ClearHook = void (*)();
void registerK7ClearHook(K7ClearHook hook);
// Caches cleared only when the latch sees the mode or beam width change
// (after K7ResetStats, before the geometry counters are zeroed).
void registerK7ModeChangeHook(K7ClearHook hook);
