/*
 * Writes the sheets a shipment workbook gets after its printed load plan. Each writer selects its
 * sheet by name, sets margins and cells in the account's UI language, embeds a drawing with
 * insertPlanDrawing and then deletes the picture file it produced. The fill-material sheet runs
 * the gap fill on a copy of the load, counts the result with countFillMaterials and lays the
 * counts out with writeFillMaterialRows. The 3-D step sheet exports grouped step views and embeds
 * one picture per page.
 */
#include "shipfiles/companion_sheets.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "drawing/emf3d_page.h"
#include "edit/gap_view.h"
#include "masterdata/dunnage_master.h"
#include "platform/path_text.h"
#include "shipfiles/load_plan_sheet.h"
#include "shipfiles/plan_files.h"
#include "shipfiles/plan_rows.h"
#include "shipment/shipment.h"
#include "workbook/exl.h"

namespace {

bool chinese() { return theAccountProfile.chineseUi; }

// The error_code overload keeps a missing or locked file from throwing, and a failed delete is
// ignored.
void removeFile(const WStr& path) {
    std::error_code ec;
    std::filesystem::remove(pathFromText(path), ec);
}

// Pages of the 3-D step sheet: 2000 x 2500 device units.
constexpr int32_t kStepPageWidth = 2000;
constexpr int32_t kStepPageHeight = 2500;

}  // namespace

void writeLabelGridSheet(Shipment& s, Exl& exl) {
    exl.selectSheet(u"装箱图2");
    exl.setPageMargins(0.8, 0.4, 0.2, 0.2);
    const ExlStyle small = exlCenteredFontStyle(7);
    // Each of the 100 rows gets height 10, and columns 0 to 9 get the 7-point centred style.
    for (int32_t row = 0; row < 100; ++row) {
        exl.setRowHeight(row, 10);
        for (int32_t col = 0; col <= 9; ++col) exl.applyStyle(row, col, small);
    }
    // Column 3 is the wide one (50) that holds the drawing placed at (1, 3), and columns 2 and 4
    // are only 1 wide.
    const std::pair<int32_t, double> widths[] = {{0, 6}, {1, 6}, {2, 1}, {3, 50}, {4, 1}, {5, 6}, {6, 6}};
    for (const auto& [col, width] : widths) exl.setColumnWidth(col, width);
    exl.setText(0, 0, u"ULL标签");
    exl.setText(0, 1, u"周数章");
    exl.setText(0, 5, u"ULL标签");
    exl.setText(0, 6, u"周数章");
    insertPlanDrawing(exl, 1, 3, planEmfPath(s), 0.37f, 1.0);
}

void writeFullPageSheet(Shipment& s, Exl& exl) {
    exl.selectSheet(u"装箱图整页");
    exl.setPageMargins(0.4, 0.2, 0.1, 0.0);
    exl.fitToPage(1, 1);
    exl.setText(0, 4, loadPlanTitle(s));
    const WStr wider = widerEmfPath(s);
    insertPlanDrawing(exl, 2, 0, wider, 0.6f, 1.0);
    // The wider EMF is deleted here, while the plan EMF of the label grid is left for the caller
    // to delete.
    removeFile(wider);
}

FillMaterialCounts countFillMaterials(const GapFillResult& fill) {
    FillMaterialCounts counts;
    for (const auto& [id, bags] : fill.airBags) {
        // The map's keys are not used: every bag counts once under its dunnage entry, cast to
        // int32.
        for (const DunnagePlacement& bag : bags) ++counts.airBags[static_cast<int32_t>(bag.entry)];
    }
    for (const auto& [id, lists] : fill.honeycombs) {
        for (const std::vector<HoneycombPlacement>& list : lists) {
            // Each stack counts once under its panel count. For example, stacks of 3, 3 and 5
            // panels give {3: 2, 5: 1}.
            for (const HoneycombPlacement& stack : list) ++counts.honeycombs[stack.count];
        }
    }
    return counts;
}

void writeFillMaterialRows(Exl& exl, const FillMaterialCounts& counts) {
    // a is the honeycomb heading row. It stays 2 without air bags. With two entries the bags fill
    // rows 3 and 4, so a becomes 6 and the panel rows start at 7.
    int32_t a = 2;
    if (!counts.airBags.empty()) {
        exl.setText(2, 0, chinese() ? u"充气袋" : u"Dunnages");
        int32_t row = 3;
        for (const auto& [entry, bags] : counts.airBags) {
            exl.merge(row, row, 0, 1);
            // An entry outside the dunnage master gets an empty name cell, but its count is still
            // written.
            const bool known = entry >= 0 && entry < theDunnageMaster.count();
            exl.setText(row, 0, known ? theDunnageMaster.at(entry).id : WStr());
            exl.setText(row, 2, intText(bags, false, 0));
            ++row;
        }
        a = row + 1;
    }
    if (!counts.honeycombs.empty()) {
        exl.setText(a, 0, chinese() ? u"蜂窝块" : u"Honeycomb Panels");
        int32_t row = a + 1;
        for (const auto& [panels, stacks] : counts.honeycombs) {
            exl.merge(row, row, 0, 1);
            exl.setText(row, 0, intText(panels, false, 1) + (chinese() ? u"层" : u" Layers"));
            exl.setText(row, 2, intText(stacks, false, 0));
            ++row;
        }
    }
}

void writeFillMaterialSheet(Shipment& s, Exl& exl, double heightFactor) {
    exl.selectSheet(u"充气袋和蜂窝块");
    exl.setPageMargins(0.4, 0.2, 0.1, 0.0);
    exl.setText(0, 0, (chinese() ? WStr(u"充气袋蜂窝块图") : WStr(u"Load Plan for Dunnages and HoneyCombPanels")) +
                          s.title());
    // The gap fill may push the door-end blocks to the door: it runs on a
    // copy, so the saved load stays as it is.
    CtrLoad copy = s.load;
    writeFillMaterialRows(exl, countFillMaterials(copy.gapFill()));
    const WStr filled = gapFilledEmfPath(s);
    insertPlanDrawing(exl, 0, 3, filled, 0.35f, heightFactor);
    removeFile(filled);
}

WStr loadPlan3dSheetName() { return chinese() ? u"装箱图3D" : u"Load Plan 3D"; }

void writeLoadPlan3dSheet(Exl& exl, Shipment& s, bool selectFirst) {
    // Without qEmf3d the sheet is written only when selectFirst asks for it.
    if (!theSettings.zxtEmf.qEmf3d.value && !selectFirst) return;
    const WStr name = loadPlan3dSheetName();
    if (selectFirst) exl.selectSheet(name);
    // G7 accounts count their flat lists as steps; other accounts count baMap entries.
    const size_t steps = theAccountProfile.isG7 ? s.load.flatLists.size() : s.load.baMap.size();
    // Clamping to 2^30 keeps the cast to int32 from overflowing.
    const int32_t n = static_cast<int32_t>(std::min<size_t>(steps, 1u << 30));
    // With selectFirst the sheet is already selected by this point, so a load without steps still
    // leaves it in the workbook.
    if (n == 0) return;
    // The grid is chosen for at most 6 views per page.
    const auto [rows, cols] = chooseViewGrid(std::min(n, 6), kStepPageWidth, kStepPageHeight);
    // The picture files go to the temp directory under the title's file stem, with "_en" added for
    // the English UI.
    const WStr base = theAccountProfile.tmpDir + safeFileStem(s.title()) + (chinese() ? WStr() : WStr(u"_en"));
    const std::vector<WStr> pages =
        exportEmf3dGroups(s.load, kStepPageWidth, kStepPageHeight, base, false, rows, cols, 45, 25, false);
    exl.selectSheet(name);
    exl.setPageMargins(0.4, 0.2, 0.1, 0.0);
    for (size_t i = 0; i < pages.size(); ++i) {
        const int32_t row = static_cast<int32_t>(i) * kPlanPageRows;
        if (i > 0) exl.addRowBreak(row);
        try {
            insertPlanDrawing(exl, row, 0, pages[i], 0.35f, 1.0);
        } catch (...) {
            // When an embed throws, the pictures not yet embedded are deleted before the exception
            // goes on.
            for (size_t j = i + 1; j < pages.size(); ++j) removeFile(pages[j]);
            throw;
        }
        removeFile(pages[i]);
    }
}
