#include "runs/human_anchor.h"

#include <gtest/gtest.h>

#include <vector>

#include "orders/order_sheet_fixture.h"
#include "config/account_profile.h"
#include "orders/order_sheet.h"
#include "runs/anchor_compare.h"

namespace {

using orderfix::article;
using orderfix::build;
using orderfix::row;

constexpr int64_t kUnit = 1350000000;  // a fixture unit, mm³

// One route point k with rows on days 1 to 3 (A 2 units, B 1 unit, A 3
// units) and another route point with a row on day 4; the container takes
// everything offered, so the dates alone decide what is taken.
class DateOrigQuantities : public MastersTest {
protected:
    void SetUp() override {
        theAccountProfile.artVolumeMode = 0;
        a_ = static_cast<uint32_t>(article(u"10000001", 1));
        b_ = static_cast<uint32_t>(article(u"10000002", 1));
        k_ = RcvUnitKeys::make(u"236-STO", false);
        other_ = RcvUnitKeys::make(u"639-STO", false);
        build(sheet_, {row(static_cast<int32_t>(a_), k_, 2, day(1)), row(static_cast<int32_t>(b_), k_, 1, day(2)),
                       row(static_cast<int32_t>(a_), k_, 3, day(3)), row(static_cast<int32_t>(b_), other_, 4, day(4))});
        dates_ = sheet_.origDaysOpen({k_, other_}, 0);
    }
    static int32_t day(int32_t k) { return 20000 + k; }
    RpQtyMap quantities(const RpSequence& seq, int64_t target) const {
        const StartTest takeAll = [](const Ctr&, const std::vector<JnMap>&) { return true; };
        return dateOrigQuantities(Ctr(), seq, sheet_.rpManulByDay(seq, 0), dates_, target, takeAll);
    }

    OrderSheet sheet_;
    uint32_t a_ = 0, b_ = 0;
    RcvUnitKey k_ = 0, other_ = 0;
    std::vector<int32_t> dates_;
};

TEST_F(DateOrigQuantities, DaysAreTakenUntilTheTargetIsReached) {
    const Rp rp{k_};
    const RpQtyMap all{{rp, JnMap{{a_, 5}, {b_, 1}}}};
    const RpQtyMap day1{{rp, JnMap{{a_, 2}}}};
    const RpQtyMap days12{{rp, JnMap{{a_, 2}, {b_, 1}}}};
    const int64_t reference = 6 * kUnit;
    struct Case {
        int64_t target;
        RpQtyMap want;
    };
    const std::vector<Case> cases = {
        {0, all},                                      // the reference takes every day
        {1, day1},                                     // the test runs before each day
        {2 * kUnit, day1},                             // reached exactly: stop
        {2 * kUnit + 1, days12},
        {anchorTargetVfr(reference, 50), days12},      // 3 units
        {anchorTargetVfr(reference, 33), day1},        // 1.98 units
        {anchorTargetVfr(reference, 120), all},        // beyond the reference: every day
    };
    for (const Case& c : cases) EXPECT_EQ(quantities({rp}, c.target), c.want) << c.target;
    EXPECT_EQ(rpQtyPieces(quantities({rp}, anchorTargetVfr(reference, 120))), rpQtyPieces(all));
}

TEST_F(DateOrigQuantities, ASequenceWithoutRowsTakesNothing) {
    const Rp empty{RcvUnitKeys::make(u"999-STO", false)};
    for (int64_t target : {int64_t{0}, int64_t{1}, 10 * kUnit}) EXPECT_TRUE(quantities({empty}, target).empty());
}

TEST_F(DateOrigQuantities, OnlyTheSequencesRouteKeysAreOffered) {
    const Rp rp{other_};
    EXPECT_EQ(quantities({rp}, 0), (RpQtyMap{{rp, JnMap{{b_, 4}}}}));
}

TEST(AnchorTarget, TruncatesTowardZero) {
    EXPECT_EQ(anchorTargetVfr(999, 50), 499);
    EXPECT_EQ(anchorTargetVfr(0, 90), 0);
    EXPECT_EQ(anchorTargetVfr(1000, 120), 1200);
    // 64-bit: a reference of 60 m³ at 90 percent does not wrap.
    EXPECT_EQ(anchorTargetVfr(60000000000, 90), 54000000000);
}

}  // namespace
