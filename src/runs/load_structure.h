#pragma once
// The load structure dump: one container load as a JSON document that shows
// how it is built, for the whole-order run's record, the order summary and
// the cross-order audit.
//
//   {"bas": [Ba, ...], "schemaVersion": 1,
//    "summary": {"baCount", "flatLayerCount", "layerCount", "loadedQty",
//                "uaCount", "ueCount"}}
//
//   Ba     {"b": {"height", "jdBase", "nLayers", "nLayersFlat", "nSlots",
//                 "nua", "nueFlat"},
//           "dv": {"jd", "orient", "spc2dY": {"x0", "x1", "y", "z0", "z1"}},
//           "iib", "layers": [Layer, ...], "relations": {"below", "upon"}}
//   Layer  {"iuaBegin"?, "jje": {"baseJd", "height", "netVolume", "nue",
//           "topJd", "type", "weight", "weightCapacity"}, "nua"?, "path",
//           "uas": [Ua, ...], "y1"?}
//   Ua     {"artId", "iSection", "iua", "ja", "je", "jo", "joSaved", "ncp",
//           "nq", "uRef"?}
//
// Keys sort in byte order (the default json object). Fields that are
// unsigned 32-bit are written unsigned, so a stored -1 shows as 4294967295;
// 8-bit fields keep their low 8 bits. Lengths are mm, volumes mm3, weights g.
// The builders only read the load and the memos. Main thread only.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "load/slot_path.h"

struct B;
struct Ba;
struct BLayout;
struct BlockPos;
struct CtrLoad;

// The whole document; the blocks in ascending block id. An empty load gives
// an empty "bas" and six zero counts.
nlohmann::json ctrLoadStructureJson(const CtrLoad& load);

// One placed block under its map key.
nlohmann::json baStructureJson(uint32_t blockId, const Ba& ba);

// One flat layer of the block type, by its head path. A head that does not
// resolve has no "iuaBegin", "nua" or "y1" and an empty "uas"; its "jje"
// describes the element 0 that the raw resolution answers then.
nlohmann::json layerStructureJson(const B& b, const BLayout& layout, const SlotPath& head);

// Unit i of the layout with its unit reference; "uRef" only for a valid
// reference path with a unit index other than -1.
nlohmann::json uaStructureJson(const BLayout& layout, size_t i);

// [{"idx": index, "type": "Ue"|"E8"|"Ep"|"Eq"|"Unknown"}, ...] for the
// segments the path's count names (at most three).
nlohmann::json slotPathStepsJson(const SlotPath& path);

// {"x0", "x1", "y", "z0", "z1"}: the footprint corners and the base level.
nlohmann::json blockPosJson(const BlockPos& pos);
