/*
 * Packs a page's day, kind and number into one PageId and turns a PageId into its label text.
 * makePageId throws for any value outside its field's range.
 */
#include "orders/page_id.h"

#include <stdexcept>

#include "config/account_profile.h"
#include "core/date.h"
#include "core/text.h"

PageId makePageId(int32_t day, int32_t n, int32_t kind) {
    if (day < 0 || day > 0xFFFF) throw std::out_of_range("page day out of range");
    if (kind < 0 || kind >= kPageKindCount) throw std::out_of_range("page kind out of range");
    if (n < 0 || n > kMaxPageNumber) throw std::out_of_range("page number out of range");
    // Example: day 3, kind 2 and n 5 give 0x30000 | 0x2000 | 5 = 0x32005.
    return (static_cast<PageId>(day) << 16) | (static_cast<PageId>(kind) << 12) | static_cast<PageId>(n);
}

WStr pageIdText(PageId id) {
    const bool cn = theAccountProfile.chineseUi;
    const int32_t n = pageNumber(id);
    const int32_t day = pageDay(id);
    switch (pageKind(id)) {
        case 0:
            return cn ? u"入" : u"into";
        case 1:
            // Only the Chinese label carries the number, shown as n + 1.
            return cn ? u"出" + intText(n + 1, false, 1) : u"out";
        case 2:
        case 3: {
            // Day 0 gives no date prefix, only the column letters of n.
            WStr t = day == 0 ? WStr() : YMD::ofDay(day).yymmddText();
            t += excelColLetters(static_cast<uint32_t>(n));
            if (pageKind(id) == 3) t += u"*";
            return t;
        }
        case 4:
            return cn ? u"按货数装箱" : u"unit-qty load";
        default:
            return intText(n, false, 1);
    }
}
