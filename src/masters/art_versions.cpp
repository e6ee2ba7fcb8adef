/*
 * Builds the report of saved G7/H7 shipment articles that differ from the catalog, and applies
 * saved specifications to one tab. artVersionReport reads the whole file through the passed reader
 * (tab 0). It keeps each named article that is missing from the catalog or for which the builder
 * returns text. Both apply entry points go through applySaved. It re-reads the file for the tab
 * and resolves every reported name (pairsOf) before touching theArtMaster, so a name that no
 * longer resolves leaves the master unchanged.
 */
#include "masters/art_versions.h"

#include <map>
#include <utility>

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/saved_current.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "solver/recipes/box_type.h"
#include "solver/stacks/d_master.h"

namespace {

const WStr kMissing = u"missing current masterdata";

enum class SavedKind { BoxTypes, Units };

// G7 profiles carry box types and H7 profiles carry units; applying the other kind is refused
// before the file is read.
bool editionCarried(SavedKind kind) {
    return kind == SavedKind::BoxTypes ? theAccountProfile.isG7 : theAccountProfile.isH7;
}

// The name of a current article as it is set against the saved name: the English full name,
// falling back to the short name when that is empty.
WStr currentNameOf(const Art& art) { return art.fullNameEn.empty() ? art.shortName : art.fullNameEn; }

// The saved articles of every reported name, with the catalog row of each
// (-1 when absent); false when a reported name is not in the file.
bool pairsOf(const WStr& path, const ArtVersionReport& report, int32_t tab, SavedArtReader reader,
             std::vector<std::pair<int32_t, Art>>& pairs) {
    // An empty report or tab 0 fails here, so applySaved reads nothing and changes nothing.
    if (report.entries.empty() || tab == 0) return false;
    std::vector<Art> saved;
    if (!reader(path, saved, tab)) return false;
    std::map<WStr, Art> byName;
    for (const Art& art : saved)
        if (!art.name.empty()) byName[art.name] = art;  // the later of equal names wins
    for (const ArtVersionEntry& entry : report.entries) {
        const auto it = byName.find(entry.savedName);
        if (it == byName.end()) return false;
        // Pairs follow report order, each holding the current catalog row (negative when absent)
        // and the saved article.
        pairs.emplace_back(theArtMaster.findCatalogByName(entry.savedName), it->second);
    }
    return true;
}

bool applySaved(SavedKind kind, const WStr& path, const ArtVersionReport& report, int32_t tab,
                SavedArtReader reader) {
    if (!editionCarried(kind)) return false;
    std::vector<std::pair<int32_t, Art>> pairs;
    if (!pairsOf(path, report, tab, reader, pairs)) return false;
    for (const auto& [current, saved] : pairs) {
        // A negative row means the catalog lacks the article, so a tab-scoped copy of the saved
        // one is added instead.
        if (current < 0) {
            if (kind == SavedKind::BoxTypes)
                theArtMaster.addSavedCopyT(saved, tab);
            else
                theArtMaster.addSavedCopy(saved, tab);
        } else if (kind == SavedKind::BoxTypes) {
            // The box type key comes from the saved article's jt. Weight counts as given when
            // either the saved article or that box type has a nonzero weight.
            const TKey key = tKeyOfT(theTMaster.at(static_cast<uint32_t>(saved.jt)));
            const bool hasWeight = saved.qWtGiven != 0 || key.weight != 0;
            theArtMaster.addWithBoxType(current, tab, key.l, key.w, key.h, key.weight, key.uprightOnly != 0,
                                        hasWeight);
        } else {
            // The footprint comes from the saved entry's d row; height, weight and capacity come
            // from its ey row. All are applied to the current catalog row as tab-local what-if
            // values.
            const E& e = theEMaster.at(saved.je);
            const OrientedFootprint fp = theDMaster.at(static_cast<uint32_t>(e.jd)).footprintKey();
            const Ey& ey = theEyMaster.at(e.jey);
            theArtMaster.mutateWhatIfE(current, tab, fp.l, fp.w, ey.height, ey.weight, ey.capacity);
        }
    }
    return !pairs.empty();
}

}  // namespace

ArtVersionReport artVersionReport(const WStr& path, SavedArtReader reader, ArtDiffBuilder builder) {
    ArtVersionReport report;
    // Neither edition: the report stays empty with anyDifference 0.
    if (!theAccountProfile.isG7 && !theAccountProfile.isH7) return report;
    std::vector<Art> saved;
    // Tab 0 asks the reader for the file's saved articles, not a tab's.
    if (!reader(path, saved, 0)) return report;
    for (const Art& art : saved) {
        if (art.name.empty()) continue;
        ArtVersionEntry entry;
        entry.savedName = art.name;
        const int32_t ja = theArtMaster.findCatalogByName(art.name);
        if (ja < 0) {
            entry.difference = kMissing;
            entry.differs = 1;
        } else {
            const Art& current = theArtMaster.at(ja);
            const WStr name = currentNameOf(current);
            // currentName is filled only when the catalog's name differs from the saved one;
            // otherwise it stays empty.
            if (name != art.name) entry.currentName = name;
            entry.difference = builder(art, current);
            entry.differs = entry.difference.empty() ? 0 : 1;
        }
        // Agreeing articles are dropped; the first kept entry sets anyDifference.
        if (entry.differs) {
            report.anyDifference = 1;
            report.entries.push_back(std::move(entry));
        }
    }
    return report;
}

bool applySavedBoxTypes(const WStr& path, const ArtVersionReport& report, int32_t tab, SavedArtReader reader) {
    return applySaved(SavedKind::BoxTypes, path, report, tab, reader);
}

bool applySavedUnits(const WStr& path, const ArtVersionReport& report, int32_t tab, SavedArtReader reader) {
    return applySaved(SavedKind::Units, path, report, tab, reader);
}

void appendFieldChangeI16(WStr& text, const WStr& name, int16_t saved, int16_t current) {
    appendSavedCurrent(text, name, intTextI16(saved, false, 1), intTextI16(current, false, 1));
}

void appendFieldChangeInt(WStr& text, const WStr& name, int32_t saved, int32_t current) {
    appendSavedCurrent(text, name, intTextI32(saved, false, 0), intTextI32(current, false, 0));
}
