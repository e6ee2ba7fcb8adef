// A recorded UI operation as one call: its name and argument object, read
// from the record's command object (its verb mapped back to the operation
// name) or from the "op" and "args" of a UiOp record. Beside it the
// look-ahead over the records after the current one, with which the
// dispatcher leaves alone an operation whose effect the following edit
// record carries, so that it is not applied twice.
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "session/replay_record_keys.h"
#include "session/ui_op_record.h"
#include "replay/engine/engine.h"

using nlohmann::json;

namespace {

const std::string kLegacyVerbPrefix = "legacy.uiop.";

// The verb table read backwards: verb -> operation name. Both columns are
// unique, so this is the exact inverse of the table the recorder writes by.
const std::unordered_map<std::string, std::string>& opOfVerbTable() {
    static const std::unordered_map<std::string, std::string> table = [] {
        std::unordered_map<std::string, std::string> map;
        for (const auto& [op, verb] : legacyUiOpVerbs()) map.emplace(verb, op);
        return map;
    }();
    return table;
}

// The value of the record at cursor + offset, or null when there is no such
// record or it does not parse (or nests too deep to be walked).
std::shared_ptr<const json> recordAfter(const UiOpReplay& replay, uint32_t offset) {
    const uint64_t index = static_cast<uint64_t>(replay.cursor) + offset;
    if (index >= replay.records.size()) return nullptr;
    try {
        return recordValue(replay.records[index]);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The record's "type" when it is an object with a string "type".
std::optional<std::string> typeOf(const json& record) {
    if (!record.is_object()) return std::nullopt;
    const auto it = record.find(record_key::kType);
    if (it == record.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Records that may stand between an operation and the edit record that
// carries its effect.
bool passedOver(const std::string& type) { return type == "UiOp" || type == "DisplayEnv" || type == "PageChange"; }

}  // namespace

std::optional<std::string> legacyOpOfVerb(const std::string& verb) {
    if (verb.size() >= kLegacyVerbPrefix.size() && verb.compare(0, kLegacyVerbPrefix.size(), kLegacyVerbPrefix) == 0)
        return verb.substr(kLegacyVerbPrefix.size());
    const auto& table = opOfVerbTable();
    const auto it = table.find(verb);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

const json& uiOpArgs(const json& record) {
    static const json empty = json::object();
    const auto it = record.find(record_key::kArgs);
    if (it == record.end()) return empty;
    if (!it->is_object()) throw std::runtime_error("UiOp args must be an object");
    return *it;
}

std::optional<UiOpCall> uiOpFromCmd(const json& record) {
    if (!record.is_object()) return std::nullopt;
    const auto cmd = record.find(record_key::kCmd);
    if (cmd == record.end() || !cmd->is_object()) return std::nullopt;
    const auto verb = cmd->find(cmd_key::kVerb);
    if (verb == cmd->end() || !verb->is_string()) return std::nullopt;
    std::optional<std::string> op = legacyOpOfVerb(verb->get<std::string>());
    if (!op) return std::nullopt;

    UiOpCall call;
    call.op = std::move(*op);
    const auto cmdArgs = cmd->find(cmd_key::kArgs);
    if (cmdArgs != cmd->end() && cmdArgs->is_object()) call.args = *cmdArgs;
    if (call.args.empty()) {
        const auto recordArgs = record.find(record_key::kArgs);
        if (recordArgs != record.end() && recordArgs->is_object()) call.args = *recordArgs;
    }
    return call;
}

std::optional<UiOpCall> decodeUiOp(const json& record) {
    if (std::optional<UiOpCall> call = uiOpFromCmd(record)) return call;
    if (typeOf(record).value_or(std::string()) != "UiOp") return std::nullopt;
    const auto op = record.find(record_key::kOp);
    if (op == record.end() || !op->is_string()) return std::nullopt;
    UiOpCall call;
    call.op = op->get<std::string>();
    call.args = uiOpArgs(record);
    return call;
}

bool UiOpReplay::followedBy(const std::string& recordType, uint32_t window) const {
    for (uint32_t i = 1; i <= window; ++i) {
        const std::shared_ptr<const json> record = recordAfter(*this, i);
        if (!record) return false;
        const std::optional<std::string> type = typeOf(*record);
        if (!type) return false;
        if (*type == recordType) return true;
        if (!passedOver(*type)) return false;
    }
    return false;
}

bool UiOpReplay::followedByInsertingCtrLoadEdit(uint32_t window) const {
    for (uint32_t i = 1; i <= window; ++i) {
        const std::shared_ptr<const json> record = recordAfter(*this, i);
        if (!record) return false;
        const std::optional<std::string> type = typeOf(*record);
        if (!type) return false;
        if (qCtrLoadEditRecordType(*type)) {
            try {
                return qCtrLoadEditInsertsUnit(*record);
            } catch (const std::exception&) {
                return false;  // its own step reports what is wrong with it
            }
        }
        if (!passedOver(*type)) return false;
    }
    return false;
}

bool UiOpReplay::nextUiOpIs(const std::string& op) const {
    const std::shared_ptr<const json> record = recordAfter(*this, 1);
    if (!record) return false;
    try {
        const std::optional<UiOpCall> call = decodeUiOp(*record);
        return call && call->op == op;
    } catch (const std::runtime_error&) {
        // A UiOp whose "args" is not an object names no operation here; its
        // own step reports it.
        return false;
    }
}

bool uiOpCoveredByEditRecord(const std::string& op, const UiOpReplay& replay) {
    if (op == "AddUnit" || op == "DeleteSelectedUnit") return replay.followedBy("BaEdit", 1);
    if (op == "SetSelectedUnitArticle" || op == "SetSelectedUnitQty" || op == "SetSelectedUnitReceiver" ||
        op == "SetSelectedUnitSection")
        return replay.followedBy("UaEdit", 1);
    if (op == "ClickPlacementPoint" || op == "MoveSelectedStacks" || op == "DuplicateSelectedStacks" ||
        op == "DeleteSelectedStacks" || op == "RotateSelectedStacks")
        return replay.followedBy("CtrLoadEdit", 1) || replay.followedBy("CaEdit", 1);
    return false;
}

bool clickCoveredByFollowingRecords(const std::string& op, const UiOpReplay& replay) {
    if (op != "ClickPlacementPoint") return false;
    return replay.nextUiOpIs("ClickBlock") || replay.nextUiOpIs("ClickPlacementPoint") ||
           replay.followedBy("BaEdit", 3) || replay.followedByInsertingCtrLoadEdit(2);
}
