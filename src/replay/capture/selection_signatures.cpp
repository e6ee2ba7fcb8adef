// The selection signatures of the command objects: the anchor shapes in the
// command form (edit/anchor_json.h), and the references that group them by
// what a command targets (a block, one layer, a set of layers, a placement
// point).
#include "edit/anchor_json.h"
#include "replay/capture/capture.h"
#include "session/replay_record_keys.h"

using nlohmann::json;

// Each of these one-line wrappers binds a shared anchor serializer to CmdJsonForm, so every anchor
// in a command is written in the same command form.
json blockPosCmdJson(const BlockPos& pos) { return blockPosJsonOf<CmdJsonForm>(pos); }

json mancpCmdJson(const JaNcpMap& mancp) { return mancpJsonOf<CmdJsonForm>(mancp); }

json layerSigCmdJson(const LayerSig& sig) { return layerSigJsonOf<CmdJsonForm>(sig); }

json blockSigCmdJson(const BlockSig& sig) { return blockSigJsonOf<CmdJsonForm>(sig); }

json slotPathCmdJson(const SlotPath& path) { return slotPathJsonOf<CmdJsonForm>(path); }

json uaCmdJson(const Ua& ua) { return uaJsonOf<CmdJsonForm>(ua); }

// Position and signature are written only when given, but the id is always written, so the target
// is never an empty object.
json blockRefCmdJson(int32_t iib, const std::optional<BlockPos>& pos, const std::optional<BlockSig>& sig) {
    json j = json::object();
    if (pos) j[cmd_key::kBlockPos] = blockPosCmdJson(*pos);
    if (sig) j[cmd_key::kBlockSig] = blockSigCmdJson(*sig);
    j[cmd_key::kIib] = CmdJsonForm::id(iib);
    return j;
}

// Every member here is optional. The slot path is written only when qValid() holds, so an invalid
// path leaves no kSlotPath key and the object may come out empty.
json layerRefCmdJson(const SlotPath& path, const std::optional<int32_t>& iLayerFlat,
                     const std::optional<LayerSig>& sig) {
    json j = json::object();
    if (iLayerFlat) j[cmd_key::kILayerFlat] = CmdJsonForm::id(*iLayerFlat);
    if (sig) j[cmd_key::kLayerSig] = layerSigCmdJson(*sig);
    if (path.qValid()) j[cmd_key::kSlotPath] = slotPathCmdJson(path);
    return j;
}

// Empty lists are left out rather than written as empty arrays. Ids and paths keep the caller's
// order, and each id goes through CmdJsonForm::id.
json layersRefCmdJson(const std::vector<SlotPath>& paths, const std::vector<int32_t>& iLayerFlats,
                      const std::optional<LayerSig>& sig) {
    json j = json::object();
    if (!iLayerFlats.empty()) {
        json flats = json::array();
        for (int32_t i : iLayerFlats) flats.push_back(CmdJsonForm::id(i));
        j[cmd_key::kILayerFlats] = std::move(flats);
    }
    if (sig) j[cmd_key::kLayerSig] = layerSigCmdJson(*sig);
    if (!paths.empty()) {
        json list = json::array();
        for (const SlotPath& path : paths) list.push_back(slotPathCmdJson(path));
        j[cmd_key::kSlotPaths] = std::move(list);
    }
    return j;
}

// The point id is always written. The signature is written only when present, since it is what
// lets replay find a point that has drifted.
json placementPointRefCmdJson(int32_t iipv, const std::optional<PlacementPointSig>& sig) {
    json j = json::object();
    j[cmd_key::kIipv] = CmdJsonForm::id(iipv);
    if (sig) j[cmd_key::kPlacementPointSig] = placementPointSigJsonOf<CmdJsonForm>(*sig);
    return j;
}
