/*
 * Unit tests for the pieces of masterdata saving that need no booted account: the length-unit
 * suffix that setHeaderLengthUnit puts on a header, the manifest writer of each account family,
 * writing the container sheet, the pre-save checks, and the split rule that maps a saved piece
 * count back to a unit entry. All tests share global state (theArtMaster, theCtrMaster,
 * theAccountProfile, the unit masters) through MastersTest and useAccount. Table-driven tests
 * therefore reset the masters and reapply the account before building each case, so one case
 * cannot leak into the next. Failures are compared by their exception text, caught by whatOf and
 * narrowed by detailOf.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "core/workbook_manifest.h"
#include "masterdata/boot.h"
#include "masterdata/masterdata_manifest.h"
#include "masterdata/split_rule.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "masters/masters_fixture.h"
#include "platform/path_text.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"
#include "support/scoped_state.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

// Returns the what() text of a std::exception thrown by body, or the fixed text "(nothing thrown)"
// when body returns, so a pass and a failure can both be compared with EXPECT_EQ.
std::string whatOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// ---- Header unit suffixes ---------------------------------------------------

TEST(SetHeaderLengthUnit, SuffixesAreReplacedOnceAndUnitChosen) {
    struct Case {
        WStr header;
        int32_t unit;
        WStr expected;
    };
    // Unit 1 gives "/in", while 0 and any other value, such as 7, give "/mm". A trailing /in,
    // /inch or /mm is replaced once, and an unknown suffix such as /cm stays and gets the new one
    // after it. An empty header stays empty.
    const std::vector<Case> cases = {
        {u"", 0, u""},
        {u"Length", 0, u"Length/mm"},
        {u"Length/in", 0, u"Length/mm"},
        {u"Width/inch", 0, u"Width/mm"},
        {u"高/mm", 1, u"高/in"},
        {u"长/mm", 0, u"长/mm"},
        {u"Length (outer)", 0, u"Length (outer)/mm"},
        {u"Length/mm/mm", 0, u"Length/mm/mm"},  // only one suffix is removed
        {u"Height/cm", 0, u"Height/cm/mm"},
        {u"Length", 7, u"Length/mm"},
    };
    for (const Case& c : cases) {
        WStr h = c.header;
        // Edits h in place, so the copy keeps the case's own header intact for the failure
        // message.
        setHeaderLengthUnit(h, c.unit);
        EXPECT_EQ(wstrToUtf8(h), wstrToUtf8(c.expected)) << wstrToUtf8(c.header) << " unit " << c.unit;
    }
}

// ---- Manifests ----------------------------------------------------------------

class ManifestTest : public MastersTest {
protected:
    // Creates a workbook in the fixture's folder with one sheet of the given name. EXPECT_TRUE
    // lets the test go on and fail later, rather than stop here.
    WStr newBook(const char* name, const WStr& firstSheet) {
        const WStr path = pathText(folder_.path() / name);
        EXPECT_TRUE(Exl::createNew(path, firstSheet));
        return path;
    }
    // Owned by the fixture, so every workbook made by newBook stays in place for the whole test.
    TestFolder folder_;
};

// Rows and columns are 0-based. The title is in row 0, the key/value pairs run from row 3
// (CargoKind) to row 11 (LengthQuantization), and row 12 is empty, which shows the list ends
// there.
TEST_F(ManifestTest, H7ManifestRowsAndASecondWriteReplacesTheFirst) {
    useAccount(u"h7");
    const WStr path = newBook("h7.xlsx", u"cargos");
    writeH7MasterdataManifest(path);
    {
        Exl book(ExlRef(path, 0));
        ASSERT_TRUE(findManifestSheet(book));
        EXPECT_EQ(book.getText(0, 0), u"Mrwd File Manifest");
        EXPECT_EQ(book.getText(3, 0), u"CargoKind");
        EXPECT_EQ(book.getText(3, 1), u"H7");
        EXPECT_EQ(book.getText(11, 0), u"LengthQuantization");
        EXPECT_EQ(book.getText(11, 1), u"CanonicalMmV1");
        EXPECT_TRUE(book.getText(12, 0).empty());
    }
    // A second, shorter list into the same workbook: one manifest sheet,
    // nothing left of the first.
    {
        Exl book(ExlRef(path, 0));
        // A one-pair write into a workbook that already has a longer manifest must replace the
        // sheet, not append a second _mrwd_meta sheet or leave rows of the old list.
        ASSERT_TRUE(writeFileManifest(book, {{u"FileKind", u"Other"}}));
    }
    Exl book(ExlRef(path, 0));
    EXPECT_EQ(book.sheetsNamed(u"_mrwd_meta").size(), 1u);
    const WorkbookManifest m = WorkbookManifest::read(book);
    ASSERT_EQ(m.pairs.size(), 1u);
    EXPECT_EQ(m.value(u"FileKind"), u"Other");
}

// The workbook belongs to a g7 account. The H7 and VAMO writers must then write nothing at all,
// not even an empty manifest, and only the G7 writer produces the pairs below.
TEST_F(ManifestTest, EachWriterActsInItsOwnFamilyOnly) {
    useAccount(u"g7");
    const WStr path = newBook("g7.xlsx", u"货物Cargo");
    writeH7MasterdataManifest(path);
    writeVamoMasterdataManifest(path);
    {
        Exl book(ExlRef(path, 0));
        EXPECT_FALSE(WorkbookManifest::read(book).found);
    }
    writeG7MasterdataManifest(path);
    Exl book(ExlRef(path, 0));
    const WorkbookManifest m = WorkbookManifest::read(book);
    // The order matters: m.pairs is compared as a whole vector, so a pair written in another
    // position fails just as a wrong value does.
    const std::vector<std::pair<WStr, WStr>> expected = {
        {u"SchemaVersion", u"1"},        {u"FileKind", u"Masterdata"},   {u"CargoKind", u"G7"},
        {u"PackingModel", u"LooseCargo"}, {u"SourceEdition", u"G7"},     {u"CargosSheet", u"货物Cargo"},
        {u"ContainersSheet", u"集装箱Container"}, {u"ArticleIdentity", u"Art.id"}, {u"ContainerIdentity", u"Ctr.id"},
        {u"CargoSpec", u"LwhWtQu"},      {u"WeightPolicy", u"Optional"}, {u"LengthUnit", u"mm"},
        {u"LengthQuantization", u"CanonicalMmV1"}};
    EXPECT_EQ(m.pairs, expected);
}

TEST_F(ManifestTest, UnitLoadManifestNamesTheSheetsOfTheReferences) {
    useAccount(u"vamo0");
    const WStr path = newBook("vamo.xlsx", u"产品表");
    {
        Exl book(ExlRef(path, 0));
        // Writing a cell into the sheets named 集装箱 and 收货方 and saving gives the workbook three
        // sheets, at indices 0, 1 and 2, for the profile references below to point at.
        book.selectSheet(u"集装箱");
        book.setText(0, 0, u"ID");
        book.selectSheet(u"收货方");
        book.setText(0, 0, u"x");
        ASSERT_TRUE(book.save());
    }
    theAccountProfile.articleSheet = ExlRef(path, 0);
    theAccountProfile.containerSheet = ExlRef(path, 1);
    theAccountProfile.receiverSheet = ExlRef(path, 2);
    // The sheet names in the manifest come from the profile's article, container and receiver
    // references, looked up in this workbook by index.
    writeVamoMasterdataManifest(path);
    Exl book(ExlRef(path, 0));
    const WorkbookManifest m = WorkbookManifest::read(book);
    ASSERT_EQ(m.pairs.size(), 12u);
    EXPECT_EQ(m.value(u"SourceAccount"), u"vamo0");
    EXPECT_EQ(m.value(u"ArticlesSheet"), u"产品表");
    EXPECT_EQ(m.value(u"ContainersSheet"), u"集装箱");
    EXPECT_EQ(m.value(u"ReceiversSheet"), u"收货方");
    EXPECT_EQ(m.pairs.back(), std::make_pair(WStr(u"ReopenCargoSpecMode"), WStr(u"SavedTabLocalOnDiff")));
}

// ---- Container sheet writing -------------------------------------------------------

CtrRow containerRow(const WStr& id, const std::vector<WStr>& headers) {
    CtrRow row;
    row.id = id;
    // Fixed sizes shared by every test row. The capacity wv of 26,500,000 appears in the sheet as
    // 26500, as the checks below show.
    row.lz = 12032;
    row.lx = 2352;
    row.ly = 2698;
    row.wv = 26500000;
    // Gives the row its own header texts. The write test checks afterwards that these stay
    // unchanged in the master.
    row.readCells(headers);
    return row;
}

// Case 1 has no capacity header: the write puts "/mm" on the length headers, turning Length/in
// into Length/mm, and fills the empty fifth header with MaxCargoWeight/kg. Case 2 already names
// 限重/kg, so it is kept and no column is added.
TEST_F(ManifestTest, CapacityColumnAddedOnlyWhenNoHeaderNamesOne) {
    struct Case {
        std::vector<WStr> headers;
        std::vector<WStr> written;  // row 0 after the write
    };
    const std::vector<Case> cases = {
        {{u"ID", u"Length/in", u"Width", u"Height", u""},
         {u"ID", u"Length/mm", u"Width/mm", u"Height/mm", u"MaxCargoWeight/kg"}},
        {{u"ID", u"内长", u"内宽", u"内高", u"限重/kg"}, {u"ID", u"内长/mm", u"内宽/mm", u"内高/mm", u"限重/kg"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case starts from an empty container master with exactly one row, so row 1 of the
        // written sheet is that row.
        theCtrMaster = CtrMaster();
        theCtrMaster.rows.push_back(containerRow(u"40HC", c.headers));
        theCtrMaster.count = 1;
        const WStr path = newBook(("ctr" + std::to_string(n++) + ".xlsx").c_str(), u"containers");
        {
            Exl book(ExlRef(path, 0));
            ASSERT_TRUE(writeContainerSheet(book, true, 0, true));
        }
        Exl book(ExlRef(path, 0));
        for (size_t i = 0; i < c.written.size(); ++i)
            EXPECT_EQ(wstrToUtf8(book.getText(0, static_cast<int32_t>(i))), wstrToUtf8(c.written[i]));
        // The cell after the last expected header must be empty, which proves no second capacity
        // column is added.
        EXPECT_TRUE(book.getText(0, static_cast<int32_t>(c.written.size())).empty());
        EXPECT_EQ(book.getText(1, 0), u"40HC");
        EXPECT_EQ(book.getText(1, 1), u"12032");
        // Column 4 holds the capacity: the stored 26,500,000 is written as 26500.
        EXPECT_EQ(book.getText(1, 4), u"26500");
        // The master itself keeps its headers.
        EXPECT_EQ(theCtrMaster.rows[0].headers, c.headers);
    }
    theCtrMaster = CtrMaster();
}

// ---- Pre-save checks ---------------------------------------------------------------

class PreSaveCheckTest : public MastersTest {
protected:
    // Both the start and the end of each test clear theCtrMaster, so the containers added by
    // addContainer never reach another test.
    void SetUp() override {
        MastersTest::SetUp();
        theCtrMaster = CtrMaster();
    }
    void TearDown() override { theCtrMaster = CtrMaster(); }

    // Defaults are a length of 12032 and a capacity of 26,000,000. jRow is the row's index in
    // rows, and count is kept equal to rows.size() after every add.
    static void addContainer(const WStr& id, Len lz = 12032, int32_t wv = 26000000) {
        CtrRow row = containerRow(id, {u"ID", u"Length", u"Width", u"Height", u"MaxCargoWeight"});
        row.lz = lz;
        row.wv = wv;
        row.jRow = static_cast<int32_t>(theCtrMaster.rows.size());
        theCtrMaster.rows.push_back(row);
        theCtrMaster.count = static_cast<uint32_t>(theCtrMaster.rows.size());
    }
    // Adds a catalog article with the given length and weight, sets its article number to code,
    // and refreshes the master so the checks see it. It returns the article's index ja.
    static int32_t addArticle(const WStr& name, const WStr& code, int16_t l = 1000, int32_t weight = 10000) {
        const int32_t ja = theArtMaster.addCatalogArt(name, l, 800, 600, weight, 100000);
        theArtMaster.at(ja).codeText = code;
        theArtMaster.refresh();
        return ja;
    }
    // The detail of the failure text: what follows "runtime row".
    static std::string detailOf(const std::function<void()>& body) {
        // Cuts the message down to the text from "runtime row" up to the first newline. For
        // example, "Failed to read article master: runtime row A, Name: must be unique\nFile: …"
        // becomes "runtime row A, Name: must be unique".
        const std::string what = whatOf(body);
        const size_t at = what.find("runtime row");
        const size_t end = what.find('\n');
        // Without "runtime row" (for example "(nothing thrown)"), the whole text is returned
        // unchanged.
        if (at == std::string::npos) return what;
        return what.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
};

// The checks only name this path in their messages: it appears after "File:" in the full text, as
// the next test shows.
const WStr kPath = u"/tmp/md/masterdata.xlsx";
// The duplicate-ID reason in English.
const std::string kUniqueId =
    "must be unique. Keep one row per ID; for receiver-specific values add a new ID (e.g. 40H-STO) with its Rcv "
    "list; prefix a backup row's ID with Comment or move it to a separate sheet";

// Full layout: subject, then the detail, where an empty name leaves "runtime row," with no
// identifier, then a newline and the file with sheet 表1.
TEST_F(PreSaveCheckTest, FullTextNamesSubjectDetailAndFile) {
    useAccount(u"h7");
    theAccountProfile.chineseUi = false;
    theArtMaster.at(addArticle(u"A", u"1")).name.clear();
    EXPECT_EQ(whatOf([] { Boot::checkH7ArticlesForSave(kPath); }),
              "Failed to read article master: runtime row, Name: must not be empty\nFile: /tmp/md/masterdata.xlsx, 表1");
}

TEST_F(PreSaveCheckTest, H7ArticleCases) {
    useAccount(u"h7");
    struct Case {
        const char* what;
        std::function<void()> build;
        std::string detail;
    };
    // The cases show the order of the checks: an empty article master first, then empty names,
    // then duplicates (named by the repeated name), then a negative weight only while
    // needWeightColumn is set, and the containers only after all article checks pass.
    const std::vector<Case> cases = {
        {"empty master", [] { addContainer(u"40HC"); }, "runtime row, Name: must have at least one cargo row"},
        {"only article unnamed", [] { theArtMaster.at(addArticle(u"A", u"1")).name.clear(); }, "runtime row, Name: must not be empty"},
        {"second of two names", [] { addArticle(u"A", u"1"); addArticle(u"A", u"2"); },
         "runtime row A, Name: must be unique"},
        {"negative weight while required",
         [] {
             theAccountProfile.needWeightColumn = true;
             addArticle(u"A", u"1", 1000, -5);
         },
         "runtime row A, Weight: must not be negative"},
        {"negative weight not required", [] { theAccountProfile.needWeightColumn = false; addArticle(u"A", u"1", 1000, -5); addContainer(u"40HC"); },
         "(nothing thrown)"},
        {"containers checked after", [] { addArticle(u"A", u"1"); }, "runtime row, ID: must have at least one container row"},
    };
    for (const Case& c : cases) {
        // resetAllMasters and a fresh useAccount each time, because builds change both the masters
        // and profile flags such as needWeightColumn.
        resetAllMasters();
        theCtrMaster = CtrMaster();
        useAccount(u"h7");
        theAccountProfile.chineseUi = false;
        c.build();
        EXPECT_EQ(detailOf([] { Boot::checkH7ArticlesForSave(kPath); }), c.detail) << c.what;
    }
}

TEST_F(PreSaveCheckTest, UnitLoadArticleCases) {
    struct Case {
        const char* what;
        std::function<void()> build;
        std::string detail;
    };
    // Unit-load articles are named by Art_No (codeText), not by Name. A je of -1 means no unit
    // entry, which gives the geometry failure. The last case passes every article check, so the
    // duplicate containers give the failure.
    const std::vector<Case> cases = {
        {"empty", [] {}, "runtime row, Art_No: must have at least one article row"},
        {"number empty", [] { addArticle(u"A", u""); }, "runtime row, Art_No: must not be empty"},
        {"number repeated", [] { addArticle(u"A", u"58294035"); addArticle(u"B", u"58294035"); },
         "runtime row 58294035, Art_No: must be unique"},
        {"no unit entry",
         [] {
             const int32_t ja = addArticle(u"A", u"58294035");
             theArtMaster.at(ja).je = -1;
         },
         "runtime row 58294035, Geometry: missing article geometry"},
        {"all pass, duplicate containers", [] { addArticle(u"A", u"1"); addContainer(u"40HC"); addContainer(u"40HC"); },
         "runtime row 40HC, ID: " + kUniqueId},
    };
    for (const Case& c : cases) {
        resetAllMasters();
        theCtrMaster = CtrMaster();
        useAccount(u"vamo0");
        theAccountProfile.chineseUi = false;
        c.build();
        EXPECT_EQ(detailOf([] { Boot::checkVamoArticlesForSave(kPath); }), c.detail) << c.what;
    }
}

TEST_F(PreSaveCheckTest, UnitLoadPiecesZeroFailsAlthoughSizesAreFine) {
    useAccount(u"vamo0");
    // A unit type of 0 pieces cannot be built; the check reads the pieces
    // through gArtNcp, so a catalog article whose pieces are made 0 in its
    // unit type stands for a sheet row with "Qty" 0.
    const int32_t ja = addArticle(u"A", u"58294035");
    // The article's unit type is reached through const_cast to set its pieces to 0. Its sizes stay
    // positive, so only the piece count can cause the failure.
    const_cast<Ey&>(gArtEy(theArtMaster.at(ja))).ncp = 0;
    addContainer(u"40HC");
    EXPECT_EQ(detailOf([] { Boot::checkVamoArticlesForSave(kPath); }),
              "runtime row 58294035, Geometry: dimensions and Qty must be positive");
}

TEST_F(PreSaveCheckTest, G7WeightMustBeMarkedProvided) {
    struct Case {
        int32_t weight;
        bool given;
        std::string detail;
    };
    // A weight of 0 needs no mark, and a positive weight passes only when it is marked provided.
    const std::vector<Case> cases = {
        {0, false, "(nothing thrown)"},
        {5000, false, "runtime row A, Weight: positive weight must be marked provided"},
        {5000, true, "(nothing thrown)"},
    };
    for (const Case& c : cases) {
        resetAllMasters();
        theCtrMaster = CtrMaster();
        useAccount(u"g7");
        const int32_t ja = theArtMaster.addWhatIfArt(u"A", 600, 400, 300, c.weight, false, c.given);
        // Sets qWtGiven directly, so the flag matches the case whatever addWhatIfArt stores for
        // its last argument.
        theArtMaster.at(ja).qWtGiven = c.given ? 1 : 0;
        addContainer(u"40HC");
        EXPECT_EQ(detailOf([] { Boot::checkG7ArticlesForSave(kPath); }), c.detail) << c.weight << " " << c.given;
    }
}

TEST_F(PreSaveCheckTest, ContainerCases) {
    struct Case {
        const char* what;
        std::function<void()> build;
        std::string detail;
    };
    // Rows with qDeleted or qRuntimeOnly are left out of every check, including the count and
    // uniqueness. A duplicate whose second row is deleted therefore passes.
    const std::vector<Case> cases = {
        {"every row excluded",
         [] {
             addContainer(u"40HC");
             addContainer(u"20GP");
             theCtrMaster.rows[0].qDeleted = 1;
             theCtrMaster.rows[1].qRuntimeOnly = 1;
         },
         "runtime row, ID: must have at least one container row"},
        {"empty ID", [] { addContainer(u""); }, "runtime row, ID: must not be empty"},
        {"duplicate ID", [] { addContainer(u"40HC"); addContainer(u"40HC"); }, "runtime row 40HC, ID: " + kUniqueId},
        {"excluded duplicate ignored", [] { addContainer(u"40HC"); addContainer(u"40HC"); theCtrMaster.rows[1].qDeleted = 1; },
         "(nothing thrown)"},
        {"zero length", [] { addContainer(u"40HC", 0); }, "runtime row 40HC, Geometry: dimensions must be positive"},
        {"negative limit", [] { addContainer(u"40HC", 12032, -1); }, "runtime row 40HC, Capacity: must not be negative"},
    };
    // The builds never change the profile, so English is set once; only theCtrMaster is cleared
    // before each case.
    theAccountProfile.chineseUi = false;
    for (const Case& c : cases) {
        theCtrMaster = CtrMaster();
        c.build();
        EXPECT_EQ(detailOf([] { Boot::checkContainerRowsForSave(kPath); }), c.detail) << c.what;
    }
}

// For a J7 account (teql) none of the three article checks throws. All three run inside one body,
// so the first one to throw would end it.
TEST_F(PreSaveCheckTest, NoCheckActsInTheJ7Family) {
    useAccount(u"teql");
    ASSERT_TRUE(theAccountProfile.isJ7);
    EXPECT_EQ(whatOf([] {
                  Boot::checkH7ArticlesForSave(kPath);
                  Boot::checkG7ArticlesForSave(kPath);
                  Boot::checkVamoArticlesForSave(kPath);
              }),
              "(nothing thrown)");
}

// ---- Split rule ------------------------------------------------------------------

class SplitRuleTest : public MastersTest {
protected:
    // An article of ncp pieces per unit split into `steps` equal steps
    // (sub-units of 1, 2, ... steps).
    static int32_t splitArticle(int32_t ncp, int32_t steps, const WStr& code) {
        // Sub-unit k of steps gets length 1000·k/steps, weight 50000·k/steps and step index k. For
        // 4 steps the lengths are 250, 500, 750 and 1000.
        std::vector<EySubUnit> subUnits;
        for (int32_t k = 1; k <= steps; ++k)
            subUnits.push_back({static_cast<int16_t>(1000 * k / steps), static_cast<uint32_t>(50000 * k / steps),
                                static_cast<uint8_t>(k)});
        // Interns the unit entry that has ncp pieces and these sub-units. Cooking theUeMaster
        // afterwards builds the unit entries that savedNcpToJue maps to.
        const int32_t je = theEMaster.intern(ncp, 1000, 50000, 100000, 0, 0, OrientedFootprint(1000, 800, OrientSet(3)),
                                             WStr(), subUnits);
        theUeMaster.cook();
        Art a;
        a.ja = static_cast<int32_t>(theArtMaster.arts.size());
        a.setCatalogEntry(code, je);
        a.codeText = code;
        theArtMaster.append(a);
        theArtMaster.refresh();
        return a.ja;
    }
};

TEST_F(SplitRuleTest, SavedCountsMapToTheUnitOfTheirStep) {
    theUeMaster.reset();
    const int32_t ja = splitArticle(12, 4, u"11112222");
    const Art& art = theArtMaster.at(ja);
    ASSERT_EQ(gEFullVariant(gArtE(art)), 4);
    struct Case {
        int32_t saved;
        bool ok;
        std::string reason;
    };
    // With 12 pieces in 4 steps, each step holds 3 pieces. For saved 5, the step is 5·4/12 = 1
    // (truncated), which holds 3 pieces, not 5, so it fails. For 2 the step is 0 and for 15 it is
    // 5: both lie outside 1..4.
    const std::vector<Case> cases = {
        {6, true, ""},
        {12, true, ""},
        {3, true, ""},
        {5, false, "saved ncp 5 cannot round-trip under current split rule"},
        {2, false, "saved ncp maps to invalid nq 0"},
        {15, false, "saved ncp maps to invalid nq 5"},
        {0, false, "saved ncp <= 0"},
        {-3, false, "saved ncp <= 0"},
        // 64-bit step: 1,000,000,000 x 4 / 12 is far past 255 and is named whole.
        {1000000000, false, "saved ncp maps to invalid nq 333333333"},
        // 770 x 4 / 12 = 256 + 0.67: no wrap to a small valid step.
        {770, false, "saved ncp maps to invalid nq 256"},
    };
    for (const Case& c : cases) {
        // Starts as "stale" to prove that every call overwrites the reason, leaving it empty on
        // success.
        WStr reason = u"stale";
        const SavedNcpMapping m = savedNcpToJue(art, c.saved, &reason);
        EXPECT_EQ(m.ok, c.ok) << c.saved;
        EXPECT_EQ(wstrToUtf8(reason), c.reason) << c.saved;
        // savedNcpRoundTrips must agree with the ok of the full mapping for every case.
        EXPECT_EQ(savedNcpRoundTrips(art, c.saved), c.ok) << c.saved;
        if (c.ok) {
            // On success, the unit entry found holds exactly the saved count and belongs to the
            // article's own je.
            const UeKey key = theUeMaster.at(static_cast<uint32_t>(m.jue)).key;
            EXPECT_EQ(gUeKeyNcp(key), c.saved);
            EXPECT_EQ(static_cast<int32_t>(ueKeyJe(key)), art.je);
        }
    }
    // The reason pointer is optional; a call without it still reports the failure in ok.
    EXPECT_FALSE(savedNcpToJue(art, 5).ok);
}

TEST_F(SplitRuleTest, QuavRoundsForItsTwoArticleNumbers) {
    useAccount(u"quav");
    theUeMaster.reset();
    const int32_t special = splitArticle(10, 3, u"70378683");
    // Both articles have the same shape and differ only in article number, so the difference in
    // result below comes from the number alone.
    const int32_t plain = splitArticle(10, 3, u"70378600");
    ASSERT_EQ(gEFullVariant(gArtE(theArtMaster.at(special))), 3);
    // 7 x 3 / 10 = 2.1 -> 2; 10 x 2 / 3 = 6.67 -> 7.
    EXPECT_TRUE(savedNcpToJue(theArtMaster.at(special), 7).ok);
    // Truncating: v = 2, the unit of 2 steps holds 10 x 2 / 3 = 6 pieces (whole-piece steps of 3).
    WStr reason;
    EXPECT_FALSE(savedNcpToJue(theArtMaster.at(plain), 7, &reason).ok);
    EXPECT_EQ(wstrToUtf8(reason), "saved ncp 7 cannot round-trip under current split rule");
}

TEST_F(SplitRuleTest, CurrentWholeOfNoPiecesFails) {
    theUeMaster.reset();
    const int32_t ja = splitArticle(12, 4, u"1");
    // With the current unit's whole piece count at 0, even a saved count that maps fine at 12
    // pieces is refused. The reason names the current unit, not the saved count.
    const_cast<Ey&>(gArtEy(theArtMaster.at(ja))).ncp = 0;
    WStr reason;
    EXPECT_FALSE(savedNcpToJue(theArtMaster.at(ja), 6, &reason).ok);
    EXPECT_EQ(wstrToUtf8(reason), "current ncpUWhole <= 0");
}

}  // namespace
