// The manifest of a shipment workbook or pallet file: the data-format
// version gate, the order-worksheet detector, the route-point JSON and the
// key tables of the four edition families.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/text.h"
#include "core/workbook_manifest.h"
#include "load/rcv_master.h"
#include "load/rcv_unit_key.h"
#include "masters/masters_fixture.h"
#include "shipfiles/file_manifest.h"
#include "shipment/shipment.h"
#include "support/scoped_state.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

// Builds a found manifest with a FileKind pair and, unless the text is nullptr, a version pair; an
// empty text still makes the key present.
WorkbookManifest manifestWithVersion(const char16_t* text) {
    WorkbookManifest m;
    m.found = true;
    m.pairs = {{u"FileKind", u"Shipment"}};
    if (text != nullptr) m.pairs.emplace_back(u"ShipmentDataFormatVersion", text);
    return m;
}

TEST(ShipmentDataFormatVersion, ReadsTheVersionTextAsAnUnsignedNumber) {
    struct Case {
        const char16_t* text;  // nullptr: no such key
        bool ok;
        uint32_t version;
    };
    // Parsing follows unsigned conversion: leading spaces and a plus sign pass, anything after the
    // digits fails, and a minus negates modulo 2^32. So -2 reads as 4294967294 and -4294967295 as
    // 1. Zero, 4294967295 and anything larger fail, as do non-ASCII digits.
    const Case cases[] = {
        {nullptr, true, 1},
        {u"", true, 1},
        {u"4", true, 4},
        {u" 4", true, 4},
        {u"+4", true, 4},
        {u"4 ", false, 1},
        {u"0", false, 1},
        {u"abc", false, 1},
        {u"4a", false, 1},
        {u"+", false, 1},
        {u"--2", false, 1},
        {u"4294967294", true, 4294967294u},
        {u"4294967295", false, 1},
        {u"4294967296", false, 1},
        {u"99999999999999999999999", false, 1},
        {u"-2", true, 4294967294u},
        {u"-4294967295", true, 1},
        {u"-4294967296", false, 1},
        {u"\u0664", false, 1},  // an Arabic-Indic four is no digit here
    };
    for (const Case& c : cases) {
        const WorkbookManifest m = manifestWithVersion(c.text);
        // 77 is a value no case expects, so each case proves the output is written, and that it is
        // set to 1 even when parsing fails.
        uint32_t version = 77;
        EXPECT_EQ(m.shipmentDataFormatVersion(version), c.ok) << (c.text ? wstrToUtf8(c.text) : "(absent)");
        EXPECT_EQ(version, c.version) << (c.text ? wstrToUtf8(c.text) : "(absent)");
    }
}

TEST(ShipmentDataFormatVersion, AWorkbookWithoutManifestReadsAsVersionOne) {
    // A default manifest is not found, yet it still reads as version 1, and isKind fails even
    // against empty strings.
    const WorkbookManifest none;
    uint32_t version = 0;
    EXPECT_TRUE(none.shipmentDataFormatVersion(version));
    EXPECT_EQ(version, 1u);
    EXPECT_FALSE(none.isKind(u"", u"", u""));
}

class FileManifestBookTest : public MastersTest {
protected:
    // A workbook whose first sheet holds the header row.
    WStr bookWithHeaders(const std::vector<WStr>& headers) {
        // Each call makes a numbered file, so every case gets its own workbook in the test folder.
        const WStr path = utf8ToWStr((folder_ / ("book" + std::to_string(++n_) + ".xlsx")).string());
        EXPECT_TRUE(Exl::createNew(path, u"orders"));
        Exl book(ExlRef(path, 0));
        // The headers go into row 0 and are saved, so the detector reads them from disk.
        book.setRowTexts(0, headers);
        EXPECT_TRUE(book.save());
        return path;
    }
    TestFolder folder_;
    int n_ = 0;
};

TEST_F(FileManifestBookTest, AnOrderSheetHasExactArticleQuantityAndReceiverHeaders) {
    struct Case {
        std::vector<WStr> headers;
        bool orderSheet;
    };
    // Headers may come in any order, with extra columns, or in Chinese, and Bal_Qty counts as a
    // quantity. A space inside or after a header fails. Lowercase qty fails while art_no and Rcv
    // pass, so matching is not a plain case-insensitive compare.
    const Case cases[] = {
        {{u"Art_No", u"Qty", u"RCV"}, true},
        {{u"RCV", u"Note", u"Qty", u"Art_No"}, true},
        {{u"货号", u"数量", u"收货人"}, true},
        {{u"art_no", u"Bal_Qty", u"Rcv"}, true},
        {{u"Art_No", u"Qty"}, false},
        {{u"Art No", u"Qty", u"RCV"}, false},
        {{u"Art_No", u"qty", u"RCV"}, false},
        {{u"Art_No ", u"Qty", u"RCV"}, false},
        {{u"Art_No", u"QTY", u"Receiver"}, false},
    };
    for (const Case& c : cases) {
        const Exl book(ExlRef(bookWithHeaders(c.headers), 0));
        std::string text;
        // The headers joined with | label a failing case.
        for (const WStr& h : c.headers) text += wstrToUtf8(h) + "|";
        EXPECT_EQ(isOrderSheet(book), c.orderSheet) << text;
    }
}

class OrderRpsJsonTest : public testing::Test {
protected:
    // theRcvMaster is held by a ScopedRestore for the length of each test, so whatever the key
    // factory does to it stays inside the test.
    ScopedRestore<RcvMaster> rcvs_{theRcvMaster};
};

TEST_F(OrderRpsJsonTest, ListsBecomeArraysOfReceiverAndStateObjects) {
    const RcvUnitKey a = RcvUnitKeys::make(u"A", false);
    const RcvUnitKey aE = RcvUnitKeys::make(u"A", true);
    const RcvUnitKey cn = RcvUnitKeys::make(u"上海仓", false);
    // Each key becomes an object of receiver name and state flag; keys dump sorted, so rps comes
    // before v.
    EXPECT_EQ(wstrToUtf8(orderRPsToJson({{a}})), R"({"rps":[[{"rcv":"A","state":false}]],"v":1})");
    // No lists still writes an empty rps array.
    EXPECT_EQ(wstrToUtf8(orderRPsToJson({})), R"({"rps":[],"v":1})");
    // The order of lists and keys is kept, an empty inner list stays [], and Chinese names appear
    // as raw UTF-8.
    EXPECT_EQ(wstrToUtf8(orderRPsToJson({{cn, aE}, {}})),
              R"({"rps":[[{"rcv":"上海仓","state":false},{"rcv":"A","state":true}],[]],"v":1})");
}

// The manifest tables, written and read back through the workbook.
class EditionManifestTest : public MastersTest {
protected:
    WStr newBook(const std::vector<WStr>& sheets) {
        const WStr path = utf8ToWStr((folder_ / ("m" + std::to_string(++n_) + ".xlsx")).string());
        EXPECT_TRUE(Exl::createNew(path, sheets.front()));
        Exl book(ExlRef(path, 0));
        // sheetIndexOf is called to add each further sheet; the sheet-count check in the last test
        // relies on this.
        for (size_t i = 1; i < sheets.size(); ++i) book.sheetIndexOf(sheets[i]);
        EXPECT_TRUE(book.save());
        return path;
    }
    static ManifestPairs readBack(const WStr& path) {
        Exl book(ExlRef(path, 0));
        // Reopens the saved file and returns the pairs in file order, which the expectations
        // compare as a sequence.
        return WorkbookManifest::read(book).pairs;
    }
    // The language flag picks the sheet names that some writers put into the table.
    static void setLanguage(bool chinese) { theAccountProfile.chineseUi = chinese; }

    TestFolder folder_;
    int n_ = 0;
};

TEST_F(EditionManifestTest, UnitLoadShipmentWithoutOrderCutSavesNoOrderContext) {
    useAccount(u"vamo0");
    const WStr path = newBook({u"装箱图", u"data", u"artnos"});
    // A default shipment has no name and no order cut.
    Shipment shipment;  // no name, no order cut
    {
        Exl book(ExlRef(path, 0));
        writeVamoShipmentManifest(book, shipment, u"artnos");
    }
    // The pairs are compared in order. The VAMO writer puts the data-format version second, the
    // shipment id falls back to temp without a name, and with no order cut the context flag is 0
    // and OrderRPs holds an empty list.
    const ManifestPairs expected = {
        {u"SchemaVersion", u"1"},
        {u"ShipmentDataFormatVersion", u"4"},
        {u"FileKind", u"Shipment"},
        {u"CargoKind", u"VAMO"},
        {u"PackingModel", u"UnitLoad"},
        {u"SourceEdition", u"VAMO"},
        {u"SourceAccount", u"vamo0"},
        {u"ShipmentId", u"temp"},
        {u"DataSheet", u"data"},
        {u"ArticlesSheet", u"artnos"},
        {u"ArticleIdentity", u"Art.id"},
        {u"BaMapFormatVersion", u"1"},
        {u"SavedOrderContext", u"0"},
        {u"OrderRPsFormatVersion", u"1"},
        {u"OrderRPs", u"{\"rps\":[],\"v\":1}"},
        {u"SavedCargoSpecs", u"1"},
        {u"ReopenCargoSpecMode", u"SavedTabLocalOnDiff"},
        {u"SavedEffectiveContainerSpec", u"0"},
    };
    EXPECT_EQ(readBack(path), expected);
    Exl book(ExlRef(path, 0));
    // The manifest goes onto a new last sheet whose first cell holds the title.
    EXPECT_EQ(book.sheetName(book.sheetCount() - 1), u"_mrwd_meta");
    book.selectSheet(u"_mrwd_meta");
    EXPECT_EQ(book.getText(0, 0), u"Mrwd File Manifest");
}

TEST_F(EditionManifestTest, DataSheetIsTheSecondSheetOrData) {
    useAccount(u"vamo0");
    Shipment shipment;
    shipment.setName(u"S-1");
    const WStr one = newBook({u"only"});
    const WStr two = newBook({u"first", u"payload"});
    {
        Exl a(ExlRef(one, 0));
        // A one-sheet book falls back to data; otherwise the second sheet's name is used.
        EXPECT_EQ(manifestDataSheetName(a), u"data");
        Exl b(ExlRef(two, 0));
        EXPECT_EQ(manifestDataSheetName(b), u"payload");
        const ManifestPairs pairs = vamoShipmentManifestPairs(b, shipment, u"artnos");
        // Index 7 is the ShipmentId position in the VAMO table, and here it carries the shipment's
        // name.
        EXPECT_EQ(pairs[7], (std::pair<WStr, WStr>(u"ShipmentId", u"S-1")));
    }
}

TEST_F(EditionManifestTest, H7TableFollowsTheContainersSheetAndLanguage) {
    useAccount(u"h7");
    for (bool chinese : {true, false}) {
        setLanguage(chinese);
        // Four books are written, one per language and containers value, so no result is read from
        // a book written earlier.
        for (const WStr& containers : {WStr(), WStr(u"containers")}) {
            const WStr path = newBook({u"装箱图", u"数据"});
            {
                Exl book(ExlRef(path, 0));
                writeH7ShipmentManifest(book, u"", containers);
            }
            // The H7 table names no account and no data-format version. The data sheet is the
            // second sheet in both languages, and only the articles sheet name follows the
            // language. ContainersSheet is written even when empty, while the effective container
            // flag is 1 only with a name.
            const ManifestPairs expected = {
                {u"SchemaVersion", u"1"},
                {u"FileKind", u"Shipment"},
                {u"CargoKind", u"H7"},
                {u"PackingModel", u"UnitLoad"},
                {u"SourceEdition", u"H7"},
                {u"ShipmentId", u"temp"},
                {u"DataSheet", u"数据"},
                {u"ArticlesSheet", chinese ? u"货物规格" : u"artnos"},
                {u"ContainersSheet", containers},
                {u"ArticleIdentity", u"Art.id"},
                {u"ContainerIdentity", u"Ctr.id"},
                {u"SavedEffectiveCargoSpecs", u"1"},
                {u"SavedEffectiveContainerSpec", containers.empty() ? u"0" : u"1"},
            };
            EXPECT_EQ(readBack(path), expected) << chinese << wstrToUtf8(containers);
        }
    }
}

TEST_F(EditionManifestTest, G7AndJ7TablesInBothLanguages) {
    Shipment shipment;
    shipment.setName(u"G-9");
    for (bool chinese : {true, false}) {
        useAccount(u"g7");
        setLanguage(chinese);
        // On a one-sheet book, manifestDataSheetName gives data, but the G7 and J7 writers name
        // the data sheet by language.
        const WStr dataSheet = chinese ? u"数据" : u"data";
        // G7 is loose cargo with its own key order: the data-format version 2 and the placement
        // payload come after the article keys.
        const ManifestPairs g7 = {
            {u"SchemaVersion", u"1"},
            {u"FileKind", u"Shipment"},
            {u"CargoKind", u"G7"},
            {u"PackingModel", u"LooseCargo"},
            {u"SourceEdition", u"G7"},
            {u"SourceAccount", u"g7"},
            {u"ShipmentId", u"G-9"},
            {u"DataSheet", dataSheet},
            {u"ArticlesSheet", chinese ? u"货物规格" : u"artnos"},
            {u"ArticleIdentity", u"Art.id"},
            {u"ShipmentDataFormatVersion", u"2"},
            {u"PlacementPayload", u"G7JsonV2"},
            {u"SavedCargoSpecs", u"1"},
            {u"SavedPlacementCargoSpecs", u"1"},
            {u"SavedEffectiveCargoSpecs", u"1"},
            {u"ReopenCargoSpecMode", u"SavedTabLocalOnDiff"},
            {u"ContainerIdentity", u"Ctr.id"},
            {u"SavedEffectiveContainerSpec", u"1"},
        };
        // A single-sheet book is enough for G7, whose table names no sheet taken from the book.
        const WStr g7Path = newBook({u"Load Plan"});
        {
            Exl book(ExlRef(g7Path, 0));
            writeG7ShipmentManifest(book, shipment);
        }
        EXPECT_EQ(readBack(g7Path), g7) << chinese;

        // The account is switched inside the loop, and the language is set again after it, so each
        // writer runs under its own family.
        useAccount(u"teql");
        setLanguage(chinese);
        // J7 writes a pallet load plan: PlanId takes the shipment name, and there are no article,
        // identity or container keys.
        const ManifestPairs j7 = {
            {u"SchemaVersion", u"1"},
            {u"FileKind", u"PltLoadPlan"},
            {u"CargoKind", u"J7"},
            {u"PackingModel", u"PalletLayerSeq"},
            {u"SourceEdition", u"J7"},
            {u"SourceAccount", u"teql"},
            {u"PlanId", u"G-9"},
            {u"DataSheet", dataSheet},
            {u"PltLoadPlanDataFormatVersion", u"1"},
            {u"PlacementPayload", u"J7PltLoadPlanRowsV1"},
            {u"SavedPalletSpecs", u"1"},
            {u"SavedPlacementCargoSpecs", u"1"},
        };
        const WStr j7Path = newBook({u"Pallet Load 1"});
        {
            Exl book(ExlRef(j7Path, 0));
            writeJ7PltLoadPlanManifest(book, shipment);
        }
        EXPECT_EQ(readBack(j7Path), j7) << chinese;
    }
}

TEST_F(EditionManifestTest, AWriterOfAnotherFamilyWritesNothing) {
    useAccount(u"vamo0");
    Shipment shipment;
    const WStr path = newBook({u"装箱图", u"data"});
    {
        Exl book(ExlRef(path, 0));
        // Under a VAMO account, each of the other three writers returns without touching the book.
        writeH7ShipmentManifest(book, u"x", u"containers");
        writeG7ShipmentManifest(book, shipment);
        writeJ7PltLoadPlanManifest(book, shipment);
    }
    Exl book(ExlRef(path, 0));
    // Two sheets remain, so no manifest sheet was added.
    EXPECT_EQ(book.sheetCount(), 2);
    EXPECT_FALSE(WorkbookManifest::read(book).found);
}

}  // namespace
