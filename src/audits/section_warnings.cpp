/*
 * Walks the load's blocks in baMap order and builds one report object per block: its checkStops
 * warnings, its footprint and the section of each of its units. nBa and nBaWarned are counted in
 * the same walk. SectionWarnings hands this builder, and a console line read back from those two
 * counts, to writeShipmentAuditReport.
 */
#include "audits/section_warnings.h"

#include <string>
#include <vector>

#include "audits/audit_shipment.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "runs/json_file.h"

using nlohmann::json;

const char* sectionSourceText(bool qOrderCutValid) {
    return qOrderCutValid ? "derived from receiver" : "stored labels only, no receiver to check them against";
}

json sectionWarningsReport(const CtrLoad& load, const WStr& shipmentPath, const WStr& openWarning) {
    json report = json::object();
    report["shipment"] = toUtf8Text(shipmentPath);
    if (!openWarning.empty()) report["openWarning"] = toUtf8Text(openWarning);
    const bool cut = load.qOrderCut();
    report["qOrderCutValid"] = cut;
    report["sectionSource"] = sectionSourceText(cut);
    json blocks = json::array();
    int32_t iBlock = 0;
    int32_t nWarned = 0;
    for (const auto& [iib, ba] : load.baMap) {
        // Fetched once per block; whether the list is empty decides nWarned.
        const std::vector<WStr> warnings = load.checkStops(ba);
        json sections = json::array();
        for (const Ua& ua : ba.layout.uas) sections.push_back(load.sectionOfUa(ua));
        json texts = json::array();
        for (const WStr& w : warnings) texts.push_back(toUtf8Text(w));
        const BlockPos& p = ba.cPos();
        json o = json::object();
        // iBlock is the block's position in the walk, distinct from its map key iib.
        o["iBlock"] = iBlock;
        o["iSectionsFlat"] = std::move(sections);
        o["iibOpaque"] = static_cast<int64_t>(iib);
        o["warnings"] = std::move(texts);
        o["x0"] = p.x0;
        o["x1"] = p.x1;
        o["z0"] = p.z0;
        o["z1"] = p.z1;
        if (!warnings.empty()) ++nWarned;
        blocks.push_back(std::move(o));
        ++iBlock;
    }
    // After the walk, iBlock equals the number of blocks.
    report["nBa"] = iBlock;
    report["nBaWarned"] = nWarned;
    report["blocks"] = std::move(blocks);
    return report;
}

bool SectionWarnings(int32_t accountId, const WStr& shipmentPath, const WStr& reportPath) {
    return writeShipmentAuditReport(
        accountId, shipmentPath, reportPath, "[ZTest]",
        [&](const CtrLoad& load, const WStr& openWarning) {
            return sectionWarningsReport(load, shipmentPath, openWarning);
        },
        u"[SectionWarnings]",
        [](const CtrLoad&, const json& report) {
            return u" nBa=" + utf8ToWStr(std::to_string(report["nBa"].get<int32_t>())) + u" nBaWarned=" +
                   utf8ToWStr(std::to_string(report["nBaWarned"].get<int32_t>()));
        });
}
