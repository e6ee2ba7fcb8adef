#pragma once
// The member keys of the edit records in replay_log.txt, in one place for the
// side that writes them (the editing layer's request texts, the capture's
// command objects, the UiOp writer's command objects) and the side that reads
// them back (the replay engine), so that a key cannot be renamed on one side
// only. Every key is ASCII; each group below is one kind of JSON object.
//
//   {...head...,"edit":{<edit keys>},"result":{"status","reason"},
//    "cmd":{"args":{<command args>},"target":{<groups>:{<members>}},"v":1,"verb":".."},
//    "summary_en":"..","summary_zh":".."}
//
// The anchors inside both the edit object and the command object (block
// positions, signatures, slot paths, units, placement points) take the keys
// of anchor_key; edit/anchor_json.h writes them.
//
// A key that two groups share in text (a command argument "ja" and the "ja"
// of a unit) still has one constant per group: it names what it holds there.

// ---- Record members -----------------------------------------------------------
namespace record_key {
inline constexpr char kType[] = "type";
inline constexpr char kEdit[] = "edit";              // the request as the editing layer wrote it
inline constexpr char kCmd[] = "cmd";                // the command object
inline constexpr char kResult[] = "result";          // a unit edit's outcome
inline constexpr char kStatus[] = "status";          // in "result"
inline constexpr char kReason[] = "reason";          // in "result", when not empty
inline constexpr char kSummaryEn[] = "summary_en";
inline constexpr char kSummaryZh[] = "summary_zh";
inline constexpr char kOp[] = "op";                  // a UiOp record's operation name
inline constexpr char kArgs[] = "args";              // a UiOp record's argument object
}  // namespace record_key

// ---- Command objects ----------------------------------------------------------
namespace cmd_key {
inline constexpr char kArgs[] = "args";
inline constexpr char kTarget[] = "target";
inline constexpr char kV[] = "v";
inline constexpr char kVerb[] = "verb";

// Target groups.
inline constexpr char kBlock[] = "block";            // one block: iib, blockPos, blockSig
inline constexpr char kBlocks[] = "blocks";          // blocks: iibs, blockPositions, blockSigs
inline constexpr char kLayer[] = "layer";            // one layer: slotPath, iLayerFlat, layerSig
inline constexpr char kLayers[] = "layers";          // layers: slotPaths, iLayerFlats, layerSig
inline constexpr char kPlacementPoint[] = "placementPoint";  // iipv, placementPointSig

// Target members.
inline constexpr char kIib[] = "iib";
inline constexpr char kIibs[] = "iibs";
inline constexpr char kBlockPos[] = "blockPos";
inline constexpr char kBlockPositions[] = "blockPositions";
inline constexpr char kBlockSig[] = "blockSig";
inline constexpr char kBlockSigs[] = "blockSigs";
inline constexpr char kSlotPath[] = "slotPath";
inline constexpr char kSlotPaths[] = "slotPaths";
inline constexpr char kILayerFlat[] = "iLayerFlat";
inline constexpr char kILayerFlats[] = "iLayerFlats";
inline constexpr char kLayerSig[] = "layerSig";
inline constexpr char kIipv[] = "iipv";
inline constexpr char kPlacementPointSig[] = "placementPointSig";

// Arguments.
inline constexpr char kInsertMode[] = "insertMode";
inline constexpr char kUa[] = "ua";
inline constexpr char kBlockPosCreated[] = "blockPosCreated";
inline constexpr char kCopyToSide[] = "copyToSide";
inline constexpr char kDelete[] = "delete";
inline constexpr char kMoveDistance[] = "moveDistance";  // {"distance","side"}
inline constexpr char kMoveToPosition[] = "moveToPosition";
inline constexpr char kMoveToSide[] = "moveToSide";
inline constexpr char kRotateCorner[] = "rotateCorner";
inline constexpr char kISection[] = "iSection";
inline constexpr char kJa[] = "ja";
inline constexpr char kNcp[] = "ncp";
inline constexpr char kRqe[] = "rqe";
inline constexpr char kRqeTag[] = "rqeTag";
}  // namespace cmd_key

// ---- Edit objects (CtrLoadEdit, BaEdit, UaEdit) --------------------------------
namespace edit_key {
// Block edits.
inline constexpr char kIibsSelect[] = "iibsSelect";
inline constexpr char kJpathsSelect[] = "jpathsSelect";
inline constexpr char kBlockPositionsSelect[] = "blockPositionsSelect";
inline constexpr char kBlockSigsSelect[] = "blockSigsSelect";
inline constexpr char kDelete[] = "delete";
inline constexpr char kCopyToSide[] = "copyToSide";
inline constexpr char kMoveToSide[] = "moveToSide";
inline constexpr char kMoveDistance[] = "moveDistance";  // {"side","distance"}
inline constexpr char kMoveToPosition[] = "moveToPosition";
inline constexpr char kRotateCorner[] = "rotateCorner";
inline constexpr char kPlacementPoint[] = "placementPoint";
inline constexpr char kPlacementPointSig[] = "placementPointSig";
inline constexpr char kUaToInsert[] = "uaToInsert";
inline constexpr char kBlockPosCreated[] = "blockPosCreated";

// Layer and unit edits.
inline constexpr char kIibSelect[] = "iibSelect";
inline constexpr char kBlockPos[] = "blockPos";
inline constexpr char kBlockSig[] = "blockSig";
inline constexpr char kILayerFlatsSelect[] = "iLayerFlatsSelect";
inline constexpr char kLayerSigSelect[] = "layerSigSelect";
inline constexpr char kIAddU[] = "iAddU";
inline constexpr char kJpathSelect[] = "jpathSelect";
inline constexpr char kILayerFlatSelect[] = "iLayerFlatSelect";
inline constexpr char kNewJa[] = "newJa";
inline constexpr char kNewNcp[] = "newNcp";
inline constexpr char kNewSection[] = "newSection";
inline constexpr char kRqe[] = "rqe";
inline constexpr char kRqeTag[] = "rqeTag";
}  // namespace edit_key

// ---- Anchors and their parts -----------------------------------------------------
namespace anchor_key {
// Block position {"x0","x1","z0","z1","y"}; a move's target position, and a
// move by distance {"side","distance"}.
inline constexpr char kX0[] = "x0";
inline constexpr char kX1[] = "x1";
inline constexpr char kZ0[] = "z0";
inline constexpr char kZ1[] = "z1";
inline constexpr char kY[] = "y";
inline constexpr char kSide[] = "side";
inline constexpr char kDistance[] = "distance";
// Article counts [{"ja","ncp"}], a layer signature {"y1","mancp"} and a block
// signature {"jb","mancp","layerSigs"}.
inline constexpr char kJa[] = "ja";
inline constexpr char kNcp[] = "ncp";
inline constexpr char kY1[] = "y1";
inline constexpr char kMancp[] = "mancp";
inline constexpr char kJb[] = "jb";
inline constexpr char kLayerSigs[] = "layerSigs";
// Slot path {"segs":[{"type","idx"}]}.
inline constexpr char kSegs[] = "segs";
inline constexpr char kSegType[] = "type";
inline constexpr char kSegIdx[] = "idx";
// Placement point {"x","z","y","jSide2"}.
inline constexpr char kX[] = "x";
inline constexpr char kZ[] = "z";
inline constexpr char kJSide2[] = "jSide2";
// Unit {"ja","ncp","iSection","jo","jue"}.
inline constexpr char kISection[] = "iSection";
inline constexpr char kJo[] = "jo";
inline constexpr char kJue[] = "jue";
}  // namespace anchor_key
