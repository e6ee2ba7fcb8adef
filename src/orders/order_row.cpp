/*
 * Fills an order line's article index and receiver key from the masters and derives its date
 * window and on-time score. deriveDates must run before otdOnDay, which reads the window and lead
 * time it sets.
 */
#include "orders/order_row.h"

#include <algorithm>

#include "load/rcv_master.h"
#include "masters/art_master.h"

void OrderRow::setArt(int32_t number, int32_t tabScope) {
    artNo = number;
    const int32_t found =
        tabScope != 0 ? theArtMaster.findByNameIdInTab(number, tabScope) : theArtMaster.findByArtNo(number);
    // A result outside 0..nArt-1 becomes -1, so ja is either -1 or a usable article index.
    ja = found >= 0 && found < theArtMaster.nArt ? found : -1;
}

void OrderRow::setRcv(const WStr& name, int32_t e, int32_t pm) {
    rcv = name;
    eRcv = e;
    pmCode = pm;
    bool qE = e != 0;
    // quav's STO stores take their pallets as the E receiver unless the
    // line's PM code is 2.
    if (qStoReceiver(name)) qE = pm != 2;
    rcvKey = RcvUnitKeys::make(name, qE);
}

void OrderRow::deriveDates() {
    leadTime = origDate - rcvDate;
    leadTimeCap = std::min(leadTime, 10);
    onTimeFrom = origDate - 1;
    onTimeTo = origDate + 1;
    if (needDspDate != 0 && needDspDate > origDate) onTimeTo = needDspDate;
    if (needDspDate != 0 && needDspDate < origDate) onTimeFrom = needDspDate;
}

float OrderRow::otdOnDay(int32_t day) const {
    if (rcvDate == 0) return 0.0f;
    if (onTimeFrom <= day && day <= onTimeTo) return 1.0f;
    const int32_t d = daysFromOrig(day);
    if (d > leadTimeCap) return 0.0f;
    // Reaching here needs d between 2 and leadTimeCap, so leadTime is positive. Example: origDate
    // 100, rcvDate 90 gives leadTime 10 and window 99..101; day 104 gives d 4 and score 0.6.
    return 1.0f - static_cast<float>(d) / static_cast<float>(leadTime);
}
