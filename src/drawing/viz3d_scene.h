#pragma once
// The scene of a 3-D view: its drawables, the pieces that are painted and
// their back-to-front order. A drawable is one piece, except cargo boxes
// that interpenetrate: those are cut so that their common region is painted
// once and every piece has a clear place in depth; only pieces that carry
// part of a visible face (x1, z1 or y1, within 1 mm) of their box remain.
// Cost: one overlap test per pair of cargo boxes that share a stretch of the
// length (a sweep along it), then the paint order of the pieces
// (drawing/viz3d_order.h). Main thread or any one thread; nothing is shared.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/wstr.h"
#include "drawing/viz3d_drawables.h"

struct Viz3dPiece {
    Cuboid box;
    int32_t kind = kViz3dS8;  // the drawable's kind
    bool isPiece = false;     // a cut piece of a cargo drawable; false for a whole drawable
    int32_t drawable = 0;     // index into the scene's drawables
    // Cut pieces only: the piece reaches the drawable's face at x1, z1, y1.
    bool faceX = false;
    bool faceZ = false;
    bool faceY = false;
};

struct Viz3dScene {
    std::vector<Viz3dDrawable> drawables;
    std::vector<Viz3dPiece> pieces;
    std::vector<uint32_t> order;  // indexes into pieces, back to front

    size_t drawableCount() const { return drawables.size(); }
};

// Takes the drawables, cuts interpenetrating cargo (non-cargo drawables are
// never cut) and orders the pieces for the view of yaw and pitch (degrees).
Viz3dScene sortViz3dDrawables(std::vector<Viz3dDrawable> drawables, float yawDegrees, float pitchDegrees);

// -1, 0 or 1. Two non-empty texts of the digits 0-9 only compare by their
// numbers (leading zeros dropped, then the shorter is smaller, then digit by
// digit: no length limit); any other pair compares code unit by code unit.
int compareLabels(const WStr& a, const WStr& b);
