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
#include <set>
#include <utility>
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

// The scenes of the step views of one load, each the scene that
// sortViz3dDrawables makes of the drawables of its first steps, built from
// one list of all drawables: a view holds the drawables whose step is below
// its limit, and those of step -1 (in every view), in list order; cargo
// steps never decrease along the list. Each cargo drawable keeps its cut
// work between views and is cut again only when a view brings a drawable
// that overlaps it; overlapping drawables of equal box and label cut another
// alike, so only the first of them on either side is compared. A scene
// holds only the drawables its pieces show (the pieces, their order and
// their faces are those of the whole list). Limits are taken in any order,
// cheapest when they rise. Main thread or any one thread.
class Viz3dStepScenes {
public:
    Viz3dStepScenes(std::vector<Viz3dDrawable> drawables, std::vector<int32_t> steps, float yawDegrees,
                    float pitchDegrees);
    ~Viz3dStepScenes();
    Viz3dStepScenes(const Viz3dStepScenes&) = delete;
    Viz3dStepScenes& operator=(const Viz3dStepScenes&) = delete;

    Viz3dScene sceneAt(uint32_t limit);

private:
    struct Cargo;

    void restart();
    void cut(size_t c);

    std::vector<Viz3dDrawable> drawables_;
    std::vector<int32_t> steps_;
    float yaw_ = 0, pitch_ = 0;
    std::vector<size_t> cargo_;                         // drawable indexes of the cargo, in list order
    std::vector<Cargo> states_;                         // per cargo position
    std::vector<std::pair<size_t, size_t>> byPartner_;  // (later partner, cargo position), ascending
    uint32_t limit_ = 0;                                // the limit of the current view
    size_t next_ = 0;                                   // the first drawable not yet in the view
    size_t inView_ = 0;                                 // cargo drawables in the view
    size_t partnersDone_ = 0;                           // byPartner_ entries below inView_
    std::set<size_t> shown_;                            // drawables of the view that give pieces
};

// -1, 0 or 1. Two non-empty texts of the digits 0-9 only compare by their
// numbers (leading zeros dropped, then the shorter is smaller, then digit by
// digit: no length limit); any other pair compares code unit by code unit.
int compareLabels(const WStr& a, const WStr& b);
