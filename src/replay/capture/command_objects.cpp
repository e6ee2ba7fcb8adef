#include "core/text.h"
#include "session/ui_op_record.h"
#include "replay/capture/capture.h"

using nlohmann::json;

namespace {

json unsignedOf(int32_t value) { return json(static_cast<uint32_t>(value)); }

}  // namespace

json baEditCommandJson(const BaEdit& edit) {
    const char* verb = "layout.layer.edit";
    if (edit.uaToInsert && edit.iAddU) {
        verb = "layout.unit.add";
    } else if (!edit.jpathsSelect.empty()) {
        verb = "layout.layer.delete";
    }
    json command = uiOpCommandJson(verb);
    command["target"]["block"] = blockRefCmdJson(edit.iibSelect, edit.blockPos, edit.blockSig);
    command["target"]["layers"] = layersRefCmdJson(edit.jpathsSelect, edit.iLayerFlatsSelect, edit.layerSigSelect);
    json& args = command["args"];
    if (edit.iAddU) args["insertMode"] = unsignedOf(*edit.iAddU);
    if (edit.uaToInsert) args["ua"] = uaCmdJson(*edit.uaToInsert);
    return command;
}

std::string ctrLoadEditVerb(const CtrLoadEdit& edit) {
    if (edit.deleteMark) return "layout.block.delete";
    if (edit.copyToSide) return "layout.block.copy";
    if (edit.moveToSide) return "layout.block.move";
    if (edit.moveDistance) return "layout.block.move_distance";
    if (edit.moveToPosition) return "layout.block.moveTo";
    if (edit.rotateCorner) return "layout.block.rotate";
    if (!edit.placementPoint) return "layout.block.edit";
    if (!edit.uaToInsert) return "layout.block.place";
    return "layout.block.create";
}

json ctrLoadEditCommandJson(const CtrLoadEdit& edit) {
    json command = uiOpCommandJson(ctrLoadEditVerb(edit));
    json blocks = json::object();
    if (!edit.blockPositionsSelect.empty()) {
        json list = json::array();
        for (const BlockPos& pos : edit.blockPositionsSelect) list.push_back(blockPosCmdJson(pos));
        blocks["blockPositions"] = std::move(list);
    }
    if (!edit.blockSigsSelect.empty()) {
        json list = json::array();
        for (const BlockSig& sig : edit.blockSigsSelect) list.push_back(blockSigCmdJson(sig));
        blocks["blockSigs"] = std::move(list);
    }
    json iibs = json::array();
    for (int32_t iib : edit.iibsSelect) iibs.push_back(unsignedOf(iib));
    blocks["iibs"] = std::move(iibs);
    json& target = command["target"];
    target["blocks"] = std::move(blocks);
    if (!edit.jpathsSelect.empty()) target["layers"] = layersRefCmdJson(edit.jpathsSelect, {}, std::nullopt);
    if (edit.placementPoint)
        target["placementPoint"] = placementPointRefCmdJson(*edit.placementPoint, edit.placementPointSig);

    json& args = command["args"];
    if (edit.blockPosCreated) args["blockPosCreated"] = blockPosCmdJson(*edit.blockPosCreated);
    if (edit.copyToSide) args["copyToSide"] = unsignedOf(*edit.copyToSide);
    if (edit.deleteMark) args["delete"] = true;
    if (edit.moveDistance) {
        json move = json::object();
        move["distance"] = edit.moveDistance->distance;
        move["side"] = unsignedOf(edit.moveDistance->side);
        args["moveDistance"] = std::move(move);
    }
    if (edit.moveToPosition) args["moveToPosition"] = blockPosCmdJson(*edit.moveToPosition);
    if (edit.moveToSide) args["moveToSide"] = unsignedOf(*edit.moveToSide);
    if (edit.rotateCorner) args["rotateCorner"] = unsignedOf(*edit.rotateCorner);
    if (edit.uaToInsert) args["ua"] = uaCmdJson(*edit.uaToInsert);
    return command;
}

json uaEditCommandJson(const UaEdit& edit) {
    const char* verb = "layout.unit.edit";
    if (edit.newJa) {
        verb = "layout.unit.set_article";
    } else if (edit.newNcp) {
        verb = "layout.unit.set_qty";
    } else if (edit.newSection) {
        verb = "layout.unit.set_section";
    } else if (edit.rqe) {
        verb = "layout.unit.set_receiver";
    }
    json command = uiOpCommandJson(verb);
    command["target"]["block"] = blockRefCmdJson(edit.iibSelect, edit.blockPos, edit.blockSig);
    command["target"]["layer"] = layerRefCmdJson(edit.jpathSelect, edit.iLayerFlatSelect, edit.layerSigSelect);
    json& args = command["args"];
    if (edit.newSection) args["iSection"] = unsignedOf(*edit.newSection);
    if (edit.newJa) args["ja"] = unsignedOf(*edit.newJa);
    if (edit.newNcp) args["ncp"] = *edit.newNcp;
    if (edit.rqe) {
        args["rqe"] = wstrToUtf8(RcvUnitKeys::text(*edit.rqe));
        args["rqeTag"] = static_cast<int32_t>(*edit.rqe);
    }
    return command;
}

WStr commandJsonText(const json& value) {
    const std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    // Command texts are ASCII but for the names of receivers: widen those
    // directly, in one allocation.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return utf8ToWStr(text);
    return WStr(text.begin(), text.end());
}
