#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "masters/unit_count.h"
#include "solver/stacks/d_master.h"

namespace {

class UnitCountTest : public MastersTest {
protected:
    void SetUp() override {
        // nq 4: steps 1, 2, 3, 4.
        je_ = theEMaster.intern(8, 1200, 200000, 1000000, 0, 0, OrientedFootprint(1200, 1000, OrientSet{3}), u"4", {});
    }
    UnitCount uc(int32_t full, uint8_t step, int8_t part) const { return UnitCount{je_, full, step, part}; }
    int32_t je_ = 0;
};

// a op b gives want, and ok tells whether the operation was taken.
struct ArithCase {
    UnitCount a, b, want;
    bool ok;
};

template <class Op>
void expectArithmetic(const std::vector<ArithCase>& cases, Op op) {
    for (const ArithCase& c : cases) {
        UnitCount a = c.a;
        EXPECT_EQ(op(a, c.b), c.ok);
        EXPECT_EQ(a, c.want) << c.a.full << "/" << int{c.a.step} << "/" << int{c.a.part};
    }
}

TEST_F(UnitCountTest, FromStepAndCount) {
    EXPECT_EQ(unitCountOf(je_, 2, 5), uc(2, 2, 1));  // half steps pair up
    EXPECT_EQ(unitCountOf(je_, 2, 4), uc(2, 0, 0));
    EXPECT_EQ(unitCountOf(je_, 4, 3), uc(3, 0, 0));
    EXPECT_EQ(unitCountOf(je_, 1, 3), uc(0, 1, 3));
}

TEST_F(UnitCountTest, Adding) {
    const std::vector<ArithCase> cases = {
        {uc(1, 1, 2), uc(0, 3, 1), uc(2, 1, 1), true},  // a 1 and a 3 make a full unit
        {uc(1, 1, 1), uc(0, 3, 1), uc(2, 0, 0), true},  // equal counts leave no part
        {uc(0, 1, 1), uc(0, 3, 2), uc(1, 3, 1), true},  // the larger side keeps its step
        {uc(1, 2, 1), uc(2, 2, 2), uc(3, 2, 3), true},
        {uc(1, 0, 0), uc(2, 3, 1), uc(3, 3, 1), true},
        {uc(5, 2, 1), uc(1, 0, 0), uc(6, 2, 1), true},
        // Steps 1 and 2 do not complete a unit: one record cannot hold both,
        // so the addition is refused and nothing is lost.
        {uc(3, 1, 2), uc(4, 2, 1), uc(3, 1, 2), false},
    };
    expectArithmetic(cases, [](UnitCount& a, const UnitCount& b) { return a.add(b); });
}

TEST_F(UnitCountTest, Subtracting) {
    const std::vector<ArithCase> cases = {
        {uc(5, 2, 1), uc(0, 2, 3), uc(3, 2, 2), true},  // two halves broken out of full units
        {uc(5, 0, 0), uc(1, 1, 1), uc(3, 3, 1), true},  // one unit broken, its 3 stays
        {uc(5, 1, 2), uc(1, 1, 2), uc(4, 0, 0), true},
        {uc(5, 1, 2), uc(0, 3, 1), uc(4, 1, 3), true},  // a 3 taken from a unit leaves a 1
        {uc(5, 2, 1), uc(2, 0, 0), uc(3, 2, 1), true},
        // A 1 taken from a record holding a 2 would leave a 2 and a 3: refused,
        // the full units and the part stay.
        {uc(2, 2, 1), uc(0, 1, 1), uc(2, 2, 1), false},
    };
    expectArithmetic(cases, [](UnitCount& a, const UnitCount& b) { return a.subtract(b); });
    UnitCount bad{theEMaster.count(), 1, 0, 0};
    try {
        bad.add(uc(1, 0, 0));
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector subscript");
    }
}

TEST_F(UnitCountTest, Lists) {
    const int32_t other = theEMaster.internPiece(600, 400, 300, 15000, 0);
    std::vector<UnitCount> list = {uc(2, 1, 1)};
    std::vector<UnitCount> refused = mergeUnitCounts(list, {uc(1, 3, 2), UnitCount{other, 4, 0, 0}, uc(0, 2, 1)});
    // The 2 cannot join a record that holds a 3: it comes back, and the
    // record keeps what it had.
    EXPECT_EQ(refused, (std::vector<UnitCount>{uc(0, 2, 1)}));
    EXPECT_EQ(list, (std::vector<UnitCount>{uc(4, 3, 1), UnitCount{other, 4, 0, 0}}));

    refused = subtractUnitCounts(list, {uc(4, 3, 1), UnitCount{99, 1, 0, 0}});
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(list, (std::vector<UnitCount>{UnitCount{other, 4, 0, 0}}));  // the emptied record is gone

    std::vector<UnitCount> mixed = {uc(0, 0, 0), UnitCount{other, 0, 1, 1}, uc(0, 0, 0)};
    compactUnitCounts(mixed);
    EXPECT_EQ(mixed.size(), 1u);
    EXPECT_EQ(pairsOfUnitCounts({uc(3, 1, 1)}), (std::vector<std::pair<int32_t, int32_t>>{{je_, 3}}));
    EXPECT_EQ(unitCountsOfPairs({{je_, 5}}), (std::vector<UnitCount>{uc(5, 0, 0)}));
    EXPECT_EQ(jesOfUnitCounts({uc(0, 0, 0), UnitCount{other, 1, 0, 0}}), (std::vector<int32_t>{other}));
}

}  // namespace
