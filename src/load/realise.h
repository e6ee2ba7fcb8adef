#pragma once
// Realising a load from per-section requests: CtrLoad::zBaMap,
// CtrLoad::applySkas and CtrLoad::applySka (declared with the load,
// load/ctr_load.h), and the helpers below.
//
// Counts: unit requests map an article index to units (one JnMap or JnVec
// per section, section 0 first); pieces maps hold units times the article's
// pieces per unit (gArtNcp), as the load's per-section layout
// (CtrLoad::ncpByJaPerSection) does.
//
// The skeletons handed out are values; the load copies their blocks once.
// Main thread only (the skeleton solver may use the cook pool inside).
#include <cstdint>
#include <map>
#include <vector>

#include "core/id_count.h"
#include "core/wstr.h"
#include "load/ctr.h"
#include "load/ctr_load.h"
#include "solver/skeleton/ska.h"

// One skeleton per section: the sections whose requests are not all zero
// are solved together (makeSkas over them, in section order) and their
// results put at their own indexes; the others keep the empty Ska.
std::vector<Ska> solveSkeletons(const Ctr& c, const std::vector<JnVec>& sections);
// n empty Skas.
std::vector<Ska> makeSkaList(size_t n);
// "{s0=3,12 , s1=}": per section "s" and its index, "=", then each
// (article, count) in ascending article order as article "," count and a
// blank (a count of 0 as empty text); sections separated by ", ".
WStr sectionsText(const std::vector<std::map<int32_t, int32_t>>& sections);
