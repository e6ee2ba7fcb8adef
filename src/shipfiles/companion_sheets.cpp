#include "shipfiles/companion_sheets.h"

#include <algorithm>
#include <stdexcept>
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
#include "shipfiles/plan_rows.h"
#include "shipment/shipment.h"
#include "workbook/exl.h"

namespace {

bool chinese() { return theAccountProfile.chineseUi; }

void removeFile(const WStr& path) {
    std::error_code ec;
    std::filesystem::remove(pathFromText(path), ec);
}

// Pages of the 3-D step sheet: 2000 x 2500 device units.
constexpr int32_t kStepPageWidth = 2000;
constexpr int32_t kStepPageHeight = 2500;

}  // namespace

void writeLabelGridSheet(Shipment& s, Exl& exl) {
    throw std::logic_error("not built yet");
}

void writeFullPageSheet(Shipment& s, Exl& exl) {
    throw std::logic_error("not built yet");
}

FillMaterialCounts countFillMaterials(const GapFillResult& fill) {
    FillMaterialCounts counts;
    for (const auto& [id, bags] : fill.airBags) {
        for (const DunnagePlacement& bag : bags) ++counts.airBags[static_cast<int32_t>(bag.entry)];
    }
    for (const auto& [id, lists] : fill.honeycombs) {
        for (const std::vector<HoneycombPlacement>& list : lists) {
            for (const HoneycombPlacement& stack : list) ++counts.honeycombs[stack.count];
        }
    }
    return counts;
}

void writeFillMaterialSheet(Shipment& s, Exl& exl, double heightFactor) {
    throw std::logic_error("not built yet");
}

WStr loadPlan3dSheetName() { return chinese() ? u"装箱图3D" : u"Load Plan 3D"; }

void writeLoadPlan3dSheet(Exl& exl, Shipment& s, bool selectFirst) {
    throw std::logic_error("not built yet");
}
