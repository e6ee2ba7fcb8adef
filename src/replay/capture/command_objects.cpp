/*
 * Builds the command objects of edit records: each builder picks a verb from the first change part
 * present, starts from uiOpCommandJson(verb), then fills the target and args members through
 * references using the selection-signature helpers. commandJsonText turns a finished object into
 * the wide text that goes into the record.
 */
#include "core/text.h"
#include "edit/anchor_json.h"
#include "session/replay_record_keys.h"
#include "session/ui_op_record.h"
#include "replay/capture/capture.h"

using nlohmann::json;

json baEditCommandJson(const BaEdit& edit) {
    const char* verb = "layout.layer.edit";
    // Adding a unit needs both the unit and the insert mode; with only one of them the verb falls
    // to delete or edit, yet args below still carries whichever is present.
    if (edit.uaToInsert && edit.iAddU) {
        verb = "layout.unit.add";
    } else if (!edit.jpathsSelect.empty()) {
        verb = "layout.layer.delete";
    }
    // target and args are references into command, so assignments through them land in the
    // returned object; operator[] creates a member that is absent.
    json command = uiOpCommandJson(verb);
    json& target = command[cmd_key::kTarget];
    target[cmd_key::kBlock] = blockRefCmdJson(edit.iibSelect, edit.blockPos, edit.blockSig);
    target[cmd_key::kLayers] = layersRefCmdJson(edit.jpathsSelect, edit.iLayerFlatsSelect, edit.layerSigSelect);
    json& args = command[cmd_key::kArgs];
    if (edit.iAddU) args[cmd_key::kInsertMode] = CmdJsonForm::id(*edit.iAddU);
    if (edit.uaToInsert) args[cmd_key::kUa] = uaCmdJson(*edit.uaToInsert);
    return command;
}

// The order of the tests is the priority: an edit that both deletes and moves is named delete;
// with no change part, the placement point and unit decide between edit, place and create.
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
        blocks[cmd_key::kBlockPositions] = std::move(list);
    }
    if (!edit.blockSigsSelect.empty()) {
        json list = json::array();
        for (const BlockSig& sig : edit.blockSigsSelect) list.push_back(blockSigCmdJson(sig));
        blocks[cmd_key::kBlockSigs] = std::move(list);
    }
    // iibs is written even when empty, as [], so the blocks target always has it; positions and
    // signatures appear only when selected.
    json iibs = json::array();
    for (int32_t iib : edit.iibsSelect) iibs.push_back(CmdJsonForm::id(iib));
    blocks[cmd_key::kIibs] = std::move(iibs);
    json& target = command[cmd_key::kTarget];
    target[cmd_key::kBlocks] = std::move(blocks);
    // Only slot paths are passed; the flat indices and signature are empty, so they never appear
    // in this target.
    if (!edit.jpathsSelect.empty()) target[cmd_key::kLayers] = layersRefCmdJson(edit.jpathsSelect, {}, std::nullopt);
    if (edit.placementPoint)
        target[cmd_key::kPlacementPoint] = placementPointRefCmdJson(*edit.placementPoint, edit.placementPointSig);

    json& args = command[cmd_key::kArgs];
    if (edit.blockPosCreated) args[cmd_key::kBlockPosCreated] = blockPosCmdJson(*edit.blockPosCreated);
    if (edit.copyToSide) args[cmd_key::kCopyToSide] = CmdJsonForm::id(*edit.copyToSide);
    // Every change part goes into args, although the verb names only the first, so a delete with a
    // move records both.
    if (edit.deleteMark) args[cmd_key::kDelete] = true;
    if (edit.moveDistance) {
        json move = json::object();
        move[anchor_key::kDistance] = edit.moveDistance->distance;
        move[anchor_key::kSide] = CmdJsonForm::id(edit.moveDistance->side);
        args[cmd_key::kMoveDistance] = std::move(move);
    }
    if (edit.moveToPosition) args[cmd_key::kMoveToPosition] = blockPosCmdJson(*edit.moveToPosition);
    if (edit.moveToSide) args[cmd_key::kMoveToSide] = CmdJsonForm::id(*edit.moveToSide);
    if (edit.rotateCorner) args[cmd_key::kRotateCorner] = CmdJsonForm::id(*edit.rotateCorner);
    if (edit.uaToInsert) args[cmd_key::kUa] = uaCmdJson(*edit.uaToInsert);
    return command;
}

json uaEditCommandJson(const UaEdit& edit) {
    const char* verb = "layout.unit.edit";
    // Same priority: article, then quantity, section, receiver.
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
    json& target = command[cmd_key::kTarget];
    target[cmd_key::kBlock] = blockRefCmdJson(edit.iibSelect, edit.blockPos, edit.blockSig);
    target[cmd_key::kLayer] = layerRefCmdJson(edit.jpathSelect, edit.iLayerFlatSelect, edit.layerSigSelect);
    json& args = command[cmd_key::kArgs];
    if (edit.newSection) args[cmd_key::kISection] = CmdJsonForm::id(*edit.newSection);
    if (edit.newJa) args[cmd_key::kJa] = CmdJsonForm::id(*edit.newJa);
    if (edit.newNcp) args[cmd_key::kNcp] = *edit.newNcp;
    if (edit.rqe) {
        // The receiver key is written twice: its display text in UTF-8 and its signed integer
        // value as rqeTag.
        args[cmd_key::kRqe] = wstrToUtf8(RcvUnitKeys::text(*edit.rqe));
        args[cmd_key::kRqeTag] = static_cast<int32_t>(*edit.rqe);
    }
    return command;
}

WStr commandJsonText(const json& value) {
    // Compact dump; the replace handler puts a replacement character for invalid UTF-8 instead of
    // throwing.
    const std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    // Command texts are ASCII but for the names of receivers: widen those
    // directly, in one allocation.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return utf8ToWStr(text);
    // With only ASCII bytes, each char widens to one code unit unchanged.
    return WStr(text.begin(), text.end());
}
