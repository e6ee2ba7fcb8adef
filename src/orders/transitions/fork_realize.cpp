// Realisation of a winning fork: the load is re-planned with the fork's
// placeholder section, the placeholder block is replaced by the fork's
// stacked block, and the result replaces the load's blocks only when it
// reproduces the evaluated floor exactly, keeps blocks apart and loads every
// requested article in every section. Every rejection leaves the load as it
// was.
#include <algorithm>
#include <map>
#include <optional>

#include "core/jn_list.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "masters/ctr_spec.h"
#include "masters/e_master.h"
#include "orders/transitions/fork_internal.h"
#include "orders/transitions/transition_fork.h"
#include "solver/blocks/b_layout.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba_map.h"
#include "solver/skeleton/ska.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

namespace {

using Reason = TransitionRealizeReason;
using SectionCounts = std::vector<std::map<int32_t, int32_t>>;

JnVec vecOf(const JnMap& m) {
    JnVec v;
    for (const auto& [ja, n] : m)
        if (n != 0) v.push_back(JnPair{ja, n});
    return v;
}

// The section's only receiver unit key, none when it has none or several.
RcvUnitKey stampOf(const CtrLoad& load, int32_t section) {
    if (section < 0 || static_cast<size_t>(section) >= load.rpLists.size()) return kNoRcvUnitKey;
    const std::vector<RcvUnitKey>& list = load.rpLists[static_cast<size_t>(section)];
    return list.size() == 1 ? list.front() : kNoRcvUnitKey;
}

// The block's orientation is allowed by the B's base D, and the footprint
// is that D's footprint in it.
bool placementFits(const B& b, const DvFootprint& f) {
    if (!b.hasBase() || f.orient > 1) return false;
    const D& d = B::dBase(b);
    const Rect4 r = f.pos.rect();
    return d.orients.has(f.orient) && d.fp[f.orient] == Xz(r.x1 - r.x0, r.z1 - r.z0);
}

// One whole unit of jaTop in the topper's section, in another block, split
// into the half unit. Blocks in id order, units from the last.
bool splitHalfTop(BaMap& map, int32_t jaTop, int32_t topperSection, uint32_t halfJue, uint32_t placeholderId) {
    const Jje half = makeJje(kJjeUe, halfJue);
    for (auto& [iib, ba] : map) {
        if (iib == placeholderId) continue;
        for (int32_t i = static_cast<int32_t>(ba.layout.uas.size()) - 1; i >= 0; --i) {
            const Ua& ua = ba.layout.uas[static_cast<size_t>(i)];
            if (ua.ja != jaTop || ua.iSection != topperSection || !ua.qWhole()) continue;
            if (static_cast<size_t>(i) >= ba.layout.places.size()) continue;
            const SlotPath path = ba.layout.places[static_cast<size_t>(i)].jpath;
            if (!path.qValid()) continue;
            B nb = ba.b();
            if (!B::replacePath(nb, path, half)) continue;
            if (B::jjeAtJpath(nb, path) != half || !qLayoutValid(nb) || !nb.hasBase() ||
                !B::baseEp(nb).topChecks().empty())
                continue;
            if (!placementFits(nb, ba.footprint)) continue;
            const uint32_t jb = theBMemo.intern(nb);
            if (static_cast<int32_t>(jb) == -1) continue;
            BLayout layout(jb);
            if (layout.uas.size() != ba.layout.uas.size()) continue;
            bool same = true;
            for (size_t k = 0; k < layout.places.size() && same; ++k)
                same = k < ba.layout.places.size() && layout.places[k].jpath == ba.layout.places[k].jpath &&
                       layout.places[k].index == ba.layout.places[k].index;
            if (!same || layout.places.size() != ba.layout.places.size()) continue;
            layout.uas = ba.layout.uas;
            layout.uas[static_cast<size_t>(i)].jue = halfJue;
            Ba rebuilt(layout, ba.footprint);
            rebuilt.iib = iib;
            ba = rebuilt;
            return true;
        }
    }
    return false;
}

// Per section, ja -> pieces of the flat counts plus every block unit;
// none when a unit lies outside the sections or has no article.
std::optional<SectionCounts> countResult(const BaMap& map, const SectionCounts& flat, size_t sections) {
    SectionCounts out = flat;
    out.resize(sections);
    for (const auto& [iib, ba] : map)
        for (const Ua& ua : ba.layout.uas) {
            if (ua.iSection < 0 || static_cast<size_t>(ua.iSection) >= sections || ua.ja < 0) return std::nullopt;
            out[static_cast<size_t>(ua.iSection)][ua.ja] += ua.ncp();
        }
    return out;
}

// The fork's articles, each taken off the request of its section.
struct ForkArticles {
    int32_t base = -1;
    int32_t topper = -1;
    int32_t top = -1;  // -1 without a top
};

// The fork's articles out of the request's sections: one base unit from the
// base section, one topper and (with a top) one top unit from the topper's
// section. A half top gives its unit back: the split leaves the other half
// a unit of that section.
Reason takeForkArticles(const TransitionForkCand& c, SectionLists& req, ForkArticles& out) {
    out.base = TransitionFork::takeArticleOfE(req[static_cast<size_t>(c.baseSection())], c.jeBase);
    if (out.base < 0) return Reason::BaseArticleMissing;
    JnMap& topperReq = req[static_cast<size_t>(c.topperSection())];
    out.topper = TransitionFork::takeArticleOfE(topperReq, c.jeTopper);
    if (out.topper < 0) return Reason::TopperArticleMissing;
    if (c.hasTop()) {
        out.top = TransitionFork::takeArticleOfE(topperReq, c.jeTop);
        if (out.top < 0) return Reason::TopArticleMissing;
        if (c.isHalfTop()) topperReq[static_cast<uint32_t>(out.top)] += 1;
    }
    return Reason::None;
}

// The sections planned with the placeholder section (one base unit)
// inserted at phIndex.
std::vector<Ska> planWithPlaceholder(const Ctr& ctr, SectionLists req, size_t phIndex, int32_t jaBase) {
    JnMap placeholderReq;
    placeholderReq[static_cast<uint32_t>(jaBase)] = 1;
    req.insert(req.begin() + static_cast<std::ptrdiff_t>(phIndex), placeholderReq);
    std::vector<JnVec> vecs;
    for (const JnMap& m : req) vecs.push_back(vecOf(m));
    return makeSkas(ctr, vecs);
}

// The plan's floor is the one the evaluation scored: the frontier depth of
// the last section that loads anything, the block area and the block count.
bool sameFloorScore(const std::vector<Ska>& planned, const TransitionForkEval& winner) {
    int32_t last = -1;
    for (int32_t j = static_cast<int32_t>(planned.size()) - 1; j >= 0 && last < 0; --j) {
        const Ska& s = planned[static_cast<size_t>(j)];
        bool items = false;
        for (const FlatItems& l : s.flatLists) items = items || !l.empty();
        if (!s.blocks.empty() || items) last = j;
    }
    if (last < 0) return false;
    FloorScore score;
    score.lz = forkFrontierDepth(planned[static_cast<size_t>(last)].ske.frame.to);
    for (const Ska& s : planned)
        for (const auto& [iib, ba] : s.blocks) {
            score.area += ba.cPos().rect().area();
            ++score.nBa;
        }
    return score.lz == winner.lzFork && score.area == winner.areaFork && score.nBa == winner.nBaFork;
}

// The placeholder section holds one block with a base, of the one base
// unit, where the evaluation put it; phId is that block's id.
Reason checkPlaceholder(const std::vector<Ska>& planned, size_t phIndex, const TransitionForkCand& c, int32_t jaBase,
                        const TransitionForkEval& winner, uint32_t& phId) {
    if (phIndex >= planned.size()) return Reason::PlaceholderNotSingleBase;
    const BaMap& phBlocks = planned[phIndex].blocks;
    if (phBlocks.size() != 1 || planned[phIndex].ske.footprints.size() > 1 || !phBlocks.begin()->second.b().hasBase())
        return Reason::PlaceholderNotSingleBase;
    const Ba& phBa = phBlocks.begin()->second;
    if (phBa.layout.uas.size() != 1 || phBa.layout.uas[0].ja != jaBase ||
        static_cast<int32_t>(phBa.layout.uas[0].je()) != c.jeBase)
        return Reason::PlaceholderArticleMismatch;
    phId = phBa.iib;
    if (!(phBa.cPos().rect() == winner.placeholder)) return Reason::PlaceholderMoved;
    return Reason::None;
}

// The planned sections as the load's: every block and flat list under its
// request section (the placeholder section's under the base section), with
// the flat pieces per section and article.
struct MergedPlan {
    BaMap map;
    FlatLists flat;
    SectionCounts flatCounts;
    size_t plannedBlocks = 0;  // blocks before the merge, to catch an id taken twice
};

MergedPlan mergeSections(const std::vector<Ska>& planned, size_t phIndex, int32_t baseSection, size_t sections) {
    MergedPlan out;
    out.flatCounts.resize(sections);
    for (size_t j = 0; j < planned.size(); ++j) {
        const int32_t section = j < phIndex ? static_cast<int32_t>(j)
                                : j == phIndex ? baseSection
                                               : static_cast<int32_t>(j) - 1;
        BaMap blocks = planned[j].blocks;
        out.plannedBlocks += blocks.size();
        baMapSetSection(blocks, section);
        for (const auto& [iib, ba] : blocks) out.map.emplace(iib, ba);
        for (const FlatItems& items : planned[j].flatLists) {
            out.flat.push_back(items);
            for (const auto& [ja, n] : flatLoadNcpByJa(FlatLists{items}))
                out.flatCounts[static_cast<size_t>(section)][static_cast<int32_t>(ja)] += n;
        }
    }
    return out;
}

// The fork's stack and its fresh layout: it fits the placeholder's footprint
// in an orientation every member allows, under the container's height
// there, with one unit per member on the paths {element, i}.
Reason buildMixedLayout(const CtrLoad& load, const TransitionForkCand& c, const DvFootprint& placement,
                        TransitionStack& stack, BLayout& layout) {
    if (!TransitionForkCand::buildStack(c, stack)) return Reason::MixedTopologyInvalid;
    const B& stackB = theBMemo.at(static_cast<uint32_t>(stack.jb));
    if (!placementFits(stackB, placement) || !stack.orientSet.has(placement.orient)) return Reason::MixedSlotInvalid;
    if (static_cast<int32_t>(load.ctr.spec().sideValueAt(placement.pos.rect())) < stackB.baseHeight + placement.pos.y)
        return Reason::MixedHeightInvalid;
    layout = BLayout(static_cast<uint32_t>(stack.jb));
    if (layout.uas.size() != stack.members.size() || layout.places.size() != stack.members.size())
        return Reason::MixedTopologyInvalid;
    for (size_t i = 0; i < stack.members.size(); ++i) {
        const SlotPath expected = SlotPath::of(2, static_cast<int32_t>(i));
        if (layout.uas[i].jue != stack.members[i] || !expected.qValid() || !(layout.places[i].jpath == expected))
            return Reason::MixedTopologyInvalid;
    }
    return Reason::None;
}

// The mixed block's units get their articles and sections, each with the
// section's receiver unit key: the base in the base section, topper and top
// in the topper's.
void giveMixedUnits(BLayout& layout, const CtrLoad& load, const TransitionForkCand& c, const ForkArticles& arts) {
    const auto give = [&](size_t slot, int32_t ja, int32_t section) {
        Ua& ua = layout.uas[slot];
        ua.ja = ja;
        ua.iSection = section;
        ua.mSectionRqe = stampOf(load, section);
    };
    give(0, arts.base, c.baseSection());
    give(1, arts.topper, c.topperSection());
    if (c.hasTop()) give(2, arts.top, c.topperSection());
}

// The block at the placeholder's id is the mixed block, its units the
// fork's articles in their sections.
Reason checkPlacedMixed(const BaMap& map, uint32_t phId, const TransitionStack& stack, const TransitionForkCand& c,
                        const ForkArticles& arts) {
    const Ba& placed = map.at(phId);
    if (placed.iib != phId || static_cast<int32_t>(placed.jb) != stack.jb ||
        static_cast<int32_t>(placed.layout.jb) != stack.jb)
        return Reason::MixedPlaceholderIdentityMismatch;
    const std::vector<std::pair<int32_t, int32_t>> want = {
        {c.baseSection(), arts.base}, {c.topperSection(), arts.topper}, {c.topperSection(), arts.top}};
    if (placed.layout.uas.size() != stack.members.size()) return Reason::RealizedPairMismatch;
    for (size_t i = 0; i < placed.layout.uas.size(); ++i)
        if (placed.layout.uas[i].iSection != want[i].first || placed.layout.uas[i].ja != want[i].second)
            return Reason::RealizedPairMismatch;
    return Reason::None;
}

// The deepest door-side edge of any block or flat list.
int16_t loadedLength(const BaMap& map, const FlatLists& flat) {
    int16_t lz = 0;
    for (const auto& [iib, ba] : map) lz = std::max(lz, ba.cPos().z1);
    for (const FlatItems& items : flat)
        if (!items.empty()) lz = std::max(lz, static_cast<int16_t>(flatItemsFootprint(items).z1));
    return lz;
}

// Pieces per section and article equal the request's (units x pieces per
// unit).
bool piecesMatchRequest(const BaMap& map, const SectionCounts& flatCounts, const SectionLists& requests) {
    const std::optional<SectionCounts> counts = countResult(map, flatCounts, requests.size());
    if (!counts) return false;
    for (size_t s = 0; s < requests.size(); ++s) {
        std::map<int32_t, int32_t> want;
        for (const auto& [ja, n] : requests[s])
            if (n != 0) want[static_cast<int32_t>(ja)] = n * gArtNcp(theArtMaster.at(static_cast<int32_t>(ja)));
        std::map<int32_t, int32_t> got;
        for (const auto& [ja, n] : (*counts)[s])
            if (n != 0) got[ja] = n;
        if (got != want) return false;
    }
    return true;
}

}  // namespace

int32_t TransitionFork::takeArticleOfE(JnMap& list, int32_t je) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->second <= 0) continue;
        const int32_t ja = static_cast<int32_t>(it->first);
        if (ja >= static_cast<int32_t>(theArtMaster.arts.size()) || theArtMaster.at(ja).je != je) continue;
        if (--it->second == 0) list.erase(it);
        return ja;
    }
    return -1;
}

bool TransitionFork::realize(CtrLoad& load, const SectionLists& requests, const TransitionForkEval& winner,
                             std::string& reason) {
    reason = "None";
    const TransitionForkCand& c = winner.cand;
    const auto reject = [&](Reason r) { return rejectRealize(c, r, reason); };
    if (load.baMap.empty()) return reject(Reason::NormalPlanMissing);
    if (c.border < 0 || static_cast<size_t>(c.border) + 1 >= requests.size())
        return reject(Reason::BaseArticleMissing);

    SectionLists req = requests;
    ForkArticles arts;
    if (const Reason r = takeForkArticles(c, req, arts); r != Reason::None) return reject(r);
    const size_t phIndex = static_cast<size_t>(c.border) + 1;
    const std::vector<Ska> planned = planWithPlaceholder(load.ctr, std::move(req), phIndex, arts.base);
    if (!sameFloorScore(planned, winner)) return reject(Reason::FloorPlanScoreChanged);
    uint32_t phId = 0;
    if (const Reason r = checkPlaceholder(planned, phIndex, c, arts.base, winner, phId); r != Reason::None)
        return reject(r);

    MergedPlan merged = mergeSections(planned, phIndex, c.baseSection(), requests.size());
    if (merged.map.size() != merged.plannedBlocks) return reject(Reason::CandidateKeyCollision);
    const auto phIt = merged.map.find(phId);
    if (phIt == merged.map.end()) return reject(Reason::PlaceholderMissingAfterReconstruction);

    // The placeholder block becomes the fork's stacked block.
    const DvFootprint placement = phIt->second.footprint;
    TransitionStack stack;
    BLayout layout;
    if (const Reason r = buildMixedLayout(load, c, placement, stack, layout); r != Reason::None) return reject(r);
    giveMixedUnits(layout, load, c, arts);
    Ba mixed(layout, placement);
    mixed.iib = phId;
    phIt->second = mixed;
    if (c.isHalfTop() && !splitHalfTop(merged.map, arts.top, c.topperSection(), stack.members[2], phId))
        return reject(Reason::SplitRemainderNotSingleTop);

    // The result is kept only when it is what was evaluated and requested.
    if (const Reason r = checkPlacedMixed(merged.map, phId, stack, c, arts); r != Reason::None) return reject(r);
    if (qBaMapOverlap(merged.map)) return reject(Reason::Overlap);
    if (loadedLength(merged.map, merged.flat) != winner.lzFork) return reject(Reason::FloorLengthChanged);
    if (!piecesMatchRequest(merged.map, merged.flatCounts, requests)) return reject(Reason::PerStopQuantityMismatch);
    load.baMap = std::move(merged.map);
    load.flatLists = std::move(merged.flat);
    return true;
}
