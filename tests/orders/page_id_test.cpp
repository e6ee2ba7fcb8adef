/*
 * PageId packs a day number into the top 16 bits, a kind into the next 4 and a page number into
 * the low 12. makePageId refuses values that would spill into another field. These tests also
 * check that only kinds 2 and 3 count as day-shipment pages, and check the page texts for each
 * kind in the Chinese and English UI.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "config/account_profile.h"
#include "core/date.h"
#include "orders/page_id.h"
#include "support/scoped_state.h"

namespace {

const int32_t kDay = ymdDayOf(2026, 3, 5);  // 260305

TEST(PageId, HoldsDayKindAndNumberInTheirBits) {
    // Worked example: kDay << 16 | 2 << 12 | 5, so the bits hold the day, then kind 2, then number
    // 5.
    const PageId id = makePageId(kDay, 5, 2);
    EXPECT_EQ(id >> 16, static_cast<uint32_t>(kDay));
    EXPECT_EQ((id >> 12) & 0xF, 2u);
    EXPECT_EQ(id & 0xFFF, 5u);
    EXPECT_EQ(pageDay(id), kDay);
    EXPECT_EQ(pageKind(id), 2);
    EXPECT_EQ(pageNumber(id), 5);
    // The widest values stay in their fields.
    const PageId top = makePageId(65535, 4095, 15);
    EXPECT_EQ(top, 0xFFFFFFFFu);
    EXPECT_EQ(pageDay(top), 65535);
    EXPECT_EQ(pageKind(top), 15);
    EXPECT_EQ(pageNumber(top), 4095);
}

TEST(PageId, RefusesValuesThatWouldSpillIntoAnotherField) {
    // The allowed ranges are number 0 to 4095, kind 0 to 15 and day 0 to 65535; one step past
    // either end of a field throws.
    EXPECT_THROW(makePageId(kDay, 4096, 2), std::out_of_range);
    EXPECT_THROW(makePageId(kDay, -1, 2), std::out_of_range);
    EXPECT_THROW(makePageId(kDay, 0, 16), std::out_of_range);
    EXPECT_THROW(makePageId(65536, 0, 2), std::out_of_range);
    EXPECT_THROW(makePageId(-1, 0, 2), std::out_of_range);
}

TEST(PageId, DayShipmentPagesAreKindsTwoAndThree) {
    // Every kind is tried with the lowest, a small and the widest page number.
    for (int32_t kind = 0; kind < 16; ++kind)
        for (int32_t n : {0, 1, 4095})
            EXPECT_EQ(isDayShipmentPage(makePageId(kDay, n, kind)), kind == 2 || kind == 3) << kind << " " << n;
}

TEST(PageId, TextsByKindInBothLanguages) {
    // Restores chineseUi, which the loop changes for each case, when the test ends.
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    struct Case {
        int32_t day, n, kind;
        bool chinese;
        const char16_t* text;
    };
    // For kinds 2 and 3 the number becomes letters, 0 to A, 5 to F and 26 to AA, after the date
    // text, and kind 3 adds a star. Kind 1 in Chinese shows the number plus one. Kinds 5 and 15
    // show the plain number.
    const Case cases[] = {
        {kDay, 5, 2, false, u"260305F"},     {kDay, 5, 3, false, u"260305F*"},
        {kDay, 0, 2, true, u"260305A"},      {kDay, 26, 2, true, u"260305AA"},
        {0, 1, 2, false, u"B"},              // day 0 has no date text
        {kDay, 3, 0, true, u"入"},           {kDay, 3, 0, false, u"into"},
        {kDay, 5, 1, true, u"出6"},          {kDay, 5, 1, false, u"out"},
        {kDay, 0, 1, true, u"出1"},          {kDay, 7, 4, true, u"按货数装箱"},
        {kDay, 7, 4, false, u"unit-qty load"}, {kDay, 0, 5, false, u"0"},
        {kDay, 42, 15, true, u"42"},
    };
    for (const Case& c : cases) {
        theAccountProfile.chineseUi = c.chinese;
        EXPECT_EQ(pageIdText(makePageId(c.day, c.n, c.kind)), WStr(c.text))
            << c.kind << " " << c.n << " " << c.chinese;
    }
}

}  // namespace
