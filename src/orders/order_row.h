#pragma once
// One line of an order worksheet, with the per-row arithmetic the order
// subsystem shares: the lead time and on-time window derived from the three
// dates, the on-time score of shipping the row on a day, and the value of a
// quantity. Days are day numbers (core/date.h); 0 means "not given".
//
// A default row has every number 0 and both texts empty, except ja, rcvKey,
// iRow, sheetRow and iExtra, which are -1. Main thread only.
#include <cstdint>

#include "core/wstr.h"
#include "load/rcv_unit_key.h"

struct OrderRow {
    uint64_t orderNo = 0;    // order number, low 48 bits
    uint16_t orderSeq = 0;   // line number within the order
    uint8_t qSynthetic = 0;  // synthetic order line
    int32_t artNo = 0;
    int32_t ja = -1;  // article index; -1 none
    WStr rcv;         // receiver code
    int32_t eRcv = 0;  // non-zero: the receiver's E variant
    int32_t pmCode = 0;
    RcvUnitKey rcvKey = kNoRcvUnitKey;
    int32_t qty = 0;          // pieces
    int32_t rcvDate = 0;      // day numbers; 0 when not given
    int32_t origDate = 0;     // planned dispatch date
    int32_t needDspDate = 0;  // needed dispatch date
    int32_t leadTime = 0;     // origDate - rcvDate, days
    int32_t leadTimeCap = 0;  // leadTime, at most 10
    int32_t onTimeFrom = 0;   // on-time window, first and last day
    int32_t onTimeTo = 0;
    int32_t unitPrice = 0;     // hundredths per piece
    uint32_t iRow = 0xFFFFFFFFu;  // index in the sheet's row list; -1 unset
    int32_t sheetRow = -1;        // worksheet row; -1 unset
    int32_t iExtra = -1;
    WStr csmNo;  // consolidated shipment number

    // Sets artNo and looks ja up: with a tab scope (not 0) the article of
    // that name id in the tab, falling back to the catalog; in scope 0 the
    // catalog article of that number. ja is -1 when the lookup finds nothing
    // or an index not below the article count.
    void setArt(int32_t artNo, int32_t tabScope);
    // Sets rcv, eRcv and pmCode, then rcvKey = the receiver's key (E variant
    // when eRcv is not 0; the receiver is added to theRcvMaster when new).
    // For the account quav the STO receivers "384-STO", "385-STO" and
    // "919-STO" take the E key exactly when pmCode is not 2.
    void setRcv(const WStr& rcv, int32_t eRcv, int32_t pmCode);
    // leadTime, leadTimeCap and the on-time window from the three dates. The
    // window is [origDate - 1, origDate + 1], stretched to needDspDate when
    // that is set and later (the end) or earlier (the start) than origDate.
    void deriveDates();
    // The on-time score of shipping on the day, in 32-bit floating point: 0
    // without rcvDate; 1 inside the window; 0 when |day - origDate| is above
    // leadTimeCap; else 1 - |day - origDate| / leadTime.
    float otdOnDay(int32_t day) const;
    // q x unitPrice in hundredths, in 64 bits.
    int64_t value(int32_t q) const { return int64_t{q} * unitPrice; }
    // needDspDate when set and later than origDate, else origDate.
    int32_t lastDay() const { return needDspDate != 0 && needDspDate > origDate ? needDspDate : origDate; }
    int32_t daysSinceRcv(int32_t day) const { return day - rcvDate; }
    int32_t daysFromOrig(int32_t day) const { return day > origDate ? day - origDate : origDate - day; }
    uint32_t rcvIndex() const { return RcvUnitKeys::rcvIndex(rcvKey); }
};
