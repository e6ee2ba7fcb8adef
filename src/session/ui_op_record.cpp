/*
 * Writes the UiOp record for a user-interface operation and turns its legacy name and argument
 * text into a versioned command object. logUiOp first starts any pending fork and takes a step id.
 * It then builds the record line with the raw args and the converted command. Last it updates the
 * step counters with a state snapshot and may request a screenshot. convertLegacyUiOp maps the op
 * through a fixed verb table, falls back to "legacy.uiop.<op>", and lifts selection identifiers
 * into a target object.
 */
#include "session/ui_op_record.h"

#include <utility>

#include "config/settings.h"
#include "core/clock.h"
#include "core/text.h"
#include "session/input_trace.h"
#include "session/replay_fork.h"
#include "session/replay_record_keys.h"
#include "session/replay_record_log.h"
#include "session/replay_session_state.h"
#include "session/replay_shots.h"
#include "session/step_counters.h"

using nlohmann::json;

namespace {

// Copies the named members the arguments hold into an object; empty when
// they hold none.
json pick(const json& args, std::initializer_list<const char*> keys) {
    // A key missing from args is left out rather than written as null. A group holding none of its
    // keys therefore stays empty, and legacyUiOpTarget then adds no member.
    json out = json::object();
    for (const char* key : keys) {
        const auto it = args.find(key);
        if (it != args.end()) out[key] = *it;
    }
    return out;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& legacyUiOpVerbs() {
    // Built once on the first call and returned by reference. convertLegacyUiOp scans it in order,
    // and the first pair whose name matches wins.
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"NewShipment", "shipment.new"},
        {"OpenShipment", "shipment.open"},
        {"BeginOpenShipment", "shipment.begin_open"},
        {"CancelShipmentOpen", "shipment.cancel_open"},
        {"SaveShipment", "shipment.save"},
        {"SaveShipmentAs", "shipment.save_as"},
        {"CloseShipmentPage", "shipment.close_page"},
        {"SwitchShipmentPage", "shipment.switch_page"},
        {"DeleteShipment", "shipment.delete"},
        {"UpdateShipmentId", "shipment.update_id"},
        {"LoadOrderFile", "shipment.load_order_file"},
        {"SelectOrderSheet", "shipment.select_order_sheet"},
        {"RunOrderLoad", "shipment.run_order_load"},
        {"OrderLoadComplete", "shipment.order_load_complete"},
        {"CpRcvToggle", "shipment.cp_rcv_toggle"},
        {"CpRcvRecompute", "shipment.cp_rcv_recompute"},
        {"CheckCpRcvPanel", "view.check_cp_rcv_panel"},
        {"LoadSkuQtyFile", "shipment.load_sku_qty_file"},
        {"RunSkuQtyLoad", "shipment.run_sku_qty_load"},
        {"SkuQtyLoadComplete", "shipment.sku_qty_load_complete"},
        {"LoadRindoSkuQtyFile", "shipment.load_rindo_sku_qty_file"},
        {"SelectRindoSkuQtySheet", "shipment.select_rindo_sku_qty_sheet"},
        {"RunRindoSkuQtyLoad", "shipment.run_rindo_sku_qty_load"},
        {"RindoSkuQtyLoadComplete", "shipment.rindo_sku_qty_load_complete"},
        {"LoadRemainingOrders", "shipment.load_remaining_orders"},
        {"ConfirmSavedOrderUse", "shipment.confirm_saved_order_use"},
        {"ShowConfigPage", "settings.show_config_page"},
        {"SetLengthDisplayUnit", "settings.set_length_display_unit"},
        {"ToggleMasterdataFileWrites", "settings.toggle_masterdata_file_writes"},
        {"ShowMasterdataPage", "masterdata.show_page"},
        {"SelectMasterdataCargo", "masterdata.select_cargo"},
        {"SelectMasterdataContainer", "masterdata.select_container"},
        {"SetMasterdataCargoDraft", "masterdata.set_cargo_draft"},
        {"SetMasterdataContainerDraft", "masterdata.set_container_draft"},
        {"AddMasterdataCargo", "masterdata.add_cargo"},
        {"DeleteMasterdataCargo", "masterdata.delete_cargo"},
        {"AddMasterdataContainer", "masterdata.add_container"},
        {"DeleteMasterdataContainer", "masterdata.delete_container"},
        {"UseMasterdataFileField", "masterdata.use_file_field"},
        {"UpdateMasterdataFileField", "masterdata.update_file_field"},
        {"LoadMasterdataFile", "settings.load_masterdata_file"},
        {"ReloadMasterdata", "settings.reload_masterdata"},
        {"OpenMasterdataFile", "settings.open_masterdata_file"},
        {"SaveMasterdata", "settings.save_masterdata"},
        {"SaveMasterdataAs", "settings.save_masterdata_as"},
        {"SetArticleQty", "shipment.set_article_qty"},
        {"WheelArticleQty", "shipment.wheel_article_qty"},
        {"SelectContainerType", "shipment.set_container_type"},
        {"SetContainerWeightLimit", "shipment.set_weight_limit"},
        {"SetPalletHeightLimit", "shipment.set_pallet_height_limit"},
        {"AddSection", "shipment.add_section"},
        {"RemoveSection", "shipment.remove_section"},
        {"GenerateShipmentPlan", "plan.generate"},
        {"SavePlanFile", "plan.save_file"},
        {"ImportOmsData", "oms.import"},
        {"GeneratePalletizeSummary", "report.generate_palletize_summary"},
        {"GenerateFillMaterialSummary", "report.generate_fill_material_summary"},
        {"UpdateArtFilters", "settings.update_article_filters"},
        {"ToggleOmsDisplay", "settings.toggle_oms_display"},
        {"ToggleAncDisplay", "settings.toggle_anc_display"},
        {"ToggleArtEdit", "article.toggle_edit"},
        {"SetArticleSpec", "article.set_spec"},
        {"SetCoLoad", "shipment.set_co_load"},
        {"WheelArticleSpec", "article.wheel_spec"},
        {"ShowSpecDiffPopup", "article.show_spec_diff_popup"},
        {"UseMasterdataSpecField", "article.use_masterdata_spec_field"},
        {"UpdateMasterdataSpecField", "article.update_masterdata_spec_field"},
        {"SetArticleTSpec", "article.set_t_spec"},
        {"ApplyArtEdit", "article.apply_edit"},
        {"RevertWhatIf", "article.revert_what_if"},
        {"SaveWhatIfToMaster", "article.save_what_if_to_master"},
        {"ToggleArtAddPopup", "article.toggle_add_popup"},
        {"SwitchQuantityBoardFilter", "article.switch_quantity_board_filter"},
        {"SwitchQuantityBoardSort", "article.switch_quantity_board_sort"},
        {"ToggleRedGreenLight", "article.toggle_red_green_light"},
        {"AddArticleToBoard", "article.add_to_board"},
        {"SearchArticle", "article.search"},
        {"ClearAllQty", "article.clear_all_qty"},
        {"FlattenLoad", "article.flatten_load"},
        {"ToggleAnb", "article.toggle_anb"},
        {"UpdateFilterMode", "article.update_filter_mode"},
        {"ShowReceiverSelection", "article.show_receiver_selection"},
        {"UpdateReceiverRequirements", "article.update_receiver_requirements"},
        {"UpdateFilterShipmentDate", "article.update_filter_shipment_date"},
        {"DeductOrders", "article.deduct_orders"},
        {"SelectDispatchDate", "article.select_dispatch_date"},
        {"SelectOrderPack", "article.select_order_pack"},
        {"SwitchArticleSource", "article.switch_source"},
        {"SwitchArticleView", "article.switch_view"},
        {"UpdateShipmentDate", "shipment.update_date"},
        {"UpdateExportShipmentDate", "shipment.update_export_date"},
        {"SaveShipmentConfig", "shipment.save_config"},
        {"DeleteShipmentConfig", "shipment.delete_config"},
        {"ToggleGapsFill", "shipment.toggle_gaps_fill"},
        {"ClearSelection", "layout.selection.clear"},
        {"ClickPlacementPoint", "layout.selection.placement_point"},
        {"ClickBlock", "layout.selection.block"},
        {"SelectLayer", "layout.selection.layer"},
        {"MoveSelectedStacks", "layout.block.move"},
        {"ChangeSelectedDistance", "layout.block.move_distance"},
        {"DuplicateSelectedStacks", "layout.block.copy"},
        {"DeleteSelectedStacks", "layout.block.delete"},
        {"RotateSelectedStacks", "layout.block.rotate"},
        {"AddUnit", "layout.unit.add_prep"},
        {"DeleteSelectedUnit", "layout.unit.delete_prep"},
        {"SetSelectedUnitArticle", "layout.unit.set_article_prep"},
        {"SetSelectedUnitQty", "layout.unit.set_qty_prep"},
        {"SetSelectedUnitReceiver", "layout.unit.set_receiver_prep"},
        {"SetSelectedUnitSection", "layout.unit.set_section_prep"},
        {"Undo", "layout.undo"},
        {"Redo", "layout.redo"},
        {"Toggle23dView", "view.toggle_23d"},
        {"SetReplayWindowSize", "view.replay_window_size"},
        {"CheckF2dEditorLayout", "view.check_f2d_editor_layout"},
        {"Change3dAngle", "view.3d.change_angle"},
        {"ShowNext3dUnit", "view.3d.show_next_unit"},
        {"ShowPrevious3dUnit", "view.3d.show_previous_unit"},
        {"ShowNext3dStack", "view.3d.show_next_stack"},
        {"ShowPrevious3dStack", "view.3d.show_previous_stack"},
        {"ShowAll3d", "view.3d.show_all"},
        {"Reset3dView", "view.3d.reset"},
    };
    return table;
}

json uiOpCommandJson(const std::string& verb) {
    // Every command carries an args object, a target object, version 1 and its verb. A consumer
    // finds all four members even when the conversion adds nothing to args or target.
    json command = json::object();
    command[cmd_key::kArgs] = json::object();
    command[cmd_key::kTarget] = json::object();
    command[cmd_key::kV] = 1;
    command[cmd_key::kVerb] = verb;
    return command;
}

json parseJsonOr(const WStr& text, const json& fallback) {
    // Empty text or any parse error gives the fallback. A successful parse may be any JSON type,
    // not only an object, so callers check the result.
    if (text.empty()) return fallback;
    try {
        return json::parse(wstrToUtf8(text));
    } catch (...) {
        return fallback;
    }
}

json legacyUiOpTarget(const std::string& op, const json& args) {
    json target = json::object();
    // Only four operations get a target; any other op, or args that are not an object, give an
    // empty object.
    if (!args.is_object()) return target;
    const char* member = nullptr;
    json group;
    if (op == "ClickPlacementPoint") {
        member = cmd_key::kPlacementPoint;
        group = pick(args, {cmd_key::kIipv, cmd_key::kPlacementPointSig});
    } else if (op == "ClickBlock") {
        member = cmd_key::kBlock;
        group = pick(args, {cmd_key::kIib, cmd_key::kBlockPos, cmd_key::kBlockSig});
    } else if (op == "SelectLayer") {
        member = cmd_key::kLayer;
        group = pick(args, {cmd_key::kSlotPath});
    } else if (op == "SwitchShipmentPage") {
        // A page switch uses the literal member "shipment" and literal keys, where the other three
        // take theirs from cmd_key.
        member = "shipment";
        group = pick(args, {"jim", "kim", "dayShipment", "shipmentId", "pageTitle"});
    }
    // A listed op whose args hold none of its keys also gives an empty target. ClickBlock args
    // holding only the block signature give a target with one block member holding that one key.
    if (member != nullptr && !group.empty()) target[member] = std::move(group);
    return target;
}

json convertLegacyUiOp(const WStr& op, const WStr& argsText) {
    const std::string name = wstrToUtf8(op);
    // Empty text is parsed as "{}". Unparsable text or a non-object such as "[1,2]" becomes an
    // empty object, so args is always an object from here on.
    json args = parseJsonOr(argsText.empty() ? WStr(u"{}") : argsText, json::object());
    if (!args.is_object()) args = json::object();
    // Op "Undo" becomes "layout.undo"; an op missing from the table, such as "Foo", keeps
    // "legacy.uiop.Foo".
    std::string verb = "legacy.uiop." + name;
    for (const auto& [opName, opVerb] : legacyUiOpVerbs())
        if (opName == name) {
            verb = opVerb;
            break;
        }
    json command = uiOpCommandJson(verb);
    // The target is built from args before args is moved into the command; the other order would
    // read a moved-from value.
    command[cmd_key::kTarget] = legacyUiOpTarget(name, args);
    command[cmd_key::kArgs] = std::move(args);
    return command;
}

void logUiOp(const WStr& op, const WStr& argsText, const WStr& summaryEn, const WStr& summaryZh) {
    // With qReplayLog off nothing happens at all: no fork, no step id, no snapshot and no shot.
    if (!theSettings.ui.qReplayLog.value) return;
    if (gPendingFork.armed) {
        // The pending fork is taken and cleared before this record, so it is handled once. A
        // request without a source log is dropped.
        const ReplayForkRequest request = std::exchange(gPendingFork, ReplayForkRequest());
        if (!request.sourceLog.empty()) logForkBundle(request.sourceLog, request.step);
    }
    const WStr stamp = nowLogStamp();
    const bool recordsOn = !gReplayLogPath.empty();
    // Without a record log the step id is 0. That also turns off the counter update, the snapshot
    // and the screenshot further down.
    const uint32_t stepId = recordsOn ? ++gReplayStepCounter : 0;
    WStr line = replayRecordHead(u"UiOp", stamp, stepId);
    line += recordTextMember(record_key::kOp, op);
    // The args text goes in verbatim, so the record keeps exactly what the caller passed, while
    // the command member holds the parsed, normalised form.
    line += recordMemberHead(record_key::kArgs) + (argsText.empty() ? WStr(u"{}") : argsText);
    // dump(-1) gives compact output with newlines escaped, which keeps the record on one line. The
    // replace handler substitutes invalid UTF-8 instead of throwing.
    line += recordMemberHead(record_key::kCmd) + utf8ToWStr(convertLegacyUiOp(op, argsText).dump(-1, ' ', false, json::error_handler_t::replace));
    // Empty summaries are left out of the record.
    if (!summaryEn.empty()) line += recordTextMember(record_key::kSummaryEn, summaryEn);
    if (!summaryZh.empty()) line += recordTextMember(record_key::kSummaryZh, summaryZh);
    line += u"}";
    traceRecord(stepId, u"UiOp", op, stamp);
    if (recordsOn) writeReplayRecord(wstrToUtf8(line) + "\n");
    // Every UiOp asks for a state snapshot, which the counter update writes only for a non-zero
    // step id.
    updateReplayStepCounters(u"UiOp", op, stepId, true);
    // During the start-up phase a few initial ops skip the shot. The step id is narrowed to the
    // signed type that requestReplayShot takes.
    if (!skipsReplayShot(op, gStartupPhase)) requestReplayShot(u"UiOp", op, static_cast<int32_t>(stepId));
}
