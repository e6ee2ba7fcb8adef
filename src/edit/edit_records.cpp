/*
 * Writes edit records and their anchors (block, layer and placement-point signatures) as one-line
 * JSON text for replay records, and turns edit outcomes into words and back. Each toJson builds an
 * nlohmann object with keys from edit_key and anchor_key, writes optional fields only when they
 * are set, and dumps it without indentation. A block signature holds the block type and its pieces
 * per article, plus one layer signature per flat layer path with that layer's top height and
 * pieces.
 */
#include "edit/edit_records.h"

#include <nlohmann/json.hpp>

#include "core/text.h"
#include "edit/anchor_json.h"
#include "session/replay_record_keys.h"
#include "solver/blocks/b_layout.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba.h"

namespace {

using Json = EditJsonForm::Json;

// Integers go in as signed 64-bit values, so every field prints as the
// plain decimal integer of its own type (16-bit fields as signed values).
Json num(int64_t v) { return Json(v); }

WStr textOf(const Json& j) {
    // No indentation; non-ASCII text is kept as UTF-8 instead of escaped, and invalid UTF-8 bytes
    // are replaced instead of throwing.
    return utf8ToWStr(j.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json slotPathsJson(const std::vector<SlotPath>& paths) {
    Json out = Json::array();
    for (const SlotPath& p : paths) out.push_back(slotPathJsonOf<EditJsonForm>(p));
    return out;
}

// Pieces add up per article, so several units of one article give one total.
void addPieces(JaNcpMap& mancp, const Ua& ua) { mancp[ua.ja] += ua.ncp(); }

}  // namespace

// ---- Outcome ------------------------------------------------------------------

WStr editOutcomeText(uint8_t status) {
    switch (status) {
    case kEditApplied: return u"applied";
    case kEditNoOp: return u"no_op";
    case kEditBlocked: return u"blocked";
    // Any other status code reads "unknown".
    default: return u"unknown";
    }
}

// The inverse of editOutcomeText; "unknown" and every other word give none, so only the three
// outcomes round-trip.
std::optional<uint8_t> parseEditOutcome(const WStr& word) {
    for (uint8_t s : {kEditApplied, kEditNoOp, kEditBlocked})
        if (word == editOutcomeText(s)) return s;
    return std::nullopt;
}

// ---- Anchors ------------------------------------------------------------------

WStr mancpToJson(const JaNcpMap& mancp) { return textOf(mancpJsonOf<EditJsonForm>(mancp)); }

LayerSig::LayerSig(const Ba& ba, const SlotPath& path) : y1(ba.layerTopY(path)) {
    for (int32_t i : gJpathLayerFlats(ba.layout, path)) {
        // Indices outside the block's unit list are skipped instead of read.
        if (i < 0 || static_cast<size_t>(i) >= ba.layout.uas.size()) continue;
        addPieces(mancp, ba.layout.uas[static_cast<size_t>(i)]);
    }
}

WStr LayerSig::toJson() const { return textOf(layerSigJsonOf<EditJsonForm>(*this)); }

BlockSig::BlockSig(const Ba& ba) : jb(static_cast<int32_t>(ba.jb)) {
    for (const Ua& ua : ba.layout.uas) addPieces(mancp, ua);
    // Layer signatures follow the order of B::layerFlatJpaths, the same order flatLayerIndexOf
    // counts in.
    for (const SlotPath& path : B::layerFlatJpaths(ba.b())) layerSigs.emplace_back(ba, path);
}

WStr BlockSig::toJson() const { return textOf(blockSigJsonOf<EditJsonForm>(*this)); }

// The first matching position in the block's flat layer paths; none when the path is not among
// them.
std::optional<int32_t> flatLayerIndexOf(const B& b, const SlotPath& path) {
    const std::vector<SlotPath> paths = B::layerFlatJpaths(b);
    for (size_t i = 0; i < paths.size(); ++i)
        if (paths[i] == path) return static_cast<int32_t>(i);
    return std::nullopt;
}

// ---- Record texts -------------------------------------------------------------

WStr BlockPos::toJson() const { return textOf(blockPosJsonOf<EditJsonForm>(*this)); }

WStr SlotPath::toJson() const { return textOf(slotPathJsonOf<EditJsonForm>(*this)); }

WStr Ua::toJson() const { return textOf(uaJsonOf<EditJsonForm>(*this)); }

WStr CtrLoadEdit::toJson() const {
    using namespace edit_key;
    Json j = Json::object();
    Json ids = Json::array();
    // The block ids are always written, as an empty array for an empty selection; the other fields
    // appear only when set or non-empty.
    for (int32_t iib : iibsSelect) ids.push_back(num(iib));
    j[kIibsSelect] = std::move(ids);
    if (!jpathsSelect.empty()) j[kJpathsSelect] = slotPathsJson(jpathsSelect);
    if (!blockPositionsSelect.empty()) {
        Json a = Json::array();
        for (const BlockPos& p : blockPositionsSelect) a.push_back(blockPosJsonOf<EditJsonForm>(p));
        j[kBlockPositionsSelect] = std::move(a);
    }
    if (!blockSigsSelect.empty()) {
        Json a = Json::array();
        for (const BlockSig& s : blockSigsSelect) a.push_back(blockSigJsonOf<EditJsonForm>(s));
        j[kBlockSigsSelect] = std::move(a);
    }
    // The delete flag is written only when true; its absence means no deletion.
    if (deleteMark) j[kDelete] = true;
    if (copyToSide) j[kCopyToSide] = num(*copyToSide);
    if (moveToSide) j[kMoveToSide] = num(*moveToSide);
    if (moveDistance) {
        Json m = Json::object();
        m[anchor_key::kSide] = num(moveDistance->side);
        m[anchor_key::kDistance] = num(moveDistance->distance);
        j[kMoveDistance] = std::move(m);
    }
    if (moveToPosition) {
        // Only the corner the block moves to and its level.
        Json m = Json::object();
        m[anchor_key::kX0] = num(moveToPosition->x0);
        m[anchor_key::kZ0] = num(moveToPosition->z0);
        m[anchor_key::kY] = num(moveToPosition->y);
        j[kMoveToPosition] = std::move(m);
    }
    if (rotateCorner) j[kRotateCorner] = num(*rotateCorner);
    if (placementPoint) j[kPlacementPoint] = num(*placementPoint);
    if (placementPointSig) j[kPlacementPointSig] = placementPointSigJsonOf<EditJsonForm>(*placementPointSig);
    if (uaToInsert) j[kUaToInsert] = uaJsonOf<EditJsonForm>(*uaToInsert);
    if (blockPosCreated) j[kBlockPosCreated] = blockPosJsonOf<EditJsonForm>(*blockPosCreated);
    return textOf(j);
}

WStr BaEdit::toJson() const {
    using namespace edit_key;
    Json j = Json::object();
    j[kIibSelect] = num(iibSelect);
    if (blockPos) j[kBlockPos] = blockPosJsonOf<EditJsonForm>(*blockPos);
    if (blockSig) j[kBlockSig] = blockSigJsonOf<EditJsonForm>(*blockSig);
    // Unlike the block edit, a layer edit always writes its block id and layer paths, even an
    // empty path list.
    j[kJpathsSelect] = slotPathsJson(jpathsSelect);
    if (!iLayerFlatsSelect.empty()) {
        Json a = Json::array();
        for (int32_t i : iLayerFlatsSelect) a.push_back(num(i));
        j[kILayerFlatsSelect] = std::move(a);
    }
    if (layerSigSelect) j[kLayerSigSelect] = layerSigJsonOf<EditJsonForm>(*layerSigSelect);
    if (uaToInsert) j[kUaToInsert] = uaJsonOf<EditJsonForm>(*uaToInsert);
    if (iAddU) j[kIAddU] = num(*iAddU);
    return textOf(j);
}

WStr UaEdit::toJson() const {
    using namespace edit_key;
    Json j = Json::object();
    j[kIibSelect] = num(iibSelect);
    // A unit edit always writes its block id and its one slot path.
    j[kJpathSelect] = slotPathJsonOf<EditJsonForm>(jpathSelect);
    if (blockPos) j[kBlockPos] = blockPosJsonOf<EditJsonForm>(*blockPos);
    if (blockSig) j[kBlockSig] = blockSigJsonOf<EditJsonForm>(*blockSig);
    if (iLayerFlatSelect) j[kILayerFlatSelect] = num(*iLayerFlatSelect);
    if (layerSigSelect) j[kLayerSigSelect] = layerSigJsonOf<EditJsonForm>(*layerSigSelect);
    if (newJa) j[kNewJa] = num(*newJa);
    if (newNcp) j[kNewNcp] = num(*newNcp);
    if (newSection) j[kNewSection] = num(*newSection);
    if (rqe) {
        // The receive key is written twice: as its text and as its numeric tag.
        j[kRqe] = wstrToUtf8(RcvUnitKeys::text(*rqe));
        j[kRqeTag] = num(static_cast<int64_t>(*rqe));
    }
    return textOf(j);
}
