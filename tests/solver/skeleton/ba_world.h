#pragma once
// Placed-block tests start from empty masters under the H7 account and make
// their furniture articles here: a sofa pallet 1,200 x 1,000 and a chair
// pallet 1,000 x 800 (whole units, 900 mm high), and a table pallet that
// splits in two halves ("1+1"), and a stool carton 600 x 1000.
#include <gtest/gtest.h>

#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "solver/blocks/b_memo.h"
#include "solver/skeleton/ba.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"
#include "solver/stacks/ue_master.h"
#include "support/layout_checker.h"

class BaWorld : public MastersTest {
protected:
    void SetUp() override {
        useAccount(u"h7");
        sofa = article(u"sofa", 1200, 1000, u"1", 1);
        chair = article(u"chair", 1000, 800, u"1", 1);
        table = article(u"table", 1200, 800, u"1+1", 2);
        stool = article(u"stool", 600, 1000, u"1", 1);
        theUeMaster.cook();
    }

    static int32_t article(const WStr& name, int16_t l, int16_t w, const WStr& rule, int32_t pieces) {
        const int32_t ja = theArtMaster.addCatalogArt(name, l, w, 900, 40000, 1000000);
        const int32_t je = theEMaster.intern(pieces, 900, 40000, 1000000, 0, 0, OrientedFootprint(l, w, OrientSet(3)),
                                             rule, {});
        theArtMaster.rebindJe(ja, je);
        theArtMaster.refresh();
        return ja;
    }

    // A whole unit of the article in section 0, meant for no row.
    static Ua unit(int32_t ja, int32_t section = 0) {
        Ua ua(ja, static_cast<uint8_t>(theEMaster.get(theArtMaster.at(ja).je).jueByVariant.size() - 1), -1, nullptr);
        ua.iSection = section;
        return ua;
    }
    static Jje ueOf(const Ua& ua) { return makeJje(kJjeUe, ua.jue); }
    static Jje gridOf(const Ua& ua, Nlwh n) { return makeJje(kJjeE8, theE8Memo.intern(ua.jue, n, 3)); }
    static uint32_t jbOf(const std::vector<Jje>& elements) { return theBMemo.intern(B(theEpMemo.intern(elements))); }
    // A layout of the elements holding the units in order.
    static BLayout layoutOf(const std::vector<Jje>& elements, const std::vector<Ua>& uas) {
        BLayout layout(jbOf(elements));
        EXPECT_EQ(layout.uas.size(), uas.size());
        for (size_t i = 0; i < uas.size() && i < layout.uas.size(); ++i) layout.uas[i] = uas[i];
        return layout;
    }
    static Ba blockAt(const BLayout& layout, const BlockPos& pos) {
        const uint32_t jd = theBMemo.at(layout.jb).jdBase;
        return Ba(layout, DvFootprint::fromTaggedRect(jd, pos));
    }

    // The blocks of a map as the layout checker sees them: each block's box
    // inside the space, none overlapping, as many as the map holds.
    static testing::AssertionResult blocksFit(const BaMap& map, const Cuboid& space) {
        return layout::check(layout::Expectation{space, {}, static_cast<int64_t>(map.size())}, baMapBoxes(map));
    }

    int32_t sofa = -1;
    int32_t chair = -1;
    int32_t table = -1;
    int32_t stool = -1;
};
