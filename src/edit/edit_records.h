#pragma once
// The three edit requests of a container load and the anchors they carry.
//
//   CtrLoadEdit  whole blocks: delete, copy, move, turn, create, place
//   BaEdit       the layers of one block: add a unit, delete a layer
//   UaEdit       one unit: article, count, section, receiver unit key
//
// An edit fills the anchors (BlockPos, BlockSig, LayerSig, flat-layer
// indices) from the load before it changes anything, so that a replayed
// edit finds its blocks and layers again after block ids changed. Every
// record is a plain value: it owns its lists and maps, copies deeply and
// holds no pointer into the load.
//
// Record texts (toJson) are exact: members in a fixed order, no white space,
// decimal integers, an absent optional part left out with its key, null only
// for an invalid slot path, "true" only as the delete marker, and text only
// in "rqe" (JSON escapes for quote, backslash and control characters; every
// other character unchanged). Writing a text cannot fail. Keys come from
// session/replay_record_keys.h, the anchors' shapes from edit/anchor_json.h
// (its edit form).
//
// Side codes (signed 8-bit): 0 X0, 1 X1 (side walls), 2 Z0 (nose), 3 Z1
// (door), 4 Y0 (floor), 5 Y1 (roof). Corner codes 0 to 3 as Corner::fromCode.
//
// Anchors read the block memo and the unit master: main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "core/wstr.h"
#include "load/rcv_unit_key.h"
#include "load/slot_path.h"
#include "load/ua.h"
#include "solver/rows/row_plan.h"

struct B;
struct Ba;

// ---- Outcome of a unit edit -------------------------------------------------

inline constexpr uint8_t kEditApplied = 0;
inline constexpr uint8_t kEditNoOp = 1;
inline constexpr uint8_t kEditBlocked = 2;

struct EditOutcome {
    uint8_t status = kEditApplied;  // kEditApplied, kEditNoOp or kEditBlocked
    WStr reason;                    // empty when applied

    bool operator==(const EditOutcome&) const = default;
};

// "applied", "no_op", "blocked"; "unknown" for any other code.
WStr editOutcomeText(uint8_t status);
// The code of exactly one of the three words (case-sensitive); empty (not
// found) for anything else, "unknown" included.
std::optional<uint8_t> parseEditOutcome(const WStr& word);

// ---- Anchors ------------------------------------------------------------------

// Article index -> pieces, ascending by article.
using JaNcpMap = std::map<int32_t, int32_t>;

// [{"ja":ja,"ncp":count},...] in ascending article order; "[]" when empty.
WStr mancpToJson(const JaNcpMap& mancp);

// Anchor of one layer of a block.
struct LayerSig {
    int16_t y1 = 0;   // top of the layer above the floor, mm
    JaNcpMap mancp;   // pieces per article of the layer's units

    LayerSig() = default;
    // y1: the block's base height plus the top of the path's element (only
    // the base height when the path does not resolve); mancp over the units
    // the path selects (one layer, or every layer of an Eq member stack),
    // empty when it selects none.
    LayerSig(const Ba& ba, const SlotPath& path);

    bool operator==(const LayerSig&) const = default;
    // {"y1":y1,"mancp":[...]}
    WStr toJson() const;
};

// Anchor of one block.
struct BlockSig {
    int32_t jb = 0;                  // the block's B entry id
    JaNcpMap mancp;                  // pieces per article over all its units
    std::vector<LayerSig> layerSigs; // one per flat layer of its B, bottom up

    BlockSig() = default;
    // Expects a block whose B entry exists.
    explicit BlockSig(const Ba& ba);

    // Equal jb, equal counts and pairwise equal layer signatures: blocks of
    // the same B standing at different heights differ.
    bool operator==(const BlockSig&) const = default;
    // {"jb":jb,"mancp":[...],"layerSigs":[...]}; "layerSigs" always written.
    WStr toJson() const;
};

// The position of the first flat layer of b whose path equals the given one;
// empty when none does.
std::optional<int32_t> flatLayerIndexOf(const B& b, const SlotPath& path);

// ---- Requests -----------------------------------------------------------------

// Move so that the selection stands `distance` mm from the wall on `side`.
struct MoveDistance {
    int8_t side = 0;
    int16_t distance = 0;

    bool operator==(const MoveDistance&) const = default;
};

// A placement point as the caller saw it: x, z, level height y, corner code.
struct PlacementPointSig {
    int16_t x = 0;
    int16_t z = 0;
    int16_t y = 0;
    int32_t jSide2 = 0;

    bool operator==(const PlacementPointSig&) const = default;
};

// A request on whole blocks. Of its change parts the edit applies one, by a
// fixed priority (delete first); only presence counts for the delete marker.
struct CtrLoadEdit {
    std::set<int32_t> iibsSelect;                  // selected block ids, ascending
    std::vector<SlotPath> jpathsSelect;            // selected layers of a single selected block
    std::vector<BlockPos> blockPositionsSelect;    // filled by the edit
    std::vector<BlockSig> blockSigsSelect;         // filled by the edit
    std::optional<int32_t> deleteMark;             // "delete": 1 when present
    std::optional<int8_t> copyToSide;              // side code
    std::optional<int8_t> moveToSide;              // side code
    std::optional<MoveDistance> moveDistance;
    std::optional<BlockPos> moveToPosition;        // the text carries x0, z0 and y
    std::optional<int32_t> rotateCorner;           // corner code
    std::optional<int32_t> placementPoint;         // iipv
    std::optional<PlacementPointSig> placementPointSig;  // the caller's anchor; the edit does not read it
    std::optional<Ua> uaToInsert;                  // the unit of a block to create
    std::optional<BlockPos> blockPosCreated;       // filled by the edit after the change

    bool operator==(const CtrLoadEdit&) const = default;
    WStr toJson() const;
};

// A request on the layers of one block.
struct BaEdit {
    int32_t iibSelect = -1;
    std::optional<BlockPos> blockPos;              // filled by the edit
    std::optional<BlockSig> blockSig;              // filled by the edit
    std::vector<SlotPath> jpathsSelect;            // the first is the reference layer
    std::vector<int32_t> iLayerFlatsSelect;        // filled by the edit
    std::optional<LayerSig> layerSigSelect;        // of the first selected layer; filled by the edit
    std::optional<Ua> uaToInsert;
    // 0 above the reference layer, 1 below it, n >= 2 on top slot n - 2.
    std::optional<int32_t> iAddU;

    bool operator==(const BaEdit&) const = default;
    WStr toJson() const;
};

// A request on one unit.
struct UaEdit {
    int32_t iibSelect = -1;
    SlotPath jpathSelect;
    std::optional<BlockPos> blockPos;
    std::optional<BlockSig> blockSig;
    std::optional<int32_t> iLayerFlatSelect;
    std::optional<LayerSig> layerSigSelect;
    std::optional<int32_t> newJa;
    std::optional<int32_t> newNcp;
    std::optional<int32_t> newSection;
    std::optional<RcvUnitKey> rqe;

    bool operator==(const UaEdit&) const = default;
    // "rqe" carries the key's display text, "rqeTag" its 32-bit value.
    WStr toJson() const;
};
