/*
 * Implements the section-model fixtures over the article master and the order-edit fixtures: shape
 * articles come from BTopologyFixture::jaByJe, dated rows from makeDatedTestOrderRow, and the
 * one-add route cooks the light options built by testLightOptions.
 */
#include "selftest/section_model_fixtures.h"

#include <stdexcept>

#include "masters/art_master.h"
#include "selftest/order_edit_fixtures.h"

SectionModelArts::SectionModelArts(const BTopologyFixture& f)
    : base(BTopologyFixture::jaByJe(f.jeBase)), top(BTopologyFixture::jaByJe(f.jeTop)),
      split(BTopologyFixture::jaByJe(f.jeTopSplit)), asym(BTopologyFixture::jaByJe(f.jeTopSplitAsym)),
      tiny(BTopologyFixture::jaByJe(f.jeTiny)), alt(BTopologyFixture::jaByJe(f.jeTinyAlt)) {}

int32_t artPieces(int32_t ja) { return gArtNcp(theArtMaster.at(ja)); }

RcvUnitKey rcvKey(const char16_t* name, bool qE) { return RcvUnitKeys::make(name, qE); }

void fillDatedSheet(OrderSheet& sheet, const std::vector<DatedRowSpec>& rows) {
    // The sheet is reset first so no earlier rows remain; row i is made with index i, and refresh
    // runs once, after all rows are in.
    sheet = OrderSheet();
    for (size_t i = 0; i < rows.size(); ++i)
        sheet.rows.push_back(
            makeDatedTestOrderRow(static_cast<int32_t>(i), rows[i].ja, rows[i].pieces, rows[i].k, rows[i].day));
    sheet.refresh();
}

CtrLit testLightOptions(const std::vector<JnMap>& requests, const std::vector<int32_t>& scope) {
    CtrLit lit;
    lit.setRequests(requests);
    std::vector<uint32_t> arts;
    // Scope articles are converted to the unsigned ids that syncArticles takes, after the requests
    // are set.
    for (int32_t ja : scope) arts.push_back(static_cast<uint32_t>(ja));
    lit.syncArticles(arts);
    return lit;
}

bool cookOneAdd(CtrLoad& load, const SectionModelArts& a) {
    load.ctr.usableLength = 0;
    load.refreshAfterEdit();
    return load.CookCtrLit(testLightOptions(
        {JnMap{{static_cast<uint32_t>(a.base), artPieces(a.base)}, {static_cast<uint32_t>(a.top), artPieces(a.top)}}},
        {a.base, a.top, a.alt}));
}
