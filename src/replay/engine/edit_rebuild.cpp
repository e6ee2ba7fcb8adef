// Replaying the edit records of a log: each record's request is rebuilt from
// its command form ("cmd") or, failing that, from the edit object the editing
// layer wrote ("edit"); its block, layer and placement-point anchors are
// found again in the load as it is now; the load's selection is set the way
// the edit expects it; and the request goes to the editing layer's own entry
// point on the current load.
//
// Every member is read and every anchor resolved before anything changes:
// a refused record leaves the selection, the load and the order rows as
// they were. A unit to insert is bound to its order row only then, and
// given back when the editing layer does not take it.
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/text.h"
#include "load/ctr_load.h"
#include "load/rcv_master.h"
#include "load/shipment_plan.h"
#include "replay/engine/engine.h"
#include "session/replay_record_keys.h"
#include "shipment/shipment.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba.h"

using nlohmann::json;

namespace {

// One throwing helper serves every refusal; [[noreturn]] lets it stand where a value would
// otherwise be needed.
[[noreturn]] void refuse(const std::string& message) { throw std::runtime_error(message); }

// Brings any JSON number or boolean to 64 bits. Floats truncate toward zero and saturate at the
// int64 range, a non-finite float gives 0, and true gives 1. For example, 3.9 gives 3, -2.5 gives
// -2, and 1e30 gives the int64 maximum.
int64_t numberBits(const json& value) {
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d)) return 0;
        if (d <= static_cast<double>(std::numeric_limits<int64_t>::min())) return std::numeric_limits<int64_t>::min();
        if (d >= static_cast<double>(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
        return static_cast<int64_t>(d);
    }
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    // Integers of either sign; anything else is the library's type error.
    return value.get<int64_t>();
}

// One row of a command conversion: the path below "cmd" and the edit key.
struct CmdRow {
    // Names a sub-object of cmd.target, or nullptr to read the member from cmd.args instead.
    const char* group;  // the sub-object of "target"; nullptr for a member of "args"
    const char* member;
    // The key under which the value lands in the rebuilt edit object.
    const char* editKey;
};

// Each row copies one member of cmd.target.<group> or of cmd.args under its edit key, and missing
// members are skipped. Returns nullopt when there is no cmd object, no target object, or no row
// found anything; that sends the caller to the record's edit.
std::optional<json> convertCmd(const json& record, std::initializer_list<CmdRow> rows) {
    const std::optional<json> cmd = recordCmd(record);
    if (!cmd) return std::nullopt;
    const std::optional<json> target = jsonMember(*cmd, cmd_key::kTarget);
    if (!target || !target->is_object()) return std::nullopt;
    // args may be absent, in which case its rows add nothing.
    const std::optional<json> args = jsonMember(*cmd, cmd_key::kArgs);
    json edit = json::object();
    for (const CmdRow& row : rows) {
        std::optional<json> value;
        if (row.group) {
            if (const std::optional<json> group = jsonMember(*target, row.group))
                value = jsonMember(*group, row.member);
        } else if (args) {
            value = jsonMember(*args, row.member);
        }
        if (value) edit[row.editKey] = std::move(*value);
    }
    if (edit.empty()) return std::nullopt;
    return edit;
}

// The edit object of a record: the command form when it converts to
// something, else the record's "edit" (the library's out-of-range error when
// there is none). Always a copy.
json editObject(const json& record, const std::optional<json>& fromCmd) {
    // Once the cmd converts, record.edit is not read at all, even for keys the conversion did not
    // produce.
    if (fromCmd) return *fromCmd;
    return record.at(record_key::kEdit);
}

bool has(const json& edit, const char* key) { return edit.is_object() && edit.contains(key); }

// A member that a step names: null when missing, which the number readers
// refuse with the library's type error.
const json& member(const json& edit, const char* key) {
    // One static null serves every missing member, so a reference can be returned.
    static const json null;
    if (!edit.is_object()) return null;
    const auto it = edit.find(key);
    return it == edit.end() ? null : *it;
}

// All or nothing: a non-array or any invalid entry refuses with the given message, while an empty
// array gives no paths.
std::vector<SlotPath> readPaths(const json& list, const std::string& failure) {
    std::vector<SlotPath> paths;
    if (!list.is_array()) refuse(failure);
    for (const json& entry : list) {
        const ReadValue<SlotPath> path = readSlotPath(entry);
        if (!path.valid) refuse(failure);
        paths.push_back(path.value);
    }
    return paths;
}

// Counts units over all blocks; the count tells whether an edit added a unit.
uint32_t totalUnits(const CtrLoad& load) {
    size_t n = 0;
    for (const auto& [iib, ba] : load.baMap) n += ba.layout.uas.size();
    return static_cast<uint32_t>(n);
}

// Applies an edit whose request may carry a unit to insert: binds the unit
// to its row just before, and gives the row its pieces back when the edit
// did not take the unit (the load holds no more units than before) or
// failed.
template <class Request, class Apply>
void applyWithUnit(CtrLoad& load, Request& request, std::optional<UaToInsert>& unit, Apply apply) {
    // Binding happens only here, after all reading and anchor resolution, so a record refused
    // earlier never binds its row.
    if (unit) {
        bindUaToInsert(load, *unit);
        request.uaToInsert = unit->ua;
    }
    // Taken before the edit, so that no growth afterwards means the unit was not taken.
    const uint32_t before = totalUnits(load);
    try {
        apply();
    } catch (...) {
        // On failure the row is unbound if still bound, and the error is rethrown to the caller.
        if (request.uaToInsert && !request.uaToInsert->qUnbound()) request.uaToInsert->unbindOrderRow();
        throw;
    }
    // For example, 40 units before and 40 after: nothing was inserted, so the row gets its pieces
    // back.
    if (request.uaToInsert && !request.uaToInsert->qUnbound() && totalUnits(load) <= before)
        request.uaToInsert->unbindOrderRow();
}

}  // namespace

// Keeps the low 32 bits, read as signed: 4294967295 and -1 both give -1.
int32_t editNumberI32(const json& value) { return static_cast<int32_t>(static_cast<uint32_t>(numberBits(value))); }

// Keeps the low 32 bits: -1 gives 4294967295.
uint32_t editNumberU32(const json& value) { return static_cast<uint32_t>(numberBits(value)); }

// Keeps the low 16 bits, read as signed: 65535 gives -1 and 70000 gives 4464.
int16_t editNumberI16(const json& value) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(numberBits(value)) & 0xFFFFu));
}

// A cmd member that is not an object counts as none.
std::optional<json> recordCmd(const json& record) {
    std::optional<json> cmd = jsonMember(record, record_key::kCmd);
    if (cmd && !cmd->is_object()) return std::nullopt;
    return cmd;
}

// Returns a copy of the member, or nullopt when the value is no object or lacks the key.
std::optional<json> jsonMember(const json& object, const std::string& key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    return *it;
}

// target.block carries the block id and anchors, target.layers the layer selection, and args the
// unit and its insert mode.
std::optional<json> baEditFromCmd(const json& record) {
    return convertCmd(record, {
                                  {cmd_key::kBlock, cmd_key::kIib, edit_key::kIibSelect},
                                  {cmd_key::kBlock, cmd_key::kBlockPos, edit_key::kBlockPos},
                                  {cmd_key::kBlock, cmd_key::kBlockSig, edit_key::kBlockSig},
                                  {cmd_key::kLayers, cmd_key::kSlotPaths, edit_key::kJpathsSelect},
                                  {cmd_key::kLayers, cmd_key::kILayerFlats, edit_key::kILayerFlatsSelect},
                                  {cmd_key::kLayers, cmd_key::kLayerSig, edit_key::kLayerSigSelect},
                                  {nullptr, cmd_key::kUa, edit_key::kUaToInsert},
                                  {nullptr, cmd_key::kInsertMode, edit_key::kIAddU},
                              });
}

// target.blocks carries the block set and its anchors, target.placementPoint the point and its
// signature, and args the move, copy, rotate, delete and insert operations.
std::optional<json> ctrLoadEditFromCmd(const json& record) {
    return convertCmd(record, {
                                  {cmd_key::kBlocks, cmd_key::kIibs, edit_key::kIibsSelect},
                                  {cmd_key::kBlocks, cmd_key::kBlockPositions, edit_key::kBlockPositionsSelect},
                                  {cmd_key::kBlocks, cmd_key::kBlockSigs, edit_key::kBlockSigsSelect},
                                  {cmd_key::kPlacementPoint, cmd_key::kIipv, edit_key::kPlacementPoint},
                                  {cmd_key::kPlacementPoint, cmd_key::kPlacementPointSig, edit_key::kPlacementPointSig},
                                  {cmd_key::kLayers, cmd_key::kSlotPaths, edit_key::kJpathsSelect},
                                  {nullptr, cmd_key::kDelete, edit_key::kDelete},
                                  {nullptr, cmd_key::kCopyToSide, edit_key::kCopyToSide},
                                  {nullptr, cmd_key::kMoveToSide, edit_key::kMoveToSide},
                                  {nullptr, cmd_key::kMoveDistance, edit_key::kMoveDistance},
                                  {nullptr, cmd_key::kMoveToPosition, edit_key::kMoveToPosition},
                                  {nullptr, cmd_key::kRotateCorner, edit_key::kRotateCorner},
                                  {nullptr, cmd_key::kUa, edit_key::kUaToInsert},
                                  {nullptr, cmd_key::kBlockPosCreated, edit_key::kBlockPosCreated},
                              });
}

// target.layer carries a single layer, and args the new article, piece count, section and
// receiver.
std::optional<json> uaEditFromCmd(const json& record) {
    return convertCmd(record, {
                                  {cmd_key::kBlock, cmd_key::kIib, edit_key::kIibSelect},
                                  {cmd_key::kBlock, cmd_key::kBlockPos, edit_key::kBlockPos},
                                  {cmd_key::kBlock, cmd_key::kBlockSig, edit_key::kBlockSig},
                                  {cmd_key::kLayer, cmd_key::kSlotPath, edit_key::kJpathSelect},
                                  {cmd_key::kLayer, cmd_key::kILayerFlat, edit_key::kILayerFlatSelect},
                                  {cmd_key::kLayer, cmd_key::kLayerSig, edit_key::kLayerSigSelect},
                                  {nullptr, cmd_key::kJa, edit_key::kNewJa},
                                  {nullptr, cmd_key::kNcp, edit_key::kNewNcp},
                                  {nullptr, cmd_key::kISection, edit_key::kNewSection},
                                  {nullptr, cmd_key::kRqeTag, edit_key::kRqeTag},
                                  {nullptr, cmd_key::kRqe, edit_key::kRqe},
                              });
}

// Answers only for ctr-load edit record types. Either the edit object or the converted cmd can
// mark the insert.
bool qCtrLoadEditInsertsUnit(const json& record) {
    const std::optional<json> type = jsonMember(record, record_key::kType);
    const std::string typeText = type && type->is_string() ? type->get<std::string>() : std::string();
    if (!qCtrLoadEditRecordType(typeText)) return false;
    const std::optional<json> edit = jsonMember(record, record_key::kEdit);
    if (edit && edit->is_object() && edit->contains(edit_key::kUaToInsert)) return true;
    const std::optional<json> fromCmd = ctrLoadEditFromCmd(record);
    return fromCmd && fromCmd->contains(edit_key::kUaToInsert);
}

void UiOpReplay::applyBaEdit(const json& record) {
    using namespace edit_key;
    // edit[...] below is used only after has() confirms the key, since this copy is const.
    const json edit = editObject(record, baEditFromCmd(record));
    CtrLoad& load = currentCtrLoad();

    const std::optional<LayerSig> layerSig = readLayerSigMember(edit, kLayerSigSelect);
    BaEdit request;
    // A missing block id refuses with the library's type error, because member gives null.
    int32_t iib = editNumberI32(member(edit, kIibSelect));
    request.blockPos = readBlockPosMember(edit, kBlockPos);
    request.blockSig = readBlockSigMember(edit, kBlockSig);
    // The recorded id is replaced by whatever the anchors resolve to; the record is passed so its
    // summary position can stand in.
    iib = resolveBlockAnchor(load, iib, record, edit, "BaEdit");

    std::vector<SlotPath> paths;
    if (has(edit, kJpathsSelect)) paths = readPaths(edit[kJpathsSelect], "BaEdit invalid jpathsSelect entry");
    std::vector<uint32_t> flats;
    // Entries are read unsigned, so a negative index becomes a large one and refuses as out of
    // range further on.
    if (has(edit, kILayerFlatsSelect))
        for (const json& entry : edit[kILayerFlatsSelect]) flats.push_back(editNumberU32(entry));

    const auto found = load.baMap.find(static_cast<uint32_t>(iib));
    if (found == load.baMap.end()) refuse("BaEdit invalid iibSelect");
    const Ba& ba = found->second;
    request.iibSelect = iib;
    for (uint32_t f : flats) request.iLayerFlatsSelect.push_back(static_cast<int32_t>(f));
    request.layerSigSelect = layerSig;

    // Only the first layer goes through anchor resolution. The rest of the paths are taken as
    // recorded, or the rest of the flat indices are looked up in the block's flat list.
    if (!paths.empty() || !flats.empty() || layerSig) {
        const std::optional<SlotPath> firstPath = paths.empty() ? std::nullopt : std::optional<SlotPath>(paths.front());
        const std::optional<int32_t> firstFlat =
            flats.empty() ? std::nullopt : std::optional<int32_t>(static_cast<int32_t>(flats.front()));
        request.jpathsSelect.push_back(resolveLayerSelection(ba, firstPath, firstFlat, layerSig, "BaEdit"));
        if (!paths.empty()) {
            // When both are given, paths win over flat indices for the remaining layers.
            request.jpathsSelect.insert(request.jpathsSelect.end(), paths.begin() + 1, paths.end());
        } else if (flats.size() > 1) {
            const std::vector<SlotPath> flatPaths = B::layerFlatJpaths(ba.b());
            for (size_t k = 1; k < flats.size(); ++k) {
                if (flats[k] >= flatPaths.size()) refuse("BaEdit invalid iLayerFlatsSelect entry");
                request.jpathsSelect.push_back(flatPaths[flats[k]]);
            }
        }
    }

    std::optional<UaToInsert> unit;
    if (has(edit, kUaToInsert)) unit = readUaToInsert(load, record, edit[kUaToInsert]);
    if (has(edit, kIAddU)) request.iAddU = static_cast<int32_t>(editNumberU32(edit[kIAddU]));

    // The selection is set inside the apply step, so a refusal before this point leaves the UI
    // selection untouched.
    applyWithUnit(load, request, unit, [&] {
        selectForReplay(load, iib, request.jpathsSelect);
        load.doBaEdit(request);
    });
}

void UiOpReplay::applyCtrLoadEdit(const json& record) {
    using namespace edit_key;
    const json edit = editObject(record, ctrLoadEditFromCmd(record));
    CtrLoad& load = currentCtrLoad();

    CtrLoadEdit request;
    // These ids are read without checks; resolveBlockAnchorSet replaces them when any position or
    // signature is given.
    if (has(edit, kIibsSelect))
        for (const json& entry : member(edit, kIibsSelect)) request.iibsSelect.insert(editNumberI32(entry));

    std::vector<SlotPath> paths;
    if (has(edit, kJpathsSelect)) paths = readPaths(edit[kJpathsSelect], "CtrLoadEdit invalid jpathsSelect entry");

    if (has(edit, kBlockPositionsSelect)) {
        const json& list = edit[kBlockPositionsSelect];
        if (!list.is_array()) refuse("CtrLoadEdit invalid blockPositionsSelect");
        for (const json& entry : list) {
            const ReadValue<BlockPos> pos = readBlockPos(entry);
            if (!pos.valid) refuse("CtrLoadEdit invalid blockPositionsSelect entry");
            request.blockPositionsSelect.push_back(pos.value);
        }
    }
    if (has(edit, kBlockSigsSelect)) {
        const json& list = edit[kBlockSigsSelect];
        if (!list.is_array()) refuse("CtrLoadEdit invalid blockSigsSelect");
        for (const json& entry : list) {
            const ReadValue<BlockSig> sig = readBlockSig(entry);
            if (!sig.valid) refuse("CtrLoadEdit invalid blockSigsSelect entry");
            request.blockSigsSelect.push_back(sig.value);
        }
    }
    // The record's summary positions stand in only when the edit listed none.
    if (request.blockPositionsSelect.empty()) request.blockPositionsSelect = summaryBlockPositions(record);

    request.iibsSelect = resolveBlockAnchorSet(load, request.iibsSelect, request.blockPositionsSelect,
                                               request.blockSigsSelect, "CtrLoadEdit");

    if (!paths.empty()) {
        // Layer paths need exactly one block, the one whose B entry must resolve them.
        if (request.iibsSelect.size() != 1) refuse("CtrLoadEdit layer selection requires one block");
        const int32_t iib = *request.iibsSelect.begin();
        const auto found = load.baMap.find(static_cast<uint32_t>(iib));
        if (found == load.baMap.end()) refuse("CtrLoadEdit invalid layer-selection block");
        // No signature is passed, so each path only has to resolve in that block.
        for (const SlotPath& path : paths)
            request.jpathsSelect.push_back(
                resolveLayerSelection(found->second, path, std::nullopt, std::nullopt, "CtrLoadEdit"));
    }

    // Presence alone marks a deletion; the member's value is not read.
    if (has(edit, kDelete)) request.deleteMark = 1;
    // The int8 cast keeps the low byte of the number.
    if (has(edit, kCopyToSide)) request.copyToSide = static_cast<int8_t>(editNumberU32(edit[kCopyToSide]));
    if (has(edit, kMoveToSide)) request.moveToSide = static_cast<int8_t>(editNumberU32(edit[kMoveToSide]));
    if (has(edit, kMoveDistance)) {
        const json& move = edit[kMoveDistance];
        MoveDistance distance;
        distance.side = static_cast<int8_t>(editNumberU32(member(move, anchor_key::kSide)));
        distance.distance = editNumberI16(member(move, anchor_key::kDistance));
        request.moveDistance = distance;
    }
    if (has(edit, kMoveToPosition)) {
        const ReadValue<BlockPos> pos = readBlockPos(edit[kMoveToPosition]);
        if (!pos.valid) refuse("CtrLoadEdit invalid moveToPosition");
        request.moveToPosition = pos.value;
    }
    if (has(edit, kRotateCorner)) request.rotateCorner = editNumberI32(edit[kRotateCorner]);
    if (has(edit, kPlacementPoint)) request.placementPoint = editNumberI32(edit[kPlacementPoint]);
    if (has(edit, kPlacementPointSig)) {
        const ReadValue<PlacementPointSig> sig = readPlacementPointSig(edit[kPlacementPointSig]);
        if (!sig.valid) refuse("CtrLoadEdit invalid placementPointSig");
        request.placementPointSig = sig.value;
    }
    std::optional<UaToInsert> unit;
    if (has(edit, kUaToInsert)) unit = readUaToInsert(load, record, edit[kUaToInsert]);
    if (has(edit, kBlockPosCreated)) {
        const ReadValue<BlockPos> pos = readBlockPos(edit[kBlockPosCreated]);
        if (!pos.valid) refuse("CtrLoadEdit invalid blockPosCreated");
        request.blockPosCreated = pos.value;
    }

    // With blockPosCreated the editing layer creates the block there and the
    // recorded point is kept as it is.
    if (request.placementPoint && !request.blockPosCreated)
        request.placementPoint =
            resolvePlacementPoint(load, *request.placementPoint, request.placementPointSig, "CtrLoadEdit");

    applyWithUnit(load, request, unit, [&] {
        // Without layer paths, the first block is selected and each later one toggled in, in
        // ascending id order since iibsSelect is a set. With paths, the single block is selected
        // together with those layers.
        if (request.jpathsSelect.empty()) {
            if (!request.iibsSelect.empty()) {
                auto it = request.iibsSelect.begin();
                load.selectBlock(static_cast<uint32_t>(*it));
                for (++it; it != request.iibsSelect.end(); ++it) load.toggleBlock(static_cast<uint32_t>(*it));
            }
        } else {
            selectForReplay(load, *request.iibsSelect.begin(), request.jpathsSelect);
        }
        load.doCtrLoadEdit(request);
    });
}

void UiOpReplay::applyUaEdit(const json& record) {
    using namespace edit_key;
    const json edit = editObject(record, uaEditFromCmd(record));
    CtrLoad& load = currentCtrLoad();

    const std::optional<LayerSig> layerSig = readLayerSigMember(edit, kLayerSigSelect);
    UaEdit request;
    int32_t iib = editNumberI32(member(edit, kIibSelect));
    request.blockPos = readBlockPosMember(edit, kBlockPos);
    request.blockSig = readBlockSigMember(edit, kBlockSig);
    iib = resolveBlockAnchor(load, iib, record, edit, "UaEdit");

    std::optional<SlotPath> path;
    if (has(edit, kJpathSelect)) {
        const ReadValue<SlotPath> read = readSlotPath(edit[kJpathSelect]);
        if (!read.valid) refuse("UaEdit invalid jpathSelect");
        path = read.value;
    }
    std::optional<int32_t> iLayerFlat;
    // A negative or out-of-range index refuses in layerFlatAt, during the resolution below.
    if (has(edit, kILayerFlatSelect)) iLayerFlat = editNumberI32(edit[kILayerFlatSelect]);

    const auto found = load.baMap.find(static_cast<uint32_t>(iib));
    if (found == load.baMap.end()) refuse("UaEdit invalid iibSelect");
    request.iibSelect = iib;
    request.iLayerFlatSelect = iLayerFlat;
    request.layerSigSelect = layerSig;
    // The layer is resolved in every case, so an edit with no path, index or signature refuses
    // here.
    request.jpathSelect = resolveLayerSelection(found->second, path, iLayerFlat, layerSig, "UaEdit");

    if (has(edit, kNewJa)) request.newJa = editNumberI32(edit[kNewJa]);
    if (has(edit, kNewNcp)) request.newNcp = static_cast<int32_t>(editNumberU32(edit[kNewNcp]));
    if (has(edit, kNewSection)) request.newSection = editNumberI32(edit[kNewSection]);

    // The key is read unsigned, then range-checked as signed against the receiver master's key
    // count, so a negative number refuses.
    const auto receiverKey = [](const json& value, const char* failure) {
        const uint32_t key = editNumberU32(value);
        if (static_cast<int32_t>(key) < 0 || static_cast<int32_t>(key) >= theRcvMaster.keyCount()) refuse(failure);
        return static_cast<RcvUnitKey>(key);
    };
    // rqeTag takes precedence. rqe counts only when it holds an integer; any other type is
    // ignored.
    if (has(edit, kRqeTag)) {
        request.rqe = receiverKey(edit[kRqeTag], "UaEdit invalid rqeTag");
    } else if (has(edit, kRqe) && edit[kRqe].is_number_integer()) {
        request.rqe = receiverKey(edit[kRqe], "UaEdit invalid rqe");
    }

    std::optional<uint8_t> expected;
    // An unreadable status text refuses before anything changes; an absent status means no
    // comparison.
    if (const std::optional<json> result = jsonMember(record, record_key::kResult); result && result->is_object()) {
        const std::optional<json> status = jsonMember(*result, record_key::kStatus);
        if (status && status->is_string()) {
            expected = parseEditOutcome(utf8ToWStr(status->get<std::string>()));
            if (!expected) refuse("UaEdit invalid result.status");
        }
    }

    // A new article selects the block and then clicks the layer in two steps; otherwise the block
    // and layer are selected together.
    if (request.newJa) {
        load.selectBlock(static_cast<uint32_t>(iib));
        load.clickLayer(request.jpathSelect);
    } else {
        selectForReplay(load, iib, {request.jpathSelect});
    }
    const Shipment& shipment = currentShipment();
    // No unit is bound for this edit, and its outcome is kept for the status check.
    const EditOutcome outcome =
        load.doUaEdit(request, static_cast<uint32_t>(shipment.pageId), shipment.routePoints.mode);

    // The mismatch refusal comes after the edit has run, so the load already holds its effect.
    if (expected && *expected != outcome.status)
        refuse("UaEdit result status mismatch: expected " + wstrToUtf8(editOutcomeText(*expected)) + ", got " +
               wstrToUtf8(editOutcomeText(outcome.status)));
}
