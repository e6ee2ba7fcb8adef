#pragma once
// The capture side of the replay engine: what an edit of a container load
// leaves in the open session's replay_log.txt.
//
// Every edit record carries, beside the request's own text ("edit"), a
// command object ("cmd") that restates the operation in the one shape all
// operations share:
//
//   {"args":{...},"target":{...},"v":1,"verb":"layout.block.move"}
//
// The verb names the operation, the target what it acts on (blocks, layers,
// the layer of a unit, a placement point) and args its parameters. Targets
// name things by their session ids and, beside them, by signatures of their
// content (a block's position and composition, a layer's top and article
// counts, a layer's slot path), so a replay finds them again.
//
// Every object here is a sorted JSON object: members in ascending byte order
// of their keys, printed compactly, non-ASCII as UTF-8. "unsigned" members
// are written from the field's 32-bit pattern (-1 gives 4294967295).
//
// The writers put a note (the record time and a summary in the profile's UI
// language) and one record line into replay_log.txt, then the input-trace
// line and the manifest's step counters with a state snapshot. They run on
// the thread of the edit (the main thread) and report nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/wstr.h"
#include "edit/edit_records.h"

// ---- Selection signatures --------------------------------------------------
// The anchor shapes in the command form of edit/anchor_json.h, and the
// references that group them by target. Keys: session/replay_record_keys.h.

// {"x0","x1","y","z0","z1"}, signed integers.
nlohmann::json blockPosCmdJson(const BlockPos& pos);
// [{"ja":unsigned,"ncp":integer},...] in ascending article order; [] empty.
nlohmann::json mancpCmdJson(const JaNcpMap& mancp);
// {"mancp":[...],"y1":integer}
nlohmann::json layerSigCmdJson(const LayerSig& sig);
// {"jb":unsigned,"layerSigs":[...],"mancp":[...]}
nlohmann::json blockSigCmdJson(const BlockSig& sig);
// {"segs":[{"idx":unsigned,"type":unsigned},...]} in path order; null for a
// path that is not valid.
nlohmann::json slotPathCmdJson(const SlotPath& path);
// {"blockPos"?,"blockSig"?,"iib":unsigned}
nlohmann::json blockRefCmdJson(int32_t iib, const std::optional<BlockPos>& pos, const std::optional<BlockSig>& sig);
// {"iLayerFlat"?,"layerSig"?,"slotPath"? (only a valid path)}; {} for none.
nlohmann::json layerRefCmdJson(const SlotPath& path, const std::optional<int32_t>& iLayerFlat,
                               const std::optional<LayerSig>& sig);
// {"iLayerFlats"? (not empty),"layerSig"?,"slotPaths"? (not empty; an
// invalid path as null)}; {} for all three empty.
nlohmann::json layersRefCmdJson(const std::vector<SlotPath>& paths, const std::vector<int32_t>& iLayerFlats,
                                const std::optional<LayerSig>& sig);
// {"iipv":unsigned,"placementPointSig"?:{"jSide2":unsigned,"x","y","z"}}
nlohmann::json placementPointRefCmdJson(int32_t iipv, const std::optional<PlacementPointSig>& sig);
// {"iSection"? (not -1),"ja":unsigned,"jo"? (bound),"jue":unsigned,"ncp":integer}
nlohmann::json uaCmdJson(const Ua& ua);

// ---- Command objects -------------------------------------------------------

// Verb: "layout.unit.add" (a unit and an insert mode), else
// "layout.layer.delete" (layers selected), else "layout.layer.edit".
// Target "block" and "layers" (always); args "insertMode" and "ua" when
// present, whatever the verb.
nlohmann::json baEditCommandJson(const BaEdit& edit);

// The first change part present names the verb:
//   delete          layout.block.delete
//   copyToSide      layout.block.copy
//   moveToSide      layout.block.move
//   moveDistance    layout.block.move_distance
//   moveToPosition  layout.block.moveTo
//   rotateCorner    layout.block.rotate
// then, without a placement point, "layout.block.edit"; with one,
// "layout.block.place", or "layout.block.create" when a unit is to be
// inserted.
std::string ctrLoadEditVerb(const CtrLoadEdit& edit);
// Target "blocks" {"blockPositions"?, "blockSigs"?, "iibs" (ascending,
// always)}, "layers" {"slotPaths"} when layers are selected, and
// "placementPoint" when one is named; every change part present goes into
// args (the verb names only the first).
nlohmann::json ctrLoadEditCommandJson(const CtrLoadEdit& edit);

// Verb: set_article, set_qty, set_section, set_receiver (first change
// present) or "layout.unit.edit", after "layout.unit.". Target "block" and
// "layer" (always); args "iSection", "ja", "ncp", and "rqe" (the key's
// display text) with "rqeTag" (the key as a signed integer).
nlohmann::json uaEditCommandJson(const UaEdit& edit);

// The compact text of a JSON value (non-ASCII as UTF-8, other control
// characters as \u00XX) as wide text.
WStr commandJsonText(const nlohmann::json& value);

// ---- Record writers --------------------------------------------------------

// {head,"edit":<toJson>,"cmd":<command>,"summary_en":..,"summary_zh":..}
// Note first (the record time, ": " and the summary of the profile's UI
// language), written whenever a replay log is open; the record line, its
// trace line and the step counters with a snapshot only while recording
// (the setting qReplayLog) is on. type names the record ("BaEdit",
// "CtrLoadEdit").
void writeBaEditRecord(const WStr& type, const BaEdit& edit, const WStr& summaryEn, const WStr& summaryZh);
void writeCtrLoadEditRecord(const WStr& type, const CtrLoadEdit& edit, const WStr& summaryEn,
                            const WStr& summaryZh);
// {head,"edit":..,"result":{"status":..[,"reason":..]},"cmd":..,"summary_en",
// "summary_zh"}; the note carries the outcome: " [applied]" after the English
// summary, " [已应用]", " [无变化]" or " [已拦截]" after the Chinese one.
void writeUaEditRecord(const UaEdit& edit, const EditOutcome& outcome, const WStr& summaryEn,
                       const WStr& summaryZh);

// Registers the three writers as the sink of the edit doors
// (session/edit_log.h). Called at start-up beside solverStartUp; calling it
// again changes nothing.
void replayCaptureStartUp();
