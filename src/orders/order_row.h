#pragma once
// One line of an order worksheet.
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
};
