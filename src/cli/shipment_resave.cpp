/*
 * Boots the solver for the account, makes sure the output folder exists, opens the saved shipment,
 * checks its unit counts against the drawing limits and saves it under the new path. Each failing
 * stage writes one line on standard error and returns its own code (2 boot, 3 folder, 4 open or
 * limits, 5 save); success writes the saved path and returns 0.
 */
#include "cli/shipment_resave.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/text.h"
#include "masterdata/boot.h"
#include "platform/console.h"
#include "platform/path_text.h"
#include "shipfiles/shipment_open.h"
#include "shipfiles/shipment_save.h"
#include "shipment/shipment.h"

WStr outputFolderOf(const WStr& outputPath) {
    // The trailing separators before the last one are dropped: "a/b//c.xlsx" has its last
    // separator at index 4, end backs up to 3, giving "a/b". No separator at all gives an empty
    // folder, which the caller does not create.
    size_t end = outputPath.find_last_of(u"/\\");
    if (end == WStr::npos) return WStr();
    while (end > 0 && (outputPath[end - 1] == u'/' || outputPath[end - 1] == u'\\')) --end;
    // A path whose only separators lead it names the root.
    if (end == 0) return outputPath.substr(0, 1);
    return outputPath.substr(0, end);
}

WStr resaveUnitLimitError(const std::vector<size_t>& unitsPerBlock) {
    size_t total = 0;
    for (size_t i = 0; i < unitsPerBlock.size(); ++i) {
        // Each block is checked before its units are added, so the first oversized block is named
        // even when the total is also over; the total is checked only after every block passes.
        // Units {10, 20000} name block 2.
        if (unitsPerBlock[i] > kResaveMaxBlockUnits)
            return utf8ToWStr("[VuziCli] Block " + std::to_string(i + 1) + " of the load holds " +
                              std::to_string(unitsPerBlock[i]) + " units; a resave draws at most " +
                              std::to_string(kResaveMaxBlockUnits) + " units in one block.");
        total += unitsPerBlock[i];
    }
    if (total > kResaveMaxLoadUnits)
        return utf8ToWStr("[VuziCli] The load holds " + std::to_string(total) + " units; a resave draws at most " +
                          std::to_string(kResaveMaxLoadUnits) + " units in one load.");
    return WStr();
}

int resaveShipment(int32_t accountId, const WStr& shipmentPath, const WStr& outputPath) {
    // Code 2 comes before any folder or file is touched.
    if (!initSolver(static_cast<uint32_t>(accountId))) {
        console::errLine(u"[VuziCli] initSolver failed");
        console::flush();
        return 2;
    }
    const WStr folder = outputFolderOf(outputPath);
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(pathFromText(folder), ec);
        if (ec) {
            console::errLine(u"[VuziCli] Failed to create output folder: " + folder);
            console::flush();
            return 3;
        }
    }
    Shipment shipment;
    // A saved plan that cannot be read is the input's fault, as a blocked
    // open is; the save never starts.
    const WStr failed = openShipmentOrFailureLine(shipment, shipmentPath);
    if (!failed.empty()) {
        console::errLine(failed);
        console::flush();
        return 4;
    }
    std::vector<size_t> units;
    // One count per block, in the load map's iteration order.
    for (const auto& [id, ba] : shipment.load.baMap) units.push_back(ba.layout.uas.size());
    const WStr tooLarge = resaveUnitLimitError(units);
    if (!tooLarge.empty()) {
        console::errLine(tooLarge);
        console::flush();
        return 4;
    }
    // The warning is printed only once the limit check has passed, so a refused load shows only
    // its limit line.
    if (!shipment.openWarning.empty()) {
        console::errLine(shipment.openWarning);
        console::flush();
    }
    const WStr saved = saveFileTo(shipment, outputPath);
    // An empty path from the save means nothing was written.
    if (saved.empty()) {
        console::errLine(u"[VuziCli] Shipment resave failed");
        console::flush();
        return 5;
    }
    console::outLine(saved);
    console::flush();
    return 0;
}
