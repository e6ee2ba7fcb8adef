#pragma once
// Plan page ids: the 32-bit name of one page of the multi-day plan (a day's
// shipment, or a page that only moves stock into or out of the warehouse).
//
//   bits 16-31  day   day number (days since 1970-01-01), 0..65535
//   bits 12-15  kind  page kind 0..15
//   bits  0-11  n     number of the page within its day and kind, 0..4095
//
//   kind  role                              text (Chinese / English)
//   0     goods into the warehouse          "入" / "into"
//   1     goods out of the warehouse        "出" + (n + 1) / "out"
//   2     a day's shipment                  yymmdd + column letters of n
//   3     a day's shipment, variant         yymmdd + column letters of n + "*"
//   4     unit-quantity load page           "按货数装箱" / "unit-qty load"
//   5-15  other                             n in decimal
//
// The date text of day 0 is empty; column letters count from 0 = "A".
#include <cstdint>

#include "core/wstr.h"

using PageId = uint32_t;

inline constexpr int32_t kPageKindCount = 16;
inline constexpr int32_t kMaxPageNumber = 4095;

// day << 16 | kind << 12 | n. A day outside 0..65535, a kind outside 0..15
// or a number outside 0..4095 throws std::out_of_range: it would spill into
// the neighbouring field.
PageId makePageId(int32_t day, int32_t n, int32_t kind);
constexpr int32_t pageDay(PageId id) { return static_cast<int32_t>(id >> 16); }
constexpr int32_t pageKind(PageId id) { return static_cast<int32_t>((id >> 12) & 0xFu); }
constexpr int32_t pageNumber(PageId id) { return static_cast<int32_t>(id & 0xFFFu); }
// Kind 2 or 3: the low 16 bits minus 8192, as 16 bits unsigned, below 8192.
constexpr bool isDayShipmentPage(PageId id) { return static_cast<uint16_t>((id & 0xFFFFu) - 8192u) < 8192u; }
// The page's display text (table above) in the account's UI language.
WStr pageIdText(PageId id);
