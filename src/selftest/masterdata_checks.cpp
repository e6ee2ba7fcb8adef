/*
 * Implements the shared self-test checks against the process-wide profile, settings and masters.
 * Each check sets up the state it needs, such as a default profile and settings, a selected
 * masterdata file or a replaced article list. It then runs the operation under test (initSolver, a
 * masterdata Save As, a shipment open or a lights apply) and inspects the outcome through
 * short-lived Exl objects opened on one path and sheet, so every read sees the workbook as it is
 * on disk at that moment. The helper check turns the first false expectation into a
 * std::runtime_error carrying its message, so the checks after it never run.
 */
#include "selftest/masterdata_checks.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "config/account_profile.h"
#include "config/settings.h"
#include "load/ctr_load.h"
#include "masterdata/boot.h"
#include "masters/ctr_master.h"
#include "platform/path_text.h"
#include "selftest/edit_fixtures.h"
#include "selftest/masterdata_fixtures.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/section_model_fixtures.h"
#include "selftest/test_files.h"
#include "shipfiles/shipment_open.h"
#include "shipment/shipment.h"
#include "solver/skeleton/ba_head.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;

namespace {

// Throws rather than recording, so a caller learns only of the first broken expectation in a
// check.
void check(bool holds, const std::string& message) {
    if (!holds) throw std::runtime_error(message);
}

// Compares canonical forms so that two spellings of one file, such as a relative and an absolute
// path or paths with dot segments, count as the same; weakly_canonical also accepts a path whose
// tail does not exist yet.
bool sameFile(const WStr& a, const WStr& b) {
    return fs::weakly_canonical(pathFromText(a)) == fs::weakly_canonical(pathFromText(b));
}

// A workbook that does not open yields an empty list instead of an error, so a missing or
// unreadable target shows up later as a failed membership check.
std::vector<WStr> sheetNamesOf(const WStr& path) {
    Exl book(ExlRef(path, 0));
    std::vector<WStr> names;
    if (!book.isOpen()) return names;
    for (int32_t i = 0; i < book.sheetCount(); ++i) names.push_back(book.sheetName(i));
    return names;
}

}  // namespace

void expectArtNoMirrorKeys(const std::vector<Art>& articles) {
    check(articles.size() == 2, "nArtNo mirror import should load two rows");
    for (const Art& a : articles) {
        check(a.nArtNo != kArtUnset, "legacy nArtNo should be assigned");
        check(a.nArtKey == a.nArtNo, "nArtKey should mirror nArtNo for artno editions");
    }
}

void expectGeneratedArtKeys(const std::vector<Art>& articles) {
    check(articles.size() == 2, "generated-key import should load two rows");
    for (size_t i = 0; i < articles.size(); ++i) {
        check(articles[i].nArtKey != kArtUnset, "generated nArtKey should be assigned");
        check(articles[i].nArtNo == kArtUnset, "non-VAMO import should not synthesize legacy nArtNo");
        // Each key is compared with every earlier one, which proves all keys pairwise distinct.
        for (size_t j = 0; j < i; ++j)
            check(articles[j].nArtKey != articles[i].nArtKey, "generated nArtKey should be unique");
    }
}

void expectCatalogScopedArtLookups(const std::vector<Art>& articles) {
    ArtMaster& m = theArtMaster;
    // The given articles replace the master's whole list, discarding what it held, and the lookups
    // run only after refresh, on the refreshed master.
    m.arts = articles;
    m.refresh();
    for (const Art& a : articles) {
        // The catalog-scoped index found here is the reference that the plain name lookup and the
        // number lookup below must both match.
        const int32_t r = m.findByNameInTab(a.name, 0);
        check(r == a.ja, "catalog scoped id lookup should resolve imported art");
        check(m.findByNameInTab(a.name, 7) == a.ja, "missing tab scope should fall back to catalog art");
        check(m.findByTabKey(makeArtTabKey(a.nArtKey, 0)) == a.ja,
              "catalog ArtTabKey lookup should resolve imported art");
        check(m.findByName(a.name) == r, "legacy id lookup should match catalog scoped lookup");
        if (a.nArtNo != kArtUnset)
            check(m.findByArtNo(a.nArtNo) == r, "legacy nArtNo lookup should match catalog scoped lookup");
    }
}

void expectCommittedMasterdataBoot(uint32_t accountId, const std::string& label, bool expectManifestSheet) {
    // Default profile and settings come first so that no selected source or flag left by an
    // earlier test steers the boot.
    theAccountProfile = AccountProfile();
    theSettings = Settings();
    check(initSolver(accountId), label + " should boot from committed masterdata fixture");
    const AccountProfile& p = theAccountProfile;
    check(p.isUnitLoad, label + " should stay in VAMO edition");
    // With the error_code overload an existence error returns false instead of throwing, so it
    // fails the check with the label's sentence.
    std::error_code ec;
    check(fs::exists(pathFromText(p.articleSheet.path), ec), label + " article master fixture should exist");
    check(fs::exists(pathFromText(p.containerSheet.path), ec), label + " container master fixture should exist");
    check(fs::exists(pathFromText(p.receiverSheet.path), ec), label + " receiver master fixture should exist");
    check(!theArtMaster.arts.empty(), label + " should import at least one article");
    check(theCtrMaster.count > 0, label + " should import at least one container");
    // Sheet 0 of the active masterdata path is reopened to prove the booted workbook is still
    // readable, and the manifest sheet is then looked up by name in it.
    Exl book(ExlRef(p.masterdataPath, 0));
    check(book.isOpen(), label + " masterdata workbook should reopen");
    if (expectManifestSheet)
        check(!book.sheetsNamed(u"_mrwd_meta").empty(), label + " seed masterdata should include mrwd metadata sheet");
}

void expectCustomerMasterdataSaveAs(uint32_t accountId, const std::string& label) {
    // The steady-clock count makes the scratch folder name unique per call, so a folder left
    // behind by an earlier run is not reused.
    const auto ns = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path folder =
        fs::temp_directory_path() / ("qx5_vamo_customer_masterdata_save_as_" + label + "_" + std::to_string(ns));
    const WStr source = pathText(folder / "source_masterdata.xlsx");
    const WStr target = pathText(folder / "target_masterdata.xlsx");
    fs::create_directories(folder);
    try {
        AccountProfile local;
        // A local profile answers the gate and supplies the committed workbook path without
        // touching theAccountProfile.
        local.setUp(static_cast<int32_t>(accountId), false);
        check(local.isVamo0 || local.isQuav || local.isForp || local.isBenk || local.isWadu,
              label + " should be enabled by the single-workbook VAMO masterdata pilot gate");
        // The committed workbook is copied so the boot and the Save As work on a scratch source
        // and never on the data folder's own file.
        fs::copy_file(pathFromText(local.masterdataPath), pathFromText(source), fs::copy_options::overwrite_existing);
        const std::vector<WStr> sheets = sheetNamesOf(source);
        // Timestamp and size are taken before the boot so the checks after Save As can compare the
        // source against its untouched state.
        const auto sourceTime = fs::last_write_time(pathFromText(source));
        const auto sourceSize = fs::file_size(pathFromText(source));

        theAccountProfile = AccountProfile();
        theSettings = Settings();
        // Selecting the copy before initSolver makes the boot read the scratch source.
        theAccountProfile.setSelectedMasterdataFile(source);
        check(initSolver(accountId), label + " should boot from selected source masterdata before Save As");
        // p refers to the live global profile, so it shows the paths as Save As changes them.
        const AccountProfile& p = theAccountProfile;
        check(sameFile(p.articleSheet.path, p.masterdataPath),
              label + " article master should be in the active masterdata workbook");
        check(sameFile(p.containerSheet.path, p.masterdataPath),
              label + " container master should be in the active masterdata workbook");
        check(sameFile(p.receiverSheet.path, p.masterdataPath),
              label + " receiver master should be in the active masterdata workbook");

        Boot::saveMasterdataAsFile(target);
        check(p.hasSelectedMasterdataFile(), label + " Save As should switch to the saved masterdata copy");
        check(sameFile(p.masterdataPath, target), label + " Save As should activate the target masterdata workbook");
        check(fs::last_write_time(pathFromText(source)) == sourceTime,
              label + " Save As should not modify the source workbook timestamp");
        check(fs::file_size(pathFromText(source)) == sourceSize,
              label + " Save As should not modify the source workbook size");
        const std::vector<WStr> saved = sheetNamesOf(target);
        // Each original sheet name must appear in the copy; extra sheets, such as a newly added
        // manifest sheet, are allowed.
        for (const WStr& name : sheets)
            check(std::find(saved.begin(), saved.end(), name) != saved.end(),
                  label + " Save As should preserve every original sheet");
        check(std::find(saved.begin(), saved.end(), u"_mrwd_meta") != saved.end(),
              label + " Save As should add or keep the mrwd manifest sheet");
        check(readWorkbookMetaValue(target, u"FileKind") == u"Masterdata",
              label + " Save As should write masterdata manifest file kind");
        check(readWorkbookMetaValue(target, u"CargoKind") == u"VAMO",
              label + " Save As should write VAMO manifest cargo kind");
        check(readWorkbookMetaValue(target, u"SourceAccount") == p.code,
              label + " Save As should write the source account");
        // Reloading from the now active target proves the saved copy can be read back as
        // masterdata.
        Boot::reloadMasterdata();
        check(!theArtMaster.arts.empty(), label + " saved masterdata copy should reload articles");
        check(theCtrMaster.count > 0, label + " saved masterdata copy should reload containers");
    } catch (...) {
        // Cleanup on failure uses the error_code overload so a removal error cannot replace the
        // original exception, which is rethrown.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        throw;
    }
    // On success the throwing overload is used, so a folder that cannot be removed fails the
    // check.
    fs::remove_all(folder);
}

void expectLegacyShipmentFixtureOpens(uint32_t accountId, const WStr& accountCode, const WStr& fixtureFile,
                                      const std::string& label) {
    theAccountProfile = AccountProfile();
    theSettings = Settings();
    // The boot comes first, from default profile and settings, so the shipment opens under the
    // account's own profile.
    check(initSolver(accountId), label + " should boot before legacy shipment fixture open");
    const WStr path = findTestDataWorkbook(accountCode, fixtureFile);
    Shipment shipment;
    check(openShipment(shipment, path), label + " legacy shipment fixture should open");
    check(!shipment.load.baMap.empty(), label + " legacy shipment fixture should read saved BaMap");
}

void expectStopWarningConsumedOnce(Shipment& shipment, uint32_t jue, int32_t placed, int32_t requested,
                                   const std::string& sentence) {
    CtrLoad& load = shipment.load;
    makeTestBaForUa(load, nextIib(), jue, placed, 1, nullptr, -1, 3000, 0, 0);
    // The load is refreshed between adding the unit and applying the lights, so the apply works
    // from the edited load.
    load.refreshAfterEdit();
    shipment.ApplyFk4Inputs(
        std::nullopt,
        testLightOptions({JnMap{{static_cast<uint32_t>(requested), 2 * artPieces(requested)}}}, {requested, placed}),
        false, true, true);
    // The expected warning list for this apply is kind 0 for the placed article with one unit's
    // pieces; whole lists are compared, so an extra warning also fails.
    const std::vector<StopWarning> want = {StopWarning{0, placed, artPieces(placed)}};
    if (shipment.load.takeStopWarnings() != want) throw std::runtime_error(sentence);
    // A second take right after the first must come back empty, showing that the first take
    // removed the warnings it returned.
    if (!shipment.load.takeStopWarnings().empty())
        throw std::runtime_error("P1b R3 warning lifecycle: the next apply's warning must remain consume-once");
}

void expectWorkbookMetaValue(const WStr& path, const WStr& key, const WStr& expected, const std::string& sentence) {
    check(readWorkbookMetaValue(path, key) == expected, sentence);
}
