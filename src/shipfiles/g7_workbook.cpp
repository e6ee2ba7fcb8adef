/*
 * Writes the G7 shipment workbook's load-plan sheet and then the other four sheets in a fixed
 * order. The load plan shows the shipment's title, container code, fill rate, volume and weight,
 * then one row per loaded article, sorted by name, with its box type's dimensions and its units
 * from ncpByJa. writeG7Sheets calls the sheet writers one after another, and the manifest writer
 * comes last.
 */
#include "shipfiles/g7_workbook.h"

#include <algorithm>
#include <vector>

#include "config/account_profile.h"
#include "core/text.h"
#include "drawing/summary_texts.h"
#include "masterdata/saved_cargo_sheets.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec.h"
#include "shipfiles/companion_sheets.h"
#include "shipfiles/file_manifest.h"
#include "shipfiles/g7_payload.h"
#include "shipfiles/sku_master.h"
#include "shipment/shipment.h"
#include "solver/recipes/box_type.h"
#include "workbook/exl.h"

namespace {

// The articles the load holds, by name (equal names keep their index order).
std::vector<int32_t> loadedArticlesByName(const CtrLoad& load) {
    std::vector<int32_t> articles;
    for (const auto& [ja, n] : ncpByJa(load)) articles.push_back(static_cast<int32_t>(ja));
    // The input follows ncpByJa's key order, so the stable sort keeps that order among equal
    // names.
    std::stable_sort(articles.begin(), articles.end(), lessArtByName);
    return articles;
}

}  // namespace

void writeG7LoadPlanSheet(Exl& book, const Shipment& shipment) {
    const bool zh = theAccountProfile.chineseUi;
    const CtrLoad& load = shipment.load;
    const WStr sheetName = zh ? u"货物清单" : u"Load Plan";
    book.selectSheet(sheetName);
    // The sheet is cleared so that a reused sheet keeps no rows from an earlier, longer plan.
    book.clearSheet();

    book.setText(0, 0, sheetName + u" " + shipment.title());
    book.setText(1, 0, zh ? u"柜型" : u"Container");
    const int32_t jRow = load.ctr.spec().jRow;
    if (jRow >= 0 && static_cast<uint32_t>(jRow) < theCtrMaster.count) book.setText(1, 1, theCtrMaster.row(jRow).id);
    book.setText(1, 3, zh ? u"体积率" : u"Fill Rate");
    book.setText(1, 4, pctText(load.volumeFillRate(false), 1, 1));
    book.setText(1, 6, zh ? u"货体积" : u"Volume");
    book.setText(1, 7, volumeRow(load, 0).value);
    book.setText(1, 9, zh ? u"货重" : u"Weight");
    book.setText(1, 10, weightRow(load, 0).value);
    book.setTextsFrom(3, 0,
                      zh ? std::vector<WStr>{u"序号", u"货名", u"长/mm", u"宽/mm", u"高/mm", u"数量"}
                         : std::vector<WStr>{u"No.", u"Cargo", u"Len/mm", u"W/mm", u"H/mm", u"Qty"});

    const JnMap counts = ncpByJa(load);
    int32_t row = 4;
    for (int32_t ja : loadedArticlesByName(load)) {
        const Art& art = theArtMaster.at(ja);
        // Data starts at row index 4, so row - 3 numbers the lines from 1.
        book.setInt(row, 0, row - 3);
        book.setText(row, 1, art.name);
        // An article whose box type index is outside theTMaster gets its row with blank
        // dimensions.
        if (art.jt >= 0 && static_cast<size_t>(art.jt) < theTMaster.size()) {
            const T& t = theTMaster.at(static_cast<uint32_t>(art.jt));
            book.setShort(row, 2, t.l);
            book.setShort(row, 3, t.w);
            book.setShort(row, 4, t.h);
        }
        // at() cannot miss here, because the articles were taken from the same ncpByJa map.
        book.setInt(row, 5, counts.at(static_cast<uint32_t>(ja)));
        ++row;
    }
}

void writeG7Sheets(Exl& book, Shipment& shipment) {
    const bool zh = theAccountProfile.chineseUi;
    writeG7LoadPlanSheet(book, shipment);
    writeG7DataSheet(book, shipment);
    book.selectSheet(zh ? u"货物规格" : u"artnos");
    std::vector<int32_t> articles;
    for (const auto& [ja, n] : ncpByJa(shipment.load)) articles.push_back(static_cast<int32_t>(ja));
    // The arts sheet is given only the loaded articles' indexes, with column 0 as the start.
    writeG7ArtsSheet(book, theArtMaster.arts, articles, 0, g7SavedCargoHeaders());
    writeLoadPlan3dSheet(book, shipment, true);
    // Runs last: the header comment says the manifest writer saves the workbook, so every sheet
    // must be written before it.
    writeG7ShipmentManifest(book, shipment);
}
