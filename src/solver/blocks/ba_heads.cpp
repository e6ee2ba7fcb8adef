/*
 * Turns a floor layout into block heads. baHeadsFromDvs starts one blank head per DV, asks the
 * container spec to group DV indices by jd, and gives each bc's blocks to its group's DVs in the
 * order that grouping lists them. placementMapOf and placedBsOf only reshape the heads. qSitsOn
 * and linkSupport read block types from theBMemo to record which head rests on which.
 */
#include "solver/blocks/ba_heads.h"

#include "masters/ctr_spec_master.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_type.h"

namespace {

// All ones marks a footprint that has no jd.
constexpr uint32_t kNoJd = 0xFFFFFFFFu;

BaHead blankHead() {
    BaHead h;
    // Each blank head takes its own iib, so DVs left uncovered stay distinct.
    h.iib = nextIib();
    h.jb = 0;
    h.footprint = DvFootprint(kNoJd, 0, BlockPos{});
    return h;
}

}  // namespace

std::optional<std::vector<BaHead>> baHeadsFromDvs(int32_t jCtrSpec, const std::vector<DvFootprint>& dvs,
                                                  const Br& br) {
    // An out-of-range spec is refused before the master is indexed.
    if (jCtrSpec < 0 || static_cast<size_t>(jCtrSpec) >= theCtrSpecMaster.specs.size()) return std::nullopt;
    std::vector<BaHead> heads;
    heads.reserve(dvs.size());
    for (size_t i = 0; i < dvs.size(); ++i) heads.push_back(blankHead());
    const std::map<uint32_t, std::vector<int32_t>> groups = theCtrSpecMaster.at(jCtrSpec).columnOrder(dvs);
    for (Bc bc : br.bcs) {
        if (bc->empty()) continue;
        // The group is found through the jdBase of the first block; an id beyond the memo refuses
        // the whole layout.
        if (bc->front() >= theBMemo.size()) return std::nullopt;
        const uint32_t jd = theBMemo.at(bc->front()).jdBase;
        const auto it = groups.find(jd);
        const size_t positions = it == groups.end() ? 0 : it->second.size();
        // A jd without a group counts as zero positions, so any non-empty bc for it is refused.
        if (positions != bc->size()) return std::nullopt;
        for (size_t j = 0; j < positions; ++j) {
            BaHead& head = heads[static_cast<size_t>(it->second[j])];
            head.initPlaced((*bc)[j], dvs[static_cast<size_t>(it->second[j])]);
        }
    }
    return heads;
}

std::map<uint32_t, BaHead> placementMapOf(const std::vector<BaHead>& heads) {
    std::map<uint32_t, BaHead> out;
    for (const BaHead& h : heads) {
        auto it = out.find(h.iib);
        if (it == out.end()) it = out.emplace(h.iib, blankHead()).first;
        it->second = h;
    }
    return out;
}

std::vector<PlacedB> placedBsOf(const std::vector<BaHead>& heads) {
    std::vector<PlacedB> out;
    out.reserve(heads.size());
    for (const BaHead& h : heads)
        out.push_back(PlacedB{h.footprint.pos.origin(), h.footprint.orient, static_cast<int32_t>(h.jb)});
    return out;
}

bool qSitsOn(const BaHead& a, const BaHead& b) {
    if (b.jb >= theBMemo.size()) return false;
    const B& lower = theBMemo.at(b.jb);
    if (!B::qUniformBase(lower)) return false;
    // Example: a lower block at y 0 with base height 120 carries a head only at y 120.
    if (a.footprint.pos.y != static_cast<int16_t>(b.footprint.pos.y + lower.baseHeight)) return false;
    return a.footprint.pos.rect().overlaps(b.footprint.pos.rect());
}

// qSitsOn(a, b) is tried first; when neither direction holds, nothing is linked.
void linkSupport(BaHead& a, BaHead& b) {
    if (qSitsOn(a, b)) {
        a.below.push_back(b.iib);
        b.above.push_back(a.iib);
    } else if (qSitsOn(b, a)) {
        b.below.push_back(a.iib);
        a.above.push_back(b.iib);
    }
}
