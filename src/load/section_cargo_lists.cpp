/*
 * Builds the per-section cargo lists of a load's units and the piece counts per article and
 * consignment. sectionListsOfUas takes one of two paths. The order-cut path groups units by the
 * load's RP lists through CtrLoad::sectionOfUa. The plain path groups them by each unit's own
 * iSection. Both fill lists only through addUnit, so a list's counts always sum Ua::ncp over its
 * units.
 */
#include "load/section_cargo_lists.h"

#include <set>

#include "load/ctr_load.h"
#include "load/ua.h"

namespace {

// Counts and units change together: the unit's pieces go under its article, and the unit is kept
// in input order.
void addUnit(SectionCargoList& list, const Ua* ua) {
    list.counts[ua->ja] += ua->ncp();
    list.units.push_back(ua);
}

WStr sectionHeading(int32_t s, const WStr& receivers) {
    WStr label = u"分区" + sectionText(s);
    if (!receivers.empty()) label += u": " + receivers;
    return label;
}

std::vector<SectionCargoList> orderCutLists(const std::vector<const Ua*>& units, const CtrLoad& load) {
    // A section from sectionOfUa outside 0 to u-1, such as -1, sends the unit to the unassigned
    // list; the map keeps valid sections ascending.
    const auto u = static_cast<int32_t>(load.rpLists.size());
    std::map<int32_t, SectionCargoList> bySection;
    SectionCargoList unassigned;
    for (const Ua* ua : units) {
        const int32_t s = load.sectionOfUa(*ua);
        addUnit(s >= 0 && s < u ? bySection[s] : unassigned, ua);
    }
    // The heading without a numeral is used only when one valid section holds every unit; any
    // unassigned unit forces numbered headings.
    const bool single = bySection.size() == 1 && unassigned.units.empty();
    std::vector<SectionCargoList> out;
    for (auto& [s, list] : bySection) {
        const WStr keys = RcvUnitKeys::listText(load.rpLists[static_cast<size_t>(s)]);
        if (single) {
            list.label = keys.empty() ? WStr(u"无前后分区") : keys;
        } else {
            list.label = sectionHeading(s, keys);
        }
        out.push_back(std::move(list));
    }
    if (!unassigned.units.empty()) {
        unassigned.label = u"未分区";
        out.push_back(std::move(unassigned));
    }
    return out;
}

std::vector<SectionCargoList> plainLists(const std::vector<const Ua*>& units) {
    std::set<int32_t> sections;
    for (const Ua* ua : units) sections.insert(ua->iSection);
    const std::vector<RcvUnitKey> keys = boundRqes(units);
    // Fewer than two distinct iSection values, empty input included, give one list of all units.
    if (sections.size() < 2) {
        SectionCargoList list;
        list.label = keys.empty() ? WStr(u"无前后分区") : RcvUnitKeys::listText(keys);
        for (const Ua* ua : units) addUnit(list, ua);
        return {list};
    }
    std::vector<SectionCargoList> out;
    for (int32_t s : sections) {
        SectionCargoList list;
        for (const Ua* ua : units)
            if (ua->iSection == s) addUnit(list, ua);
        list.label = u"分区" + sectionText(s);
        // Each section's receivers come from boundRqes of that section's units alone; when no unit
        // at all has a bound receiver, the heading is the numeral only.
        if (!keys.empty()) list.label += u": " + RcvUnitKeys::listText(boundRqes(list.units));
        out.push_back(std::move(list));
    }
    return out;
}

}  // namespace

std::vector<SectionCargoList> sectionListsOfUas(const std::vector<const Ua*>& units, const CtrLoad* load) {
    if (load != nullptr && load->qOrderCut()) return orderCutLists(units, *load);
    return plainLists(units);
}

std::map<int32_t, std::map<WStr, int32_t>> articleConsignmentCounts(const std::vector<const Ua*>& units) {
    std::map<int32_t, std::map<WStr, int32_t>> out;
    for (const Ua* ua : units) {
        WStr key;
        if (ua->qUnbound()) {
            key = u"无订单";
        } else {
            key = ua->orderRow().csmNo;
            if (key.empty()) key = u"CsmNo空";
        }
        out[ua->ja][key] += ua->ncp();
    }
    return out;
}

std::vector<RcvUnitKey> boundRqes(const std::vector<const Ua*>& units) {
    // The std::set drops duplicates and sorts, so many units of one receiver give one key.
    std::set<RcvUnitKey> keys;
    // A bound row that names no receiver adds none: its key (-1) names no
    // receiver a heading could show.
    for (const Ua* ua : units)
        if (!ua->qUnbound() && ua->rqe() != kNoRcvUnitKey) keys.insert(ua->rqe());
    return {keys.begin(), keys.end()};
}
