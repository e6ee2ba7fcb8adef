#pragma once
// Counts of one box size in an empty space without a layout: one orientation,
// the best orientation, two runs of turned slices, one or two guillotine cuts,
// the cut that reaches a count and the shortest length holding n boxes.
// Counts are capped at 1073741823 and never pass the volume bound.
#include <cstdint>
#include <utility>

#include "core/geometry.h"
#include "core/orientation.h"

class typeFillCounts {
public:
    typeFillCounts(int spaceX, int spaceZ, int spaceY, int boxL, int boxW, int boxH);

    int32_t countIn(int orientation);
    int32_t bestAll();
    int32_t bestFor(OrientSet set);
    int32_t twoRunCount();
    int32_t oneCutCount();
    int32_t twoCutCount();
    std::pair<uint8_t, int16_t> findCut(int32_t count);
    std::pair<int16_t, bool> lengthFor(uint8_t axis, int32_t n);

    void recompute();
    void setX(int v);
    void setZ(int v);
    void setY(int v);
    Xzy countsPerAxis(int orientation) const;
    int32_t countFor(int orientation) const;
    int32_t bestPlain() const;
    int32_t twoRun() const;
    int32_t splitSum(int axis, int a, int b);
    int32_t oneCut();
    int32_t splitSum2(int axis, int a, int b);
    int32_t twoCuts();
    std::pair<uint8_t, int16_t> searchCut(int32_t count);

    int16_t spaceX, spaceZ, spaceY, boxL, boxW, boxH;
    int32_t xL = 0, xW = 0, xH = 0, zL = 0, zW = 0, zH = 0, yL = 0, yW = 0, yH = 0;
    int32_t zyWH = 0, xzWH = 0, xyWH = 0, zyLW = 0, xzLW = 0, xyLW = 0, zyLH = 0, xzLH = 0, xyLH = 0;
    int32_t volumeBound = 0;
};
