// Shipment::compute and CsmMake on the shipped quav master data: orders are
// written as workbooks in the scratch folder (the columns of the quav sample
// order), computed for real (order sheet, cut, cook, pack, remaining
// pallets), and every load is checked with the layout checker's Ba view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/ui_switches.h"
#include "core/date.h"
#include "core/text.h"
#include "drawing/load_figures.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "masters/ctr_spec_master.h"
#include "orders/order_cut.h"
#include "orders/order_reader.h"
#include "orders/order_sheet.h"
#include "shipment/shipment.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/skeleton/ska.h"
#include "support/boot_scope.h"
#include "support/debug_log_capture.h"
#include "support/layout_checker.h"
#include "support/scoped_state.h"
#include "workbook/exl.h"
#include "support/source_dir.h"

namespace {

// One order line: receiver, E twin flag, article number, pieces, order day;
// optionally the needed dispatch day and the net volume of one unit (m3) as
// the order system gives them.
struct Line {
    const char16_t* rcv;
    int eRcv;
    int artNo;
    int pieces;
    const char16_t* origDate;
    const char16_t* needDate = nullptr;
    double netVol = 0;
};

class ShipmentCompute : public BootScopeTest {
protected:
    void SetUp() override {
        setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data"));
        ASSERT_TRUE(initSolver(7));
        theSettings.dpp.qLkNSecondAttempt.value = false;
        theSettings.dpp.kSteps.value = 2;
        setK7Override(0, 0);
    }
    void TearDown() override {
        setK7Override(0, 0);
        theShipmentFaultCountdown = 0;
    }

    // An order workbook of the lines, sheet "orders" (the quav sample's columns).
    WStr writeOrder(const std::string& name, const std::vector<Line>& lines, const WStr& sheet = u"orders") {
        const WStr path = utf8ToWStr((std::filesystem::current_path() / name).string());
        EXPECT_TRUE(Exl::createNew(path, sheet));
        Exl book(ExlRef(path, 0));
        std::vector<WStr> header = {u"Order", u"Order_Seq", u"Art_No", u"Rcv",      u"ERcv",
                                    u"PM_Code", u"Bkd_Qty", u"Price",  u"Rcv_Date", u"Orig_Date"};
        const bool extra = std::any_of(lines.begin(), lines.end(), [](const Line& l) { return l.netVol > 0; });
        if (extra) header.insert(header.end(), {u"Need_Dsp_Date", u"OrigNetVol"});
        for (size_t c = 0; c < header.size(); ++c) book.setText(0, static_cast<int32_t>(c), header[c]);
        int32_t r = 1;
        for (const Line& l : lines) {
            book.setNumber(r, 0, 4500120101);
            book.setNumber(r, 1, r);
            book.setNumber(r, 2, l.artNo);
            book.setText(r, 3, l.rcv);
            book.setNumber(r, 4, l.eRcv);
            book.setNumber(r, 5, 1);
            book.setNumber(r, 6, l.pieces);
            book.setNumber(r, 7, 100);
            book.setText(r, 8, u"2026-02-20");
            book.setText(r, 9, l.origDate);
            if (extra) {
                if (l.needDate != nullptr) book.setText(r, 10, l.needDate);
                book.setNumber(r, 11, l.netVol);
            }
            ++r;
        }
        EXPECT_TRUE(book.save());
        return path;
    }

    // The lines on the second sheet ("week 11") of a workbook whose first
    // sheet ("notes") holds no order.
    WStr writeOrderOnSecondSheet(const std::string& name, const std::vector<Line>& lines) {
        const WStr path = writeOrder(name, lines);
        const WStr moved = utf8ToWStr((std::filesystem::current_path() / ("2-" + name)).string());
        EXPECT_TRUE(Exl::createNew(moved, u"notes"));
        Exl src(ExlRef(path, 0));
        Exl book(ExlRef(moved, 0));
        book.setText(0, 0, u"see the next sheet");
        const int32_t second = book.sheetIndexOf(u"week 11");
        EXPECT_EQ(second, 1);
        book.selectSheetIndex(second);
        for (int32_t r = 0; r <= static_cast<int32_t>(lines.size()); ++r)
            for (int32_t c = 0; c < 10; ++c) {
                if (c == 3 || c == 8 || c == 9 || r == 0)
                    book.setText(r, c, src.getText(r, c));
                else
                    book.setNumber(r, c, src.getNumber(r, c));
            }
        EXPECT_TRUE(book.save());
        return moved;
    }

    // About 34 pallets of one store: more than one 40' high cube takes.
    WStr largeOrder() {
        return writeOrder("large.xlsx", {{u"236-STO", 0, 70412244, 10 * 12, u"2026-03-09"},
                                         {u"236-STO", 0, 70412251, 20 * 10, u"2026-03-10"},
                                         {u"236-STO", 0, 70412268, 12 * 12, u"2026-03-11"}});
    }
    // Six pallets of one store.
    WStr smallOrder() {
        return writeOrder("small.xlsx", {{u"236-STO", 0, 70412244, 10 * 3, u"2026-03-09"},
                                         {u"236-STO", 0, 70412268, 12 * 3, u"2026-03-10"}});
    }

    static Cuboid spaceOf(const Ctr& c) {
        const CtrSpec& spec = c.spec();
        return Cuboid(0, 0, 0, spec.lx, spec.lz, spec.ly);
    }
    static void expectLoadChecked(const Shipment& s) {
        EXPECT_TRUE(layout::checkBaMap(spaceOf(s.load.ctr), s.load.baMap));
    }
};

TEST(ShipmentSecondPass, KeptOnlyWhenItLoadsAtLeastAsMuchOfBothAndMoreOfOne) {
    struct Case {
        int32_t units1;
        int64_t vol1;
        int32_t units2;
        int64_t vol2;
        bool kept;
    };
    const std::vector<Case> cases = {
        {20, 50, 20, 50, false},   // the same: the first result is rebuilt
        {20, 50, 21, 50, true},    // one unit more
        {20, 50, 20, 51, true},    // more net volume
        {20, 50, 21, 49, false},   // more units, less volume
        {20, 50, 19, 60, false},   // fewer units, more volume
        {20, 50, 25, 80, true},    // more of both
        {20, 50, 10, 10, false},   // less of both
        {0, 0, 0, 0, false},       // two empty loads
        {-1, -5, 0, 0, true},      // signed comparison
    };
    for (const Case& c : cases) {
        FloorPlanAttempt a;
        a.units = c.units1;
        a.netVolume = c.vol1;
        FloorPlanAttempt b;
        b.units = c.units2;
        b.netVolume = c.vol2;
        EXPECT_EQ(qSecondPassKept(a, b), c.kept) << c.units1 << "/" << c.vol1 << " -> " << c.units2 << "/" << c.vol2;
    }
}

TEST_F(ShipmentCompute, AFailingPreflightThrowsAndChangesNothing) {
    // No Art_No column: the preflight refuses it.
    const WStr path = utf8ToWStr((std::filesystem::current_path() / "bad.xlsx").string());
    ASSERT_TRUE(Exl::createNew(path, u"orders"));
    {
        Exl book(ExlRef(path, 0));
        book.setText(0, 0, u"Order");
        book.setText(0, 1, u"Bkd_Qty");
        book.setNumber(1, 0, 1);
        book.setNumber(1, 1, 4);
        ASSERT_TRUE(book.save());
    }
    const WStr preflight = checkOrderFile(ExlRef(path, 0), 0, false);
    ASSERT_FALSE(preflight.empty());

    DebugLogCapture log;
    Shipment s;
    s.setName(u"kept name");
    s.metrics.orderSheet = 5;
    s.qHasCtrLoad = true;
    const int32_t day = s.dayShipment;
    try {
        s.compute(path);
        FAIL() << "the preflight must refuse the file";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Shipment::CsmMake failed: " + wstrToUtf8(preflight));
    }
    EXPECT_EQ(s.name(), u"kept name");
    EXPECT_EQ(s.metrics.orderSheet, 5);
    EXPECT_TRUE(s.qHasCtrLoad);
    EXPECT_EQ(s.dayShipment, day);
    const std::vector<std::string> lines = log.messages();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Shipment::CsmMake failed: " + wstrToUtf8(preflight));
}

TEST_F(ShipmentCompute, AnOrderSheetThatCannotBeReadIsNamedOnASecondLine) {
    // quav's UI is Chinese: the sheet's line begins "文件：".
    const std::string sentence = "订单文件装箱失败：无法读取这个 Excel 工作表。请检查文件格式或表序号，然后重试。";
    const WStr missing = utf8ToWStr((std::filesystem::current_path() / "missing.xlsx").string());
    const WStr small = smallOrder();
    const struct {
        const char* what;
        ExlRef order;
        std::string where;
    } cases[] = {
        {"no such file", ExlRef(missing, 0), wstrToUtf8(missing) + ", 表1"},
        {"no third sheet", ExlRef(small, 2), wstrToUtf8(small) + ", 表3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const OrderFileCheck check = checkOrderFileAt(c.order, 0, false);
        EXPECT_EQ(wstrToUtf8(check.failure), sentence);
        EXPECT_TRUE(check.qUnreadable);
        DebugLogCapture log;
        Shipment s;
        s.setName(u"kept name");
        try {
            s.CsmMake(c.order);
            ADD_FAILURE() << "the preflight must refuse the sheet";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Shipment::CsmMake failed: " + sentence + "\n文件：" + c.where);
        }
        EXPECT_EQ(s.name(), u"kept name");
        // The log reads back line by line, after the workbook layer's own
        // lines, if any.
        const std::vector<std::string> lines = log.messages();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], "Shipment::CsmMake failed: " + sentence);
        EXPECT_EQ(lines.back(), "文件：" + c.where);
    }
}

TEST_F(ShipmentCompute, WithoutTheOrderPipelineTheShipmentIsNamedAndEmpty) {
    theSettings.ui.uiSwitches[5] = 0;
    ASSERT_FALSE(qOrderPipeline());
    const WStr path = smallOrder();
    DebugLogCapture log;
    Shipment s;
    s.compute(path);
    EXPECT_EQ(s.name(), u"orders");
    EXPECT_TRUE(s.qHasCtrLoad);
    EXPECT_TRUE(s.load.baMap.empty());
    EXPECT_TRUE(s.attempts.empty());
    const std::vector<std::string> lines = log.messages();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("ComputeTelemetry begin: name=Shipment::CsmMake, detail={file=" + wstrToUtf8(path) +
                                 ", sheetName=orders}, snapshot={",
                             0),
              0u)
        << lines[0];
    EXPECT_EQ(lines[1], "Shipment::CsmMake begin: file=" + wstrToUtf8(path) + ", sheetName=orders");
    const std::string result = ", result={qHasCtrLoad=YES, dayShipment=" + std::to_string(today() + 2) + ", baCount=0}";
    EXPECT_NE(lines[2].find(result), std::string::npos) << lines[2];
    EXPECT_EQ(lines[2].rfind("ComputeTelemetry end: name=Shipment::CsmMake, status=ok, ", 0), 0u) << lines[2];
}

TEST_F(ShipmentCompute, NoSecondPassUnlessTheSettingsAskAndSomethingIsLeft) {
    struct Case {
        const char* name;
        bool secondAttempt;
        int32_t kSteps;
        bool large;
    };
    const std::vector<Case> cases = {
        {"second attempt off", false, 2, true},
        {"kSteps 3", true, 3, true},
        {"nothing left to load", true, 2, false},
    };
    for (const Case& c : cases) {
        theSettings.dpp.qLkNSecondAttempt.value = c.secondAttempt;
        theSettings.dpp.kSteps.value = c.kSteps;
        Shipment s;
        s.compute(c.large ? largeOrder() : smallOrder());
        EXPECT_TRUE(s.attempts.empty()) << c.name;
        EXPECT_EQ(s.keptMode, 2) << c.name;
        EXPECT_TRUE(s.qHasCtrLoad) << c.name;
        EXPECT_FALSE(s.load.baMap.empty()) << c.name;
        EXPECT_EQ(s.orderQtyToLoad() >= 1, c.large) << c.name;
        expectLoadChecked(s);
    }
}

TEST_F(ShipmentCompute, TheSecondPassRunsForRealAndIsKeptOnlyWhenItLoadsMore) {
    theSettings.dpp.qLkNSecondAttempt.value = true;
    Shipment s;
    s.compute(largeOrder());
    ASSERT_GE(s.attempts.size(), 2u);
    const FloorPlanAttempt& first = s.attempts[0];
    const FloorPlanAttempt& second = s.attempts[1];
    EXPECT_GT(first.units, 0);
    EXPECT_GE(first.cutRemainingNul, 1) << "the order is larger than one container";
    if (qSecondPassKept(first, second)) {
        EXPECT_EQ(s.keptMode, 3);
        EXPECT_EQ(s.attempts.size(), 2u);
    } else {
        EXPECT_EQ(s.keptMode, 2);
        ASSERT_EQ(s.attempts.size(), 3u);
        EXPECT_EQ(s.attempts[2].units, first.units) << "the first result is rebuilt";
        EXPECT_EQ(s.attempts[2].netVolume, first.netVolume);
    }
    double sum = 0;
    for (const FloorPlanAttempt& a : s.attempts) sum += a.floorPlanMs;
    EXPECT_DOUBLE_EQ(s.metrics.floorPlan, sum);
    EXPECT_TRUE(s.qHasCtrLoad);
    EXPECT_EQ(theK7Override.mode, 0);
    EXPECT_EQ(theK7Override.beam, 0);
    EXPECT_EQ(k7LatchedMode(), 2) << "the caches are the settings' again";
    expectLoadChecked(s);
}

TEST_F(ShipmentCompute, TheK7OverrideIsClearedOnEveryWayOut) {
    theSettings.dpp.qLkNSecondAttempt.value = true;
    struct Case {
        const char* name;
        int32_t faultAt;  // 0 none, 1 the first pass's cook, 2 the second's
        bool throws;
    };
    const std::vector<Case> cases = {
        {"normal", 0, false},
        {"the first pass throws", 1, true},
        {"the second pass throws", 2, true},
    };
    const WStr path = largeOrder();
    for (const Case& c : cases) {
        theShipmentFaultCountdown = c.faultAt;
        Shipment s;
        bool thrown = false;
        try {
            s.compute(path);
        } catch (const std::runtime_error& e) {
            thrown = true;
            EXPECT_STREQ(e.what(), kShipmentFaultText) << c.name;
        }
        theShipmentFaultCountdown = 0;
        EXPECT_EQ(thrown, c.throws) << c.name;
        EXPECT_EQ(theK7Override.mode, 0) << c.name;
        EXPECT_EQ(theK7Override.beam, 0) << c.name;
        EXPECT_EQ(k7LatchedMode(), 2) << c.name;
        if (c.faultAt == 2) { EXPECT_EQ(s.attempts.size(), 1u) << "only the first pass was recorded"; }
    }
}

// The log lines of one computed order, in their order (other lines, such as
// the cut's own telemetry and the receiver selection's, may come between).
TEST_F(ShipmentCompute, TheSampleOrderLogsEveryStep) {
    const WStr path = utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/sample-order.xlsx");
    DebugLogCapture log;
    Shipment s;
    s.compute(path);
    ASSERT_TRUE(s.load.qOrderCut());
    const OrderSheet& sheet = *s.load.orderCut->sheet;
    const std::string p = wstrToUtf8(path);
    const int32_t packs = static_cast<int32_t>(s.load.orderCut->packSet.size());
    ASSERT_GE(packs, 1);
    const std::string index = std::to_string(packs - 1);
    const std::string blocks = std::to_string(s.load.baMap.size());
    const std::string day = s.dayShipment == 0 ? "" : std::to_string(s.dayShipment);
    char otd[32];
    std::snprintf(otd, sizeof otd, "%.1f", static_cast<double>(s.load.packOtd));
    const int32_t wv = s.load.ctr.effectiveWeightLimit();

    // 25 order lines of 2026-03-09 (day 20521) to 2026-03-13 (day 20525).
    const std::vector<std::string> expected = {
        "ComputeTelemetry begin: name=Shipment::CsmMake, detail={file=" + p + ", sheetName=sample-order}, snapshot={",
        "Shipment::CsmMake begin: file=" + p + ", sheetName=sample-order",
        "Shipment::CsmMake orderSheet: nOrder=25, jag=25, daysOrig=20521~20525, vfrSum=" +
            std::to_string(sheet.totalNetVol),
        "Shipment::CsmMake orderCut init: qValid=YES, jCtrSpec=" + std::to_string(s.load.ctr.jCtrSpec) +
            ", wv=" + (wv == 0 ? std::string() : std::to_string(wv)),
        "Shipment::CsmMake orderCut cooked: orderPackIndex=" + index + ", orderPacks=" + std::to_string(packs) +
            ", packMetrics=[pack[0] ",
        "ComputeTelemetry begin: name=Shipment::UseOrderPackIndex, detail={index=" + index +
            ", beforeBaCount=0, selectedPack={vfr=",
        "Shipment::UseOrderPackIndex: index=" + index,
        "OrderPackTelemetry selected: index=" + index + ", pack={vfr=",
        "Shipment::fillRemainingOrderPallets done: addedPallets=",
        "Shipment::UseOrderPackIndex done: dayShipment=" + day + ", otd=" + otd + ", baCount=" + blocks +
            ", frontBlocks=[iib=",
        "OrderPackTelemetry realized: index=" + index + ", vfrPms=",
        "ComputeTelemetry end: name=Shipment::UseOrderPackIndex, status=ok, elapsedMs=",
        "Shipment::CsmMake result: dayShipment=" + day + ", otd=" + otd + ", baCount=" + blocks + ", frontBlocks=[iib=",
        "ComputeTelemetry end: name=Shipment::CsmMake, status=ok, elapsedMs=",
    };
    const std::vector<std::string> lines = log.messages();
    size_t at = 0;
    std::string csmEnd;
    for (const std::string& want : expected) {
        while (at < lines.size() && lines[at].rfind(want, 0) != 0) ++at;
        ASSERT_LT(at, lines.size()) << "missing, in order: " << want;
        if (want.rfind("ComputeTelemetry end: name=Shipment::CsmMake", 0) == 0) csmEnd = lines[at];
        ++at;
    }
    EXPECT_NE(csmEnd.find(", detail={file=" + p + ", sheetName=sample-order}, result={qHasCtrLoad=YES, dayShipment=" +
                          day + ", baCount=" + blocks + "}, before={"),
              std::string::npos)
        << csmEnd;
    EXPECT_GT(s.load.baMap.size(), 0u);
    expectLoadChecked(s);
}

// The reference form computes the order of the sheet it names; the path form
// reads the first sheet.
TEST_F(ShipmentCompute, TheReferenceFormReadsTheSheetItNames) {
    const WStr path = writeOrderOnSecondSheet("two-sheets.xlsx", {{u"236-STO", 0, 70412244, 10 * 3, u"2026-03-09"}});
    Shipment s;
    s.compute(ExlRef(path, 1));
    EXPECT_EQ(s.name(), u"week 11");
    EXPECT_TRUE(s.qHasCtrLoad);
    EXPECT_EQ(s.load.baMap.empty(), false);
    expectLoadChecked(s);

    Shipment first;
    EXPECT_THROW(first.compute(path), std::runtime_error) << "the first sheet holds no order";
    EXPECT_TRUE(first.name().empty());
}

// The shipped order whose chosen pack leaves a single bed frame (70412336)
// open although it still fits: the whole week does not fit one 40HQ, so the
// cut searches the count steps of its four articles together and settles on
// a step the floor test passes with room for one bed frame more. The
// remaining-pallet fill adds that pallet, bound to its order row; the cut's
// own floor test confirms the pallet fits after the pack.
TEST_F(ShipmentCompute, TheOpenPalletSampleGainsABedFrameAfterThePack) {
    const WStr path = utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/open-pallet-order.xlsx");
    DebugLogCapture log;
    Shipment s;
    s.compute(path);
    ASSERT_TRUE(s.qHasCtrLoad);
    ASSERT_TRUE(s.load.qOrderCut());
    ASSERT_GE(s.load.orderPackIndex, 0);
    std::vector<std::string> fillLines;
    for (const std::string& m : log.messages())
        if (m.rfind("Shipment::fillRemainingOrderPallets", 0) == 0) fillLines.push_back(m);
    const std::vector<std::string> expected = {
        "Shipment::fillRemainingOrderPallets added: section=0, artno=70412336, ncp=10",
        "Shipment::fillRemainingOrderPallets done: addedPallets=1"};
    EXPECT_EQ(fillLines, expected);
    expectLoadChecked(s);
    EXPECT_TRUE(s.load.unboundNcpByJa().empty()) << "every unit serves an order row";

    // The week: one line a day, pallets of 10, 2, 14 and 10 pieces.
    const std::map<std::string, int32_t> orderedPallets = {
        {"70412336", 4}, {"70378683", 7}, {"70412305", 7}, {"70412244", 3}};
    const std::map<std::string, int32_t> piecesPerPallet = {
        {"70412336", 10}, {"70378683", 2}, {"70412305", 14}, {"70412244", 10}};
    auto jaOf = [](const std::string& art) {
        for (size_t ja = 0; ja < theArtMaster.arts.size(); ++ja)
            if (wstrToUtf8(theArtMaster.arts[ja].name) == art) return static_cast<uint32_t>(ja);
        ADD_FAILURE() << art << " is not in the master";
        return uint32_t{0};
    };
    const OrderCut& cut = *s.load.orderCut;
    ASSERT_EQ(cut.routePoints.sequences.size(), 1u);
    ASSERT_EQ(cut.routePoints.sequences[0].size(), 1u) << "one store: one section";

    // The whole week does not fit the container.
    JnMap week;
    for (const auto& [art, n] : orderedPallets) week[jaOf(art)] = n;
    EXPECT_FALSE(qCanStart(cut.ctr, {week}));

    // The chosen pack leaves bed frames open, and one more of them still
    // passes the floor test the packs are cut with.
    const OrderPack& pack = cut.pack(s.load.orderPackIndex);
    const uint32_t bed = jaOf("70412336");
    JnMap packed = pack.rpQty.at(cut.routePoints.sequences[0][0]);
    const int32_t packedBeds = packed.count(bed) ? packed.at(bed) : 0;
    ASSERT_LT(packedBeds, orderedPallets.at("70412336"));
    EXPECT_TRUE(qCanStart(cut.ctr, {packed})) << "the pack fits";
    packed[bed] += 1;
    EXPECT_TRUE(qCanStart(cut.ctr, {packed})) << "the pack fits with one bed frame more";

    // The load: the pack and the one bed frame the fill added.
    for (const auto& [ja, n] : ncpByJa(s.load)) {
        const std::string art = wstrToUtf8(theArtMaster.arts.at(ja).name);
        ASSERT_TRUE(orderedPallets.count(art)) << art << " was not ordered";
        EXPECT_LE(n, orderedPallets.at(art) * piecesPerPallet.at(art)) << art;
        const auto inPack = pack.rpQty.at(cut.routePoints.sequences[0][0]);
        const int32_t packedPieces = (inPack.count(ja) ? inPack.at(ja) : 0) * piecesPerPallet.at(art);
        EXPECT_EQ(n, packedPieces + (art == "70412336" ? 10 : 0)) << art;
    }
    EXPECT_EQ(ncpByJa(s.load).at(bed), (packedBeds + 1) * 10);
}

// An order whose packs differ by strategy: the compute realises the pack of
// the largest loaded volume, not the first that reaches 54 m3 nor the
// smallest. One store orders 30 pallets of 70412343 (12 pieces each) for
// Monday 2026-03-09 and 40 of 70412336 (10 pieces each) for Wednesday
// 2026-03-11, both received on 2026-02-20 and priced 100 a piece; the order
// gives the net volume of a pallet as 2.2 and 2.0 m3. Today is Friday
// 2026-03-06, so the cut ships from Sunday 2026-03-08.
//
// The cook keeps two packs: one takes all 30 pallets of Monday and 2 of
// Wednesday's, 30 x 2.2 + 2 x 2.0 = 70.00 m3; another 18 and 12,
// 18 x 2.2 + 12 x 2.0 = 63.60 m3, with a better on-time score. The scores
// (lead times 17 and 19 days, windows Sunday to Tuesday and Tuesday to
// Thursday, values by pieces):
// - 70.00 m3, values 36000 and 2000: Tuesday scores 1 and Wednesday
//   (36000 x (1 - 2/17) + 2000) / 38000 = 0.8885; Tuesday is the best day,
//   and above 0.93 it moves on to Wednesday: 88.85 %.
// - 63.60 m3, values 21600 and 12000: Wednesday scores
//   (21600 x (1 - 2/17) + 12000) / 33600 = 0.9244: 92.44 %.
// Both packs pass 54 m3; the largest loads 70.00 m3 and ships on Wednesday.
TEST_F(ShipmentCompute, TheComputeRealisesThePackOfTheLargestLoadedVolume) {
    ScopedRestore<std::optional<int32_t>> today(theToday);
    theToday = ymdDayOf(2026, 3, 6);
    const WStr path = writeOrder("two-packs.xlsx", {{u"236-STO", 0, 70412343, 30 * 12, u"2026-03-09", nullptr, 2.2},
                                                    {u"236-STO", 0, 70412336, 40 * 10, u"2026-03-11", nullptr, 2.0}});
    Shipment s;
    s.compute(path);
    ASSERT_TRUE(s.load.qOrderCut());
    const OrderPackSet& set = s.load.orderCut->packSet;
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set.packs[0].vfr(), 63600000000);
    EXPECT_NEAR(set.packs[0].otd, 0.9244f, 1e-4f);
    EXPECT_EQ(set.packs[1].vfr(), 70000000000);
    EXPECT_NEAR(set.packs[1].otd, 0.8885f, 1e-4f);

    EXPECT_EQ(s.load.orderPackIndex, 1) << "the pack of the largest loaded volume";
    EXPECT_NEAR(s.load.packOtd, 0.8885f, 1e-4f);
    EXPECT_EQ(s.dayShipment, ymdDayOf(2026, 3, 11));
    // The load holds the pack: 30 pallets of 70412343 and 2 of 70412336.
    std::map<std::string, int32_t> pieces;
    for (const auto& [ja, n] : ncpByJa(s.load)) pieces[wstrToUtf8(theArtMaster.arts.at(ja).name)] = n;
    EXPECT_EQ(pieces, (std::map<std::string, int32_t>{{"70412336", 20}, {"70412343", 360}}));
    expectLoadChecked(s);
}

}  // namespace

