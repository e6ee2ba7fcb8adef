#pragma once
// The middle-to-door handoff: a container's load (a J list) may be laid on a
// floor plan that the LkN floor-entry store holds for one of the D lists that
// can carry it. When the N3 route is on and such a plan exists, the load's
// blocks stand directly on the plan's placed units; the same test lets a
// container start a load that the plain length test refuses.
//
// The candidates and their requests are read from the E-to-B entry of the
// container's own specification (for the D lists as well as for the
// candidates), so a container of any specification finds the plans made for
// it. Main thread only.
#include <cstdint>

#include "core/jn_list.h"
#include "load/ctr.h"
#include "solver/k7dpp/flatten.h"

struct Br;
struct JwList;

// Where the handoff gets what the block model and the flatten search give:
// the floor-plan request of an E-to-B candidate, and the flatten of one
// section (its placement map empty when nothing could be placed).
struct HandoffSources {
    const JwList* (*requestOf)(const Br& candidate, int32_t jCtrSpec) = nullptr;
    Ske (*flattenOne)(const Ctr& c, const JnList* list) = nullptr;
};

// The plain forms: the requests of the block model (JwList::ofStacks) and
// the flatten search (flattenOne).
int32_t n3Handle(const Ctr& c, const JnList* list);
bool qN3Feasible(const Ctr& c, const JnList* list);
Ske handoffSke(const Ctr& c, const JnList* list);
Ske floorSke(const Ctr& c, const JnList* list, bool tryFlatten);
// Whether the container may hold (start with) the list: qCanStartWith.
bool qCanHoldList(const Ctr& c, const JnList* list);
// The real sources of the plain forms.
HandoffSources handoffSources();

// The LDM id of a plan that serves one of the list's candidates (D lists by
// footprint area, smaller first; the entry's candidate order within one D
// list), or -1.
int32_t n3HandleWith(const Ctr& c, const JnList* list, const HandoffSources& src);
// Volume, weight, per-unit volume, then a plan (stopping at the first failure).
bool qN3FeasibleWith(const Ctr& c, const JnList* list, const HandoffSources& src);
// The load's blocks on the plan's units, frame all zero; the empty Ske when no
// candidate of the plan's D list is covered by the plan.
Ske handoffSkeWith(const Ctr& c, const JnList* list, const HandoffSources& src);
// The skeleton of the load: the flatten result when asked for and it placed
// something, else the handoff when the N3 route applies, else the cooked
// floor's shortest slot.
Ske floorSkeWith(const Ctr& c, const JnList* list, bool tryFlatten, const HandoffSources& src);
// Whether the container may start the list: an empty list may; else the N3
// route when on and feasible; else the plain fit test.
bool qCanStartWith(const Ctr& c, const JnList* list, const HandoffSources& src);
