/*
 * Builds the tmp-folder paths of a shipment's 2-D plan drawings and the output-folder stem of its
 * workbooks, picks the plan page by the account profile's edition flags, and draws the plan
 * metafiles. Every path starts from safeFileStem of the shipment's title, so the drawings and the
 * workbook share one stem for a title. makeEmfs cooks the load's z stops first, then draws the
 * plain plan, the gap-filled plan only when GapFill is on and its masters exist, and the wider
 * plan only under qFullPage. Only the gap-filled canvas height feeds the returned ratio. The state
 * read is theAccountProfile and theSettings.
 */
#include "shipfiles/plan_files.h"

#include <cwctype>

#include "config/account_profile.h"
#include "config/settings.h"
#include "drawing/plan2d.h"
#include "drawing/plan_canvas.h"
#include "load/ctr_load.h"
#include "masterdata/gap_fill_masters.h"
#include "shipment/shipment.h"

namespace {

// The Unicode space separators and the other white-space characters: the
// C library's wide test covers only what its locale knows, and no locale is
// ever set here, so the table is ours.
bool isWhiteSpace(char16_t c) {
    switch (c) {
        case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D:
        case 0x0020: case 0x0085: case 0x00A0: case 0x1680:
        case 0x2000: case 0x2001: case 0x2002: case 0x2003: case 0x2004: case 0x2005:
        case 0x2006: case 0x2007: case 0x2008: case 0x2009: case 0x200A:
        case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return std::iswspace(static_cast<wint_t>(c)) != 0;
    }
}

bool isUnsafe(char16_t c) {
    if (c <= 0x1F) return true;
    switch (c) {
        case u'"': case u'*': case u'/': case u':': case u'<': case u'>': case u'?': case u'\\': case u'|':
            return true;
        default:
            return false;
    }
}

// Dots count as trimmed along with white space, so " ..report. " becomes "report".
bool isTrimmed(char16_t c) { return c == u'.' || isWhiteSpace(c); }

// The tmp folder, the safe display name and "_en" under the English UI.
WStr drawingStem(const Shipment& s) {
    // tmpDir is joined with no separator added, so it must already end in one; the "_en" suffix
    // gives the drawings made under the two UI languages different names.
    WStr stem = theAccountProfile.tmpDir + safeFileStem(s.title());
    if (!theAccountProfile.chineseUi) stem += u"_en";
    return stem;
}

}  // namespace

PlanPageSize planPageSize() {
    const AccountProfile& p = theAccountProfile;
    // Both branches set nominalHeight equal to height, so the ratio is the drawn height over 2500
    // or over 800.
    if (p.isUnitLoad || p.isH7 || p.isJ7 || p.isContainerEdition) return {1015, 2500, 2500};
    return {2800, 800, 800};
}

double planHeightRatio(int32_t height, int32_t nominalHeight) {
    // Both operands are converted before dividing; integer division would give 1 for every height
    // from 2500 to 4999.
    return static_cast<double>(height) / static_cast<double>(nominalHeight);
}

int32_t drawPlanEmf(Shipment& shipment, int32_t width, int32_t height, const WStr& path, bool wide, bool lossMarks,
                    bool filled) {
    // The canvas closes (and so writes) in its destructor on every way out.
    PlanCanvas canvas(width, height);
    canvas.open(path);
    drawLoadPlan2d(canvas, shipment.load, wide, lossMarks, filled);
    canvas.close();
    // The height is read after close, so it includes any growth the drawing made to the page.
    return canvas.height;
}

WStr safeFileStem(const WStr& text) {
    WStr out = text;
    for (char16_t& c : out)
        if (isUnsafe(c)) c = u'_';
    size_t first = 0;
    while (first < out.size() && isTrimmed(out[first])) ++first;
    size_t last = out.size();
    while (last > first && isTrimmed(out[last - 1])) --last;
    if (last - first > kMaxFileStemUnits) {
        last = first + kMaxFileStemUnits;
        // For a 70-unit stem the cut keeps 64 units; when unit 64 opens a surrogate pair it keeps
        // 63, and then trailing dots or spaces exposed by the cut are removed.
        if (out[last - 1] >= 0xD800 && out[last - 1] <= 0xDBFF) --last;  // a lead surrogate without its pair
        while (last > first && isTrimmed(out[last - 1])) --last;
    }
    out = out.substr(first, last - first);
    // A title made only of dots and spaces, such as " . ", trims to nothing and gets this name.
    if (out.empty()) out = u"shipment";
    return out;
}

// ---- Shipment: drawing files ------------------------------------------------------

WStr planEmfPath(const Shipment& shipment) { return drawingStem(shipment) + u".emf"; }
WStr gapFilledEmfPath(const Shipment& shipment) { return drawingStem(shipment) + u"_gapsfilled.emf"; }
WStr widerEmfPath(const Shipment& shipment) { return drawingStem(shipment) + u"_wider.emf"; }
WStr planPngPath(const Shipment& shipment) { return drawingStem(shipment) + u".png"; }
// basePath uses the output folder and adds no "_en", so the workbook stem is the same under both
// UIs.
WStr basePath(const Shipment& shipment) { return theAccountProfile.outputDir + safeFileStem(shipment.title()); }

double makeEmfs(Shipment& shipment) {
    shipment.load.cookZStops();
    const PlanPageSize page = planPageSize();
    const bool marks = shipment.qLossMarks != 0;
    drawPlanEmf(shipment, page.width, page.height, planEmfPath(shipment), false, marks, false);
    double ratio = 1.0;
    // Without this drawing the ratio stays 1.0; a gap-filled canvas 2750 high on the 2500 page
    // gives 1.1.
    if (theSettings.gapFill.enabled && hasGapFillMasters()) {
        const int32_t h =
            drawPlanEmf(shipment, page.width, page.height, gapFilledEmfPath(shipment), false, marks, true);
        ratio = planHeightRatio(h, page.nominalHeight);
    }
    // The wider plan uses its own fixed page and wide=true, and its height does not affect the
    // ratio.
    if (theSettings.zxtEmf.qFullPage.value)
        drawPlanEmf(shipment, kWiderPlanWidth, kWiderPlanHeight, widerEmfPath(shipment), true, marks, false);
    return ratio;
}
