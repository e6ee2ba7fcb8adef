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
    // 1.
    if (load.baMap.empty()) return reject(Reason::NormalPlanMissing);
    const int32_t baseSection = c.baseSection();
    const int32_t topperSection = c.topperSection();
    if (c.border < 0 || static_cast<size_t>(c.border) + 1 >= requests.size())
        return reject(Reason::BaseArticleMissing);
    // 2.
    SectionLists req = requests;
    const int32_t jaBase = takeArticleOfE(req[static_cast<size_t>(baseSection)], c.jeBase);
    if (jaBase < 0) return reject(Reason::BaseArticleMissing);
    const int32_t jaTopper = takeArticleOfE(req[static_cast<size_t>(topperSection)], c.jeTopper);
    if (jaTopper < 0) return reject(Reason::TopperArticleMissing);
    int32_t jaTop = -1;
    if (c.hasTop()) {
        jaTop = takeArticleOfE(req[static_cast<size_t>(topperSection)], c.jeTop);
        if (jaTop < 0) return reject(Reason::TopArticleMissing);
        if (c.isHalfTop()) req[static_cast<size_t>(topperSection)][static_cast<uint32_t>(jaTop)] += 1;
    }
    // 3.
    const size_t phIndex = static_cast<size_t>(c.border) + 1;
    JnMap placeholderReq;
    placeholderReq[static_cast<uint32_t>(jaBase)] = 1;
    req.insert(req.begin() + static_cast<std::ptrdiff_t>(phIndex), placeholderReq);
    std::vector<JnVec> vecs;
    for (const JnMap& m : req) vecs.push_back(vecOf(m));
    const std::vector<Ska> planned = makeSkas(load.ctr, vecs);
    // 4.
    int32_t last = -1;
    for (int32_t j = static_cast<int32_t>(planned.size()) - 1; j >= 0 && last < 0; --j) {
        const Ska& s = planned[static_cast<size_t>(j)];
        bool items = false;
        for (const FlatItems& l : s.flatLists) items = items || !l.empty();
        if (!s.blocks.empty() || items) last = j;
    }
    if (last < 0) return reject(Reason::FloorPlanScoreChanged);
    FloorScore score;
    score.lz = forkFrontierDepth(planned[static_cast<size_t>(last)].ske.frame.to);
    for (const Ska& s : planned)
        for (const auto& [iib, ba] : s.blocks) {
            score.area += ba.cPos().rect().area();
            ++score.nBa;
        }
    if (score.lz != winner.lzFork || score.area != winner.areaFork || score.nBa != winner.nBaFork)
        return reject(Reason::FloorPlanScoreChanged);
    // 5.
    if (phIndex >= planned.size()) return reject(Reason::PlaceholderNotSingleBase);
    const BaMap& phBlocks = planned[phIndex].blocks;
    if (phBlocks.size() != 1 || planned[phIndex].ske.footprints.size() > 1 || !phBlocks.begin()->second.b().hasBase())
        return reject(Reason::PlaceholderNotSingleBase);
    // 6.
    const Ba& phBa = phBlocks.begin()->second;
    if (phBa.layout.uas.size() != 1 || phBa.layout.uas[0].ja != jaBase ||
        static_cast<int32_t>(phBa.layout.uas[0].je()) != c.jeBase)
        return reject(Reason::PlaceholderArticleMismatch);
    const uint32_t phId = phBa.iib;
    if (!(phBa.cPos().rect() == winner.placeholder)) return reject(Reason::PlaceholderMoved);
    // 7.
    BaMap map;
    FlatLists flat;
    SectionCounts flatCounts(requests.size());
    size_t plannedBlocks = 0;
    for (size_t j = 0; j < planned.size(); ++j) {
        const int32_t section = j < phIndex ? static_cast<int32_t>(j)
                                : j == phIndex ? baseSection
                                               : static_cast<int32_t>(j) - 1;
        BaMap blocks = planned[j].blocks;
        plannedBlocks += blocks.size();
        baMapSetSection(blocks, section);
        for (const auto& [iib, ba] : blocks) map.emplace(iib, ba);
        for (const FlatItems& items : planned[j].flatLists) {
            flat.push_back(items);
            for (const auto& [ja, n] : flatLoadNcpByJa(FlatLists{items}))
                flatCounts[static_cast<size_t>(section)][static_cast<int32_t>(ja)] += n;
        }
    }
    // 8, 9.
    if (map.size() != plannedBlocks) return reject(Reason::CandidateKeyCollision);
    const auto phIt = map.find(phId);
    if (phIt == map.end()) return reject(Reason::PlaceholderMissingAfterReconstruction);
    // 10.
    TransitionStack stack;
    if (!TransitionForkCand::buildStack(c, stack)) return reject(Reason::MixedTopologyInvalid);
    const DvFootprint placement = phIt->second.footprint;
    const B& stackB = theBMemo.at(static_cast<uint32_t>(stack.jb));
    if (!placementFits(stackB, placement) || !stack.orientSet.has(placement.orient))
        return reject(Reason::MixedSlotInvalid);
    if (static_cast<int32_t>(load.ctr.spec().sideValueAt(placement.pos.rect())) < stackB.baseHeight + placement.pos.y)
        return reject(Reason::MixedHeightInvalid);
    // 11.
    BLayout layout(static_cast<uint32_t>(stack.jb));
    if (layout.uas.size() != stack.members.size() || layout.places.size() != stack.members.size())
        return reject(Reason::MixedTopologyInvalid);
    for (size_t i = 0; i < stack.members.size(); ++i) {
        const SlotPath expected = SlotPath::of(2, static_cast<int32_t>(i));
        if (layout.uas[i].jue != stack.members[i] || !expected.qValid() || !(layout.places[i].jpath == expected))
            return reject(Reason::MixedTopologyInvalid);
    }
    // 12.
    const auto give = [&](size_t slot, int32_t ja, int32_t section) {
        Ua& ua = layout.uas[slot];
        ua.ja = ja;
        ua.iSection = section;
        ua.mSectionRqe = stampOf(load, section);
    };
    give(0, jaBase, baseSection);
    give(1, jaTopper, topperSection);
    if (c.hasTop()) give(2, jaTop, topperSection);
    Ba mixed(layout, placement);
    mixed.iib = phId;
    phIt->second = mixed;
    // 13.
    if (c.isHalfTop() &&
        !splitHalfTop(map, jaTop, topperSection, stack.members[2], phId))
        return reject(Reason::SplitRemainderNotSingleTop);
    // 14.
    const Ba& placed = map.at(phId);
    if (placed.iib != phId || static_cast<int32_t>(placed.jb) != stack.jb ||
        static_cast<int32_t>(placed.layout.jb) != stack.jb)
        return reject(Reason::MixedPlaceholderIdentityMismatch);
    const std::vector<std::pair<int32_t, int32_t>> want = {
        {baseSection, jaBase}, {topperSection, jaTopper}, {topperSection, jaTop}};
    if (placed.layout.uas.size() != stack.members.size()) return reject(Reason::RealizedPairMismatch);
    for (size_t i = 0; i < placed.layout.uas.size(); ++i)
        if (placed.layout.uas[i].iSection != want[i].first || placed.layout.uas[i].ja != want[i].second)
            return reject(Reason::RealizedPairMismatch);
    // 15.
    if (qBaMapOverlap(map)) return reject(Reason::Overlap);
    // 16.
    int16_t lz = 0;
    for (const auto& [iib, ba] : map) lz = std::max(lz, ba.cPos().z1);
    for (const FlatItems& items : flat)
        if (!items.empty()) lz = std::max(lz, static_cast<int16_t>(flatItemsFootprint(items).z1));
    if (lz != winner.lzFork) return reject(Reason::FloorLengthChanged);
    // 17. Pieces per section and article against the request (units x
    // pieces per unit).
    const std::optional<SectionCounts> counts = countResult(map, flatCounts, requests.size());
    if (!counts) return reject(Reason::PerStopQuantityMismatch);
    for (size_t s = 0; s < requests.size(); ++s) {
        std::map<int32_t, int32_t> want2;
        for (const auto& [ja, n] : requests[s])
            if (n != 0) want2[static_cast<int32_t>(ja)] = n * gArtNcp(theArtMaster.at(static_cast<int32_t>(ja)));
        std::map<int32_t, int32_t> got;
        for (const auto& [ja, n] : (*counts)[s])
            if (n != 0) got[ja] = n;
        if (got != want2) return reject(Reason::PerStopQuantityMismatch);
    }
    // 18.
    load.baMap = std::move(map);
    load.flatLists = std::move(flat);
    return true;
}
