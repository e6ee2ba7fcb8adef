#pragma once
// The multi-day plan runs. Every container of a plan starts from empty
// planner caches, so the day plans do not depend on what was planned before.

// Empties the E-to-B and E-to-BB memos and resets the K7 caches
// (K7ResetStats): afterwards the K7 tables hold no floor plan built from the
// stack memos. Main thread only, never while a solver run is active.
void resetShipmentCaches();
