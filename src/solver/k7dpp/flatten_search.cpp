/*
 * Searches a section's blocks directly. flattenCandidates grows the admissible D lists level by
 * level from the E-to-B memo's candidates. flattenPick runs a block search on every Djk7 solution
 * of each candidate and keeps the lowest-standing realisation whose later sections still fit.
 * flattenKernel tries the block-search modes 2, 1 and 0 in that order, stopping at the first that
 * yields a Ske with a list. flattenMulti passes the sections through the kernel one by one on a
 * copy of the container, keeping floor area back for later sections and carrying the end flip,
 * seed and placed rectangles into the next section.
 */
#include "solver/k7dpp/flatten_search.h"

#include <algorithm>

#include "config/account_profile.h"
#include "core/id_count.h"
#include "core/jn_list.h"
#include "core/num_max.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "masters/row_plan_oracle.h"
#include "solver/blocks/br_place.h"
#include "solver/blocks/etob_memo.h"
#include "solver/blocks/etobb_memo.h"
#include "solver/blocks/side_avoid_geom.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/k7dpp/ldm.h"
#include "solver/k7dpp/side_avoid_fix.h"
#include "solver/stacks/d_master.h"

namespace {

// Mean base height and base units of the best realisation so far; the
// largest values while there is none.
struct PickScore {
    // Any realisation with mean height under 0x7FFF, or that height and fewer than kNumMax base
    // units, beats this starting score.
    int32_t g = 0x7FFF;
    int32_t f = kNumMax;
};

// Every later section laid in turn behind the solution still has a
// solution within the usable length.
bool laterSectionsFit(const Ctr& c, const Profile& solution, const std::vector<const JnList*>& later) {
    // The state behind the solution is rebuilt from the container type, bit 26 of the container's
    // seed (doorFirst) and the solution's own profile.
    Jjk7 seed = k7Seed(static_cast<uint32_t>(c.jCtrSpec), ((c.k7Seed >> 26) & 1) != 0, solution);
    for (const JnList* list : later) {
        if (list == nullptr || JnList::isEmpty(list)) continue;
        seed = ejk7(list, seed);
        // Fails on the first later section that leaves no solution or needs more than the usable
        // length.
        if (qK7Empty(seed) || k7LzMin(seed) > c.usableLength) return false;
    }
    return true;
}

bool searchBlocks(BrSearch& out, const FloorRequest& floor, const JnList* list, int32_t mode) {
    // Mode 2 uses the bottom-up search; every other mode is handed to brSearchPlace as it is.
    return mode == 2 ? brSearchPlaceBottomUp(out, floor, list) : brSearchPlace(out, floor, list, mode);
}

}  // namespace

const JnList* jdCountsOf(const JnList* list) {
    JnMap m;
    const std::vector<uint32_t>& ids = *JnList::ids(list);
    const std::vector<int32_t>& counts = *JnList::counts(list);
    for (size_t k = 0; k < ids.size(); ++k)
        m[static_cast<uint32_t>(theEMaster.get(static_cast<int32_t>(ids[k])).jd)] += counts[k];
    return JnList::fromMap(m);
}

std::vector<const JnList*> flattenCandidates(const Ctr& c, const JnList* list, int32_t reserve) {
    const JnList* m = jdCountsOf(list);
    // The area left for this section: the floor less what later sections keep back and the front
    // area of the seed state.
    const int32_t budget = c.floorArea - reserve - k7FrontArea(c.k7Seed);
    const Djk7FitContext fit{c.k7Seed, c.floorArea, c.usableLength};
    const EtoBEntry& e = theEtoBMemo.lookup(list, c.jCtrSpec);
    // The cheap tests first: the Djk7 step runs only for lists that pass them.
    const auto admissible = [&](const JnList* cand) {
        // isWithin against m keeps each candidate to no more units per D type than the section
        // has.
        return theDMaster.totalArea(cand) <= budget && JnList::isWithin(cand, m) && qDjk7Fits(fit, cand);
    };
    JnListSet accepted;
    JnListSet level;
    for (const JnList* cand : gJnListsByArea(e.cands))
        if (admissible(cand)) level.insert(cand);
    // Breadth-first growth: only admissible lists are expanded, and a successor that is already
    // accepted, including any list of the current level, is not visited again, so the loop ends
    // once no new admissible list appears.
    while (!level.empty()) {
        JnListSet next;
        for (const JnList* x : level) {
            const JnListSet more = EtoBMemo::successors(e, x);
            next.insert(more.begin(), more.end());
        }
        accepted.insert(level.begin(), level.end());
        JnListSet kept;
        for (const JnList* cand : next)
            if (accepted.count(cand) == 0 && admissible(cand)) kept.insert(cand);
        level = std::move(kept);
    }
    std::vector<const JnList*> out(accepted.begin(), accepted.end());
    theDMaster.sortByArea(out);
    return out;
}

Ske flattenPick(const Ctr& c, const JnList* list, const std::vector<const JnList*>& cands, int32_t mode,
                const FlattenContext& context) {
    const CtrSpec& spec = theCtrSpecMaster.at(c.jCtrSpec);
    PickScore best;
    Ske result;
    // Candidates run from the largest total area down; as only strict improvements are kept, the
    // earliest of equal scores, the larger list, wins.
    for (auto it = cands.rbegin(); it != cands.rend(); ++it) {
        const Jjk7 d = djk7(*it, c.k7Seed, spec.floorArea);
        if (d == kNoJjk7) continue;
        // Copied: the later sections' steps may grow the D table.
        const std::vector<Profile> solutions = k7Solutions(d);
        for (size_t s = 0; s < solutions.size(); ++s) {
            const Profile& p = solutions[s];
            // Cheap rejections before the block search: a deepest run beyond the usable length,
            // or, when area is reserved, a profile whose area eats into that reserve.
            if (SideAvoid::deepestRun(p) > c.usableLength) continue;
            if (context.reserve > 0 && c.floorArea - context.reserve < Profile::area(p)) continue;
            // Solution slot s of the D handle is addressed as d plus s.
            const uint32_t ref = d + static_cast<uint32_t>(s);
            const QBrReq q = qBrReqOf(ref);
            const FloorRequest floor{q.jCtrSpec, q.dnc, q.sideCodes};
            BrSearch search;
            if (!searchBlocks(search, floor, list, mode)) continue;
            Br b = search.bcList();
            if (b.bcs.empty() || !bcAllValid(b)) continue;
            const int32_t f = bcBaseUnits(b);
            const int32_t g = bcMeanHeight(b);
            // Continues only on strict improvement: lower mean height, or equal height and fewer
            // base units.
            if (!(g < best.g || (g == best.g && f < best.f))) continue;
            // laterSectionsFit interns stacked entries, so it runs only for solutions that would
            // improve the score.
            if (!laterSectionsFit(c, p, context.later)) continue;
            // For the quav account in mode 2, the blocks are replaced by a brSearchPlace run in
            // mode 2 when that succeeds; the score keeps the bottom-up figures.
            if (mode == 2 && theAccountProfile.isQuav) {
                BrSearch plain;
                if (brSearchPlace(plain, floor, list, 2)) b = plain.bcList();
            }
            Extraction x;
            // Each solution extracts from a fresh copy of the context's flip.
            uint8_t flip = context.flip;
            djk7Extract(x, ref, flip);
            if (lknOracleActive()) lknOracleCheckRealisation(x, ref, context.placed, context.dents);
            const std::optional<std::vector<BaHead>> heads = sectionBlocks(x.jCtrSpec, x.footprints, b);
            // Blocks that do not match the floor's DVs are no realisation.
            if (!heads) continue;
            result = Ske{};
            result.list = list;
            result.jCtrSpec = x.jCtrSpec;
            result.frame = x.step;
            result.footprints = std::move(x.footprints);
            result.placements = placementMapOf(*heads);
            // The score changes only once a realisation is recorded, so a rejected heads check
            // keeps the previous best.
            best = PickScore{g, f};
        }
    }
    return result;
}

Ske flattenKernel(const Ctr& c, const JnList* list, const FlattenContext& context) {
    const std::vector<const JnList*> cands = flattenCandidates(c, list, context.reserve);
    for (int32_t mode : {2, 1}) {
        Ske ske = flattenPick(c, list, cands, mode, context);
        // A mode succeeds when its Ske has a list; mode 0's result is returned even when it has
        // none.
        if (ske.list != nullptr) return ske;
    }
    return flattenPick(c, list, cands, 0, context);
}

Ske flattenOne(const Ctr& c, const JnList* list) {
    FlattenContext context;
    context.flip = flattenFlipFlag(c);
    if (lknOracleActive()) context.dents = dentRectList(c);
    return flattenKernel(c, list, context);
}

std::vector<Ske> flattenMulti(const Ctr& c, const std::vector<const JnList*>& lists) {
    Ctr copy = c;
    // The copy's floor area also counts the protrusion and dent rectangles, e.g. 200×100 plus
    // 300×50 adds 35,000; the caller's container stays as it was.
    if (c.qDent != 0)
        copy.floorArea += int32_t{c.dent.protrudeW} * c.dent.protrudeZ + int32_t{c.dent.dentW} * c.dent.dentZ;
    const size_t n = lists.size();
    const auto isEmpty = [](const JnList* list) { return list == nullptr || JnList::isEmpty(list); };
    // reserve[k]: the least floor area that sections k onward still need.
    std::vector<int32_t> reserve(n + 1, 0);
    // k runs from n-1 down to 1, since only reserve[i+1] is read. Each non-empty section adds the
    // area of the first list gJnListsByArea gives for it.
    for (size_t k = n; k-- > 1;) {
        reserve[k] = reserve[k + 1];
        if (isEmpty(lists[k])) continue;
        const EtoBBEntry& bb = theEtoBBMemo.lookup(lists[k], c.jCtrSpec);
        const std::vector<const JnList*> byArea = gJnListsByArea(bb.cands);
        // A later section without any candidate fails the whole load at once.
        if (byArea.empty()) return {};
        reserve[k] += theDMaster.totalArea(byArea.front());
    }
    const bool doorFirst = ((c.k7Seed >> 26) & 1) != 0;
    FlattenContext context;
    // Starts from the container's profileSide, not from flattenFlipFlag as flattenOne does.
    context.flip = c.profileSide;
    const bool oracle = lknOracleActive();
    if (oracle) context.dents = dentRectList(c);
    std::vector<Ske> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (isEmpty(lists[i])) {
            // An empty section gets a step from and to the first solution of the current seed,
            // with the flip unchanged on both ends.
            const Profile here = k7Solutions(copy.k7Seed).front();
            Ske empty;
            empty.jCtrSpec = c.jCtrSpec;
            empty.frame = ProfileStep(here, context.flip, here, context.flip);
            out.push_back(std::move(empty));
            continue;
        }
        context.later.assign(lists.begin() + static_cast<std::ptrdiff_t>(i) + 1, lists.end());
        context.reserve = reserve[i + 1];
        Ske s = flattenKernel(copy, lists[i], context);
        // A section that places no blocks makes the whole load fail with an empty result.
        if (s.placements.empty()) return {};
        context.flip = s.frame.toFrame;
        // The next seed is rebuilt from this section's end profile, so the next section starts
        // where this one stops.
        copy.k7Seed = k7Seed(static_cast<uint32_t>(c.jCtrSpec), doorFirst, s.frame.to);
        if (oracle)
            for (const auto& [iib, head] : s.placements) context.placed.push_back(head.footprint.rect());
        out.push_back(std::move(s));
    }
    return out;
}
