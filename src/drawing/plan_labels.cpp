/*
 * Provides page-rectangle helpers, article-code detection and the fitting of text into a box.
 * splitLabelRuns cuts a label at stand-alone four-digit codes taken from the article master.
 * drawRichLabel keeps those codes at full height while shrinking the rest.
 * PlanCanvas::drawTextInBox tries a rich label first on the isQuav profile for unrotated text, and
 * otherwise fits a single font. Every drawn label records the area it used in labelRects, which
 * later label placement reads to avoid overlaps.
 */
#include "drawing/plan_labels.h"

#include <algorithm>
#include <cmath>

#include "config/account_profile.h"
#include "drawing/plan_canvas.h"
#include "drawing/plan_font.h"
#include "masters/art_master.h"

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int32_t truncOf(float v) { return static_cast<int32_t>(std::trunc(v)); }

}  // namespace

// The product is truncated: fs 18 gives 20.7, which becomes 20.
int32_t labelFontHeight(int32_t fs) { return static_cast<int32_t>(fs * 1.15); }

void fillPageRect(EmfWriter* dc, const PageRect& r, uint32_t brush) {
    if (!dc) return;
    const uint32_t oldBrush = dc->selectObject(brush);
    const uint32_t oldPen = dc->selectObject(kStockNullPen);
    // The null pen is selected so no outline is drawn. Right and bottom are widened by one before
    // the call.
    dc->rectangle(PageRect{r.left, r.top, r.right + 1, r.bottom + 1});
    dc->selectObject(oldPen);
    dc->selectObject(oldBrush);
}

bool intersectPageRects(const PageRect& a, const PageRect& b, PageRect* out) {
    const PageRect i{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
    // Rectangles that only touch give a zero-width intersection, which counts as none; *out is
    // then left unchanged.
    if (i.left >= i.right || i.top >= i.bottom) return false;
    if (out) *out = i;
    return true;
}

PageRect unionPageRects(const PageRect& a, const PageRect& b) {
    // A side with no area is ignored. Two empty sides give PageRect{}.
    const bool aEmpty = a.left >= a.right || a.top >= a.bottom;
    const bool bEmpty = b.left >= b.right || b.top >= b.bottom;
    if (aEmpty) return bEmpty ? PageRect{} : b;
    if (bEmpty) return a;
    return PageRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
}

PageRect inflatePageRect(const PageRect& r, int32_t dx, int32_t dy) {
    return PageRect{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

// The set drops duplicates. A four-character name contributes the whole name. The suffix is not
// checked for digits, but only all-digit windows are looked up, so other suffixes never match.
std::set<WStr> articleDigitCodes() {
    std::set<WStr> codes;
    for (const Art& art : theArtMaster.arts)
        if (art.name.size() > 3) codes.insert(art.name.substr(art.name.size() - 4));
    return codes;
}

// Rebuilds the code set from the master on every call.
std::vector<LabelRun> splitLabelRuns(const WStr& text) { return splitLabelRuns(text, articleDigitCodes()); }

std::vector<LabelRun> splitLabelRuns(const WStr& text, const std::set<WStr>& codes) {
    std::vector<LabelRun> runs;
    if (text.size() < 4) {
        if (!text.empty()) runs.push_back(LabelRun{text, false});
        return runs;
    }
    size_t runStart = 0;
    size_t i = 0;
    // Example: with codes {"1234"}, "AB1234-C" splits into "AB", "1234" (flagged) and "-C".
    // "12345" never matches, because each window must have no digit on either side.
    while (i + 4 <= text.size()) {
        const bool digits = isDigit(text[i]) && isDigit(text[i + 1]) && isDigit(text[i + 2]) && isDigit(text[i + 3]);
        const bool alone = (i == 0 || !isDigit(text[i - 1])) && (i + 4 == text.size() || !isDigit(text[i + 4]));
        if (digits && alone) {
            const WStr code = text.substr(i, 4);
            if (codes.count(code) != 0) {
                if (i > runStart) runs.push_back(LabelRun{text.substr(runStart, i - runStart), false});
                runs.push_back(LabelRun{code, true});
                i += 4;
                runStart = i;
                continue;
            }
        }
        ++i;
    }
    if (runStart < text.size()) runs.push_back(LabelRun{text.substr(runStart), false});
    return runs;
}

RichLabel drawRichLabel(EmfWriter* dc, const PageRect& r, const WStr& text, uint32_t colour, int32_t fh,
                        const std::set<WStr>& codes) {
    RichLabel out;
    if (!dc) return out;
    const std::vector<LabelRun> runs = splitLabelRuns(text, codes);
    // Without a code nothing is drawn, and the caller falls back to a single fitted font.
    if (std::none_of(runs.begin(), runs.end(), [](const LabelRun& run) { return run.flagged; })) return out;
    const int32_t width = r.right - r.left;
    const int32_t height = r.bottom - r.top;
    const LogFontW full = planLogFont(fh, 0, 0);
    const TextSize whole = textExtent(full, text);
    // The rich form is used only when the full font is too wide yet fits the height.
    if (whole.cx <= width || whole.cy > height) return out;

    auto runsWidth = [&](const LogFontW& small) {
        int32_t sum = 0;
        for (const LabelRun& run : runs) sum += textExtent(run.flagged ? full : small, run.text).cx;
        return sum;
    };
    // Examples: fh 20 gives a floor of 12; fh 10 gives 9; fh 1 gives 1, and then the loop does not
    // run.
    const int32_t floorH = std::max(1, std::min(12, fh - 1));
    std::optional<LogFontW> small;
    for (int32_t h = fh - 1; h >= floorH; --h) {
        const LogFontW f = planLogFont(h, 0, 0);
        if (textExtent(f, text).cy <= height && runsWidth(f) <= width) {
            small = f;
            break;
        }
    }
    // Example: width 100, codes 40 wide, plain runs 80 wide at the floor height. room = 60, and
    // the share is max(0.75, 0.78) = 0.78 of the average width. No condensing happens when the
    // codes alone fill the width.
    if (!small) {
        small = planLogFont(floorH, 0, 0);
        int32_t sum = 0;
        int32_t total = 0;
        for (const LabelRun& run : runs) (run.flagged ? sum : total) += textExtent(run.flagged ? full : *small, run.text).cx;
        const int32_t room = width - sum;
        const int32_t ave = averageCharWidth(*small);
        if (room > 0 && room < total && ave > 1) {
            const float share = std::max(static_cast<float>(room) / static_cast<float>(total), 0.78f);
            small = planLogFont(floorH, std::max(1, truncOf(share * static_cast<float>(ave))), 0);
        }
    }

    const int32_t spread = runsWidth(*small);
    // Centred when the runs fit; otherwise they start at the left edge.
    int32_t x = spread > width ? r.left : (r.left + r.right - spread) / 2;
    out.used.left = x;
    // The vertical extent uses the full font's cell, which is at least as tall as the smaller
    // font's.
    out.used.top = (r.top + r.bottom - whole.cy) / 2;
    out.used.right = std::min(r.right, x + spread);
    out.used.bottom = out.used.top + whole.cy;

    const uint32_t fullFont = dc->createFont(full);
    const uint32_t smallFont = dc->createFont(*small);
    const uint32_t oldColour = dc->setTextColor(colour);
    const uint32_t oldFont = dc->selectObject(fullFont);
    for (const LabelRun& run : runs) {
        const uint32_t font = run.flagged ? fullFont : smallFont;
        dc->selectObject(font);
        const int32_t cx = textExtent(*dc->fontOf(font), run.text).cx;
        const int32_t right = std::min(r.right, x + cx);
        // A run starting at or beyond r.right is skipped. A run that crosses the edge is clipped
        // to its own rectangle and centred vertically in r.
        if (x < right) drawPlanTextInRect(dc, PageRect{x, r.top, right, r.bottom}, run.text, kDtSingleLine | kDtVCenter | kDtNoPrefix);
        x += cx;
    }
    dc->setTextColor(oldColour);
    dc->selectObject(oldFont);
    dc->deleteObject(fullFont);
    dc->deleteObject(smallFont);
    out.drawn = true;
    return out;
}

void PlanCanvas::drawTextInBox(const Rect4& box, const WStr& text, uint32_t colour, int32_t fs, bool rotated) {
    if (!dc) return;
    PageRect r = pageRect(box, 0.0f);
    const int32_t w = r.right - r.left;
    const int32_t h = r.bottom - r.top;
    // Boxes 4 units or less in either direction get no label. The rest shrink by 2 on every side,
    // so w - 4 and h - 4 below are the inner size.
    if (w <= 4 || h <= 4) return;
    r = inflatePageRect(r, -2, -2);
    const int32_t fh = labelFontHeight(fs);
    if (theAccountProfile.isQuav && !rotated) {
        // The code set is built once per canvas, on first use.
        if (!articleCodes) articleCodes = articleDigitCodes();
        const RichLabel rich = drawRichLabel(dc.get(), r, text, colour, fh, *articleCodes);
        if (rich.drawn) {
            labelRects.push_back(rich.used);
            return;
        }
    }
    // Rotated text uses escapement 900, with width and height bounds swapped.
    const uint32_t font = rotated ? fitPlanFont(dc.get(), text, fh, h - 4, w - 4, 900)
                                  : fitPlanFont(dc.get(), text, fh, w - 4, h - 4, 0);
    const uint32_t oldFont = dc->selectObject(font);
    const uint32_t oldColour = dc->setTextColor(colour);
    const LogFontW& f = *dc->fontOf(font);
    if (!rotated) {
        drawPlanTextInRect(dc.get(), r, text, kDtCenter | kDtVCenter | kDtSingleLine | kDtNoPrefix | kDtEndEllipsis);
        const TextSize ext = textExtent(f, text);
        // The recorded width is capped at the inner width because the ellipsis shortens wider
        // text. Otherwise the full text's width is used.
        const int32_t u = std::min(r.right - r.left, ext.cx);
        PageRect used;
        used.left = (r.left + r.right - u) / 2;
        used.top = (r.top + r.bottom - ext.cy) / 2;
        used.right = used.left + u;
        used.bottom = used.top + ext.cy;
        labelRects.push_back(used);
    } else {
        const int32_t ascent = fontAscent(f);
        // An empty text's extent gives the cell height, from which the descent is derived.
        const int32_t descent = textExtent(f, u"").cy - ascent;
        const uint32_t oldAlign = dc->setTextAlign(kTaBaseline | kTaCenter);
        // Example: ascent 16 in a 20-pixel cell gives descent 4. The baseline then sits 6 units
        // right of the centre, so the turned cell is centred across the box.
        const int32_t x = (ascent - descent) / 2 + (r.left + r.right) / 2;
        const int32_t y = (r.top + r.bottom) / 2;
        dc->extTextOut(x, y, text, textAdvances(f, text), &r);
        dc->setTextAlign(oldAlign);
        // Rotated labels record the whole inner rectangle.
        labelRects.push_back(r);
    }
    dc->setTextColor(oldColour);
    dc->selectObject(oldFont);
    dc->deleteObject(font);
}
