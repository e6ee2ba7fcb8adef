#pragma once
// The want-base query of the developer commands: a supply of units per entry
// and the container's usable box, answered by the vertical stack generator
// with the stacks that put a unit that wants a base on a member layer.
// Main thread only.
#include <cstdint>
#include <vector>

#include "masters/want_base.h"
#include "solver/stacks/stack_element.h"
#include "solver/stacks/stack_req.h"

struct WantBaseQuery {
    std::vector<WantBaseSupply> supply;
    L3v box;                // usable width, length, height and weight limit
    int32_t rateReq = 0;    // the least share of the box to fill, 1/10000
};

// The stack request of a query: one item per supply entry that offers units
// (count whole units; a flagged entry without a count offers one), the box,
// and the rate as the least share.
StackReq wantBaseRequest(const WantBaseQuery& query);

// The jeps of the want-base stacks of theEpGen for the query, uncapped
// (EpGen::wantBase of wantBaseRequest): each a member layer with one unit of
// a want-base entry on top, higher stacks first.
std::vector<uint32_t> gCandsBased(const WantBaseQuery& query);
