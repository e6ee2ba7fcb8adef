#pragma once
// The nose obstacle of a container: a region at the nose (z = 0) whose floor
// cannot be loaded. Its first four fields form a two-step border: the
// shallower part covers the full width up to dentZ, the deeper part covers
// protrudeW of the width, at the side qDentAtRight names, up to protrudeZ.
#include <cstdint>

struct CtrDent {
    int16_t protrudeW = 0;  // width of the deeper part, mm
    int16_t protrudeZ = 0;  // depth of the deeper part from the nose, mm
    int16_t dentW = 0;      // width of the shallower part, mm
    int16_t dentZ = 0;      // depth of the shallower part, mm
    uint8_t qDentAtRight = 0;    // 1: the deeper part lies at the right side
    uint8_t qDentExtra = 0;      // a further yes/no setting, kept with the record
    int32_t weightDeduction = 0;  // grams taken off the weight limit while the obstacle applies

    // Sets every field to 0.
    void clear() { *this = CtrDent(); }
};
