/*
 * Turns selection references and their signatures into JSON command objects. The larger builders
 * compose the smaller ones: blockRefCmdJson uses blockPosCmdJson and blockSigCmdJson, which in
 * turn nests layerSigCmdJson and mancpCmdJson. Optional parts are left out when absent instead of
 * being written as null. Signed index fields go through unsignedOf so that their bit pattern is
 * kept.
 */
#include "replay_domain/capture/capture.h"

using nlohmann::json;

namespace {

// The field's 32-bit pattern as an unsigned JSON number.
json unsignedOf(int32_t value) { return json(static_cast<uint32_t>(value)); }

}  // namespace

json blockPosCmdJson(const BlockPos& pos) {
    json j = json::object();
    j["x0"] = pos.x0;
    j["x1"] = pos.x1;
    j["y"] = pos.y;
    j["z0"] = pos.z0;
    j["z1"] = pos.z1;
    return j;
}

json mancpCmdJson(const JaNcpMap& mancp) {
    json out = json::array();
    // One object per map pair, in the map's iteration order.
    for (const auto& [ja, ncp] : mancp) {
        json e = json::object();
        // unsignedOf writes -1 as 4294967295, so a negative index appears as a large unsigned
        // number.
        e["ja"] = unsignedOf(ja);
        e["ncp"] = ncp;
        out.push_back(std::move(e));
    }
    return out;
}

json layerSigCmdJson(const LayerSig& sig) {
    json j = json::object();
    j["mancp"] = mancpCmdJson(sig.mancp);
    j["y1"] = sig.y1;
    return j;
}

json blockSigCmdJson(const BlockSig& sig) {
    json j = json::object();
    j["jb"] = unsignedOf(sig.jb);
    json layers = json::array();
    for (const LayerSig& layer : sig.layerSigs) layers.push_back(layerSigCmdJson(layer));
    j["layerSigs"] = std::move(layers);
    j["mancp"] = mancpCmdJson(sig.mancp);
    return j;
}

json slotPathCmdJson(const SlotPath& path) {
    // An invalid path becomes null here; the builders below test qValid first so that they can
    // leave the key out instead.
    if (!path.qValid()) return json(nullptr);
    json segs = json::array();
    // Only the first count segments are written.
    for (size_t i = 0; i < path.count; ++i) {
        json seg = json::object();
        seg["idx"] = unsignedOf(path.seg(i).index);
        seg["type"] = static_cast<uint32_t>(path.seg(i).kind);
        segs.push_back(std::move(seg));
    }
    json j = json::object();
    j["segs"] = std::move(segs);
    return j;
}

json blockRefCmdJson(int32_t iib, const std::optional<BlockPos>& pos, const std::optional<BlockSig>& sig) {
    json j = json::object();
    if (pos) j["blockPos"] = blockPosCmdJson(*pos);
    if (sig) j["blockSig"] = blockSigCmdJson(*sig);
    j["iib"] = unsignedOf(iib);
    return j;
}

json layerRefCmdJson(const SlotPath& path, const std::optional<int32_t>& iLayerFlat,
                     const std::optional<LayerSig>& sig) {
    json j = json::object();
    if (iLayerFlat) j["iLayerFlat"] = unsignedOf(*iLayerFlat);
    if (sig) j["layerSig"] = layerSigCmdJson(*sig);
    if (path.qValid()) j["slotPath"] = slotPathCmdJson(path);
    return j;
}

json layersRefCmdJson(const std::vector<SlotPath>& paths, const std::vector<int32_t>& iLayerFlats,
                      const std::optional<LayerSig>& sig) {
    json j = json::object();
    if (!iLayerFlats.empty()) {
        json flats = json::array();
        for (int32_t i : iLayerFlats) flats.push_back(unsignedOf(i));
        j["iLayerFlats"] = std::move(flats);
    }
    if (sig) j["layerSig"] = layerSigCmdJson(*sig);
    if (!paths.empty()) {
        json list = json::array();
        for (const SlotPath& path : paths) list.push_back(slotPathCmdJson(path));
        j["slotPaths"] = std::move(list);
    }
    return j;
}

json placementPointRefCmdJson(int32_t iipv, const std::optional<PlacementPointSig>& sig) {
    json j = json::object();
    j["iipv"] = unsignedOf(iipv);
    if (sig) {
        json s = json::object();
        s["jSide2"] = unsignedOf(sig->jSide2);
        s["x"] = sig->x;
        s["y"] = sig->y;
        s["z"] = sig->z;
        j["placementPointSig"] = std::move(s);
    }
    return j;
}

json uaCmdJson(const Ua& ua) {
    json j = json::object();
    // -1 stands for no section here, and the key is then left out.
    if (ua.iSection != -1) j["iSection"] = unsignedOf(ua.iSection);
    j["ja"] = unsignedOf(ua.ja);
    // An unbound Ua gets no "jo" key.
    if (!ua.qUnbound()) j["jo"] = unsignedOf(ua.jo());
    j["jue"] = ua.jue;
    j["ncp"] = ua.ncp();
    return j;
}
