/*
 * Turns a Djk7 floor solution into the layout and placement request that side-avoid works on, and
 * repairs a failed solution from both dent sides. sideAvoidFix runs SideAvoid::fix on each side's
 * layout from djLayoutOf, rechecking candidate counts through qBrAppend with side codes from
 * sideCodesOf, and reconciles both section ends before it writes to the flatten entry.
 */
#include "solver/k7dpp/side_avoid_fix.h"

#include <algorithm>

#include "masters/ctr_spec_master.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/ldm.h"

DjLayout djLayoutOf(uint32_t ref, uint8_t dentSide) {
    Extraction x;
    // djk7Extract writes the chain's last frame bit back into flip; that value is not used here.
    uint8_t flip = dentSide;
    djk7Extract(x, ref, flip);
    return DjLayout{x.step.from,
                    x.step.fromFrame,
                    x.step.to,
                    x.step.toFrame,
                    std::move(x.footprints),
                    std::move(x.rowCounts),
                    std::move(x.sideGaps)};
}

QBrReq qBrReqOf(uint32_t ref) {
    const Frontier::Decoded d = djk7Decode(ref);
    QBrReq q;
    q.jCtrSpec = static_cast<int32_t>(d.jCtrSpec);
    q.dnc = d.list;
    // Without a composition the request carries no side codes.
    if (d.composition != nullptr) q.sideCodes.assign(d.composition->begin(), d.composition->end());
    return q;
}

std::vector<uint8_t> sideCodesOf(NoseDoorCounts counts) {
    std::vector<uint8_t> codes;
    if (counts == nullptr) return codes;
    // One code per pair of count entries; an odd last entry gets none. Example: nose 5 and door 70
    // give 3 << 6 | 63 = 255.
    for (size_t i = 0; 2 * i + 1 < counts->size(); ++i) {
        const uint32_t nose = std::min<uint32_t>(noseHits(counts, i), 3);
        const uint32_t door = std::min<uint32_t>(doorHits(counts, i), 63);
        codes.push_back(static_cast<uint8_t>(nose << 6 | door));
    }
    return codes;
}

std::optional<Profile> sideAvoidFix(EJK7& entry, EtoBBEntry& bb, uint32_t h, const QBrReq& request,
                                    const QBrResult& failure) {
    const CtrSpec& spec = theCtrSpecMaster.at(request.jCtrSpec);
    // The recheck ignores the footprints and asks the memo about the request's list with the
    // candidate's side codes.
    const BrRecheck recheck = [&](const std::vector<DvFootprint>&, NoseDoorCounts counts) {
        return theEtoBBMemo.qBrAppend(bb, QBrReq{request.jCtrSpec, request.dnc, sideCodesOf(counts)}).ok;
    };
    DjLayout layouts[2];
    SideAvoidFix fixes[2];
    for (uint8_t side = 0; side < 2; ++side) {
        layouts[side] = djLayoutOf(h, side);
        fixes[side] = SideAvoid::fix(spec, request.dnc, layouts[side], failure, recheck);
        // A failure on either side returns before anything is stored in entry.
        if (!fixes[side].ok) return std::nullopt;
    }
    const SectionEnd e0 = SideAvoid::sectionEnd(layouts[0], fixes[0].shifts, spec.lx);
    const SectionEnd e1 = SideAvoid::sectionEnd(layouts[1], fixes[1].shifts, spec.lx);
    const ReconciledEnds ends = SideAvoid::reconcileEnds(e0, e1, spec.lx, spec.lz);
    if (!ends.ok) return std::nullopt;
    fixes[0].end = ends.e0;
    fixes[1].end = ends.e1;
    entry.storedFixes[{h, 0}] = std::move(fixes[0]);
    entry.storedFixes[{h, 1}] = std::move(fixes[1]);
    return ends.e0.profile;
}
