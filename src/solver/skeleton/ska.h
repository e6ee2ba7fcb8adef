#pragma once
// Skeleton assembly. A skeleton (Ske) is what the floor planner hands over
// for one loading section: the J list of unit types it was planned for and
// the blocks it placed, each a block type at a position but without
// articles. A Ska turns one skeleton and the section's request list into a
// ready Ba map: every block gets its unit list, and every unit the article
// that is to stand there (the article fill, ska_fill.cpp).
//
// Counts: a request list (JnVec of (ja, units)) counts article units, one
// unit of article ja holding gArtNcp pieces; the skeleton's list counts unit
// types (je); the fill counts pieces.
//
// The container checks qCanStart and qCanHold decide whether a request list
// can be started in a container at all; the load model, the day planning of
// the order cut and the reports ask them before they ask for a skeleton.
//
// A Ska is a value: the J list and memo ids it holds stay valid until the
// global reset. Main thread only.
#include <cstdint>
#include <map>
#include <vector>

#include "core/id_count.h"
#include "load/ctr.h"
#include "solver/k7dpp/flatten.h"
#include "solver/skeleton/ba_map.h"
#include "solver/skeleton/flat_items.h"

struct Ska {
    // The skeleton, taken over whole (its list pointer is shared).
    Ske ske;
    // The flat-load lists of the section (G7 flat mode); empty after
    // assembly, filled by the load model.
    FlatLists flatLists;
    // The assembled blocks under the block ids of the placements.
    BaMap blocks;

    // The empty Ska: empty skeleton (no list, container type 0, frame all
    // zero, no placements), no flat lists, no blocks.
    Ska() = default;
    // Assembles the skeleton for the requests (ja, units): the skeleton's
    // placements are moved out (the caller's Ske keeps an empty placement
    // map), every block gets a layout of its type with units of no article,
    // and the fill gives them the requested articles. A skeleton whose list
    // is not the requests' unit-type list is assembled all the same; the
    // debug log gets "Ska::Ska Ske enc mismatch, req=<requests' list>,
    // ske=<skeleton's list>". The skeleton decides which units exist: units
    // no request asks for keep article -1, requests the skeleton lacks stay
    // unplaced.
    Ska(Ske&& skeleton, const JnVec& requests);
    Ska(const Ska&) = default;
    Ska(Ska&&) = default;
    Ska& operator=(const Ska&) = default;
    Ska& operator=(Ska&&) = default;

    // Gives the units of the blocks (all at article -1) their articles from
    // pieces, the (ja, pieces) pairs of the requests in request order; each
    // pair's pieces are counted down in place as units take its article.
    // Works one unit type at a time: whole units first (each where its
    // article meets the fewest other articles), complementary partial units
    // in pairs near their article's whole units, then what is left, then
    // exchanges that lower the mixing of articles within blocks. Writes the
    // article of units and nothing else. A request that asks for more than
    // the skeleton holds of its type keeps its remaining pieces.
    static void fill(JnVec& pieces, BaMap& blocks);
};

// The fill's arithmetic. skaPairCount: the complementary pairs partial units
// (count per piece count) can form, units of c pieces pairing with units of
// ncp - c pieces and units of half a unit's pieces among themselves.
// skaPairShares: the pairs each request (by its units) gets out of
// pairCount, in proportion, at most its units, the rounded-down shares
// topped up by the largest remainders (then the larger requests, then
// request order); all 0 when there are no units or no pairs.
int32_t skaPairCount(const std::map<int32_t, int32_t>& unitsByPieces, int32_t ncp);
std::vector<int32_t> skaPairShares(const std::vector<int32_t>& units, int32_t pairCount);

// The skeleton of the requests on the container's floor (floorSke),
// assembled. A container whose weight limit in force is not positive gets
// the empty Ska. Requests without units have no skeleton: floorSke's error.
Ska makeSka(const Ctr& c, const JnVec& requests, bool tryFlatten);
// One Ska per section, result i for section i. Exactly one section is laid
// as makeSka does without flatten; any other number goes through the
// flatten of all sections together (without the weight-limit test).
std::vector<Ska> makeSkas(const Ctr& c, const std::vector<JnVec>& sections);
// Whether the container can start the sections (ja -> units each): true
// when no section asks for anything; false when they weigh more than the
// container's weight limit; otherwise each section's unit types are laid on
// the container's floor state in turn (a section without units leaves it
// as it is), false at the first step without solution, and at last whether
// the shortest floor fits the container's usable length.
bool qCanStart(const Ctr& c, const std::vector<JnMap>& sections);
// Whether the container can hold the requests (ja -> units): an empty map
// can; else the middle-to-door route when it is on and feasible; else the
// plain fit test of the unit-type list.
bool qCanHold(const Ctr& c, const JnMap& requests);
