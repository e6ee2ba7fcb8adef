#pragma once
// The flatten search: the blocks of a section are searched afresh rather
// than read from the cooked E chain (flatten.h). The D lists that can carry
// the section grow from the E-to-B candidates of its list, one more unit of
// one footprint at a time, as long as they fit the floor area left, the
// section's own units and the floor length; among their Djk7 solutions the
// one whose blocks stand lowest wins (count-weighted mean base height, then
// fewer base units; the first of equals), provided every later section still
// fits behind it.
//
// flattenOne places one section on the container's floor; flattenMulti
// places every section of a load in turn, keeping floor area back for the
// later sections. Neither changes the caller's container. The K7 table's
// overflow error passes through. Main thread only.
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "load/ctr.h"
#include "solver/k7dpp/flatten.h"

struct JnList;

// The units of a J list as D types: each E's count added under its jd.
const JnList* jdCountsOf(const JnList* list);

// What a search passes along besides the section: the later sections' lists,
// the floor area kept for them, the flip byte it starts from, and for the
// LkN oracle the floor rectangles earlier sections placed and the
// container's dent rectangles (both empty while the oracle is off).
struct FlattenContext {
    std::vector<const JnList*> later;
    int32_t reserve = 0;
    uint8_t flip = 0;
    std::vector<Rect4> placed;
    std::vector<Rect4> dents;
};

// The admissible D lists of the section, smaller total footprint area first.
std::vector<const JnList*> flattenCandidates(const Ctr& c, const JnList* list, int32_t reserve);
// The best realisation among the candidates' solutions in one block-search
// mode (2 bottom-up, 1 lowest-first, 0 exhaustive); the empty Ske when none
// passes.
Ske flattenPick(const Ctr& c, const JnList* list, const std::vector<const JnList*>& cands, int32_t mode,
                const FlattenContext& context);
// The candidates, then flattenPick in mode 2, else 1, else 0.
Ske flattenKernel(const Ctr& c, const JnList* list, const FlattenContext& context);

// One section on the container's floor from the flatten flip flag; its
// placement map is empty when nothing could be placed.
Ske flattenOne(const Ctr& c, const JnList* list);
// One Ske per section (an empty list keeps its place with a frame at the
// floor state reached so far), or an empty vector when some section cannot
// be placed or a later non-empty section has no block candidate.
std::vector<Ske> flattenMulti(const Ctr& c, const std::vector<const JnList*>& lists);
