#include "runs/human_sample.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/text.h"
#include "drawing/load_figures.h"
#include "load/ctr_load.h"
#include "masterdata/boot.h"
#include "masters/ctr_spec.h"
#include "shipfiles/shipment_open.h"
#include "shipment/shipment.h"
#include "support/boot_scope.h"
#include "support/layout_checker.h"
#include "support/source_dir.h"

namespace {

namespace fs = std::filesystem;

WStr sourcePath(const std::string& relative) { return utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/" + relative); }

class HumanSampleTest : public BootScopeTest {
protected:
    void SetUp() override { setDataRootOverride(sourcePath("data")); }

    // Opens a saved shipment; its blocks lie in the container without
    // overlap.
    static JnMap openedPieces(const WStr& path) {
        Shipment s;
        EXPECT_TRUE(openShipment(s, path, ShipmentOpenOptions())) << wstrToUtf8(s.openError);
        EXPECT_EQ(s.openError, u"");
        const CtrSpec& spec = s.load.ctrSpec();
        EXPECT_TRUE(layout::checkBaMap(Cuboid(0, 0, 0, spec.lx, spec.lz, spec.ly), s.load.baMap));
        return ncpByJa(s.load);
    }
};

// The written plan is the quick run's load less the deleted block's pieces,
// with the changed unit's pieces moved from one article to the other.
TEST_F(HumanSampleTest, ThePlanIsTheQuickRunLessOneBlockWithOneUnitChanged) {
    const WStr target = utf8ToWStr((fs::current_path() / "human.mrwd.xlsx").string());
    const HumanSample s = writeHumanSample(7, sourcePath("data/quav/orders/one-container.xlsx"),
                                           utf8ToWStr((fs::current_path() / "out").string()), target);
    EXPECT_EQ(s.savedPath, target);
    ASSERT_FALSE(s.deletedPieces.empty());
    ASSERT_NE(s.changedFrom, -1);
    EXPECT_NE(s.changedFrom, s.changedTo);
    EXPECT_GT(s.piecesFrom, 0);
    EXPECT_GT(s.piecesTo, 0);

    JnMap want = s.quickPieces;
    for (const auto& [ja, n] : s.deletedPieces) want[ja] -= n;
    want[static_cast<uint32_t>(s.changedFrom)] -= s.piecesFrom;
    want[static_cast<uint32_t>(s.changedTo)] += s.piecesTo;
    JnMap::dropZeros(want);
    EXPECT_EQ(openedPieces(target), want);
    // The quick run's own workbook is left as it was saved.
    EXPECT_EQ(openedPieces(s.quickPath), s.quickPieces);
}

// The two-stop plan loads the quick run's pieces, every unit bound to an
// order row, in two sections; its hand-made stacks are a section-0 unit under
// a section-1 unit and the other way round, each of two whole units.
TEST_F(HumanSampleTest, TheTwoStopPlanStacksTwoStopsBothWays) {
    const WStr target = utf8ToWStr((fs::current_path() / "two-stop-human.mrwd.xlsx").string());
    const TwoStopHumanSample t = writeTwoStopHumanSample(7, sourcePath("data/quav/orders/two-stop.xlsx"),
                                                         utf8ToWStr((fs::current_path() / "out").string()), target);
    EXPECT_EQ(t.savedPath, target);
    const JnMap quick = openedPieces(t.quickPath);
    EXPECT_EQ(openedPieces(target), quick);

    Shipment s;
    ASSERT_TRUE(openShipment(s, target, ShipmentOpenOptions()));
    EXPECT_EQ(s.load.sectionCount(), 2);
    int forward = 0, reversed = 0;
    for (const auto& [iib, ba] : s.load.baMap) {
        for (const Ua& ua : ba.layout.uas) EXPECT_FALSE(ua.qUnbound()) << iib;
        if (ba.layout.uas.size() != 2) continue;
        const int32_t lower = s.load.sectionOfUa(ba.layout.uas[0]);
        const int32_t upper = s.load.sectionOfUa(ba.layout.uas[1]);
        if (lower == 0 && upper == 1) ++forward;
        if (lower == 1 && upper == 0) ++reversed;
        if (lower != upper) { EXPECT_TRUE(ba.layout.uas[0].qWhole() && ba.layout.uas[1].qWhole()) << iib; }
    }
    EXPECT_EQ(forward, 1);
    EXPECT_EQ(reversed, 1);
}

// The committed samples open on the booted account without a failure, its
// blocks stand in the container, and it loads pieces.
TEST_F(HumanSampleTest, TheCommittedSampleOpens) {
    ASSERT_TRUE(initSolver(7));
    for (const char* sample :
         {"data/quav/orders/one-container-human.mrwd.xlsx", "data/quav/orders/two-stop-human.mrwd.xlsx"}) {
        const JnMap human = openedPieces(sourcePath(sample));
        ASSERT_FALSE(human.empty()) << sample;
        int64_t pieces = 0;
        for (const auto& [ja, n] : human) {
            EXPECT_GT(n, 0);
            pieces += n;
        }
        EXPECT_GT(pieces, 0);
    }
}

}  // namespace
