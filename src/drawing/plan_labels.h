#pragma once
// Label text fitting of the 2-D plan: the runs of a label whose four-digit
// article codes keep the full font, and the rich label that draws them.
// PlanCanvas::drawTextInBox (plan_canvas.h) fits every other label line.
//
// An article code is a run of exactly four digits (no digit right before or
// after it) with which some article's first name ends, where that name is
// longer than three characters. Page units as everywhere in the drawings;
// colours 0x00BBGGRR. Main thread only.
#include <cstdint>
#include <set>
#include <vector>

#include "core/wstr.h"
#include "drawing/emf_writer.h"

struct LabelRun {
    WStr text;
    bool flagged = false;  // an article code: keeps the full font

    bool operator==(const LabelRun&) const = default;
};

// The last four characters of the first name of every article of
// theArtMaster whose first name is longer than three characters.
std::set<WStr> articleDigitCodes();

// The runs of a label: texts shorter than four characters are one plain run
// (none for an empty text); otherwise each article code found from the left
// is a flagged run and the text between them plain runs.
std::vector<LabelRun> splitLabelRuns(const WStr& text, const std::set<WStr>& codes);
std::vector<LabelRun> splitLabelRuns(const WStr& text);

struct RichLabel {
    bool drawn = false;
    PageRect used;  // the page area the text took, when drawn
};

// Draws the label into R (a page rectangle) only when it holds an article
// code and is too wide for R at font height fh while no taller than R: the
// codes stay at fh and the other runs take the largest smaller height that
// lets the whole fit (at least min (12, fh - 1), condensed to no less than
// 0.78 of its average width when even that is too wide); the runs are
// centred, or start at R's left when still too wide, and runs starting
// beyond R's right are left out. Otherwise draws nothing.
RichLabel drawRichLabel(EmfWriter* dc, const PageRect& r, const WStr& text, uint32_t colour, int32_t fh,
                        const std::set<WStr>& codes);

// T(fs × 1.15): the label font height of a font size.
int32_t labelFontHeight(int32_t fs);

// Fills a page rectangle with the brush as FillRect does (right and bottom
// edges left out), without an outline.
void fillPageRect(EmfWriter* dc, const PageRect& r, uint32_t brush);
// The intersection of two page rectangles; false (and nothing set) when it
// is empty, as IntersectRect.
bool intersectPageRects(const PageRect& a, const PageRect& b, PageRect* out = nullptr);
PageRect unionPageRects(const PageRect& a, const PageRect& b);
PageRect inflatePageRect(const PageRect& r, int32_t dx, int32_t dy);
