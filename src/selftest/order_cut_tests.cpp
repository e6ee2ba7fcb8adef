/*
 * Self-tests for the order pipeline: how the order sheet counts whole pallets by day, how an order
 * cut cooks and keeps packs, how a container load applies a pack, where report columns start, how
 * section labels read, how route points split receiver twins, how the remaining-pallet fill tops
 * up a load, and how a planned shipment picks its day. Most tests build a pallet world on the
 * shared test world and fill an order sheet, which must be refreshed before any row index is read.
 * They then cut it and hand the cut to a load, setting the load's container before binding the
 * cut. Guards undo the changes each test makes to the receivers, the account profile, the settings
 * or the shipment request.
 */
#include "selftest/order_cut_tests.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/date.h"
#include "load/ctr_load.h"
#include "load/rcv_master.h"
#include "load/rcv_unit_key.h"
#include "load/route_points.h"
#include "masterdata/saved_orders.h"
#include "masters/art_master.h"
#include "masters/tt_master.h"
#include "orders/order_cut.h"
#include "orders/order_pack.h"
#include "orders/order_report.h"
#include "orders/order_sheet.h"
#include "orders/plan/plan.h"
#include "platform/path_text.h"
#include "selftest/edit_fixtures.h"
#include "selftest/master_guards.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/saved_order_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipment/shipment.h"
#include "solver/skeleton/ba_map.h"
#include "workbook/exl.h"
#include "workbook/exl_ref.h"

namespace fs = std::filesystem;

namespace {

using Pairs = std::vector<std::pair<uint32_t, int32_t>>;

// Two furniture pallets in a 40-foot container (2350 wide, 12000 long,
// 2690 high): a sofa pallet of 10 pieces, 1000 x 1200 and 1400 high, 300 kg,
// and a chair pallet of 4 pieces, 800 x 1200 and 1200 high, 120 kg. Neither
// carries anything on top, so the floor holds every unit.
struct PalletWorld {
    // Article indices returned by addTestPallet for the two pallets; they stay -1 until
    // makePalletWorld sets them.
    int32_t sofa = -1;
    int32_t chair = -1;
};

// Pieces per whole pallet, used to turn pallet counts into order quantities: 3 * kSofaPieces is 30
// pieces, three whole sofa pallets.
constexpr int32_t kSofaPieces = 10;
constexpr int32_t kChairPieces = 4;
// Grams per sofa pallet, 300 kg; twice this, 600000, is the weight override that admits exactly
// two sofa pallets in the weight-limit test.
constexpr int32_t kSofaGrams = 300000;
// Net volume of one pallet: its footprint times its height, mm³.
constexpr int64_t kSofaNetVolume = int64_t{1000} * 1200 * 1400;
// 800 * 1200 * 1200 is 1,152,000,000 mm³ and the sofa's 1,680,000,000 mm³; a few pallets together
// pass the 32-bit range, hence int64_t.
constexpr int64_t kChairNetVolume = int64_t{800} * 1200 * 1200;

// The test world is made first, then the container size is set and both pallets are added; only
// after both are added are the article and TT masters refreshed and synced, so the two new
// articles are present when tests read them.
PalletWorld makePalletWorld() {
    makeBModelTestWorld();
    setTestCtrDims(2350, 12000, 2690);
    PalletWorld w;
    w.sofa = static_cast<int32_t>(addTestPallet(u"UT-OC-SOFA", 1000, 1200, 1400, kSofaGrams, 0, kSofaPieces));
    w.chair = static_cast<int32_t>(addTestPallet(u"UT-OC-CHAIR", 800, 1200, 1200, 120000, 0, kChairPieces));
    theArtMaster.refresh();
    theTTMaster.syncArts();
    return w;
}

// Converts an article index to the unsigned key that JnMap entries and light lookups use.
uint32_t id(int32_t ja) { return static_cast<uint32_t>(ja); }

// With qE set the key is the receiver's E twin, which the tests treat as a second key of the same
// receiver name.
RcvUnitKey key(const char16_t* name, bool qE = false) { return RcvUnitKeys::make(name, qE); }

// The rows of the sheet sorted and indexed.
void fillSheet(OrderSheet& sheet, std::vector<OrderRow> rows) {
    // refresh may reorder the rows (the by-date test checks that the earlier day sorts first), so
    // callers find rows afterwards with rowOfQty instead of by the order they passed.
    sheet.rows = std::move(rows);
    sheet.refresh();
}

// The index of the sheet's first row of the given quantity.
uint32_t rowOfQty(const OrderSheet& sheet, int32_t qty) {
    // Returns the first row with a matching quantity, so callers give their rows distinct
    // quantities; if no row matches, the setup throws instead of testing the wrong row.
    for (size_t i = 0; i < sheet.rows.size(); ++i)
        if (sheet.rows[i].qty == qty) return static_cast<uint32_t>(i);
    throw std::runtime_error("Order cut test setup lost an order row in the sheet's refresh");
}

// Units of the load whose section is s.
int32_t unitsInSection(const CtrLoad& load, int32_t s) {
    // Scans every unit of the load and asks the load for its section; a section with no units, or
    // one that does not exist, gives 0.
    int32_t n = 0;
    for (const Ua* ua : load.allUas())
        if (load.sectionOfUa(*ua) == s) ++n;
    return n;
}

// A scratch folder under the system temporary folder, made empty at the
// start and removed at the end.
class ScratchFolder {
public:
    // remove_all takes an error code so that a missing folder is no error; create_directories
    // throws if the folder cannot be made, which stops the test before it writes anywhere.
    explicit ScratchFolder(const char* name) : path_(fs::temp_directory_path() / name) {
        std::error_code ec;
        fs::remove_all(path_, ec);
        fs::create_directories(path_);
    }
    // Errors are swallowed so the destructor never throws while a failing test unwinds.
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // Copying is deleted so that only one object ever removes the folder.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The account profile and the settings as a test found them.
class ProfileSettingsGuard {
public:
    // Both globals are copied on entry and assigned back in the destructor, so a profile switched
    // by useAccount or a changed setting stays within the test.
    ProfileSettingsGuard() : profile_(theAccountProfile), settings_(theSettings) {}
    ~ProfileSettingsGuard() {
        theAccountProfile = profile_;
        theSettings = settings_;
    }
    ProfileSettingsGuard(const ProfileSettingsGuard&) = delete;
    ProfileSettingsGuard& operator=(const ProfileSettingsGuard&) = delete;

private:
    AccountProfile profile_;
    Settings settings_;
};

// A fresh profile of the account (by its code) in the given UI language.
void useAccount(const WStr& code, bool chinese) {
    // An unknown code throws before the profile is touched; otherwise the profile is rebuilt from
    // scratch, set up with the negated language flag, and then given the UI language.
    int32_t account = 0;
    if (!accountIdFromCode(code, account)) throw std::runtime_error("Order cut test setup named an unknown account");
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(account, !chinese);
    theAccountProfile.chineseUi = chinese;
}

// A small order of one receiver: 3 sofa pallets planned on today + 2 and
// 2 chair pallets on today + 3.
void fillSmallOrder(OrderSheet& sheet, const PalletWorld& w, RcvUnitKey k) {
    // 30 sofa pieces make three whole pallets and 8 chair pieces make two, so the whole order is
    // five pallets and nothing is left over as a part pallet.
    fillSheet(sheet, {makeTestOrderRow(0, w.sofa, 3 * kSofaPieces, k), makeTestOrderRow(1, w.chair, 2 * kChairPieces, k)});
}

// The packs keep the pack order: ascending vfr, equal vfr by descending otd.
bool packsInOrder(const std::vector<OrderPack>& packs) {
    // Checks each adjacent pair, so an empty list or a single pack counts as in order; for
    // example, vfr 5 with otd 3 followed by vfr 5 with otd 2 passes, but otd 2 followed by otd 3
    // fails.
    for (size_t i = 1; i < packs.size(); ++i) {
        const OrderPack& a = packs[i - 1];
        const OrderPack& b = packs[i];
        if (a.vfr() > b.vfr() || (a.vfr() == b.vfr() && a.otd < b.otd)) return false;
    }
    return true;
}

// Compares the fields a search could change, with the sheet compared by pointer, so two packs are
// the same only if they point at the same sheet.
bool samePack(const OrderPack& a, const OrderPack& b) {
    return a.sheet == b.sheet && a.rpSeq == b.rpSeq && a.rpQty == b.rpQty && a.orderList == b.orderList &&
           a.day == b.day && a.vfr() == b.vfr() && a.otd == b.otd;
}

// A cut of one key whose single pack is given by hand: the units per
// article of the key's one section and the order rows they come from.
void setOnePack(OrderCut& cut, OrderSheet& sheet, RcvUnitKey k, const JnMap& units, const Pairs& orderList) {
    // The pack keeps a pointer to the caller's sheet, so the sheet has to outlive the cut; the
    // pack set is replaced outright and marked sorted, which a single pack always is.
    OrderPack pack;
    pack.sheet = &sheet;
    pack.rpSeq = {Rp{k}};
    pack.rpQty = {{Rp{k}, units}};
    pack.orderList = orderList;
    pack.day = today() + 2;
    cut.packSet = OrderPackSet();
    cut.packSet.packs = {pack};
    cut.packSet.qSorted = true;
}

// The remaining-pallet world: one receiver ordering a row of sofa pieces on
// today + 2 (`whole`) and another on today + 3 (`part`), and a cut whose one
// pack, set by hand, loads the given number of pallets from the first row;
// the shipment's load takes the cut's container, under the given weight
// override when there is one.
struct FinishingWorld {
    // w is declared before k, so the pallet world is built before the receiver key is made;
    // members are initialised in declaration order, not in the order the initialiser list gives.
    PalletWorld w;
    RcvUnitKey k = 0;
    OrderSheet sheet;
    OrderCut cut;
    Shipment ship;
    uint32_t whole = 0;  // the row of 3 pallets
    uint32_t part = 0;   // the row of 5 pieces

    // Traced for 30 and 5 pieces with two packed pallets: units holds sofa = 2 and the list draws
    // 20 pieces from the whole row, so 10 pieces (one whole pallet) and the 5-piece row stay open.
    // With zero packed pallets the pack has an empty unit map and an empty order list. The load
    // copies the cut's container before the override is applied, so the cut's own container keeps
    // no override.
    FinishingWorld(const char16_t* receiver, int32_t wholePieces, int32_t partPieces, int32_t packedPallets,
                   std::optional<int32_t> weightOverride)
        : w(makePalletWorld()), k(key(receiver)) {
        fillSheet(sheet, {makeTestOrderRow(0, w.sofa, wholePieces, k), makeTestOrderRow(1, w.sofa, partPieces, k)});
        whole = rowOfQty(sheet, wholePieces);
        part = rowOfQty(sheet, partPieces);
        cut = OrderCut(&sheet, {k}, 0, today() + 2);
        JnMap units;
        Pairs list;
        if (packedPallets > 0) {
            units[id(w.sofa)] = packedPallets;
            list = {{whole, packedPallets * kSofaPieces}};
        }
        setOnePack(cut, sheet, k, units, list);
        ship.load.ctr = cut.ctr;
        if (weightOverride) ship.load.ctr.setWeightOverride(*weightOverride);
        ship.load.setOrderCut(&cut);
    }
    FinishingWorld(const FinishingWorld&) = delete;
    FinishingWorld& operator=(const FinishingWorld&) = delete;

    // The pack applied as the shipment applies it before the fill.
    bool applyPack() {
        // The result is stored as qHasCtrLoad so the later fill sees the same load state that a
        // shipment leaves after applying a pack.
        const bool ok = ship.load.loadOrderPack(0);
        ship.qHasCtrLoad = ok;
        return ok;
    }
    // Reads the light of the sofa article in section 0; -1 means the section has no light entry
    // for it. at() throws if the light has no section 0.
    int8_t sofaLight() const {
        const auto& lights = ship.load.ctrLit.sections.at(0).lights;
        const auto it = lights.find(id(w.sofa));
        return it == lights.end() ? -1 : it->second;
    }
};

}  // namespace

// 15 pieces on each of two days floor to one whole pallet per day, a total of 2; flooring the 30
// pieces together would give 3, so this shows the floor is taken per day.
void testOrderSheetGroupsRpManulByDay() {
    const RcvMasterGuard receivers;
    const PalletWorld w = makePalletWorld();
    const RcvUnitKey k = key(u"UT-OC-DAYS");
    const Rp rp{k};

    // 15 sofa pieces due on today + 2 and 15 on today + 3: one whole pallet
    // each day, the half pallets are not carried over.
    OrderSheet sheet;
    fillSheet(sheet, {makeTestOrderRow(0, w.sofa, 15, k), makeTestOrderRow(1, w.sofa, 15, k)});
    const RpQtyMap total = sheet.rpManulQty({rp}, 0);
    unitTestCheck(total == RpQtyMap{{rp, JnMap{{id(w.sofa), 2}}}},
                  "Order sheet should count one whole pallet per day for 15 pieces on each of two days");
    const RpQtyByDay byDay = sheet.rpManulByDay({rp}, 0);
    const RpQtyByDay wantByDay = {{today() + 2, {{rp, JnMap{{id(w.sofa), 1}}}}},
                                  {today() + 3, {{rp, JnMap{{id(w.sofa), 1}}}}}};
    unitTestCheck(byDay == wantByDay, "Order sheet should group one whole pallet under each of the two order days");

    // Two keys of one route point with 5 pieces each on the same day: each
    // key is floored on its own, so the route point gets nothing.
    const RcvUnitKey a = key(u"UT-OC-HALF-A"), b = key(u"UT-OC-HALF-B");
    const Rp both{a, b};
    OrderSheet halves;
    // Both rows fall on the same day, so their sum of 10 pieces would make a whole pallet, but
    // each key floors 5 / 10 to 0 on its own, leaving the route point with no entry at all.
    fillSheet(halves, {makeTestOrderRow(0, w.sofa, 5, a), makeTestOrderRow(0, w.sofa, 5, b)});
    unitTestCheck(halves.rpManulQty({both}, 0).empty(),
                  "Order sheet should not add two half pallets of two receivers into one whole pallet");
    unitTestCheck(halves.rpManulByDay({both}, 0).empty(),
                  "Order sheet should give no day entry for two half pallets of two receivers");
}

// 25 pieces floor to 2 pallets (20 pieces) and 40 to 4 pallets, 6 in all; the 5 leftover pieces of
// the first row are never drawn.
void testOrderPackMatchesLoadedRpByDate() {
    const RcvMasterGuard receivers;
    const PalletWorld w = makePalletWorld();
    const RcvUnitKey k = key(u"UT-OC-BYDATE");
    const Rp rp{k};
    // 25 sofa pieces due on today + 2, 40 on today + 3: 2 and 4 whole pallets.
    OrderSheet sheet;
    fillSheet(sheet, {makeTestOrderRow(0, w.sofa, 25, k), makeTestOrderRow(1, w.sofa, 40, k)});
    const uint32_t first = rowOfQty(sheet, 25), second = rowOfQty(sheet, 40);
    unitTestCheck(first == 0 && second == 1, "Order sheet should sort the earlier order day first");

    OrderCut cut(&sheet, {k}, 0, today() + 2);
    unitTestCheck(cut.routePoints.sequences.size() == 1, "Order cut of one receiver should have one section sequence");
    const RpSequence seq = cut.routePoints.sequences[0];
    // Cooking the single sequence by days checks in exactly one pack, which the next check counts
    // through both the pack set and the computed counter.
    cut.cookDaySequences(seq);
    unitTestCheck(cut.packSet.size() == 1 && cut.orderPacksComputed == 1,
                  "Order cut day sequence should check in exactly one pack");
    const OrderPack& pack = cut.packSet.packs[0];

    RpQtyMap summed;
    // The per-day maps are merged into one total so it can be compared with the pack's quantities,
    // which load everything when the container holds all six pallets.
    for (const auto& [day, quantities] : sheet.rpManulByDay(seq, 0)) summed = rpQtyMerged(summed, quantities);
    unitTestCheck(summed == RpQtyMap{{rp, JnMap{{id(w.sofa), 6}}}},
                  "Order sheet should give 2 and 4 whole pallets on the two order days");
    unitTestCheck(pack.rpQty == summed,
                  "Order pack of the day sequence should load the per-day quantities summed when the container takes all");
    unitTestCheck(pack.orderList == Pairs{{first, 20}, {second, 40}},
                  "Order pack of the day sequence should draw every whole pallet of both rows");

    // Asking for 3 sofa pallets draws the earlier row's 2 whole pallets (20 pieces) first and
    // takes the third, 10 pieces, from the later row.
    const OrderPack three = OrderCut::computePack(&sheet, seq, {{rp, JnMap{{id(w.sofa), 3}}}}, 0, today() + 2);
    unitTestCheck(three.orderList == Pairs{{first, 20}, {second, 10}},
                  "Order pack should draw 3 pallets from the earlier day's row first: 20 then 10 pieces");
}

// The E twin is registered on the sheet with no rows, so the cut has a second section whose pack
// quantity map is present but empty; the load must keep that section without placing or requesting
// anything in it.
void testCtrLoadOrderPackKeepsEmptyReceiverSection() {
    const RcvMasterGuard receivers;
    const PalletWorld w = makePalletWorld();
    const RcvUnitKey normal = key(u"UT-OC-TWIN"), e = key(u"UT-OC-TWIN", true);
    OrderSheet& sheet = *OrderSheet::create();
    fillSheet(sheet, {makeTestOrderRow(0, w.sofa, 2 * kSofaPieces, normal)});
    sheet.ensureRcvKeys({e});

    OrderCut& cut = OrderCut::makeForKeys(sheet, {normal, e});
    const std::vector<RpSequence> twoSections = {{{normal}, {e}}};
    unitTestCheck(cut.routePoints.sequences == twoSections,
                  "Order cut of a receiver and its E twin should plan two sections, the normal key first");
    cut.Cook();
    // Pack policy 1 picks the pack of the largest loaded volume, as the synthetic-order test
    // shows; -1 means no pack was kept.
    const int32_t i = cut.packIndex(1);
    unitTestCheck(i != -1, "Order cut with one open receiver should cook a pack");
    const OrderPack& pack = cut.pack(i);
    const auto empty = pack.rpQty.find(Rp{e});
    unitTestCheck(empty != pack.rpQty.end() && empty->second.empty(),
                  "Order pack should keep an empty quantity map for the receiver without open rows");

    CtrLoad load;
    load.ctr = cut.ctr;
    load.setOrderCut(&cut);
    bool ok = false;
    // Any exception from applying the pack is turned into a test failure with a message instead of
    // escaping with the library's own text.
    try {
        ok = load.loadOrderPack(i);
    } catch (const std::exception&) {
        throw std::runtime_error("Container load should take an order pack with an empty receiver section without error");
    }
    unitTestCheck(ok, "Container load should cook the order pack with an empty receiver section");
    unitTestCheck(load.rpLists == std::vector<std::vector<RcvUnitKey>>{{normal}, {e}},
                  "Container load should keep both receiver sections of the order pack");
    unitTestCheck(load.ctrLit.sectionCount() == 2, "Container load should keep one light section per receiver section");
    unitTestCheck(load.ctrLit.sections[1].requests.empty(),
                  "Container load should request nothing in the empty receiver section");
    unitTestCheck(unitsInSection(load, 1) == 0, "Container load should place no unit in the empty receiver section");
    // 2 * kSofaPieces is 20 pieces, two whole sofa pallets, and both land in section 0 because
    // section 1 is empty.
    unitTestCheck(unitsInSection(load, 0) == 2, "Container load should place both ordered pallets in the open section");
}

// A small invented order of two receivers that one container holds: the
// whole-order compute loads all of it.
void testCranLoadsAllSmallSyntheticOrder() {
    // The whole order is 2 + 2 + 3 + 2 = 9 pallets, which the 20-pallet floor holds, so every row
    // should end fully loaded with no balance left.
    const SavedOrderScratch scratch(fs::temp_directory_path() / "vuzi_ordercut_cran_small_order");
    const ShipmentReqGuard request;
    const PalletWorld w = makePalletWorld();
    theSettings.ui.uiSwitches[5] = 1;  // the order pipeline
    theSettings.shipmentReq.cpRcvAutoSelect.value = false;
    const RcvUnitKey a = key(u"UT-OC-CRAN-A"), b = key(u"UT-OC-CRAN-B");
    const WStr orders = pathText(scratch.path() / "small_order.xlsx");
    // Two receivers, 9 pallets of a 20-pallet floor.
    writePhase2OrderWorkbook(orders, {{w.sofa, 2 * kSofaPieces, a, u"100000000571", 1, today() + 2, 2500, 0},
                                      {w.chair, 2 * kChairPieces, a, u"100000000571", 2, today() + 2, 900, 0},
                                      {w.sofa, 3 * kSofaPieces, b, u"100000000572", 1, today() + 3, 2500, 0},
                                      {w.chair, 2 * kChairPieces, b, u"100000000572", 2, today() + 3, 900, 0}});

    Shipment s;
    s.compute(ExlRef(orders, 0));
    unitTestCheck(s.qHasCtrLoad && s.load.qOrderCut(), "Small order compute should leave a load of the order");
    const OrderSheet& sheet = *s.load.orderCut->sheet;
    unitTestCheck(sheet.nRow == 4, "Small order compute should read the four order rows");
    unitTestCheck(s.load.allUas().size() == 9, "Small order compute should load all nine ordered pallets");
    unitTestCheck(s.load.unboundNcpByJa().empty(), "Small order compute should bind every loaded unit to an order row");
    std::map<int32_t, int32_t> ordered;
    // Builds the row-to-quantity map the load should match, so every row's full ordered quantity
    // has to be bound to loaded units.
    for (uint32_t r = 0; r < sheet.nRow; ++r) ordered[static_cast<int32_t>(r)] = sheet.rows[r].qty;
    unitTestCheck(s.load.ncpByJo() == ordered, "Small order compute should load every row's ordered pieces");
    unitTestCheck(s.orderQtyToLoad() == 0, "Small order compute should leave no order quantity to load");
    // A balance of 0 on each row means each row's quantity was taken up by the load.
    unitTestCheck(std::all_of(sheet.bal.begin(), sheet.bal.end(), [](int32_t b) { return b == 0; }),
                  "Small order compute should leave every order row's balance at 0");
    unitTestCheck(!qBaMapOverlap(s.load.baMap), "Small order compute should place no two blocks overlapping");
}

// A small order with one synthetic row (order number 0, a filled note): the
// row has no balance, so it joins the quantities of a restore but never a
// pack's order list.
void testOrderCutCookBuildsSmallSyntheticPack() {
    // The synthetic row's 25 pieces floor to two whole pallets; the row has no balance, so it adds
    // to the quantities counted with synthetics but is never drawn into a pack's order list.
    const RcvMasterGuard receivers;
    const PalletWorld w = makePalletWorld();
    const RcvUnitKey k = key(u"UT-OC-SYN");
    OrderRow synthetic = makeTestOrderRow(2, w.sofa, 2 * kSofaPieces + 5, k);
    synthetic.orderNo = 0;
    synthetic.qSynthetic = 1;
    OrderSheet sheet;
    fillSheet(sheet, {makeTestOrderRow(0, w.sofa, 3 * kSofaPieces, k), makeTestOrderRow(1, w.chair, 2 * kChairPieces, k),
                      synthetic});
    const uint32_t s = rowOfQty(sheet, 2 * kSofaPieces + 5);

    OrderCut cut(&sheet, {k}, 0, today() + 2);
    unitTestCheck(cut.routePoints.sequences.size() == 1, "Order cut of one receiver should have one section sequence");
    cut.Cook();
    // The exact candidate count is checked, and every candidate must end up either accepted or
    // rejected as dominated or as equal in metric.
    unitTestCheck(cut.orderPacksComputed == 7, "Order cut cook should check in seven candidates for one section sequence");
    unitTestCheck(cut.accepted + cut.rejectedDominated + cut.rejectedEqualMetric == 7,
                  "Order cut cook should count every candidate as accepted or rejected");
    const std::vector<OrderPack> packs = cut.packs();
    unitTestCheck(!packs.empty() && packs.size() <= 5, "Order cut cook should keep between one and five packs");
    unitTestCheck(packsInOrder(packs), "Order cut cook should keep its packs sorted by loaded volume");
    const int32_t largest = cut.packIndex(1);
    // Packs are kept in ascending loaded volume, so policy 1, the largest volume, should be the
    // last index.
    unitTestCheck(largest == static_cast<int32_t>(packs.size()) - 1, "Order cut pack policy 1 should give the last pack");
    for (const OrderPack& p : packs)
        unitTestCheck(p.vfr() <= packs[static_cast<size_t>(largest)].vfr(),
                      "Order cut pack policy 1 should give the pack of the largest loaded volume");
    for (const OrderPack& p : packs)
        for (const auto& [row, pieces] : p.orderList)
            unitTestCheck(row != s, "Order cut pack should not draw on the synthetic order row");

    const Rp rp{k};
    // The open rows give 3 sofa and 2 chair pallets; adding the synthetic row's 2 sofa pallets
    // gives 5 sofa.
    unitTestCheck(cut.rpManulToLoad() == RpQtyMap{{rp, JnMap{{id(w.sofa), 3}, {id(w.chair), 2}}}},
                  "Order cut should count only the open rows' whole pallets to load");
    unitTestCheck(cut.rpManulToLoadWithSynthetic() == RpQtyMap{{rp, JnMap{{id(w.sofa), 5}, {id(w.chair), 2}}}},
                  "Order cut with synthetic rows should add the synthetic row's two whole pallets");
}

// SearchMore is checked twice: on a cut with no packs it reports zero volumes and computes
// nothing, and after a cook it reports the largest kept volume both before and after and leaves
// the pack set and the selected pack unchanged.
void testOrderCutSearchMoreApiKeepsQuickFrontier() {
    const RcvMasterGuard receivers;
    const PalletWorld w = makePalletWorld();
    const RcvUnitKey k = key(u"UT-OC-SEARCH");
    OrderSheet sheet;
    fillSmallOrder(sheet, w, k);

    OrderCut fresh(&sheet, {k}, 0, today() + 2);
    const SearchMoreResult none = fresh.SearchMore();
    unitTestCheck(none.bestVfrBefore == 0 && none.bestVfrAfter == 0,
                  "Order cut search without packs should report no loaded volume before or after");
    unitTestCheck(none.note == u"inactive: anchor-tail experiment removed" && !none.active,
                  "Order cut search without packs should report itself inactive");
    unitTestCheck(fresh.packSet.size() == 0, "Order cut search without packs should compute no pack");

    OrderCut cut(&sheet, {k}, 0, today() + 2);
    cut.Cook();
    const std::vector<OrderPack> before = cut.packs();
    const int32_t best = cut.packIndex(1);
    unitTestCheck(best != -1, "Order cut cook should keep a pack for the search to start from");
    int64_t largest = 0;
    for (const OrderPack& p : before) largest = std::max(largest, p.vfr());
    // 3 sofa and 2 chair pallets all fit: the largest pack loads them all.
    const int64_t all = 3 * kSofaNetVolume + 2 * kChairNetVolume;
    unitTestCheck(largest == all && largest > 0, "Order cut cook should keep the pack that loads the whole order");

    const SearchMoreResult r = cut.SearchMore();
    unitTestCheck(!r.active, "Order cut search should report itself inactive");
    unitTestCheck(r.candidatesComputed == 0 && r.countA == 0 && r.countB == 0 && r.countC == 0,
                  "Order cut search should compute and count no candidate");
    unitTestCheck(r.bestVfrBefore == largest && r.bestVfrAfter == largest,
                  "Order cut search should report the largest kept loaded volume before and after");
    unitTestCheck(r.note == u"inactive: anchor-tail experiment removed", "Order cut search should give its inactive note");
    const std::vector<OrderPack> after = cut.packs();
    // Packs are compared field by field in order, so a reordering by the search would also fail.
    bool same = after.size() == before.size();
    for (size_t i = 0; same && i < after.size(); ++i) same = samePack(after[i], before[i]);
    unitTestCheck(same, "Order cut search should keep the pack set as the cook left it");
    unitTestCheck(cut.packIndex(1) == best, "Order cut search should keep the selected pack");
}

// Checks where the report starts: headers in columns 0 to 7 leave column 8 empty, so the report
// starts at 9, while a sheet that already holds a report starts at its Planned Shipment Date
// column, index 5. Saved orders write fifteen columns, 0 to 14, and return 15.
void testOrderSheetDerivedSaveColStart() {
    const RcvMasterGuard receivers;
    const ScratchFolder folder("vuzi_ordercut_save_col_start");
    const PalletWorld w = makePalletWorld();

    const WStr plainPath = pathText(folder.path() / "plain.xlsx");
    unitTestCheck(Exl::createNew(plainPath, u"orders"), "Order report test setup could not create a workbook");
    Exl plain{ExlRef(plainPath, 0)};
    const std::vector<WStr> headers = {u"Art_No",   u"Bal_Qty",   u"Rcv",   u"ERcv",
                                       u"Rcv_Date", u"Orig_Date", u"Price", u"Order"};
    for (size_t c = 0; c < headers.size(); ++c) plain.setText(0, static_cast<int32_t>(c), headers[c]);
    unitTestCheck(reportStartColumn(plain) == 9,
                  "Order report should start after one empty column behind headers in columns 0 to 7");

    const WStr reportedPath = pathText(folder.path() / "reported.xlsx");
    unitTestCheck(Exl::createNew(reportedPath, u"orders"), "Order report test setup could not create a workbook");
    Exl reported{ExlRef(reportedPath, 0)};
    const std::vector<WStr> again = {u"Art_No",    u"Bal_Qty", u"Rcv", u"ERcv", u"Orig_Date", u"Planned Shipment Date",
                                     u"Sender LT Calc", u"IsLoaded"};
    for (size_t c = 0; c < again.size(); ++c) reported.setText(0, static_cast<int32_t>(c), again[c]);
    unitTestCheck(reportStartColumn(reported) == 5,
                  "Order report should start at an earlier report's Planned Shipment Date column");

    const RcvUnitKey k = key(u"UT-OC-SAVED");
    OrderSheet sheet;
    fillSmallOrder(sheet, w, k);
    const WStr targetPath = pathText(folder.path() / "target.xlsx");
    unitTestCheck(Exl::createNew(targetPath, u"orders"), "Order report test setup could not create a workbook");
    Exl target{ExlRef(targetPath, 0)};
    unitTestCheck(writeSavedOrders(sheet, target) == 15,
                  "Saved orders of a sheet without its order workbook should end before column 15");
    unitTestCheck(target.getText(0, 0) == u"Art_No" && target.getText(0, 14) == u"SavedOrderSynthetic" &&
                      target.getText(0, 15).empty(),
                  "Saved orders should write their fifteen columns from Art_No to SavedOrderSynthetic");
    // The header takes sheet row 0, so order row r is written to sheet row r + 1.
    unitTestCheck(target.getInt(1, 0) == sheet.rows[0].artNo && target.getInt(2, 0) == sheet.rows[1].artNo,
                  "Saved orders should write order row r into sheet row r + 1");
}

void testSectionRpOptionLabels() {
    const RcvMasterGuard receivers;
    const ProfileSettingsGuard profile;

    // The first argument picks the Roman numeral after the head (0 for I, 1 for II, and so on),
    // and as these checks show, a second argument of 3 gives the CP label whatever the keys are.
    // The remaining text depends on the account and the UI language, which useAccount and
    // chineseUi switch.
    useAccount(u"quav", true);
    const RcvUnitKey sto = key(u"384-STO"), stoE = key(u"384-STO", true);
    unitTestCheck(sectionLabel(0, 2, {sto}) == u"箱段I 384 PM2", "Section label of quav's STO normal key should end in PM2");
    unitTestCheck(sectionLabel(1, 2, {stoE}) == u"箱段II 384 PM1", "Section label of quav's STO E key should end in PM1");
    unitTestCheck(sectionLabel(2, 3, {sto}) == u"箱段III CP", "Section label of a CP section should be the head and CP");
    theAccountProfile.chineseUi = false;
    unitTestCheck(sectionLabel(1, 0, {stoE}) == u"Section II 384 PM1",
                  "English section label of quav's STO E key should read Section II 384 PM1");
    unitTestCheck(sectionLabel(3, 3, {sto, stoE}) == u"Section IV CP", "English section label of a CP section should read Section IV CP");

    // Each useAccount call builds a fresh profile, so the earlier English switch does not carry
    // over and the labels are checked in Chinese again first.
    useAccount(u"benk", true);
    const RcvUnitKey dt = key(u"022-DT"), dtE = key(u"022-DT", true);
    unitTestCheck(sectionLabel(1, 2, {dtE}) == u"箱段II 022DD", "Section label of benk's E key should use its DD short text");
    theAccountProfile.chineseUi = false;
    unitTestCheck(sectionLabel(0, 1, {dt}) == u"Section I 022",
                  "English section label should follow the head with the key's short text");

    useAccount(u"forp", true);
    const RcvUnitKey mall = key(u"312-DT", true), warehouse = key(u"319-DT");
    unitTestCheck(sectionLabel(1, 1, {mall}) == u"箱段II 商场", "Section label of forp's FTL E section should read 箱段II 商场");
    unitTestCheck(sectionLabel(2, 2, {warehouse}) == u"箱段III 319 仓库",
                  "Section label of forp's milk-run normal section should read 箱段III 319 仓库");
    unitTestCheck(sectionLabel(0, 0, {mall}) == u"箱段I 312 商场",
                  "Section label of forp's transit E section should read 箱段I 312 商场");
    theAccountProfile.chineseUi = false;
    unitTestCheck(sectionLabel(0, 1, {warehouse}) == u"Section I Warehouse",
                  "English section label of forp's FTL normal section should read Section I Warehouse");
    unitTestCheck(sectionLabel(3, 0, {mall}) == u"Section IV 312 Mall",
                  "English section label of forp's transit E section should read Section IV 312 Mall");
}

// The default route points are built before the account is switched, so they use the profile the
// test found: mode 1 with two sections, normal key first, even though the E key is passed first.
// Under the gort account the same keys give mode 0 and one section that holds both keys.
void testGortSameReceiverErcvPairUsesFtlWithoutPartition() {
    const RcvMasterGuard receivers;
    const ProfileSettingsGuard profile;
    const PalletWorld w = makePalletWorld();
    const RcvUnitKey normal = key(u"258-DT"), e = key(u"258-DT", true);

    const RoutePoints twin({e, normal});
    unitTestCheck(twin.mode == 1, "Route points of a receiver and its E twin should take the twin mode 1");
    unitTestCheck(twin.sequences == std::vector<RpSequence>{{{normal}, {e}}},
                  "Route points of a receiver and its E twin should give two sections, the normal key first");

    useAccount(u"gort", false);
    const RoutePoints gort({e, normal});
    unitTestCheck(gort.mode == 0, "Route points of gort's receiver and its E twin should take mode 0");
    unitTestCheck(gort.sequences == std::vector<RpSequence>{{{normal, e}}},
                  "Route points of gort's receiver and its E twin should give one section holding both keys");

    OrderSheet& sheet = *OrderSheet::create();
    // 20 sofa pieces make two pallets and 4 chair pieces make one, so the single section should
    // hold three units across the two keys.
    fillSheet(sheet, {makeTestOrderRow(0, w.sofa, 2 * kSofaPieces, normal), makeTestOrderRow(1, w.chair, kChairPieces, e)});
    OrderCut& cut = OrderCut::make(sheet);
    unitTestCheck(cut.routePoints.sequences == std::vector<RpSequence>{{{normal, e}}},
                  "Order cut of gort's twin order should have one sequence of one route point with both keys");
    cut.Cook();
    const int32_t i = cut.packIndex(1);
    unitTestCheck(i != -1, "Order cut of gort's twin order should cook a pack");
    CtrLoad load;
    load.ctr = cut.ctr;
    load.setOrderCut(&cut);
    unitTestCheck(load.loadOrderPack(i), "Container load should cook gort's twin pack");
    unitTestCheck(load.rpLists == std::vector<std::vector<RcvUnitKey>>{{normal, e}},
                  "Container load of gort's twin pack should have one section holding both keys");
    unitTestCheck(load.ctrLit.sectionCount() == 1, "Container load of gort's twin pack should have one light section");
    unitTestCheck(load.allUas().size() == 3 && unitsInSection(load, 0) == 3,
                  "Container load of gort's twin pack should place both keys' pallets in its one section");
}

// Each block builds its own world and destroys it before the next block starts. In the first, 30
// pieces with two pallets packed leave 10 pieces open, one whole pallet, which the fill adds to
// reach three units. The 5-piece row never makes a whole pallet, so it is not added.
void testShipmentOrderFinishingLoopOrderLimit() {
    const RcvMasterGuard receivers;
    {
        FinishingWorld f(u"UT-OC-FINISH", 3 * kSofaPieces, 5, 2, std::nullopt);
        unitTestCheck(f.applyPack(), "Remaining-pallet test setup should realise the pack of two pallets");
        unitTestCheck(f.sheet.bal[f.whole] == kSofaPieces && f.sheet.bal[f.part] == 5,
                      "Remaining-pallet test setup should leave one whole and one part pallet open");
        unitTestCheck(f.sofaLight() == 2, "Remaining-pallet test setup should light the sofa as one more fits");
        f.ship.fillRemainingOrderPallets();
        unitTestCheck(f.ship.qHasCtrLoad, "Remaining-pallet fill should keep a load");
        unitTestCheck(f.sheet.bal[f.whole] == 0, "Remaining-pallet fill should add the open whole pallet");
        unitTestCheck(f.sheet.bal[f.part] == 5, "Remaining-pallet fill should never add the part pallet");
        unitTestCheck(f.ship.load.ncpByJo() == std::map<int32_t, int32_t>{{static_cast<int32_t>(f.whole), 3 * kSofaPieces}},
                      "Remaining-pallet fill should bind the added pallet to its order row");
        unitTestCheck(f.ship.load.allUas().size() == 3, "Remaining-pallet fill should end with three whole pallets");
    }
    {
        // 7 and 5 pieces: nothing reaches a whole pallet of 10.
        FinishingWorld f(u"UT-OC-FINISH-PART", 7, 5, 0, std::nullopt);
        unitTestCheck(f.applyPack(), "Remaining-pallet test setup should realise the empty pack");
        f.ship.fillRemainingOrderPallets();
        unitTestCheck(f.ship.load.baMap.empty(), "Remaining-pallet fill should add nothing for rows below one pallet");
        unitTestCheck(f.sheet.bal[f.whole] == 7 && f.sheet.bal[f.part] == 5,
                      "Remaining-pallet fill should leave rows below one pallet open");
    }
}

void testShipmentOrderFinishingLoopWeightLimit() {
    const RcvMasterGuard receivers;
    {
        // The override admits exactly the two packed pallets; the floor has
        // room for eighteen more.
        FinishingWorld f(u"UT-OC-HEAVY", 3 * kSofaPieces, 5, 2, 2 * kSofaGrams);
        unitTestCheck(theArtMaster.at(f.w.sofa).gWeight(theAccountProfile.artWeightMode) == kSofaGrams,
                      "Remaining-pallet test setup should weigh a sofa pallet 300 kg");
        unitTestCheck(f.applyPack(), "Remaining-pallet test setup should realise the pack up to the weight limit");
        unitTestCheck(f.ship.load.allUas().size() == 2, "Remaining-pallet test setup should load the two packed pallets");
        unitTestCheck(f.sofaLight() != 2, "Container light should not offer another sofa at the weight limit");
        f.ship.fillRemainingOrderPallets();
        unitTestCheck(f.ship.load.allUas().size() == 2 && f.sheet.bal[f.whole] == kSofaPieces,
                      "Remaining-pallet fill should add nothing once the weight limit is reached");
    }
    {
        // The same order without an override stays under the container's own weight limit, so the
        // fill adds the third pallet and clears the whole row.
        FinishingWorld f(u"UT-OC-LIGHT", 3 * kSofaPieces, 5, 2, std::nullopt);
        unitTestCheck(f.applyPack(), "Remaining-pallet test setup should realise the pack within the container's limit");
        f.ship.fillRemainingOrderPallets();
        unitTestCheck(f.ship.load.allUas().size() == 3 && f.sheet.bal[f.whole] == 0,
                      "Remaining-pallet fill should add the open pallet below the weight limit");
    }
}

// The due day d starts ten days out and moves forward until both isWorkdayAt checks pass, which
// the leading comment reads as d and d - 1 both being working days. The plan should then ship on d
// - 1, the applied pack's best shipping day, while keeping the requested day as its plan day.
void testAutoPlannedShipmentShipsOnBestOtdDay() {
    const RcvMasterGuard receivers;
    const PalletWorld w = makePalletWorld();
    const RcvUnitKey k = key(u"UT-OC-PLAN");
    // Rows due on D, a Tuesday to Friday at least ten days out: the score is
    // 1 from D - 1 (a working day) on and below 1 on every earlier day, so
    // the best on-time day is D - 1.
    int32_t d = today() + 10;
    while (!isWorkdayAt(d, 0) || !isWorkdayAt(d, -1)) ++d;
    OrderRow first = makeDatedTestOrderRow(0, w.sofa, 2 * kSofaPieces, k, d);
    OrderRow second = makeDatedTestOrderRow(1, w.chair, 2 * kChairPieces, k, d);
    first.unitPrice = 2500;
    second.unitPrice = 900;
    OrderSheet& sheet = *OrderSheet::create();
    fillSheet(sheet, {first, second});

    const int32_t requested = today() + 2;
    // The receiver is passed by its index; with 2 sofa and 2 chair pallets open, the planned load
    // should hold four units.
    const Shipment s = zPlanShipment(sheet, static_cast<int32_t>(RcvUnitKeys::rcvIndex(k)), requested, 0, 1);
    unitTestCheck(s.qHasCtrLoad, "Planned shipment of a receiver with open rows should hold a load");
    unitTestCheck(s.dayShipment == d - 1, "Planned shipment should ship on the pack's best on-time day, the day before due");
    unitTestCheck(s.load.orderCut != nullptr && s.load.orderPackIndex != -1 &&
                      s.dayShipment == s.load.orderCut->pack(s.load.orderPackIndex).bestShipDay().first,
                  "Planned shipment should ship on the applied pack's best shipping day");
    unitTestCheck(s.planDay == requested, "Planned shipment should keep the requested day as its plan day");
    unitTestCheck(s.load.allUas().size() == 4, "Planned shipment should load the receiver's four pallets");

    // A receiver with no row on the sheet has no pack: its shipment holds no load.
    const RcvUnitKey idle = key(u"UT-OC-IDLE");
    // A receiver with no rows gets no pack, so its shipment has no order cut, no load flag and no
    // units.
    const Shipment none = zPlanShipment(sheet, static_cast<int32_t>(RcvUnitKeys::rcvIndex(idle)), requested, 0, 1);
    unitTestCheck(!none.qHasCtrLoad, "Planned shipment of a receiver without a pack should hold no load");
    unitTestCheck(none.load.orderCut == nullptr && none.load.allUas().empty(),
                  "Planned shipment of a receiver without a pack should bind no order cut and load nothing");
}
