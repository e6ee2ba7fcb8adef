#pragma once
// Ba maps: the blocks of a container load or a skeleton, an ordered map from
// block id to Ba iterated in ascending id order; every list, set or text
// built from a map follows that order. Inserting under an absent id first
// makes a blank Ba there (which takes an id from the counter).
//
// Strict look-ups raise std::out_of_range "invalid map<K, T> key" for an
// absent id. The above and below lists of the blocks are valid only after
// baMapRelink. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "solver/skeleton/ba.h"

using BaMap = std::map<uint32_t, Ba>;
using BaIdSet = std::set<uint32_t>;

// The whole block under its own id; answers the id.
uint32_t baMapInsert(BaMap& map, const Ba& ba);
void baMapAssignAll(BaMap& map, const std::vector<Ba>& list);
BaIdSet baMapIds(const BaMap& map);
// Each head under its key with a fresh layout of its jb (one Ua per unit
// position, no article); the block keeps the head's id.
BaMap baMapFromHeaders(const std::map<uint32_t, BaHead>& heads);
// Copies of the selected blocks under fresh ids (ascending source order),
// bound to no order row, at the sources' positions and links; answers the
// new ids. Every source is looked up before anything is inserted, so an
// absent one leaves the map unchanged.
BaIdSet baMapCloneUnder(BaMap& map, const BaIdSet& ids);
void baMapSetSection(BaMap& map, int32_t section);

// Summed pieces: by article; by article over unbound units; by order row
// (-1 for unbound units).
std::map<int32_t, int32_t> baMapNcpByJa(const BaMap& map);
std::map<int32_t, int32_t> baMapUnboundNcpByJa(const BaMap& map);
std::map<int32_t, int32_t> baMapNcpByJo(const BaMap& map);
std::vector<Ua*> baMapUasOfSection(BaMap& map, int32_t section);
// Binds the section's unbound units, in map and list order, to the open rows
// of their articles (bindUnitsToOpenRows); openRows is decreased.
void baMapBindSectionUas(BaMap& map, int32_t section, OrderSheet* sheet, OpenRowsByJa& openRows);

std::vector<Cuboid> baMapBoxes(const BaMap& map);
// Two blocks overlap strictly on all three axes (touching faces do not).
bool qBaMapOverlap(const BaMap& map);
bool qBoxHitsSelection(const Cuboid& box, const BaMap& map, const BaIdSet& ids);
// Selector 0 least x0, 1 greatest x1, 2 least z0, 3 greatest z1; any other
// selector 0. An empty selection raises std::invalid_argument.
int16_t baMapSelectionExtent(const BaMap& map, const BaIdSet& ids, int selector);

// Marks every whole unit complete, then pairs each incomplete unit with the
// first other incomplete unit that completes it (same article and key,
// receiver and row, variants adding up to the full count). An empty key
// function raises std::bad_function_call.
void baMapPairPartialUnits(BaMap& map, const std::function<int32_t(const Ua&)>& key);
// The centre of every unit, block by block; a block whose placed units do not
// match its units exactly gives every unit the block's centre.
std::vector<std::pair<const Ua*, Xzy>> baMapUnitCenters(const BaMap& map);

// Rebuilds every block's above and below lists: every pair, in id order,
// linked when one rests on the other (Ba::link).
void baMapRelink(BaMap& map);
// The ids form one stack from the floor up: each block on the one before
// only, inside its rectangle (edges included). False for fewer than two ids.
bool qBaStackChain(const BaMap& map, const std::vector<uint32_t>& ids);
// Lower y first; equal heights by id.
bool baIdBottomUpLess(const BaMap& map, uint32_t a, uint32_t b);
