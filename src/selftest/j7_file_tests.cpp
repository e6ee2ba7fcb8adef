/*
 * Saves a J7 pallet-plan shipment to a workbook and reads it back, checking both what the workbook
 * holds and what reopening rebuilds. Each test first builds a J7FileTestScope, which copies
 * theAccountProfile and theSettings and makes an empty folder. Only then does it call
 * setUpJ7FileWorld, which overwrites those globals, so the scope's copies are the caller's values.
 * The round-trip test checks sheet names and manifest keys, then reopens twice: with empty
 * masters, and with changed current SKU rows. The lattice test adds two manifest pairs and expects
 * openShipment to throw.
 */
#include "selftest/j7_file_tests.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "core/workbook_manifest.h"
#include "load/ctr.h"
#include "masterdata/boot.h"
#include "selftest/masterdata_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipfiles/file_manifest.h"
#include "shipfiles/shipment_open.h"
#include "shipfiles/shipment_save.h"
#include "shipfiles/sku_master.h"
#include "shipment/shipment.h"
#include "solver/recipes/box_type.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;

namespace {

// The profile, settings and test folder of one test: kept on entry, put back
// (and the folder removed) on exit.
class J7FileTestScope {
public:
    // The copies are taken before the test touches the globals. remove_all with an error_code
    // tolerates a missing or leftover folder, while create_directories without one throws if the
    // folder cannot be made.
    explicit J7FileTestScope(const char* folder) : profile_(theAccountProfile), settings_(theSettings), folder_(folder) {
        std::error_code ec;
        fs::remove_all(folder_, ec);
        fs::create_directories(folder_);
    }
    // This runs during stack unwinding when a unitTestCheck throws, so the globals come back after
    // a failed check too. The error_code form keeps removal failures from throwing out of the
    // destructor.
    ~J7FileTestScope() {
        theAccountProfile = profile_;
        theSettings = settings_;
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    // A copy would restore the globals and remove the folder a second time when it is destroyed.
    J7FileTestScope(const J7FileTestScope&) = delete;
    J7FileTestScope& operator=(const J7FileTestScope&) = delete;

    // The folder as text with a trailing slash, the form passed to setUpJ7FileWorld as output and
    // temporary directory.
    WStr folderText() const { return utf8ToWStr(folder_.string()) + u"/"; }
    WStr pathOf(const char* file) const { return utf8ToWStr((folder_ / file).string()); }

private:
    AccountProfile profile_;
    Settings settings_;
    fs::path folder_;
};

// The masters of a J7 file test and the pallet container 1200 x 1000 x 600,
// then the J7 teql profile in Chinese writing into the folder, and default
// settings.
void setUpJ7FileWorld(const WStr& folder) {
    // Resetting first makes the test's addTestSkuRow calls the only SKU rows, so demand keys 0 and
    // 1 refer to them.
    resetTestMasters();
    setTestPalletContainer(1200, 1000, 600);
    // Starting from a default profile keeps fields of the caller's profile out of the test. The
    // scope puts the original back.
    theAccountProfile = AccountProfile();
    AccountProfile& p = theAccountProfile;
    p.isJ7 = true;
    p.isTeql = true;
    p.chineseUi = true;
    p.code = u"teql";
    p.displayName = u"TEQL";
    p.title = u"UT J7";
    p.outputDir = folder;
    p.tmpDir = folder;
    theSettings = Settings();
}

// The shipment of a test: container spec 0, the name, the plan of the demand
// on a 1200 x 1000 pallet 600 high without a weight cap.
void buildJ7Shipment(Shipment& s, const WStr& name, const JnMap& demand) {
    s.setName(name);
    // The fourth PltSpec argument is the weight cap, 0 here.
    s.pltPlan = PltLoadPlan::buildLayerSeqs(PltSpec(1200, 1000, 600, 0), demand);
    // Set so the round trip can check that the reopened shipment keeps the flag.
    s.qHasCtrLoad = true;
}

}  // namespace

void testJ7PltLoadPlanSaveOpenRoundTrip() {
    const J7FileTestScope scope("j7_shipment_roundtrip_test");
    const WStr path = scope.pathOf("j7_roundtrip.mrwd.xlsx");
    setUpJ7FileWorld(scope.folderText());
    addTestSkuRow(500, 500, 100, 1000, 1, u"Round Trip A", u"RTA");
    addTestSkuRow(400, 500, 200, 2000, 1, u"Round Trip B", u"RTB");
    Shipment saved(Ctr(0, 26000000, 0));
    buildJ7Shipment(saved, u"ut_j7_roundtrip", JnMap{{0, 8}, {1, 2}});

    // Demand and volume are taken from the plan before saving, as the reference values for every
    // reopen below.
    const JnMap demand = saved.pltPlan.qtyBySku();
    const int64_t volume = saved.pltPlan.netVolume();
    unitTestCheck(!saveFileTo(saved, path).empty(), "J7 PltLoadPlan saveFileTo() returned empty path");

    {
        // The book lives in its own block so the workbook is released before openShipment reads
        // it.
        Exl book(ExlRef(path, 0));
        unitTestCheck(book.isOpen(), "J7 saved workbook did not reopen");
        unitTestCheck(book.sheetName(0) == u"打托图1", "J7 saved workbook first sheet should be 打托图1");
        unitTestCheck(book.sheetsNamed(u"数据").size() == 1, "J7 saved workbook should include one data sheet");
        unitTestCheck(readWorkbookMetaValue(path, u"FileKind") == u"PltLoadPlan",
                      "J7 manifest should write PltLoadPlan file kind");
        unitTestCheck(readWorkbookMetaValue(path, u"CargoKind") == u"J7", "J7 manifest should write cargo kind");
        unitTestCheck(readWorkbookMetaValue(path, u"PltLoadPlanDataFormatVersion") == u"1",
                      "J7 manifest should write PltLoadPlan data format version 1");
        unitTestCheck(readWorkbookMetaValue(path, u"PlacementPayload") == u"J7PltLoadPlanRowsV1",
                      "J7 manifest should document row placement payload");
    }

    // With both masters empty, the reopen can only find the two SKUs in the saved workbook, hence
    // the size 2 check.
    theSkuMaster.clear();
    theTMaster.clear();
    {
        Shipment r1;
        unitTestCheck(openShipment(r1, path), "J7 PltLoadPlan eread() failed");
        unitTestCheck(r1.qHasCtrLoad, "J7 reopened PltLoadPlan should stay qHasCtrLoad");
        unitTestCheck(r1.name() == saved.name(), "J7 reopened PltLoadPlan id changed");
        unitTestCheck(theSkuMaster.size == 2, "J7 reopen should restore saved-only SKUs from the workbook");
        unitTestCheck(r1.pltPlan.layerSeqs.size() == saved.pltPlan.layerSeqs.size(), "J7 reopened pallet count changed");
        unitTestCheck(r1.pltPlan.qtyBySku() == demand, "J7 reopened SKU demand changed");
        unitTestCheck(r1.pltPlan.netVolume() == volume, "J7 reopened packed volume changed");
    }

    // The current rows reuse the names but change sizes (510 instead of 500 for A, 210 instead of
    // 200 for B). Each A unit sized from the current row would add 510·500·100 − 500·500·100 =
    // 500,000 to the volume. Equal volume and weight therefore show that the saved specs were
    // used. A size of 4 means the saved SKUs sit beside the two changed ones.
    theSkuMaster.clear();
    theTMaster.clear();
    addTestSkuRow(510, 500, 100, 1000, 1, u"Round Trip A", u"RTA");
    addTestSkuRow(400, 500, 210, 2000, 1, u"Round Trip B", u"RTB");
    Shipment r2;
    unitTestCheck(openShipment(r2, path),
                  "J7 PltLoadPlan eread() should use saved SKU specs when current masterdata changed");
    unitTestCheck(theSkuMaster.size == 4, "J7 reopen should keep changed current SKUs and add saved-only SKUs");
    unitTestCheck(r2.pltPlan.netVolume() == volume, "J7 reopened packed volume should use workbook-saved SKU specs");
    unitTestCheck(r2.pltPlan.weight() == saved.pltPlan.weight(),
                  "J7 reopened packed weight should use workbook-saved SKU specs");
}

// A pallet workbook whose manifest claims inch units on the DualIntegerLatticeV1 lattice must be
// refused on opening.
void testJ7PltLoadPlanRejectsRetiredLengthLattice() {
    const J7FileTestScope scope("j7_retired_lattice_test");
    const WStr path = scope.pathOf("j7_retired_lattice.mrwd.xlsx");
    setUpJ7FileWorld(scope.folderText());
    addTestSkuRow(500, 500, 100, 1000, 1, u"Lattice A", u"LTA");
    Shipment saved(Ctr(0, 26000000, 0));
    buildJ7Shipment(saved, u"ut_j7_retired_lattice", JnMap{{0, 4}});
    unitTestCheck(!saveFileTo(saved, path).empty(), "J7 lattice fixture saveFileTo() returned empty path");

    // The saved manifest is read, extended with two pairs and written back into the same workbook.
    WorkbookManifest manifest = readWorkbookManifest(path);
    manifest.pairs.emplace_back(u"LengthUnit", u"inch");
    manifest.pairs.emplace_back(u"LengthQuantization", u"DualIntegerLatticeV1");
    {
        Exl book(ExlRef(path, 0));
        writeFileManifest(book, manifest.pairs);
    }

    theSkuMaster.clear();
    theTMaster.clear();
    Shipment reopened;
    bool returned = false;
    // returned is set even when openShipment returns false. The check therefore passes only when
    // it throws a std::exception; other exception types propagate out of the test.
    try {
        openShipment(reopened, path);
        returned = true;
    } catch (const std::exception&) {
    }
    unitTestCheck(!returned, "J7 pallet-plan reopen should fail closed on retired lattice geometry");
}
