/*
 * Checks that a container load written to a workbook's data sheet reads back with the same
 * container, obstacle and blocks, that unit texts saved in order-cut mode carry the load's
 * section, and that a failed read leaves the load as it was. LoadSheetTest sets up one container
 * master row and a three-row order sheet; sampleLoad builds two blocks whose sofas are bound to
 * that sheet, and writeLoad makes a "plan"/"data" book before CtrLoad::write fills it. Reads are
 * compared block by block with expectSameBlocks. Further tests cover which sheet is the data sheet
 * per account, adding saved article numbers to the article master, and a file written for an
 * outside checker.
 */
#include "load/load_sheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text.h"
#include "load/ctr_load.h"
#include "masters/ctr_fixture.h"
#include "masters/saved_ctr.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "solver/skeleton/ba_payload.h"
#include "solver/skeleton/ba_world.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

// A 40' high cube: usable width 2352, length 12000, height 2698.
CtrRow fortyFootRow() {
    CtrRow row = ctrRow(u"40H", 12032, 2352, 2698);
    row.clearanceZ = 32;
    row.vol = 76000000000;
    row.readCells({u"ID", u"内长", u"内宽", u"内高", u"容积"});
    return row;
}

// Joins the name onto the test folder and converts the UTF-8 path to the WStr form that Exl and
// readFile take.
WStr pathIn(const TestFolder& folder, const char* name) { return utf8ToWStr((folder / name).string()); }

// A workbook of the named sheets, in order, saved at path.
void makeBook(const WStr& path, const std::vector<WStr>& sheets) {
    // The first name becomes the book's first sheet, so sheets must not be empty.
    ASSERT_TRUE(Exl::createNew(path, sheets.front()));
    Exl book(ExlRef(path, 0));
    // sheetIndexOf is called here only to add each later sheet; without that the sheet counts in
    // TheDataSheetByEdition would all be 1.
    for (size_t i = 1; i < sheets.size(); ++i) book.sheetIndexOf(sheets[i]);
    ASSERT_TRUE(book.save());
}

class LoadSheetTest : public BaWorld {
protected:
    void SetUp() override {
        BaWorld::SetUp();
        // Each sheet row starts with a balance of 20, and binding a unit to a row takes its pieces
        // off that balance.
        setCtrRows({fortyFootRow()});
        sheet.rows.resize(3);
        for (uint32_t i = 0; i < 3; ++i) sheet.rows[i].iRow = i;
        sheet.nRow = 3;
        sheet.bal = {20, 20, 20};
    }

    // Two blocks: a sofa under a grid of two sofas bound to rows 0 and 1 of
    // the sheet, and a chair of section 1 meant for no row; the container
    // carries a nose obstacle.
    CtrLoad sampleLoad() {
        CtrLoad load;
        load.ctr = Ctr(0, 24500000, 0);
        // The final 150000 is the weight deduction that the first test checks on dent after the
        // read.
        load.ctr.setDent(true, L2kBorder{300, 2000, 500, 1200}, true, 150000);
        Ua s0 = unit(sofa), s1 = unit(sofa);
        s0.bindOrderRow(&sheet, 0);
        s1.bindOrderRow(&sheet, 1);
        // Confirms the bind took, so the saved texts carry a bound row and not an unbound unit.
        EXPECT_FALSE(s0.qUnbound());
        // The grid of s1 repeats it twice along the last axis, which is why the unit list is {s0,
        // s1, s1}: three units in one block.
        baMapInsert(load.baMap,
                    blockAt(layoutOf({ueOf(s0), gridOf(s1, Nlwh(1, 1, 2))}, {s0, s1, s1}), BlockPos{0, 0, 1200, 1000, 0}));
        const Ua c = unit(chair, 1);
        // The chair block sits beside the sofa block, from x 1200 to 2000, so the two footprints
        // do not overlap.
        baMapInsert(load.baMap, blockAt(layoutOf({ueOf(c)}, {c}), BlockPos{1200, 0, 2000, 1000, 0}));
        return load;
    }
    // Walks both maps in key order side by side; block ids are not compared, only type, footprint
    // and each unit's own payload text, so re-numbered blocks still match.
    static void expectSameBlocks(const CtrLoad& got, const CtrLoad& want) {
        ASSERT_EQ(got.baMap.size(), want.baMap.size());
        auto g = got.baMap.begin();
        for (const auto& [id, w] : want.baMap) {
            EXPECT_EQ(g->second.jb, w.jb);
            EXPECT_EQ(g->second.footprint, w.footprint);
            ASSERT_EQ(g->second.layout.uas.size(), w.layout.uas.size());
            for (size_t i = 0; i < w.layout.uas.size(); ++i)
                EXPECT_EQ(g->second.layout.uas[i].payloadText({}), w.layout.uas[i].payloadText({})) << "unit " << i;
            ++g;
        }
    }
    // The load written into a new workbook of sheets "plan" and "data".
    void writeLoad(const WStr& path, const CtrLoad& load) {
        makeBook(path, {u"plan", u"data"});
        Exl book(ExlRef(path, 0));
        // The empty argument is passed as in every call here.
        load.write(book, {});
        ASSERT_TRUE(book.save());
    }

    OrderSheet sheet;
    TestFolder folder;

private:
    CtrMastersScope ctrs_;
};

TEST_F(LoadSheetTest, AUnitLoadWithBoundUnitsAndAnObstacleReadsBackTheSame) {
    useAccount(u"vamo0");
    const CtrLoad load = sampleLoad();
    const WStr path = pathIn(folder, "ship.xlsx");
    writeLoad(path, load);
    {
        Exl book(ExlRef(path, 0));
        book.selectSheetIndex(1);
        // The data sheet's header: row 1 holds the block count in column 0 and the format in
        // column 4, and row 0 column 3 holds the obstacle flag.
        EXPECT_EQ(book.getInt(1, 0), 2) << "the block count";
        EXPECT_EQ(book.getInt(1, 4), 1) << "the format";
        EXPECT_EQ(book.getRawText(0, 3), u"YES") << "the obstacle flag";
        // Blocks start at row 2, one row each: the two blocks fill rows 2 and 3 and row 4 stays
        // empty.
        EXPECT_FALSE(book.isEmpty(3, 0));
        EXPECT_TRUE(book.isEmpty(4, 0)) << "no row after the blocks";
    }
    CtrLoad read;
    read.readFile(path, 0);
    EXPECT_TRUE(read.ctr == load.ctr);
    EXPECT_EQ(read.ctr.dent.weightDeduction, 150000);
    expectSameBlocks(read, load);
    ASSERT_NE(read.articleScope.arts, nullptr);
    // The article scope lists sofa and then chair, following the order of the blocks.
    EXPECT_EQ(*read.articleScope.arts, (std::vector<uint32_t>{static_cast<uint32_t>(sofa), static_cast<uint32_t>(chair)}));
}

// In order-cut mode a unit's section is the load's (its receiver's RP list),
// not the one it carries: the saved unit texts must show the load's, or a
// reopened load puts the unit back into a section it no longer belongs to.
TEST_F(LoadSheetTest, UnitTextsAreSavedWithTheirSectionInTheLoad) {
    useAccount(u"vamo0");
    CtrLoad load = sampleLoad();
    OrderCut cut;
    cut.sheet = &sheet;
    const RcvUnitKey key = 7;
    cut.routePoints.rps = {key};
    load.orderCut = &cut;
    // A single RP list means the load has only section 0, so the chair's section 1 maps to no
    // section.
    load.rpLists = {{key}};
    ASSERT_TRUE(load.qOrderCut());
    // The chair's block was inserted second, so it is the last entry of the map.
    const Ua& chair = std::prev(load.baMap.end())->second.layout.uas.front();
    ASSERT_EQ(chair.iSection, 1);
    ASSERT_EQ(load.sectionOfUa(chair), -1) << "one RP list: section 1 is no section of this load";
    const WStr own = chair.payloadText({});
    // Given the load, payloadText uses the load's section for the unit rather than the one it
    // carries; the assertion below proves the two texts differ.
    const WStr live = chair.payloadText({}, &load);
    ASSERT_NE(own, live);

    const WStr path = pathIn(folder, "cut.xlsx");
    writeLoad(path, load);
    Exl book(ExlRef(path, 0));
    book.selectSheetIndex(1);
    // Row 3 is the chair block's row, the second block row after the header.
    const WStr payload = book.getText(3, 0);
    // Quotes are added around each text so that one text cannot match as a piece of the other.
    EXPECT_NE(payload.find(u"\"" + live + u"\""), WStr::npos) << wstrToUtf8(payload);
    EXPECT_EQ(payload.find(u"\"" + own + u"\""), WStr::npos) << wstrToUtf8(payload);
}

TEST_F(LoadSheetTest, AnEmptyLoadWritesItsHeaderAndReadsBackEmpty) {
    CtrLoad empty;
    const WStr path = pathIn(folder, "empty.xlsx");
    writeLoad(path, empty);
    {
        Exl book(ExlRef(path, 0));
        book.selectSheetIndex(1);
        // An empty load still writes the header with count 0 and format 1, and row 2 is left
        // empty.
        EXPECT_EQ(book.getInt(1, 0), 0);
        EXPECT_EQ(book.getInt(1, 4), 1);
        EXPECT_TRUE(book.isEmpty(2, 0));
    }
    // Starting from the two-block sample shows that readFile replaces the blocks instead of adding
    // to them.
    CtrLoad read = sampleLoad();
    read.readFile(path, 0);
    EXPECT_TRUE(read.baMap.empty());
}

TEST_F(LoadSheetTest, AnH7FileWithAnUnknownContainerRowAddsItAndTheLoadTakesItsSpec) {
    const CtrLoad load = sampleLoad();
    const WStr path = pathIn(folder, "h7.xlsx");
    writeLoad(path, load);
    CtrRow saved = fortyFootRow();
    saved.ly = 2600;  // the same ID, a lower roof: no master row is the same
    // The product, 12032 × 2352 × 2600 = 73,578,086,400, passes the int32 range, so the first
    // factor is widened to int64 before multiplying.
    saved.vol = static_cast<int64_t>(saved.lz) * saved.lx * saved.ly;
    {
        Exl book(ExlRef(path, 0));
        ASSERT_TRUE(writeCtrSheet(book, saved));
    }
    ASSERT_EQ(theCtrMaster.count, 1u);
    CtrLoad read;
    read.readFile(path, 0);
    // No master row matches the saved row, so reading appends one and the load takes that new
    // row's spec.
    ASSERT_EQ(theCtrMaster.count, 2u) << "one runtime row appended";
    EXPECT_EQ(theCtrMaster.row(1).ly, 2600);
    EXPECT_EQ(read.ctr.jCtrSpec, theCtrMaster.row(1).jCtrSpec);
    EXPECT_NE(read.ctr.jCtrSpec, theCtrMaster.row(0).jCtrSpec);
    expectSameBlocks(read, load);

    CtrLoad again;
    again.readFile(path, 0);
    // The second read matches the row appended by the first one instead of adding another.
    EXPECT_EQ(theCtrMaster.count, 2u) << "the row is found the second time";
    EXPECT_EQ(again.ctr.jCtrSpec, read.ctr.jCtrSpec);
}

TEST_F(LoadSheetTest, AFileThatDoesNotOpenNamesItsPathAndLeavesTheLoad) {
    CtrLoad load = sampleLoad();
    // A copy kept so the load can be checked as unchanged after the throw.
    const CtrLoad before = load;
    const WStr path = pathIn(folder, "missing.xlsx");
    try {
        load.readFile(path, 0);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // The error text must name the path, converted to UTF-8.
        EXPECT_NE(std::string(e.what()).find(wstrToUtf8(path)), std::string::npos) << e.what();
    }
    expectSameBlocks(load, before);
    EXPECT_TRUE(load.ctr == before.ctr);
}

TEST_F(LoadSheetTest, ARefusedBlockRowLeavesTheLoadAsItWas) {
    const WStr path = pathIn(folder, "bad.xlsx");
    CtrLoad other;
    other.ctr = Ctr(0, 21000000, 0);
    writeLoad(path, sampleLoad());
    {
        Exl book(ExlRef(path, 0));
        book.selectSheetIndex(1);
        // Cell (0, 2) gets 21000000 in place of the sample's 24500000, so a container row that was
        // taken would show as a changed ctr.
        book.setInt(0, 2, 21000000);
        // The second block's row is cut short of its closing brace, so the read fails after the
        // container row has been read.
        book.setText(3, 0, u"{\"v\":1");
        ASSERT_TRUE(book.save());
    }
    CtrLoad load = sampleLoad();
    const CtrLoad before = load;
    EXPECT_ANY_THROW(load.readFile(path, 0));
    // The container read before the bad block must not be applied to the load when the block row
    // throws.
    EXPECT_TRUE(load.ctr == before.ctr) << "the container row read aside is not taken";
    expectSameBlocks(load, before);
}

// Which sheet is the data sheet, by edition and sheet names.
TEST_F(LoadSheetTest, TheDataSheetByEdition) {
    struct Case {
        const char16_t* account;
        std::vector<WStr> sheets;
        WStr want;
        int32_t sheetsAfter;
    };
    // For h7 a sheet whose name contains "data" comes before one with the other marker, then the
    // second sheet; a book with one sheet gets "data" appended. Other accounts take the first
    // sheet containing "data", or else append one.
    const std::vector<Case> cases = {
        {u"h7", {u"plan", u"cargo"}, u"cargo", 2},              // second sheet
        {u"h7", {u"plan", u"数据表", u"mydata"}, u"mydata", 3},  // "data" before "数据"
        {u"h7", {u"plan", u"cargo", u"数据"}, u"数据", 3},
        {u"h7", {u"plan"}, u"data", 2},                          // one sheet: "data" appended
        {u"vamo0", {u"plan", u"cargo"}, u"data", 3},             // other editions append "data"
        {u"vamo0", {u"plan", u"xdata", u"cargo"}, u"xdata", 3},  // the first that contains it
    };
    int n = 0;
    for (const Case& c : cases) {
        useAccount(c.account);
        // Each case gets its own file so no case reopens the book of an earlier one.
        const WStr path = pathIn(folder, ("book" + std::to_string(n++) + ".xlsx").c_str());
        makeBook(path, c.sheets);
        Exl book(ExlRef(path, 0));
        selectDataSheet(book);
        EXPECT_EQ(book.currentSheetName(), c.want) << wstrToUtf8(c.sheets.back());
        EXPECT_EQ(book.sheetCount(), c.sheetsAfter) << wstrToUtf8(c.sheets.back());
    }
}

TEST(SavedArts, OnlyNumbersTheMasterLacksAreAdded) {
    ArtMaster master;
    for (const char16_t* code : {u"A1", u"B2"}) {
        Art a;
        a.codeText = code;
        a.ja = static_cast<int32_t>(master.arts.size());
        master.arts.push_back(a);
    }
    auto art = [](const char16_t* code, const char16_t* name) {
        Art a;
        a.codeText = code;
        a.name = name;
        return a;
    };
    EXPECT_FALSE(master.hasMissingArtNo({art(u"B2", u"x"), art(u"A1", u"y")}));
    EXPECT_FALSE(master.hasMissingArtNo({}));
    const std::vector<Art> saved = {art(u"A1", u"a"), art(u"C3", u"first"), art(u"C3", u"second"), art(u"D4", u"d")};
    EXPECT_TRUE(master.hasMissingArtNo(saved));
    // C3 is added once, keeping the first of its two names, and D4 once; A1 is already known. Each
    // new article gets its index in arts as ja: 2 and 3.
    EXPECT_EQ(master.addSavedArts(saved), 2);
    ASSERT_EQ(master.arts.size(), 4u);
    EXPECT_EQ(master.arts[2].name, u"first");
    EXPECT_EQ(master.arts[2].ja, 2);
    EXPECT_EQ(master.arts[3].codeText, u"D4");
    EXPECT_EQ(master.arts[3].ja, 3);
    // After adding, every saved number is known.
    EXPECT_FALSE(master.hasMissingArtNo(saved));
}

// ---- Interop with openpyxl (run by load_sheet_check.py) ----------------------

const char* checkDir() {
    const char* dir = std::getenv("VUZI_LOAD_SHEET_CHECK_DIR");
    // An empty value counts as unset, so the interop test skips.
    return dir != nullptr && *dir != '\0' ? dir : nullptr;
}

// A separate fixture name lets the outside script select this test alone.
class LoadSheetInterop : public LoadSheetTest {};

TEST_F(LoadSheetInterop, WritesTheLoad) {
    const char* dir = checkDir();
    if (dir == nullptr) GTEST_SKIP() << "run by load_sheet_check.py";
    useAccount(u"vamo0");
    // Writes the sample load under a fixed name in the given directory, for the script to read
    // with openpyxl.
    writeLoad(utf8ToWStr((std::filesystem::path(dir) / "load.xlsx").string()), sampleLoad());
}

}  // namespace
