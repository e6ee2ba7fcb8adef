/*
 * Turns audit results into exit codes for two command bodies, each running its audit through the
 * callable it is given. The qualification first derives the floor-plan dump path from the report
 * path. It then runs the dump and catches only the two JSON file errors as a failed dump. Only a
 * written dump goes on to the qualification report.
 */
#include "cli/guarded_commands.h"

#include <exception>
#include <filesystem>
#include <string>

#include "core/text.h"
#include "platform/console.h"
#include "runs/json_file.h"
#include "solver/rows/floor_plan_qualification.h"

// Worked examples: "out/run.json" gives "out/run.floorplan.json" (cut at the dot at 4 + 3).
// "a:b.json" gives "a.floorplan.json", because its component "a" is one character and the path is
// cut at the colon. "out/.cfg" keeps "out/.cfg" whole, since its only dot is first.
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

namespace {

// The line of a floor-plan dump that could not be written.
void failedDump(const std::exception& e) {
    console::errLine("[VuziCli] " + std::string(e.what()));
    console::flush();
}

}  // namespace

int qualifyLkNFloorPlan(int32_t account, const WStr& shipmentPath, const WStr& reportPath,
                        const ShipmentAuditFn& floorPlanJson) {
    const WStr floorPlan = floorPlanPathOf(reportPath);
    bool dumped = false;
    try {
        // The audit receives the derived dump path, not the report path, as its output path.
        dumped = floorPlanJson(account, shipmentPath, floorPlan);
    } catch (const JsonFileWriteError& e) {
        failedDump(e);
    } catch (const JsonFileFolderError& e) {
        failedDump(e);
    }
    // A false return and a caught file error both leave dumped false, so no report is attempted.
    if (!dumped) return 4;
    // The UTF-16 paths are converted to UTF-8 for std::filesystem.
    const std::filesystem::path dump(wstrToUtf8(floorPlan));
    const std::filesystem::path report(wstrToUtf8(reportPath));
    return writeQualificationReport(dump, report) ? 0 : 4;
}

int runLkNWarmSwitch(int32_t account, const WStr& orderPath, const WStr& outputFolder, const WStr& reportPath,
                     const WarmSwitchFn& warmSwitch) {
    return warmSwitch(account, orderPath, outputFolder, reportPath) ? 0 : 1;
}
