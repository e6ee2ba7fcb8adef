/*
 * Builds each reopen test in a scratch folder: a block-model world with numbered article texts and
 * the test account's data paths, an orders workbook written and read back as a sheet, an order cut
 * over it, and hand-placed units in a shipment. The shipment is set up as a synthetic phase-2
 * shipment over given receiver stops, saved, rewritten into the legacy form by
 * patchShipmentToLegacyV1 in one test, and opened into a fresh shipment. Each test then finds its
 * order-less target block in the reopened load, checks its stop and stamp, moves it with
 * moveBlock, and checks the stop and any binding again through firstUnitOf and keyIn.
 */
#include "selftest/section_model_reopen_tests.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/settings.h"
#include "core/date.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "core/workbook_manifest.h"
#include "edit/edit_records.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "platform/path_text.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/saved_order_fixtures.h"
#include "selftest/section_model_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipfiles/shipment_open.h"
#include "shipfiles/shipment_save.h"
#include "shipment/shipment.h"
#include "workbook/exl.h"
#include "workbook/exl_ref.h"

namespace {

// What every test of this group starts from in its folder: the
// block-model world with articles named by their numbers, the unit-load
// test account.
struct ReopenWorld {
    // Declared before a, because members are built in declaration order and a's constructor reads
    // f.
    BTopologyFixture f;
    SectionModelArts a;
    std::filesystem::path folder;

    explicit ReopenWorld(const SavedOrderScratch& scratch)
        : f(makeBModelTestWorld()), a(f), folder(scratch.path()) {
        setArticleTextsToNumbers();
        useTestAccountDataPaths(folder, 0);
    }
    WStr path(const char* name) const { return pathText(folder / name); }
};

// The orders workbook of the rows (article, pieces, receiver, order text,
// day; Ord_Seq 0, price 100, no PM code) read back as a sheet.
struct ReopenOrder {
    int32_t ja;
    int32_t pieces;
    RcvUnitKey k;
    const char16_t* order;
    int32_t day;
};
OrderSheet& readOrders(const WStr& path, const std::vector<ReopenOrder>& rows) {
    std::vector<Phase2Order> specs;
    for (const ReopenOrder& r : rows) specs.push_back({r.ja, r.pieces, r.k, r.order, 0, r.day, 100, 0});
    writePhase2OrderWorkbook(path, specs);
    return *OrderSheet::fromOrderFile(ExlRef::fromSheetName(path, u"orders"), 0, false, nullptr);
}

// Saves the shipment after the synthetic set-up, then opens the file into
// the fresh shipment; the sentences name the step that failed.
void saveAndReopen(Shipment& shipment, OrderCut& cut, const std::vector<Rp>& rps, const WStr& path,
                   Shipment& reopened, const char* saveFailed, const char* reopenFailed) {
    // The synthetic set-up with the receiver stops must run before the save, so the saved file
    // carries the order cut and stops that the reopen is checked against.
    setupPhase2SyntheticShipment(shipment, cut, rps);
    const WStr saved = saveFileTo(shipment, path);
    // saveFileTo reports failure with an empty path; since unitTestCheck throws, the open is never
    // tried after a failed save.
    unitTestCheck(!saved.empty(), saveFailed);
    unitTestCheck(openShipment(reopened, saved, ShipmentOpenOptions()), reopenFailed);
}

// The move edit of the block: 10 mm toward X1.
void moveBlock(CtrLoad& load, uint32_t iib) {
    CtrLoadEdit move;
    move.iibsSelect = {static_cast<int32_t>(iib)};
    move.moveDistance = MoveDistance{1, 10};
    load.doCtrLoadEdit(move);
}

// The tests call this again after each moveBlock instead of reusing a unit reference taken before
// the edit.
const Ua& firstUnitOf(const CtrLoad& load, uint32_t iib) {
    return vectorAt(mapAt(load.baMap, iib).layout.uas, 0);
}

// Linear scan of the stop's receivers with equalU32; an empty stop gives false.
bool keyIn(RcvUnitKey k, const Rp& rp) {
    for (RcvUnitKey x : rp)
        if (equalU32(x, k)) return true;
    return false;
}

}  // namespace

void patchShipmentToLegacyV1(const WStr& path, int32_t ja, int32_t pieces, RcvUnitKey key, int32_t day) {
    const Art& art = theArtMaster.at(ja);
    {
        Exl orders(ExlRef::fromSheetName(path, u"orders"));
        const std::vector<WStr> names = {u"Art_No", u"Bal_Qty", u"Rcv",   u"ERcv",  u"Rcv_Date",
                                         u"Orig_Date", u"Need_Dsp_Date", u"Price", u"Order", u"Ord_Seq",
                                         u"Planned Shipment Date"};
        // col[i] is the column of names[i]; every later write picks its field by that index, so
        // col[10] is Planned Shipment Date and the list order must not change.
        std::vector<int32_t> col;
        for (const WStr& name : names) {
            const std::optional<int32_t> c = orders.findColumn(name);
            unitTestCheck(c.has_value(), "P1b R3 T2 setup: saved legacy orders sheet is missing a required column");
            col.push_back(*c);
        }
        // An Art_No already in row 2 would mean a second real order sits there, and the synthetic
        // order would overwrite it.
        unitTestCheck(!orders.hasData(2, col[0]),
                      "P1b R3 T2 setup: expected one real saved order before the synthetic row");
        orders.setText(0, col[10], u"Synthetic Order Note");
        orders.setInt(2, col[0], art.nArtNo);
        orders.setInt(2, col[1], pieces);
        orders.setText(2, col[2], RcvUnitKeys::rcvName(key));
        orders.setInt(2, col[3], RcvUnitKeys::qE(key) ? 1 : 0);
        orders.setDateSerial(2, col[4], today());
        orders.setDateSerial(2, col[5], day);
        orders.setDateSerial(2, col[6], day);
        orders.setInt(2, col[7], 100);
        orders.setInt(2, col[8], 0);
        orders.setInt(2, col[9], 0);
        orders.setText(2, col[10], u"legacy receiver placeholder");
        unitTestCheck(orders.save(), "P1b R3 T2 setup: synthetic legacy order save failed");
    }
    Exl book(ExlRef(path, 0));
    const WorkbookManifest manifest = WorkbookManifest::read(book);
    book.selectSheet(manifest.value(u"DataSheet"));
    // Row 1, column 0 holds the count n of payload rows, so payloads sit in rows 2 through n + 1,
    // each a JSON text with a "uas" array of strings.
    const int32_t n = book.getInt(1, 0);
    const std::string token = "_" + wstrToUtf8(art.name) + ";";
    bool changed = false;
    // The loop ends after the first row that changed; inside that row every matching element is
    // rewritten, and only that row is saved.
    for (int32_t row = 2; row <= n + 1 && !changed; ++row) {
        nlohmann::json payload = nlohmann::json::parse(wstrToUtf8(book.getText(row, 0)));
        for (nlohmann::json& element : payload.at("uas")) {
            std::string text = element.get<std::string>();
            // Only the field after the last ';' is rewritten: a matching text ending in ";3"
            // becomes one ending in ";1", one ending in ";0" is skipped, and a text without the
            // token or without any ';' stays as it is.
            const size_t last = text.rfind(';');
            if (text.find(token) == std::string::npos || last == std::string::npos || text.substr(last + 1) == "0")
                continue;
            element = text.substr(0, last + 1) + "1";
            changed = true;
        }
        if (changed) {
            book.setText(row, 0, utf8ToWStr(payload.dump()));
            unitTestCheck(book.save(), "P1b R3 T2 setup: legacy target-token save failed");
        }
    }
    // No rewritten element in any row fails the setup, since the synthetic order would then have
    // no unit pointed at it.
    unitTestCheck(changed, "P1b R3 T2 setup: saved stop-1 target token was not found");
    std::vector<std::pair<WStr, WStr>> pairs;
    // The other pairs are copied in the manifest's own order, so every key but the four keeps its
    // value.
    for (const auto& [k, v] : manifest.pairs)
        if (k != u"ShipmentDataFormatVersion" && k != u"SavedOrderContext" && k != u"OrderRPsFormatVersion" &&
            k != u"OrderRPs")
            pairs.emplace_back(k, v);
    writeFileManifest(book, pairs);
}

// Two orders for TOP: receiver A wants two units on day + 1, B one unit on day + 5, and the third
// block is tied to no sheet row. With stops {A} and {B, C}, A's order keeps one unit open after
// the stop-0 block takes one; that earlier order lies outside the target's stop and the edit must
// not take it.
void testSectionModelP1bRound3MultiReceiverReopenEditKeepsStop() {
    const SavedOrderScratch scratch("section_model_p1b_round3_multi_receiver_test");
    const ReopenWorld w(scratch);
    const SectionModelArts& a = w.a;
    const RcvUnitKey ka = rcvKey(u"UT-P1B-R3-T1-A"), kb = rcvKey(u"UT-P1B-R3-T1-B"), kc = rcvKey(u"UT-P1B-R3-T1-C");
    const int32_t p = artPieces(a.top);
    OrderSheet& sheet = readOrders(w.path("orders.xlsx"), {{a.top, 2 * p, ka, u"100000000091", today() + 1},
                                                           {a.top, p, kb, u"100000000092", today() + 5}});
    OrderCut& cut = OrderCut::make(sheet);
    const uint32_t jue = static_cast<uint32_t>(w.f.jueTop);
    Shipment shipment(Ctr(0, 26000000, 0));
    makeTestBaForUa(shipment.load, 0, jue, a.top, 0, &sheet, orderFixtureRowIndex(sheet, 1), 0, 0, 0);
    makeTestBaForUa(shipment.load, 1, jue, a.top, 1, &sheet, orderFixtureRowIndex(sheet, 2), 200, 0, 0);
    makeTestBaForUa(shipment.load, 2, jue, a.top, 1, nullptr, -1, 400, 0, 0);
    const std::vector<Rp> rps = {{ka}, {kb, kc}};
    Shipment reopened;
    saveAndReopen(shipment, cut, rps, w.path("shipment.mrwd.xlsx"), reopened,
                  "P1b R3 T1 setup: v2 shipment save failed", "P1b R3 T1: v2 shipment reopen failed");
    CtrLoad& r = reopened.load;
    unitTestCheck(r.qOrderCut() && r.rpLists == rps, "P1b R3 T1: reopen must restore the exact two-stop receiver groups");

    std::optional<uint32_t> target;
    for (const auto& [iib, ba] : r.baMap)
        for (const Ua& u : ba.layout.uas) {
            if (!u.qUnbound() || u.ja != a.top) continue;
            // Exactly one unbound TOP unit may exist after reopen; a second match throws before
            // target would be overwritten.
            unitTestCheck(!target, "P1b R3 T1 setup: reopen must leave exactly one order-less target pallet");
            target = iib;
            // Stop 1 holds two receivers, so no single receiver can be taken from it for the
            // stamp.
            unitTestCheck(qNoneId(u.mSectionRqe),
                          "P1b R3 T1: a two-receiver stop must reopen without inventing a receiver stamp");
            unitTestCheck(r.sectionOfUa(u) == 1, "P1b R3 T1: the order-less pallet must reopen in its saved stop");
        }
    unitTestCheck(target.has_value(), "P1b R3 T1 setup: reopened target pallet not found");

    moveBlock(r, *target);
    const Ua& u = firstUnitOf(r, *target);
    unitTestCheck(r.sectionOfUa(u) == 1,
                  "P1b R3 T1: edit must not bind the reopened pallet to the earlier out-of-stop order");
    // After the move the unit may stay unbound or bind to B or C, the receivers of rps[1]; A's
    // open unit is the binding this excludes.
    unitTestCheck(u.qUnbound() || keyIn(u.rqe(), rps[1]),
                  "P1b R3 T1: edit may bind only inside the pallet's recovered stop");
}

// kv and kve share a name and differ only by qE. The saved file has one real order (kv, two units,
// day + 1); patchShipmentToLegacyV1 then adds a one-unit kve order on day + 5 and points the
// stop-1 unit at it, so the reopen must rebuild the stops {kv}, {kve} from the saved orders alone.
void testSectionModelP1bRound3V1ReopenApplyEditKeepsStop() {
    const SavedOrderScratch scratch("section_model_p1b_round3_v1_apply_edit_test");
    const ReopenWorld w(scratch);
    const SectionModelArts& a = w.a;
    const RcvUnitKey kv = rcvKey(u"UT-P1B-R3-V1"), kve = rcvKey(u"UT-P1B-R3-V1", true);
    const int32_t p = artPieces(a.top);
    OrderSheet& sheet = readOrders(w.path("orders.xlsx"), {{a.top, 2 * p, kv, u"100000000093", today() + 1}});
    OrderCut& cut = OrderCut::make(sheet);
    const uint32_t jue = static_cast<uint32_t>(w.f.jueTop);
    Shipment shipment(Ctr(0, 26000000, 0));
    makeTestBaForUa(shipment.load, 0, jue, a.top, 0, &sheet, orderFixtureRowIndex(sheet, 1), 0, 0, 0);
    makeTestBaForUa(shipment.load, 1, jue, a.top, 1, nullptr, -1, 200, 0, 0, kve);
    const std::vector<Rp> rps = {{kv}, {kve}};
    setupPhase2SyntheticShipment(shipment, cut, rps);
    const WStr saved = saveFileTo(shipment, w.path("shipment.mrwd.xlsx"));
    unitTestCheck(!saved.empty(), "P1b R3 T2 setup: base shipment save failed");
    patchShipmentToLegacyV1(saved, a.top, p, kve, today() + 5);

    Shipment reopened;
    unitTestCheck(openShipment(reopened, saved, ShipmentOpenOptions()),
                  "P1b R3 T2: v1 synthetic shipment reopen failed");
    CtrLoad& r = reopened.load;
    unitTestCheck(r.qOrderCut() && r.rpLists == rps, "P1b R3 T2: v1 reopen must recover the two synthetic-order stops");
    // The target is the unbound unit still stamped kve, whose stop must be derived from that
    // stamp.
    std::optional<uint32_t> target;
    for (const auto& [iib, ba] : r.baMap)
        for (const Ua& u : ba.layout.uas) {
            if (!u.qUnbound() || !equalU32(u.mSectionRqe, kve)) continue;
            target = iib;
            unitTestCheck(r.sectionOfUa(u) == 1,
                          "P1b R3 T2: v1 reopen must recover a receiver stamp that derives stop 1");
        }
    unitTestCheck(target.has_value(), "P1b R3 T2 setup: reopened v1 target pallet not found");

    r.ctr.setWeightOverride(0);
    const JnMap one{{static_cast<uint32_t>(a.top), p}};
    // Requests two sections of one whole TOP unit each, kept to TOP; qHasCtrLoad afterwards shows
    // the reopened layout was kept rather than dropped.
    reopened.ApplyFk4Inputs(std::nullopt, testLightOptions({one, one}, {a.top}), false, true, true);
    unitTestCheck(reopened.qHasCtrLoad, "P1b R3 T2: real FK4 apply must keep the reopened layout");
    {
        // This reference lives only inside the block; after moveBlock the unit is fetched again
        // below.
        const Ua& u = firstUnitOf(r, *target);
        unitTestCheck(u.qUnbound() && qNoneId(u.mSectionRqe) && u.iSection == 1 && r.sectionOfUa(u) == 1,
                      "P1b R3 T2: apply must clear the stamp but snapshot and retain recovered stop 1");
    }
    moveBlock(r, *target);
    const Ua& u = firstUnitOf(r, *target);
    unitTestCheck(r.sectionOfUa(u) == 1, "P1b R3 T2: edit after apply must not take the earlier out-of-stop order");
    unitTestCheck(u.qUnbound() || equalU32(u.rqe(), kve),
                  "P1b R3 T2: edit after apply may bind only inside the recovered stop");
}

// The scratch sits in an optional at function scope so the catch can remove the folder before
// rethrowing; the world and the shipments live inside the try, so they are destroyed before the
// handler runs. A failed save, for example, rethrows as "P1b R3 T3 shipment save: " followed by
// the original sentence.
void testSectionModelP1bRound3PairingSurvivesReopen() {
    std::optional<SavedOrderScratch> scratch;
    scratch.emplace("section_model_p1b_round3_pairing_reopen_test");
    const char* stage = "fixture setup";
    try {
        const ReopenWorld w(*scratch);
        const SectionModelArts& a = w.a;
        // Unit orientation text is turned on, and articles are renumbered 10000000 + index
        // (article 3 gets 10000003) before the texts are set to numbers again, so the texts follow
        // the new numbers.
        theSettings.zxtEmf.qUnitOrientText.value = true;
        for (size_t i = 0; i < theArtMaster.arts.size(); ++i)
            theArtMaster.arts[i].nArtNo = 10000000 + static_cast<int32_t>(i);
        setArticleTextsToNumbers();
        const RcvUnitKey ka = rcvKey(u"UT-P1B-R3-T3-A"), kb = rcvKey(u"UT-P1B-R3-T3-B"),
                         kc = rcvKey(u"UT-P1B-R3-T3-C"), kd = rcvKey(u"UT-P1B-R3-T3-D");
        const int32_t p = artPieces(a.base);
        OrderSheet& sheet = readOrders(w.path("orders.xlsx"), {{a.base, p, ka, u"100000000094", today() + 2},
                                                                {a.base, p, kb, u"100000000095", today() + 3}});
        OrderCut& cut = OrderCut::make(sheet);
        const BTopologyFixture& f = w.f;
        Shipment shipment(Ctr(0, 26000000, 0));
        CtrLoad& load = shipment.load;
        const uint32_t jueBase = static_cast<uint32_t>(f.jueBase);
        makeTestBaForUa(load, 0, jueBase, a.base, 0, &sheet, orderFixtureRowIndex(sheet, 1), 0, 0, 0);
        makeTestBaForUa(load, 1, jueBase, a.base, 1, &sheet, orderFixtureRowIndex(sheet, 2), 400, 0, 0);
        // The split pair is stamped B and C, both receivers of stop {B, C}; the asymmetric pair is
        // stamped A and B, which lie in different stops.
        makeTestBaForUa(load, 2, static_cast<uint32_t>(f.jueTopSplit1), a.split, 1, nullptr, -1, 800, 0, 0, kb);
        makeTestBaForUa(load, 3, static_cast<uint32_t>(f.jueTopSplit2), a.split, 1, nullptr, -1, 1000, 0, 0, kc);
        makeTestBaForUa(load, 4, static_cast<uint32_t>(f.jueTopSplitHigh), a.asym, 0, nullptr, -1, 1200, 0, 0, ka);
        makeTestBaForUa(load, 5, static_cast<uint32_t>(f.jueTopSplitLow), a.asym, 1, nullptr, -1, 1400, 0, 0, kb);
        const std::vector<Rp> rps = {{ka, kd}, {kb, kc}};
        setupPhase2SyntheticShipment(shipment, cut, rps);

        stage = "shipment save";
        const WStr saved = saveFileTo(shipment, w.path("shipment.mrwd.xlsx"));
        unitTestCheck(!saved.empty(), "P1b R3 T3 setup: v2 pairing shipment save failed");

        stage = "shipment reopen";
        Shipment reopened;
        unitTestCheck(openShipment(reopened, saved, ShipmentOpenOptions()),
                      "P1b R3 T3: v2 pairing shipment reopen failed");
        CtrLoad& r = reopened.load;
        unitTestCheck(r.qOrderCut() && r.rpLists == rps, "P1b R3 T3: reopen must restore both multi-receiver stops");
        int32_t nSplit = 0, nAsym = 0;
        std::optional<uint32_t> target;
        // Every split or asymmetric half must reopen unbound and unstamped; target becomes the
        // first split block met in baMap's iteration order.
        for (const auto& [iib, ba] : r.baMap)
            for (const Ua& u : ba.layout.uas) {
                if (u.ja != a.split && u.ja != a.asym) continue;
                unitTestCheck(u.qUnbound() && qNoneId(u.mSectionRqe),
                              "P1b R3 T3: multi-receiver reopen must leave each split half stampless");
                if (u.ja == a.split) {
                    ++nSplit;
                    if (!target) target = iib;
                } else {
                    ++nAsym;
                }
            }
        unitTestCheck(nSplit == 2 && nAsym == 2, "P1b R3 T3 setup: reopen must retain both split-pallet pairs");

        stage = "post-reopen edit";
        // After one split block moves, halves within one stop must pair even across receivers,
        // while the halves spread over two stops stay unpaired.
        moveBlock(r, *target);
        for (const auto& [iib, ba] : r.baMap)
            for (const Ua& u : ba.layout.uas)
                if (u.ja == a.split)
                    unitTestCheck(u.qComplete != 0, "P1b R3 T3: same-stop cross-receiver halves must still pair after reopen");
        for (const auto& [iib, ba] : r.baMap)
            for (const Ua& u : ba.layout.uas)
                if (u.ja == a.asym)
                    unitTestCheck(u.qComplete == 0, "P1b R3 T3: cross-stop halves must stay refused after reopen");
    } catch (const std::exception& e) {
        const std::string message = std::string("P1b R3 T3 ") + stage + ": " + e.what();
        scratch.reset();
        throw std::runtime_error(message);
    }
}
