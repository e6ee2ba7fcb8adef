/*
 * Measures and lays out the plan's text. Measurement uses FreeType metrics from one pinned font
 * file, opened lazily once through a function-local static. It uses fixed-ratio figures instead
 * when gMode asks for them or the file does not load. Every measure takes a LogFontW whose
 * positive height is the cell and whose negative height is the em. planLogFont builds the fonts,
 * and fitPlanFont searches heights down to a floor. The draw functions pass per-unit advances from
 * textAdvances, so the written records carry the same widths that textExtent reports.
 */
#include "drawing/plan_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "config/account_profile.h"

#ifndef VUZI_PLAN_FONT_FILE
// An empty path makes the face fail to open, so every measure falls back to the fixed ratio.
#define VUZI_PLAN_FONT_FILE ""
#endif

namespace {

// Shared by every measure in this file; only setTextMetricsMode changes it.
TextMetricsMode gMode = TextMetricsMode::FontFile;

// The face of the pinned font file, opened once.
struct FontFace {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    PlanFontUnits units;

    // Any failure leaves face null, so ok() is false. lib may still be initialised, and the
    // destructor releases it.
    FontFace() {
        const std::string& path = planFontFilePath();
        if (path.empty() || FT_Init_FreeType(&lib) != 0) return;
        if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
            face = nullptr;
            return;
        }
        units.unitsPerEm = face->units_per_EM;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // Prefers the OS/2 Windows ascent plus descent. Otherwise it uses FreeType's ascender and
        // descender; the descender is negative, so subtracting it adds the descent.
        if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            units.ascentUnits = os2->usWinAscent;
            units.cellUnits = os2->usWinAscent + os2->usWinDescent;
        } else {
            units.ascentUnits = face->ascender;
            units.cellUnits = face->ascender - face->descender;
        }
        // Without an OS/2 average width, half an em stands in.
        units.avgWidthUnits = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : units.unitsPerEm / 2;
    }
    ~FontFace() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
    bool ok() const { return face != nullptr && units.unitsPerEm > 0 && units.cellUnits > 0; }

    // Horizontal and vertical scale, pixels per font unit.
    std::pair<double, double> scales(const LogFontW& f) const {
        // Example: height -20 with 1000 units per em gives sy = 0.02. Height 0 is treated as a
        // 16-pixel cell, matching cellHeight.
        const double sy = f.height > 0 ? static_cast<double>(f.height) / units.cellUnits
                        : f.height < 0 ? static_cast<double>(-f.height) / units.unitsPerEm
                                       : 16.0 / units.cellUnits;
        // A positive width scales horizontally so that the average character width maps to that
        // many pixels. Otherwise both axes use sy.
        const double sx = f.width > 0 ? static_cast<double>(f.width) / units.avgWidthUnits : sy;
        return {sx, sy};
    }

    // Advance of one code point in font units.
    int32_t advanceUnits(char32_t cp) {
        // Advances are cached unscaled, in font units, so one cache serves every size.
        auto it = cache.find(cp);
        if (it != cache.end()) return it->second;
        // A code point whose glyph fails to load advances half an em.
        int32_t adv = units.unitsPerEm / 2;
        if (FT_Load_Char(face, cp, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
            adv = static_cast<int32_t>(face->glyph->metrics.horiAdvance);
        cache.emplace(cp, adv);
        return adv;
    }
    std::map<char32_t, int32_t> cache;
};

FontFace& theFace() {
    static FontFace f;
    return f;
}

// Example: height -20 on a face whose cell is 1.2 em gives a 24-pixel cell. In fixed mode the em
// height itself is used as the cell.
int32_t cellHeight(const LogFontW& f) {
    if (f.height > 0) return f.height;
    if (f.height == 0) return 16;
    FontFace& ff = theFace();
    if (gMode == TextMetricsMode::FixedRatio || !ff.ok()) return -f.height;
    return static_cast<int32_t>(std::lround(static_cast<double>(-f.height) * ff.units.cellUnits / ff.units.unitsPerEm));
}

// Integer halving: a 25-pixel cell gives 12.
int32_t fixedUnitWidth(const LogFontW& f) { return f.width > 0 ? f.width : cellHeight(f) / 2; }

bool useFixed() { return gMode == TextMetricsMode::FixedRatio || !theFace().ok(); }

}  // namespace

void setTextMetricsMode(TextMetricsMode mode) { gMode = mode; }
TextMetricsMode textMetricsMode() { return gMode; }

const std::string& planFontFilePath() {
    static const std::string path = VUZI_PLAN_FONT_FILE;
    return path;
}

bool planFontFileLoads() { return theFace().ok(); }

const PlanFontUnits& planFontUnits() {
    static const PlanFontUnits none;
    return theFace().ok() ? theFace().units : none;
}

// In fixed mode every UTF-16 unit, including each half of a surrogate pair, gets the same width.
// On the font file a valid pair is measured once as a single code point. Its advance goes to the
// lead unit and the trail unit stays 0. A lone surrogate is measured as itself.
std::vector<int32_t> textAdvances(const LogFontW& font, const WStr& text) {
    std::vector<int32_t> out(text.size(), 0);
    if (useFixed()) {
        std::fill(out.begin(), out.end(), fixedUnitWidth(font));
        return out;
    }
    FontFace& ff = theFace();
    const double sx = ff.scales(font).first;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        size_t lead = i;
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Example: lead 0xD800 with trail 0xDC00 gives 0x10000.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        // Each advance is rounded on its own. textExtent sums these same rounded values, so
        // measured and drawn widths agree.
        out[lead] = static_cast<int32_t>(std::lround(ff.advanceUnits(cp) * sx));
    }
    return out;
}

TextSize textExtent(const LogFontW& font, const WStr& text) {
    TextSize s;
    for (int32_t a : textAdvances(font, text)) s.cx += a;
    // cy is the cell height whatever the text, even for an empty text.
    s.cy = cellHeight(font);
    return s;
}

int32_t averageCharWidth(const LogFontW& font) {
    if (useFixed()) return fixedUnitWidth(font);
    FontFace& ff = theFace();
    return static_cast<int32_t>(std::lround(ff.units.avgWidthUnits * ff.scales(font).first));
}

int32_t fontAscent(const LogFontW& font) {
    const int32_t h = cellHeight(font);
    // Fixed-mode ascent uses integer arithmetic: a 20-pixel cell gives 16.
    if (useFixed()) return h * 4 / 5;
    FontFace& ff = theFace();
    return static_cast<int32_t>(std::lround(static_cast<double>(h) * ff.units.ascentUnits / ff.units.cellUnits));
}

LogFontW planLogFont(int32_t height, int32_t width, int32_t escapement) {
    LogFontW f;
    f.height = height;
    f.width = width;
    f.escapement = escapement;
    f.orientation = escapement;
    f.weight = theAccountProfile.isForp ? 700 : 400;
    f.charSet = 1;           // DEFAULT_CHARSET
    f.pitchAndFamily = 0x20;  // FF_SWISS | DEFAULT_PITCH
    f.faceName = u"DengXian";
    return f;
}

uint32_t makePlanFont(EmfWriter* dc, int32_t height, int32_t width, int32_t escapement) {
    if (!dc) return 0;
    return dc->createFont(planLogFont(height, width, escapement));
}

// Example: startHeight 20 and maxWidth 100, with text 130 wide at h = 20 and an average width of
// 10. The share is max(0.77, 0.78) = 0.78, so w = 7. If the condensed text fits it is returned;
// otherwise the loop tries h = 19. At the floor height the condensed font is returned even when
// still too wide, provided its height fits. A startHeight of 12 or less makes the floor equal to
// it, so there is only one pass.
uint32_t fitPlanFont(EmfWriter* dc, const WStr& text, int32_t startHeight, int32_t maxWidth, int32_t maxHeight,
                     int32_t escapement) {
    if (!dc) return 0;
    int32_t floorH = std::min(startHeight, 12);
    if (maxHeight > 0) floorH = std::min(floorH, std::max(maxHeight, 1));
    for (int32_t h = startHeight; h >= floorH; --h) {
        const LogFontW f = planLogFont(h, 0, escapement);
        const TextSize ext = textExtent(f, text);
        const bool widthOk = maxWidth <= 0 || ext.cx <= maxWidth;
        const bool heightOk = maxHeight <= 0 || ext.cy <= maxHeight;
        if (widthOk && heightOk) return dc->createFont(f);
        const int32_t ave = averageCharWidth(f);
        if (maxWidth > 0 && ext.cx > maxWidth && ave > 1) {
            const float share = std::max(static_cast<float>(maxWidth) / static_cast<float>(ext.cx), 0.78f);
            const int32_t w = std::max(1, static_cast<int32_t>(std::trunc(share * static_cast<float>(ave))));
            const LogFontW c = planLogFont(h, w, escapement);
            const TextSize cext = textExtent(c, text);
            const bool cHeightOk = maxHeight <= 0 || cext.cy <= maxHeight;
            if (cHeightOk && (cext.cx <= maxWidth || h == floorH)) return dc->createFont(c);
        }
    }
    // Reached when nothing fitted, including when startHeight is below the floor and the loop
    // never runs.
    return dc->createFont(planLogFont(floorH, 0, escapement));
}

// A font that fontOf does not know adds nothing. The previous selection is restored only when it
// was nonzero.
uint32_t textRunsWidth(EmfWriter* dc, const std::vector<std::pair<WStr, bool>>& runs, uint32_t fontA,
                       uint32_t fontB) {
    if (!dc) return 0;
    uint32_t total = 0;
    for (const auto& [text, useA] : runs) {
        const uint32_t font = useA ? fontA : fontB;
        const uint32_t previous = dc->selectObject(font);
        if (const LogFontW* f = dc->fontOf(font)) total += static_cast<uint32_t>(textExtent(*f, text).cx);
        if (previous != 0) dc->selectObject(previous);
    }
    return total;
}

void drawPlanText(EmfWriter* dc, int32_t x, int32_t y, const WStr& text) {
    if (!dc) return;
    const LogFontW* f = dc->fontOf(dc->selectedFont());
    if (!f) return;
    dc->extTextOut(x, y, text, textAdvances(*f, text));
}

// Returns the text actually drawn, which may be shortened with an ellipsis.
WStr drawPlanTextInRect(EmfWriter* dc, const PageRect& rect, const WStr& text, uint32_t flags) {
    if (!dc) return {};
    const LogFontW* f = dc->fontOf(dc->selectedFont());
    if (!f) return {};
    const int32_t width = rect.right - rect.left;
    WStr shown = text;
    if ((flags & kDtEndEllipsis) && textExtent(*f, text).cx > width) {
        shown = u"...";
        // k starts at size - 1, so the full text is never retried. Cuts that would strand a lead
        // surrogate are skipped. If even the bare "..." is too wide, "..." is drawn anyway.
        for (size_t k = text.size(); k-- > 0;) {
            if (k > 0 && text[k - 1] >= 0xD800 && text[k - 1] <= 0xDBFF) continue;  // keep a pair whole
            const WStr candidate = text.substr(0, k) + u"...";
            if (textExtent(*f, candidate).cx <= width) {
                shown = candidate;
                break;
            }
        }
    }
    const TextSize ext = textExtent(*f, shown);
    int32_t x = rect.left;
    // Text wider than the rectangle gets a negative centring offset and starts left of rect.left.
    if (flags & kDtCenter)
        x = rect.left + (width - ext.cx) / 2;
    else if (flags & kDtRight)
        x = rect.right - ext.cx;
    int32_t y = rect.top;
    if (flags & kDtVCenter)
        y = rect.top + (rect.bottom - rect.top - ext.cy) / 2;
    else if (flags & kDtBottom)
        y = rect.bottom - ext.cy;
    // The rectangle is passed as the clip unless kDtNoClip is set.
    dc->extTextOut(x, y, shown, textAdvances(*f, shown), (flags & kDtNoClip) ? nullptr : &rect);
    return shown;
}
