#pragma once
// What the 3-D drawables of a load keep between two drawings: the step limit
// of the step-by-step views and the loading order of the blocks with the
// places of the two top corner pieces in it. A load owns one; every change of
// the load resets the step limit (and the validity marks), and the next
// drawing recomputes the order (drawing/viz3d_drawables.cpp). Main thread
// only.
#include <cstdint>
#include <vector>

struct CtrLoad;

struct LoadViewCache {
    uint8_t qValid = 0;   // 1 while the drawables match the load's layout
    uint32_t serial = 0;  // the layout serial the drawables were built for
    // 0 draw everything; 1 the first stepCount blocks (G7: placement
    // groups); 2 the first stepCount cargo boxes.
    int32_t stepMode = 0;
    uint32_t stepCount = 0;
    std::vector<uint32_t> baOrder;  // every block id of the load once, in loading order
    int32_t cornerAAt = 0;  // position in baOrder before which the side-0 corner piece comes (0 or 1)
    int32_t cornerBAt = 0;  // the same for side 1 (0 .. blocks; the count means after the last)

    // The step limit and the validity marks cleared; the order and the corner
    // positions are left (the next drawing recomputes them).
    void reset() {
        qValid = 0;
        serial = 0;
        stepMode = 0;
        stepCount = 0;
    }
    // baOrder from blockLoadingOrder of the load's blocks (their support
    // links refreshed), cornerAAt 1 when the first block stands at floor
    // (0, 0), cornerBAt one past the last block in the order that precedes
    // the side-1 corner piece by door, wall x = width and top. A block id the
    // map does not hold throws std::out_of_range "invalid map<K, T> key".
    void refresh(CtrLoad& load);
};
