#pragma once
// The 2-D load-plan drawing files of a shipment and the file stems of its
// workbooks.
//
// makeEmfs draws up to three plans of the shipment's load into the
// account's tmp folder:
//
//   drawing           page (units)    when
//   plan              1015 x 2500     any edition flag of the profile is set
//                     2800 x  800     no edition flag (a profile never set up)
//   gap-filled plan   as the plan     GapFill on and both gap-fill masters hold entries
//   wider plan        2000 x 2500     ZxtEmf qFullPage on
//
// The workbook writers embed each file and delete it; a later run overwrites
// whatever is left. Every file name is made of safeFileStem of the display
// name, so a name holding "/" or ".." never writes outside the tmp folder.
// Main thread only.
#include <cstddef>
#include <cstdint>

#include "core/wstr.h"

struct Shipment;

// The drawing files live in the account's tmp folder under the display
// name (Shipment::title: the name, else the plan page's id text) passed
// through safeFileStem, "_en" under the English UI, and their ending:
// ".emf", "_gapsfilled.emf", "_wider.emf", ".png".
WStr planEmfPath(const Shipment& shipment);
WStr gapFilledEmfPath(const Shipment& shipment);
WStr widerEmfPath(const Shipment& shipment);
WStr planPngPath(const Shipment& shipment);
// The output folder and safeFileStem of the display name, no extension.
WStr basePath(const Shipment& shipment);
// Cooks the load's z stops, draws the plan, the gap-filled plan (GapFill
// on and both gap-fill masters filled) and the wider plan (ZxtEmf
// qFullPage) into the tmp folder. Returns the gap-filled canvas's height
// over its nominal page height, 1.0 without a gap-filled drawing. Fails
// by leaving a file missing, never by throwing for a file.
double makeEmfs(Shipment& shipment);

// The page of the plan and the gap-filled plan; nominalHeight is the
// divisor of makeEmfs's height ratio.
struct PlanPageSize {
    int32_t width = 0;
    int32_t height = 0;
    int32_t nominalHeight = 0;
};
// 1015 x 2500 when the account profile has the unit-load, H7 or J7 flag or
// the container-editions flag set, else 2800 x 800.
PlanPageSize planPageSize();

// The height ratio of a drawn page: its canvas height over the nominal
// height of its page (2614 over 2500 gives 1.0456).
double planHeightRatio(int32_t height, int32_t nominalHeight);

inline constexpr int32_t kWiderPlanWidth = 2000;
inline constexpr int32_t kWiderPlanHeight = 2500;

// Draws the shipment's load (drawLoadPlan2d with the three switches as
// given) on a width x height canvas into a metafile written to path, and
// returns the canvas height after drawing (the drawing may make the page
// taller). The canvas is closed, and so written, on every way out,
// exceptions of the drawing included (they pass on). A metafile that cannot
// be made leaves no file.
int32_t drawPlanEmf(Shipment& shipment, int32_t width, int32_t height, const WStr& path, bool wide, bool lossMarks,
                    bool filled);

// A file stem of any text: control characters (U+0000 to U+001F) and
// " * / : < > ? \ | become "_"; white space (Unicode space characters,
// U+0020 and the C library's wide white space among them) and "." are
// removed from both ends; the stem keeps at most its first
// kMaxFileStemUnits UTF-16 code units (never half a surrogate pair; what
// ends the cut stem is trimmed again), so that the stem with any suffix of
// the drawing files and a temporary-name ending stays below a file system's
// 255 bytes a name; an empty result gives "shipment".
inline constexpr size_t kMaxFileStemUnits = 64;
WStr safeFileStem(const WStr& text);
