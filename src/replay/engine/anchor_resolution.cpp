// Finding the blocks, layers and placement points of a recorded edit again in
// the current load. Recorded ids are kept while their anchors still confirm
// them; otherwise the anchors are searched for, exactly first and then with
// the block type left out of the comparison; placement points may have
// drifted a little. Before a lookup refuses, it writes what it considered to
// the debug log, so that the step's failure can be read beside its
// candidates.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "core/debug_log.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "replay/engine/engine.h"
#include "session/replay_record_keys.h"
#include "solver/blocks/b_layout.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba.h"

using nlohmann::json;

namespace {

// Candidate lines written per diagnostic, at most.
constexpr size_t kMaxCandidateLines = 8;
// Floor distance (|dx| + |dz|, mm) a placement point may drift and still be
// taken for the recorded one.
constexpr int32_t kPvDrift = 200;
// The distance shown for a placement point that is not compatible.
constexpr int32_t kPvFar = 32767;

WStr num(int32_t v) { return intText(v, false, 1); }
WStr wide(const std::string& s) { return utf8ToWStr(s); }

// Returns null when the id is not in the load, so callers can tell a vanished block from one that
// no longer matches.
const Ba* baOf(const CtrLoad& load, int32_t iib) {
    const auto it = load.baMap.find(static_cast<uint32_t>(iib));
    return it == load.baMap.end() ? nullptr : &it->second;
}

// Compares only the base corner and height; x1 and z1 take no part.
bool samePos(const BlockPos& a, const BlockPos& b) { return a.x0 == b.x0 && a.z0 == b.z0 && a.y == b.y; }

// The block's pieces per article, as its signature counts them.
JaNcpMap blockMancp(const Ba& ba) {
    // Sums ncp over every unit of the layout per article. For example, units (ja 4, 3 pieces) and
    // (ja 4, 2 pieces) give {4: 5}.
    JaNcpMap out;
    for (const Ua& ua : ba.layout.uas) out[ua.ja] += ua.ncp();
    return out;
}

// What a block's layer signatures take from its B entry: per flat layer,
// bottom-up, its top above the block's base and the unit indices it holds.
// The same for every block of one B entry and layout type, so a search over
// the load works it out once per type.
struct LayerShape {
    // Layer tops relative to the block base, so one cached shape fits every block of the pair
    // wherever it stands.
    std::vector<int32_t> top;
    // Unit indices per flat layer as gJpathLayerFlats returns them; indices outside layout.uas are
    // skipped when read.
    std::vector<std::vector<int32_t>> units;
};

// Entries of top and units line up by index with the paths in the order B::layerFlatJpaths gives
// them.
LayerShape layerShapeOf(const Ba& ba) {
    LayerShape shape;
    for (const SlotPath& path : B::layerFlatJpaths(ba.b())) {
        shape.top.push_back(int32_t{ba.layerTopY(path)} - ba.cPos().y);
        shape.units.push_back(gJpathLayerFlats(ba.layout, path));
    }
    return shape;
}

using LayerShapeCache = std::map<std::pair<uint32_t, uint32_t>, LayerShape>;

// Whether the block's signature equals (exact) or is relaxed-equal to the
// anchor's: the same comparison as on BlockSig, ruling blocks out by their
// type and counts before the layers are looked at.
bool sigMatches(const Ba& ba, const BlockSig& sig, AnchorMatch mode, LayerShapeCache* cache) {
    // Only the exact mode compares the block type; this line is the one difference between the
    // modes here.
    if (mode == AnchorMatch::exact && static_cast<int32_t>(ba.jb) != sig.jb) return false;
    // The whole-block piece count is checked before any per-layer work, so most non-matching
    // blocks are ruled out cheaply.
    if (blockMancp(ba) != sig.mancp) return false;
    LayerShape own;
    const LayerShape* shape = &own;
    // With a cache, the shape is computed once per (ba.jb, layout.jb) pair and reused. Without
    // one, it is computed into the local own, and shape points at it.
    if (cache != nullptr) {
        const std::pair<uint32_t, uint32_t> key{ba.jb, ba.layout.jb};
        auto it = cache->find(key);
        if (it == cache->end()) it = cache->emplace(key, layerShapeOf(ba)).first;
        shape = &it->second;
    } else {
        own = layerShapeOf(ba);
    }
    // A different number of flat layers rules the block out, which also keeps the index into
    // sig.layerSigs in range below.
    if (shape->top.size() != sig.layerSigs.size()) return false;
    for (size_t i = 0; i < shape->top.size(); ++i) {
        const LayerSig& layer = sig.layerSigs[i];
        // The relative top is added back to this block's base. For example, base y 1200 plus
        // relative top 300 must equal the layer's y1 of 1500; the int16 cast wraps a sum that
        // overflows.
        if (static_cast<int16_t>(ba.cPos().y + shape->top[i]) != layer.y1) return false;
        JaNcpMap mancp;
        // Out-of-range unit indices are skipped rather than refused, so such a layer counts only
        // its reachable units.
        for (int32_t u : shape->units[i]) {
            if (u < 0 || static_cast<size_t>(u) >= ba.layout.uas.size()) continue;
            const Ua& ua = ba.layout.uas[static_cast<size_t>(u)];
            mancp[ua.ja] += ua.ncp();
        }
        // The per-article counts must be equal; an article present on one side only makes the maps
        // differ.
        if (mancp != layer.mancp) return false;
    }
    return true;
}

// Each part the anchor gives must hold. The last line makes an anchor with neither position nor
// signature match nothing, rather than every block.
bool matchesWith(const Ba& ba, const BlockAnchor& anchor, AnchorMatch mode, LayerShapeCache* cache) {
    if (anchor.pos && !samePos(ba.cPos(), *anchor.pos)) return false;
    if (anchor.sig && !sigMatches(ba, *anchor.sig, mode, cache)) return false;
    return anchor.pos.has_value() || anchor.sig.has_value();
}

WStr blockPosText(const BlockPos& p) {
    return u"(" + num(p.x0) + u"," + num(p.z0) + u"," + num(p.y) + u")";
}

// An anchor with neither part is labeled as a signature anchor; callers reach it only with at
// least one part given.
std::string blockAnchorText(const BlockAnchor& anchor) {
    if (anchor.pos && anchor.sig) return "blockPos/blockSig anchor";
    if (anchor.pos) return "blockPos anchor";
    return "blockSig anchor";
}

// The side code of a point is its corner passed through Corner::code, the value a signature
// records as jSide2.
int32_t jSide2Of(const PlacementPoint& p) { return Corner::code(p.gCorner()); }

// Manhattan distance in the floor plane only, with height compared separately. For example, point
// (1000, 500) against signature (1150, 450) gives 150 + 50 = 200, just within kPvDrift.
int32_t floorDistance(const PlacementPoint& p, const PlacementPointSig& sig) {
    return std::abs(int32_t{p.x} - sig.x) + std::abs(int32_t{p.z} - sig.z);
}

bool pvExact(const PlacementPoint& p, const PlacementPointSig& sig) {
    return p.x == sig.x && p.z == sig.z && p.y == sig.y && jSide2Of(p) == sig.jSide2;
}

// Ignores the floor position: same height and same corner code, the precondition for taking a
// point as drifted.
bool pvCompatible(const PlacementPoint& p, const PlacementPointSig& sig) {
    return p.y == sig.y && jSide2Of(p) == sig.jSide2;
}

WStr placementPointDescription(uint32_t iipv, const PlacementPoint& p) {
    return u"iipv=" + num(static_cast<int32_t>(iipv)) + u", point=" + p.text() + u", jSide2=" + num(jSide2Of(p));
}

// Every placement point of the load: levels in order, points by ascending id.
template <class F>
void forEachPv(const CtrLoad& load, F&& visit) {
    // A point id present on several levels is visited once per level.
    for (const auto& [height, level] : load.uiState.pvSets)
        for (const auto& [iipv, record] : level.pvs) visit(iipv, record.pv);
}

// Keeps the best key seen and whether another id shares it; a later,
// strictly better key settles an earlier tie.
template <class Key>
struct BestPick {
    // key is the best key so far, iipv the first id that reached it, and tied whether a different
    // id has offered that same key.
    std::optional<Key> key;
    uint32_t iipv = 0;
    bool tied = false;

    // Lower keys are better. An equal key from the same id, such as a point seen on two levels, is
    // not a tie. For example, offers (0,5) by id 7, (0,5) by id 9, then (0,2) by id 3: id 9 sets
    // tied, and id 3's better key clears it, so 3 is decided.
    void offer(const Key& k, uint32_t id) {
        if (!key || k < *key) {
            key = k;
            iipv = id;
            tied = false;
        } else if (k == *key && id != iipv) {
            tied = true;
        }
    }
    // Having no offers and having a tie both give no answer.
    std::optional<int32_t> decided() const {
        if (!key || tied) return std::nullopt;
        return static_cast<int32_t>(iipv);
    }
};

}  // namespace

// ---- Blocks -------------------------------------------------------------------

bool relaxedEquals(const BlockSig& a, const BlockSig& b) {
    // Leaves out jb, in line with sigMatches in relaxed mode: only the per-article counts and the
    // layer signatures must agree.
    return a.mancp == b.mancp && a.layerSigs == b.layerSigs;
}

// The uncached form, for one block; searches over the load go through blocksMatchingAnchor, which
// shares one cache per search.
bool matchesAnchor(const Ba& ba, const BlockAnchor& anchor, AnchorMatch mode) {
    return matchesWith(ba, anchor, mode, nullptr);
}

// An empty anchor returns no candidates at once. Ids come in baMap's iteration order, and one
// cache serves every block of this search.
std::vector<int32_t> blocksMatchingAnchor(const CtrLoad& load, const BlockAnchor& anchor, AnchorMatch mode) {
    std::vector<int32_t> out;
    if (!anchor.pos && !anchor.sig) return out;
    LayerShapeCache cache;
    for (const auto& [iib, ba] : load.baMap)
        if (matchesWith(ba, anchor, mode, &cache)) out.push_back(static_cast<int32_t>(iib));
    return out;
}

// The tries go in this order. First, keep the recorded id if it matches exactly. Next, take a
// unique exact match; several exact matches refuse at once. Only when nothing matches exactly,
// keep the recorded id on a relaxed match, then take a unique relaxed match.
int32_t resolveBlockAnchor(CtrLoad& load, int32_t recordedIib, const json& record, const json& edit,
                           const std::string& kind) {
    BlockAnchor anchor;
    // The edit's own position comes first; the record's summary position is a fallback only when
    // the edit has none.
    anchor.pos = readBlockPosMember(edit, edit_key::kBlockPos);
    if (!anchor.pos) anchor.pos = summaryBlockPos(record);
    anchor.sig = readBlockSigMember(edit, edit_key::kBlockSig);
    // With no anchor at all, the recorded id is returned unchecked, even when it is no longer in
    // the load.
    if (!anchor.pos && !anchor.sig) return recordedIib;

    const Ba* recorded = baOf(load, recordedIib);
    // A recorded block that still matches exactly wins even when other blocks match too, so
    // duplicates do not refuse in that case.
    if (recorded != nullptr && matchesAnchor(*recorded, anchor, AnchorMatch::exact)) return recordedIib;

    const std::vector<int32_t> exact = blocksMatchingAnchor(load, anchor, AnchorMatch::exact);
    if (exact.size() == 1) return exact.front();
    if (exact.size() > 1) {
        logBlockAnchorMismatch(kind, load, recordedIib, anchor);
        throw std::runtime_error(kind + " " + blockAnchorText(anchor) + " matched multiple iibs");
    }

    // Reached only when no block at all matches exactly.
    if (recorded != nullptr && matchesAnchor(*recorded, anchor, AnchorMatch::relaxed)) return recordedIib;

    const std::vector<int32_t> relaxed = blocksMatchingAnchor(load, anchor, AnchorMatch::relaxed);
    if (relaxed.size() == 1) return relaxed.front();
    // The log is written before either refusal, so both "no match" and "several matches" leave
    // their candidates in the debug log.
    logBlockAnchorMismatch(kind, load, recordedIib, anchor);
    if (relaxed.empty()) throw std::runtime_error(kind + " cannot resolve " + blockAnchorText(anchor));
    throw std::runtime_error(kind + " " + blockAnchorText(anchor) + " matched multiple iibs");
}

// Positions and signatures pair by index into one anchor each, and the longer list sets the count.
// For example, 3 positions and 1 signature give (pos0, sig0), (pos1), (pos2).
std::set<int32_t> resolveBlockAnchorSet(CtrLoad& load, const std::set<int32_t>& recordedIibs,
                                        const std::vector<BlockPos>& positions, const std::vector<BlockSig>& sigs,
                                        const std::string& kind) {
    if (positions.empty() && sigs.empty()) return recordedIibs;
    std::vector<BlockAnchor> anchors(std::max(positions.size(), sigs.size()));
    for (size_t i = 0; i < anchors.size(); ++i) {
        if (i < positions.size()) anchors[i].pos = positions[i];
        if (i < sigs.size()) anchors[i].sig = sigs[i];
    }

    std::set<int32_t> out;
    for (const BlockAnchor& anchor : anchors) {
        // Each anchor falls back to relaxed matching on its own. mode records which pass found
        // candidates, so the selection check below uses that same mode.
        std::vector<int32_t> found = blocksMatchingAnchor(load, anchor, AnchorMatch::exact);
        AnchorMatch mode = AnchorMatch::exact;
        if (found.empty()) {
            found = blocksMatchingAnchor(load, anchor, AnchorMatch::relaxed);
            mode = AnchorMatch::relaxed;
            if (found.empty()) {
                logBlockAnchorMismatch(kind, load, -1, anchor);
                throw std::runtime_error(kind + " cannot resolve " + blockAnchorText(anchor));
            }
        }
        // An ambiguous anchor is settled only by the current UI selection. When the selection
        // fits, it replaces the whole result at once, including blocks found for earlier anchors.
        if (found.size() > 1) {
            if (std::optional<std::set<int32_t>> selected = resolveAnchorsBySelection(load, anchors, mode, kind))
                return *selected;
            logBlockAnchorMismatch(kind, load, -1, anchor);
            throw std::runtime_error(kind + " " + blockAnchorText(anchor) + " matched multiple iibs");
        }
        // Two anchors settling on the same block refuse, so the result holds one distinct block
        // per anchor.
        if (!out.insert(found.front()).second)
            throw std::runtime_error(kind + " " + blockAnchorText(anchor) + " matched duplicate iib");
    }
    return out;
}

// Takes the selection only as a whole. It must hold as many blocks as there are anchors, all of
// them in the load; each anchor must match some selected block, and each selected block some
// anchor. No one-to-one pairing is checked.
std::optional<std::set<int32_t>> resolveAnchorsBySelection(CtrLoad& load, const std::vector<BlockAnchor>& anchors,
                                                           AnchorMatch mode, const std::string& kind) {
    const std::set<uint32_t>& selected = load.uiState.selectedIibs;
    if (anchors.empty() || selected.size() != anchors.size()) return std::nullopt;
    std::vector<const Ba*> blocks;
    for (uint32_t iib : selected) {
        const auto it = load.baMap.find(iib);
        if (it == load.baMap.end()) return std::nullopt;
        blocks.push_back(&it->second);
    }
    // matched[i][j]: selected block i matches anchor j.
    std::vector<std::vector<bool>> matched(blocks.size(), std::vector<bool>(anchors.size()));
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t j = 0; j < anchors.size(); ++j) matched[i][j] = matchesAnchor(*blocks[i], anchors[j], mode);
    for (size_t j = 0; j < anchors.size(); ++j) {
        bool any = false;
        for (size_t i = 0; i < blocks.size(); ++i) any = any || matched[i][j];
        if (!any) return std::nullopt;
    }
    for (size_t i = 0; i < blocks.size(); ++i)
        if (std::find(matched[i].begin(), matched[i].end(), true) == matched[i].end()) return std::nullopt;

    std::set<int32_t> out;
    for (uint32_t iib : selected) out.insert(static_cast<int32_t>(iib));
    // The log records that the selection, not the anchors alone, decided the set.
    debugLog(u"Replay " + wide(kind) + u" resolved duplicate block anchor by current UI selection: iibs=" +
             idSetText(out));
    return out;
}

// ---- Layers ---------------------------------------------------------------------

bool layerMatchesSig(const Ba& ba, const SlotPath& path, const LayerSig& sig) {
    // A path that does not resolve in the block's B entry fails before its height and pieces are
    // asked for. The height compared here is the absolute layer top.
    if (!B::qJpathResolves(ba.b(), path)) return false;
    if (ba.layerTopY(path) != sig.y1) return false;
    return layerMancp(ba, path) == sig.mancp;
}

// Without a signature, the recorded path wins over the flat index, and either is taken once it
// resolves. With a signature, the tries are the recorded path, then the flat index, then a scan of
// all flat layers that must find exactly one.
SlotPath resolveLayerSelection(const Ba& ba, const std::optional<SlotPath>& recordedPath,
                               const std::optional<int32_t>& iLayerFlat, const std::optional<LayerSig>& sig,
                               const std::string& kind) {
    const std::vector<SlotPath> flats = B::layerFlatJpaths(ba.b());
    if (!sig) {
        if (recordedPath) {
            if (!B::qJpathResolves(ba.b(), *recordedPath)) throw std::runtime_error(kind + " invalid jpathSelect");
            return *recordedPath;
        }
        const std::optional<SlotPath> flat = layerFlatAt(iLayerFlat, flats, kind);
        // No path, no index and no signature: nothing to select, so refused.
        if (!flat) throw std::runtime_error(kind + " missing layer selection");
        return *flat;
    }
    if (recordedPath && layerMatchesSig(ba, *recordedPath, *sig)) return *recordedPath;
    if (iLayerFlat) {
        // layerFlatAt throws for an index past the flat list, so a bad index refuses here before
        // the signature scan is tried.
        const std::optional<SlotPath> flat = layerFlatAt(iLayerFlat, flats, kind);
        if (layerMatchesSig(ba, *flat, *sig)) return *flat;
    }
    std::optional<SlotPath> found;
    for (const SlotPath& path : flats) {
        if (!layerMatchesSig(ba, path, *sig)) continue;
        // A second matching layer refuses at once rather than picking either one.
        if (found) throw std::runtime_error(kind + " layerSig anchor matched multiple layers");
        found = path;
    }
    if (!found) throw std::runtime_error(kind + " cannot resolve layerSig anchor");
    return *found;
}

// ---- Placement points -------------------------------------------------------------

int32_t resolvePlacementPoint(CtrLoad& load, int32_t recordedIipv, const std::optional<PlacementPointSig>& sig,
                              const std::string& kind) {
    // Without a signature, the recorded id is taken unchecked.
    if (!sig) return recordedIipv;
    const uint32_t id = static_cast<uint32_t>(recordedIipv);
    // The recorded id is kept when, on any level, it matches exactly, or stands at the same floor
    // position whatever its height or corner, or is compatible and within kPvDrift.
    for (const auto& [height, level] : load.uiState.pvSets) {
        const auto it = level.pvs.find(id);
        if (it == level.pvs.end()) continue;
        const PlacementPoint& p = it->second.pv;
        if (pvExact(p, *sig) || (p.x == sig->x && p.z == sig->z) ||
            (pvCompatible(p, *sig) && floorDistance(p, *sig) <= kPvDrift))
            return recordedIipv;
    }
    // Only when the search of the whole load decides nothing is the mismatch logged and the edit
    // refused.
    if (const std::optional<int32_t> found = findPlacementPointBySig(load, *sig)) return *found;
    logPlacementPointAnchorMismatch(load, recordedIipv, *sig, kind);
    throw std::runtime_error("UiOp " + kind + " cannot resolve placementPointSig anchor");
}

// Three passes, each used only when the one before decides nothing. An exact match takes the first
// one seen, so exact duplicates do not refuse.
std::optional<int32_t> findPlacementPointBySig(const CtrLoad& load, const PlacementPointSig& sig) {
    std::optional<int32_t> exact;
    forEachPv(load, [&](uint32_t iipv, const PlacementPoint& p) {
        if (!exact && pvExact(p, sig)) exact = static_cast<int32_t>(iipv);
    });
    if (exact) return exact;

    // Same floor position: the recorded corner before any other, then the
    // nearest height.
    BestPick<std::pair<int32_t, int32_t>> samePlace;
    forEachPv(load, [&](uint32_t iipv, const PlacementPoint& p) {
        if (p.x != sig.x || p.z != sig.z) return;
        // Keys compare lexicographically, so the recorded corner beats any other corner whatever
        // the height gap. For example, (0, 300) beats (1, 0).
        const int32_t otherCorner = jSide2Of(p) == sig.jSide2 ? 0 : 1;
        samePlace.offer({otherCorner, std::abs(int32_t{p.y} - sig.y)}, iipv);
    });
    // A tie at the best key falls through to the drift pass rather than refusing.
    if (const std::optional<int32_t> found = samePlace.decided()) return found;

    // Drift: the same level and corner, nearest in the floor plane.
    BestPick<int32_t> drift;
    forEachPv(load, [&](uint32_t iipv, const PlacementPoint& p) {
        if (!pvCompatible(p, sig)) return;
        const int32_t d = floorDistance(p, sig);
        // Points beyond kPvDrift are not offered; a drift of 201 leaves the pick empty.
        if (d <= kPvDrift) drift.offer(d, iipv);
    });
    return drift.decided();
}

// ---- Selection ----------------------------------------------------------------------

void selectForReplay(CtrLoad& load, int32_t iib, const std::vector<SlotPath>& paths) {
    // Selects exactly one block together with the given layer paths.
    load.uiState.select({static_cast<uint32_t>(iib)}, paths);
}

// ---- Diagnostics -----------------------------------------------------------------------

WStr blockDescription(int32_t iib, const Ba& ba) {
    // topY is the block base plus its B entry's base height, cast back to int16.
    const int16_t height = ba.b().baseHeight;
    const int16_t topY = static_cast<int16_t>(ba.cPos().y + height);
    return u"iib=" + num(iib) + u", pos=" + blockPosText(ba.cPos()) + u", h=" + num(height) + u", topY=" +
           num(topY) + u", sig=" + BlockSig(ba).toJson();
}

// Writes one summary line, then a line on the recorded block, then up to kMaxCandidateLines best
// candidates. A recordedIib of -1, as the set resolution passes, skips the recorded-block line.
void logBlockAnchorMismatch(const std::string& kind, const CtrLoad& load, int32_t recordedIib,
                            const BlockAnchor& anchor) {
    struct Candidate {
        int32_t iib = 0;
        const Ba* ba = nullptr;
        int32_t distance = 0;
        bool pos = false, sigExact = false, sigRelaxed = false, fullExact = false, fullRelaxed = false;
    };
    std::vector<Candidate> candidates;
    int32_t posMatches = 0, sigExactMatches = 0, sigRelaxedMatches = 0, fullExactMatches = 0, fullRelaxedMatches = 0;
    int32_t place = 0;
    for (const auto& [iib, ba] : load.baMap) {
        Candidate c;
        c.iib = static_cast<int32_t>(iib);
        c.ba = &ba;
        const BlockPos& p = ba.cPos();
        if (anchor.pos) {
            c.pos = samePos(p, *anchor.pos);
            // With a position anchor, the distance is the Manhattan distance over x0, z0 and y.
            // Without one it is the visiting index, so the stable sort keeps map order.
            c.distance = std::abs(int32_t{p.x0} - anchor.pos->x0) + std::abs(int32_t{p.z0} - anchor.pos->z0) +
                         std::abs(int32_t{p.y} - anchor.pos->y);
        } else {
            c.distance = place;
        }
        ++place;
        if (anchor.sig) {
            // The signature is built anew from each block, a full pass over every block's layers.
            const BlockSig own(ba);
            c.sigExact = own == *anchor.sig;
            c.sigRelaxed = relaxedEquals(own, *anchor.sig);
        }
        const bool any = anchor.pos.has_value() || anchor.sig.has_value();
        // These mirror matchesWith: every given part must hold, and an empty anchor matches
        // nothing.
        c.fullExact = any && (!anchor.pos || c.pos) && (!anchor.sig || c.sigExact);
        c.fullRelaxed = any && (!anchor.pos || c.pos) && (!anchor.sig || c.sigRelaxed);
        posMatches += c.pos;
        sigExactMatches += c.sigExact;
        sigRelaxedMatches += c.sigRelaxed;
        fullExactMatches += c.fullExact;
        fullRelaxedMatches += c.fullRelaxed;
        candidates.push_back(c);
    }

    WStr anchorText = u"anchor={";
    if (anchor.pos) anchorText += u"blockPos:" + blockPosText(*anchor.pos);
    if (anchor.pos && anchor.sig) anchorText += u", ";
    if (anchor.sig) anchorText += u"blockSig:" + anchor.sig->toJson();
    anchorText += u"}";
    debugLog(u"Replay " + wide(kind) + u" anchor mismatch: loggedIib=" + num(recordedIib) + u", baCount=" +
             num(static_cast<int32_t>(load.baMap.size())) + u", posMatches=" + num(posMatches) +
             u", sigMatchesExact=" + num(sigExactMatches) + u", sigMatchesRelaxed=" + num(sigRelaxedMatches) +
             u", fullMatchesExact=" + num(fullExactMatches) + u", fullMatchesRelaxed=" + num(fullRelaxedMatches) +
             u", " + anchorText);

    if (recordedIib != -1) {
        if (const Ba* recorded = baOf(load, recordedIib))
            debugLog(u"Replay loggedIib current: " + blockDescription(recordedIib, *recorded));
        else
            debugLog(u"Replay loggedIib missing: " + num(recordedIib));
    }

    // Better matches first; among equals the nearer, then the lower id (the
    // blocks come in by ascending id and the sort keeps that order).
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // Negated flags make true sort first under tuple ordering, and distance breaks the
        // remaining ties.
        const auto rank = [](const Candidate& c) {
            return std::make_tuple(!c.fullExact, !c.fullRelaxed, !c.sigExact, !c.sigRelaxed, !c.pos, c.distance);
        };
        return rank(a) < rank(b);
    });
    for (size_t i = 0; i < candidates.size() && i < kMaxCandidateLines; ++i) {
        const Candidate& c = candidates[i];
        debugLog(u"Replay " + wide(kind) + u" candidate[" + num(static_cast<int32_t>(i)) + u"]: d=" + num(c.distance) +
                 u", qPos=" + yesNoText(c.pos) + u", qSigExact=" + yesNoText(c.sigExact) + u", qSigRelaxed=" +
                 yesNoText(c.sigRelaxed) + u", qFullExact=" + yesNoText(c.fullExact) + u", qFullRelaxed=" +
                 yesNoText(c.fullRelaxed) + u", " + blockDescription(c.iib, *c.ba));
    }
}

// Every point of every level is listed. Only compatible points get a floor distance; the others
// keep kPvFar and sort after any compatible one.
void logPlacementPointAnchorMismatch(const CtrLoad& load, int32_t recordedIipv, const PlacementPointSig& sig,
                                     const std::string& kind) {
    struct Candidate {
        uint32_t iipv = 0;
        PlacementPoint point;
        int32_t distance = kPvFar;
        bool exact = false, compatible = false;
    };
    std::vector<Candidate> candidates;
    int32_t exactMatches = 0, compatibleMatches = 0, withinDrift = 0;
    forEachPv(load, [&](uint32_t iipv, const PlacementPoint& p) {
        Candidate c;
        c.iipv = iipv;
        c.point = p;
        c.exact = pvExact(p, sig);
        c.compatible = pvCompatible(p, sig);
        if (c.compatible) c.distance = floorDistance(p, sig);
        exactMatches += c.exact;
        compatibleMatches += c.compatible;
        // Counts the points the drift pass of findPlacementPointBySig would offer.
        withinDrift += c.compatible && c.distance <= kPvDrift;
        candidates.push_back(c);
    });
    debugLog(u"Replay " + wide(kind) + u" anchor mismatch: loggedIipv=" + num(recordedIipv) + u", sig={(x:" +
             num(sig.x) + u",z:" + num(sig.z) + u",y:" + num(sig.y) + u",jSide2:" + num(sig.jSide2) +
             u")}, exactMatches=" + num(exactMatches) + u", compatibleMatches=" + num(compatibleMatches) +
             u", withinDrift=" + num(withinDrift));

    // Among equals the lower id first (a point of several levels in level order).
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // A point seen on several levels ties fully with itself, so stable_sort keeps its levels
        // in order.
        return std::make_tuple(!a.exact, !a.compatible, a.distance, a.iipv) <
               std::make_tuple(!b.exact, !b.compatible, b.distance, b.iipv);
    });
    for (size_t i = 0; i < candidates.size() && i < kMaxCandidateLines; ++i) {
        const Candidate& c = candidates[i];
        debugLog(u"Replay " + wide(kind) + u" candidate[" + num(static_cast<int32_t>(i)) + u"]: d=" + num(c.distance) +
                 u", qExact=" + yesNoText(c.exact) + u", qCompatible=" + yesNoText(c.compatible) + u", " +
                 placementPointDescription(c.iipv, c.point));
    }
}
