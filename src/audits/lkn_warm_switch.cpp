/*
 * Drives the five-step warm-switch check from a fixed step table. Each step boots if the table
 * says so, then sets kSteps, runs the order into its own folder, writes that summary and trims it
 * with comparableOrderSummary. The first two steps store the trimmed summary as the reference for
 * their kSteps. Later steps are diffed against the reference with the same kSteps. LkNWarmSwitch
 * supplies the two callbacks: a boot through initSolver that throws on failure, and a run through
 * zOrderFile. cold2's saved workbook becomes the seed path read by each later step, used only for
 * the report's seed flags.
 */
#include "audits/lkn_warm_switch.h"

#include <cstdint>
#include <exception>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

#include "config/settings.h"
#include "core/debug_log.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "load/ctr.h"
#include "masterdata/boot.h"
#include "masters/ctr_spec.h"
#include "platform/console.h"
#include "platform/path_text.h"
#include "runs/json_file.h"
#include "runs/order_summary.h"
#include "runs/run_order.h"
#include "workbook/exl.h"
#include "workbook/exl_ref.h"

namespace {

using Json = nlohmann::json;

// name is both the step's subfolder and its report name. boot says whether the account is booted
// before the step runs.
struct Step {
    const char* name;
    uint32_t kSteps;
    bool boot;
};

// The first two entries must be the cold runs, one for each kSteps value. lknWarmSwitchSteps
// stores steps 0 and 1 as references and looks later steps up by kSteps, so a reordered table
// would look up a missing reference and throw.
constexpr Step kWarmSwitchSteps[] = {
    {"cold2", 2, true}, {"cold3", 3, true}, {"warm2", 2, true}, {"warm3", 3, false}, {"warm2_return", 2, false},
};

// A block id: a number's integer part, a boolean as 0 or 1; any other value
// throws the JSON library's "type must be number" error.
int64_t blockId(const Json& id) {
    if (id.is_boolean()) return id.get<bool>() ? 1 : 0;
    // A float id is cut to its integer part here: 3.7 gives 3.
    return id.get<int64_t>();
}

void mapIds(Json& ids, const std::map<int64_t, uint64_t>& position) {
    for (Json& id : ids) id = mapAt(position, blockId(id));
}

// The seed container of the step: the one the saved workbook holds in row 0
// of its "data" sheet, else the default one.
Ctr seedContainer(const WStr& seedPath) {
    // Each failing case returns the same default container: an empty path, a thrown read, or a
    // sheet index not below the sheet count.
    const Ctr fallback(0, Ctr::kDefaultWeight, 0);
    if (seedPath.empty()) return fallback;
    const ExlRef ref = ExlRef::fromSheetName(seedPath, u"data");
    try {
        const Exl sheet(ref);
        if (sheet.isOpen() && ref.sheet < sheet.sheetCount()) {
            Ctr seed = fallback;
            seed.read(sheet, 0);
            return seed;
        }
    } catch (const std::exception& e) {
        debugLog(u"LkNWarmSwitch: the seed container of " + seedPath + u" does not read: " +
                 utf8ToWStr(e.what()));
        return fallback;
    }
    debugLog(u"LkNWarmSwitch: no data sheet in " + seedPath + u"; the default container stands in");
    return fallback;
}

}  // namespace

Json comparableOrderSummary(const Json& summary) {
    Json c = summary;
    c.erase("timingMs");
    c.erase("outputArg");
    c.erase("savedPath");
    // operator[] inserts a null floorPlan when it is missing, and erasing from that null throws. A
    // summary without floorPlan therefore fails here.
    Json& floorPlan = c["floorPlan"];
    floorPlan.erase("memoResets");
    floorPlan.erase("memoPeakBytes");
    if (floorPlan.contains("secondAttempt")) {
        for (Json& attempt : floorPlan["secondAttempt"]["attempts"]) attempt.erase("floorPlanMs");
    }
    const auto bModel = c.find("bModel");
    if (bModel == c.end()) return c;
    const auto basIt = bModel->find("bas");
    if (basIt == bModel->end()) return c;
    Json& bas = *basIt;
    std::map<int64_t, uint64_t> position;
    // All positions are gathered before any relation is mapped, so a relation may name a later
    // block. emplace keeps the first position: ids [40, 7, 40] give {40:0, 7:1}, the blocks become
    // 0, 1, 2, and "upon": [40] becomes [0].
    for (size_t i = 0; i < bas.size(); ++i) position.emplace(blockId(bas[i]["iib"]), i);
    for (size_t i = 0; i < bas.size(); ++i) {
        Json& ba = bas[i];
        ba["iib"] = static_cast<uint64_t>(i);
        const auto relations = ba.find("relations");
        // A block without relations, or with relations that are not an object, keeps only its new
        // number.
        if (relations == ba.end() || !relations->is_object()) continue;
        for (const char* side : {"upon", "below"}) {
            const auto ids = relations->find(side);
            if (ids != relations->end()) mapIds(*ids, position);
        }
    }
    return c;
}

bool lknWarmSwitchSteps(const WStr& orderPath, const WStr& outputFolder, const WStr& reportPath,
                        const LkNBootFn& boot, const LkNRunFn& run) {
    Json report = Json::object();
    report["steps"] = Json::array();
    bool pass = true;
    std::map<uint32_t, Json> reference;
    WStr seedPath;
    for (size_t i = 0; i < std::size(kWarmSwitchSteps); ++i) {
        const Step& step = kWarmSwitchSteps[i];
        if (step.boot) boot();
        // kSteps is written after any boot of the step, just before its run.
        theSettings.dpp.kSteps.value = step.kSteps;
        // At step 0 seedPath is still empty, so cold2 reports the default container. From cold3 on
        // it is cold2's saved workbook, or empty if cold2 saved none.
        const Ctr seed = seedContainer(seedPath);
        const std::filesystem::path stepFolder = pathFromText(outputFolder) / step.name;
        const LkNStepRun result = run(pathText(stepFolder));
        writeJsonFile(pathText(stepFolder / "summary.json"), result.summary);
        const Json comparable = comparableOrderSummary(result.summary);
        const bool ok = result.summary.at("ok").get<bool>();
        Json difference = Json::array();
        bool stepPass = ok;
        // A cold step passes on its own ok flag and keeps an empty difference.
        if (i < 2) {
            reference[step.kSteps] = comparable;
        } else {
            // The patch runs from the reference to this step. It is empty exactly when the two
            // trimmed summaries are equal.
            difference = Json::diff(reference.at(step.kSteps), comparable);
            stepPass = ok && difference.empty();
        }
        Json o = Json::object();
        o["name"] = step.name;
        o["kSteps"] = step.kSteps;
        o["pass"] = stepPass;
        o["seedLoaded"] = !seedPath.empty();
        o["seedHasHuman"] = seed.qDent != 0;
        o["seedFrame"] = seed.jCtrSpec >= 0 && seed.spec().dzDoor > 0;
        o["difference"] = difference;
        report["steps"].push_back(std::move(o));
        pass = pass && stepPass;
        // Set after cold2's report entry, so only later steps show seedLoaded.
        if (i == 0) seedPath = result.savedPath;
    }
    report["pass"] = pass;
    writeJsonFile(reportPath, report);
    console::errLine("[LkNWarmSwitch] " + std::string(pass ? "PASS" : "FAIL") + " 2 -> 3 -> 2 " +
                     toUtf8Text(orderPath));
    console::flush();
    return pass;
}

bool LkNWarmSwitch(int32_t accountId, const WStr& orderPath, const WStr& outputFolder, const WStr& reportPath) {
    // A thrown boot is printed and swallowed, then reported like a false answer: both end in the
    // same runtime_error, which aborts the steps before any report is written.
    const auto boot = [accountId] {
        bool booted = false;
        try {
            booted = initSolver(static_cast<uint32_t>(accountId));
        } catch (const std::exception& e) {
            console::errLine("[VuziCli] " + std::string(e.what()));
            console::flush();
        }
        if (!booted) throw std::runtime_error("LkN warm switch could not initialize the account");
    };
    // orderPath is captured by reference. That holds because lknWarmSwitchSteps calls run only
    // inside this function's call.
    const auto run = [accountId, &orderPath](const WStr& stepFolder) {
        OrderFileRun record;
        zOrderFile(record, accountId, orderPath, stepFolder, 1);
        return LkNStepRun{buildOrderSummaryJson(record), record.qSaved ? record.savedPath : WStr()};
    };
    return lknWarmSwitchSteps(orderPath, outputFolder, reportPath, boot, run);
}
