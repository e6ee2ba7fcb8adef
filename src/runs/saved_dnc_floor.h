#pragma once
// The floor check of a saved plan's blocks: the blocks of a load grouped by
// section and by the D of their floor footprint, and whether those groups,
// section after section, fit on the container floor by the K7 floor tables.
// Blocks, block types and article assignments are not rebuilt; only the
// footprints' D types count.
//
// Main thread only: the check cooks into the process's K7 tables (and may
// reset them when they have grown too large, k7SizeGuard).
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

struct Ctr;
struct CtrLoad;
struct JnList;
struct Shipment;

// Whether the lists (jd -> count, one per section, in order) stand on the
// container's floor one after another: the K7 caches are first reset when a
// table has outgrown its cap; the budget is the container's floor area less
// its obstacle (the container type's floor area when that is below 1); from the
// empty-floor handle each non-empty list is stacked on the frontier of the
// ones before (djk7); a step without a frontier (-1 or no solution) gives
// false; at last whether the shortest floor is within the usable length.
// No list (or only empty ones) asks whether the empty floor fits: true.
bool qFloorDncK7(const Ctr& ctr, const std::vector<const JnList*>& lists);

// The block floor report of the load (the shipment's load). Keys in byte
// order: baCount, baMissingJdCount, baMissingSectionCount, method,
// proxyNote, qAvailable, qBaMapClash, qFloorDncK7, sectionCount, sections
// (per section in ascending order: area, baCount, dCount, dTypeCount,
// iSection). A block's section is the one its sectioned units share, else
// section 0 (counted as missing); its jd is its footprint's D, else its
// block type's base D; a block with neither is left out and counted.
nlohmann::json savedDncFloorJson(const CtrLoad& load);
nlohmann::json savedDncFloorJson(const Shipment& shipment);
