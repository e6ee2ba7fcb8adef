/*
 * Reads and writes a load through the data sheet of a shipment workbook. readFile opens the
 * workbook and picks the data sheet. It then reads into local copies the container, the saved
 * article or cargo specs for the edition, and the block payloads. Every stored section is checked,
 * and only then are the copies moved into the load, followed by the article scope and placement
 * levels being rebuilt. A throw before that point leaves the load's container, saved articles and
 * blocks as they were.
 */
#include "load/load_sheet.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "masterdata/saved_art_specs.h"
#include "masterdata/saved_cargo_sheets.h"
#include "masters/art_master.h"
#include "masters/art_quantities.h"
#include "masters/saved_ctr.h"
#include "solver/skeleton/ba_payload.h"
#include "solver/skeleton/global_resets.h"

namespace {

// Refuses the first unit whose stored section passes kSectionLimit.
void checkStoredSections(const BaMap& blocks, const WStr& path) {
    for (const auto& [id, ba] : blocks)
        for (const Ua& ua : ba.layout.uas)
            if (ua.iSection >= kSectionLimit) throwSectionOutOfRange(path, ua.iSection);
}

}  // namespace

void throwSectionOutOfRange(const WStr& path, int64_t value) {
    throw std::runtime_error("Section index out of range in " + wstrToUtf8(path) + ": " + std::to_string(value));
}

void selectDataSheet(Exl& book) {
    if (theAccountProfile.isH7) {
        // Every sheet is searched for "data" before "数草" is tried, and the first match of the
        // first name found wins.
        for (const WStr& name : {WStr(u"data"), WStr(u"数据")}) {
            const std::vector<int32_t> found = book.sheetsNamed(name);
            if (!found.empty()) {
                book.selectSheetIndex(found.front());
                return;
            }
        }
        // The index-1 fallback applies only with two or more sheets; otherwise H7 falls through to
        // the common lookup.
        if (book.sheetCount() > 1) {
            book.selectSheetIndex(1);
            return;
        }
    }
    book.selectSheet(u"data");
}

void CtrLoad::write(Exl& book, const std::map<int32_t, int32_t>& rowMap) const {
    book.selectSheetIndex(1);
    ctr.write(book, 0);
    writeBaMap(book, 1, 0, baMap, rowMap, this);
}

void CtrLoad::readFile(const WStr& path, int32_t tab) {
    Exl book(ExlRef(path, 0));
    // An unopenable workbook raises before anything in the load changes.
    if (!book.isOpen()) throw std::runtime_error("Shipment workbook does not open: " + wstrToUtf8(path));
    selectDataSheet(book);
    const AccountProfile& profile = theAccountProfile;

    // Reading starts from a copy of the current container, so the load's own container stays
    // untouched until the commit below.
    Ctr container = ctr;
    container.read(book, 0);
    if (profile.isH7) {
        std::vector<CtrRow> rows;
        if (readSavedCtrRows(path, rows) && !rows.empty()) container.setSpec(bindSavedCtrRow(rows.front()));
    }

    std::vector<Art> arts;
    if (profile.isUnitLoad) {
        // Saved articles join the global article master only for tab 0 and only when one of their
        // numbers is missing, and cookArticleDependents refreshes what depends on the master. This
        // global change remains even if the block read later raises.
        if (readSavedArtSpecs(path, arts) && tab == 0 && theArtMaster.hasMissingArtNo(arts)) {
            theArtMaster.addSavedArts(arts);
            cookArticleDependents();
        }
    } else if (profile.isH7) {
        readH7SavedCargoSpecs(path, arts);
    }

    // Re-selects the data sheet so the block payloads are read from it, whatever the earlier reads
    // left selected.
    selectDataSheet(book);
    BaMap blocks = readBaMap(book, 1, tab);
    checkStoredSections(blocks, path);

    ctr = std::move(container);
    savedArts = std::move(arts);
    baMap = std::move(blocks);
    // The article scope is rebuilt from the articles now loaded, and rebuildPvs runs only after
    // the blocks and scope are in place.
    const std::set<int32_t> loaded = loadedJaSet();
    articleScope = artJeListOf(std::vector<uint32_t>(loaded.begin(), loaded.end()));
    rebuildPvs();
}
