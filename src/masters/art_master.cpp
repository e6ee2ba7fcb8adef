/*
 * Holds the global article table and each article's derived values: unit entry and its ncp/nq
 * through theEMaster, box type through theTMaster, and volume and weight chosen by the account
 * profile. New rows take the next free key and their index as ja, then refresh() extends the
 * per-row cache vectors, registers the row in its unit entry's jas list and rebuilds the number,
 * name-id and tab-key indexes. Tab-local (what-if) rows are copies keyed by (key, tab); lookups
 * try a tab's row first and fall back to the catalog row of tab 0. The file also reads article
 * workbooks per profile and counts orphan rows for compaction.
 */
#include "masters/art_master.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "config/account_profile.h"
#include "core/intern.h"
#include "core/orientation.h"
#include "core/text.h"
#include "drawing/finish_family.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "core/debug_log.h"
#include "solver/recipes/box_type.h"
#include "core/id_list_ops.h"
#include "masterdata/article_sheets.h"
#include "masters/pallet_columns.h"
#include "shipfiles/sku_master.h"
#include "solver/stacks/d_master.h"
#include "workbook/exl.h"

ArtMaster theArtMaster;

namespace {

bool isG7() { return theAccountProfile.isG7; }

// All three sides are 1000 with every orientation allowed; resetT gives each row this box type.
int32_t defaultBoxType() { return static_cast<int32_t>(theTMaster.internSize(1000, 1000, 1000, kAllOrients)); }

int32_t boxTypeOf(int16_t l, int16_t w, int16_t h, int32_t weight, bool uprightOnly, bool hasWeight) {
    TKey key = tKeyOf(l, w, h, weight, uprightOnly);
    // hasWeight is set on the key after tKeyOf builds it, so it is part of what internTKey
    // receives.
    key.hasWeight = hasWeight ? 1 : 0;
    return static_cast<int32_t>(internTKey(key));
}

}  // namespace

// ---- Art -------------------------------------------------------------------------

void Art::setName(const WStr& text) {
    // Each of the five name fields ends up holding the same text.
    name = text;
    altName = name;
    fullNameEn = altName;
    shortName = fullNameEn;
    fullNameCn = shortName;
}

int32_t Art::setCatalogEntry(const WStr& text, int32_t unitEntry) {
    setName(text);
    je = unitEntry;
    return resetT();
}

int32_t Art::resetT() {
    qT = 0;
    jt = defaultBoxType();
    nCount = 1;
    return jt;
}

WStr Art::gDisplayName() const { return fullNameCn.empty() ? shortName : fullNameCn; }
WStr Art::gDisplayNameShortFirst() const { return shortName.empty() ? fullNameCn : shortName; }
WStr Art::codeTail4() const { return tail4(codeText); }

WStr Art::unitSplitText() const { return je == -1 ? WStr() : gUnitName(*this); }

std::map<std::pair<int32_t, int32_t>, WStr> Art::splitRatios() const {
    if (je == -1) return {};
    // Every part of the rule: "5+2" is the pair (5, 2), a single number n
    // such as "2" (a unit that splits into two equal halves) the pair (n, n).
    return splitSpecParts(gUnitName(*this));
}

// Mode 1 with an own weight uses wtOwn; otherwise a row without a unit entry takes its box type's
// weight and any other row takes its unit entry's weight.
int32_t Art::gWeight(int32_t mode) const {
    if (mode == 1 && qWtOwn) return wtOwn;
    if (je == -1) return gArtT(*this).weight;
    return gEWeight(gArtE(*this));
}

VolWt Art::gVolWt() const {
    const AccountProfile& p = theAccountProfile;
    const int32_t weight = p.artWeightMode == 1 && qWtOwn ? wtOwn : gWeight(p.artWeightMode);
    int64_t volume;
    if (p.artVolumeMode == 1 && qVolOwn)
        volume = volOwn;
    else if (je == -1)
        volume = gArtT(*this).volume;
    else
        volume = gArtE(*this).volNet;
    return VolWt(volume, weight);
}

int64_t Art::volumeForQty(int32_t quantity) const {
    if (je == -1) return int64_t{quantity} * gArtT(*this).volume;
    // volNet is per full unit, so the quantity is multiplied first and divided by ncp once; for
    // example, volNet 1200, ncp 12 and quantity 5 give 500.
    return int64_t{quantity} * gArtE(*this).volNet / gArtNcp(*this);
}

VolWt Art::volWt() const {
    const AccountProfile& p = theAccountProfile;
    int64_t volume;
    if (p.qOrderNetVol && qVolOwn)
        volume = volOwn;
    else if (je == -1)
        volume = gArtT(*this).volume;
    else
        volume = gArtE(*this).volNet;
    int32_t weight;
    if (p.qOrderGroWei && qWtOwn)
        weight = wtOwn;
    else
        weight = gWeight(0);
    return VolWt(volume, weight);
}

// Finds the step whose rounded share of ncp is exactly the given count. For example, ncp 12, nq 4
// and 6 pieces give step 2, and 5 pieces give 0. roundf rounds halves away from zero, so ncp 10,
// nq 4 and step 1 count 3 pieces.
uint8_t Art::variantStepFor(int32_t pieces) const {
    const Ey& ey = gArtEy(*this);
    const float ncp = static_cast<float>(gArtNcp(*this));
    for (uint8_t s : ey.variants.steps) {
        const float share = ncp * static_cast<float>(s) / static_cast<float>(ey.nq);
        if (static_cast<int32_t>(std::roundf(share)) == pieces) return s;
    }
    return 0;
}

int64_t Art::volNetFor(int32_t count) const { return int64_t{count} * gArtE(*this).volNet / gArtNcp(*this); }

void Art::markTabLocal(int32_t tab, int32_t base) {
    qTabLocal = 1;
    tabScope = tab;
    baseJa = base;
}

const E& gArtE(const Art& art) { return theEMaster.at(art.je); }
const D& gArtD(const Art& art) { return gED(gArtE(art)); }
const Ey& gArtEy(const Art& art) { return gEEy(gArtE(art)); }
const T& gArtT(const Art& art) { return theTMaster.at(static_cast<uint32_t>(art.jt)); }
uint8_t gArtFullVariant(const Art& art) { return gArtEy(art).nq; }
WStr gUnitName(const Art& art) { return gArtEy(art).name; }
// G7 counts every article in single pieces, whatever its unit entry says.
int32_t gArtNcp(const Art& art) { return isG7() ? 1 : gArtEy(art).ncp; }

// ---- ArtMaster -------------------------------------------------------------------

int32_t ArtMaster::nextKey() const {
    // Largest key in use plus one, at least 1; rows with the unset key are ignored, and an empty
    // table answers 1.
    int32_t top = 0;
    for (const Art& a : arts)
        if (a.nArtKey != kArtUnset) top = std::max(top, a.nArtKey);
    return std::max(1, top + 1);
}

int32_t ArtMaster::addCatalogArt(const WStr& name, int16_t l, int16_t w, int16_t h, int32_t weight,
                                 int32_t capacity) {
    Art a;
    a.nArtKey = nextKey();
    // ja is the current size, which is the row's index once append has added it.
    a.ja = static_cast<int32_t>(arts.size());
    a.je = theEMaster.internPiece(l, w, h, weight, capacity);
    a.setName(name);
    a.resetT();
    append(a);
    refresh();
    return a.ja;
}

int32_t ArtMaster::addWhatIfArt(const WStr& name, int16_t l, int16_t w, int16_t h, int32_t weight,
                                bool uprightOnly, bool hasWeight) {
    Art a;
    a.nArtKey = nextKey();
    a.ja = static_cast<int32_t>(arts.size());
    a.setName(name);
    a.qWtGiven = hasWeight ? 1 : 0;
    a.jt = boxTypeOf(l, w, h, weight, uprightOnly, hasWeight);
    append(a);
    refresh();
    return a.ja;
}

// Only rows past the previous count get cache entries and are entered in their unit entry's jas
// list here, so a row whose unit entry changes must go through rebindJe to keep those in step.
void ArtMaster::refresh() {
    const bool g7 = isG7();
    nArt = static_cast<int32_t>(arts.size());
    const auto old = static_cast<int32_t>(jttOfJa.size());
    if (nArt != old) {
        for (int32_t i = old; i < nArt; ++i) {
            const Art& a = arts[static_cast<size_t>(i)];
            jttOfJa.push_back(0);
            codeTexts.push_back(a.codeText);
            artNames.push_back(a.name);
            // A row without a unit entry (every G7 row) counts single pieces.
            const bool unit = !g7 && a.je != -1;
            ncpOfJa.push_back(unit ? gArtEy(a).ncp : 1);
            nqOfJa.push_back(unit ? gArtEy(a).nq : 1);
            jer.push_back(a.je);
            if (unit) theEMaster.at(a.je).jas.push_back(i);
            if (theAccountProfile.isUnitLoad && !a.fullNameEn.empty() &&
                finishFamilyOf(a.fullNameEn) == kFinishFamilyOthers)
                debugLog(u"[AutoColor] unclassified finish (family=others): " + a.name + u" | " + a.fullNameEn);
        }
        // Reset to zeros whenever the row count changes.
        zeroCounts.assign(static_cast<size_t>(nArt), 0);
    }
    // For G7, qwt is 1 when any live catalog row with a box type has a given weight or a positive
    // box weight.
    if (g7) {
        qwt = 0;
        for (int32_t i = 0; i < nArt; ++i) {
            const Art& a = arts[static_cast<size_t>(i)];
            if (a.qTabLocal || a.qDeleted || a.jt == -1) continue;
            if (a.qWtGiven || gArtT(a).weight > 0) {
                qwt = 1;
                break;
            }
        }
    }
    rebuildIndexes();
    // For J7 the active list is every row and is rebuilt only when the count changed; for other
    // profiles it is recomputed through effectiveJac on every refresh.
    if (theAccountProfile.isJ7) {
        if (nArt != old) mJac = gic(iotaList(static_cast<uint32_t>(nArt)));
    } else {
        mJac = effectiveJac(JacScope{});
    }
}

// Duplicate numbers or names go to the later row, since each assignment overwrites. Deleted rows
// still get their code and name caches updated, but they are left out of every index.
void ArtMaster::rebuildIndexes() {
    artNoIndex.clear();
    nameIds.clear();
    tabKeyIndex.clear();
    for (int32_t i = 0; i < nArt; ++i) {
        const Art& a = arts[static_cast<size_t>(i)];
        codeTexts[static_cast<size_t>(i)] = a.codeText;
        artNames[static_cast<size_t>(i)] = a.name;
        if (a.qDeleted) continue;
        // A row without a number (the unset marker) is not found by number.
        if (!a.qTabLocal && a.nArtNo != kArtUnset) artNoIndex[a.nArtNo] = i;
        if (a.nArtKey != kArtUnset && !a.name.empty()) {
            nameIds[a.name] = a.nArtKey;
            // Catalog rows are keyed with tab 0 and tab-local rows with their own tab.
            tabKeyIndex[makeArtTabKey(a.nArtKey, a.qTabLocal ? a.tabScope : 0)] = i;
        }
    }
}

void ArtMaster::clear() {
    arts.clear();
    nArt = 0;
    artNoIndex.clear();
    nameIds.clear();
    tabKeyIndex.clear();
    jttOfJa.clear();
    jer.clear();
    codeTexts.clear();
    artNames.clear();
    ncpOfJa.clear();
    nqOfJa.clear();
    mJac = nullptr;
    qwt = 0;
}

int32_t ArtMaster::findByArtNo(int32_t artNo) const {
    const auto it = artNoIndex.find(artNo);
    return it == artNoIndex.end() ? -1 : it->second;
}

int32_t ArtMaster::findByTabKey(ArtTabKey key) const {
    const auto it = tabKeyIndex.find(key);
    return it == tabKeyIndex.end() ? -1 : it->second;
}

int32_t ArtMaster::nameIdOf(const WStr& name) const {
    const auto it = nameIds.find(name);
    return it == nameIds.end() ? kArtUnset : it->second;
}

// Negative and unset keys answer -1 without a lookup.
int32_t ArtMaster::findCatalogByNameId(int32_t key) const {
    if (key < 0 || key == kArtUnset) return -1;
    return findByTabKey(makeArtTabKey(key, 0));
}

// For example, a key with rows in tab 0 and tab 3 answers the tab 3 row for tab 3 and the tab 0
// row for tab 5; tab 0 has no fallback.
int32_t ArtMaster::findByNameIdScoped(int32_t key, int32_t tab) const {
    if (key < 0 || key == kArtUnset) return -1;
    const int32_t own = findByTabKey(makeArtTabKey(key, tab));
    if (own != -1) return own;
    if (tab == 0) return -1;
    return findByTabKey(makeArtTabKey(key, 0));
}

// Tries the catalog lookup by name first, then the first row with that name that is neither
// tab-local nor deleted; when nothing matches it answers artNames.size().
int32_t ArtMaster::findByName(const WStr& name) const {
    const int32_t catalog = findCatalogByName(name);
    if (catalog != -1) return catalog;
    for (size_t i = 0; i < artNames.size(); ++i) {
        if (artNames[i] != name || static_cast<int32_t>(i) >= nArt) continue;
        const Art& a = arts[i];
        if (!a.qTabLocal && !a.qDeleted) return static_cast<int32_t>(i);
    }
    return static_cast<int32_t>(artNames.size());
}

// The first row with that code, or codeTexts.size() when there is none.
int32_t ArtMaster::indexOfCode(const WStr& code) const {
    const auto it = std::find(codeTexts.begin(), codeTexts.end(), code);
    return static_cast<int32_t>(it - codeTexts.begin());
}

const Art& ArtMaster::byCode(const WStr& code) const { return arts[static_cast<size_t>(indexOfCode(code))]; }

// Only the Forp profile filters: with both sets wanted every row passes, with neither set no row
// passes.
bool ArtMaster::passesFilter(int32_t ja, const JacScope& scope) const {
    if (!theAccountProfile.isForp) return true;
    const Art& a = at(ja);
    if (scope.qWantA && scope.qWantB) return true;
    if (scope.qWantA) return a.qSetA == 1;
    if (scope.qWantB) return a.qSetB == 1;
    return false;
}

// First pass: a keyed row counts only when it is its key's current catalog row, so older rows
// sharing the key drop out. In a tab, that key's tab row takes the catalog row's place in the
// list. Second pass: tab-local rows of that tab whose key has no catalog row are added. added
// keeps each row once, and the list is interned through gic.
const std::vector<uint32_t>* ArtMaster::effectiveJac(const JacScope& scope) const {
    std::vector<uint32_t> rows;
    std::vector<uint8_t> added(static_cast<size_t>(nArt), 0);
    const auto add = [&](int32_t c) {
        if (added[static_cast<size_t>(c)]) return;
        added[static_cast<size_t>(c)] = 1;
        rows.push_back(static_cast<uint32_t>(c));
    };
    for (int32_t i = 0; i < nArt; ++i) {
        const Art& a = at(i);
        if (a.qTabLocal || a.qDeleted) continue;
        int32_t c = i;
        if (a.nArtKey != kArtUnset) {
            if (findCatalogByNameId(a.nArtKey) != i) continue;
            if (scope.tab != 0) {
                c = findByNameIdScoped(a.nArtKey, scope.tab);
                if (c == -1) c = i;
            }
            // A tab row that replaces a catalog row is skipped when it is deleted.
            if (at(c).qDeleted) continue;
        }
        if (passesFilter(c, scope)) add(c);
    }
    if (scope.tab != 0) {
        for (int32_t j = 0; j < nArt; ++j) {
            const Art& a = at(j);
            if (!a.qTabLocal || a.nArtKey == kArtUnset || a.qDeleted || a.tabScope != scope.tab) continue;
            if (findByNameIdScoped(a.nArtKey, scope.tab) != j) continue;
            if (findByTabKey(makeArtTabKey(a.nArtKey, 0)) != -1) continue;
            if (passesFilter(j, scope)) add(j);
        }
    }
    const std::vector<uint32_t>* list = gic(rows);
    // Rows the scope must include are merged into the interned list.
    if (scope.mustIncludeJas) return unionInterned(*list, *scope.mustIncludeJas);
    return list;
}

bool ArtMaster::isCurrentCatalogRow(int32_t ja) const {
    const Art& a = at(ja);
    if (a.qTabLocal || a.qDeleted) return false;
    return a.nArtKey == kArtUnset || findByTabKey(makeArtTabKey(a.nArtKey, 0)) == ja;
}

// A tab-local row stays mapped only while the tab-key index still points at it for its key and
// tab; revertTabRow removes that entry.
bool ArtMaster::isActivelyMapped(int32_t ja) const {
    const Art& a = at(ja);
    return a.qTabLocal && a.nArtKey != kArtUnset && findByTabKey(makeArtTabKey(a.nArtKey, a.tabScope)) == ja;
}

// Skips codes already cached in codeTexts; it neither sets indexes nor calls refresh.
void ArtMaster::appendNewByCode(const std::vector<Art>& rows) {
    for (const Art& row : rows) {
        if (std::find(codeTexts.begin(), codeTexts.end(), row.codeText) != codeTexts.end()) continue;
        Art copy = row;
        copy.ja = static_cast<int32_t>(arts.size());
        arts.push_back(std::move(copy));
    }
}

void ArtMaster::readArticleWorkbook(std::vector<Art>& rows, const WStr& path) {
    readArticleWorkbook(rows, ExlRef(path, 0));
}

void ArtMaster::readArticleWorkbook(std::vector<Art>& rows, const ExlRef& ref) {
    const WStr& path = ref.path;
    Exl book(ref);
    if (!book.isOpen()) throw std::runtime_error("Article workbook does not open: " + wstrToUtf8(path));
    const std::vector<WStr> headers = book.getTexts(0, 0);
    const AccountProfile& p = theAccountProfile;
    // Read into copies and put them in place once the whole sheet has read.
    std::vector<Art> read = rows;
    SkuMaster skus;
    const bool withSkus = p.isJ7 && p.isTeql;
    // The unit-load profile is checked first, then J7, G7 and H7; any other profile leaves rows
    // unchanged.
    if (p.isUnitLoad) {
        findArtColumns(headers);
        readSplitPalletColumns(headers);
        readUnitLoadArtSheet(book, read);
    } else if (p.isJ7) {
        if (withSkus) skus.readSkus(book);
        findArtColumns(headers);
        readSplitPalletColumns(headers);
        readJ7SkusSheet(book, read);
    } else if (p.isG7) {
        readG7CargoSheet(book, read);
    } else if (p.isH7) {
        readH7UnitColumns(headers);
        readH7ArtSheet(book, read);
    }
    rows.swap(read);
    // The SKU master is replaced only for J7 with Teql, and only after the sheet has read fully.
    if (withSkus) theSkuMaster = std::move(skus);
}

bool ArtMaster::anyNewByCode(const std::vector<Art>& rows) const {
    return std::any_of(rows.begin(), rows.end(), [this](const Art& r) {
        return std::find(codeTexts.begin(), codeTexts.end(), r.codeText) == codeTexts.end();
    });
}

namespace {

std::set<WStr> heldNumbers(const std::vector<Art>& arts) {
    std::set<WStr> held;
    for (const Art& a : arts) held.insert(a.codeText);
    return held;
}

}  // namespace

bool ArtMaster::hasMissingArtNo(const std::vector<Art>& saved) const {
    const std::set<WStr> held = heldNumbers(arts);
    return std::any_of(saved.begin(), saved.end(), [&](const Art& a) { return !held.contains(a.codeText); });
}

// held grows with each insert, so a code repeated within saved is added only once; for example,
// codes A, B, A against a table holding B add one row. No refresh is run.
int32_t ArtMaster::addSavedArts(const std::vector<Art>& saved) {
    std::set<WStr> held = heldNumbers(arts);
    int32_t added = 0;
    for (const Art& a : saved) {
        if (!held.insert(a.codeText).second) continue;
        Art copy = a;
        copy.ja = static_cast<int32_t>(arts.size());
        arts.push_back(std::move(copy));
        ++added;
    }
    return added;
}

bool artVectorHasCode(const std::vector<Art>& rows, const WStr& code) {
    return std::any_of(rows.begin(), rows.end(), [&](const Art& r) { return r.codeText == code; });
}

// Estimates size from fixed per-entry costs: 8 bytes per number index entry, 36 per name id, 12
// per tab key, 4 per cached integer and 32 per cached string, plus the Art array.
int64_t ArtMaster::memoryBytes() const {
    int64_t bytes = static_cast<int64_t>(arts.size() * sizeof(Art));
    bytes += 8 * static_cast<int64_t>(artNoIndex.size()) + 36 * static_cast<int64_t>(nameIds.size()) +
             12 * static_cast<int64_t>(tabKeyIndex.size());
    bytes += 4 * static_cast<int64_t>(jttOfJa.size() + jer.size() + ncpOfJa.size() + nqOfJa.size() +
                                      zeroCounts.size());
    bytes += 32 * static_cast<int64_t>(codeTexts.size() + artNames.size());
    return bytes;
}

// ---- Tab-local rows and catalog edits ----------------------------------------------

void ArtMaster::rebindJe(int32_t ja, int32_t je) {
    Art& a = at(ja);
    // Rebinding to the same entry changes nothing.
    if (a.je == je) return;
    const bool g7 = isG7();
    // Outside G7 the row leaves its old unit entry's jas list and joins the new one's once, so
    // rowCounters sees current owners.
    if (!g7) {
        if (a.je != -1) {
            std::vector<int32_t>& old = theEMaster.at(a.je).jas;
            if (const auto it = std::find(old.begin(), old.end(), ja); it != old.end()) old.erase(it);
        }
        if (je != -1) {
            std::vector<int32_t>& now = theEMaster.at(je).jas;
            if (std::find(now.begin(), now.end(), ja) == now.end()) now.push_back(ja);
        }
    }
    a.je = je;
    jer[static_cast<size_t>(ja)] = je;
    // The ncp/nq caches follow the same rule as refresh: 1 for G7 or for a row without a unit
    // entry.
    if (g7 || je == -1) {
        ncpOfJa[static_cast<size_t>(ja)] = 1;
        nqOfJa[static_cast<size_t>(ja)] = 1;
    } else {
        const Ey& ey = gEEy(theEMaster.at(je));
        ncpOfJa[static_cast<size_t>(ja)] = ey.ncp;
        nqOfJa[static_cast<size_t>(ja)] = ey.nq;
    }
}

// Answers the existing row for the key and tab, or appends a tab-local copy. baseJa always points
// to the first catalog row, even when ja is itself a tab row.
int32_t ArtMaster::tabRowFor(int32_t ja, int32_t tab) {
    const ArtTabKey key = makeArtTabKey(at(ja).nArtKey, tab);
    if (const int32_t found = findByTabKey(key); found != -1) return found;
    Art copy = at(ja);
    copy.ja = static_cast<int32_t>(arts.size());
    copy.tabScope = tab;
    copy.baseJa = at(ja).qTabLocal && at(ja).baseJa != -1 ? at(ja).baseJa : ja;
    copy.qTabLocal = 1;
    append(copy);
    refresh();
    return copy.ja;
}

int32_t ArtMaster::mutateWhatIfE(int32_t ja, int32_t tab, int16_t l, int16_t w, int16_t h, int32_t weight,
                                 int32_t capacity) {
    const int32_t ja2 = tabRowFor(ja, tab);
    rebindJe(ja2, theEMaster.internPiece(l, w, h, weight, capacity));
    return ja2;
}

int32_t ArtMaster::addWithBoxType(int32_t ja, int32_t tab, int16_t l, int16_t w, int16_t h, int32_t weight,
                                  bool uprightOnly, bool hasWeight) {
    const int32_t ja2 = tabRowFor(ja, tab);
    at(ja2).jt = boxTypeOf(l, w, h, weight, uprightOnly, hasWeight);
    at(ja2).qWtGiven = hasWeight ? 1 : 0;
    refresh();
    return ja2;
}

bool ArtMaster::mutateCatalogE(int32_t ja, int16_t l, int16_t w, int16_t h, int32_t weight, int32_t capacity) {
    const int32_t je = theEMaster.internPiece(l, w, h, weight, capacity);
    // Returns false, with nothing changed, when the interned piece is the row's current unit
    // entry.
    if (at(ja).je == je) return false;
    rebindJe(ja, je);
    return true;
}

bool ArtMaster::mutateCatalogT(int32_t ja, int16_t l, int16_t w, int16_t h, int32_t weight, bool uprightOnly,
                               bool hasWeight) {
    const int32_t jt = boxTypeOf(l, w, h, weight, uprightOnly, hasWeight);
    const uint8_t given = hasWeight ? 1 : 0;
    // Returns false when both the box type and the given-weight flag are unchanged.
    if (at(ja).jt == jt && at(ja).qWtGiven == given) return false;
    at(ja).jt = jt;
    at(ja).qWtGiven = given;
    refresh();
    return true;
}

namespace {

// The catalog row of a what-if row, or -1.
int32_t catalogRowOfWhatIf(const ArtMaster& m, int32_t ja) {
    // Needs a key and a base row; answers that key's current catalog row, which may differ from
    // baseJa.
    const Art& a = m.at(ja);
    if (a.nArtKey == kArtUnset || a.baseJa == -1) return -1;
    const int32_t c = m.findCatalogByNameId(a.nArtKey);
    if (c == -1 || c >= m.nArt) return -1;
    return c;
}

}  // namespace

bool ArtMaster::promoteE(int32_t ja) {
    const int32_t c = catalogRowOfWhatIf(*this, ja);
    if (c == -1) return false;
    const Art& a = at(ja);
    const D& d = gArtD(a);
    const Ey& ey = gArtEy(a);
    // Re-interns the what-if row's piece from its base length and width and its unit height,
    // weight and capacity, so an identical entry leaves the catalog row alone.
    const int32_t je = theEMaster.internPiece(d.baseLength(), d.baseWidth(), ey.height, ey.weight, ey.capacity);
    if (at(c).je == je) return false;
    rebindJe(c, je);
    return true;
}

bool ArtMaster::promoteT(int32_t ja) {
    const int32_t c = catalogRowOfWhatIf(*this, ja);
    if (c == -1) return false;
    const Art& a = at(ja);
    const T& t = gArtT(a);
    // The key counts a weight when one was given or when the box weight is nonzero, but the
    // catalog row's flag copies the what-if row's qWtGiven.
    const bool hasWeight = a.qWtGiven || t.weight != 0;
    const int32_t jt = boxTypeOf(t.l, t.w, t.h, t.weight, t.gUprightOnly(), hasWeight);
    if (at(c).jt == jt && at(c).qWtGiven == a.qWtGiven) return false;
    const uint8_t given = a.qWtGiven;
    at(c).jt = jt;
    at(c).qWtGiven = given;
    refresh();
    return true;
}

namespace {

void copyNames(Art& to, const Art& from) {
    to.name = from.name;
    to.shortName = from.shortName;
    to.fullNameCn = from.fullNameCn;
    to.altName = from.altName;
    to.fullNameEn = from.fullNameEn;
}

}  // namespace

int32_t ArtMaster::addSavedCopy(const Art& row, int32_t tab) {
    int32_t k = nameIdOf(row.name);
    const bool unitLoad = theAccountProfile.isUnitLoad;
    // An unknown name takes the saved row's own key under the unit-load profile when it has one,
    // else a fresh key.
    if (k == kArtUnset) k = unitLoad && row.nArtKey != kArtUnset ? row.nArtKey : nextKey();
    // An existing row for this key and tab gets the saved names and unit entry, without refresh.
    if (const int32_t i = findByTabKey(makeArtTabKey(k, tab)); i != -1) {
        copyNames(at(i), row);
        rebindJe(i, row.je);
        return i;
    }
    Art copy = row;
    copy.ja = static_cast<int32_t>(arts.size());
    // Outside the unit-load profile the copy carries no number, so it never enters the number
    // index.
    copy.nArtNo = unitLoad ? row.nArtNo : kArtUnset;
    copy.nArtKey = k;
    copy.markTabLocal(tab, -1);
    append(copy);
    refresh();
    return copy.ja;
}

int32_t ArtMaster::addSavedCopyT(const Art& row, int32_t tab) {
    int32_t k = nameIdOf(row.name);
    if (k == kArtUnset) k = nextKey();
    if (const int32_t i = findByTabKey(makeArtTabKey(k, tab)); i != -1) {
        copyNames(at(i), row);
        at(i).jt = row.jt;
        at(i).qWtGiven = row.qWtGiven;
        refresh();
        return i;
    }
    Art copy = row;
    copy.ja = static_cast<int32_t>(arts.size());
    copy.nArtNo = kArtUnset;
    copy.nArtKey = k;
    copy.markTabLocal(tab, -1);
    append(copy);
    refresh();
    return copy.ja;
}

int32_t ArtMaster::copyIntoTabRow(int32_t ja, int32_t tab, const Art& row) {
    const int32_t ja2 = tabRowFor(ja, tab);
    // Everything is overwritten by row except identity, scope and unit entry. The old je is kept
    // so that rebindJe then moves the row from its old entry's jas list to the payload's. No
    // refresh runs here; applyTabLocalPayload does that.
    const Art kept = at(ja2);
    Art& a = at(ja2);
    a = row;
    a.ja = ja2;
    a.jtt = -1;
    a.nArtKey = kept.nArtKey;
    a.nArtNo = kept.nArtNo;
    a.tabScope = kept.tabScope;
    a.baseJa = kept.baseJa;
    a.je = kept.je;
    a.qTabLocal = 1;
    a.qDeleted = 0;
    // An empty name is replaced by the article number text.
    if (a.name.empty()) a.name = a.codeText;
    rebindJe(ja2, row.je);
    return ja2;
}

int32_t ArtMaster::applyTabLocalPayload(int32_t ja, int32_t tab, const Art& payload) {
    const int32_t ja2 = copyIntoTabRow(ja, tab, payload);
    refresh();
    return ja2;
}

// Removes only the index entry, and only when it points at this row; the row stays in arts, and
// the rebuildIndexes run by the next refresh enters it again unless it is deleted.
bool ArtMaster::revertTabRow(int32_t ja) {
    const Art& a = at(ja);
    const ArtTabKey key = makeArtTabKey(a.nArtKey, a.tabScope);
    const auto it = tabKeyIndex.find(key);
    if (it == tabKeyIndex.end() || it->second != ja) return false;
    tabKeyIndex.erase(it);
    return true;
}

bool ArtMaster::softDelete(int32_t ja) {
    // Always returns true; the row stays in arts and only drops out of the indexes and lists.
    at(ja).qDeleted = 1;
    refresh();
    return true;
}

ArtRowCounters ArtMaster::rowCounters() const {
    ArtRowCounters c;
    for (int32_t i = 0; i < nArt; ++i) {
        if (!at(i).qTabLocal) continue;
        // Every tab-local row counts as what-if; those whose index entry no longer points at them
        // are also counted as orphans.
        ++c.whatIfRows;
        if (!isActivelyMapped(i)) ++c.orphanWhatIfRows;
    }
    c.eRows = static_cast<uint32_t>(theEMaster.count());
    // G7 keeps no jas lists, so orphan unit entries are not counted.
    if (isG7()) return c;
    const auto live = [this](int32_t ja) {
        if (ja < 0 || ja >= nArt) return false;
        const Art& a = at(ja);
        if (a.qTabLocal) return isActivelyMapped(ja);
        return !a.qDeleted && isCurrentCatalogRow(ja);
    };
    // A unit entry is an orphan when none of its rows is a live catalog row or a still-mapped tab
    // row.
    for (const E& e : theEMaster.es)
        if (std::none_of(e.jas.begin(), e.jas.end(), live)) ++c.orphanERows;
    return c;
}

CompactionCheck compactionCheck(const ArtRowCounters& counters, uint32_t baseline) {
    CompactionCheck check;
    // Sixty-four orphan unit entries request compaction.
    check.orphanTrigger = counters.orphanERows >= 64;
    // Growth needs at least 128 more entries and at least 25% more than the baseline: baseline 500
    // triggers at 628, baseline 1000 at 1250, baseline 0 never.
    check.growthTrigger = baseline != 0 && uint64_t{counters.eRows} >= uint64_t{baseline} + 128 &&
                          4 * uint64_t{counters.eRows} >= 5 * uint64_t{baseline};
    check.request = check.orphanTrigger || check.growthTrigger;
    return check;
}

std::map<int32_t, uint8_t> ArtMaster::variantForBalance(const JnMap& remaining) const {
    std::map<int32_t, uint8_t> out;
    for (const auto& [ja, pieces] : remaining) {
        const Art& a = at(static_cast<int32_t>(ja));
        const int32_t ncp = gArtNcp(a);
        // The remainder is capped at one full unit; for example, ncp 12, nq 4 and 7 pieces left
        // give step 2 (6 pieces), while 20 left give step 4.
        const int32_t allowed = std::min(ncp, pieces);
        const Ey& ey = gArtEy(a);
        uint8_t best = 0;
        // The largest step whose piece count (ncp x step / nq, rounded in
        // 32-bit floating point) the remainder covers.
        for (uint8_t s : ey.variants.steps) {
            const float share = static_cast<float>(ncp) * static_cast<float>(s) / static_cast<float>(ey.nq);
            if (static_cast<int32_t>(std::roundf(share)) <= allowed && s > best) best = s;
        }
        // A remainder of zero or less always maps to step 0.
        out[static_cast<int32_t>(ja)] = allowed > 0 ? best : 0;
    }
    return out;
}
