#pragma once
// The floor-planner test world of the self-tests and the DPP memo
// micro-benchmark: default profile and settings (x clearance 0, beam width
// 10, djSegCap 10, njdMax as given), empty footprint masters, one container
// of the given floor with door and corner fittings, 100 high, as spec 0, the
// K7 tables and DPP memo emptied, and four footprints interned.
#include <cstdint>

struct DppTestWorld {
    int32_t jCtrSpec = 0;
    int32_t jd40x30 = -1;
    int32_t jd60x60 = -1;
    int32_t jd60x40 = -1;
    int32_t jd80x30 = -1;
};

DppTestWorld makeDppTestWorld(int16_t width, int16_t length, int16_t doorWidth, int16_t doorDepth,
                              int16_t noseWidth, int16_t noseHeight, int16_t noseLength, int32_t njdMax);
