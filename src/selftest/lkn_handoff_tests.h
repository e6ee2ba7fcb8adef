#pragma once
// The middle-to-door handoff self-test and its world: a container 100 wide
// and 200 long whose door zone takes only units up to 100 high, a nose row
// of one 100 x 10 unit (N), a middle of a 60 x 40 and a 20 x 30 unit (M1,
// M2, 400 high) and a 100 x 20 unit (R, 100 high) for the door.
#include <cstdint>

#include <vector>

#include "solver/rows/nose_library.h"

struct JnList;

struct N3HandoffWorld {
    uint32_t jdM1 = 0, jdM2 = 0, jdR = 0, jdN = 0;
    const JnList* whole = nullptr;   // one unit of each of the four articles (je ids)
    const JnList* middle = nullptr;  // M1 and M2 (jd ids)
    const JnList* door = nullptr;    // R (jd ids)
    LkNSeed noseSeed;                // one N at the origin, the only row seed of the four jds
};

// The block-model world with container type 0 reshaped, the four articles
// the nose seed, and the settings of the route: three bands, the LkN oracle and the N3 route
// on, no clearance. Restores nothing.
N3HandoffWorld makeN3HandoffTestWorld();

void testLkNN3Handoff();
