#pragma once
// Blocks of the block-model world (a 12000 wide, 24000 long container; the
// unit-load account) for the 2-D plan tests: UTBASE units are 300 along x,
// 100 along z and 100 high. Every unit is in section 0.
#include <gtest/gtest.h>

#include "load/ctr_load.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/b_memo.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"
#include "support/world_state_scope.h"

class PlanWorldTest : public BModelWorldTest {
protected:
    // A block of b with its units' articles, its low corner at (x, z) and
    // base height y.
    static Ba blockAt(const B& b, int16_t x, int16_t z, int16_t y = 0) {
        Ba ba = makeTestBaFromB(b);
        BTopologyFixture::bindUaJa(ba, 0);
        for (Ua& ua : ba.layout.uas) ua.iSection = 0;
        ba.moveBy(Xz(x, z));
        ba.pos().y = y;
        return ba;
    }
    B singleBaseB() const { return B(theEpMemo.intern({makeJje(kJjeUe, static_cast<uint32_t>(f.jueBase))})); }
    static uint32_t add(CtrLoad& load, const Ba& ba) {
        load.baMap.emplace(ba.iib, ba);
        return ba.iib;
    }
};
