#pragma once
// 3-D views of a container load as metafiles: the page object that renders
// a list of draw commands into one metafile (every 3-D EMF writer of the
// program draws through it), the step pages that show a load growing block
// by block or base-stack unit by unit, several views to a page, and the rule
// that picks rows and columns for a number of views, and the whole view of a
// shipment's load (exportEmf3d).
//
// Pages are metafiles of the plan canvas (createPlanEmf / closePlanEmf):
// page units are pixels of the reference screen, x to the right, y down.
// Nothing here reports failure: a page whose metafile cannot be made draws
// nothing and writes no file. Main thread only.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/wstr.h"
#include "drawing/plan_canvas.h"
#include "drawing/proj.h"
#include "drawing/viz3d_commands.h"

struct CtrLoad;
struct Shipment;

// One metafile being drawn. The page owns it: destroying an open page closes
// it, which writes the file.
class Emf3dPage {
public:
    int32_t width = 0;   // page size in page units
    int32_t height = 0;
    Proj3d proj;         // the current view transform
    PlanDc dc;           // null while no metafile is open
    WStr path;           // where close writes the metafile

    Emf3dPage(int32_t width_, int32_t height_) : width(width_), height(height_) {}
    ~Emf3dPage() { close(); }
    Emf3dPage(const Emf3dPage&) = delete;
    Emf3dPage& operator=(const Emf3dPage&) = delete;

    // Keeps the path and makes the metafile of the page size; null when it
    // cannot be made (a side below 1 or above kPlanPageMaxSide).
    EmfWriter* open(const WStr& path_);
    // The projection of the whole page fitted around box, angles in degrees.
    void fitView(const Cuboid& box, int32_t yawDegrees, int32_t pitchDegrees);
    // Renders the commands in list order (coordinates and widths truncated to
    // integers; colours r + 256 g + 65536 b, an alpha of 0 meaning none):
    // - a line: a solid pen of the stroke, from the first point to the second;
    // - a polygon: filled with its outline when closed, of three points or
    //   more and with a fill; then, when it has a stroke (width above 0,
    //   alpha not 0), an open or short command is stroked through its points
    //   and a closed one without fill is stroked back to its first point;
    //   a closed filled one gets no further line;
    // - a text (non-empty only): "Arial" of height font size x 1.15, weight
    //   400, centred on its anchor on one line, unclipped.
    // Every pen, brush and font made here is deleted before the call ends;
    // the text colour and font selected before are selected again.
    void drawItems(const DrawCommands& items);
    // The caption line: "Arial" 14, colour (220, 220, 220), centred in
    // (width/2 - 175, height - 30) to (width/2 + 175, height - 10); an empty
    // text is drawn as an empty line.
    void drawCaption(const WStr& text);
    // Ends the metafile and writes it to the path (atomic save); nothing
    // without an open metafile.
    void close();

private:
    uint32_t textColour_ = 0;  // GDI's initial text colour, black
};

// One whole 3-D view of the shipment's load (every step, yaw 45, pitch 25,
// fitted around extentBox) on a width x height page with the window title as
// its caption, written to path. Reports nothing: a page that cannot be made
// or saved leaves no file. The load's view cache is refreshed by the
// drawing; nothing else of the shipment changes.
void exportEmf3d(Shipment& shipment, int32_t width, int32_t height, const WStr& path);

// The step views of the load, rows x cols to a page (below 1 counts as 1), each
// view fitted into its cell around extentBox and showing the load
// after its step: block steps in the load's block order (G7: placement
// groups), or with e8 base-stack units (G7: flat-list entries). The pages
// are base path + "_3d_" + ("e8" or "group") + "_p" + page number + ".emf",
// each with the window title as caption; the paths are returned in page
// order (also those whose file could not be written). No steps, a page size
// that is not planPageSizeOk, or rows or cols above kPlanPageMaxSide (more
// views across than the largest page has units): no file and an empty list.
// Page and step numbers are counted in 64 bits, so no grid wraps. gapFill
// sets the load's gap-fill view flag for the call; the view cache and the
// flag are restored before it returns (also when the drawing throws).
std::vector<WStr> exportEmf3dGroups(CtrLoad& load, int32_t width, int32_t height, const WStr& basePath, bool e8,
                                    int32_t rows, int32_t cols, int32_t yawDegrees, int32_t pitchDegrees,
                                    bool gapFill);

// (rows, cols) for n views on a width x height page: the row count r of
// 1..n with the lowest score (empty cells + |cols / r - width / height| in
// float, plus 0.2 when the grid is taller than wide on a wide page or wider
// than tall on a page that is not wide), cols = ceil(n / r); ties keep the
// smaller r. Fewer than one view gives (1, 1).
std::pair<int32_t, int32_t> chooseViewGrid(int32_t n, int32_t width, int32_t height);
