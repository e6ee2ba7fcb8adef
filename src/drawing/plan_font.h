#pragma once
// The plan font and text measurement of the drawings.
//
// Every font of the drawings is written with the face "DengXian" (and the
// weight 700 for account forp, 400 otherwise); its text is measured on one
// pinned font file, found when the build is configured (a CJK face that
// holds Latin and Chinese glyphs). A font of height h (h > 0) has a cell
// (ascent plus descent) of h pixels; a negative height is the em height.
// A width above 0 condenses the font to that average character width.
//
// The fixed-ratio mode replaces the font file by figures one can work out by
// hand: each UTF-16 code unit advances by the font's width, or by h / 2
// (integer) when the width is 0; the average character width is the same
// figure; the ascent is 4 h / 5 and the descent h − ascent. Tests switch it
// on; the program always measures on the font file. Main thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/wstr.h"
#include "drawing/emf_writer.h"

enum class TextMetricsMode { FontFile, FixedRatio };

void setTextMetricsMode(TextMetricsMode mode);
TextMetricsMode textMetricsMode();

// The pinned font file the build found; empty when none was found.
const std::string& planFontFilePath();
// True when that file opens as a font face.
bool planFontFileLoads();

// The pinned font's metrics in font units, all 0 when the file does not
// load: the em square, the cell (ascent + descent, from the OS/2 table's
// Windows figures when it has them), the ascent and the average character
// width. The text measures above and the metafile player scale by them.
struct PlanFontUnits {
    int32_t unitsPerEm = 0;
    int32_t cellUnits = 0;
    int32_t ascentUnits = 0;
    int32_t avgWidthUnits = 0;
};
const PlanFontUnits& planFontUnits();

struct TextSize {
    int32_t cx = 0;  // advance width in page units
    int32_t cy = 0;  // cell height
    bool operator==(const TextSize&) const = default;
};

// The advance of each UTF-16 unit of text (the second unit of a surrogate
// pair advances 0). Without a font file every unit advances as in the
// fixed-ratio mode.
std::vector<int32_t> textAdvances(const LogFontW& font, const WStr& text);
// GetTextExtentPoint32W: the summed advances and the cell height.
TextSize textExtent(const LogFontW& font, const WStr& text);
// tmAveCharWidth of the font.
int32_t averageCharWidth(const LogFontW& font);
int32_t fontAscent(const LogFontW& font);

// The fields of a plan font: face "DengXian", weight by account, FF_SWISS,
// default character set, orientation = escapement.
LogFontW planLogFont(int32_t height, int32_t width, int32_t escapement);

// A plan font made in the drawing's object table (the caller deletes it);
// 0 without a drawing.
uint32_t makePlanFont(EmfWriter* dc, int32_t height, int32_t width, int32_t escapement);

// The largest plan font from startHeight down to the floor height
// (min (startHeight, 12), lowered to maxHeight when that is smaller) whose
// text fits maxWidth × maxHeight (a bound of 0 or less is no bound); a font
// too wide is first tried condensed (average character width scaled by the
// share that fits, at least 0.78 of it). When nothing fits, the plan font
// of the floor height. The caller deletes the font; 0 without a drawing.
uint32_t fitPlanFont(EmfWriter* dc, const WStr& text, int32_t startHeight, int32_t maxWidth, int32_t maxHeight,
                     int32_t escapement);

// The summed widths of the runs, each measured in fontA (flag set) or fontB
// while that font is selected; the font selected before is selected again
// after each run.
uint32_t textRunsWidth(EmfWriter* dc, const std::vector<std::pair<WStr, bool>>& runs, uint32_t fontA,
                       uint32_t fontB);

// One text record at (x, y) in the selected font, with the measured
// advances; nothing without a drawing or a selected font of ours.
void drawPlanText(EmfWriter* dc, int32_t x, int32_t y, const WStr& text);

// DrawTextW flags the drawings use.
inline constexpr uint32_t kDtCenter = 0x1, kDtRight = 0x2, kDtVCenter = 0x4, kDtBottom = 0x8;
inline constexpr uint32_t kDtSingleLine = 0x20, kDtNoClip = 0x100, kDtNoPrefix = 0x800, kDtEndEllipsis = 0x8000;

// The text as DrawTextW draws one line into a rectangle, in the selected
// font: placed left, centred or right (kDtCenter, kDtRight) and top,
// centred or at the bottom (kDtVCenter, kDtBottom); with kDtEndEllipsis a
// text wider than the rectangle loses code units from its end (never half
// a surrogate pair) until it fits with "..." after it; clipped to the
// rectangle unless kDtNoClip. Written as one text record whose reference
// point is the text's top left (the default alignment TA_LEFT | TA_TOP).
// Returns the text drawn; nothing without a drawing or a font of ours.
WStr drawPlanTextInRect(EmfWriter* dc, const PageRect& rect, const WStr& text, uint32_t flags);
