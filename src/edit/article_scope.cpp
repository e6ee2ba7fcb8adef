/*
 * Builds and changes the article scope of a load, the list that limits which articles the add
 * choices may offer. refreshArticleScope gathers loaded, requested, extra, order-sheet and catalog
 * articles, maps them to the tab and orders them. It and the other scope setters end through
 * endScopeChange: the add-unit and point flags are cleared, the selection's choices are refreshed
 * and every placement level's points are rebuilt. The file also syncs the light options to the
 * scope and loaded articles, and shifts units' section indices when sections are inserted or
 * removed.
 */
#include "edit/article_scope.h"

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/intern.h"
#include "masters/art_master.h"
#include "masters/art_quantities.h"
#include "orders/order_sheet.h"

// ja comes back unchanged for tab 0, an index outside the master, an article without a name key,
// or a tab lookup that returns -1.
int32_t tabLocalArticle(int32_t ja, int32_t tab) {
    if (tab == 0 || ja < 0 || ja >= theArtMaster.nArt) return ja;
    const int32_t key = theArtMaster.at(ja).nArtKey;
    if (key == kArtUnset) return ja;
    const int32_t local = theArtMaster.findByNameIdInTab(key, tab);
    return local == -1 ? ja : local;
}

// Both switches are tested before the index, so an out-of-range ja still passes when both are on.
bool passesFamilyFilter(int32_t ja, uint8_t qFilterMode, uint8_t qFilterTick) {
    if (qFilterMode && qFilterTick) return true;
    if (!qFilterMode && !qFilterTick) return false;
    if (ja < 0 || ja >= theArtMaster.nArt) return false;
    const Art& a = theArtMaster.at(ja);
    return qFilterMode ? a.qSetB != 0 : a.qSetA != 0;
}

namespace {

// The tab's catalog as the board shows it with both filter bytes on.
const std::vector<uint32_t>& tabCatalog(int32_t tab) {
    JacScope scope;
    scope.tab = tab;
    return *theArtMaster.effectiveJac(scope);
}

// What every change of the scope ends with: the add-unit and point flags
// cleared, the add choices of the selection refreshed and every placement
// level's points found again for the new scope.
void endScopeChange(CtrLoad& load) {
    load.uiState.qAddUnit = 0;
    load.uiState.qPvSelected = 0;
    load.refreshAddChoices();
    for (auto& [height, level] : load.uiState.pvSets) buildPvGrid(level, load.articleScope);
}

// The scope list, or none when the load has no list yet.
const std::vector<uint32_t>* scopeList(const CtrLoad& load) { return load.articleScope.arts; }

}  // namespace

void CtrLoad::refreshArticleScope(int32_t tab) {
    std::set<int32_t> s = loadedJaSet();
    // Search-first needs the setting and no order cut; it adds each requested article with a
    // positive count.
    const bool searchFirst = theSettings.ui.qAnbSearchFirst != 0 && !qOrderCut();
    if (searchFirst) {
        for (const CtrLitSection& section : ctrLit.sections)
            for (const auto& [ja, n] : section.requests)
                if (n > 0) s.insert(static_cast<int32_t>(ja));
    }
    // kept is copied before the extras join, so the family filter below spares only loaded or
    // requested articles.
    const std::set<int32_t> kept = s;  // loaded or requested
    s.insert(extraArticles.begin(), extraArticles.end());
    // In scope mode 0 the requested articles are written into extraArticles, so later refreshes
    // keep them even once they are no longer requested.
    if (searchFirst && scopeMode == 0) extraArticles = s;
    // Order-sheet rows join in mode 1, or in mode 0 when the source selector setting is 0; rows at
    // or past nArt are skipped.
    if (qOrderCut() && (scopeMode == 1 || (scopeMode == 0 && theSettings.ui.qAnbSourceSelector == 0))) {
        if (const std::optional<OrderSheet*> sheet = orderSheet(); sheet && *sheet) {
            for (uint32_t ja : (*sheet)->rowJa)
                if (static_cast<int64_t>(ja) < theArtMaster.nArt) s.insert(static_cast<int32_t>(ja));
        }
    }
    if (scopeMode == 2) {
        for (uint32_t ja : tabCatalog(tab)) s.insert(static_cast<int32_t>(ja));
    }
    if (searchFirst) {
        // erase returns the next element, so the iterator advances only when nothing was removed.
        for (auto it = s.begin(); it != s.end();) {
            if (!kept.count(*it) && !passesFamilyFilter(*it, qFilterMode, qFilterTick))
                it = s.erase(it);
            else
                ++it;
        }
    }

    std::set<uint32_t> local;
    // Two articles that map to the same local article collapse into one here.
    for (int32_t ja : s) local.insert(static_cast<uint32_t>(tabLocalArticle(ja, tab)));
    std::vector<uint32_t> list;
    list.reserve(local.size());
    // Tab 0 gives ascending order; other tabs give the catalog's order first, then the rest
    // ascending. For example, catalog [9,4] and local {4,7,9} give [9,4,7].
    if (tab == 0) {
        list.assign(local.begin(), local.end());
    } else {
        std::set<uint32_t> rest = local;
        for (uint32_t ja : tabCatalog(tab))
            if (rest.erase(ja)) list.push_back(ja);
        list.insert(list.end(), rest.begin(), rest.end());
    }
    articleScope = artJeListOf(list);
    endScopeChange(*this);
}

void CtrLoad::addScopeArticle(int32_t ja, int32_t tab) {
    extraArticles.insert(ja);
    refreshArticleScope(tab);
}

void CtrLoad::resetArticleScope(int32_t tab) {
    extraArticles.clear();
    scopeMode = 0;
    refreshArticleScope(tab);
}

void CtrLoad::setArticleScope(const std::vector<uint32_t>& arts) {
    // The scope is rebuilt only when gic of the list differs from the current list pointer; the
    // end-of-change refresh runs either way.
    if (gic(arts) != scopeList(*this)) articleScope = artJeListOf(arts);
    endScopeChange(*this);
}

void CtrLoad::rescopeArticlesToTab(int32_t tab) {
    const std::vector<uint32_t>* current = scopeList(*this);
    // Tab 0 or no list yet returns before the refresh, leaving the flags and choices as they were.
    if (tab == 0 || current == nullptr) return;
    std::vector<uint32_t> mapped;
    std::set<uint32_t> seen;
    for (uint32_t ja : *current) {
        const uint32_t local = static_cast<uint32_t>(tabLocalArticle(static_cast<int32_t>(ja), tab));
        // The first occurrence of each local article keeps its place, so the current order
        // survives and later duplicates are dropped.
        if (seen.insert(local).second) mapped.push_back(local);
    }
    if (gic(mapped) != current) articleScope = artJeListOf(mapped);
    endScopeChange(*this);
}

void CtrLoad::syncLightsToScope() {
    if (theAccountProfile.isG7 || theAccountProfile.isJ7) return;
    std::set<uint32_t> a;
    for (int32_t ja : loadedJaSet())
        if (ja >= 0) a.insert(static_cast<uint32_t>(ja));  // placeholder units light nothing
    if (const std::vector<uint32_t>* list = scopeList(*this)) a.insert(list->begin(), list->end());
    // Articles counted in any section set are lit too.
    for (const auto& [rp, counts] : sectionSets)
        for (const auto& [ja, n] : counts) a.insert(static_cast<uint32_t>(ja));
    ctrLit.syncArticles(std::vector<uint32_t>(a.begin(), a.end()));

    std::vector<JnMap> units = ctrLit.requestsBySection();
    // Under an order cut, the per-section requests are padded or cut to the number of rp lists.
    const size_t m = qOrderCut() ? rpLists.size() : units.size();
    units.resize(m);
    if (units.empty()) return;  // no section: nothing to light
    relightCtrLit(units);
}

int32_t CtrLoad::sectionCount() const {
    if (qOrderCut()) return static_cast<int32_t>(rpLists.size());
    // In 64 bits: a stored section of 2147483647 must not wrap to a negative
    // count; the count is held to the 32-bit range instead.
    int64_t n = ctrLit.sectionCount();
    // The count is the larger of the lit sections and one past the highest unit section; a section
    // of -1 is ignored. Two lit sections and a unit in section 4 give 5.
    for (const Ua* ua : allUas())
        if (ua->iSection != -1 && int64_t{ua->iSection} + 1 > n) n = int64_t{ua->iSection} + 1;
    return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

void CtrLoad::insertSection(uint32_t index) {
    if (qOrderCut()) return;
    const uint32_t former = static_cast<uint32_t>(sectionCount());
    ctrLit.insertSection(static_cast<int32_t>(index));
    // Inserting at or past the old last index shifts nothing. With 3 sections, index 1 moves units
    // in sections 1 and 2 up by one.
    if (index > former - 1u) return;
    for (Ua* ua : allUas())
        if (ua->iSection != -1 && static_cast<uint32_t>(ua->iSection) >= index) ++ua->iSection;
}

void CtrLoad::removeSection(uint32_t index) {
    if (qOrderCut()) return;
    const uint32_t former = static_cast<uint32_t>(sectionCount());
    ctrLit.eraseSection(static_cast<int32_t>(index));
    // Removing the last section shifts nothing. With 4 sections, removing 1 turns sections 2 and 3
    // into 1 and 2, and units in section 1 keep their index.
    if (index >= former - 1u) return;
    for (Ua* ua : allUas())
        if (ua->iSection != -1 && static_cast<uint32_t>(ua->iSection) > index) --ua->iSection;
}
