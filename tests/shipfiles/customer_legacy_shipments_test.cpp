// The shipments of customer accounts as earlier releases saved them, below the
// project's data folder: read cell by cell with the legacy binary reader, then
// opened whole, every block a real layout of the container.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "masterdata/boot.h"
#include "masterdata/saved_art_specs.h"
#include "masters/art_master.h"
#include "shipment/shipment.h"
#include "solver/skeleton/ba_payload.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "selftest/test_worlds.h"
#include "shipfiles/shipment_open.h"
#include "support/boot_scope.h"
#include "support/layout_checker.h"
#include "support/source_dir.h"
#include "workbook/exl.h"

namespace {

// One saved shipment to check: the account whose masters must be loaded, its file, the name stored
// in the first cell of its data sheet, and which block-row format it uses.
struct LegacyCase {
    const char16_t* account;
    const char* file;  // below data/
    const char16_t* name;
    bool payloadRows;  // one payload row per block, else the legacy rows
};

// Three forp files and one gort file, with each block-row format present twice, so both reader
// paths are run.
const LegacyCase kCases[] = {
    {u"forp", "forp/compat/legacy_251208_12_8_025DT.mrwd.xls", u"12.8-025DT", true},
    {u"forp", "forp/compat/legacy_251219_12_19_208DT.mrwd.xls", u"12.19-208DT", false},
    {u"forp", "forp/compat/legacy_251124_KW1124.mrwd.xls", u"KW1124", true},
    {u"gort", "gort/compat/legacy_250711_258.mrwd.xls", u"258", false},
};

// VUZI_SOURCE_DIR is the source tree root as a UTF-8 path; an empty relative part yields the data
// folder itself, which boot uses as the data root.
WStr dataFile(const std::string& relative) { return utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/" + relative); }

class CustomerLegacyShipments : public BootScopeTest {
protected:
    void boot(const WStr& account) {
        setDataRootOverride(dataFile(""));
        int32_t id = 0;
        ASSERT_TRUE(accountIdFromCode(account, id));
        // Profile and settings go back to defaults before each boot, so a case does not inherit
        // the previous account's state.
        theAccountProfile = AccountProfile();
        theSettings = Settings();
        // initSolver takes the id as unsigned; the lookup is asserted first, so a failed lookup
        // never reaches it as id 0.
        ASSERT_TRUE(initSolver(static_cast<uint32_t>(id))) << wstrToUtf8(account);
    }
};

TEST_F(CustomerLegacyShipments, BinaryWorkbooksHoldTheirNameAndBlocks) {
    for (const LegacyCase& c : kCases) {
        SCOPED_TRACE(c.file);
        boot(c.account);
        // Sheet 0 is opened first, and the binary .xls format must be reported as legacy.
        Exl book(ExlRef(dataFile(c.file), 0));
        ASSERT_TRUE(book.isOpen());
        EXPECT_TRUE(book.isLegacy());
        // Earlier releases wrote no manifest sheet, so nothing here depends on one.
        EXPECT_TRUE(book.sheetsNamed(u"_mrwd_meta").empty());
        EXPECT_FALSE(book.findCellExact(u"发货日", 100, 100).isUnset());
        book.selectSheet(u"data");
        ASSERT_EQ(book.currentSheetName(), u"data");
        // The first cell of the data sheet holds the shipment name.
        EXPECT_EQ(book.getText(0, 0), c.name);
        // The block count under the container row; format 1 marks payload rows,
        // the earlier releases left the cell empty.
        EXPECT_GE(book.getInt(1, 0), 1);
        EXPECT_EQ(readBaMapFormat(book, 1, 0), c.payloadRows ? kBaMapFormatV1 : 0u);
        // Reading the blocks must yield as many entries as the count cell, in both row formats.
        const BaMap blocks = readBaMap(book, 1, 0);
        EXPECT_EQ(static_cast<int32_t>(blocks.size()), book.getInt(1, 0));
    }
}

TEST_F(CustomerLegacyShipments, OpenShipmentsAreRealLayouts) {
    for (const LegacyCase& c : kCases) {
        SCOPED_TRACE(c.file);
        boot(c.account);
        Shipment s;
        // The same files now go through openShipment as a whole, not just the cell readers.
        ASSERT_TRUE(openShipment(s, dataFile(c.file)));
        EXPECT_EQ(s.name(), c.name);
        ASSERT_FALSE(s.load.baMap.empty());
        // Each block's layout must fit the container's inner box, as layout::checkBaMap judges it.
        EXPECT_TRUE(layout::checkBaMap(s.load.ctrSpec().innerBox, s.load.baMap));
        // Two to eight pallets of the account's own articles.
        int64_t units = 0;
        // Units are counted per block as the size of its layout's ua list and summed in 64 bits.
        for (const auto& [id, ba] : s.load.baMap) units += static_cast<int64_t>(ba.layout.uas.size());
        EXPECT_GE(units, 2);
        EXPECT_LE(units, 8);
    }
}

TEST_F(CustomerLegacyShipments, QuavShipmentKeepsTheLeadingZerosOfARetiredArticle) {
    boot(u"quav");
    // This .xlsx file has no manifest, so the readers must work from its content.
    const WStr path = dataFile("quav/TKPA47215.xlsx");
    EXPECT_FALSE(readWorkbookManifest(path).found);
    std::vector<Art> arts;
    ASSERT_TRUE(readSavedArtSpecs(path, arts));
    int32_t retired = 0, current = 0;
    for (const Art& a : arts) {
        // The retired article is recognised by its exact code text, leading zeros included.
        if (a.codeText == u"00718469") ++retired;
        // Every other article counts as current when the article master finds its number.
        if (a.codeText != u"00718469" && theArtMaster.findByArtNo(a.nArtNo) >= 0) ++current;
    }
    EXPECT_EQ(retired, 1);
    EXPECT_GE(current, 1);
    Shipment s;
    ASSERT_TRUE(openShipment(s, path));
    EXPECT_EQ(s.name(), u"TKPA47215");
    EXPECT_GE(s.load.baMap.size(), 2u);
    EXPECT_TRUE(layout::checkBaMap(s.load.ctrSpec().innerBox, s.load.baMap));
}

}  // namespace

namespace {

TEST(SavedOrderSnapshotFixtures, ForpVersionTwoFixtureKeepsItsCompactManifest) {
    // A committed fixture saved with data-format version 2, read without booting any account.
    const WStr path = utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/tests/fixtures/saved_order_snapshot/forp_v2.mrwd.xlsx");
    const WorkbookManifest manifest = readWorkbookManifest(path);
    // isKind checks the file kind, cargo kind and packing model together.
    ASSERT_TRUE(manifest.isKind(u"Shipment", u"VAMO", u"UnitLoad"));
    EXPECT_EQ(manifest.value(u"ShipmentDataFormatVersion"), u"2");
    EXPECT_EQ(manifest.value(u"SourceAccount"), u"forp");
    EXPECT_EQ(manifest.value(u"SavedOrderContext"), u"1");
    EXPECT_EQ(manifest.value(u"OrderRPsFormatVersion"), u"1");
    std::vector<std::vector<uint32_t>> routePoints;
    // The OrderRPs value parses into a single route-point list.
    EXPECT_TRUE(manifest.readOrderRPs(routePoints));
    EXPECT_EQ(routePoints.size(), 1u);
}

}  // namespace

namespace {

// Adds nothing to BootScopeTest; it gives this test its own fixture name.
class QuavReplacementFixture : public BootScopeTest {};

TEST_F(QuavReplacementFixture, ReopensWithItsOrdersUnitsAndSections) {
    // The small test world is built before the profile is reset and set up, and only then is the
    // file opened.
    makeSmallFloorTestWorld();
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(7, false);
    const WStr path =
        utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/tests/fixtures/saved_order_snapshot/quav_4500261208.mrwd.xlsx");
    Shipment s;
    ASSERT_TRUE(openShipment(s, path));
    ASSERT_TRUE(s.load.qOrderCut());
    // The order cut keeps all 58 order rows of the sheet, the lamp row included.
    EXPECT_EQ(s.load.orderCut->sheet->rows.size(), 58u);
    int32_t units = 0;
    std::map<int32_t, int32_t> piecesByArtNo;
    std::map<int32_t, int32_t> unitsBySection;
    for (const auto& [id, ba] : s.load.baMap) {
        for (const Ua& ua : ba.layout.uas) {
            ++units;
            // Pieces are summed per article number, found through the article master, from each
            // unit's piece count.
            piecesByArtNo[theArtMaster.at(ua.ja).nArtNo] += ua.ncp();
            ++unitsBySection[s.load.sectionOfUa(ua)];
        }
    }
    EXPECT_EQ(units, 68);
    EXPECT_EQ(piecesByArtNo[20355028], 21);
    EXPECT_EQ(piecesByArtNo[30320806], 60);
    // Every third order row (the third, sixth, ...) goes to the store's
    // transfer receiver: of rows 0-6 (side tables) rows 2 and 5, of rows
    // 7-46 (one shelf) 13 rows, of rows 47-56 (two shelves) rows 47, 50, 53
    // and 56 with two units each; row 57 (the lamp) does not.
    EXPECT_EQ(unitsBySection[1], 2 + 13 + 4 * 2);
    // Section 0 takes the other 45 units, so the two sections together hold all 68.
    EXPECT_EQ(unitsBySection[0], 68 - 23);
    EXPECT_TRUE(layout::checkBaMap(s.load.ctrSpec().innerBox, s.load.baMap));
}

}  // namespace
