#pragma once
// Stack and block tests start from empty masters (the global reset) and make
// their articles here: one upright unit per article, its jue ready.
#include <gtest/gtest.h>

#include "config/settings.h"
#include "core/intern.h"
#include "core/text.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"
#include "solver/stacks/ue_master.h"

// The census switched on and empty for the scope's life.
class CensusScope {
public:
    CensusScope() : saved_(theCacheFamilies) {
        theCacheFamilies.families.clear();
        theCacheFamilies.enabled = true;
    }
    ~CensusScope() { theCacheFamilies = saved_; }
    CensusScope(const CensusScope&) = delete;
    CensusScope& operator=(const CensusScope&) = delete;

    static int32_t count(const char* family) {
        auto it = theCacheFamilies.families.find(family);
        return it == theCacheFamilies.families.end() ? 0 : it->second.count;
    }

private:
    CacheFamilies saved_;
};

class StackTest : public MastersTest {
protected:
    void SetUp() override { savedSettings_ = theSettings; }
    void TearDown() override { theSettings = savedSettings_; }

    // The jue of the whole unit of a new article: l x w footprint (turn set
    // `turns`), height h mm, weight g, top load g (2147483647: no limit),
    // with a pallet of baseH mm and baseW g.
    static uint32_t unit(int16_t l, int16_t w, int16_t h, int32_t weight, int32_t capacity, uint8_t turns = 3,
                         int16_t baseH = 0, int32_t baseW = 0) {
        const int32_t je = theEMaster.intern(1, h, weight, capacity, baseH, baseW,
                                             OrientedFootprint(l, w, OrientSet(turns)), u"1", {});
        theUeMaster.cook();
        return static_cast<uint32_t>(gDefaultJue(je));
    }
    static Jje ue(uint32_t jue) { return makeJje(kJjeUe, jue); }
    static Jje ep(const std::vector<Jje>& elements) { return makeJje(kJjeEp, theEpMemo.intern(elements)); }
    static Jje eq(const std::vector<EqMember>& members) { return makeJje(kJjeEq, theEqMemo.intern(members)); }
    static EqMember at(int x, int z, Jje e, uint8_t turn = 0) { return EqMember{EqMember::makePos(x, z, turn), e}; }
    static const D& dOf(Jje e) { return theDMaster.get(static_cast<uint32_t>(gJjeJdBase(e))); }

private:
    Settings savedSettings_;
};
