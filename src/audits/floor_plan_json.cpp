/*
 * Builds the floor plan document of an opened load and writes it through writeShipmentAuditReport.
 * floorPlanDocument assembles the container geometry (ctrSpecJson), the nose obstacle
 * (noseSectionJson) and one entry per block (blockJson) in the iteration order of baMap.
 * FloorPlanJson supplies floorPlanDocument as the report maker and adds a console line with the
 * spec's lx and lz and the block count.
 */
#include "audits/floor_plan_json.h"

#include <algorithm>
#include <string>
#include <vector>

#include "audits/audit_shipment.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "masters/ctr_spec.h"
#include "runs/json_file.h"

using nlohmann::json;

namespace {

json ctrSpecJson(const CtrLoad& load) {
    const CtrSpec& spec = load.ctrSpec();
    json o = json::object();
    o["jCtrSpec"] = static_cast<uint32_t>(load.ctr.jCtrSpec);
    // Each length is cast to int16_t so it serialises as a signed integer whatever the field's own
    // type.
    o["lx"] = static_cast<int16_t>(spec.lx);
    o["lz"] = static_cast<int16_t>(spec.lz);
    o["dxDoor"] = static_cast<int16_t>(spec.dxDoor);
    o["dzDoor"] = static_cast<int16_t>(spec.dzDoor);
    o["lxDoor"] = static_cast<int16_t>(spec.lxDoor);
    o["dxCorner"] = static_cast<int16_t>(spec.dxCorner);
    o["xClearanceReq"] = static_cast<int16_t>(theSettings.clearance.xClearance.value);
    return o;
}

json noseSectionJson(const Ctr& ctr) {
    // A zero qDent gives JSON null rather than an object of zeros, so the reader can tell a
    // container without a nose obstacle.
    if (ctr.qDent == 0) return nullptr;
    json o = json::object();
    o["protrudeW"] = static_cast<int16_t>(ctr.dent.protrudeW);
    o["protrudeZ"] = static_cast<int16_t>(ctr.dent.protrudeZ);
    o["dentW"] = static_cast<int16_t>(ctr.dent.dentW);
    o["dentZ"] = static_cast<int16_t>(ctr.dent.dentZ);
    o["qDentAtRight"] = ctr.dent.qDentAtRight != 0;
    return o;
}

json blockJson(const CtrLoad& load, uint32_t iib, const Ba& ba) {
    // Sections are deduplicated by a linear search through a small vector, keeping first-seen
    // order. For example, units in sections 2, 2, -1, 2, 5 give [2, null, 5], since -1 is recorded
    // in seen like any other section.
    std::vector<int32_t> seen;
    json sections = json::array();
    for (const Ua& ua : ba.layout.uas) {
        const int32_t s = load.sectionOfUa(ua);
        if (std::find(seen.begin(), seen.end(), s) != seen.end()) continue;
        seen.push_back(s);
        if (s == -1)
            sections.push_back(nullptr);
        else
            sections.push_back(s);
    }
    const BlockPos& p = ba.cPos();
    json o = json::object();
    o["iib"] = iib;
    o["x0"] = p.x0;
    o["z0"] = p.z0;
    o["x1"] = p.x1;
    o["z1"] = p.z1;
    o["y0"] = p.y;
    o["jb"] = static_cast<uint32_t>(ba.jb);
    o["jd"] = static_cast<uint32_t>(ba.footprint.jd);
    o["orient"] = static_cast<int32_t>(ba.footprint.orient);
    o["nUa"] = static_cast<int32_t>(ba.layout.uas.size());
    o["iSections"] = std::move(sections);
    return o;
}

}  // namespace

json floorPlanDocument(const CtrLoad& load, const WStr& file, const WStr& openWarning) {
    json bas = json::array();
    // The structured binding passes each block's map key along, because blockJson writes that key
    // as iib.
    for (const auto& [iib, ba] : load.baMap) bas.push_back(blockJson(load, iib, ba));
    json doc = json::object();
    doc["schemaVersion"] = 1;
    doc["file"] = toUtf8Text(file);
    doc["account"] = toUtf8Text(theAccountProfile.code);
    doc["ctrSpec"] = ctrSpecJson(load);
    doc["noseSection"] = noseSectionJson(load.ctr);
    doc["sectionCount"] = static_cast<uint32_t>(load.sectionCount());
    doc["qOrderCutValid"] = load.qOrderCut();
    if (!openWarning.empty()) doc["openWarning"] = toUtf8Text(openWarning);
    doc["bas"] = std::move(bas);
    return doc;
}

bool FloorPlanJson(int32_t accountId, const WStr& shipmentPath, const WStr& outPath) {
    return writeShipmentAuditReport(
        accountId, shipmentPath, outPath, "[FloorPlanJson]",
        [&](const CtrLoad& load, const WStr& openWarning) {
            return floorPlanDocument(load, shipmentPath, openWarning);
        },
        u"[FloorPlanJson]",
        [](const CtrLoad& load, const json&) {
            const CtrSpec& spec = load.ctrSpec();
            // The figures ignore the report and read the spec and block count straight from the
            // load. With lx 12032, lz 2352 and 14 blocks, the line ends " lx=12032 lz=2352
            // nBa=14".
            return u" lx=" + utf8ToWStr(std::to_string(spec.lx)) + u" lz=" + utf8ToWStr(std::to_string(spec.lz)) +
                   u" nBa=" + utf8ToWStr(std::to_string(load.baMap.size()));
        });
}
