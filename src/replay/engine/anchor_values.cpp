// The JSON forms of the anchors an edit record carries (block positions,
// block and layer signatures, layer paths, placement-point signatures), read
// back into the editing layer's types, and three small helpers of the anchor
// lookups.
//
// The readers are lenient about shape and strict about numbers: a wrong shape
// gives an invalid value, while a member that is there but holds no number
// where one is read lets the JSON library's type error through.
#include <stdexcept>

#include "core/text.h"
#include "replay/engine/engine.h"
#include "session/replay_record_keys.h"
#include "solver/blocks/b_layout.h"
#include "solver/skeleton/ba.h"

using nlohmann::json;

namespace {

int16_t readI16(const json& v) { return v.get<int16_t>(); }
int32_t readI32(const json& v) { return v.get<int32_t>(); }
// Read unsigned, then taken as signed: a negative number comes back negative.
int32_t readU32AsI32(const json& v) { return static_cast<int32_t>(v.get<uint32_t>()); }

bool hasMember(const json& v, const char* name) { return v.is_object() && v.contains(name); }

// The [{"ja", "ncp"}...] list of a signature into the map; false for any
// entry that is no object, lacks a member, or names a negative article or a
// count below 1. A later entry of an article replaces the earlier one.
bool readMancp(const json& list, JaNcpMap& out) {
    if (!list.is_array()) return false;
    JaNcpMap map;
    for (const json& entry : list) {
        if (!hasMember(entry, anchor_key::kJa) || !hasMember(entry, anchor_key::kNcp)) return false;
        const int32_t ja = readU32AsI32(entry.at(anchor_key::kJa));
        const int32_t ncp = readU32AsI32(entry.at(anchor_key::kNcp));
        if (ja < 0 || ncp <= 0) return false;
        map[ja] = ncp;
    }
    out = std::move(map);
    return true;
}

}  // namespace

ReadValue<BlockPos> readBlockPos(const json& value) {
    ReadValue<BlockPos> out;
    if (!hasMember(value, anchor_key::kX0) || !hasMember(value, anchor_key::kZ0) || !hasMember(value, anchor_key::kY))
        return out;
    out.value.x0 = readI16(value.at(anchor_key::kX0));
    out.value.z0 = readI16(value.at(anchor_key::kZ0));
    out.value.y = readI16(value.at(anchor_key::kY));
    if (value.contains(anchor_key::kX1)) out.value.x1 = readI16(value.at(anchor_key::kX1));
    if (value.contains(anchor_key::kZ1)) out.value.z1 = readI16(value.at(anchor_key::kZ1));
    out.valid = true;
    return out;
}

ReadValue<LayerSig> readLayerSig(const json& value) {
    ReadValue<LayerSig> out;
    if (!hasMember(value, anchor_key::kY1) || !hasMember(value, anchor_key::kMancp) ||
        !value.at(anchor_key::kMancp).is_array())
        return out;
    out.value.y1 = readI16(value.at(anchor_key::kY1));
    out.valid = readMancp(value.at(anchor_key::kMancp), out.value.mancp);
    return out;
}

ReadValue<BlockSig> readBlockSig(const json& value) {
    ReadValue<BlockSig> out;
    out.value.jb = -1;
    if (!value.is_object()) return out;
    bool given = false;
    if (value.contains(anchor_key::kJb) && value.at(anchor_key::kJb).is_number_integer()) {
        out.value.jb = readI32(value.at(anchor_key::kJb));
        given = true;
    }
    if (value.contains(anchor_key::kMancp)) {
        if (!readMancp(value.at(anchor_key::kMancp), out.value.mancp)) return out;
        given = true;
    }
    if (value.contains(anchor_key::kLayerSigs)) {
        const json& layers = value.at(anchor_key::kLayerSigs);
        if (!layers.is_array()) return out;
        for (const json& entry : layers) {
            ReadValue<LayerSig> layer = readLayerSig(entry);
            if (!layer.valid) return out;
            out.value.layerSigs.push_back(std::move(layer.value));
        }
        out.valid = true;
        return out;
    }
    out.valid = given;
    return out;
}

ReadValue<SlotPath> readSlotPath(const json& value) {
    ReadValue<SlotPath> out;
    if (!hasMember(value, anchor_key::kSegs)) return out;
    const json& segs = value.at(anchor_key::kSegs);
    if (!segs.is_array() || segs.empty() || segs.size() > 3) return out;
    SlotPath path;
    for (const json& seg : segs) {
        if (!hasMember(seg, anchor_key::kSegType) || !hasMember(seg, anchor_key::kSegIdx)) return out;
        const uint32_t kind = seg.at(anchor_key::kSegType).get<uint32_t>();
        if (kind > 3) return out;
        const int32_t index = readI32(seg.at(anchor_key::kSegIdx));
        path.push(static_cast<uint8_t>(kind), index);
    }
    if (!path.qValid()) return out;
    out.value = path;
    out.valid = true;
    return out;
}

ReadValue<PlacementPointSig> readPlacementPointSig(const json& value) {
    ReadValue<PlacementPointSig> out;
    for (const char* name : {anchor_key::kX, anchor_key::kZ, anchor_key::kY, anchor_key::kJSide2})
        if (!hasMember(value, name)) return out;
    out.value.x = readI16(value.at(anchor_key::kX));
    out.value.z = readI16(value.at(anchor_key::kZ));
    out.value.y = readI16(value.at(anchor_key::kY));
    out.value.jSide2 = readI32(value.at(anchor_key::kJSide2));
    out.valid = true;
    return out;
}

namespace {

template <class T>
std::optional<T> memberOf(const json& object, const std::string& name, ReadValue<T> (*reader)(const json&)) {
    if (!object.is_object() || !object.contains(name)) return std::nullopt;
    ReadValue<T> read = reader(object.at(name));
    if (!read.valid) return std::nullopt;
    return std::move(read.value);
}

}  // namespace

std::optional<BlockPos> readBlockPosMember(const json& object, const std::string& name) {
    return memberOf<BlockPos>(object, name, readBlockPos);
}

std::optional<BlockSig> readBlockSigMember(const json& object, const std::string& name) {
    return memberOf<BlockSig>(object, name, readBlockSig);
}

std::optional<LayerSig> readLayerSigMember(const json& object, const std::string& name) {
    return memberOf<LayerSig>(object, name, readLayerSig);
}

std::optional<SlotPath> layerFlatAt(const std::optional<int32_t>& iLayerFlat, const std::vector<SlotPath>& flatPaths,
                                    const std::string& kind) {
    if (!iLayerFlat) return std::nullopt;
    const uint32_t index = static_cast<uint32_t>(*iLayerFlat);
    if (index >= flatPaths.size()) throw std::runtime_error(kind + " invalid iLayerFlatSelect");
    return flatPaths[index];
}

JaNcpMap layerMancp(const Ba& ba, const SlotPath& path) {
    JaNcpMap out;
    for (int32_t i : gJpathLayerFlats(ba.layout, path)) {
        if (i < 0 || static_cast<size_t>(i) >= ba.layout.uas.size()) continue;
        const Ua& ua = ba.layout.uas[static_cast<size_t>(i)];
        out[ua.ja] += ua.ncp();
    }
    return out;
}

WStr idSetText(const std::set<int32_t>& iibs) {
    WStr out = u"[";
    bool first = true;
    for (int32_t iib : iibs) {
        if (!first) out += u",";
        first = false;
        out += intText(iib, false, 1);
    }
    out += u"]";
    return out;
}
