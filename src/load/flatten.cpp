/*
 * Regroups a load's units by their binding and lays them out again from scratch. bindingGroups
 * sums the pieces for each (section, article, row, request entry) key. qFlattenable asks that
 * every group come to whole units. flatten turns each section's pieces into units, gets one plan
 * per section from the search, and checks that every group's article appears in the planned blocks
 * before it unbinds and replaces the layout. It then hands the new units back to their groups.
 * setSectionSets stores the section sets and the article scope, and cookSectionSets trims the
 * counts until the container can start them, then cooks the lights.
 */
#include "load/flatten.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "core/debug_log.h"
#include "core/intern.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "load/realise.h"
#include "masters/art_master.h"
#include "masters/art_quantities.h"
#include "orders/order_cut.h"
#include "shipment/ctr_lit.h"
#include "solver/k7dpp/flatten_search.h"
#include "solver/skeleton/ska.h"

namespace {

// Reinterprets the bits, so -1 becomes the largest uint32_t; the keys and the ordering below rely
// on this.
uint32_t u32(int32_t v) { return static_cast<uint32_t>(v); }

// Index for index and without dropping zero counts, unlike unitsOf.
std::vector<JnMap> asJnMaps(const std::vector<std::map<int32_t, int32_t>>& maps) {
    std::vector<JnMap> out(maps.size());
    for (size_t s = 0; s < maps.size(); ++s)
        for (const auto& [ja, n] : maps[s]) out[s][u32(ja)] = n;
    return out;
}

// Pieces -> whole units of each article (integer division), zero counts
// left out.
JnMap unitsOf(const std::map<int32_t, int32_t>& pieces) {
    JnMap units;
    for (const auto& [ja, n] : pieces) {
        // Truncating division: for example, 7 pieces at 3 per unit give 2 units and the extra
        // piece is dropped.
        const int32_t u = n / ctrLitPiecesPerUnit(u32(ja));
        if (u != 0) units[u32(ja)] = u;
    }
    return units;
}

// The unit's complement: another partial unit of the same article and unit
// entry whose variant makes the full count with v's.
bool complements(const Ua& v, const Ua& w) {
    // A negative article never pairs, and the check runs before theArtMaster.at is reached with
    // it.
    if (w.ja != v.ja || w.je() != v.je() || v.ja < 0) return false;
    return w.variant() + v.variant() == gArtFullVariant(theArtMaster.at(v.ja));
}

}  // namespace

// Compared as unsigned, so a key part of -1 (no section, no row) sorts after every non-negative
// value.
bool BindingKey::operator<(const BindingKey& o) const {
    return std::make_tuple(u32(section), u32(ja), u32(row), rqe) <
           std::make_tuple(u32(o.section), u32(o.ja), u32(o.row), o.rqe);
}

std::map<BindingKey, int32_t> bindingGroups(const CtrLoad& load) {
    std::map<BindingKey, int32_t> groups;
    // The key carries the unit's mSectionRqe only while the unit is unbound, and kNoRcvUnitKey
    // otherwise, so bound units group by row alone.
    for (const Ua* ua : load.allUas()) {
        const BindingKey key{ua->qUnbound() ? ua->mSectionRqe : kNoRcvUnitKey, ua->rowIndex(), ua->ja,
                             load.sectionOfUa(*ua)};
        groups[key] += ua->ncp();
    }
    return groups;
}

bool CtrLoad::qFlattenable() const {
    const std::map<BindingKey, int32_t> groups = bindingGroups(*this);
    // A load with no units is not flattenable.
    if (groups.empty()) return false;
    for (const auto& [key, pieces] : groups)
        if (key.ja < 0 || pieces % ctrLitPiecesPerUnit(u32(key.ja)) != 0) return false;
    return true;
}

void CtrLoad::flatten() {
    const std::map<BindingKey, int32_t> groups = bindingGroups(*this);
    std::vector<std::map<int32_t, int32_t>> sections = requestsFromLayout();
    // Without an order cut, pieces with no section (-1) form one extra last section;
    // sectionOfGroup maps -1 to it.
    if (!qOrderCut()) {
        std::map<int32_t, int32_t> unsectioned;
        for (const auto& [key, pieces] : groups)
            if (key.section == -1) unsectioned[key.ja] += pieces;
        if (!unsectioned.empty()) sections.push_back(std::move(unsectioned));
    }
    std::vector<JnMap> units;
    std::vector<const JnList*> lists;
    for (const auto& s : sections) {
        units.push_back(unitsOf(s));
        lists.push_back(jeListOfJaMap(units.back()));
    }
    // The search lays out whatever it is given; a load whose container has
    // since become too low or too weak for its units stays as it is.
    if (!qCanStart(ctr, units)) {
        debugLog(u"CtrLoad::flatten refused: the container cannot hold the load's units");
        return;
    }
    std::vector<Ske> plans = flattenMulti(ctr, lists);
    // No plan at all leaves the load untouched.
    if (plans.empty()) return;
    std::vector<Ska> skas = makeSkaList(plans.size());
    // A section with no units keeps the default Ska from makeSkaList.
    for (size_t i = 0; i < plans.size() && i < units.size(); ++i)
        if (!units[i].empty()) skas[i] = Ska(std::move(plans[i]), JnVec::fromJnMap(units[i]));

    // The (section, article) pairs the new blocks will hold, as applySkas
    // numbers the sections: every group must find its units there before
    // anything of the load changes.
    const int32_t last = static_cast<int32_t>(sections.size()) - 1;
    auto sectionOfGroup = [last](const BindingKey& key) { return key.section == -1 ? last : key.section; };
    std::set<std::pair<int32_t, int32_t>> held;
    for (size_t i = 0; i < skas.size(); ++i)
        for (const auto& [iib, ba] : skas[i].blocks)
            for (const Ua& ua : ba.layout.uas) held.emplace(skas.size() == 1 ? 0 : static_cast<int32_t>(i), ua.ja);
    for (const auto& [key, pieces] : groups)
        if (!held.contains({sectionOfGroup(key), key.ja})) throwInvalidMapKey();

    unbindAll();
    applySkas(skas);

    // Built from the units that applySkas just laid out; each group takes its units from the back
    // of its (section, article) list.
    std::map<std::pair<int32_t, int32_t>, std::vector<Ua*>> pool;
    for (Ua* ua : allUas()) pool[{ua->iSection, ua->ja}].push_back(ua);
    OrderSheet* sheet = qOrderCut() ? orderCut->sheet : nullptr;
    for (const auto& [key, total] : groups) {
        const auto found = pool.find({sectionOfGroup(key), key.ja});
        // Gives the reference a target when the pool has no list, so the loop logs the group as
        // uncovered.
        std::vector<Ua*> empty;
        std::vector<Ua*>& list = found != pool.end() ? found->second : empty;
        auto assign = [&](Ua* u) {
            if (sheet != nullptr) {
                // With an order sheet, a group with a row binds to that sheet row and one without
                // stays unbound at -1; without a sheet, the row is only recorded as unbound.
                if (key.row != -1)
                    u->bindOrderRow(sheet, key.row);
                else
                    u->setRowIndexUnbound(-1);
            } else {
                u->setRowIndexUnbound(key.row);
            }
            u->iSection = key.section;
            u->mSectionRqe = key.rqe;
        };
        int32_t remaining = total;
        // Takes units until the group's pieces are used up, and stops early when the list runs
        // out.
        while (remaining > 0) {
            if (list.empty()) {
                debugLog(u"CtrLoad::flatten group uncovered: section=" + intText(key.section, false, 1) + u", ja=" +
                         intText(key.ja, false, 1) + u", row=" + intText(key.row, false, 1) + u", pieces=" +
                         intText(remaining, false, 1));
                break;
            }
            Ua* v = list.back();
            list.pop_back();
            assign(v);
            remaining -= v->ncp();
            // A partial unit takes its complement at once, so both halves of one unit share the
            // group's binding.
            if (v->qWhole()) continue;
            auto w = std::find_if(list.begin(), list.end(), [v](const Ua* u) { return complements(*v, *u); });
            if (w == list.end()) {
                debugLog(u"CtrLoad::flatten split unit without its complement: section=" +
                         intText(key.section, false, 1) + u", ja=" + intText(key.ja, false, 1) + u", row=" +
                         intText(key.row, false, 1) + u", pieces=" + intText(remaining, false, 1));
                break;
            }
            Ua* companion = *w;
            list.erase(w);
            assign(companion);
            remaining -= companion->ncp();
        }
    }

    // Requests are rebuilt from the new layout before the relight, the edit refresh and the scope
    // sync.
    ctrLit.setRequests(asJnMaps(requestsFromLayout()));
    ctrLit.qOk = true;
    ctrLit.relightAll();
    refreshAfterEdit();
    syncLightsToScope();
}

void CtrLoad::setSectionSets(const std::map<Rp, std::map<int32_t, int32_t>>& sets) {
    // Guards against self-assignment, so sectionSets itself may be passed.
    if (&sets != &sectionSets) sectionSets = sets;
    uiState.clear();
    std::set<uint32_t> present;
    for (const auto& [rp, arts] : sectionSets)
        for (const auto& [ja, n] : arts) present.insert(u32(ja));
    const std::vector<uint32_t> list(present.begin(), present.end());
    // The scope is rebuilt only when gic of the sorted, de-duplicated article list differs from
    // the current arts.
    if (articleScope.arts != gic(list)) articleScope = artJeListOf(list);
}

void CtrLoad::cookSectionSets() {
    size_t entries = 0;
    for (const auto& [rp, arts] : sectionSets) entries += arts.size();
    // At least one map per set: a set with no article still has a place.
    std::vector<JnMap> req(std::max(entries, sectionSets.size()));
    size_t i = 0;
    for (const auto& [rp, arts] : sectionSets) {
        for (const auto& [ja, count] : arts) {
            int32_t& n = req[i][u32(ja)];
            n = count;
            while (n > 0 && !qCanStart(ctr, req)) --n;
        }
        ++i;
    }
    std::vector<JnMap> pieces;
    for (const JnMap& m : req) {
        // Drops empty sets, counts trimmed to zero and unused maps.
        if (JnMap::allZero(m)) continue;
        JnMap p;
        for (const auto& [ja, n] : m) p[ja] = n * ctrLitPiecesPerUnit(ja);
        pieces.push_back(std::move(p));
    }
    ctrLit.setRequests(pieces);
    // Articles are synced only when the scope has an article list.
    if (articleScope.arts != nullptr) ctrLit.syncArticles(*articleScope.arts);
    CookCtrLit(ctrLit);
}
