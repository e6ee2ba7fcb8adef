/*
 * Turns a 3-D container view into flat draw commands: each painter projects box corners through
 * Proj3d and appends lines, filled polygons or texts to the caller's list in paint order, so later
 * commands cover earlier ones. drawViz3dEmf paints the container backdrop, then either the
 * depth-sorted scene from makeViz3dDrawables and sortViz3dDrawables, the two top corner pieces
 * alone, or in the G7 profile the placement groups directly, and last the container outline. A
 * whole cargo block is painted as silhouette, orientation triangles, unit labels and unit grid. A
 * cut piece gets only its flagged faces, the marks and labels clipped to it, and the block edges
 * it shares. Colours come from Viz3dPalette::defaults unless the cargo carries its own article
 * colour.
 */
#include "drawing/viz3d_commands.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "config/account_profile.h"
#include "drawing/viz3d_colours.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "masters/ctr_spec.h"
#include "solver/skeleton/flat_items.h"

namespace {

// Every filled polygon here uses this as its stroke, with width 0, so none gets an outline. The
// final container outline also uses it as its fill, so that box shows edges only.
const Rgba kClear(0, 0, 0, 0);
// Colour of every unit label text.
const Rgba kBlack(0, 0, 0, 255);

// Arguments follow the Xzy constructor order, x, z, y, not x, y, z.
PtF at(const Proj3d& proj, int x, int z, int y) { return proj.project(Xzy(x, z, y)); }

void addLine(DrawCommands& out, const Proj3d& proj, Xzy a, Xzy b, Rgba stroke, float width) {
    out.push_back(DrawCommand::line(proj.project(a), proj.project(b), stroke, width));
}

// Projects the four corners in the given order and fills them with no outline; the three face
// painters pass each face's corners in perimeter order.
void addQuad(DrawCommands& out, const Proj3d& proj, const std::array<Xzy, 4>& c, Rgba fill) {
    std::vector<PtF> pts;
    pts.reserve(4);
    for (const Xzy& p : c) pts.push_back(proj.project(p));
    out.push_back(DrawCommand::polygon(std::move(pts), fill, kClear, 0.0f, true));
}

// The three visible faces of a box and their face coordinates (u, w):
// top y = y1 (x, z), front x = x1 (z, y), side z = z1 (x, y).
enum Face { kTop, kFront, kSide };

// A point on a box face in millimetres, kept as double so clipping can produce fractional
// crossings before facePoint rounds them.
struct FacePt {
    double u;
    double w;
};

// The 3-D point a face point stands for, on the cargo box's face plane,
// rounded to the millimetre.
Xzy facePoint(Face f, const Cuboid& box, double u, double w) {
    // lround rounds halves away from zero, so a clipped crossing at 412.5 becomes 413.
    const int ru = static_cast<int>(std::lround(u));
    const int rw = static_cast<int>(std::lround(w));
    switch (f) {
        case kTop: return Xzy(ru, rw, box.y1);
        case kFront: return Xzy(box.x1, ru, rw);
        default: return Xzy(ru, box.z1, rw);
    }
}

// One Sutherland-Hodgman pass: keep the side of the line axis = bound
// (axis 0 is u, 1 is w) where keepAbove says. An edge whose change along
// the clipped axis is below 0.0001 takes the previous point's other
// coordinate.
std::vector<FacePt> clipPass(const std::vector<FacePt>& in, int axis, double bound, bool keepAbove) {
    std::vector<FacePt> out;
    // An empty polygon stays empty, so once a pass clips everything away the later passes return
    // at once.
    if (in.empty()) return out;
    const auto along = [axis](const FacePt& p) { return axis == 0 ? p.u : p.w; };
    const auto other = [axis](const FacePt& p) { return axis == 0 ? p.w : p.u; };
    // Inclusive test: a point lying exactly on the bound is kept as it is, without a crossing.
    const auto inside = [&](const FacePt& p) { return keepAbove ? along(p) >= bound : along(p) <= bound; };
    const auto cross = [&](const FacePt& s, const FacePt& e) {
        const double d = along(e) - along(s);
        double o;
        if (std::fabs(d) < 0.0001) o = other(s);
        else o = other(s) + (bound - along(s)) * (other(e) - other(s)) / d;
        // The crossing lies exactly on the bound along the clipped axis.
        return axis == 0 ? FacePt{bound, o} : FacePt{o, bound};
    };
    // Starting with the last point makes the first edge the closing one, last to first, so all n
    // edges are tested. Example: triangle (0,0), (10,0), (5,10) clipped to u >= 4 gives (4,8),
    // (4,0), (10,0), (5,10). The edge from (5,10) to (0,0) leaves the kept side and adds its
    // crossing; the edge to (10,0) enters it and adds its crossing, then the point.
    FacePt s = in.back();
    for (const FacePt& e : in) {
        if (inside(e)) {
            if (!inside(s)) out.push_back(cross(s, e));
            out.push_back(e);
        } else if (inside(s)) {
            out.push_back(cross(s, e));
        }
        s = e;
    }
    return out;
}

// The triangle of one unit (face coordinates from the unit's low corner)
// and whether the face shows one, with its colour.
struct Mark {
    // False leaves the face without a triangle for this orientation.
    bool shown = false;
    // Corners relative to the unit's low corner on the face, in that face's (u, w) axes.
    std::array<FacePt, 3> tri{};
    bool first = true;  // mark1, else mark2
};

// Each face shows a triangle for two pairs of orientations; within a pair one value takes mark1
// and the other mark2, and any other orientation leaves shown false. Example: top face,
// orientation 2, unit 600 by 400 (x by z): apex (300, 400) at the middle of the high-z edge, base
// (0,0) to (600,0), in mark1; orientation 4 gives the same triangle in mark2.
Mark markOf(Face f, int orientation, double ux, double uz, double uy) {
    // Halves truncate toward zero: a 605 mm unit puts the apex at 302.
    const double hx = std::trunc(ux / 2), hz = std::trunc(uz / 2), hy = std::trunc(uy / 2);
    Mark m;
    switch (f) {
        case kTop:
            if (orientation == 2 || orientation == 4) {
                m = Mark{true, {FacePt{hx, uz}, FacePt{0, 0}, FacePt{ux, 0}}, orientation == 2};
            } else if (orientation == 3 || orientation == 5) {
                m = Mark{true, {FacePt{ux, hz}, FacePt{0, uz}, FacePt{0, 0}}, orientation == 3};
            }
            break;
        case kFront:
            if (orientation == 0 || orientation == 1) {
                m = Mark{true, {FacePt{0, 0}, FacePt{uz, 0}, FacePt{hz, uy}}, orientation == 1};
            } else if (orientation == 2 || orientation == 4) {
                m = Mark{true, {FacePt{uz, hy}, FacePt{0, uy}, FacePt{0, 0}}, orientation == 4};
            }
            break;
        case kSide:
            if (orientation == 0 || orientation == 1) {
                m = Mark{true, {FacePt{0, 0}, FacePt{ux, 0}, FacePt{hx, uy}}, orientation == 0};
            } else if (orientation == 3 || orientation == 5) {
                m = Mark{true, {FacePt{0, 0}, FacePt{0, uy}, FacePt{ux, hy}}, orientation == 5};
            }
            break;
    }
    return m;
}

// Top (y = y1) follows faceY, front (x = x1) follows faceX, side (z = z1) follows faceZ.
bool faceFlag(Face f, bool faceX, bool faceZ, bool faceY) {
    return f == kTop ? faceY : f == kFront ? faceX : faceZ;
}

// The label comes from the article master when ja is a valid index, else it stays empty, which
// makes drawUnitLabels draw nothing for this item.
Viz3dCargo g7Cargo(const FlatItem& item) {
    const int32_t ja = static_cast<int32_t>(item.ja());
    WStr label =
        ja >= 0 && static_cast<size_t>(ja) < theArtMaster.arts.size() ? theArtMaster.at(ja).name : WStr();
    Viz3dCargo c = Viz3dCargo::fromBox(item.box, std::move(label));
    c.applyAutoColour(ja);
    return c;
}

}  // namespace

DrawCommand DrawCommand::line(PtF a, PtF b, Rgba stroke, float width) {
    DrawCommand c;
    c.type = kDrawLine;
    c.points = {a, b};
    c.stroke = stroke;
    c.strokeWidth = width;
    // Marks the two points as an open path.
    c.closed = false;
    return c;
}

DrawCommand DrawCommand::polygon(std::vector<PtF> points, Rgba fill, Rgba stroke, float width, bool closed) {
    DrawCommand c;
    c.type = kDrawPolygon;
    c.points = std::move(points);
    c.fill = fill;
    c.stroke = stroke;
    c.strokeWidth = width;
    c.closed = closed;
    return c;
}

// Leaves points, stroke and fill at their defaults.
DrawCommand DrawCommand::text(PtF anchor, WStr text, Rgba colour, int32_t fontSize) {
    DrawCommand c;
    c.type = kDrawText;
    c.anchor = anchor;
    c.content = std::move(text);
    c.textColour = colour;
    c.fontSize = fontSize;
    return c;
}

// Starts from opaque black, but the loop then overwrites all eleven slots, role i taking base
// colour from[i]. Roles 3 and 4 both take base 2, so whole-block grids and cut-piece outlines
// share a colour, and base 4, the white, becomes mark colour 2.
Viz3dPalette Viz3dPalette::defaults() {
    Viz3dPalette p;
    p.colours.fill(Rgba(0, 0, 0, 255));
    // The base colours in their roles (see the table of the header).
    const size_t from[11] = {0, 1, 4, 2, 2, 9, 3, 6, 8, 7, 5};
    for (size_t i = 0; i < 11; ++i) p.colours[i] = kViz3dColours[from[i]];
    return p;
}

// proj.outline gives six corners of the box's projected outline; filling them covers the whole box
// in one polygon before any face detail is painted over it.
DrawCommands& drawSilhouette(DrawCommands& out, const Proj3d& proj, const Cuboid& box, Rgba fill) {
    const std::array<PtF, 6> o = proj.outline(box);
    out.push_back(DrawCommand::polygon(std::vector<PtF>(o.begin(), o.end()), fill, kClear, 0.0f, true));
    return out;
}

DrawCommands& drawSpcBox(DrawCommands& out, const Proj3d& proj, const Cuboid& b, Rgba fill, Rgba edge) {
    drawSilhouette(out, proj, b, fill);
    const Xzy lines[9][2] = {
        {Xzy(b.x0, b.z0, b.y1), Xzy(b.x0, b.z1, b.y1)}, {Xzy(b.x1, b.z0, b.y1), Xzy(b.x1, b.z1, b.y1)},
        {Xzy(b.x1, b.z0, b.y0), Xzy(b.x1, b.z1, b.y0)}, {Xzy(b.x0, b.z0, b.y1), Xzy(b.x1, b.z0, b.y1)},
        {Xzy(b.x0, b.z1, b.y1), Xzy(b.x1, b.z1, b.y1)}, {Xzy(b.x0, b.z1, b.y0), Xzy(b.x1, b.z1, b.y0)},
        {Xzy(b.x1, b.z0, b.y0), Xzy(b.x1, b.z0, b.y1)}, {Xzy(b.x1, b.z1, b.y0), Xzy(b.x1, b.z1, b.y1)},
        {Xzy(b.x0, b.z1, b.y0), Xzy(b.x0, b.z1, b.y1)},
    };
    // These edges are always width 1, unlike the backdrop's edges, whose width the caller chooses.
    for (const auto& l : lines) addLine(out, proj, l[0], l[1], edge, 1.0f);
    return out;
}

DrawCommands& drawContainerBackdrop(DrawCommands& out, const Proj3d& proj, const Cuboid& b, Rgba fill, Rgba edge,
                                    float width) {
    drawSilhouette(out, proj, b, fill);
    // The corner that is low on all three axes; the three edges from it are the inner corner lines
    // of the container.
    const Xzy far(b.x0, b.z0, b.y0);
    addLine(out, proj, far, Xzy(b.x1, b.z0, b.y0), edge, width);
    addLine(out, proj, far, Xzy(b.x0, b.z0, b.y1), edge, width);
    addLine(out, proj, far, Xzy(b.x0, b.z1, b.y0), edge, width);
    return out;
}

DrawCommands& drawTopCornerPieces(DrawCommands& out, const Proj3d& proj, const Cuboid& cornerA,
                                  const Cuboid& cornerB, Rgba fill, Rgba edge) {
    // Each corner piece adds ten commands, A first, so B paints over A where they overlap.
    drawSpcBox(out, proj, cornerA, fill, edge);
    drawSpcBox(out, proj, cornerB, fill, edge);
    return out;
}

DrawCommands& drawFaceX(DrawCommands& out, const Proj3d& proj, const Cuboid& b, Rgba fill) {
    addQuad(out, proj, {Xzy(b.x1, b.z0, b.y0), Xzy(b.x1, b.z1, b.y0), Xzy(b.x1, b.z1, b.y1), Xzy(b.x1, b.z0, b.y1)},
            fill);
    return out;
}

DrawCommands& drawFaceZ(DrawCommands& out, const Proj3d& proj, const Cuboid& b, Rgba fill) {
    addQuad(out, proj, {Xzy(b.x0, b.z1, b.y0), Xzy(b.x1, b.z1, b.y0), Xzy(b.x1, b.z1, b.y1), Xzy(b.x0, b.z1, b.y1)},
            fill);
    return out;
}

DrawCommands& drawFaceY(DrawCommands& out, const Proj3d& proj, const Cuboid& b, Rgba fill) {
    addQuad(out, proj, {Xzy(b.x0, b.z0, b.y1), Xzy(b.x0, b.z1, b.y1), Xzy(b.x1, b.z1, b.y1), Xzy(b.x1, b.z0, b.y1)},
            fill);
    return out;
}

// Grid lines sit at multiples of the unit size from the box's low corner, count + 1 per axis, each
// drawn as two segments on the two visible faces it meets. For example count.x 3 and unit 500 from
// x0 0 gives lines at 0, 500, 1000 and 1500; the whole grid is 2 × (nx + nz + ny + 3) lines.
DrawCommands& drawUnitGrid(DrawCommands& out, const Proj3d& proj, const Viz3dCargo& cargo, Rgba edge, float width) {
    const Cuboid& b = cargo.box;
    const int ux = cargo.unit.x, uz = cargo.unit.z, uy = cargo.unit.y;
    for (int i = 0; i <= cargo.count.x; ++i) {
        const int x = b.x0 + i * ux;
        out.push_back(DrawCommand::line(at(proj, x, b.z0, b.y1), at(proj, x, b.z1, b.y1), edge, width));
        out.push_back(DrawCommand::line(at(proj, x, b.z1, b.y1), at(proj, x, b.z1, b.y0), edge, width));
    }
    for (int i = 0; i <= cargo.count.z; ++i) {
        const int z = b.z0 + i * uz;
        out.push_back(DrawCommand::line(at(proj, b.x0, z, b.y1), at(proj, b.x1, z, b.y1), edge, width));
        out.push_back(DrawCommand::line(at(proj, b.x1, z, b.y1), at(proj, b.x1, z, b.y0), edge, width));
    }
    for (int i = 0; i <= cargo.count.y; ++i) {
        const int y = b.y0 + i * uy;
        out.push_back(DrawCommand::line(at(proj, b.x1, b.z0, y), at(proj, b.x1, b.z1, y), edge, width));
        out.push_back(DrawCommand::line(at(proj, b.x1, b.z1, y), at(proj, b.x0, b.z1, y), edge, width));
    }
    return out;
}

DrawCommands& drawUnitLabels(DrawCommands& out, const Proj3d& proj, const Viz3dCargo& cargo, const Cuboid& piece,
                             bool faceX, bool faceZ, bool faceY, int32_t fontSize) {
    if (cargo.label.empty() || cargo.orientation > 5) return out;
    const Cuboid& b = cargo.box;
    const int ux = cargo.unit.x, uz = cargo.unit.z, uy = cargo.unit.y;
    const int o = cargo.orientation;
    const auto emit = [&](Xzy p) { out.push_back(DrawCommand::text(proj.project(p), cargo.label, kBlack, fontSize)); };
    if ((o == 2 || o == 4) && faceZ) {
        for (int i = 0; i < cargo.count.x; ++i)
            for (int j = 0; j < cargo.count.y; ++j) {
                // Centres use integer halves: x0 0, unit 500 and i 1 give 750. A centre exactly on
                // the piece boundary still counts as inside.
                const int cu = b.x0 + ux / 2 + i * ux, cw = b.y0 + uy / 2 + j * uy;
                if (cu < piece.x0 || cu > piece.x1 || cw < piece.y0 || cw > piece.y1) continue;
                emit(Xzy(cu, b.z1, cw));
            }
    } else if ((o == 3 || o == 5) && faceX) {
        for (int i = 0; i < cargo.count.z; ++i)
            for (int j = 0; j < cargo.count.y; ++j) {
                const int cu = b.z0 + uz / 2 + i * uz, cw = b.y0 + uy / 2 + j * uy;
                if (cu < piece.z0 || cu > piece.z1 || cw < piece.y0 || cw > piece.y1) continue;
                emit(Xzy(b.x1, cu, cw));
            }
    } else if ((o == 0 || o == 1) && faceY) {
        for (int i = 0; i < cargo.count.x; ++i)
            for (int j = 0; j < cargo.count.z; ++j) {
                const int cu = b.x0 + ux / 2 + i * ux, cw = b.z0 + uz / 2 + j * uz;
                if (cu < piece.x0 || cu > piece.x1 || cw < piece.z0 || cw > piece.z1) continue;
                emit(Xzy(cu, cw, b.y1));
            }
    }
    return out;
}

DrawCommands& drawOrientationMarks(DrawCommands& out, const Proj3d& proj, const Viz3dCargo& cargo,
                                   const Cuboid& piece, bool faceX, bool faceZ, bool faceY, Rgba mark1, Rgba mark2) {
    const Cuboid& b = cargo.box;
    const double ux = cargo.unit.x, uz = cargo.unit.z, uy = cargo.unit.y;
    for (Face f : {kTop, kFront, kSide}) {
        if (!faceFlag(f, faceX, faceZ, faceY)) continue;
        const Mark m = markOf(f, cargo.orientation, ux, uz, uy);
        if (!m.shown) continue;
        // The piece's face rectangle, the unit steps and counts on (u, w).
        double ulo, uhi, wlo, whi, u0, w0, du, dw;
        int nu, nw;
        switch (f) {
            case kTop:
                ulo = piece.x0, uhi = piece.x1, wlo = piece.z0, whi = piece.z1;
                u0 = b.x0, w0 = b.z0, du = ux, dw = uz, nu = cargo.count.x, nw = cargo.count.z;
                break;
            case kFront:
                ulo = piece.z0, uhi = piece.z1, wlo = piece.y0, whi = piece.y1;
                u0 = b.z0, w0 = b.y0, du = uz, dw = uy, nu = cargo.count.z, nw = cargo.count.y;
                break;
            default:
                ulo = piece.x0, uhi = piece.x1, wlo = piece.y0, whi = piece.y1;
                u0 = b.x0, w0 = b.y0, du = ux, dw = uy, nu = cargo.count.x, nw = cargo.count.y;
                break;
        }
        // Units in the order of their first index: x on the top and side
        // faces, y on the front face.
        const bool wFirst = f == kFront;
        for (int outer = 0; outer < (wFirst ? nw : nu); ++outer)
            for (int inner = 0; inner < (wFirst ? nu : nw); ++inner) {
                const int a = wFirst ? inner : outer, c = wFirst ? outer : inner;
                const double lu = u0 + a * du, lw = w0 + c * dw;
                // Strict overlap between the unit's rectangle and the piece's. A unit from 0 to
                // 500 against a piece from 400 to 1000 passes, but a piece starting at 500 only
                // touches it and is skipped.
                if (!(lu < uhi && ulo < lu + du && lw < whi && wlo < lw + dw)) continue;
                std::vector<FacePt> poly;
                for (const FacePt& p : m.tri) poly.push_back(FacePt{lu + p.u, lw + p.w});
                // Four passes cut the translated triangle to the piece rectangle (low u, high u,
                // low w, high w); a triangle that reaches outside can come back with up to seven
                // corners.
                poly = clipPass(poly, 0, ulo, true);
                poly = clipPass(poly, 0, uhi, false);
                poly = clipPass(poly, 1, wlo, true);
                poly = clipPass(poly, 1, whi, false);
                // Fewer than three points means clipping left no area to fill.
                if (poly.size() < 3) continue;
                std::vector<PtF> pts;
                pts.reserve(poly.size());
                // Clipped points are mapped back onto the cargo box's face plane and rounded to
                // the millimetre before projection.
                for (const FacePt& p : poly) pts.push_back(proj.project(facePoint(f, b, p.u, p.w)));
                out.push_back(DrawCommand::polygon(std::move(pts), m.first ? mark1 : mark2, kClear, 0.0f, true));
            }
    }
    return out;
}

DrawCommands& drawCargoBlock(DrawCommands& out, const Proj3d& proj, const Viz3dCargo& cargo, Rgba fill, Rgba mark1,
                             Rgba mark2, Rgba edge, float width, int32_t fontSize) {
    // The silhouette comes first so marks, labels and grid lie over it, and the grid comes last so
    // its lines run over the marks. The box itself is the piece and all faces are flagged, so
    // nothing gets clipped.
    drawSilhouette(out, proj, cargo.box, fill);
    drawOrientationMarks(out, proj, cargo, cargo.box, true, true, true, mark1, mark2);
    drawUnitLabels(out, proj, cargo, cargo.box, true, true, true, fontSize);
    drawUnitGrid(out, proj, cargo, edge, width);
    return out;
}

DrawCommands& drawViz3dScene(DrawCommands& out, const Proj3d& proj, const Viz3dScene& scene,
                             const Viz3dPalette& palette) {
    // Pieces are painted in scene.order, so later entries cover earlier ones. Dunnage, honeycomb
    // and corner pieces are plain boxes with palette pairs 5/6, 7/8 and 9/10; kinds other than
    // these and kViz3dS8 are skipped.
    for (uint32_t index : scene.order) {
        const Viz3dPiece& p = scene.pieces[index];
        switch (p.kind) {
            case kViz3dDunnage: drawSpcBox(out, proj, p.box, palette[5], palette[6]); continue;
            case kViz3dHoneycomb: drawSpcBox(out, proj, p.box, palette[7], palette[8]); continue;
            case kViz3dCorner: drawSpcBox(out, proj, p.box, palette[9], palette[10]); continue;
            case kViz3dS8: break;
            default: continue;
        }
        const Viz3dDrawable& d = scene.drawables[static_cast<size_t>(p.drawable)];
        const Viz3dCargo& cargo = d.cargo;
        // A whole block is painted in full; the cargo's own article colours replace palette 0 and
        // 3 when it has them.
        if (!p.isPiece) {
            const Rgba fill = cargo.hasColour ? cargo.fill : palette[0];
            const Rgba edge = cargo.hasColour ? cargo.edge : palette[3];
            drawCargoBlock(out, proj, cargo, fill, palette[1], palette[2], edge, 1.0f, 12);
            continue;
        }
        // A cut piece: only its flagged faces, with marks and labels clipped to r.
        const Cuboid& r = p.box;
        const Cuboid& D = d.box;
        const Rgba faceColour = cargo.hasColour ? cargo.fill : palette[0];
        if (p.faceX) drawFaceX(out, proj, r, faceColour);
        if (p.faceZ) drawFaceZ(out, proj, r, faceColour);
        if (p.faceY) drawFaceY(out, proj, r, faceColour);
        drawOrientationMarks(out, proj, cargo, r, p.faceX, p.faceZ, p.faceY, palette[1], palette[2]);
        drawUnitLabels(out, proj, cargo, r, p.faceX, p.faceZ, p.faceY, 12);
        // Without article colours, the outline of a cut piece takes palette 4, not the block grid
        // colour 3.
        const Rgba edge = cargo.hasColour ? cargo.edge : palette[4];
        // A piece face counts as lying on the block's outside when its high coordinate is within 1
        // mm of the block's, e.g. r.x1 1199 against D.x1 1200. The edges drawn then need exact
        // equality with the block's sides, so only the block's outer edges are outlined, not the
        // lines between pieces.
        const bool faceX = std::abs(r.x1 - D.x1) < 2, faceZ = std::abs(r.z1 - D.z1) < 2,
                   faceY = std::abs(r.y1 - D.y1) < 2;
        const auto line = [&](Xzy a, Xzy b) { addLine(out, proj, a, b, edge, 1.0f); };
        if (faceY) {
            if (r.z0 == D.z0) line(Xzy(r.x0, r.z0, r.y1), Xzy(r.x1, r.z0, r.y1));
            if (r.z1 == D.z1) line(Xzy(r.x0, r.z1, r.y1), Xzy(r.x1, r.z1, r.y1));
            if (r.x0 == D.x0) line(Xzy(r.x0, r.z0, r.y1), Xzy(r.x0, r.z1, r.y1));
            if (r.x1 == D.x1) line(Xzy(r.x1, r.z0, r.y1), Xzy(r.x1, r.z1, r.y1));
        }
        if (faceX) {
            if (r.y0 == D.y0) line(Xzy(r.x1, r.z0, r.y0), Xzy(r.x1, r.z1, r.y0));
            if (r.z0 == D.z0) line(Xzy(r.x1, r.z0, r.y0), Xzy(r.x1, r.z0, r.y1));
            if (r.z1 == D.z1) line(Xzy(r.x1, r.z1, r.y0), Xzy(r.x1, r.z1, r.y1));
        }
        if (faceZ) {
            if (r.y0 == D.y0) line(Xzy(r.x0, r.z1, r.y0), Xzy(r.x1, r.z1, r.y0));
            if (r.x0 == D.x0) line(Xzy(r.x0, r.z1, r.y0), Xzy(r.x0, r.z1, r.y1));
        }
    }
    return out;
}

DrawCommands& drawG7Direct(DrawCommands& out, const LoadViewCache& cache, const Proj3d& proj, const CtrLoad& load,
                           bool all, const Viz3dPalette& palette) {
    // Only the G7 profile paints here; otherwise the list comes back unchanged.
    if (!theAccountProfile.isG7) return out;
    // Mode 0 draws everything; mode 1 limits whole placement groups and mode 2 single items, both
    // up to cache.stepCount.
    const int32_t mode = all ? 0 : cache.stepMode;
    const uint32_t limit = cache.stepCount;
    uint32_t items = 0;
    uint32_t groups = 0;
    for (const FlatItems& group : load.flatLists) {
        for (const FlatItem& item : group) {
            const Viz3dCargo cargo = g7Cargo(item);
            const Rgba fill = cargo.hasColour ? cargo.fill : palette[0];
            const Rgba edge = cargo.hasColour ? cargo.edge : palette[3];
            drawCargoBlock(out, proj, cargo, fill, palette[1], palette[2], edge, 1.0f, 12);
            ++items;
            // The limit is checked after drawing: mode 2 with limit 3 draws exactly three items,
            // and a limit of 0 still draws one.
            if (mode == 2 && items >= limit) return out;
        }
        ++groups;
        // Mode 1 stops after the group that brings the count to the limit.
        if (mode == 1 && groups >= limit) return out;
    }
    return out;
}

DrawCommands drawViz3dEmf(LoadViewCache& cache, const Proj3d& proj, CtrLoad& load, bool all, float yawDegrees,
                          float pitchDegrees) {
    DrawCommands out;
    const Viz3dPalette palette = Viz3dPalette::defaults();
    const CtrSpec& spec = load.ctrSpec();
    const Cuboid inner = spec.innerBox;
    // The backdrop comes first so everything else paints over the container's inside.
    drawContainerBackdrop(out, proj, inner, palette[9], palette[10], 1.0f);
    const Cuboid cornerA = spec.topCornerBox(0);
    const Cuboid cornerB = spec.topCornerBox(1);
    Viz3dDrawables drawables = makeViz3dDrawables(cache, load, all, cornerA, cornerB);
    // Outside G7 the count is the number of blocks, so zero means an empty load and only the
    // corner pieces are drawn. In G7 the count is 1 when any item was appended; otherwise
    // drawG7Direct paints the groups unsorted.
    if (drawables.count != 0) {
        // Yaw and pitch only drive the depth sort here; the projection itself comes from proj.
        const Viz3dScene scene = sortViz3dDrawables(std::move(drawables.list), yawDegrees, pitchDegrees);
        drawViz3dScene(out, proj, scene, palette);
    } else if (!theAccountProfile.isG7) {
        drawTopCornerPieces(out, proj, cornerA, cornerB, palette[9], palette[10]);
    } else {
        drawG7Direct(out, cache, proj, load, all, palette);
    }
    // The outline comes last, with a transparent silhouette, so the container's edges show over
    // the cargo.
    drawSpcBox(out, proj, inner, kClear, palette[10]);
    return out;
}

// Takes a scene sorted beforehand, so it makes no drawables and does not touch the cache; an empty
// scene leaves only the backdrop and the outline.
DrawCommands drawViz3dEmfScene(const Proj3d& proj, const CtrLoad& load, const Viz3dScene& scene) {
    DrawCommands out;
    const Viz3dPalette palette = Viz3dPalette::defaults();
    const Cuboid inner = load.ctrSpec().innerBox;
    drawContainerBackdrop(out, proj, inner, palette[9], palette[10], 1.0f);
    drawViz3dScene(out, proj, scene, palette);
    drawSpcBox(out, proj, inner, kClear, palette[10]);
    return out;
}
