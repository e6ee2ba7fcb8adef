#pragma once
// A 3-D view of a container load as an ordered list of draw commands in page
// coordinates: filled polygons, lines and texts in paint order, independent
// of any graphics library (the EMF export paints them). The container is an
// open box seen from above, from its high x, z and y sides; cargo blocks show
// one face colour, a grid of their units, the label on visible unit faces and
// an orientation triangle; dunnage, honeycomb and corner pieces have colours
// of their own. Main thread only (the drawables read the load).
//
// Every painter appends to the list it is given and returns it. Face points
// are projected with Proj3d::project and rounded (PtF).
#include <array>
#include <cstdint>
#include <vector>

#include "core/drawing_geometry.h"
#include "core/geometry.h"
#include "core/wstr.h"
#include "drawing/proj.h"
#include "drawing/rgba.h"
#include "drawing/viz3d_drawables.h"
#include "drawing/viz3d_scene.h"

struct CtrLoad;

inline constexpr int32_t kDrawLine = 0;
inline constexpr int32_t kDrawPolygon = 1;
inline constexpr int32_t kDrawText = 2;

struct DrawCommand {
    int32_t type = kDrawLine;  // 0 line, 1 polygon, 2 text
    std::vector<PtF> points;   // a line's two ends or a polygon's corners
    PtF anchor;                // a text's anchor
    WStr content;              // a text command's text (the factory holds the name text)
    Rgba stroke;               // lines and outlines
    Rgba fill;                 // polygons
    Rgba textColour;
    float strokeWidth = 1.0f;  // 0 with a transparent stroke: no outline
    int32_t fontSize = 12;
    bool closed = true;

    static DrawCommand line(PtF a, PtF b, Rgba stroke, float width);
    static DrawCommand polygon(std::vector<PtF> points, Rgba fill, Rgba stroke, float width, bool closed);
    static DrawCommand text(PtF anchor, WStr text, Rgba colour, int32_t fontSize);
};
using DrawCommands = std::vector<DrawCommand>;

// The eleven colours of a view, by role:
//  0 cargo face without article colour   6 dunnage edges
//  1 orientation mark, first colour      7 honeycomb face
//  2 orientation mark, second colour     8 honeycomb edges
//  3 grid and edges of a whole block     9 corner pieces and container backdrop
//  4 outline of a cut piece             10 edges of corner pieces and container
//  5 dunnage face
struct Viz3dPalette {
    std::array<Rgba, 11> colours;

    // Opaque black, then the base colours of the 3-D views in their roles.
    static Viz3dPalette defaults();
    const Rgba& operator[](size_t i) const { return colours[i]; }
};

// The whole view: backdrop, content (the sorted scene, or without blocks the
// corner pieces alone, or in the G7 edition the placement groups directly),
// then the container outline. all switches the cache's step limit off.
// Errors of makeViz3dDrawables pass through.
DrawCommands drawViz3dEmf(LoadViewCache& cache, const Proj3d& proj, CtrLoad& load, bool all, float yawDegrees,
                          float pitchDegrees);

// The same view painted around a scene made beforehand: backdrop, the
// scene, container outline (the content step of drawViz3dEmf for a load
// with blocks outside the G7 edition).
DrawCommands drawViz3dEmfScene(const Proj3d& proj, const CtrLoad& load, const Viz3dScene& scene);

// A box seen from outside: its silhouette polygon with the fill (no
// outline), then nine edges (the three at the far low corner left out) with
// the edge colour, width 1. Ten commands.
DrawCommands& drawSpcBox(DrawCommands& out, const Proj3d& proj, const Cuboid& box, Rgba fill, Rgba edge);
// The inside of the container: the silhouette with the fill, then the three
// edges from the far low corner.
DrawCommands& drawContainerBackdrop(DrawCommands& out, const Proj3d& proj, const Cuboid& box, Rgba fill, Rgba edge,
                                    float width);
DrawCommands& drawTopCornerPieces(DrawCommands& out, const Proj3d& proj, const Cuboid& cornerA,
                                  const Cuboid& cornerB, Rgba fill, Rgba edge);
// Every piece of the scene in its order.
DrawCommands& drawViz3dScene(DrawCommands& out, const Proj3d& proj, const Viz3dScene& scene,
                             const Viz3dPalette& palette);
// A whole cargo block: silhouette, orientation marks, unit labels, grid.
DrawCommands& drawCargoBlock(DrawCommands& out, const Proj3d& proj, const Viz3dCargo& cargo, Rgba fill, Rgba mark1,
                             Rgba mark2, Rgba edge, float width, int32_t fontSize);
// G7 edition: the placement groups' items in order, without depth order,
// within the cache's step limit unless all is set.
DrawCommands& drawG7Direct(DrawCommands& out, const LoadViewCache& cache, const Proj3d& proj, const CtrLoad& load,
                           bool all, const Viz3dPalette& palette);

// The parts of a cargo block, also used for cut pieces.
DrawCommands& drawSilhouette(DrawCommands& out, const Proj3d& proj, const Cuboid& box, Rgba fill);
DrawCommands& drawFaceX(DrawCommands& out, const Proj3d& proj, const Cuboid& box, Rgba fill);  // x = x1
DrawCommands& drawFaceZ(DrawCommands& out, const Proj3d& proj, const Cuboid& box, Rgba fill);  // z = z1
DrawCommands& drawFaceY(DrawCommands& out, const Proj3d& proj, const Cuboid& box, Rgba fill);  // y = y1
DrawCommands& drawUnitGrid(DrawCommands& out, const Proj3d& proj, const Viz3dCargo& cargo, Rgba edge, float width);
// One text per unit on the face its orientation labels (side face for 2 and
// 4, front face for 3 and 5, top face for 0 and 1) when that face's flag is
// set; units whose face centre lies outside the piece are skipped.
DrawCommands& drawUnitLabels(DrawCommands& out, const Proj3d& proj, const Viz3dCargo& cargo, const Cuboid& piece,
                             bool faceX, bool faceZ, bool faceY, int32_t fontSize);
// A triangle per unit on the visible faces whose flags are set, clipped to
// the piece.
DrawCommands& drawOrientationMarks(DrawCommands& out, const Proj3d& proj, const Viz3dCargo& cargo,
                                   const Cuboid& piece, bool faceX, bool faceZ, bool faceY, Rgba mark1, Rgba mark2);
