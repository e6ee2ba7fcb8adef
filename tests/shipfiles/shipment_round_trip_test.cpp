// A shipment saved as its workbook and opened again into a new shipment:
// the quav sample account computes an order, the H7 account takes a load
// laid by the skeleton; each reopened load must equal the saved one (blocks,
// units, articles, container, ship date, name) and pass the layout checker.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/settings.h"
#include "core/date.h"
#include "core/text.h"
#include "drawing/load_figures.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "masters/ctr_spec_master.h"
#include "shipfiles/shipment_open.h"
#include "shipfiles/shipment_save.h"
#include "shipment/shipment.h"
#include "solver/k7dpp/k7_latch.h"
#include "support/boot_scope.h"
#include "support/layout_checker.h"
#include "workbook/exl.h"
#include "support/source_dir.h"

namespace {

// The space spans the container from the origin; spec.lz is passed before spec.ly as the second
// and third extents.
Cuboid spaceOf(const CtrLoad& load) {
    const CtrSpec& spec = load.ctr.spec();
    return Cuboid(0, 0, 0, spec.lx, spec.lz, spec.ly);
}

// Blocks in id order: same count; each block's B, footprint and units
// (article, pieces, section) alike. Block ids are new after a read.
void expectSameLoad(const CtrLoad& got, const CtrLoad& want) {
    EXPECT_TRUE(got.ctr == want.ctr) << "the container";
    ASSERT_EQ(got.baMap.size(), want.baMap.size());
    // g walks got's map in step with want's, so blocks are paired by position in id order, not by
    // id.
    auto g = got.baMap.begin();
    for (const auto& [id, w] : want.baMap) {
        const Ba& b = g->second;
        EXPECT_EQ(b.jb, w.jb) << "block " << id;
        EXPECT_EQ(b.footprint, w.footprint) << "block " << id;
        ASSERT_EQ(b.layout.uas.size(), w.layout.uas.size()) << "block " << id;
        for (size_t i = 0; i < w.layout.uas.size(); ++i) {
            EXPECT_EQ(b.layout.uas[i].ja, w.layout.uas[i].ja) << "block " << id << " unit " << i;
            EXPECT_EQ(b.layout.uas[i].ncp(), w.layout.uas[i].ncp()) << "block " << id << " unit " << i;
            EXPECT_EQ(got.sectionOfUa(b.layout.uas[i]), want.sectionOfUa(w.layout.uas[i]))
                << "block " << id << " unit " << i;
        }
        ++g;
    }
    // Totals over the whole load back up the per-block comparison.
    EXPECT_EQ(ncpByJa(got), ncpByJa(want));
    EXPECT_EQ(loadedVolume(got, 0), loadedVolume(want, 0));
}

class ShipmentRoundTrip : public BootScopeTest {
protected:
    void boot(uint32_t account) {
        setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data"));
        ASSERT_TRUE(initSolver(account));
        theSettings.zxtEmf.qEmf3d.value = false;
        theSettings.dpp.qLkNSecondAttempt.value = false;
        theSettings.dpp.kSteps.value = 2;
        // The override is cleared at boot and again in TearDown, so no test inherits one.
        setK7Override(0, 0);
    }
    void TearDown() override { setK7Override(0, 0); }

    // Saved files land in the current working directory.
    WStr here(const std::string& name) const { return utf8ToWStr((std::filesystem::current_path() / name).string()); }
};

TEST_F(ShipmentRoundTrip, AQuavShipmentComputedFromTheSampleOrderReopensWithItsOrders) {
    boot(7);
    Shipment saved;
    saved.compute(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/sample-order.xlsx"));
    ASSERT_TRUE(saved.qHasCtrLoad);
    ASSERT_FALSE(saved.load.baMap.empty());
    ASSERT_TRUE(saved.load.qOrderCut());
    // Set after compute, so the file carries a known day for the reopened shipment to match.
    saved.dayShipment = 20804;  // 2026-12-17, a Thursday
    const WStr path = saveFileTo(saved, here("quav.mrwd.xlsx"));
    // saveFileTo answers the path it wrote; matching it shows the requested name was kept.
    ASSERT_EQ(path, here("quav.mrwd.xlsx"));

    const ShipmentFileCheck check = checkShipmentFile(path);
    EXPECT_EQ(check.error, u"");
    // A shipment computed from an order file is saved with its orders, and the check sees them.
    EXPECT_TRUE(check.qHasSavedOrders);

    Shipment opened;
    ASSERT_TRUE(openShipment(opened, path)) << wstrToUtf8(opened.openError);
    EXPECT_EQ(opened.openError, u"");
    EXPECT_EQ(opened.name(), saved.name());
    EXPECT_EQ(opened.dayShipment, 20804);
    expectSameLoad(opened.load, saved.load);
    EXPECT_TRUE(layout::checkBaMap(spaceOf(opened.load), opened.load.baMap));
    EXPECT_TRUE(opened.load.qOrderCut()) << "the saved orders bind the load again";
    // The route-point lists must come back unchanged along with the loaded order lines.
    EXPECT_EQ(opened.load.rpLists, saved.load.rpLists);
    EXPECT_EQ(opened.load.loadedJos().size(), saved.load.loadedJos().size());
    EXPECT_EQ(opened.history.size() >= 1, true);
}

TEST_F(ShipmentRoundTrip, AQuavReopenWithTheSavedOrdersConfirmedKeepsTheBindings) {
    boot(7);
    Shipment saved;
    saved.compute(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/sample-order.xlsx"));
    ASSERT_TRUE(saved.load.qOrderCut());
    const WStr path = saveFileTo(saved, here("confirmed.mrwd.xlsx"));
    Shipment opened;
    ShipmentOpenOptions options;
    // savedChoice 1 confirms the saved orders. The open must then keep the bindings, leave the
    // baseline empty and match the unbound counts per article.
    options.savedChoice = 1;
    ASSERT_TRUE(openShipment(opened, path, options)) << wstrToUtf8(opened.openError);
    EXPECT_TRUE(opened.load.qOrderCut());
    EXPECT_TRUE(opened.baseline.empty()) << "a confirmed choice owns the baseline";
    EXPECT_EQ(opened.load.unboundNcpByJa(), saved.load.unboundNcpByJa());
}

TEST_F(ShipmentRoundTrip, AnH7LoadReopensWithItsContainerAndArticles) {
    boot(1);
    ASSERT_GE(theArtMaster.nArt, 2);
    JnVec units;
    units.push_back({0, 6});
    units.push_back({1, 4});
    // A load from six units of article 0 and four of article 1, which is why at least two articles
    // are required. qHasCtrLoad is set by hand from whether any blocks were laid.
    Shipment saved(Ctr(0, 26000000, 0), units);
    saved.setName(u"h7-round-trip");
    saved.qHasCtrLoad = !saved.load.baMap.empty();
    ASSERT_FALSE(saved.load.baMap.empty());
    saved.dayShipment = 20804;
    const WStr path = saveFileTo(saved, here("h7.mrwd.xlsx"));
    ASSERT_FALSE(path.empty());

    Shipment opened;
    ASSERT_TRUE(openShipment(opened, path)) << wstrToUtf8(opened.openError);
    // A load built from the master data itself should reopen without any warning about
    // differences.
    EXPECT_EQ(opened.openWarning, u"") << "nothing differs from the master data";
    EXPECT_EQ(opened.name(), u"h7-round-trip");
    EXPECT_EQ(opened.dayShipment, 20804);
    expectSameLoad(opened.load, saved.load);
    EXPECT_TRUE(layout::checkBaMap(spaceOf(opened.load), opened.load.baMap));
}

}  // namespace
