/*
 * Definitions for the engine's anchor, layer and placement-point lookups, all of whose bodies
 * expand PENDING, so each function links but throws std::logic_error with one fixed message
 * whenever it is called. None of them reads its arguments, and a call has no other effect than
 * that throw.
 */
#include <stdexcept>

#include "replay_domain/engine/engine.h"

// Placeholder definitions so that the engine links while its files are being
// written; the owner of each section deletes its lines here. Must be empty
// (and deleted) before the engine lands.
#define PENDING throw std::logic_error("replay engine: not written yet")

// Parameters are unnamed and matched to the declarations in engine.h by type alone; a second
// definition with the same signature elsewhere in the program would break the link under the
// one-definition rule, so a body written in another file requires removing its line here.
bool relaxedEquals(const BlockSig&, const BlockSig&) { PENDING; }
bool matchesAnchor(const Ba&, const BlockAnchor&, AnchorMatch) { PENDING; }
std::vector<int32_t> blocksMatchingAnchor(const CtrLoad&, const BlockAnchor&, AnchorMatch) { PENDING; }
int32_t resolveBlockAnchor(CtrLoad&, int32_t, const nlohmann::json&, const nlohmann::json&, const std::string&) { PENDING; }
std::set<int32_t> resolveBlockAnchorSet(CtrLoad&, const std::set<int32_t>&, const std::vector<BlockPos>&, const std::vector<BlockSig>&, const std::string&) { PENDING; }
std::optional<std::set<int32_t>> resolveAnchorsBySelection(CtrLoad&, const std::vector<BlockAnchor>&, AnchorMatch, const std::string&) { PENDING; }
SlotPath resolveLayerSelection(const Ba&, const std::optional<SlotPath>&, const std::optional<int32_t>&, const std::optional<LayerSig>&, const std::string&) { PENDING; }
bool layerMatchesSig(const Ba&, const SlotPath&, const LayerSig&) { PENDING; }
int32_t resolvePlacementPoint(CtrLoad&, int32_t, const std::optional<PlacementPointSig>&, const std::string&) { PENDING; }
std::optional<int32_t> findPlacementPointBySig(const CtrLoad&, const PlacementPointSig&) { PENDING; }
void selectForReplay(CtrLoad&, int32_t, const std::vector<SlotPath>&) { PENDING; }
void logBlockAnchorMismatch(const std::string&, const CtrLoad&, int32_t, const BlockAnchor&) { PENDING; }
void logPlacementPointAnchorMismatch(const CtrLoad&, int32_t, const PlacementPointSig&, const std::string&) { PENDING; }
WStr blockDescription(int32_t, const Ba&) { PENDING; }
