// CP receiver selection on the shipped quav data: the CP sample order of the
// stores 236-STO, 610-STO and 689-STO (no milk-run sequence serves the three
// together), read with the shipped master data and cooked for real.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "load/route_points.h"
#include "masters/art_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "session/replay_session_state.h"
#include "shipment/rcv_select.h"
#include "shipment/shipment.h"
#include "support/boot_scope.h"
#include "support/layout_checker.h"
#include "support/source_dir.h"

namespace {


class CpOrderSelection : public BootScopeTest {
protected:
    CpOrderSelection() { setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data")); }

    static OrderSheet* readOrder(const char* name) {
        return OrderSheet::fromOrderFile(
            ExlRef(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/" + name), 0), 0, false, nullptr);
    }
    // The keys of the sheet whose receiver has the name.
    static std::vector<RcvUnitKey> keysOf(const OrderSheet& sheet, const WStr& name) {
        std::vector<RcvUnitKey> out;
        for (RcvUnitKey k : sheet.rcvKeys)
            if (RcvUnitKeys::rcvName(k) == name) out.push_back(k);
        return out;
    }
    // debug.log lines of the boot's replay bundle that hold the text.
    static std::vector<std::string> logLines(const std::string& text) {
        std::vector<std::string> out;
        std::ifstream in(std::filesystem::path(wstrToUtf8(gReplayBundleDir)) / "debug.log");
        std::string line;
        while (std::getline(in, line))
            if (line.find(text) != std::string::npos) out.push_back(line);
        return out;
    }
    // The cut of the shipment's choice, the cook's progress lines swallowed.
    static OrderCut& choose(Shipment& s, OrderSheet& sheet) {
        testing::internal::CaptureStdout();
        OrderCut* cut = nullptr;
        try {
            cut = &s.chooseOrderCut(sheet);
        } catch (...) {
            testing::internal::GetCapturedStdout();
            throw;
        }
        testing::internal::GetCapturedStdout();
        return *cut;
    }
    static std::vector<bool> marks(const CpRcvPanel& p) {
        std::vector<bool> out;
        for (const CpRcvUnit& u : p.units) out.push_back(u.selected);
        return out;
    }
    static Cuboid spaceOf(const Ctr& ctr) {
        const CtrSpec& spec = theCtrSpecMaster.at(ctr.jCtrSpec);
        return Cuboid(0, 0, 0, spec.lx, spec.lz, spec.ly);
    }
};

TEST_F(CpOrderSelection, TheSampleOrderIsOnACpRoute) {
    ASSERT_TRUE(initSolver(7));
    OrderSheet* sheet = readOrder("cp-order.xlsx");
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->rcvKeys.size(), 3u);
    EXPECT_EQ(RoutePoints(std::vector<RcvUnitKey>(sheet->rcvKeys.begin(), sheet->rcvKeys.end())).mode, 3);

    CpRcvPanel panel;
    orderRcvUnits(panel, *sheet, 0);
    ASSERT_EQ(panel.units.size(), 3u);
    // The quav articles carry their OMS net volume, that of one whole
    // pallet (its pieces times a piece's net volume), and an open whole
    // pallet counts it once; the stores order (m3)
    // 236-STO 3 x 3.24 + 3 x 3.30 + 2 x 2.94 + 3.80 + 2.00 = 31.30,
    // 610-STO 3 x 1.92 + 3 x 2.16 + 2 x 1.92 + 2 x 2.00 + 1.70 = 21.78,
    // 689-STO 2 x 1.60 + 2 x 1.44 + 1.60 + 2 x 1.44 = 10.56.
    const struct {
        const char16_t* code;
        int64_t volume;
    } expected[] = {{u"236-STO", 31300000000}, {u"610-STO", 21780000000}, {u"689-STO", 10560000000}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(panel.units[i].code, expected[i].code) << i;
        EXPECT_NEAR(static_cast<double>(panel.units[i].prelimVolume), static_cast<double>(expected[i].volume), 1e6)
            << i;
    }
    EXPECT_FALSE(panel.missingVfrSource);
}

TEST_F(CpOrderSelection, SelectionAddsStoresLargestFirstUntilTheBestPackReachesTheTarget) {
    ASSERT_TRUE(initSolver(7));
    // The stores hold 31.30, 21.78 and 10.56 m3 (63.64 in all); the first
    // marks are the shortest prefix that reaches the target.
    struct Case {
        const char* name;
        float netVolRate;  // 0: the account's own setting
        int64_t target;
        int32_t prefix;
    };
    const Case cases[] = {
        // quav's rate 0.717: 0.717f x 7.6e10f in single precision, truncated.
        {"the account's target of 54.49 m3: 31.30 + 21.78 falls short, every store", 0.0f, 54492000256, 3},
        {"38.00 m3: 31.30 + 21.78 reaches it", 0.5f, 38000001024, 2},  // 7.6e10f is 76000002048
        {"0.76 m3: the largest store alone", 0.01f, 760000000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.netVolRate > 0) theSettings.shipmentReq.netVolRate.value = c.netVolRate;
        ASSERT_EQ(theSettings.shipmentReq.targetNetVolume(), c.target);
        OrderSheet* sheet = readOrder("cp-order.xlsx");
        ASSERT_NE(sheet, nullptr);
        Shipment s;
        const size_t cutsBefore = theOrderCutMaster.size();
        const size_t shortfallsBefore = logLines("Shipment::CpRcvSelect shortfall: iteration=").size();
        const size_t endsBefore = logLines("ComputeTelemetry end: name=Shipment::CpRcvSelect, status=ok").size();
        OrderCut& cut = choose(s, *sheet);

        // Only the kept cut is registered.
        EXPECT_EQ(theOrderCutMaster.size(), cutsBefore + 1);
        const CpRcvPanel& p = s.rcvPanel;
        ASSERT_TRUE(p.qActive());
        ASSERT_EQ(p.units.size(), 3u);
        EXPECT_EQ(s.metrics.rcvUnits, 3);
        ASSERT_GE(s.metrics.rcvIterations, 1);
        EXPECT_EQ(s.metrics.rcvIterationMs.size(), static_cast<size_t>(s.metrics.rcvIterations));

        // Each cook after the first added the next store.
        const int32_t marked = c.prefix + s.metrics.rcvIterations - 1;
        ASSERT_LE(marked, 3);
        EXPECT_EQ(p.selectedCount(), marked);
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(p.units[i].selected, i < marked) << i;
        EXPECT_EQ(logLines("Shipment::CpRcvSelect shortfall: iteration=").size() - shortfallsBefore,
                  static_cast<size_t>(s.metrics.rcvIterations - 1));

        // The cut covers exactly the marked stores' keys, on the CP route.
        EXPECT_EQ(cut.routePoints.rps, selectedRcvKeys(p));
        EXPECT_EQ(cut.routePoints.mode, 3);
        const int32_t best = cut.packIndex(1);
        ASSERT_GE(best, 0);
        const int64_t loaded = cut.pack(best).vfr();
        if (marked < 3) {
            EXPECT_GE(loaded, c.target);  // it stopped because the pack reached the target
        }
        // Loaded volumes: within what each store ordered, nothing for the
        // unmarked ones.
        int64_t sum = 0;
        for (const CpRcvUnit& u : p.units) {
            EXPECT_LE(u.loadedVolume, u.prelimVolume) << wstrToUtf8(u.code);
            if (!u.selected) {
                EXPECT_EQ(u.loadedVolume, 0) << wstrToUtf8(u.code);
            }
            sum += u.loadedVolume;
        }
        EXPECT_GT(sum, 0);

        const std::vector<std::string> ends = logLines("ComputeTelemetry end: name=Shipment::CpRcvSelect, status=ok");
        ASSERT_EQ(ends.size(), endsBefore + 1);
        const std::string& end = ends.back();
        EXPECT_NE(end.find("detail={account=quav, targetM3=" + wstrToUtf8(m3Text(c.target, 2)) +
                           ", rcvUnits=3, prelimM3=63.64, missingVfrSource=NO}"),
                  std::string::npos)
            << end;
        EXPECT_NE(end.find("result={iterations=" + std::to_string(s.metrics.rcvIterations) + ", selected=" +
                           std::to_string(marked) + "/3, loadedM3=" + wstrToUtf8(m3Text(loaded, 2)) +
                           ", hitTarget=" + (loaded >= c.target ? "YES" : "NO") + ", " +
                           wstrToUtf8(rcvUnitsText(p)) + "}"),
                  std::string::npos)
            << end;
    }
}

TEST_F(CpOrderSelection, ATinyTargetTakesTheLargestStoreAloneAndKeepsTheCpRoute) {
    ASSERT_TRUE(initSolver(7));
    theSettings.shipmentReq.netVolRate.value = 0.01f;  // 0.76 m3
    OrderSheet* sheet = readOrder("cp-order.xlsx");
    ASSERT_NE(sheet, nullptr);
    Shipment s;
    OrderCut& cut = choose(s, *sheet);
    EXPECT_EQ(s.metrics.rcvIterations, 1);
    EXPECT_EQ(marks(s.rcvPanel), (std::vector<bool>{true, false, false}));
    const std::vector<RcvUnitKey> keys236 = keysOf(*sheet, u"236-STO");
    EXPECT_EQ(cut.routePoints.rps, keys236);
    EXPECT_EQ(cut.routePoints.mode, 3);  // one key alone would be mode 0
    EXPECT_GT(s.rcvPanel.units[0].loadedVolume, 0);
    EXPECT_EQ(s.rcvPanel.units[1].loadedVolume, 0);
    EXPECT_EQ(s.rcvPanel.units[2].loadedVolume, 0);
}

TEST_F(CpOrderSelection, WithoutSelectionThePlainCutCoversEveryKey) {
    ASSERT_TRUE(initSolver(7));
    struct Case {
        const char* name;
        const char* order;
        bool autoSelect;
    };
    const Case cases[] = {
        {"selection switched off", "cp-order.xlsx", false},
        {"an order a milk-run sequence serves", "sample-order.xlsx", true},
    };
    for (const Case& c : cases) {
        theSettings.shipmentReq.cpRcvAutoSelect.value = c.autoSelect;
        OrderSheet* sheet = readOrder(c.order);
        ASSERT_NE(sheet, nullptr) << c.name;
        Shipment s;
        const size_t cutsBefore = theOrderCutMaster.size();
        OrderCut& cut = choose(s, *sheet);
        EXPECT_TRUE(s.rcvPanel.units.empty()) << c.name;
        EXPECT_EQ(s.rcvPanel.orderSheet, nullptr) << c.name;
        EXPECT_EQ(s.metrics.rcvIterations, 0) << c.name;
        EXPECT_EQ(cut.routePoints.rps, std::vector<RcvUnitKey>(sheet->rcvKeys.begin(), sheet->rcvKeys.end()))
            << c.name;
        EXPECT_EQ(theOrderCutMaster.size(), cutsBefore + 1) << c.name;
        EXPECT_TRUE(cut.packSet.packs.empty()) << c.name;  // the plain cut is not cooked here
    }
}

TEST_F(CpOrderSelection, ARecomputeLoadsExactlyTheMarkedStores) {
    ASSERT_TRUE(initSolver(7));
    theSettings.shipmentReq.netVolRate.value = 0.01f;
    OrderSheet* sheet = readOrder("cp-order.xlsx");
    ASSERT_NE(sheet, nullptr);
    Shipment s;
    choose(s, *sheet);
    ASSERT_EQ(marks(s.rcvPanel), (std::vector<bool>{true, false, false}));
    // The user adds 689-STO and leaves 610-STO out: still below any real
    // target, the load is computed over the two.
    ASSERT_TRUE(s.rcvPanel.setSelectedByCode(u"689-STO", true));
    const std::vector<int32_t> balBefore = sheet->bal;
    testing::internal::CaptureStdout();
    const bool ok = s.CsmRecomputeCpRcvs();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok);
    EXPECT_TRUE(s.qHasCtrLoad);
    EXPECT_EQ(marks(s.rcvPanel), (std::vector<bool>{true, false, true}));  // marks stay
    ASSERT_NE(s.load.orderCut, nullptr);
    EXPECT_EQ(s.load.orderCut->routePoints.rps, selectedRcvKeys(s.rcvPanel));
    EXPECT_EQ(s.load.orderCut->routePoints.mode, 3);
    EXPECT_EQ(s.rcvPanel.units[1].loadedVolume, 0);

    ASSERT_FALSE(s.load.baMap.empty());
    EXPECT_TRUE(layout::checkBaMap(spaceOf(s.load.ctr), s.load.baMap));
    // Every loaded unit is bound to a row of a marked store; the rows of
    // 610-STO keep their balances.
    const std::vector<RcvUnitKey> k610 = keysOf(*sheet, u"610-STO");
    for (const auto& [row, pieces] : s.load.loadedJos()) {
        ASSERT_GE(row, 0);
        const RcvUnitKey key = sheet->rows[static_cast<size_t>(row)].rcvKey;
        EXPECT_EQ(std::count(k610.begin(), k610.end(), key), 0) << row;
    }
    for (size_t i = 0; i < sheet->rows.size(); ++i) {
        if (std::count(k610.begin(), k610.end(), sheet->rows[i].rcvKey) > 0) {
            EXPECT_EQ(sheet->bal[i], balBefore[i]) << i;
        }
    }

    const std::vector<std::string> ends = logLines("ComputeTelemetry end: name=Shipment::CsmRecomputeCpRcvs, status=ok");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NE(ends[0].find("detail={selected=2/3}"), std::string::npos) << ends[0];
    EXPECT_NE(ends[0].find("result={qHasCtrLoad=YES, loadedM3="), std::string::npos) << ends[0];
    EXPECT_NE(ends[0].find(", targetM3=0.76, "), std::string::npos) << ends[0];
}

TEST_F(CpOrderSelection, ARecomputeWithoutAnActivePanelOrMarksChangesNothing) {
    ASSERT_TRUE(initSolver(7));
    OrderSheet* sheet = readOrder("cp-order.xlsx");
    ASSERT_NE(sheet, nullptr);
    Shipment s;
    const size_t cutsBefore = theOrderCutMaster.size();
    EXPECT_FALSE(s.CsmRecomputeCpRcvs());  // empty panel
    orderRcvUnits(s.rcvPanel, *sheet, 0);  // active, nothing marked
    EXPECT_FALSE(s.CsmRecomputeCpRcvs());
    EXPECT_EQ(theOrderCutMaster.size(), cutsBefore);
    EXPECT_FALSE(s.qHasCtrLoad);
    EXPECT_EQ(s.load.orderCut, nullptr);
    EXPECT_TRUE(logLines("name=Shipment::CsmRecomputeCpRcvs").empty());
}


// The CP sample with stores added until the order names `receivers`: each
// new store orders the first row's article and quantity.
OrderSheet* cpOrderOf(OrderSheet& sheet, size_t receivers) {
    const OrderRow first = sheet.rows.front();
    for (size_t k = 3; k < receivers; ++k) {
        OrderRow r = first;
        const auto i = static_cast<uint32_t>(sheet.rows.size());
        r.iRow = i;
        r.sheetRow = static_cast<int32_t>(i) + 1;
        r.orderNo = 4500900000 + k;
        r.setRcv(utf8ToWStr("CPX-" + std::to_string(k)), 0, 0);
        sheet.rows.push_back(r);
    }
    sheet.refresh();
    return &sheet;
}

TEST_F(CpOrderSelection, ACpOrderOfMoreThanAThousandReceiversIsRefused) {
    ASSERT_TRUE(initSolver(7));
    theSettings.shipmentReq.netVolRate.value = 0.01f;  // the largest store alone reaches it
    const struct {
        size_t receivers;
        std::string error;  // empty: the selection runs
    } cases[] = {
        {1000, ""},
        {1001, "Shipment::CsmMake failed: a CP order may name at most 1000 receivers; this one names 1001."},
        {4000, "Shipment::CsmMake failed: a CP order may name at most 1000 receivers; this one names 4000."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.receivers);
        OrderSheet* sheet = cpOrderOf(*readOrder("cp-order.xlsx"), c.receivers);
        ASSERT_EQ(sheet->rcvKeys.size(), c.receivers);
        Shipment s;
        if (c.error.empty()) {
            choose(s, *sheet);
            EXPECT_EQ(s.rcvPanel.units.size(), c.receivers);
            EXPECT_EQ(s.metrics.rcvIterations, 1);
            continue;
        }
        try {
            choose(s, *sheet);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        EXPECT_TRUE(s.rcvPanel.units.empty());
        EXPECT_EQ(s.rcvPanel.orderSheet, nullptr);
    }
}

}  // namespace
