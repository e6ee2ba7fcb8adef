/*
 * Builds Ska values from floor skeletons and answers the container feasibility questions. Requests
 * arrive as article units and are turned into unit-type lists by jaToJeVec and jeListOfJaMap
 * before the floor code sees them. The fill instead receives pieces from jaPiecesVec. makeSkas
 * chooses between the single-section floor route and the joint flatten by the number of sections.
 */
#include "solver/skeleton/ska.h"

#include <utility>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/debug_log.h"
#include "core/jn_list.h"
#include "core/std_errors.h"
#include "masters/art_quantities.h"
#include "solver/rows/handoff.h"

namespace {

// A skeleton without list reads as the empty list in the log.
WStr listText(const JnList* list) { return JnList::text(list != nullptr ? list : JnList::empty()); }

}  // namespace

Ska::Ska(Ske&& skeleton, const JnVec& requests) {
    const JnList* reqJ = JnList::fromVec(jaToJeVec(requests));
    if (!JnList::equals(reqJ, skeleton.list))
        debugLog(u"Ska::Ska Ske enc mismatch, req=" + listText(reqJ) + u", ske=" + listText(skeleton.list));
    ske = std::move(skeleton);
    // Clearing the moved-from placements leaves the caller's Ske with an empty map, whatever the
    // move left behind.
    skeleton.placements.clear();
    // Blocks come from the skeleton's placements, so the skeleton, not the requests, decides which
    // blocks exist.
    blocks = baMapFromHeaders(ske.placements);
    JnVec pieces = jaPiecesVec(requests);
    fill(pieces, blocks);
}

Ska makeSka(const Ctr& c, const JnVec& requests, bool tryFlatten) {
    // The weight test runs before floorSke, so a container without weight room never has a floor
    // planned.
    if (ctrWeightLimit(c) <= 0) return Ska();
    return Ska(floorSke(c, JnList::fromVec(jaToJeVec(requests)), tryFlatten), requests);
}

std::vector<Ska> makeSkas(const Ctr& c, const std::vector<JnVec>& sections) {
    std::vector<Ska> out;
    // An empty sections vector takes the flatten path.
    if (sections.size() == 1) {
        out.push_back(makeSka(c, sections.front(), false));
        return out;
    }
    std::vector<Ske> skes = flattenSections(c, jeListsOfSections(sections));
    out.reserve(skes.size());
    for (size_t i = 0; i < skes.size(); ++i) out.emplace_back(std::move(skes[i]), vectorAt(sections, i));
    return out;
}

bool qCanStart(const Ctr& c, const std::vector<JnMap>& sections) {
    const std::vector<JnVec> vecs = JnList::toJnVecs(sections);
    if (JnVec::allZeroAll(vecs)) return true;
    // The limit is widened to int64, and the weight follows the account's article weight mode;
    // both are checked before any floor work.
    if (int64_t{ctrWeightLimit(c)} < gJnVecsWeight(vecs, theAccountProfile.artWeightMode)) return false;
    std::vector<const JnList*> lists;
    lists.reserve(sections.size());
    for (const JnMap& section : sections) lists.push_back(jeListOfJaMap(section));
    return qFitsSections(c, lists);
}

bool qCanHold(const Ctr& c, const JnMap& requests) {
    if (requests.empty()) return true;
    const JnList* s = jeListOfJaMap(requests);
    // The N3 route is tried only when the setting is on and the list is non-empty; if that route
    // is infeasible, the plain fit test decides.
    if (theSettings.qN3 && !JnList::isEmpty(s) && qN3Feasible(c, s)) return true;
    return qFitsList(c, s);
}
