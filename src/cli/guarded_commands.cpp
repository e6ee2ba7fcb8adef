#include "cli/guarded_commands.h"

#include <filesystem>

#include "core/text.h"
#include "solver/rows/floor_plan_qualification.h"

WStr floorPlanPathOf(const WStr& reportPath) {
    const size_t sep = reportPath.find_last_of(u"\\/");
    const size_t begin = sep == WStr::npos ? 0 : sep + 1;
    const size_t colon = reportPath.find(u':', begin);
    const size_t end = colon == WStr::npos ? reportPath.size() : colon;
    const WStr component = reportPath.substr(begin, end - begin);
    size_t cut = colon == WStr::npos ? reportPath.size() : colon;
    const size_t dot = component.rfind(u'.');
    const bool noExtension = component.size() <= 1 || component == u".." || dot == WStr::npos || dot == 0;
    if (!noExtension) cut = begin + dot;
    return reportPath.substr(0, cut) + u".floorplan.json";
}

int qualifyLkNFloorPlan(int32_t account, const WStr& shipmentPath, const WStr& reportPath,
                        const ShipmentAuditFn& floorPlanJson) {
    const WStr floorPlan = floorPlanPathOf(reportPath);
    if (!floorPlanJson(account, shipmentPath, floorPlan)) return 4;
    const std::filesystem::path dump(wstrToUtf8(floorPlan));
    const std::filesystem::path report(wstrToUtf8(reportPath));
    return writeQualificationReport(dump, report) ? 0 : 4;
}

int runLkNWarmSwitch(int32_t account, const WStr& orderPath, const WStr& outputFolder, const WStr& reportPath,
                     const WarmSwitchFn& warmSwitch) {
    return warmSwitch(account, orderPath, outputFolder, reportPath) ? 0 : 1;
}
