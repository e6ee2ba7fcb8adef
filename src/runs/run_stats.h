#pragma once
// Two JSON summaries of a computed shipment, kept by the whole-order run in
// its record: what the compute worked with, and the counters of the LkN
// oracle checks. Both read only. Objects keep their keys in ascending byte
// order (the JSON library's default object).
#include <nlohmann/json.hpp>

struct Shipment;

// The fifteen counts, all non-negative integers:
//   articles            distinct article indexes of the cut's order sheet rows
//   lightPasses         relight passes of the load
//   lightProbes         lights that needed the slow (probing) test
//   lights              lights evaluated
//   lightsOnLayout      lights settled on the present layout (quick test)
//   orderLines          rows of the cut's order sheet
//   orderPacksAccepted  the cut's accepted packs
//   orderPacksComputed  the cut's computed packs
//   orderPacksKept      packs in the cut's pack set
//   rcvIterations       receiver-selection iterations
//   rcvUnits            receiver units of the selection
//   receiversInCut      entries of the cut's receiver list
//   receiversInOrder    entries of the order sheet's receiver list
//   rpSequences         the cut's route-point sequences
//   sectionsToLoad      sections the load's light options request
// The eight cut-side counts are 0 unless the load belongs to an active order
// cut (CtrLoad::qOrderCut).
nlohmann::json buildRunStatsJson(const Shipment& shipment);

// {"oracle": {bounds, clearance, frontier, noseDoor, overlap, sectionOverlap,
// sections}} from the calling thread's oracle counters while the LkN oracle
// is active (lknOracleActive); {} otherwise.
nlohmann::json buildOracleChecksJson();
