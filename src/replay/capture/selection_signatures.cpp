#include "replay/capture/capture.h"

using nlohmann::json;

namespace {

// The field's 32-bit pattern as an unsigned JSON number.
json unsignedOf(int32_t value) { return json(static_cast<uint32_t>(value)); }

// Members handed over in ascending key order go in at the end of the sorted
// object without a search.
void append(json::object_t& object, const char* key, json value) {
    object.emplace_hint(object.end(), key, std::move(value));
}

}  // namespace

json blockPosCmdJson(const BlockPos& pos) {
    json::object_t j;
    append(j, "x0", pos.x0);
    append(j, "x1", pos.x1);
    append(j, "y", pos.y);
    append(j, "z0", pos.z0);
    append(j, "z1", pos.z1);
    return json(std::move(j));
}

json mancpCmdJson(const JaNcpMap& mancp) {
    json::array_t out;
    out.reserve(mancp.size());
    for (const auto& [ja, ncp] : mancp) {
        json::object_t e;
        append(e, "ja", unsignedOf(ja));
        append(e, "ncp", ncp);
        out.emplace_back(std::move(e));
    }
    return json(std::move(out));
}

json layerSigCmdJson(const LayerSig& sig) {
    json::object_t j;
    append(j, "mancp", mancpCmdJson(sig.mancp));
    append(j, "y1", sig.y1);
    return json(std::move(j));
}

json blockSigCmdJson(const BlockSig& sig) {
    json::object_t j;
    append(j, "jb", unsignedOf(sig.jb));
    json::array_t layers;
    layers.reserve(sig.layerSigs.size());
    for (const LayerSig& layer : sig.layerSigs) layers.push_back(layerSigCmdJson(layer));
    append(j, "layerSigs", json(std::move(layers)));
    append(j, "mancp", mancpCmdJson(sig.mancp));
    return json(std::move(j));
}

json slotPathCmdJson(const SlotPath& path) {
    if (!path.qValid()) return json(nullptr);
    json segs = json::array();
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
    if (ua.iSection != -1) j["iSection"] = unsignedOf(ua.iSection);
    j["ja"] = unsignedOf(ua.ja);
    if (!ua.qUnbound()) j["jo"] = unsignedOf(ua.jo());
    j["jue"] = ua.jue;
    j["ncp"] = ua.ncp();
    return j;
}
