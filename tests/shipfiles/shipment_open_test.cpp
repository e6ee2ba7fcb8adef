/*
 * Tests of opening a saved shipment workbook. checkShipmentFile sorts a workbook into one outcome:
 * unreadable, newer version, bad version marker, order file, no data sheet, or openable. For an
 * openable file it also reports the data sheet index, whether orders were saved and any
 * order-context error. openShipment runs that check first and then reads the load, ship date and
 * name into a Shipment; when it refuses, it changes nothing but the error and warning texts. The
 * fixture builds workbooks sheet by sheet from tables, writes saved shipments with an empty load,
 * and can strip a sheet's part out of the archive. The cases cover account editions, UI language,
 * the savedChoice and orderChoice options, and what gets logged.
 */
#include "shipfiles/shipment_open.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "masters/ctr_fixture.h"
#include "orders/order_reader.h"
#include "orders/orders_fixture.h"
#include "platform/path_text.h"
#include "shipment/shipment.h"
#include "support/debug_log_capture.h"
#include "workbook/exl.h"
#include "workbook/xlsx/xlsx_reader.h"
#include "workbook/zip/zip_fixture.h"

namespace {

using Sheet = std::pair<WStr, OrderTable>;
using Pairs = std::vector<std::pair<WStr, WStr>>;

// Expected English texts, compared exactly with check.error and openError, so any change in
// wording shows up here.
const WStr kUnreadable = u"Open shipment failed: this Excel file could not be read.";
const WStr kNewer =
    u"Open shipment failed: this file was saved by a newer Halvoran version. Upgrade the application first.";
const WStr kMarker = u"Open shipment failed: the file-format version marker is invalid.";
const WStr kOrderFile = u"Open shipment failed: this is an order file. Use Load by Order File.";
const WStr kNoData = u"Open shipment failed: data sheet was not found. This is not a saved Halvoran shipment file.";
const WStr kContextMarker = u"Open shipment failed: the saved order-context marker is invalid.";
const WStr kNotG7En = u"Open shipment failed: this is not a shipment file saved by the English Halvoran G7.";
// The Chinese counterpart of kNotG7En, expected whenever chineseUi is true at the time of the
// call.
const WStr kNotG7Zh = u"打开装箱文件失败：此文件不是Halvoran装箱 G7 保存的装箱文件。";

// The manifest of a unit-load shipment with the version and order-context
// marker given (a null marker leaves the key out), then the extra pairs.
Pairs vamoManifest(const char16_t* version, const char16_t* marker, const Pairs& extra = {}) {
    // The five fixed keys always come first in this order; the marker follows them only when
    // given, so a null marker tests the missing-key case.
    Pairs p{{u"SchemaVersion", u"1"}, {u"ShipmentDataFormatVersion", version}, {u"FileKind", u"Shipment"},
            {u"CargoKind", u"VAMO"}, {u"PackingModel", u"UnitLoad"}};
    if (marker != nullptr) p.emplace_back(u"SavedOrderContext", marker);
    p.insert(p.end(), extra.begin(), extra.end());
    return p;
}

// The sheet is named "_mrwd_meta", has its title in A1 and holds one row per pair, with the key in
// column A and the value in column B.
Sheet manifestSheet(const Pairs& pairs) {
    OrderTable t{{u"Mrwd File Manifest"}};
    for (const auto& [k, v] : pairs) t.push_back({k, v});
    return {u"_mrwd_meta", t};
}

// With Art_No, Qty and RCV a lone sheet is reported as an order file, while Art_No and Qty alone
// give kNoData. The data row is what makes an "orders" sheet count as saved orders.
const OrderTable kOrderHeaders{{u"Art_No", u"Qty", u"RCV"}, {u"1001", 4, u"R1"}};

class ShipmentOpenTest : public OrdersTest {
protected:
    void SetUp() override {
        // Every test starts on vamo0 with the English UI and one 40H container row; tests needing
        // another edition or language change these afterwards.
        useAccount(u"vamo0");
        theAccountProfile.chineseUi = false;
        setCtrRows({ctrRow(u"40H", 12032, 2352, 2698)});
    }

    // A workbook of the sheets, in order, each holding its table from A1.
    WStr book(const std::string& name, const std::vector<Sheet>& sheets) const {
        const WStr p = path(name);
        // Only sheet 0 is named at creation; each later sheet is picked through sheetIndexOf of
        // its name before its cells are written.
        EXPECT_TRUE(Exl::createNew(p, sheets.front().first));
        Exl b(ExlRef(p, 0));
        for (size_t s = 0; s < sheets.size(); ++s) {
            if (s > 0) b.selectSheetIndex(b.sheetIndexOf(sheets[s].first));
            const OrderTable& t = sheets[s].second;
            // Table row r and column c land at zero-based row r and column c, so each table starts
            // at A1.
            for (size_t r = 0; r < t.size(); ++r)
                for (size_t c = 0; c < t[r].size(); ++c)
                    putOrderCell(b, static_cast<int32_t>(r), static_cast<int32_t>(c), t[r][c]);
        }
        // EXPECT rather than ASSERT: a failed save still returns the path, and the caller goes on
        // to report its own mismatches.
        EXPECT_TRUE(b.save());
        return p;
    }

    // A saved unit-load shipment as the open reads it: the load-plan sheet,
    // the "data" sheet holding an empty load in a 40' container and the
    // name in A1, then the further sheets (a manifest among them, or none).
    WStr savedFile(const std::string& name, const OrderTable& plan, const std::vector<Sheet>& further,
                   const WStr& shipmentName = u"ship-7") const {
        // The plan sheet comes first and "data" second, so an openable saved file reports data
        // sheet index 1.
        std::vector<Sheet> sheets{{u"装箱图", plan}, {u"data", {}}};
        sheets.insert(sheets.end(), further.begin(), further.end());
        const WStr p = book(name, sheets);
        Exl b(ExlRef(p, 0));
        CtrLoad load;
        // An empty load whose container uses the default weight; load.write puts it into the
        // workbook so the open has a load to read back.
        load.ctr = Ctr(0, CtrLoad::kDefaultWeight, 0);
        load.write(b, {});
        // Sheet 1 is the data sheet, and the open reads the shipment name from its A1.
        b.selectSheetIndex(1);
        b.setText(0, 0, shipmentName);
        EXPECT_TRUE(b.save());
        return p;
    }
    // The default plan holds only the ship-date label "发货日", with its dated text in the cell to
    // its right.
    WStr savedFile(const std::string& name, const std::vector<Sheet>& further) const {
        return savedFile(name, {{u"发货日", u"2026-12-17（周四）"}}, further);
    }

    WStr garbageFile(const std::string& name) const {
        const WStr p = path(name);
        // Plain text under an .xlsx name: the file exists, but it cannot be read as a workbook.
        std::ofstream(wstrToUtf8(p)) << "not a workbook";
        return p;
    }

    // Writes the workbook at p again without the worksheet part of its sheet
    // at sheetIndex; the sheet list and relationships stay.
    static void dropSheetPart(const WStr& p, int32_t sheetIndex) {
        ZipArchive archive;
        WStr error;
        ASSERT_TRUE(zipOpenFile(archive, pathFromText(p), error)) << wstrToUtf8(error);
        WStr sheetName;
        std::string part;
        // The part name of the sheet at sheetIndex comes from the workbook's sheet list.
        // Everything else in the archive is copied byte for byte.
        ASSERT_TRUE(xlsxSheetAt(archive, sheetIndex, sheetName, part, error)) << wstrToUtf8(error);
        ZipFixtureEntries entries;
        for (uint64_t i = 0; i < zipEntryCount(archive); ++i) {
            std::string name;
            bool isFolder = false;
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(zipEntryInfo(archive, i, name, isFolder));
            ASSERT_EQ(zipReadEntry(archive, i, bytes), ZipEntryRead::ok) << name;
            // Every entry is read, even the dropped one, so a damaged entry fails the helper
            // rather than slipping through.
            if (name != part) entries.emplace_back(name, std::string(bytes.begin(), bytes.end()));
        }
        // Exactly one entry must have been left out; if the part name matched no entry, the file
        // would be rewritten undamaged.
        ASSERT_EQ(entries.size() + 1, zipEntryCount(archive)) << part;
        // The archive is closed before the same path is overwritten.
        archive.close();
        writeBytes(pathFromText(p), zipInMemory(entries));
    }

    CtrMastersScope ctrs_;
};

TEST_F(ShipmentOpenTest, DataSheetCandidatesFollowTheEditionFamily) {
    const std::vector<std::pair<const char16_t*, std::vector<WStr>>> cases = {
        {u"vamo0", {u"data"}}, {u"h7", {u"data", u"数据"}}, {u"g7", {u"data"}}, {u"j7", {u"data", u"数据"}}};
    for (const auto& [account, want] : cases) {
        useAccount(account);
        EXPECT_EQ(shipmentDataSheetNames(), want) << wstrToUtf8(account);
    }
}

TEST_F(ShipmentOpenTest, TheFileCheckOfAUnitLoadAccount) {
    struct Case {
        const char* what;
        std::vector<Sheet> sheets;
        WStr error;
        WStr contextError;
        bool savedOrders;
        // dataSheet is -1 whenever error is set. contextError is reported alongside an open that
        // is still allowed.
        int32_t dataSheet;
    };
    const Sheet data{u"data", {{u"x"}}};
    const Sheet plan{u"装箱图", {}};
    // Version "5" gives kNewer, while "4 " with a trailing blank and "0" give kMarker, so only
    // exact versions up to 4 pass. For versions 2 and 3, marker "1" means saved orders, and marker
    // "2" or no marker sets kContextMarker while still reporting saved orders. Version 4 with
    // marker 0 has none. Version 1 skips the marker, and CargoKind H7 skips the version check even
    // at 9.
    const std::vector<Case> cases = {
        {"a newer version", {plan, data, manifestSheet(vamoManifest(u"5", u"1"))}, kNewer, u"", false, -1},
        {"a version followed by a blank", {plan, data, manifestSheet(vamoManifest(u"4 ", u"1"))}, kMarker, u"", false,
         -1},
        {"version 0", {plan, data, manifestSheet(vamoManifest(u"0", u"1"))}, kMarker, u"", false, -1},
        {"version 4 with saved orders", {plan, data, manifestSheet(vamoManifest(u"4", u"1"))}, u"", u"", true, 1},
        {"version 4 without saved orders", {plan, data, manifestSheet(vamoManifest(u"4", u"0"))}, u"", u"", false, 1},
        {"version 2, marker 2", {plan, data, manifestSheet(vamoManifest(u"2", u"2"))}, u"", kContextMarker, true, 1},
        {"version 3, no marker", {plan, data, manifestSheet(vamoManifest(u"3", nullptr))}, u"", kContextMarker, true,
         1},
        {"version 1 ignores the marker", {plan, data, manifestSheet(vamoManifest(u"1", u"2"))}, u"", u"", false, 1},
        {"another kind is not version-checked",
         {plan, data,
          manifestSheet({{u"ShipmentDataFormatVersion", u"9"}, {u"FileKind", u"Shipment"}, {u"CargoKind", u"H7"},
                         {u"PackingModel", u"UnitLoad"}})},
         u"", u"", false, 1},
        {"no manifest, saved orders in A2", {plan, data, {u"orders", kOrderHeaders}}, u"", u"", true, 1},
        {"no manifest, orders sheet without rows", {plan, data, {u"orders", {{u"Art_No", u"Qty"}}}}, u"", u"", false,
         1},
        {"the data sheet found by containment", {plan, {u"my data 2", {}}}, u"", u"", false, 1},
        {"an order worksheet", {{u"Sheet1", kOrderHeaders}}, kOrderFile, u"", false, -1},
        {"order columns without a receiver", {{u"Sheet1", {{u"Art_No", u"Qty"}}}}, kNoData, u"", false, -1},
        {"a Chinese data sheet name", {plan, {u"数据", {}}}, kNoData, u"", false, -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case writes its own numbered file. Without a manifest, an "orders" sheet needs a
        // data row to count as saved orders. A data sheet is also found when its name contains
        // "data", as "my data 2" does, but vamo0 rejects "数据".
        const ShipmentFileCheck check = checkShipmentFile(book("check" + std::to_string(++n) + ".xlsx", c.sheets));
        EXPECT_EQ(check.error, c.error) << c.what;
        EXPECT_EQ(check.orderContextError, c.contextError) << c.what;
        EXPECT_EQ(check.qHasSavedOrders, c.savedOrders) << c.what;
        EXPECT_EQ(check.dataSheet, c.dataSheet) << c.what;
    }
}

TEST_F(ShipmentOpenTest, AnH7FileCheckFindsTheChineseDataSheetAndSkipsTheVersion) {
    useAccount(u"h7");
    theAccountProfile.chineseUi = false;
    // The manifest says VAMO, version 9 and marker 7, yet on h7 none of that is checked.
    const WStr p = book("h7.xlsx", {{u"装箱图", {}}, {u"数据", {}}, manifestSheet(vamoManifest(u"9", u"7"))});
    const ShipmentFileCheck check = checkShipmentFile(p);
    EXPECT_EQ(check.error, u"");
    EXPECT_EQ(check.dataSheet, 1);
    // Without a valid marker or an "orders" sheet, no saved orders are reported.
    EXPECT_FALSE(check.qHasSavedOrders);
    EXPECT_EQ(check.orderContextError, u"");
}

TEST_F(ShipmentOpenTest, AnUnreadableFileIsRefusedInTheUiLanguage) {
    const WStr p = garbageFile("garbage.xlsx");
    EXPECT_EQ(checkShipmentFile(p).error, kUnreadable);
    theAccountProfile.chineseUi = true;
    // The language is read at each call, so flipping chineseUi changes the next message.
    EXPECT_EQ(checkShipmentFile(p).error, u"打开装箱文件失败：无法读取此 Excel 文件。");
    // A path that does not exist gets the same unreadable message as a garbage file.
    EXPECT_EQ(checkShipmentFile(path("missing.xlsx")).error, u"打开装箱文件失败：无法读取此 Excel 文件。");
}

TEST_F(ShipmentOpenTest, AG7AccountRefusesEveryOtherFileInTheLanguageOfTheMoment) {
    useAccount(u"g7");
    // An order file, a valid saved shipment and a garbage file: on g7 all three get the not-G7
    // message instead of their own outcome.
    const std::vector<WStr> files = {book("orders.xlsx", {{u"Sheet1", kOrderHeaders}}),
                                     savedFile("vamo.xlsx", {manifestSheet(vamoManifest(u"4", u"0"))}),
                                     garbageFile("g.xlsx")};
    for (const bool zh : {false, true}) {
        theAccountProfile.chineseUi = zh;
        for (const WStr& f : files) {
            // Each try uses a fresh Shipment carrying a name and an old warning, to show what a
            // refusal leaves alone.
            Shipment s;
            s.setName(u"keep");
            s.openWarning = u"old warning";
            const int32_t day = s.dayShipment;
            EXPECT_FALSE(openShipment(s, f));
            EXPECT_EQ(s.openError, zh ? kNotG7Zh : kNotG7En) << wstrToUtf8(f);
            // A refusal clears the old warning while keeping the name and the default ship day,
            // and it never sets a load.
            EXPECT_EQ(s.openWarning, u"");
            EXPECT_EQ(s.name(), u"keep");
            EXPECT_EQ(s.dayShipment, day);
            EXPECT_FALSE(s.qHasCtrLoad);
        }
    }
}

TEST_F(ShipmentOpenTest, ABlockedOpenChangesOnlyTheErrorText) {
    Shipment s;
    s.setName(u"keep");
    s.openError = u"old error";
    s.openWarning = u"old warning";
    const int32_t day = s.dayShipment;
    // The previous openError is replaced by the order-file refusal, and no tab id is handed out.
    EXPECT_FALSE(openShipment(s, book("orders.xlsx", {{u"Sheet1", kOrderHeaders}})));
    EXPECT_EQ(s.openError, kOrderFile);
    EXPECT_EQ(s.openWarning, u"");
    EXPECT_EQ(s.name(), u"keep");
    EXPECT_EQ(s.dayShipment, day);
    EXPECT_EQ(s.tabId, 0);
    // A second refusal on the same shipment overwrites the first error, here for a newer version.
    EXPECT_FALSE(openShipment(s, savedFile("newer.xlsx", {manifestSheet(vamoManifest(u"5", u"1"))})));
    EXPECT_EQ(s.openError, kNewer);
    EXPECT_EQ(s.name(), u"keep");
}

TEST_F(ShipmentOpenTest, ADataSheetWhosePartIsMissingFailsTheOpen) {
    // The workbook still lists the data sheet, but its part is gone: read as
    // an empty plan, it would have been opened (and saved again) as one.
    const WStr p = savedFile("no-data-part.xlsx", {manifestSheet(vamoManifest(u"4", u"0"))});
    // Index 1 is the data sheet in savedFile's layout.
    ASSERT_NO_FATAL_FAILURE(dropSheetPart(p, 1));
    // The check still passes because the sheet list names the data sheet. Only openShipment
    // notices the missing part and refuses with kUnreadable.
    EXPECT_TRUE(checkShipmentFile(p).error.empty()) << "the sheet list still names it";
    Shipment s;
    s.setName(u"keep");
    const int32_t day = s.dayShipment;
    EXPECT_FALSE(openShipment(s, p));
    EXPECT_EQ(s.openError, kUnreadable);
    EXPECT_EQ(s.name(), u"keep");
    EXPECT_EQ(s.dayShipment, day);
    // A failed read adds no history entry.
    EXPECT_TRUE(s.history.empty());
}

TEST_F(ShipmentOpenTest, TheShipDateIsTheCellRightOfAWholeLabel) {
    struct Case {
        const char* what;
        OrderTable plan;
        int32_t day;
    };
    OrderTable atColumn100(1);
    atColumn100[0].resize(102);
    atColumn100[0][100] = u"发货日";
    // This serial is read back as day 20804, the same day as the dated text "2026-12-17（周四）".
    atColumn100[0][101] = 20804 + 25569;  // a workbook serial
    OrderTable atColumn101(1);
    atColumn101[0].resize(103);
    atColumn101[0][101] = u"发货日";
    atColumn101[0][102] = 20804 + 25569;
    OrderTable atRow101(102);
    atRow101[101] = {u"发货日", u"2026-12-17（周四）"};
    // A label at zero-based column 100 is found, but one at column 101 or row 101 is not, so the
    // search covers rows and columns 0 to 100. The label must be the whole cell text. Rows are
    // searched from the top and the first label wins (20805, not 20804). A missing date leaves day
    // 0.
    const std::vector<Case> cases = {
        {"the dated text with its weekday", {{}, {u"", u"", u"发货日", u"2026-12-17（周四）"}}, 20804},
        {"a serial at column 101", atColumn100, 20804},
        {"a label beyond column 100", atColumn101, 0},
        {"a label beyond row 100", atRow101, 0},
        {"a label that is not the whole text", {{u"发货日期", u"2026-12-17"}}, 0},
        {"the first label wins", {{u"发货日", u"2026-12-18"}, {u"发货日", u"2026-12-17"}}, 20805},
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        // Each case also saves its own name, ship-n, which is checked after the open to show the
        // name came from the file.
        const WStr p = savedFile("day" + std::to_string(n) + ".xlsx", c.plan,
                                 {manifestSheet(vamoManifest(u"4", u"0"))}, u"ship-" + utf8ToWStr(std::to_string(n)));
        Shipment s;
        ASSERT_TRUE(openShipment(s, p)) << c.what << ": " << wstrToUtf8(s.openError);
        EXPECT_EQ(s.dayShipment, c.day) << c.what;
        EXPECT_EQ(s.name(), u"ship-" + utf8ToWStr(std::to_string(n))) << c.what;
    }
}

TEST_F(ShipmentOpenTest, APlainOpenWithoutSavedOrdersKeepsThePathAndHistory) {
    Shipment s;
    s.setPath(u"/tmp/elsewhere.mrwd.xlsx");
    const WStr remembered = s.savedPath;
    // A saved shipment with marker 0, opened with default options.
    ASSERT_TRUE(openShipment(s, savedFile("plain.xlsx", {manifestSheet(vamoManifest(u"4", u"0"))})));
    EXPECT_EQ(s.openError, u"");
    EXPECT_EQ(s.openWarning, u"");
    // The path set beforehand survives, so a plain open does not point the shipment at the opened
    // file.
    EXPECT_EQ(s.savedPath, remembered);
    EXPECT_EQ(s.qSaveAsRequired, 0);
    EXPECT_EQ(s.tabId, 0);
    EXPECT_EQ(s.history.size(), 1u) << "the first history entry";
    // With marker 0 nothing binds the load to orders.
    EXPECT_FALSE(s.load.qOrderCut());
}

TEST_F(ShipmentOpenTest, IgnoringTheOrdersAsksForSaveAsInATabOfItsOwn) {
    Shipment s;
    s.setPath(u"/tmp/elsewhere.mrwd.xlsx");
    ShipmentOpenOptions ignore;
    // orderChoice 2 ignores the saved orders; the outcome is a cleared savedPath, qSaveAsRequired
    // 2 and a tab id of at least 1.
    ignore.orderChoice = 2;
    // The order-context marker is invalid, but ignoring the orders skips it.
    ASSERT_TRUE(openShipment(s, savedFile("ignore.xlsx", {manifestSheet(vamoManifest(u"3", u"2"))}), ignore));
    EXPECT_EQ(s.openWarning, u"");
    EXPECT_EQ(s.savedPath, u"");
    EXPECT_EQ(s.qSaveAsRequired, 2);
    EXPECT_GE(s.tabId, 1);
}

TEST_F(ShipmentOpenTest, TheSavedOrderContextDecidesBetweenFallbackAndFailure) {
    const WStr invalidSections = u"Open shipment failed: the saved section and receiver information is invalid.";
    const WStr incomplete = u"Open shipment failed: the saved orders are incomplete or invalid.";
    const WStr noOrders = u"Open shipment failed: no usable saved orders were found.";
    const WStr sectionWarning =
        u"The saved section/receiver data is invalid; the loading plan was opened without order context.";
    const WStr markerWarning =
        u"The saved order-context marker is invalid; the loading plan was opened without order context.";
    // noRps carries an empty rps list. goodRpsWrongFormat carries a list under
    // OrderRPsFormatVersion 2 where the cases expect format 1 to be read.
    const Pairs noRps{{u"OrderRPsFormatVersion", u"1"}, {u"OrderRPs", u"{\"rps\":[],\"v\":1}"}};
    const Pairs goodRpsWrongFormat{{u"OrderRPsFormatVersion", u"2"},
                                   {u"OrderRPs", u"{\"rps\":[[{\"rcv\":\"R1\",\"state\":false}]],\"v\":1}"}};
    struct Case {
        const char* what;
        std::vector<Sheet> further;
        int32_t savedChoice;
        bool opens;         // open answers true
        WStr openError;     // when it answers false
        WStr warning;       // when it answers true
        WStr thrown;        // when it throws
    };
    // With savedChoice 0, version 2 falls back with a warning when the section data or marker is
    // bad, but version 3 throws for the same data. savedChoice 1 turns each fallback into a
    // failure: bad sections and empty or missing orders throw, while a bad marker returns false
    // with kContextMarker. Marker 0 opens only without confirmation.
    const std::vector<Case> cases = {
        {"v2 marker 1 without route points", {manifestSheet(vamoManifest(u"2", u"1", noRps))}, 0, true, u"",
         sectionWarning, u""},
        {"v2 route points of another format", {manifestSheet(vamoManifest(u"2", u"1", goodRpsWrongFormat))}, 0, true,
         u"", sectionWarning, u""},
        {"v3 marker 1 without route points", {manifestSheet(vamoManifest(u"3", u"1", noRps))}, 0, false, u"", u"",
         invalidSections},
        {"v2 marker 1 without route points, confirmed", {manifestSheet(vamoManifest(u"2", u"1", noRps))}, 1, false, u"",
         u"", invalidSections},
        {"v2 marker 0", {manifestSheet(vamoManifest(u"2", u"0"))}, 0, true, u"", u"", u""},
        {"v4 marker 0", {manifestSheet(vamoManifest(u"4", u"0"))}, 0, true, u"", u"", u""},
        {"v2 marker 0, confirmed", {manifestSheet(vamoManifest(u"2", u"0"))}, 1, false, u"", u"", incomplete},
        {"v2 marker 2", {manifestSheet(vamoManifest(u"2", u"2"))}, 0, true, u"", markerWarning, u""},
        {"v2 marker 2, confirmed", {manifestSheet(vamoManifest(u"2", u"2"))}, 1, false, kContextMarker, u"", u""},
        {"v1 with an empty orders sheet", {{u"orders", {{u"Art_No", u"Qty"}}}}, 0, true, u"", u"", u""},
        {"v1 with an empty orders sheet, confirmed", {{u"orders", {{u"Art_No", u"Qty"}}}}, 1, false, u"", u"",
         noOrders},
    };
    int n = 0;
    for (const Case& c : cases) {
        const WStr p = savedFile("ctx" + std::to_string(++n) + ".xlsx", c.further);
        Shipment s;
        ShipmentOpenOptions options;
        options.savedChoice = c.savedChoice;
        // Cases with thrown text expect a std::runtime_error whose UTF-8 message equals it; the
        // return value and the shipment are not checked there.
        if (!c.thrown.empty()) {
            try {
                openShipment(s, p, options);
                ADD_FAILURE() << c.what << ": no exception";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(utf8ToWStr(e.what()), c.thrown) << c.what;
            }
            continue;
        }
        EXPECT_EQ(openShipment(s, p, options), c.opens) << c.what;
        EXPECT_EQ(s.openError, c.openError) << c.what;
        EXPECT_EQ(s.openWarning, c.warning) << c.what;
        // No case here, fallback or not, binds the load to orders.
        EXPECT_FALSE(s.load.qOrderCut()) << c.what;
    }
}

TEST_F(ShipmentOpenTest, AReplacementOrderFileThatFailsItsCheckStopsTheOpen) {
    const WStr file = savedFile("replace.xlsx", {manifestSheet(vamoManifest(u"4", u"1"))});
    const WStr orders = writeTable("bad-orders.xlsx", {{u"Item", u"Qty"}, {u"1001", 4}});
    ShipmentOpenOptions options;
    options.orderChoice = 1;
    // orderChoice 1 with newOrders replaces the saved orders with this file. It lacks an Art_No
    // column, so the open throws the open message, a newline, then the order loader's message.
    options.newOrders = ExlRef(orders, 0);
    Shipment s;
    try {
        openShipment(s, file, options);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(utf8ToWStr(e.what()),
                  u"Open shipment failed: the new order file is invalid.\nOrder file load failed: missing Art_No "
                  u"column. Check the order file, then retry.");
    }
}

TEST_F(ShipmentOpenTest, AddOpenWarningJoinsLinesAndLogsEach) {
    DebugLogCapture log;
    Shipment s;
    // The first warning is stored as is; each later one is joined after a newline. Each is logged
    // on its own with the prefix.
    addOpenWarning(s, u"one");
    EXPECT_EQ(s.openWarning, u"one");
    addOpenWarning(s, u"two");
    EXPECT_EQ(s.openWarning, u"one\ntwo");
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"Shipment open warning: one", "Shipment open warning: two"}));
}

TEST_F(ShipmentOpenTest, BlockingMessagesAreLoggedButTheMarkerMessageIsNot) {
    const WStr newer = savedFile("newer.xlsx", {manifestSheet(vamoManifest(u"5", u"1"))});
    const WStr orders = book("orders.xlsx", {{u"Sheet1", kOrderHeaders}});
    const WStr marker = savedFile("marker.xlsx", {manifestSheet(vamoManifest(u"2", u"2"))});
    // The capture starts only after the files are built, so only the logging done by the opens is
    // compared.
    DebugLogCapture log;
    Shipment s;
    EXPECT_FALSE(openShipment(s, newer));
    EXPECT_FALSE(openShipment(s, orders));
    ShipmentOpenOptions confirmed;
    confirmed.savedChoice = 1;
    EXPECT_FALSE(openShipment(s, marker, confirmed));
    EXPECT_EQ(s.openError, kContextMarker);
    // The version block logs the format number rather than the user text, and the order-file block
    // logs the user text. The confirmed marker failure logs nothing.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"Shipment open blocked: unsupported VAMO shipment data format 5",
                                                        "Shipment open blocked: " + wstrToUtf8(kOrderFile)}));
}

}  // namespace
