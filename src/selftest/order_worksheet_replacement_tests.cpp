#include "selftest/order_worksheet_replacement_tests.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/std_errors.h"
#include "load/ctr_load.h"
#include "load/rcv_unit_key.h"
#include "load/ua.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "platform/path_text.h"
#include "selftest/test_files.h"
#include "shipment/ctr_lit.h"
#include "shipment/shipment.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;

namespace {

void check(bool holds, const std::string& message) {
    if (!holds) throw std::runtime_error(message);
}

// The order sheet of the shipment's order cut; null without one.
OrderSheet* cutSheet(const Shipment& s) {
    return s.load.orderCut == nullptr ? nullptr : s.load.orderCut->sheet;
}

// The load's units, every one bound to an in-range row of the new sheet,
// of article j and in the one section, loaded to the expected pieces, and
// the new sheet's balances its quantities less what is loaded from them.
void checkReplacementLoad(const Shipment& s, const OrderSheet& sheet, int32_t j, int32_t expected) {
    check(s.qHasCtrLoad && s.load.sectionCount() == 1 && s.load.ctrLit.sectionCount() == 1 &&
              sheet.bal.size() == sheet.rows.size(),
          "replacement load must have one real section and its own reservation vector");
    std::vector<int32_t> loaded(sheet.rows.size(), 0);
    int32_t total = 0;
    for (const auto& [id, ba] : s.load.baMap) {
        for (const Ua& ua : ba.layout.uas) {
            const int32_t row = ua.jo();
            check(!ua.qUnbound() && ua.orderRef.sheet == &sheet && row >= 0 &&
                      row < static_cast<int32_t>(sheet.rows.size()),
                  "replacement cargo must bind only to in-range rows of the new sheet");
            check(ua.ja == j && s.load.sectionOfUa(ua) == 0,
                  "replacement cargo must contain no old-only article or receiver extras");
            loaded[static_cast<size_t>(row)] += ua.ncp();
            total += ua.ncp();
        }
    }
    check(total == expected, "replacement load must have exactly the requested piece quantity");
    for (size_t i = 0; i < sheet.rows.size(); ++i)
        check(sheet.bal[i] >= 0 && sheet.bal[i] == sheet.rows[i].qty - loaded[i],
              "replacement remaining quantities must subtract only new-sheet cargo");
}

// A copy of the light options whose section-0 request for j is changed by
// the function (from 0 when absent), all lights to be judged again.
CtrLit withRequest(const CtrLit& lit, uint32_t j, int32_t (*change)(int32_t, int32_t), int32_t by) {
    CtrLit copy = lit;
    JnMap& requests = copy.sections.at(0).requests;
    const auto it = requests.find(j);
    requests[j] = change(it == requests.end() ? 0 : it->second, by);
    copy.relightAll();
    return copy;
}

int32_t doubled(int32_t pieces, int32_t) { return pieces * 2; }
int32_t less(int32_t pieces, int32_t by) { return pieces - by; }

struct SheetCopy {
    const char16_t* name;
    std::vector<int32_t> sourceRows;
};

void replaceOnce(const WStr& orders, int32_t k, const std::vector<WStr>& receivers) {
    Shipment s;
    s.newTabId();
    const int32_t tab = s.tabId;
    s.compute(ExlRef(orders, 0));
    OrderSheet* old = cutSheet(s);
    check(old != nullptr && old->rows.size() == 72 && s.qHasCtrLoad,
          "worksheet replacement must start with the 72-row load");
    const int32_t j = old->rows[0].ja;
    const int32_t p = gArtNcp(theArtMaster.at(j));
    check(31 * p == 5394 && theArtMaster.arts.size() > 1,
          "worksheet replacement fixture must have 174-piece pallets and another search article");

    const int32_t searched = j == 0 ? 1 : 0;
    s.load.addScopeArticle(searched, tab);
    s.load.scopeMode = 2;
    s.load.uiState.qGapFill3d = 1;
    s.load.uiState.markMode = 1;

    CtrLit lights;
    std::vector<JnMap> r0;
    for (const std::map<int32_t, int32_t>& section : s.load.requestsFromLayout()) {
        JnMap m;
        for (const auto& [ja, pieces] : section) m[static_cast<uint32_t>(ja)] = pieces;
        r0.push_back(m);
    }
    lights.setRequests(r0);
    const std::set<int32_t> loadedJas = s.load.loadedJaSet();
    lights.syncArticles(std::vector<uint32_t>(loadedJas.begin(), loadedJas.end()));
    check(lights.sectionCount() == 1 && mapAt(lights.sections[0].requests, static_cast<uint32_t>(j)) > 5394,
          "worksheet replacement must retire cargo beyond the shorter sheet");

    s.load.ctr.setWeightOverride(0);
    const Ctr c0 = s.load.ctr;
    s.applyLightInputs(s.load.ctr, lights, false, true);
    check(s.qHasCtrLoad, "worksheet replacement must seed old ANB solution memory");
    s.applyLightInputs(s.load.ctr, withRequest(lights, static_cast<uint32_t>(j), doubled, 0), false, true);
    check(!s.qHasCtrLoad && s.load.baMap.empty(), "worksheet replacement memory setup must empty the failed layout");
    s.applyLightInputs(s.load.ctr, lights, false, true);
    std::vector<JnMap> perSection;
    for (const std::map<int32_t, int32_t>& section : s.load.ncpByJaPerSection()) {
        JnMap m;
        for (const auto& [ja, pieces] : section) m[static_cast<uint32_t>(ja)] = pieces;
        perSection.push_back(m);
    }
    check(s.qHasCtrLoad && perSection == r0, "worksheet replacement memory must restore before the input changes");

    s.pushHistory();
    ++s.dayShipment;
    s.pushHistory();
    ++s.dayShipment;
    s.pushHistory();
    s.undo();
    check(s.canUndo() && s.canRedo(), "worksheet replacement must start with both old undo and redo available");

    s.compute(ExlRef(orders, k));
    OrderSheet* fresh = cutSheet(s);
    check(fresh != nullptr && fresh != old && fresh->rows.size() == 31,
          "worksheet replacement must install a distinct 31-row order sheet");
    for (size_t i = 0; i < old->rows.size(); ++i)
        check(i < old->bal.size() && old->bal[i] == old->rows[i].qty,
              "worksheet replacement must return the old load's reservations");
    for (const OrderRow& row : fresh->rows)
        check(row.ja == j && row.qty == p &&
                  std::find(receivers.begin(), receivers.end(), RcvUnitKeys::rcvName(row.rcvKey)) != receivers.end(),
              "worksheet replacement must use the selected sheet's receivers and pallet quantities");
    check(s.historyPos <= 0 && !s.canUndo() && !s.canRedo(),
          "worksheet replacement must retire all old current history before the UI baseline");
    check(s.tabId == tab && s.load.extraArticles.count(searched) == 1 && s.load.scopeMode == 0 &&
              s.load.uiState.qGapFill3d == 1 && s.load.uiState.markMode == 1,
          "worksheet replacement must preserve the page, search-added articles and display settings");

    checkReplacementLoad(s, *fresh, j, 5394);
    s.pushHistory();
    check(!s.canUndo(), "replacement baseline must not undo to the old sheet");
    s.applyLightInputs(s.load.ctr, withRequest(s.load.ctrLit, static_cast<uint32_t>(j), less, p), false, true);
    checkReplacementLoad(s, *fresh, j, 5220);
    s.pushHistory();
    s.undo();
    checkReplacementLoad(s, *fresh, j, 5394);
    check(!s.canUndo() && s.canRedo(), "new-sheet undo must stop at its own baseline and permit redo");
    s.redo();
    checkReplacementLoad(s, *fresh, j, 5220);
    check(s.canUndo() && !s.canRedo(), "new-sheet redo must restore only the new-sheet edit");

    s.load.ctr = c0;
    s.applyLightInputs(s.load.ctr, lights, false, true);
    check(!s.qHasCtrLoad && s.load.baMap.empty(), "ANB memory must not recover the old load after worksheet replacement");
}

}  // namespace

void testOrderWorksheetReplacementRetiresHistory() {
    const AccountProfile profile = theAccountProfile;
    const Settings settings = theSettings;
    const fs::path folder = "order_worksheet_replacement_test";
    const auto restore = [&] {
        clearDataRootOverride();
        theAccountProfile = profile;
        theSettings = settings;
    };
    fs::remove_all(folder);
    fs::create_directories(folder / "data" / "gort");
    try {
        const fs::path fixture = pathFromText(findTestFixturesDir(u"replay_smoke/gort_cp_receiver_scroll"));
        const fs::path account = folder / "data" / "gort";
        fs::copy_file(fixture / "inputs" / "masterdata.xlsx", account / "masterdata.xlsx");
        fs::copy_file(fixture / "inputs" / "pmsGORT.xlsx", account / "pmsGORT.xlsx");
        fs::copy_file(fixture / "setting.json", account / "setting.json");
        setDataRootOverride(pathText(fs::absolute(folder / "data")));
        theAccountProfile = AccountProfile();
        theSettings = Settings();
        expectTrue(initSolver(11), "worksheet replacement GORT fixture failed to initialize");
        theSettings.ui.qAnbSearchFirst = 1;

        const WStr orders = pathText(folder / "orders.xlsx");
        check(Exl::createNew(orders, u"Receivers72"), "worksheet replacement workbook create failed");
        const std::vector<SheetCopy> sheets = [] {
            std::vector<SheetCopy> list = {{u"Receivers72", {}}, {u"Orders31", {}}, {u"OrdersLast31Reversed", {}}};
            for (int32_t r = 1; r <= 72; ++r) list[0].sourceRows.push_back(r);
            for (int32_t r = 1; r <= 31; ++r) list[1].sourceRows.push_back(r);
            for (int32_t j = 1; j <= 31; ++j) list[2].sourceRows.push_back(73 - j);
            return list;
        }();
        std::vector<std::vector<WStr>> receivers(sheets.size());
        {
            Exl source(ExlRef(pathText(fixture / "inputs" / "orders.xlsx"), 0));
            Exl target(ExlRef(orders, 0));
            const std::optional<int32_t> rcv = source.isOpen() ? source.findColumn(u"Rcv") : std::nullopt;
            check(rcv.has_value(), "worksheet replacement source must have receivers");
            const int32_t width = static_cast<int32_t>(source.getTexts(0, 0).size());
            for (size_t i = 0; i < sheets.size(); ++i) {
                target.selectSheet(sheets[i].name);
                source.copyRow(0, width, target, exlDateStyle(), 0);
                int32_t row = 1;
                for (const int32_t from : sheets[i].sourceRows) {
                    source.copyRow(from, width, target, exlDateStyle(), row++);
                    receivers[i].push_back(source.getText(from, *rcv));
                }
            }
            check(target.save(), "worksheet replacement workbook save failed");
        }
        replaceOnce(orders, 1, receivers[1]);
        replaceOnce(orders, 2, receivers[2]);
    } catch (...) {
        restore();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        throw;
    }
    restore();
    fs::remove_all(folder);
}
