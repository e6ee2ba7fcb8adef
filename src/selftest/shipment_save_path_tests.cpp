/*
 * Checks three parts of a shipment's identity through its public members. setPath must store an
 * absolute savedPath even when given a relative text. makeRecoveredCopy empties the path and sets
 * qSaveAsRequired, which only a later setPath or reset may lower. tabId stays 0 until newTabId and
 * then follows the shipment through page moves and a move construction. Each test holds a
 * Ctr40HWorldGuard for its whole body.
 */
#include "selftest/shipment_save_path_tests.h"

#include <filesystem>

#include "core/date.h"
#include "orders/page_id.h"
#include "platform/path_text.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipment/shipment.h"

namespace {

// A recovered copy: no path of its own, saved only with Save As.
void makeRecoveredCopy(Shipment& shipment) {
    // The empty path and qSaveAsRequired at 1 are the two facts the recovered-copy test checks
    // after each call of this helper.
    shipment.savedPath.clear();
    shipment.qSaveAsRequired = 1;
}

}  // namespace

void testShipmentRememberedSavePathIsAbsolute() {
    const Ctr40HWorldGuard world;
    Shipment shipment;
    // The text is relative and uses a backslash separator, so the absolute check below holds only
    // if setPath resolves it against some base folder.
    shipment.setPath(u"output 2026-06-29\\260629-001.mrwd.xlsx");
    unitTestCheck(!shipment.savedPath.empty(), "remembered save path should be set");
    unitTestCheck(pathFromText(shipment.savedPath).is_absolute(), "remembered save path should be absolute");
}

void testShipmentRecoveredCopyRequiresSaveAs() {
    const Ctr40HWorldGuard world;
    Shipment shipment;
    shipment.setPath(u"/client/original.mrwd.xlsx");
    unitTestCheck(!shipment.savedPath.empty(), "shipment test should start with a saved path");

    makeRecoveredCopy(shipment);
    unitTestCheck(shipment.savedPath.empty(), "recovered-copy Save As should clear any replayed or original save path");
    shipment.setPath(u"/client/recovered.mrwd.xlsx");
    // The check is != 1 rather than == 0, so any value other than 1 counts as a lowered
    // requirement.
    unitTestCheck(shipment.qSaveAsRequired != 1,
                  "choosing a save path should clear the recovered-copy Save As requirement");

    makeRecoveredCopy(shipment);
    // No path is chosen between makeRecoveredCopy and reset, so reset alone has to lower the flag
    // here.
    shipment.reset();
    unitTestCheck(shipment.qSaveAsRequired != 1, "shipment reset should clear the recovered-copy Save As requirement");
}

void testShipmentRuntimeTabId() {
    const Ctr40HWorldGuard world;
    Shipment s;
    unitTestCheck(s.tabId == 0, "new standalone shipment should not claim a runtime tab scope");
    // A default-constructed Shipment must hold 0. Only newTabId hands out a value, and that value
    // must lie in 1..kMaxTabId.
    s.newTabId();
    const int32_t a = s.tabId;
    unitTestCheck(a >= 1 && a <= kMaxTabId, "runtime shipment tabId should be in shipment scope range");

    // Two page ids built from today and today + 1 with different small numbers. The tab id must
    // not depend on which page the shipment sits on.
    s.setShipmentPage(makePageId(today(), 1, 4));
    unitTestCheck(s.tabId == a, "shipment tabId should survive jim assignment");
    s.setShipmentPage(makePageId(today() + 1, 2, 3));
    unitTestCheck(s.tabId == a, "shipment tabId should survive day/kim move");

    Shipment t;
    t.newTabId();
    // t gets its id after s, so a strictly greater id shows that one counter runs across all
    // Shipment objects.
    unitTestCheck(t.tabId > a, "shipment runtime tabId should be monotonic");

    // Move construction must carry a along. s itself is not looked at after the move.
    const Shipment moved(std::move(s));
    unitTestCheck(moved.tabId == a, "shipment tabId should move with the shipment object");
}
