#pragma once
// How many boxes of one size fit an empty space, without building a layout:
// in one orientation, in the best one, in two runs of differently turned
// slices along one axis, and with one or two guillotine cuts whose parts are
// each filled that way. Also where to cut a space to reach a count, and the
// shortest length along an axis that holds n boxes.
//
// Frame: x, z across and along, y up. The box's own sizes l, w, h; the
// orientations 0..5 put (l, w, h), (w, l, h), (l, h, w), (h, l, w),
// (w, h, l), (h, w, l) along (x, z, y). Lengths are whole millimetres in
// 16 bits, counts 32-bit and capped at kNumMax. Every box size must be
// positive (the counts divide by them).
//
// Cost: counts and the two-run search are a few loops over the box counts
// along each axis; a one-cut search repeats the two-run search for every cut
// position (every multiple of l, w and h along each axis), a two-cut search
// repeats the one-cut search. Every search stops once it reaches the volume
// bound, which no count exceeds. The cut searches poll the thread's time
// budget (G7SearchTimeLimitExpired once it is spent; never without one).
#include <cstdint>
#include <utility>

#include "core/geometry.h"
#include "core/num_max.h"
#include "core/orientation.h"

class typeFillCounts {
public:
    typeFillCounts(int16_t spaceX, int16_t spaceZ, int16_t spaceY, int16_t boxL, int16_t boxW, int16_t boxH);
    typeFillCounts(Xzy space, int16_t l, int16_t w, int16_t h) : typeFillCounts(space.x, space.z, space.y, l, w, h) {}

    // Public queries: each first recomputes the derived fields from the six
    // extents, so a record may be reused across queries.
    int32_t countIn(uint8_t orientation);  // plain grid in one orientation
    int32_t bestAll();                     // best plain grid over all six
    int32_t bestFor(OrientSet set);        // best plain grid over a set (0 when empty)
    int32_t twoRunCount();
    int32_t oneCutCount();
    int32_t twoCutCount();
    // A cut (axis 0 x or 1 z, position) whose two parts, each filled by two
    // runs, hold exactly count boxes; (0, 0) when the best plain grid holds
    // it already or when no cut does. Positions run up to the whole extent,
    // so a count the two runs of the whole space reach is found as the cut
    // at its far end. The record keeps its space.
    std::pair<uint8_t, int16_t> findCut(int32_t count);
    // The shortest length along an axis (0 x, 1 z, 2 y) that holds n boxes
    // in whole slices of one orientation family, and whether the space is
    // that long. n = 0 needs length 0.
    std::pair<int16_t, bool> lengthFor(uint8_t axis, int32_t n);

    // Derived fields from the six extents.
    void recompute();
    // One space extent (cut to 16 bits), with the quotients and face
    // products that depend on it and the volume bound.
    void setX(int32_t v);
    void setZ(int32_t v);
    void setY(int32_t v);

    // On the stored derived fields, without recomputing.
    Xzy countsPerAxis(uint8_t orientation) const;  // (0, 0, 0) above 5
    int32_t countFor(uint8_t orientation) const;   // 0 above 5
    int32_t bestPlain() const;
    int32_t twoRun() const;
    int32_t splitSum(int axis, int32_t a, int32_t b);
    int32_t oneCut();
    int32_t splitSum2(int axis, int32_t a, int32_t b);
    int32_t twoCuts();
    // As findCut, but a found cut leaves the cut axis at the far part's extent.
    std::pair<uint8_t, int16_t> searchCut(int32_t count);

    int16_t spaceX, spaceZ, spaceY;
    int16_t boxL, boxW, boxH;
    // spaceX / boxL, ... (integer division).
    int32_t xL = 0, xW = 0, xH = 0, zL = 0, zW = 0, zH = 0, yL = 0, yW = 0, yH = 0;
    // Boxes on one face of the space with the two named box sizes on it, the
    // better of the two turns (the third size crosses the face).
    int32_t zyWH = 0, xzWH = 0, xyWH = 0;
    int32_t zyLW = 0, xzLW = 0, xyLW = 0;
    int32_t zyLH = 0, xzLH = 0, xyLH = 0;
    // min(space volume / box volume, kNumMax).
    int32_t volumeBound = 0;

private:
    void axisX();
    void axisZ();
    void axisY();
    void faces();
    void bound();
    // setX, setZ or setY by axis 0, 1, 2; other axes change nothing.
    void setAxis(int axis, int32_t v);
    int32_t cutSearch(bool twoCutParts);
};
