#pragma once
// "UiOp" records of replay_log.txt: one user-interface operation by its name
// ("ClickBlock", "ToggleAnb", ...) with its arguments as a JSON object text,
// and beside them the command object that restates the operation in the
// shape the edit records share:
//
//   {"args":{...},"target":{...},"v":1,"verb":"article.toggle_anb"}
//
// The verb comes from a fixed table of operation names (each name and each
// verb occurs once, so a verb maps back to its name); a name the table does
// not hold gets "legacy.uiop." followed by the name. Four operations that
// select something lift their selection members into the target.
//
// No host with a user interface runs in this program: the replay-log
// benchmark and the tests write these records. Main thread only.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/wstr.h"

// The operation names and their verbs, in table order (121 pairs).
const std::vector<std::pair<std::string, std::string>>& legacyUiOpVerbs();

// A command object: empty "args" and "target", "v" 1 and the verb.
nlohmann::json uiOpCommandJson(const std::string& verb);

// The parsed text (converted to UTF-8 first, no comments), or a copy of the
// fallback when the text is empty or does not parse.
nlohmann::json parseJsonOr(const WStr& text, const nlohmann::json& fallback);

// The target of an operation from its parsed arguments:
//   ClickPlacementPoint  "placementPoint" {iipv, placementPointSig}
//   ClickBlock           "block" {iib, blockPos, blockSig}
//   SelectLayer          "layer" {slotPath}
//   SwitchShipmentPage   "shipment" {jim, kim, dayShipment, shipmentId, pageTitle}
// each member copied unchanged only when the arguments hold it, the group
// only when it is not empty; {} for every other name.
nlohmann::json legacyUiOpTarget(const std::string& op, const nlohmann::json& args);

// The command object of an operation: its verb, "args" the parsed argument
// object ({} for an empty text, text that does not parse or a value that is
// not an object) and its target. Never fails.
nlohmann::json convertLegacyUiOp(const WStr& op, const WStr& argsText);

// Writes one "UiOp" record (nothing while the settings' qReplayLog is off):
//   {"v":1[,"stepId":N],"timestamp":T,"type":"UiOp","op":..,"args":<args text
//   verbatim, {} when empty>,"cmd":<command object>[,"summary_en":..]
//   [,"summary_zh":..]}
// the summaries only when not empty; then its input-trace line (label op)
// and the manifest's step counters with a state snapshot, then a screenshot
// request (replay_shots.h) unless the operation is one that gets none. An
// armed fork (replay_fork.h) is made first, and the record goes into it.
void logUiOp(const WStr& op, const WStr& argsText, const WStr& summaryEn, const WStr& summaryZh);
