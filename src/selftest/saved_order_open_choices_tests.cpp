/*
 * Checks that reopening a shipment saved with its orders keeps its cargo in place under each order
 * choice: saved, ignored, replaced, replaced through the replay engine, and with unusable saved
 * orders. runSavedOrderOpenChoices fills the fixture's file paths. buildSavedShipment then saves
 * the two-block shipment and records its cargoSnapshot as f.base, and each check compares reopened
 * shipments with that snapshot. The checks must run in the given order because they share files.
 * The adapted copy from checkSavedAndIgnoredChoices and the last form of new.xlsx from
 * checkReplacementChoice are both read by the replay check. checkUnusableSavedOrders comes last
 * because it rewrites the saved shipment's orders sheet and manifest.
 */
#include "selftest/saved_order_open_choices_tests.h"

#include <exception>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "core/date.h"
#include "core/text.h"
#include "core/workbook_manifest.h"
#include "load/ctr.h"
#include "load/ctr_load.h"
#include "load/current_page.h"
#include "load/rcv_unit_key.h"
#include "load/shipment_plan.h"
#include "load/ua.h"
#include "masters/art_master.h"
#include "masters/art_quantities.h"
#include "orders/order_cut.h"
#include "orders/order_reader.h"
#include "orders/order_sheet.h"
#include "platform/path_text.h"
#include "replay/engine/engine.h"
#include "selftest/masterdata_fixtures.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/saved_order_fixtures.h"
#include "selftest/shipment_pages_guard.h"
#include "selftest/test_files.h"
#include "selftest/test_worlds.h"
#include "shipfiles/shipment_open.h"
#include "shipfiles/shipment_save.h"
#include "shipment/shipment.h"
#include "solver/stacks/stack_element.h"
#include "solver/stacks/ue_master.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The loaded cargo of a shipment, comparable across saves and opens: per
// block in ascending id order its x0, z0, x1, z1 and its units in stack
// order, each as [article number, pieces, stored section (unsigned), unit
// height, unit footprint area in mm²].
json cargoSnapshot(const Shipment& shipment) {
    json blocks = json::array();
    for (const auto& [id, ba] : shipment.load.baMap) {
        json units = json::array();
        for (const Ua* ua : ba.uaPtrs()) {
            // Height and area come from the unit-master entry the unit points at, so the snapshot
            // compares physical pallets. The article enters only through its number, so two
            // different article indexes with the same number compare equal.
            const U& unit = theUeMaster.at(ua->jue).u;
            units.push_back(json::array({theArtMaster.at(ua->ja).nArtNo, ua->ncp(), static_cast<uint32_t>(ua->iSection),
                                         gHeightOfPacked(unit), unit.area()}));
        }
        const BlockPos& pos = ba.cPos();
        blocks.push_back(json::array({pos.x0, pos.z0, pos.x1, pos.z1, units}));
    }
    return blocks;
}

// The first unit of the block with the smallest id; throws the sentence
// when the load holds no unit.
const Ua& firstUnit(const Shipment& shipment, const char* sentence) {
    for (const auto& [id, ba] : shipment.load.baMap)
        for (const Ua* ua : ba.uaPtrs()) return *ua;
    throw std::runtime_error(sentence);
}

// The order sheet of the load's order cut; null without one.
const OrderSheet* orderSheetOf(const Shipment& shipment) {
    // The cut is tested before its sheet is read; a cut whose sheet pointer is null also gives
    // null.
    return shipment.load.orderCut != nullptr ? shipment.load.orderCut->sheet : nullptr;
}

// The balance of row 0 of the load's order sheet; -1 without a sheet or row.
int32_t firstRowBalance(const Shipment& shipment) {
    const OrderSheet* sheet = orderSheetOf(shipment);
    // bal holds the balances indexed like the rows; the emptiness test guards index 0.
    return sheet != nullptr && !sheet->bal.empty() ? sheet->bal[0] : -1;
}

// Opening must fail: a false answer, or an exception of the standard family.
bool openFails(const WStr& path, const ShipmentOpenOptions& options) {
    // Only std::exception and its subclasses count as failure; any other thrown type propagates
    // and ends the test.
    try {
        Shipment shipment;
        return !openShipment(shipment, path, options);
    } catch (const std::exception&) {
        return true;
    }
}

// Unlike openFails, an exception here is not caught, so a throwing open ends the whole test
// instead of reading as false.
bool opens(const WStr& path, const ShipmentOpenOptions& options) {
    Shipment shipment;
    return openShipment(shipment, path, options);
}

// An article's order-system volume and weight with their presence flags.
struct OmsFigures {
    int64_t volume = 0;
    bool qVolume = false;
    int32_t weight = 0;
    bool qWeight = false;

    // Art keeps the presence flags as numbers; of() maps any nonzero flag to true and setOms
    // writes back 1 or 0. Equality compares all four members, so equal figures with different
    // flags still differ.
    static OmsFigures of(const Art& art) { return {art.volOwn, art.qVolOwn != 0, art.wtOwn, art.qWtOwn != 0}; }
    static OmsFigures present(int64_t volume, int32_t weight) { return {volume, true, weight, true}; }
    bool operator==(const OmsFigures&) const = default;
};

void setOms(int32_t ja, const OmsFigures& figures) {
    Art& art = theArtMaster.arts[static_cast<size_t>(ja)];
    art.volOwn = figures.volume;
    art.qVolOwn = figures.qVolume ? 1 : 0;
    art.wtOwn = figures.weight;
    art.qWtOwn = figures.qWeight ? 1 : 0;
}

// The saved and the catalog figures differ in both volume and weight, so a check can tell which of
// the two an opened article carries.
const OmsFigures kSavedOms = OmsFigures::present(1234560000, 345670);
const OmsFigures kCatalogOms = OmsFigures::present(1234561000, 346670);

ShipmentOpenOptions openChoice(int32_t orderChoice, ExlRef newOrders, int32_t savedChoice) {
    ShipmentOpenOptions options;
    options.orderChoice = orderChoice;
    options.newOrders = std::move(newOrders);
    options.savedChoice = savedChoice;
    return options;
}

// What the checks share: the folder and its files, the articles and
// receivers, the saved shipment and its cargo.
struct OpenChoicesFixture {
    fs::path folder;
    WStr orders1, shipment, newOrders, anb, adopted, log;
    // a and b are article indexes, -1 until buildSavedShipment sets them. nA and nB are gArtNcp of
    // each article, the piece count the order quantities use as one pallet.
    int32_t a = -1, b = -1, nA = 0, nB = 0;
    // kOpen and kOpenE name the same receiver without and with the E flag, so they select sections
    // 0 and 1; kOther is a receiver no section lists.
    RcvUnitKey kOpen = kNoRcvUnitKey, kOpenE = kNoRcvUnitKey, kOther = kNoRcvUnitKey;
    Shipment s0;
    // The snapshot of s0 taken right after its save; every reopened shipment is compared with it.
    json base;

    // The combinations as the fixture names them: savedChoice 1 with orderChoice 0 confirms the
    // saved orders, orderChoice 2 ignores them, and orderChoice 1 replaces them with sheet 0 of
    // newOrders. All zeros is the plain open, used for files that offer no choice.
    ShipmentOpenOptions explicitSaved() const { return openChoice(0, ExlRef(), 1); }
    ShipmentOpenOptions ignore() const { return openChoice(2, ExlRef(), 0); }
    ShipmentOpenOptions plain() const { return openChoice(0, ExlRef(), 0); }
    ShipmentOpenOptions replace() const { return openChoice(1, ExlRef(newOrders, 0), 0); }

    WStr file(const char* name) const { return pathText(folder / name); }
};

// The world, the numbered articles of the account, two orders of article A
// (one for each receiver unit of "UT-OPEN") and the shipment saved with
// them: block 0 in section 0 and block 1 in section 1, one unit of A each,
// bound to the two rows.
void buildSavedShipment(OpenChoicesFixture& f, int32_t accountId) {
    const BTopologyFixture world = makeSmallFloorTestWorld();
    useNumberedTestArticles(f.folder, accountId);
    theAccountProfile.chineseUi = false;
    const uint32_t u0 = static_cast<uint32_t>(world.jueTop);
    // A is the article of unit entry jueTop, found through the je in the entry's key. B is the
    // article of jeTopSplit, which is never loaded here and appears only in replacement orders.
    f.a = BTopologyFixture::jaByJe(static_cast<int32_t>(ueKeyJe(theUeMaster.at(u0).key)));
    f.b = BTopologyFixture::jaByJe(world.jeTopSplit);
    f.nA = gArtNcp(theArtMaster.at(f.a));
    f.nB = gArtNcp(theArtMaster.at(f.b));
    // Written before the save so the file carries kSavedOms for A; checkReplacementChoice later
    // puts kCatalogOms in the master to see which one an open uses.
    setOms(f.a, kSavedOms);

    f.kOpen = RcvUnitKeys::make(u"UT-OPEN", false);
    f.kOpenE = RcvUnitKeys::make(u"UT-OPEN", true);
    f.kOther = RcvUnitKeys::make(u"UT-OTHER", false);

    // Both orders fall due tomorrow and ask for two pallets each, one order per receiver unit.
    const int32_t due = today() + 1;
    writePhase2OrderWorkbook(f.orders1, {{f.a, 2 * f.nA, f.kOpen, u"100001", 0, due, 100, 0},
                                         {f.a, 2 * f.nA, f.kOpenE, u"100002", 0, due, 100, 0}});
    OrderSheet* sheet = OrderSheet::fromOrderFile(ExlRef(f.orders1, 0), 0, false, nullptr);
    expectTrue(sheet != nullptr && sheet->rows.size() == 2, "open-choice fixture must read both orders");
    // Rows are keyed by the E flag of their receiver rather than by index, so the fixture does not
    // rely on the reader's row order. Two rows with the same flag would collapse to one key, which
    // the size check catches.
    std::map<WStr, int32_t> rowOf;
    for (size_t i = 0; i < sheet->rows.size(); ++i)
        rowOf[RcvUnitKeys::qE(sheet->rows[i].rcvKey) ? u"E" : u"plain"] = static_cast<int32_t>(i);
    expectTrue(rowOf.size() == 2, "open-choice fixture must read both orders");

    f.s0 = Shipment(Ctr(0, 26000000, 0));
    // The blocks sit at x0 350 and 700, and each binds its unit to the row whose receiver matches
    // its section.
    makeTestBaForUa(f.s0.load, 0, u0, f.a, 0, sheet, rowOf.at(u"plain"), 350, 0, 0);
    makeTestBaForUa(f.s0.load, 1, u0, f.a, 1, sheet, rowOf.at(u"E"), 700, 0, 0);
    // The receiver lists give section 0 to kOpen and section 1 to kOpenE, the same split the bound
    // rows follow.
    setupPhase2SyntheticShipment(f.s0, OrderCut::make(*sheet), {{f.kOpen}, {f.kOpenE}});
    saveFileTo(f.s0, f.shipment);
    f.base = cargoSnapshot(f.s0);
}

// The saved orders chosen explicitly, and the orders ignored.
void checkSavedAndIgnoredChoices(const OpenChoicesFixture& f) {
    // The preflight check must see the saved orders before any open.
    expectTrue(checkShipmentFile(f.shipment).qHasSavedOrders, "saved orders must trigger the choice");

    Shipment s1;
    expectTrue(openShipment(s1, f.shipment, f.explicitSaved()) && cargoSnapshot(s1) == f.base,
               "explicit saved choice must preserve cargo");
    // The explicit choice counts as the confirmation, so no remainder question is left. The open
    // leaves one accepted history entry that cannot be undone.
    expectTrue(!s1.qBaselineHasRemainder() && s1.historyPos >= 1 && !s1.canUndo(),
               "explicit confirmation must own the initial baseline without a second question");

    Shipment s2;
    // Ignoring keeps every block where it was but drops the order cut.
    expectTrue(openShipment(s2, f.shipment, f.ignore()) && cargoSnapshot(s2) == f.base && s2.load.orderCut == nullptr,
               "ignore orders must preserve every loaded section and position without a Cut");

    // The adapted copy.
    for (const Ua* ua : s2.load.allUas()) expectTrue(ua->qUnbound(), "ANB must not contain live order links");
    // The copy without orders must be saved under a new name (qSaveAsRequired at least 2). Like
    // every open, it holds one baseline with nothing to undo.
    expectTrue(s2.qSaveAsRequired >= 2 && s2.historyPos >= 1 && !s2.canUndo(),
               "adapted ANB must require a copy and own one baseline");
    saveFileTo(s2, f.anb);
    // Saving the copy marks SavedOrderContext "0", so the copy offers no order choice when
    // reopened.
    expectTrue(!checkShipmentFile(f.anb).qHasSavedOrders && readWorkbookMetaValue(f.anb, u"SavedOrderContext") == u"0",
               "ANB resave must reopen directly without orders");
    Shipment s3;
    // The plain options suffice for the copy, as it asks no question.
    expectTrue(openShipment(s3, f.anb, f.plain()) && s3.load.orderCut == nullptr && cargoSnapshot(s3) == f.base,
               "ANB save/reopen must preserve physical sections");
}

// NEW, first form: a usable row of A for kOpen, 2 nB + 1 pieces of B for
// kOther (no section serves it; one whole pallet), a row of A with no
// quantity and a row of an article number no article has; order-system
// figures on the first two rows.
void writeFirstReplacementOrders(const OpenChoicesFixture& f) {
    const int32_t due = today() + 2;
    writePhase2OrderWorkbook(f.newOrders, {{f.a, 2 * f.nA, f.kOpen, u"200001", 0, due, 200, 0},
                                           {f.b, 2 * f.nB + 1, f.kOther, u"200002", 0, due, 300, 0},
                                           {f.a, 0, f.kOpen, u"200003", 0, due, 300, 0},
                                           {f.a, 0, f.kOpen, u"200004", 0, due, 300, 0}});
    // Rows of the book: 0 is the header, and 1 to 4 are the four orders in the order written.
    Exl book(ExlRef(f.newOrders, 0));
    // Row 4, the second zero-quantity order, gets an article number no article has, so it counts
    // only as missing; row 3 stays the single zero-quantity row.
    book.setInt(4, 0, 99999999);
    // Columns 11 and 12 get the order-system volume and weight headers; only rows 1 and 2, the
    // usable orders, carry figures.
    book.setText(0, 11, u"BalNetVol");
    book.setText(0, 12, u"BalGroWei");
    for (const int32_t row : {1, 2}) {
        book.setInt(row, 11, 99);
        book.setInt(row, 12, 9999);
    }
    book.save();
}

// The saved shipment opened with its orders replaced by NEW, the copy of
// that choice saved and reopened without NEW, and NEW replaced by orders no
// section serves.
void checkReplacementChoice(const OpenChoicesFixture& f, Shipment& s4) {
    writeFirstReplacementOrders(f);
    // Set after the save, so the master now differs from the figures the saved file holds for A.
    setOms(f.a, kCatalogOms);
    // B is not in the saved cargo; its master figures are kept to show that NEW's figures are not
    // applied to it either.
    const OmsFigures bBefore = OmsFigures::of(theArtMaster.at(f.b));
    // With both flags on, the reader takes order-file volume and weight, so any leak of NEW's
    // figures into A or B would show.
    theAccountProfile.qOrderNetVol = 1;
    theAccountProfile.qOrderGroWei = 1;

    expectTrue(openShipment(s4, f.shipment, f.replace()) && cargoSnapshot(s4) == f.base,
               "replacement input must not change or repack loaded cargo");
    expectTrue(s4.qSaveAsRequired != 0 && !s4.qBaselineHasRemainder() && s4.historyPos >= 1 && !s4.canUndo(),
               "replacement must own its new input baseline");
    const OrderSheet* sheet4 = orderSheetOf(s4);
    // Of NEW's four rows, the zero-quantity row and the missing-article row are dropped. A for
    // kOpen and B for kOther remain, although no section serves kOther.
    expectTrue(sheet4 != nullptr && sheet4->rows.size() == 2,
               "replacement must keep every usable row, including out-of-route orders");
    int32_t unbound = 0;
    for (const auto& [ja, pieces] : s4.load.unboundNcpByJa()) unbound += pieces;
    // NEW has no kOpenE row, so the section-1 unit of A stays loaded but unbound. The unbound
    // pieces over all articles must sum to nA, and an open warning must be set.
    expectTrue(unbound == f.nA && !s4.openWarning.empty(), "section II must remain loaded and warned unmatched");
    expectTrue(s4.savedArtVersions.any() && s4.savedArtVersions.userWarningText().empty(),
               "order-file volume and weight alone must not report that masterdata changed");
    const char* keepsBoth = "replacement must preserve both saved cargo and existing catalog/page article values";
    // These three can hold together only if the opened unit points at an article entry other than
    // f.a. The restored saved article keeps kSavedOms while f.a keeps the catalog figures.
    expectTrue(OmsFigures::of(theArtMaster.at(firstUnit(s4, keepsBoth).ja)) == kSavedOms &&
                   OmsFigures::of(theArtMaster.at(f.a)) == kCatalogOms &&
                   OmsFigures::of(theArtMaster.at(f.b)) == bBefore,
               keepsBoth);

    // Every opening choice gives cargo that takes a quantity edit.
    for (const int32_t orderChoice : {0, 1, 2}) {
        Shipment opened;
        const char* editable = "each opening choice must restore editable saved cargo";
        expectTrue(openShipment(opened, f.shipment, openChoice(orderChoice, ExlRef(f.newOrders, 0), 0)), editable);
        const Ua& first = firstUnit(opened, editable);
        expectTrue(theArtMaster.at(first.ja).jtt != -1,
                   "restored saved product must be initialized for manual quantity edits");
        // setNcp on a copy, with the unchanged count, must not pick another unit entry, so later
        // quantity edits keep the saved pallet.
        Ua copy = first;
        copy.setNcp(first.ncp());
        expectTrue(copy.jue == first.jue, "manual quantity edits must use the restored saved pallet specification");
    }

    OrderImportCounts counts;
    // NEW is read again only to fill the counts. Row 4 counts as a missing article, row 3 as zero
    // quantity, and B's 2 nB + 1 pieces as the one whole-unit adjustment.
    readOrderRows(ExlRef(f.newOrders, 0), s4.tabId, true, &counts);
    expectTrue(counts.missingArticle == 1 && counts.zeroQty == 1 && counts.wholeUnitAdjusted == 1,
               "import warnings must count disjoint skipped rows and exact one-pallet normalization");

    // The copy keeps the input it captured.
    fs::remove(pathFromText(f.newOrders));
    saveFileTo(s4, f.adopted);
    Shipment s5;
    expectTrue(openShipment(s5, f.adopted, f.explicitSaved()) && cargoSnapshot(s5) == f.base,
               "replacement copy must save its captured input after the source is removed");
    const char* savedOms = "saved artnos must preserve cargo OMS values across replacement save/reopen";
    expectTrue(OmsFigures::of(theArtMaster.at(firstUnit(s5, savedOms).ja)) == kSavedOms, savedOms);
    const OrderSheet* sheet5 = orderSheetOf(s5);
    int32_t other = -1;
    // The loop stops at the first kOther row; other stays -1 when the sheet is null or has no such
    // row.
    for (size_t i = 0; sheet5 != nullptr && i < sheet5->rows.size() && other == -1; ++i)
        if (sheet5->rows[i].rcvKey == f.kOther) other = static_cast<int32_t>(i);
    // The normalized B row must read nB pieces both as quantity and as balance, so none of it is
    // loaded.
    expectTrue(sheet5 != nullptr && sheet5->rows.size() == 2 && other != -1 &&
                   sheet5->rows[static_cast<size_t>(other)].qty == f.nB &&
                   sheet5->bal.at(static_cast<size_t>(other)) == f.nB,
               "normalized out-of-route input must remain unused after reopen");

    // NEW, second form: one order of A for a receiver no section serves.
    writePhase2OrderWorkbook(f.newOrders, {{f.a, 3 * f.nA, f.kOther, u"300001", 0, today(), 100, 0}});
    Shipment s6;
    expectTrue(
        openShipment(s6, f.shipment, f.replace()) && cargoSnapshot(s6) == f.base && firstRowBalance(s6) == 3 * f.nA,
        "disjoint input must remain wholly unused");
    for (const Ua* ua : s6.load.allUas())
        expectTrue(ua->qUnbound(), "disjoint receiver input must not change a cargo stop to force a match");
}

// Every replay log written here starts with this step-0 session line.
const WStr kReplayStart = u"{\"type\":\"SessionStart\",\"stepId\":0}";

// True only when the plan holds the given page count, the current page is page, and its shipment's
// cargo equals base.
bool samePagesAndCargo(PageId page, uint32_t pages, const json& base) {
    return theShipmentPlan.count() == pages && theCurrentPageId == page && cargoSnapshot(currentShipment()) == base;
}

// The same replacement choice made through the replay engine, on a plan page
// that holds the saved load: opening begun and cancelled leaves the page
// alone, the resolved open adds one page, and a resolved open whose order
// input cannot be read keeps the page it would have replaced.
void checkReplayedReplacementChoice(const OpenChoicesFixture& f) {
    // The guard puts the plan pages back when the check ends, also when it throws.
    const ShipmentPagesGuard pages;
    // The installed page holds s0's load, so cargo comparisons against f.base hold before any
    // open.
    installTestPlanPage(f.s0.load);
    const PageId p0 = theCurrentPageId;

    // Five log lines: the session start, a begin, a cancel, a second begin, and the resolved open
    // that replaces the orders with new.xlsx.
    writeReplayTempFile(pathFromText(f.log),
                        {kReplayStart,
                         u"{\"type\":\"UiOp\",\"stepId\":1,\"op\":\"BeginOpenShipment\",\"args\":{\"file\":"
                         u"\"shipment.mrwd.xlsx\"}}",
                         u"{\"type\":\"UiOp\",\"stepId\":2,\"op\":\"CancelShipmentOpen\",\"args\":{}}",
                         u"{\"type\":\"UiOp\",\"stepId\":3,\"op\":\"BeginOpenShipment\",\"args\":{\"file\":"
                         u"\"shipment.mrwd.xlsx\"}}",
                         u"{\"type\":\"UiOp\",\"stepId\":4,\"op\":\"OpenShipment\",\"args\":{\"file\":"
                         u"\"shipment.mrwd.xlsx\",\"orderSource\":\"replacement\",\"orderFile\":\"new.xlsx\","
                         u"\"sheetIndex\":0,\"sheetName\":\"orders\"}}"});
    {
        UiOpReplay replay;
        expectTrue(replay.load(f.log), "resolved-choice replay must load");
        // Four steps reach the second begin. After each one, the plan must still be one page, p0,
        // with unchanged cargo.
        for (int i = 0; i < 4; ++i) {
            expectTrue(replay.step(), "begin/cancel replay step must pass");
            expectTrue(samePagesAndCargo(p0, 1, f.base),
                       "begin/cancel must neither read cargo nor allocate a page in core replay");
        }
        // The resolved open adds a page and makes it current rather than overwriting p0.
        expectTrue(replay.step() && theShipmentPlan.count() == 2 && theCurrentPageId != p0,
                   "resolved core replay must adopt exactly one page");
        const Shipment& opened = currentShipment();
        // A balance of 3 nA shows that the one-row form of new.xlsx was taken and that nothing of
        // it matched.
        expectTrue(cargoSnapshot(opened) == f.base && opened.qSaveAsRequired != 0 &&
                       firstRowBalance(opened) == 3 * f.nA,
                   "core replay must retain cargo and the chosen fully disjoint new input");
    }
    // p1, the adopted page, is the one the failed open below must leave current.
    const PageId p1 = theCurrentPageId;

    // ANB is a shipment workbook: its sheet "orders" cannot serve as order
    // input.
    const json invalid = {{"type", "UiOp"},
                          {"stepId", 1},
                          {"op", "OpenShipment"},
                          {"args",
                           {{"file", "shipment.mrwd.xlsx"},
                            {"orderSource", "replacement"},
                            {"orderFile", "anb.mrwd.xlsx"},
                            {"sheetIndex", ExlRef::fromSheetName(f.anb, u"orders").sheet},
                            {"sheetName", "orders"}}}};
    writeReplayTempFile(pathFromText(f.log), {kReplayStart, utf8ToWStr(invalid.dump())});
    UiOpReplay replay;
    expectTrue(replay.load(f.log), "invalid replacement replay must load");
    const ReplayRunResult result = replay.run(false, false);
    // The run must end with exactly one failed step, two pages, and p1 current with its cargo and
    // its copy flag still set.
    expectTrue(result.failed == 1 && samePagesAndCargo(p1, 2, f.base) && currentShipment().qSaveAsRequired != 0,
               "a failed resolved read must preserve the previous adapted page and selection");
}

// Saved order rows that are no order rows, an invalid order marker and an
// empty order template in each data-format version.
void checkUnusableSavedOrders(const OpenChoicesFixture& f) {
    {
        // Rows 0 to 20, columns 0 to 99 of the saved orders sheet are cleared, leaving no header
        // and one text in column A.
        Exl book(ExlRef::fromSheetName(f.shipment, u"orders"));
        book.clearRange(0, 20, 0, 99);
        book.setText(1, 0, u"present but not an order header");
        book.save();
    }
    // The marker decides the preflight answer, so invalid rows still ask. Only the explicit saved
    // choice parses them, and it must fail.
    expectTrue(checkShipmentFile(f.shipment).qHasSavedOrders, "modern marker must require a choice despite invalid rows");
    expectTrue(openFails(f.shipment, f.explicitSaved()), "explicit saved choice must reject unusable orders");
    // replace reads the one-row new.xlsx left by the replacement check.
    expectTrue(opens(f.shipment, f.ignore()) && opens(f.shipment, f.replace()),
               "discarded saved orders must not be parsed by Ignore or Replacement");

    {
        Exl book(ExlRef(f.shipment, 0));
        WorkbookManifest manifest = WorkbookManifest::read(book);
        // Only the SavedOrderContext value changes; the other manifest pairs are written back as
        // read.
        for (auto& [key, value] : manifest.pairs)
            if (key == u"SavedOrderContext") value = u"invalid";
        writeFileManifest(book, manifest.pairs);
    }
    const ShipmentFileCheck marked = checkShipmentFile(f.shipment);
    // The file itself stays readable, with no error. The order context error tells the caller that
    // saved orders exist but cannot be used.
    expectTrue(marked.error.empty() && marked.qHasSavedOrders && !marked.orderContextError.empty(),
               "invalid order marker must offer explicit Ignore/Cancel without pretending saved orders are usable");
    Shipment ignored;
    expectTrue(openShipment(ignored, f.shipment, f.ignore()) && cargoSnapshot(ignored) == f.base,
               "explicit Ignore must bypass invalid order metadata");

    // Each version gets a header-only template and the marker "1". Version 1 must read it as a
    // blank legacy template and not ask; versions 2 to 4 must ask.
    for (int32_t version = 1; version <= 4; ++version) {
        {
            Exl book(ExlRef(f.shipment, 0));
            WorkbookManifest manifest = WorkbookManifest::read(book);
            for (auto& [key, value] : manifest.pairs) {
                if (key == u"ShipmentDataFormatVersion") value = intTextI32(version, false, 1);
                if (key == u"SavedOrderContext") value = u"1";
            }
            writeFileManifest(book, manifest.pairs);
            book.selectSheet(u"orders");
            book.clearRange(0, 20, 0, 99);
            book.setText(0, 0, u"Art_No");
            book.setText(0, 1, u"Rcv");
            book.setText(0, 2, u"Bal_Qty");
            book.save();
        }
        expectTrue(checkShipmentFile(f.shipment).qHasSavedOrders == (version > 1),
                   "a legacy blank orders template must not require a choice; an explicit modern marker must");
        expectTrue(openFails(f.shipment, f.explicitSaved()),
                   "explicit Saved must reject zero usable rows in every supported format");
        // Only version 1 goes on to a populated column A; the next version clears the sheet again,
        // so this content does not carry over.
        if (version != 1) continue;
        {
            Exl book(ExlRef::fromSheetName(f.shipment, u"orders"));
            book.setText(0, 0, u"Not Art_No");
            book.setText(1, 0, u"populated column A");
            expectTrue(book.save(), "legacy populated-A fixture must save");
        }
        // A column A with data but no Art_No header still counts as saved orders in version 1.
        expectTrue(checkShipmentFile(f.shipment).qHasSavedOrders,
                   "preflight presence must not import or depend on an Art_No header");
        expectTrue(opens(f.shipment, f.ignore()), "Ignore must bypass unusable legacy order content");
    }
}

void runSavedOrderOpenChoices(int32_t accountId) {
    const SavedOrderScratch scratch("saved_shipment_open_choices_test");
    OpenChoicesFixture f;
    f.folder = scratch.path();
    f.orders1 = f.file("original.xlsx");
    f.shipment = f.file("shipment.mrwd.xlsx");
    f.newOrders = f.file("new.xlsx");
    f.anb = f.file("anb.mrwd.xlsx");
    f.adopted = f.file("adopted.mrwd.xlsx");
    f.log = f.file("replay_log.txt");

    buildSavedShipment(f, accountId);
    checkSavedAndIgnoredChoices(f);
    Shipment s4;
    checkReplacementChoice(f, s4);
    checkReplayedReplacementChoice(f);
    checkUnusableSavedOrders(f);
}

}  // namespace

// Accounts 0 and 8 run the same body.
void testSavedOrderSnapshotOpenChoices() { runSavedOrderOpenChoices(0); }
void testSavedOrderSnapshotForpOpenChoices() { runSavedOrderOpenChoices(8); }
