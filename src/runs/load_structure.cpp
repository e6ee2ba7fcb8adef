/*
 * Builds the JSON dump of one container load. ctrLoadStructureJson walks baMap in its own order,
 * adds each block's counts to the summary and hands the block to baStructureJson. That function
 * describes the block type, the footprint and the relations, and emits one layer per flat layer
 * head path. Each layer lists its units through uaStructureJson, which reads the layout's units
 * and places. Article numbers come from theArtMaster.
 */
#include "runs/load_structure.h"

#include <algorithm>

#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "runs/json_file.h"
#include "solver/blocks/b_layout.h"
#include "solver/blocks/block_paths.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

using Json = nlohmann::json;

// Shared by the layer element's "type" and by each path segment's "type". Codes 0 to 3 have names,
// and any other code writes "Unknown" instead of failing.
const char* kindName(uint32_t kind) {
    switch (kind) {
        case 0: return "Ue";
        case 1: return "E8";
        case 2: return "Ep";
        case 3: return "Eq";
        default: return "Unknown";
    }
}

// The conversion wraps a negative value: -1 becomes 4294967295, as the header's unsigned fields
// show.
uint32_t u32(int64_t v) { return static_cast<uint32_t>(v); }

// The element count of the block type's base stack; 0 without one.
uint32_t baseElementCount(const B& b) { return b.hasBase() ? u32(B::baseEp(b).elements.size()) : 0u; }

Json jjeJson(Jje e) {
    Json j = Json::object();
    j["baseJd"] = u32(gJjeJdBase(e));
    j["height"] = gJjeHeight(e);
    j["netVolume"] = gJjeNetVolume(e);
    j["nue"] = gJjeUnitCount(e);
    j["topJd"] = u32(gJjeJdTop(e));
    j["type"] = kindName(jjeKind(e));
    j["weight"] = gJjeWeight(e);
    j["weightCapacity"] = gJjeTopLoad(e);
    return j;
}

// The article number text of the unit's article; empty for a unit without
// a unit entry or an article the master does not hold.
std::string artIdText(const Ua& ua) {
    // A jue of 0 or a ja outside the article master's range gives empty text, so the master is
    // never indexed out of bounds.
    if (ua.jue == 0 || ua.ja < 0 || static_cast<size_t>(ua.ja) >= theArtMaster.arts.size()) return {};
    return toUtf8Text(theArtMaster.at(ua.ja).codeText);
}

}  // namespace

Json slotPathStepsJson(const SlotPath& path) {
    Json steps = Json::array();
    // A count larger than the stored segments is capped at segs.size(), and only stored segments
    // are listed.
    const size_t n = std::min<size_t>(path.count, path.segs.size());
    for (size_t i = 0; i < n; ++i) {
        const SlotSeg& seg = path.segs[i];
        Json step = Json::object();
        step["idx"] = u32(seg.index);
        step["type"] = kindName(seg.kind);
        steps.push_back(std::move(step));
    }
    return steps;
}

Json blockPosJson(const BlockPos& pos) {
    Json j = Json::object();
    j["x0"] = pos.x0;
    j["x1"] = pos.x1;
    j["y"] = pos.y;
    j["z0"] = pos.z0;
    j["z1"] = pos.z1;
    return j;
}

Json uaStructureJson(const BLayout& layout, size_t i) {
    const Ua& ua = layout.uas.at(i);
    Json j = Json::object();
    j["artId"] = artIdText(ua);
    j["iSection"] = u32(ua.iSection);
    j["iua"] = u32(static_cast<int64_t>(i));
    j["ja"] = u32(ua.ja);
    j["je"] = ua.je();
    j["jo"] = u32(ua.jo());
    j["joSaved"] = u32(ua.rowIndex());
    j["ncp"] = ua.ncp();
    // Only key bits 12 to 19 survive the shift and the 8-bit cast. A key of 0x12345 gives 0x12,
    // which is 18.
    j["nq"] = static_cast<uint8_t>(ua.ue().key >> 12);
    // places may be shorter than uas; a unit beyond it gets no "uRef".
    if (i < layout.places.size()) {
        const UaPlace& ref = layout.places[i];
        if (ref.jpath.qValid() && ref.index != -1) {
            Json uRef = Json::object();
            uRef["iua"] = u32(ref.index);
            uRef["path"] = slotPathStepsJson(ref.jpath);
            j["uRef"] = std::move(uRef);
        }
    }
    return j;
}

Json layerStructureJson(const B& b, const BLayout& layout, const SlotPath& head) {
    Json j = Json::object();
    const JpathUnits units = B::resolveJpath(b, head);
    // unitsBefore and nUnits are only meaningful when the resolution found the head, so both keys
    // are left out otherwise.
    if (units.found) {
        j["iuaBegin"] = u32(units.unitsBefore);
        j["nua"] = u32(units.nUnits);
    }
    j["jje"] = jjeJson(B::jjeAtJpath(b, head));
    j["path"] = slotPathStepsJson(head);
    Json uas = Json::array();
    for (const int32_t k : gJpathLayerFlats(layout, head)) uas.push_back(uaStructureJson(layout, static_cast<size_t>(k)));
    j["uas"] = std::move(uas);
    const JpathHeight height = B::heightAtJpath(b, head);
    // "y1" is written only when the height lookup found the head.
    if (height.found) j["y1"] = height.height;
    return j;
}

Json baStructureJson(uint32_t blockId, const Ba& ba) {
    const B& b = ba.b();
    Json bj = Json::object();
    bj["height"] = b.baseHeight;
    bj["jdBase"] = b.jdBase;
    bj["nLayers"] = baseElementCount(b);
    bj["nLayersFlat"] = u32(B::layerFlatCount(b));
    // Only the low 8 bits of the slot count are kept: 300 slots write 44.
    bj["nSlots"] = static_cast<uint8_t>(B::slotCount(b) & 0xFFu);
    bj["nua"] = u32(static_cast<int64_t>(ba.layout.uas.size()));
    bj["nueFlat"] = B::baseUnitCount(b);

    Json dv = Json::object();
    dv["jd"] = ba.footprint.jd;
    dv["orient"] = ba.footprint.orient;
    dv["spc2dY"] = blockPosJson(ba.footprint.pos);

    Json layers = Json::array();
    for (const SlotPath& head : B::layerFlatJpaths(b)) layers.push_back(layerStructureJson(b, ba.layout, head));

    Json relations = Json::object();
    relations["below"] = ba.below;
    relations["upon"] = ba.above;

    Json j = Json::object();
    j["b"] = std::move(bj);
    j["dv"] = std::move(dv);
    j["iib"] = blockId;
    j["layers"] = std::move(layers);
    j["relations"] = std::move(relations);
    return j;
}

Json ctrLoadStructureJson(const CtrLoad& load) {
    // The counters are 64-bit so that sums over many blocks do not wrap before they are written.
    int64_t layerCount = 0, flatLayerCount = 0, ueCount = 0, uaCount = 0, loadedQty = 0;
    Json bas = Json::array();
    for (const auto& [iib, ba] : load.baMap) {
        const B& b = ba.b();
        layerCount += baseElementCount(b);
        flatLayerCount += B::layerFlatCount(b);
        ueCount += B::baseUnitCount(b);
        uaCount += static_cast<int64_t>(ba.layout.uas.size());
        // loadedQty adds ncp over every unit of every block, so a block with units of 4 and 6
        // pieces adds 10.
        for (const Ua& ua : ba.layout.uas) loadedQty += ua.ncp();
        bas.push_back(baStructureJson(iib, ba));
    }
    Json summary = Json::object();
    summary["baCount"] = static_cast<int64_t>(load.baMap.size());
    summary["flatLayerCount"] = flatLayerCount;
    summary["layerCount"] = layerCount;
    summary["loadedQty"] = loadedQty;
    summary["uaCount"] = uaCount;
    summary["ueCount"] = ueCount;

    Json doc = Json::object();
    doc["bas"] = std::move(bas);
    doc["schemaVersion"] = 1;
    doc["summary"] = std::move(summary);
    return doc;
}
