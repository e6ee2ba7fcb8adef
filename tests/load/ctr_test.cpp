#include <gtest/gtest.h>

#include "load/ctr.h"

namespace {

TEST(CtrDent, ClearZeroesEveryField) {
    CtrDent d;
    d.protrudeW = 300;
    d.protrudeZ = 2000;
    d.dentW = 500;
    d.dentZ = 1200;
    d.qDentAtRight = 1;
    d.qDentExtra = 1;
    d.weightDeduction = 150000;
    d.clear();
    EXPECT_TRUE(d.protrudeW == 0 && d.protrudeZ == 0 && d.dentW == 0 && d.dentZ == 0 && d.qDentAtRight == 0 &&
                d.qDentExtra == 0 && d.weightDeduction == 0);
}

}  // namespace
