#include "selftest/order_edit_fixtures.h"

#include <stdexcept>

#include "core/date.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"

OrderRow makeDatedTestOrderRow(int32_t index, int32_t ja, int32_t pieces, RcvUnitKey key, int32_t day) {
    OrderRow r;
    r.iRow = static_cast<uint32_t>(index);
    r.sheetRow = index + 1;
    r.artNo = theArtMaster.at(ja).nArtNo;
    r.ja = ja;
    r.setRcv(RcvUnitKeys::rcvName(key), RcvUnitKeys::qE(key) ? 1 : 0, 0);
    r.qty = pieces;
    r.rcvDate = today();
    r.origDate = day;
    r.needDspDate = day;
    r.deriveDates();
    return r;
}

OrderRow makeTestOrderRow(int32_t row, int32_t ja, int32_t quantity, RcvUnitKey key) {
    return makeDatedTestOrderRow(row, ja, quantity, key, today() + 2 + row);
}

OrderRow makeDatedTestOrderRowUnits(int32_t index, int32_t ja, RcvUnitKey key, int32_t day) {
    return makeDatedTestOrderRow(index, ja, gArtNcp(theArtMaster.at(ja)), key, day);
}

int32_t orderFixtureRowIndex(const OrderSheet& sheet, int32_t sheetRow) {
    for (size_t i = 0; i < sheet.rows.size(); ++i)
        if (sheet.rows[i].sheetRow == sheetRow) return static_cast<int32_t>(i);
    throw std::runtime_error("Order fixture lost an input row after OrderSheet::Cook");
}

uint32_t makeTestBaForUa(CtrLoad& load, uint32_t iib, uint32_t jue, int32_t ja, int32_t s, OrderSheet* sheet,
                         int32_t row, int16_t x0, int16_t z0, int16_t y, RcvUnitKey stamp) {
    Ua ua(jue);
    ua.ja = ja;
    ua.iSection = s;
    if (row >= 0 && sheet != nullptr) {
        ua.bindOrderRow(sheet, row);
    } else {
        ua.mSectionRqe = stamp;
    }
    const uint32_t jd = static_cast<uint32_t>(theUeMaster.at(jue).u.jd);
    const D& d = theDMaster.get(jd);
    Ba ba = Ba::fromUa(ua, DvFootprint(jd, firstAllowedOrientation(d), Xzy(x0, z0, y)));
    ba.iib = iib;
    load.baMap[iib] = ba;
    return iib;
}

uint8_t firstAllowedOrientation(const D& d) {
    for (uint8_t o = 0; o < 6; ++o)
        if (d.orients.has(o)) return o;
    return 0;
}

Ba wholeUnitBlock(int32_t je, int16_t z) {
    const E& e = theEMaster.at(je);
    Ua unit(static_cast<uint32_t>(e.jueByVariant.at(gEFullVariant(e))));
    unit.qComplete = 1;
    unit.ja = 0;
    unit.iSection = 0;
    unit.setRowIndexUnbound(-1);
    const D& d = gED(e);
    return Ba::fromUa(unit, DvFootprint(static_cast<uint32_t>(d.jd), firstAllowedOrientation(d), Xzy{0, z, 0}));
}
