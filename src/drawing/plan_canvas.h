#pragma once
// The metafile of a drawing page and the 2-D plan canvas drawn into it.
//
// A page is a metafile of width × height page units on the reference screen
// of 1920 × 1080 pixels on 508 × 286 mm (96 dpi): its frame in 0.01 mm is
// {0, 0, width × 508 × 100 / 1920, height × 286 × 100 / 1080}, its
// description "QX2D", NUL, the account version, NUL, NUL; it starts in
// MM_TEXT with a transparent background mode and a white page.
//
// Closing writes the file by an atomic save (temporary file, sync, rename):
// a failed write leaves no file and the former one as it was, and reports
// nothing. Colours are 0x00BBGGRR. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "core/geometry.h"
#include "core/wstr.h"
#include "drawing/emf_player.h"
#include "drawing/emf_writer.h"
#include "drawing/proj.h"
#include "solver/skeleton/flat_items.h"

struct CtrLoad;
struct Callout;
struct GapFillResult;

inline constexpr PagePoint kRefScreenPixels{1920, 1080};
inline constexpr PagePoint kRefScreenMm{508, 286};

using PlanDc = std::unique_ptr<EmfWriter>;

// The largest width or height of a page, in page units: the largest picture
// the player draws (kEmfPictureMaxSide), so a page can be played at its own
// size (16384), and well inside the 16-bit points of the polygon and
// polyline records and the 32-bit bounds and frame of the header (a frame
// side is at most some 26 x 16384 in 0.01 mm). No drawing of the program
// comes near it.
inline constexpr int32_t kPlanPageMaxSide = kEmfPictureMaxSide;

// Whether a page of width x height can be made: each side 1 to
// kPlanPageMaxSide.
inline bool planPageSizeOk(int32_t width, int32_t height) {
    return width >= 1 && height >= 1 && width <= kPlanPageMaxSide && height <= kPlanPageMaxSide;
}

// The metafile of a page; null (nothing made) when the size is not
// planPageSizeOk.
PlanDc createPlanEmf(int32_t width, int32_t height);
// Ends the metafile and saves it at path; dc is null afterwards in every
// case. Nothing happens for a null dc.
void closePlanEmf(PlanDc& dc, const WStr& path);

class PlanCanvas {
public:
    int32_t width = 0;
    int32_t height = 0;  // the 2-D drawing may enlarge it while drawing
    Proj2d transform = Proj2d::identity();
    PlanDc dc;
    bool multiSection = false;
    const CtrLoad* load = nullptr;  // not owned
    WStr path;
    std::vector<PageRect> protectedRects;  // later passes must not paint over these
    std::vector<PageRect> labelRects;      // taken by placed labels
    // The last four characters of every article's first name, gathered from
    // the article master at the first label that needs them.
    std::optional<std::set<WStr>> articleCodes;

    PlanCanvas(int32_t width_, int32_t height_) : width(width_), height(height_) {}
    ~PlanCanvas() { close(); }
    PlanCanvas(const PlanCanvas&) = delete;
    PlanCanvas& operator=(const PlanCanvas&) = delete;

    EmfWriter* open(const WStr& path_);
    void close();

    // The page rectangle of r inflated by d, each side truncated toward zero.
    PageRect pageRect(const Rect4& r, float d) const;
    // A rectangle with a 2-px solid pen in outline (black when the ZxtEmf
    // switch qBlackLines is on), filled with fill unless hollow (the stock
    // null brush then), with the carton-top mark in a 1-px pen when asked.
    // Every object made here is deleted before it returns.
    void drawRect(const Rect4& r, float d, uint32_t fill, uint32_t outline, bool flapLines, bool hollow);
    // A line between two floor points in the selected pen (a 1-px black pen
    // of its own when qBlackLines is on).
    void drawLine(Xz p, Xz q);

    // ---- Texts (drawing/plan_labels.cpp) ------------------------------------

    // One label line in its floor box: the largest plan font from
    // T(fs × 1.15) that fits the box less 2 units on every side (shrunk to
    // 12, then condensed, then ended in an ellipsis), centred; rotated texts
    // run upward (escapement 900) and are clipped to the box. Boxes of 4
    // page units or less either way stay empty. Records the page area taken
    // in labelRects (a rotated label its whole box). For account quav an
    // upright text too wide for its box keeps its article digits at full
    // size (drawRichLabel). Nothing without a metafile.
    void drawTextInBox(const Rect4& box, const WStr& text, uint32_t colour, int32_t fs, bool rotated);
    // One line centred at a floor point in a box of max (20, 0.7 size n) ×
    // max (10, 1.2 size) units (n characters), never clipped.
    void drawTextAt(Xz p, const WStr& text, uint32_t colour, int32_t size);

    // ---- Blocks (drawing/plan_blocks.cpp) -----------------------------------

    // The first block of a label group with its texts: mode 0 outline and
    // texts, 1 the outline only, 2 the texts only. A floor block is white
    // with a slate outline, an upper block hollow in a light outline with
    // grey texts. An id the load lacks raises std::out_of_range
    // "invalid map<K, T> key".
    void drawGroup(const std::vector<uint32_t>& group, bool wide, int32_t fs, int mode);
    // The light grey outlines of every unit box above the floor, blocks by
    // id, skipping the given ones.
    void drawUpperOutlines(const CtrLoad& load, const std::set<uint32_t>& skip);
    // A flat list of the G7 load: its footprint in white with its article
    // lines in 130 mm bands.
    void drawFlatItem(const FlatItems& group, int32_t fs);

    // ---- Fill materials (drawing/plan_fill.cpp) -----------------------------

    // Air bags, then honeycomb panels, over the blocks; each box's page
    // rectangle grown by 1 is added to protectedRects (also without a
    // metafile).
    void drawDunnage(const GapFillResult& view);
    void drawHoneycomb(const GapFillResult& view);

    // ---- Bridge callouts of account quav (drawing/plan_bridges.cpp) ---------

    // The two lower blocks in white and the upper one as a dashed hollow
    // rectangle 3 units inside its page rectangle.
    void drawBridgeBlocks(const Callout& callout);
    // The leaders with their dots, then the three labels on white boxes.
    void drawCallout(const Callout& callout);
};
