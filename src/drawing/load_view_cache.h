#pragma once
// What the 3-D drawables of a load keep between two drawings. A load owns one
// and resets it whenever its layout is replaced; a reset cache is rebuilt by
// the next drawing. Main thread only.
#include <cstdint>

struct LoadViewCache {
    uint8_t qValid = 0;   // 1 while the drawables match the load's layout
    uint32_t serial = 0;  // the layout serial the drawables were built for

    void reset() { *this = LoadViewCache{}; }
};
