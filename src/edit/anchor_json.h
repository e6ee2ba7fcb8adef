#pragma once
// The JSON shapes of the anchors an edit record carries, written once for the
// two places they go: the edit object (CtrLoadEdit::toJson and its siblings)
// and the capture's command object ("cmd"). A form says how:
//
//   form            JSON type              member order          ids (ja, jb, ...)      unit
//   EditJsonForm    nlohmann::ordered_json as written below      signed                 ja, ncp, iSection?, jo?
//   CmdJsonForm     nlohmann::json         sorted by key         unsigned 32-bit pattern  adds "jue"
//
// Stored logs hold both texts, so each form's bytes stay exactly these.
// Counts and lengths (ncp, x0, y1, ...) are signed in both forms. Keys come
// from session/replay_record_keys.h (anchor_key).
//
//   block position   {"x0","x1","z0","z1","y"}
//   article counts   [{"ja","ncp"},...] ascending by article; [] when empty
//   layer signature  {"y1","mancp"}
//   block signature  {"jb","mancp","layerSigs":[...]}; "layerSigs" always there
//   slot path        {"segs":[{"type","idx"},...]} in path order; null when
//                    the path is not valid
//   placement point  {"x","z","y","jSide2"}
//   unit             {"ja","ncp","iSection" (unless -1),"jo" (while bound),
//                    "jue" (command form only)}
//
// Writing cannot fail. Pure functions of their argument; any thread.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "edit/edit_records.h"
#include "load/slot_path.h"
#include "load/ua.h"
#include "session/replay_record_keys.h"
#include "solver/rows/row_plan.h"

// The edit object's form: members in the order written, every number signed.
struct EditJsonForm {
    using Json = nlohmann::ordered_json;
    static constexpr bool kWritesUnitEntry = false;
    static Json id(int64_t value) { return Json(value); }
};

// The command object's form: members sorted when printed, ids as the
// unsigned value of their 32-bit pattern (-1 gives 4294967295).
struct CmdJsonForm {
    using Json = nlohmann::json;
    static constexpr bool kWritesUnitEntry = true;
    static Json id(int64_t value) { return Json(static_cast<uint32_t>(static_cast<int32_t>(value))); }
};

template <class Form>
typename Form::Json mancpJsonOf(const JaNcpMap& mancp) {
    using Json = typename Form::Json;
    Json out = Json::array();
    for (const auto& [ja, ncp] : mancp) {
        Json entry = Json::object();
        entry[anchor_key::kJa] = Form::id(ja);
        entry[anchor_key::kNcp] = static_cast<int64_t>(ncp);
        out.push_back(std::move(entry));
    }
    return out;
}

template <class Form>
typename Form::Json blockPosJsonOf(const BlockPos& pos) {
    typename Form::Json j = Form::Json::object();
    j[anchor_key::kX0] = static_cast<int64_t>(pos.x0);
    j[anchor_key::kX1] = static_cast<int64_t>(pos.x1);
    j[anchor_key::kZ0] = static_cast<int64_t>(pos.z0);
    j[anchor_key::kZ1] = static_cast<int64_t>(pos.z1);
    j[anchor_key::kY] = static_cast<int64_t>(pos.y);
    return j;
}

template <class Form>
typename Form::Json layerSigJsonOf(const LayerSig& sig) {
    typename Form::Json j = Form::Json::object();
    j[anchor_key::kY1] = static_cast<int64_t>(sig.y1);
    j[anchor_key::kMancp] = mancpJsonOf<Form>(sig.mancp);
    return j;
}

template <class Form>
typename Form::Json blockSigJsonOf(const BlockSig& sig) {
    using Json = typename Form::Json;
    Json j = Json::object();
    j[anchor_key::kJb] = Form::id(sig.jb);
    j[anchor_key::kMancp] = mancpJsonOf<Form>(sig.mancp);
    Json layers = Json::array();
    for (const LayerSig& layer : sig.layerSigs) layers.push_back(layerSigJsonOf<Form>(layer));
    j[anchor_key::kLayerSigs] = std::move(layers);
    return j;
}

template <class Form>
typename Form::Json slotPathJsonOf(const SlotPath& path) {
    using Json = typename Form::Json;
    if (!path.qValid()) return Json(nullptr);
    Json segs = Json::array();
    for (size_t i = 0; i < path.count; ++i) {
        Json seg = Json::object();
        seg[anchor_key::kSegType] = Form::id(path.seg(i).kind);
        seg[anchor_key::kSegIdx] = Form::id(path.seg(i).index);
        segs.push_back(std::move(seg));
    }
    Json j = Json::object();
    j[anchor_key::kSegs] = std::move(segs);
    return j;
}

template <class Form>
typename Form::Json placementPointSigJsonOf(const PlacementPointSig& sig) {
    typename Form::Json j = Form::Json::object();
    j[anchor_key::kX] = static_cast<int64_t>(sig.x);
    j[anchor_key::kZ] = static_cast<int64_t>(sig.z);
    j[anchor_key::kY] = static_cast<int64_t>(sig.y);
    j[anchor_key::kJSide2] = Form::id(sig.jSide2);
    return j;
}

template <class Form>
typename Form::Json uaJsonOf(const Ua& ua) {
    typename Form::Json j = Form::Json::object();
    j[anchor_key::kJa] = Form::id(ua.ja);
    j[anchor_key::kNcp] = static_cast<int64_t>(ua.ncp());
    if (ua.iSection != -1) j[anchor_key::kISection] = Form::id(ua.iSection);
    if (!ua.qUnbound()) j[anchor_key::kJo] = Form::id(ua.jo());
    if constexpr (Form::kWritesUnitEntry) j[anchor_key::kJue] = ua.jue;
    return j;
}
