/*
 * Runs the customer-account masterdata checks against committed data files: manifest
 * classification, booting each account's committed master data, and opening shipments saved by
 * earlier releases. Each failure surfaces as a std::runtime_error carrying an English message,
 * through check or the wrapped readers. The boot and open tests run inside ProfileSettingsScope,
 * so the profile and settings they change are put back when the scope ends.
 */
#include "selftest/masterdata_legacy_tests.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/workbook_manifest.h"
#include "load/ctr_load.h"
#include "masterdata/boot.h"
#include "masterdata/saved_art_specs.h"
#include "masters/art_master.h"
#include "shipment/shipment.h"
#include "selftest/masterdata_checks.h"
#include "selftest/test_files.h"
#include "selftest/master_guards.h"
#include "shipfiles/shipment_open.h"

namespace {

void check(bool holds, const std::string& message) {
    if (!holds) throw std::runtime_error(message);
}

WorkbookManifest dataWorkbookManifest(const WStr& account, const WStr& file) {
    return readWorkbookManifest(findTestDataWorkbook(account, file));
}

// The reader mode the boot logs for the manifest: the word after
// "Masterdata reader mode: " up to the first comma.
WStr readerMode(const WorkbookManifest& manifest) {
    const WStr text = masterdataReaderModeText(manifest);
    const WStr prefix = u"Masterdata reader mode: ";
    if (text.compare(0, prefix.size(), prefix) != 0) return text;
    // The length passed to substr is the comma's position minus the prefix length, so "Masterdata
    // reader mode: Manifest, ..." yields "Manifest". With no comma the rest of the text is
    // returned, and text without the prefix is returned whole.
    return text.substr(prefix.size(), text.find(u',') == WStr::npos ? WStr::npos : text.find(u',') - prefix.size());
}

}  // namespace

void testMrwdWorkbookManifestClassifier() {
    // H7 and VAMO0 must classify as UnitLoad, while G7 must classify as LooseCargo.
    const WorkbookManifest h7 = dataWorkbookManifest(u"h7", u"masterdata.xlsx");
    check(h7.isKind(u"Masterdata", u"H7", u"UnitLoad"), "H7 masterdata should classify as manifest unit-load masterdata");
    check(readerMode(h7) == u"Manifest", "H7 masterdata reader mode should be manifest");
    const WorkbookManifest g7 = dataWorkbookManifest(u"g7", u"masterdata.xlsx");
    check(g7.isKind(u"Masterdata", u"G7", u"LooseCargo"),
          "G7 masterdata should classify as manifest loose-cargo masterdata");
    const WorkbookManifest vamo = dataWorkbookManifest(u"vamo0", u"masterdata.xlsx");
    check(vamo.isKind(u"Masterdata", u"VAMO", u"UnitLoad"),
          "VAMO0 masterdata should classify as manifest unit-load masterdata");
    check(vamo.value(u"SourceAccount") == u"vamo0", "VAMO0 masterdata manifest should preserve source account");
    const WorkbookManifest forp = dataWorkbookManifest(u"forp", u"masterdata.xlsx");
    // FORP and QUAV are checked for having no manifest, and FORP must still be given the legacy
    // fallback reader mode.
    check(!forp.found, "FORP paid-client masterdata should stay legacy fallback before release conversion");
    check(readerMode(forp) == u"LegacyFallback", "FORP paid-client masterdata reader mode should be legacy fallback");
    const WorkbookManifest quav = dataWorkbookManifest(u"quav", u"TKPA47215.xlsx");
    check(!quav.found, "legacy QUAV shipment should not be expected to have _mrwd_meta");
}

void testVamoCustomerLegacyMasterdataBoot() {
    ProfileSettingsScope scope;
    // Each call pairs an account number with its name; the third argument is true only for VAMO0.
    expectCommittedMasterdataBoot(0, "VAMO0", true);
    expectCommittedMasterdataBoot(8, "FORP", false);
    expectCommittedMasterdataBoot(11, "GORT", false);
    expectCommittedMasterdataBoot(7, "QUAV", false);
    expectCommittedMasterdataBoot(9, "BENK", false);
    expectCommittedMasterdataBoot(10, "WADU", false);
}

void testVamoCustomerLegacyShipmentFixturesOpen() {
    ProfileSettingsScope scope;
    expectLegacyShipmentFixtureOpens(8, u"forp", u"compat/legacy_251208_12_8_025DT.mrwd.xls", "FORP 12.8-025DT");
    expectLegacyShipmentFixtureOpens(8, u"forp", u"compat/legacy_251219_12_19_208DT.mrwd.xls", "FORP 12.19-208DT");
    expectLegacyShipmentFixtureOpens(8, u"forp", u"compat/legacy_251124_KW1124.mrwd.xls", "FORP KW1124");
    expectLegacyShipmentFixtureOpens(11, u"gort", u"compat/legacy_250711_258.mrwd.xls", "GORT 258");
}

void testQuavLegacyShipmentFixtureOpen() {
    ProfileSettingsScope scope;
    // The profile and settings are reset to their defaults before booting account 7, so the result
    // does not depend on what earlier tests left behind.
    theAccountProfile = AccountProfile();
    theSettings = Settings();
    check(initSolver(7), "QUAV should boot before legacy shipment fixture open");
    const WStr path = findTestDataWorkbook(u"quav", u"TKPA47215.xlsx");
    // Each stage has its own try block, so a failure, including a failed check inside it, is
    // rethrown with a prefix naming the reader that failed.
    try {
        std::vector<Art> arts;
        check(readSavedArtSpecs(path, arts), "QUAV legacy shipment artnos sheet should be readable");
        // The expected article number starts with a zero, which a reader that turned it into a
        // number would lose.
        check(std::any_of(arts.begin(), arts.end(), [](const Art& a) { return a.codeText == u"00718469"; }),
              "QUAV legacy shipment saved-art reader should preserve leading-zero artnos");
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("QUAV saved-art reader failed: ") + e.what());
    }
    try {
        CtrLoad load;
        load.readFile(path, 0);
        check(!load.baMap.empty(), "QUAV legacy shipment fixture should read saved BaMap");
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("QUAV CtrLoad read failed: ") + e.what());
    }
    try {
        Shipment shipment;
        check(openShipment(shipment, path), "QUAV legacy shipment fixture should open");
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("QUAV shipment open failed: ") + e.what());
    }
}
