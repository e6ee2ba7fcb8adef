#include "selftest/section_model_fixtures.h"

#include <optional>
#include <stdexcept>

#include "masters/art_master.h"
#include "selftest/order_edit_fixtures.h"
#include "shipment/shipment.h"
#include "solver/skeleton/ba_head.h"

SectionModelArts::SectionModelArts(const BTopologyFixture& f)
    : base(BTopologyFixture::jaByJe(f.jeBase)), top(BTopologyFixture::jaByJe(f.jeTop)),
      split(BTopologyFixture::jaByJe(f.jeTopSplit)), asym(BTopologyFixture::jaByJe(f.jeTopSplitAsym)),
      tiny(BTopologyFixture::jaByJe(f.jeTiny)), alt(BTopologyFixture::jaByJe(f.jeTinyAlt)) {}

int32_t artPieces(int32_t ja) { return gArtNcp(theArtMaster.at(ja)); }

RcvUnitKey rcvKey(const char16_t* name, bool qE) { return RcvUnitKeys::make(name, qE); }

void fillDatedSheet(OrderSheet& sheet, const std::vector<DatedRowSpec>& rows) {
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

void expectNextApplyOwnWarning(Shipment& shipment, uint32_t jue, int32_t n, int32_t q, const std::string& sentence) {
    CtrLoad& load = shipment.load;
    makeTestBaForUa(load, nextIib(), jue, n, 1, nullptr, -1, 3000, 0, 0);
    load.refreshAfterEdit();
    shipment.ApplyFk4Inputs(std::nullopt,
                            testLightOptions({JnMap{{static_cast<uint32_t>(q), 2 * artPieces(q)}}}, {q, n}), false,
                            true, true);
    const std::vector<StopWarning> want = {StopWarning{0, n, artPieces(n)}};
    if (shipment.load.takeStopWarnings() != want) throw std::runtime_error(sentence);
    if (!shipment.load.takeStopWarnings().empty())
        throw std::runtime_error("P1b R3 warning lifecycle: the next apply's warning must remain consume-once");
}
