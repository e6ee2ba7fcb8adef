#include "edit/edit_records.h"

#include <nlohmann/json.hpp>

#include "core/text.h"
#include "solver/blocks/b_layout.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba.h"

namespace {

using Json = nlohmann::ordered_json;

// Numbers go in as signed 64-bit values, so every field prints as the plain
// decimal integer of its own type (16-bit fields as signed values).
Json num(int64_t v) { return Json(v); }

WStr textOf(const Json& j) {
    return utf8ToWStr(j.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json mancpJson(const JaNcpMap& mancp) {
    Json out = Json::array();
    for (const auto& [ja, ncp] : mancp) {
        Json e = Json::object();
        e["ja"] = num(ja);
        e["ncp"] = num(ncp);
        out.push_back(std::move(e));
    }
    return out;
}

Json blockPosJson(const BlockPos& p) {
    Json j = Json::object();
    j["x0"] = num(p.x0);
    j["x1"] = num(p.x1);
    j["z0"] = num(p.z0);
    j["z1"] = num(p.z1);
    j["y"] = num(p.y);
    return j;
}

Json layerSigJson(const LayerSig& s) {
    Json j = Json::object();
    j["y1"] = num(s.y1);
    j["mancp"] = mancpJson(s.mancp);
    return j;
}

Json blockSigJson(const BlockSig& s) {
    Json j = Json::object();
    j["jb"] = num(s.jb);
    j["mancp"] = mancpJson(s.mancp);
    Json layers = Json::array();
    for (const LayerSig& l : s.layerSigs) layers.push_back(layerSigJson(l));
    j["layerSigs"] = std::move(layers);
    return j;
}

Json slotPathJson(const SlotPath& path) {
    if (!path.qValid()) return Json(nullptr);
    Json segs = Json::array();
    for (size_t i = 0; i < path.count; ++i) {
        Json seg = Json::object();
        seg["type"] = num(path.seg(i).kind);
        seg["idx"] = num(path.seg(i).index);
        segs.push_back(std::move(seg));
    }
    Json j = Json::object();
    j["segs"] = std::move(segs);
    return j;
}

Json slotPathsJson(const std::vector<SlotPath>& paths) {
    Json out = Json::array();
    for (const SlotPath& p : paths) out.push_back(slotPathJson(p));
    return out;
}

Json uaJson(const Ua& ua) {
    Json j = Json::object();
    j["ja"] = num(ua.ja);
    j["ncp"] = num(ua.ncp());
    if (ua.iSection != -1) j["iSection"] = num(ua.iSection);
    if (!ua.qUnbound()) j["jo"] = num(ua.jo());
    return j;
}

void addPieces(JaNcpMap& mancp, const Ua& ua) { mancp[ua.ja] += ua.ncp(); }

}  // namespace

// ---- Outcome ------------------------------------------------------------------

WStr editOutcomeText(uint8_t status) {
    switch (status) {
    case kEditApplied: return u"applied";
    case kEditNoOp: return u"no_op";
    case kEditBlocked: return u"blocked";
    default: return u"unknown";
    }
}

std::optional<uint8_t> parseEditOutcome(const WStr& word) {
    for (uint8_t s : {kEditApplied, kEditNoOp, kEditBlocked})
        if (word == editOutcomeText(s)) return s;
    return std::nullopt;
}

// ---- Anchors ------------------------------------------------------------------

WStr mancpToJson(const JaNcpMap& mancp) { return textOf(mancpJson(mancp)); }

LayerSig::LayerSig(const Ba& ba, const SlotPath& path) : y1(ba.layerTopY(path)) {
    for (int32_t i : gJpathLayerFlats(ba.layout, path)) {
        if (i < 0 || static_cast<size_t>(i) >= ba.layout.uas.size()) continue;
        addPieces(mancp, ba.layout.uas[static_cast<size_t>(i)]);
    }
}

WStr LayerSig::toJson() const { return textOf(layerSigJson(*this)); }

BlockSig::BlockSig(const Ba& ba) : jb(static_cast<int32_t>(ba.jb)) {
    for (const Ua& ua : ba.layout.uas) addPieces(mancp, ua);
    for (const SlotPath& path : B::layerFlatJpaths(ba.b())) layerSigs.emplace_back(ba, path);
}

WStr BlockSig::toJson() const { return textOf(blockSigJson(*this)); }

std::optional<int32_t> flatLayerIndexOf(const B& b, const SlotPath& path) {
    const std::vector<SlotPath> paths = B::layerFlatJpaths(b);
    for (size_t i = 0; i < paths.size(); ++i)
        if (paths[i] == path) return static_cast<int32_t>(i);
    return std::nullopt;
}

// ---- Record texts -------------------------------------------------------------

WStr BlockPos::toJson() const { return textOf(blockPosJson(*this)); }

WStr SlotPath::toJson() const { return textOf(slotPathJson(*this)); }

WStr Ua::toJson() const { return textOf(uaJson(*this)); }

WStr CtrLoadEdit::toJson() const {
    Json j = Json::object();
    Json ids = Json::array();
    for (int32_t iib : iibsSelect) ids.push_back(num(iib));
    j["iibsSelect"] = std::move(ids);
    if (!jpathsSelect.empty()) j["jpathsSelect"] = slotPathsJson(jpathsSelect);
    if (!blockPositionsSelect.empty()) {
        Json a = Json::array();
        for (const BlockPos& p : blockPositionsSelect) a.push_back(blockPosJson(p));
        j["blockPositionsSelect"] = std::move(a);
    }
    if (!blockSigsSelect.empty()) {
        Json a = Json::array();
        for (const BlockSig& s : blockSigsSelect) a.push_back(blockSigJson(s));
        j["blockSigsSelect"] = std::move(a);
    }
    if (deleteMark) j["delete"] = true;
    if (copyToSide) j["copyToSide"] = num(*copyToSide);
    if (moveToSide) j["moveToSide"] = num(*moveToSide);
    if (moveDistance) {
        Json m = Json::object();
        m["side"] = num(moveDistance->side);
        m["distance"] = num(moveDistance->distance);
        j["moveDistance"] = std::move(m);
    }
    if (moveToPosition) {
        Json m = Json::object();
        m["x0"] = num(moveToPosition->x0);
        m["z0"] = num(moveToPosition->z0);
        m["y"] = num(moveToPosition->y);
        j["moveToPosition"] = std::move(m);
    }
    if (rotateCorner) j["rotateCorner"] = num(*rotateCorner);
    if (placementPoint) j["placementPoint"] = num(*placementPoint);
    if (placementPointSig) {
        Json m = Json::object();
        m["x"] = num(placementPointSig->x);
        m["z"] = num(placementPointSig->z);
        m["y"] = num(placementPointSig->y);
        m["jSide2"] = num(placementPointSig->jSide2);
        j["placementPointSig"] = std::move(m);
    }
    if (uaToInsert) j["uaToInsert"] = uaJson(*uaToInsert);
    if (blockPosCreated) j["blockPosCreated"] = blockPosJson(*blockPosCreated);
    return textOf(j);
}

WStr BaEdit::toJson() const {
    Json j = Json::object();
    j["iibSelect"] = num(iibSelect);
    if (blockPos) j["blockPos"] = blockPosJson(*blockPos);
    if (blockSig) j["blockSig"] = blockSigJson(*blockSig);
    j["jpathsSelect"] = slotPathsJson(jpathsSelect);
    if (!iLayerFlatsSelect.empty()) {
        Json a = Json::array();
        for (int32_t i : iLayerFlatsSelect) a.push_back(num(i));
        j["iLayerFlatsSelect"] = std::move(a);
    }
    if (layerSigSelect) j["layerSigSelect"] = layerSigJson(*layerSigSelect);
    if (uaToInsert) j["uaToInsert"] = uaJson(*uaToInsert);
    if (iAddU) j["iAddU"] = num(*iAddU);
    return textOf(j);
}

WStr UaEdit::toJson() const {
    Json j = Json::object();
    j["iibSelect"] = num(iibSelect);
    j["jpathSelect"] = slotPathJson(jpathSelect);
    if (blockPos) j["blockPos"] = blockPosJson(*blockPos);
    if (blockSig) j["blockSig"] = blockSigJson(*blockSig);
    if (iLayerFlatSelect) j["iLayerFlatSelect"] = num(*iLayerFlatSelect);
    if (layerSigSelect) j["layerSigSelect"] = layerSigJson(*layerSigSelect);
    if (newJa) j["newJa"] = num(*newJa);
    if (newNcp) j["newNcp"] = num(*newNcp);
    if (newSection) j["newSection"] = num(*newSection);
    if (rqe) {
        j["rqe"] = wstrToUtf8(RcvUnitKeys::text(*rqe));
        j["rqeTag"] = num(static_cast<int64_t>(*rqe));
    }
    return textOf(j);
}
