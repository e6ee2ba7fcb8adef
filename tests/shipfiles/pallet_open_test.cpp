// A J7 pallet file saved by the shipment save and opened again by
// openShipment: the pallet plan comes back with its pallet count and SKU
// quantities, and the load takes the container of the pallet's size (or
// keeps the cleared one when no container has it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "load/ctr.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "selftest/test_worlds.h"
#include "shipfiles/g7_j7_open.h"
#include "shipfiles/shipment_open.h"
#include "shipfiles/shipment_save.h"
#include "shipment/pallet/pallet_world.h"
#include "shipment/shipment.h"
#include "support/layout_checker.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

class PalletOpenTest : public PalletWorldTest {
protected:
    void SetUp() override {
        useAccount(u"teql");
        theAccountProfile.chineseUi = false;
        theAccountProfile.tmpDir = utf8ToWStr(dir_.path().string()) + u"/";
        theAccountProfile.outputDir = theAccountProfile.tmpDir;
        theSettings.zxtEmf.qEmf3d.value = false;
        setTestPalletContainer(1200, 1000, 600);
        a_ = addSku(500, 500, 100, 1000, u"Round Trip A", u"RTA");
        b_ = addSku(400, 500, 200, 2000, u"Round Trip B", u"RTB");
    }

    // One pallet 1200 x 1000 x 600: a 2 x 2 layer of A under a 2 x 1 layer
    // of B.
    Shipment planShipment(const WStr& name) const {
        PltLayerSeq seq = twoLayerPallet(a_, b_);
        Shipment s(Ctr(0, 26000000, 0));
        s.setName(name);
        s.pltPlan = PltLoadPlan(PltSpec(1200, 1000, 600, 0));
        s.pltPlan.layerSeqs.push_back(seq);
        s.pltPlan.pltLoads.emplace_back(seq.spec);
        s.qHasCtrLoad = true;
        return s;
    }
    WStr save(const Shipment& s, const std::string& name) {
        Shipment copy = s;
        const WStr p = saveFileTo(copy, utf8ToWStr((dir_ / name).string()));
        EXPECT_FALSE(p.empty());
        return p;
    }

    TestFolder dir_;
    int32_t a_ = -1;
    int32_t b_ = -1;
};

TEST_F(PalletOpenTest, ASavedPalletPlanReopensWithItsPalletsAndQuantities) {
    const WStr p = save(planShipment(u"plt-7"), "plt7.xlsx");
    ASSERT_TRUE(isPalletFile(p));
    Shipment opened;
    ASSERT_TRUE(openShipment(opened, p)) << wstrToUtf8(opened.openError);
    EXPECT_EQ(opened.openError, u"");
    EXPECT_EQ(opened.name(), u"plt-7");
    EXPECT_EQ(opened.pltPlan.pltLoads.size() + opened.pltPlan.layerSeqs.size() > 0, true);
    const JnMap bySku = opened.pltPlan.qtyBySku();
    EXPECT_EQ(bySku, (JnMap{{static_cast<uint32_t>(a_), 4}, {static_cast<uint32_t>(b_), 2}}));
    EXPECT_TRUE(opened.qHasCtrLoad);
    EXPECT_TRUE(opened.load.flatLists.empty());
    // The pallet's size is the test container's: its spec, the pallet's
    // height as the height limit, 26 t for a pallet without a weight cap.
    EXPECT_EQ(opened.load.ctr.jCtrSpec, 0);
    EXPECT_EQ(opened.load.ctr.heightOverride, std::optional<int16_t>(600));
    EXPECT_EQ(opened.load.ctr.weightLimit, 26000000);
    // No article carries the SKUs' short names: nothing is requested.
    ASSERT_EQ(opened.load.ctrLit.sections.size(), 1u);
    EXPECT_TRUE(opened.load.ctrLit.sections[0].requests.empty());
    EXPECT_TRUE(layout::checkPalletPlan(opened.pltPlan, 6));
}

TEST_F(PalletOpenTest, APalletOfNoContainerSizeKeepsTheClearedContainer) {
    const WStr p = save(planShipment(u"plt-8"), "plt8.xlsx");
    setTestPalletContainer(1300, 1000, 600);  // no container of the pallet's size now
    Shipment opened;
    ASSERT_TRUE(openShipment(opened, p)) << wstrToUtf8(opened.openError);
    CtrLoad cleared;
    cleared.clear();
    EXPECT_TRUE(opened.load.ctr == cleared.ctr);
    EXPECT_FALSE(opened.load.ctr.heightOverride.has_value());
}

TEST_F(PalletOpenTest, APalletOfTheContainerFloorButAnotherHeightTakesThatContainer) {
    const WStr p = save(planShipment(u"plt-9"), "plt9.xlsx");
    setTestPalletContainer(1200, 1000, 900);
    Shipment opened;
    ASSERT_TRUE(openShipment(opened, p)) << wstrToUtf8(opened.openError);
    EXPECT_EQ(opened.load.ctr.jCtrSpec, 0);
    EXPECT_EQ(opened.load.ctr.heightOverride, std::optional<int16_t>(600));
}

}  // namespace
