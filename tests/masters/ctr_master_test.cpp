/*
 * Tests reading the container sheet into theCtrMaster and writing it back. It covers header
 * matching per column role, units, defaults, dropped comment rows, receiver lists per account,
 * all-or-nothing failure, lookups, difference texts and runtime rows. The sheet helper builds a
 * new workbook for each call, with an optional manifest sheet, and import asserts success. Every
 * import also builds theCtrSpecMaster, so spec values follow the imported rows. Tests that set a
 * theAccountProfile flag decide whether receiver columns are kept.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <variant>

#include "masters/ctr_fixture.h"
#include "workbook/exl_fixture.h"

namespace {

using Cell = std::variant<std::monostate, WStr, double>;
using Rows = std::vector<std::vector<Cell>>;

// One header per column role, 19 in all. Index 3 feeds lz and index 18, the receivers column,
// matches cols[kCtrColRcvs].
const std::vector<Cell> kFullHeader = {u"ID", u"中文名称", u"英文名称", u"内长", u"内宽", u"内高", u"容积",
                                       u"角件长", u"角件宽", u"角件高", u"封门区长", u"封门限宽", u"封门限高",
                                       u"长向裕度", u"宽向裕度", u"高向裕度", u"限重", u"开关", u"Rcv"};

class CtrMasterTest : public ExlTest {
protected:
    // A workbook whose first sheet holds the rows (row 0 the header).
    WStr sheet(const Rows& rows, const std::vector<std::pair<WStr, WStr>>& manifest = {}) {
        // The counter gives each call its own file name, so a test can hold several workbooks at
        // once.
        const WStr path = newBook("containers_" + std::to_string(++books_) + ".xlsx", {u"集装箱"});
        Exl book(ExlRef(path, 0));
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const auto row = static_cast<int32_t>(r);
                const auto col = static_cast<int32_t>(c);
                // Monostate cells are not written and stay empty, which is how tests build empty
                // cells and missing trailing values.
                if (const WStr* text = std::get_if<WStr>(&rows[r][c])) book.setText(row, col, *text);
                if (const double* number = std::get_if<double>(&rows[r][c])) book.setNumber(row, col, *number);
            }
        }
        // The manifest sheet holds a title in row 0, then one key and value per row in columns 0
        // and 1. LengthsAreReadInTheWorkbooksUnit uses it to set the length unit.
        if (!manifest.empty()) {
            book.selectSheet(u"_mrwd_meta");
            book.setText(0, 0, u"Mrwd File Manifest");
            for (size_t i = 0; i < manifest.size(); ++i) {
                book.setText(static_cast<int32_t>(i) + 1, 0, manifest[i].first);
                book.setText(static_cast<int32_t>(i) + 1, 1, manifest[i].second);
            }
        }
        // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(book.save());
        return path;
    }
    // Imports the workbook's first sheet into theCtrMaster.
    void import(const WStr& path) { ASSERT_TRUE(theCtrMaster.import(ExlRef(path, 0))); }

    CtrMastersScope scope_;
    int books_ = 0;
};

// Lengths are in mm. 76.3 is read as the volume in m³, 26000.5 as the weight limit, "YES" as the
// switch, and "R1" as the only receiver.
std::vector<Cell> fullRow(const WStr& id) {
    return {id,   u"四十尺", u"Forty", 12032.0, 2352.0, 2698.0, 76.3, 30.0, 10.0, 15.0,
            40.0, 2340.0,  2585.0,  100.0,   50.0,   20.0,   26000.5, u"YES", u"R1"};
}

TEST_F(CtrMasterTest, ReadsEveryColumnRole) {
    import(sheet({kFullHeader, fullRow(u"40H")}));
    ASSERT_EQ(theCtrMaster.count, 1u);
    const CtrRow& row = theCtrMaster.row(0);
    // jRow is the index among kept rows, while sheetRow below is the sheet row under the header.
    EXPECT_EQ(row.jRow, 0);
    EXPECT_EQ(row.id, u"40H");
    EXPECT_EQ(row.shortName, u"四十尺");
    EXPECT_EQ(row.fullName, u"Forty");
    EXPECT_EQ((std::vector<Len>{row.lz, row.lx, row.ly}), (std::vector<Len>{12032, 2352, 2698}));
    EXPECT_EQ(row.vol, 76300000000) << "76.3 m3 in mm3";
    EXPECT_EQ((std::vector<Len>{row.dzNose, row.dxNose, row.dyNose, row.dzDoor}), (std::vector<Len>{30, 10, 15, 40}));
    EXPECT_EQ((std::vector<Len>{row.lxb, row.lyb}), (std::vector<Len>{2340, 2585}));
    EXPECT_EQ((std::vector<Len>{row.clearanceZ, row.clearanceX, row.clearanceY}), (std::vector<Len>{100, 50, 20}));
    // The weight limit cell is stored multiplied by 1000: 26000.5 becomes 26000500.
    EXPECT_EQ(row.wv, 26000500);
    EXPECT_EQ(row.qSwitch, 1);
    // The receiver column position is still recorded below, even though its values are not kept.
    EXPECT_TRUE(row.rcvs.empty());  // only two customer accounts keep receivers
    EXPECT_EQ(row.cols[kCtrColRcvs], 18);
    EXPECT_EQ(row.sheetRow, 1);
    // The import also builds the specifications.
    EXPECT_EQ(row.jCtrSpec, 0);
    EXPECT_EQ(theCtrSpecMaster.count, 1u);
    // The spec length is the inside length less the 100 mm length margin: 12032 - 100 = 11932.
    EXPECT_EQ(theCtrSpecMaster.at(0).lz, 11932);
}

// English headers are matched as well. Names fall back to the ID, the volume is computed from the
// three lengths, an empty or absent door cell gives 10000, and other absent numbers give 0.
TEST_F(CtrMasterTest, DefaultsOfEmptyCellsAndMissingColumns) {
    import(sheet({{u"Container", u"Length", u"Width", u"Height", u"DoorWidth", u"Capacity", u"角件长"},
                  {u"20GP", 5898.0, 2352.0, 2393.0}}));
    const CtrRow& row = theCtrMaster.row(0);
    EXPECT_EQ(row.shortName, u"20GP");
    EXPECT_EQ(row.fullName, u"20GP");
    EXPECT_EQ(row.vol, int64_t{5898} * 2352 * 2393);
    EXPECT_EQ(row.lxb, 10000);  // empty door width
    EXPECT_EQ(row.lyb, 10000);  // no door height column
    EXPECT_EQ(row.wv, 0);       // an empty capacity cell
    EXPECT_EQ(row.dzNose, 0);
    EXPECT_EQ(row.qSwitch, 0);
}

// With the flag set, readRow reads the header texts at row 0 and, as lz shows, the values of the
// row below.
TEST_F(CtrMasterTest, ARowReadsAndWritesItsOwnHeader) {
    const WStr path = sheet({kFullHeader, fullRow(u"40H")});
    CtrRow row;
    {
        Exl book(ExlRef(path, 0));
        row.readRow(book, 0, true, kUnitMm);
    }
    // The header list always has 100 entries, whatever the sheet's width.
    EXPECT_EQ(row.headers.size(), 100u);
    EXPECT_EQ(row.headers[3], u"内长");
    EXPECT_EQ(row.lz, 12032);
    EXPECT_EQ(row.jRow, -1);  // left to the caller

    // The unset column marker reads as an empty cell for the optional lengths.
    row.cols[kCtrColNoseLength] = kExlUnset;
    row.cols[kCtrColDoorWidth] = kExlUnset;
    {
        Exl book(ExlRef(path, 0));
        row.readRow(book, 1, false, kUnitMm);
    }
    EXPECT_EQ(row.dzNose, 0);
    EXPECT_EQ(row.lxb, 10000);

    // An empty workbook serves as the write target.
    const WStr copy = sheet({});
    {
        Exl book(ExlRef(copy, 0));
        row.readCells(row.headers);
        // Writing with the header flag at row 3 puts the headers at row 3 and the values at row 4.
        // Lengths go out as integer mm text, and the weight limit goes back to a number divided by
        // 1000.
        row.writeCells(book, 3, true, kUnitMm);
        ASSERT_TRUE(book.save());
    }
    Exl book(ExlRef(copy, 0));
    EXPECT_EQ(book.getText(3, 0), u"ID");
    EXPECT_EQ(book.getText(4, 0), u"40H");
    EXPECT_EQ(book.getRawText(4, 3), u"12032");
    EXPECT_EQ(book.getRawText(4, 8), u"10");
    EXPECT_EQ(book.getNumber(4, 16), 26000.5);
}

// The two rows between the containers are dropped without an error, even the one with a non-number
// length. The last container still gets jRow 1 while its sheetRow stays 4.
TEST_F(CtrMasterTest, CommentRowsAreDroppedWithoutUsingAPosition) {
    import(sheet({{u"ID", u"内长", u"内宽", u"内高"},
                  {u"20GP", 5898.0, 2352.0, 2393.0},
                  {u"见备注栏", u"x"},
                  {u"Comment: 40H below"},
                  {u"40H", 12032.0, 2352.0, 2698.0}}));
    ASSERT_EQ(theCtrMaster.count, 2u);
    EXPECT_EQ(theCtrMaster.row(1).id, u"40H");
    EXPECT_EQ(theCtrMaster.row(1).jRow, 1);
    EXPECT_EQ(theCtrMaster.row(1).sheetRow, 4);
}

// A role takes the leftmost column whose header contains one of its candidate words. Here
// "Length/内长" comes first for lz.
TEST_F(CtrMasterTest, TheLeftmostHeaderContainingACandidateWins) {
    import(sheet({{u"ID", u"Length/内长", u"Corner fitting length", u"内宽", u"内高"},
                  {u"40H", 12032.0, 30.0, 2352.0, 2698.0}}));
    EXPECT_EQ(theCtrMaster.row(0).lz, 12032);
    EXPECT_EQ(theCtrMaster.row(0).dzNose, 30);
    // Swapped, "Corner fitting length" holds "length" and serves both roles.
    import(sheet({{u"ID", u"Corner fitting length", u"Length/内长", u"内宽", u"内高"},
                  {u"40H", 30.0, 12032.0, 2352.0, 2698.0}}));
    // With the columns swapped, column 1 matches both the length role and the corner fitting role,
    // so lz and dzNose both read 30.
    EXPECT_EQ(theCtrMaster.row(0).cols[kCtrColLength], 1);
    EXPECT_EQ(theCtrMaster.row(0).lz, 30);
    EXPECT_EQ(theCtrMaster.row(0).dzNose, 30);
}

// The manifest declares inches. 100, 90 and 80 in give 2540, 2286 and 2032 mm exactly.
TEST_F(CtrMasterTest, LengthsAreReadInTheWorkbooksUnit) {
    import(sheet({{u"ID", u"内长", u"内宽", u"内高", u"角件长"}, {u"40H", 100.0, 90.0, 80.0, 1.01}},
                 {{u"LengthUnit", u"inch"}, {u"LengthQuantization", u"ConservativeMmV1"}}));
    const CtrRow& row = theCtrMaster.row(0);
    EXPECT_EQ(row.lz, 2540);
    EXPECT_EQ(row.lx, 2286);
    EXPECT_EQ(row.ly, 2032);
    EXPECT_EQ(row.dzNose, 26);  // 25.654 mm occupied: rounded up
}

// Receivers are read from the Rcv column rightwards and stop at the first empty cell, so C03 is
// never read.
TEST_F(CtrMasterTest, ReceiversBelongToTwoAccountsOnly) {
    std::vector<Cell> row = {u"40H", 12032.0, 2352.0, 2698.0, u"A01", u"B02", Cell(), u"C03"};
    const WStr path = sheet({{u"ID", u"内长", u"内宽", u"内高", u"Rcv"}, row});
    import(path);
    EXPECT_TRUE(theCtrMaster.row(0).rcvs.empty());
    // Only with this flag set are the listed receivers kept.
    theAccountProfile.isBenk = true;
    import(path);
    EXPECT_EQ(theCtrMaster.row(0).rcvs, (std::vector<WStr>{u"A01", u"B02"}));

    std::vector<Cell> many = {u"40H", 12032.0, 2352.0, 2698.0};
    for (int i = 0; i < 120; ++i) many.push_back(WStr(u"R") + utf8ToWStr(std::to_string(i)));
    import(sheet({{u"ID", u"内长", u"内宽", u"内高", u"Rcv"}, many}));
    // Of 120 receiver cells only the first 100 are kept.
    EXPECT_EQ(theCtrMaster.row(0).rcvs.size(), 100u);
}

// The failed import raises and leaves rows, count and specs from the previous import in place. The
// message counts from 1: the bad cell at sheet index row 2, column 1 is reported as row 3, column
// 2.
TEST_F(CtrMasterTest, ABadLengthCellLeavesTheMastersAsTheyWere) {
    import(sheet({{u"ID", u"内长", u"内宽", u"内高"}, {u"20GP", 5898.0, 2352.0, 2393.0}}));
    const WStr bad = sheet({{u"ID", u"内长", u"内宽", u"内高"},
                            {u"40H", 12032.0, 2352.0, 2698.0},
                            {u"45H", u"13.5m", 2352.0, 2698.0}});
    try {
        theCtrMaster.import(ExlRef(bad, 0));
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Invalid workbook length at row 3, column 2.");
    }
    ASSERT_EQ(theCtrMaster.count, 1u);
    EXPECT_EQ(theCtrMaster.rows.size(), 1u);
    EXPECT_EQ(theCtrMaster.row(0).id, u"20GP");
    EXPECT_EQ(theCtrSpecMaster.count, 1u);
    EXPECT_EQ(theCtrSpecMaster.at(0).lz, 5898);
}

TEST_F(CtrMasterTest, AWorkbookThatDoesNotOpenChangesNothing) {
    import(sheet({{u"ID", u"内长", u"内宽", u"内高"}, {u"20GP", 5898.0, 2352.0, 2393.0}}));
    // A workbook that cannot be opened makes import return false rather than throw.
    EXPECT_FALSE(theCtrMaster.import(ExlRef(w(dir_ / "missing.xlsx"), 0)));
    EXPECT_EQ(theCtrMaster.count, 1u);
}

// Code 1 is a length of zero or below. Code 2 is a length that does not exceed its margin (100
// against 100, 50 against 50). Code 3 is no room left for fittings and door zone: 170 - 100 = 30 +
// 40 fails where 171 passes, 70 - 50 = 2 × 10 fails, and 35 - 20 = 15 fails.
TEST_F(CtrMasterTest, GeometryIssueCodes) {
    CtrRow row;
    row.clearanceZ = 100;
    row.clearanceX = 50;
    row.clearanceY = 20;
    row.dzNose = 30;
    row.dxNose = 10;
    row.dyNose = 15;
    row.dzDoor = 40;
    struct Case {
        Len lz, lx, ly;
        int32_t code;
    };
    for (const Case c : {Case{1000, 500, 400, 0}, Case{0, 500, 400, 1}, Case{1000, 500, -1, 1},
                         Case{100, 500, 400, 2}, Case{1000, 50, 400, 2}, Case{170, 500, 400, 3},
                         Case{171, 500, 400, 0}, Case{1000, 70, 400, 3}, Case{1000, 500, 35, 3}}) {
        EXPECT_EQ(row.geometryIssue(c.lz, c.lx, c.ly), c.code) << c.lz << " " << c.lx << " " << c.ly;
        EXPECT_EQ(row.qValidGeometry(c.lz, c.lx, c.ly), c.code == 0);
    }
}

// Rows are 0 deleted 45H, 1 20GP, 2 runtime 40H and 3 40H. The code lookup skips deleted and
// runtime rows, so 40H gives 3. A code or receiver with no active match falls back to the first
// active row, here 1.
TEST_F(CtrMasterTest, LookupsSkipInactiveRows) {
    CtrRow deleted = ctrRow(u"45H", 13556, 2352, 2698);
    deleted.qDeleted = 1;
    CtrRow runtime = ctrRow(u"40H", 12000, 2352, 2698);
    runtime.qRuntimeOnly = 1;
    CtrRow a = ctrRow(u"20GP", 5898, 2352, 2393);
    a.rcvs = {u"R7"};
    setCtrRows({deleted, a, runtime, ctrRow(u"40H", 12032, 2352, 2698)});
    EXPECT_EQ(theCtrMaster.specByCode(u"40H"), 3);
    EXPECT_EQ(theCtrMaster.specByCode(u"45H"), 1);  // only a deleted row has it: the first active row
    EXPECT_EQ(theCtrMaster.specForReceiver(u"R7"), 1);
    EXPECT_EQ(theCtrMaster.specForReceiver(u"R8"), 3);  // the first active 40H
    // findSameRow compares the whole row, runtime rows included, and returns -1 when no row is
    // equal.
    EXPECT_EQ(theCtrMaster.findSameRow(ctrRow(u"40H", 12000, 2352, 2698)), 2);  // runtime rows count here
    EXPECT_EQ(theCtrMaster.findSameRow(ctrRow(u"40H", 12001, 2352, 2698)), -1);
    // With no rows the lookups return 0.
    setCtrRows({});
    EXPECT_EQ(theCtrMaster.specByCode(u"40H"), 0);
    EXPECT_EQ(theCtrMaster.specForReceiver(u"R7"), 0);
}

// Changed fields are listed as name:old->new in field order, joined by "; ". A saved value of 0
// prints as nothing before the arrow.
TEST_F(CtrMasterTest, DifferenceTexts) {
    CtrRow saved = ctrRow(u"40H", 12032, 2352, 2698);
    saved.vol = 76351000;
    CtrRow current = saved;
    EXPECT_EQ(ctrRowDiffText(saved, current), u"");
    current.dzNose = 30;
    EXPECT_EQ(ctrRowDiffText(saved, current), u"dzNose:->30");
    current.lz = 12100;
    // The volume is compared in whole thousands: 76351999 and 76351000 both give 76351, while
    // adding 1000 gives 76352.
    current.vol = saved.vol + 999;  // the same in thousands of mm³
    current.clearanceY = -5;
    EXPECT_EQ(ctrRowDiffText(saved, current), u"lz:12032->12100; dzNose:->30; clearanceY:->-5");
    current.vol = saved.vol + 1000;
    EXPECT_EQ(ctrRowDiffText(saved, current), u"lz:12032->12100; vol:76351->76352; dzNose:->30; clearanceY:->-5");
}

// A runtime row is appended at the end, flagged, and given the next jRow.
TEST_F(CtrMasterTest, RuntimeRowsAreAppendedOrRefusedWhole) {
    setCtrRows({ctrRow(u"40H", 12032, 2352, 2698)});
    const int32_t r = theCtrMaster.appendRuntimeRow(ctrRow(u"40H", 12100, 2352, 2698));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(theCtrMaster.count, 2u);
    EXPECT_EQ(theCtrMaster.row(1).qRuntimeOnly, 1);
    EXPECT_EQ(theCtrMaster.row(1).jRow, 1);

    std::vector<CtrRow> rows;
    for (int i = 0; i < 32; ++i) rows.push_back(ctrRow(u"C", static_cast<Len>(1000 + i), 2000, 2000));
    setCtrRows(rows);
    // With 32 geometries in use, a row repeating one of them is still appended, as row 32.
    EXPECT_EQ(theCtrMaster.appendRuntimeRow(ctrRow(u"C", 1005, 2000, 2000)), 32);  // a known geometry
    try {
        // A 33rd geometry is refused. The count of 33 after the throw is the 32 rows plus the one
        // appended above, so the refused row was not added.
        theCtrMaster.appendRuntimeRow(ctrRow(u"X", 900, 2000, 2000));
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Container masterdata contains 33 distinct specifications; the current limit is 32.");
    }
    EXPECT_EQ(theCtrMaster.count, 33u);
}

// ---- Writing the sheet ---------------------------------------------------------

TEST_F(CtrMasterTest, WritingKeepsActiveRowsOnly) {
    // The deleted row and the runtime row are both left out of the written sheet, so reading it
    // back finds only Keep40H.
    const WStr path = sheet({kFullHeader, fullRow(u"Keep40H"), fullRow(u"Delete40H")});
    import(path);
    theCtrMaster.row(1).qDeleted = 1;
    theCtrMaster.appendRuntimeRow(ctrRow(u"Runtime40H", 12000, 2352, 2698));
    {
        Exl book(ExlRef(path, 0));
        ASSERT_TRUE(theCtrMaster.writeSheet(book, kUnitMm));
    }
    import(path);
    ASSERT_EQ(theCtrMaster.count, 1u);
    EXPECT_EQ(theCtrMaster.row(0).id, u"Keep40H");
    EXPECT_EQ(theCtrMaster.row(0).lz, 12032);

    // When every row is deleted, the write leaves even cell (0, 0) empty, so no header row
    // remains.
    theCtrMaster.row(0).qDeleted = 1;
    {
        Exl book(ExlRef(path, 0));
        ASSERT_TRUE(theCtrMaster.writeSheet(book, kUnitMm));
    }
    Exl book(ExlRef(path, 0));
    EXPECT_FALSE(book.hasData(0, 0));
}

// Changed values survive the round trip. lxb is set to 10000, the value an empty door cell reads
// as, and qSwitch 0 is written as "NO".
TEST_F(CtrMasterTest, WritingAndReadingBackKeepsEveryField) {
    const WStr path = sheet({kFullHeader, fullRow(u"40H"), fullRow(u"40HC")});
    import(path);
    CtrRow& changed = theCtrMaster.row(1);
    changed.lz = 12100;
    changed.lxb = 10000;
    changed.wv = 28000000;
    changed.qSwitch = 0;
    changed.vol = 80000000;
    const std::vector<CtrRow> before = theCtrMaster.rows;
    {
        Exl book(ExlRef(path, 0));
        ASSERT_TRUE(theCtrMaster.writeSheet(book, kUnitMm));
    }
    import(path);
    ASSERT_EQ(theCtrMaster.count, 2u);
    for (size_t i = 0; i < 2; ++i) {
        const CtrRow& a = before[i];
        const CtrRow& b = theCtrMaster.rows[i];
        EXPECT_EQ(ctrRowDiffText(a, b), u"") << i;
        EXPECT_EQ(a.vol, b.vol);
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.shortName, b.shortName);
        EXPECT_EQ(a.fullName, b.fullName);
        EXPECT_EQ(a.qSwitch, b.qSwitch);
    }
    Exl book(ExlRef(path, 0));
    EXPECT_EQ(book.getText(2, kCtrColSwitch), u"NO");
    EXPECT_EQ(book.getText(0, kCtrColRcvs), u"Rcv");
    EXPECT_EQ(book.getText(1, kCtrColRcvs), u"R1");
}

// While a row's ID matches the one read, its length cells keep their original text. After an ID
// change, the lengths are written again as integer mm text.
TEST_F(CtrMasterTest, LengthCellsKeepTheirTextWhileTheIdIsUnchanged) {
    std::vector<Cell> row = {u"40H", u"12032.0", u"2352", u"2698", u"30.00"};
    const WStr path = sheet({{u"ID", u"内长", u"内宽", u"内高", u"角件长"}, row});
    import(path);
    {
        Exl book(ExlRef(path, 0));
        ASSERT_TRUE(theCtrMaster.writeSheet(book, kUnitMm));
    }
    {
        Exl book(ExlRef(path, 0));
        EXPECT_EQ(book.getRawText(1, 1), u"12032.0");
        EXPECT_EQ(book.getRawText(1, 4), u"30.00");
    }
    // Another ID at that row: every length is written afresh.
    theCtrMaster.row(0).id = u"40HQ";
    Exl book(ExlRef(path, 0));
    ASSERT_TRUE(theCtrMaster.writeSheet(book, kUnitMm));
    EXPECT_EQ(book.getRawText(1, 1), u"12032");
    EXPECT_EQ(book.getRawText(1, 4), u"30");
}

// Receivers in columns 4.. of three rows; the middle row is deleted.
const Rows kRcvSheet = {{u"ID", u"内长", u"内宽", u"内高", u"Rcv"},
                        {u"A", 5898.0, 2352.0, 2393.0, u"r1"},
                        {u"B", 12032.0, 2352.0, 2698.0, u"r2", u"r3", u"r4"},
                        {u"C", 13556.0, 2352.0, 2698.0, u"r5"}};

// Returns the texts of columns 4 to 9 of the row, empty where a cell is blank.
std::vector<WStr> rcvCells(const WStr& path, int32_t row) {
    Exl book(ExlRef(path, 0));
    std::vector<WStr> texts;
    for (int32_t c = 4; c < 10; ++c) texts.push_back(book.getText(row, c));
    return texts;
}

// Even when receivers are not read, writing moves the receiver cells along with their rows. B's
// cells go with it, C's r5 moves up to row 2, and row 3 is cleared. The later read with isQuav
// confirms that r5 now belongs to the second row.
TEST_F(CtrMasterTest, ReceiverCellsMoveWithTheirRow) {
    const WStr path = sheet(kRcvSheet);
    import(path);  // an account that does not read receivers
    theCtrMaster.row(1).qDeleted = 1;
    {
        Exl book(ExlRef(path, 0));
        ASSERT_TRUE(theCtrMaster.writeSheet(book, kUnitMm));
    }
    EXPECT_EQ(rcvCells(path, 1), (std::vector<WStr>{u"r1", u"", u"", u"", u"", u""}));
    EXPECT_EQ(rcvCells(path, 2), (std::vector<WStr>{u"r5", u"", u"", u"", u"", u""}));
    EXPECT_EQ(rcvCells(path, 3), std::vector<WStr>(6));
    theAccountProfile.isQuav = true;
    import(path);
    EXPECT_EQ(theCtrMaster.row(1).rcvs, (std::vector<WStr>{u"r5"}));
}

// With isQuav set, edited lists are written back. The r3 and r4 cells of the second row are gone
// once its list is cut to r2.
TEST_F(CtrMasterTest, AccountsThatKeepReceiversWriteTheirLists) {
    theAccountProfile.isQuav = true;
    const WStr path = sheet(kRcvSheet);
    import(path);
    theCtrMaster.row(0).rcvs = {u"r1", u"r9"};
    theCtrMaster.row(1).rcvs = {u"r2"};
    {
        Exl book(ExlRef(path, 0));
        ASSERT_TRUE(theCtrMaster.writeSheet(book, kUnitMm));
    }
    import(path);
    EXPECT_EQ(theCtrMaster.row(0).rcvs, (std::vector<WStr>{u"r1", u"r9"}));
    EXPECT_EQ(theCtrMaster.row(1).rcvs, (std::vector<WStr>{u"r2"}));
    EXPECT_EQ(theCtrMaster.row(2).rcvs, (std::vector<WStr>{u"r5"}));
}

}  // namespace
