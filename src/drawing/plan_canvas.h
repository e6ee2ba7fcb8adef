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
#include <vector>

#include "core/geometry.h"
#include "core/wstr.h"
#include "drawing/emf_writer.h"
#include "drawing/proj.h"

struct CtrLoad;

inline constexpr PagePoint kRefScreenPixels{1920, 1080};
inline constexpr PagePoint kRefScreenMm{508, 286};

using PlanDc = std::unique_ptr<EmfWriter>;

// The metafile of a page; null (nothing made) when width or height is
// below 1.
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
};
