// The order's remaining whole pallets after a pack: each tried in the section
// of its receiver, kept only when the new layout holds exactly what was asked
// and every unit has an order row, the search starting over after each kept
// pallet.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "load/rcv_master.h"
#include "masters/ctr_fixture.h"
#include "masters/e_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "orders/order_sheet_fixture.h"
#include "shipment/shipment.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ue_master.h"
#include "support/debug_log_capture.h"
#include "support/layout_checker.h"
#include "support/scoped_state.h"

namespace {

// An article of ncp pieces per unit: a unit of 1000 x 1000 footprint, 1500
// high on a base of 150, 240 kg, that carries nothing on top.
int32_t flatArticle(const WStr& code, int32_t ncp) { return orderfix::article(code, ncp, 240000, 0); }
using orderfix::build;
using orderfix::row;

const std::string kAdded = "Shipment::fillRemainingOrderPallets added: ";
const std::string kDone = "Shipment::fillRemainingOrderPallets done: addedPallets=";

// Articles are units of 1000 x 1000, 1500 high: one layer in a container
// 2698 high, two across its 2352 width, one per metre of length.
class RemainingPalletsTest : public MastersTest {
protected:
    RemainingPalletsTest() : today_(theToday), receivers_(theRcvMaster) {}
    void SetUp() override {
        MastersTest::SetUp();
        useAccount(u"h7");
        theRcvMaster = RcvMaster();
        theToday = ymdDayOf(2026, 12, 15);
        d1 = ymdDayOf(2026, 12, 16);
        d2 = ymdDayOf(2026, 12, 18);
        for (const char16_t* name : {u"R0", u"R1"}) keys.push_back(RcvUnitKeys::make(name, false));
    }
    void TearDown() override { theRcvMaster = receivers_; }
    // A new case of a table: empty masters, receivers and shipment.
    void fresh() {
        resetAllMasters();
        keys.clear();
        SetUp();
        ship = Shipment();
    }

    // The container (inner length, the 40H's width and height), the sheet of
    // the rows, a cut over R0 and R1 in this order, and the shipment bound to
    // it with every article on the board.
    void world(Len length, std::vector<OrderRow> rows) {
        setCtrRows({ctrRow(u"CTR", length, 2352, 2698)});
        theUeMaster.cook();
        build(sheet, std::move(rows));
        sheet.ensureRcvKeys(keys);
        cut.sheet = &sheet;
        cut.routePoints.rps = keys;
        cut.routePoints.sequences = {RpSequence{Rp{keys[0]}, Rp{keys[1]}}};
        ship.load.ctr = Ctr(0, 26000000, 0);
        ship.load.orderCut = &cut;
        std::vector<uint32_t> scope;
        for (size_t ja = 0; ja < theArtMaster.arts.size(); ++ja) scope.push_back(static_cast<uint32_t>(ja));
        ship.load.setArticleScope(scope);
    }
    // Realises a pack of the given units per section (R0's, then R1's) over
    // the order list, as the pack apply does before the remaining pallets.
    void realise(const std::vector<JnMap>& units, const std::vector<std::pair<uint32_t, int32_t>>& orderList) {
        OrderPack pack;
        pack.sheet = &sheet;
        pack.rpSeq = {Rp{keys[0]}, Rp{keys[1]}};
        pack.rpQty = {{Rp{keys[0]}, units.at(0)}, {Rp{keys[1]}, units.at(1)}};
        pack.orderList = orderList;
        cut.packSet.packs = {pack};
        cut.packSet.qSorted = true;
        ASSERT_TRUE(ship.load.loadOrderPack(0));
        ship.qHasCtrLoad = true;
    }
    std::vector<std::string> fill() {
        DebugLogCapture log;
        ship.fillRemainingOrderPallets();
        return log.messages();
    }
    // The lines of the remaining-pallet search, in order.
    static std::vector<std::string> fillLines(const std::vector<std::string>& messages) {
        std::vector<std::string> out;
        for (const std::string& m : messages)
            if (m.rfind("Shipment::fillRemainingOrderPallets", 0) == 0) out.push_back(m);
        return out;
    }
    // Trial cooks: one input apply each.
    static int trials(const std::vector<std::string>& messages) {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(), [](const std::string& m) {
            return m.rfind("ComputeTelemetry begin: name=Shipment::ApplyFk4Inputs", 0) == 0;
        }));
    }
    // Pieces of the load's units per order row (unbound under -1).
    std::map<int32_t, int32_t> loadedByRow() const { return ship.load.ncpByJo(); }
    void expectSoundLayout() {
        EXPECT_TRUE(layout::checkBaMap(ship.load.ctrSpec().innerBox, ship.load.baMap));
        EXPECT_TRUE(ship.load.unboundNcpByJa().empty());
    }
    std::vector<uint32_t> blockIds() const {
        std::vector<uint32_t> ids;
        for (const auto& [iib, ba] : ship.load.baMap) ids.push_back(iib);
        return ids;
    }
    void setLight(size_t section, int32_t ja, int8_t value) {
        ship.load.ctrLit.sections.at(section).lights[static_cast<uint32_t>(ja)] = value;
    }

    ScopedRestore<std::optional<int32_t>> today_;
    RcvMaster receivers_;
    CtrMastersScope ctrs_;
    int32_t d1 = 0, d2 = 0;
    std::vector<RcvUnitKey> keys;
    OrderSheet sheet;
    OrderCut cut;
    Shipment ship;
};

JnMap units(std::initializer_list<std::pair<const uint32_t, int32_t>> list) { return JnMap(list); }

// Open pallets of two sections on a 12 m floor (room for 24 units): the
// earliest Orig_Date of the first section goes first, and after every kept
// pallet the search starts again from the first section, so both open
// pallets of R0 come before R1's.
TEST_F(RemainingPalletsTest, OpenPalletsAreAddedEarliestFirstAndFromTheFirstSectionAgain) {
    const int32_t a = flatArticle(u"A100", 2);
    const int32_t b = flatArticle(u"B200", 1);
    const int32_t c = flatArticle(u"C300", 1);
    world(12032, {row(a, keys[0], 4, d2), row(c, keys[0], 2, d1), row(b, keys[1], 2, d1)});
    const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b), uc = static_cast<uint32_t>(c);
    // One unit of each row: 2 pieces of A, 1 of C, 1 of B.
    realise({units({{ua, 1}, {uc, 1}}), units({{ub, 1}})}, {{0u, 2}, {1u, 1}, {2u, 1}});
    ASSERT_EQ(sheet.bal, (std::vector<int32_t>{2, 1, 1}));
    expectSoundLayout();

    const std::vector<std::string> lines = fillLines(fill());
    EXPECT_EQ(lines, (std::vector<std::string>{kAdded + "section=0, artno=C300, ncp=1",
                                               kAdded + "section=0, artno=A100, ncp=2",
                                               kAdded + "section=1, artno=B200, ncp=1", kDone + "3"}));
    EXPECT_EQ(sheet.bal, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(loadedByRow(), (std::map<int32_t, int32_t>{{0, 4}, {1, 2}, {2, 2}}));
    EXPECT_EQ(requestMapsOf(ship.load.requestsFromLayout()),
              (std::vector<JnMap>{units({{ua, 4}, {uc, 2}}), units({{ub, 2}})}));
    expectSoundLayout();
}

// Nothing to add: the layout, the bindings and the balances stay, and the
// total prints 0 as an empty text.
TEST_F(RemainingPalletsTest, NothingIsTriedWithoutAWholeOpenPalletOrAGreenLight) {
    struct Case {
        const char* what;
        int32_t ordered;       // pieces of A (2 per unit) for R0
        bool redLight;         // A's light in section 0 turned red after the pack
    };
    const Case cases[] = {
        {"one piece open: less than a pallet", 5, false},
        {"everything loaded", 4, false},
        {"a pallet open, but no further unit fits by the light", 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        const int32_t a = flatArticle(u"A100", 2);
        world(12032, {row(a, keys[0], c.ordered, d1)});
        const uint32_t ua = static_cast<uint32_t>(a);
        realise({units({{ua, 2}}), JnMap()}, {{0u, 4}});
        if (c.redLight) setLight(0, a, 0);
        const std::vector<uint32_t> before = blockIds();
        const std::vector<int32_t> balances = sheet.bal;

        const std::vector<std::string> messages = fill();
        EXPECT_EQ(fillLines(messages), (std::vector<std::string>{kDone}));
        EXPECT_EQ(trials(messages), 0);
        EXPECT_EQ(blockIds(), before);
        EXPECT_EQ(sheet.bal, balances);
    }
}

// A full container whose light still says green: each article is tried once
// per section and pass however many of its rows are open, each failed trial
// is undone, and no pass keeps anything.
TEST_F(RemainingPalletsTest, EachArticleIsTriedOncePerSectionAndAFailedTrialIsUndone) {
    struct Case {
        const char* what;
        bool secondArticle;  // the second open row is of another article
        int expectedTrials;
    };
    const Case cases[] = {{"two rows of one article", false, 1}, {"rows of two articles", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        const int32_t a = flatArticle(u"A100", 1);
        const int32_t b = flatArticle(u"B200", 1);
        const int32_t second = c.secondArticle ? b : a;
        // A 2 m floor holds four units: the pack fills it.
        world(2000, {row(a, keys[0], 4, d1), row(second, keys[0], 3, d2)});
        const uint32_t ua = static_cast<uint32_t>(a), us = static_cast<uint32_t>(second);
        if (c.secondArticle)
            realise({units({{ua, 3}, {us, 1}}), JnMap()}, {{0u, 3}, {1u, 1}});
        else
            realise({units({{ua, 4}}), JnMap()}, {{0u, 4}});
        ASSERT_EQ(ship.load.baMap.empty(), false);
        setLight(0, a, 2);
        setLight(0, second, 2);
        const std::vector<uint32_t> before = blockIds();
        const std::map<int32_t, int32_t> bound = loadedByRow();
        const std::vector<int32_t> balances = sheet.bal;

        const std::vector<std::string> messages = fill();
        EXPECT_EQ(fillLines(messages), (std::vector<std::string>{kDone}));
        EXPECT_EQ(trials(messages), c.expectedTrials);
        EXPECT_EQ(blockIds(), before);
        EXPECT_EQ(loadedByRow(), bound);
        EXPECT_EQ(sheet.bal, balances);
        EXPECT_TRUE(ship.qHasCtrLoad);
        expectSoundLayout();
    }
}

// Both sections list the receiver R0, so a unit cooked for the second
// section is bound to R0's row and then counts under the first: the layout's
// requests differ from the trial's, and the trial is undone.
TEST_F(RemainingPalletsTest, ATrialWhoseUnitLandsInAnotherSectionIsUndone) {
    const int32_t a = flatArticle(u"A100", 1);
    world(12032, {row(a, keys[0], 2, d1)});
    ship.load.rpLists = {{keys[0]}, {keys[0]}};
    ship.load.ctrLit = CtrLit(2);
    setLight(1, a, 2);
    ship.qHasCtrLoad = true;

    const std::vector<std::string> messages = fill();
    EXPECT_EQ(fillLines(messages), (std::vector<std::string>{kDone}));
    EXPECT_EQ(trials(messages), 1);
    EXPECT_TRUE(ship.load.baMap.empty());
    EXPECT_EQ(sheet.bal, (std::vector<int32_t>{2}));
}

}  // namespace
