#include "masterdata/milk_run_master.h"

#include <algorithm>
#include <stdexcept>

#include "config/account_profile.h"
#include "masters/route_match.h"

MilkRunMaster theMilkRunMaster;

namespace {

bool qMatches(const std::vector<WStr>& route, const std::vector<RcvUnitKey>& rps) {
    return routeMatchesUnits(route, rps, [](RcvUnitKey k) { return RcvUnitKeys::rcvName(k); });
}

}  // namespace

void MilkRunMaster::load() {
    if (theAccountProfile.isQuav)
        throw std::logic_error("the Milkrun sheet reader of the account quav is not part of this build");
    clear();
    if (theAccountProfile.isBenk || theAccountProfile.isGort) {
        addRoute(u"258-DT", u"319-DT");
        addRoute(u"015-DT", u"017-CDC");
    }
}

void MilkRunMaster::addRoute(const WStr& a, const WStr& b) { routes.push_back({a, b}); }

std::optional<int32_t> MilkRunMaster::findRoute(const std::vector<RcvUnitKey>& rps) const {
    if (rps.size() < 2) return std::nullopt;
    for (size_t i = 0; i < routes.size(); ++i) {
        if (qMatches(routes[i], rps)) return static_cast<int32_t>(i);
    }
    return std::nullopt;
}

std::vector<RpSequence> MilkRunMaster::sequencesFor(const std::vector<RcvUnitKey>& rps) const {
    std::vector<RpSequence> out;
    for (const std::vector<WStr>& route : routes) {
        if (!qMatches(route, rps)) continue;
        RpSequence sequence;
        for (const WStr& name : route) {
            for (Rp& section : RoutePoints::receiverSections(rps, name)) sequence.push_back(std::move(section));
        }
        if (std::find(out.begin(), out.end(), sequence) == out.end()) out.push_back(std::move(sequence));
    }
    return out;
}
