/*
 * Tests how AccountProfile turns account codes and numeric ids into an edition family, customer
 * flags, UI language, window title, column switches and folders. AccountTest saves the global
 * profile and data-root override before each test and restores them afterwards. It points the
 * override at a root that does not exist, so dataDir is built from that root. DataFolderTest
 * clears the override and works from a folder four levels deep, to check the upward search for a
 * data folder. kCodes and kCustomerFlags drive a table check: each code is resolved, a fresh
 * profile is set up from the id, and every customer flag is compared with the row's.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "config/account_profile.h"
#include "core/date.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace {

// A set-up builds the workbook list, which may unpack built-in workbooks below
// the working folder: each test runs in a fresh working folder, and the
// profile, the data root, the working folder and the templates switch are
// put back afterwards.
class AccountTest : public testing::Test {
protected:
    // The override is set only after the old value is saved, so TearDown can put it back; with it,
    // IdsWithoutARowTakeTheFallback expects dataDir to be "/nonexistent-data-root/err/".
    void SetUp() override {
        savedProfile_ = theAccountProfile;
        savedOverride_ = theDataRootOverride;
        theDataRootOverride = u"/nonexistent-data-root";
    }
    // gtest calls TearDown before the fixture's destructor, so the globals are restored while the
    // working folder and environment scopes are still active.
    void TearDown() override {
        theAccountProfile = savedProfile_;
        theDataRootOverride = savedOverride_;
    }

    // Starts from a default-constructed profile because setUp keeps flags left by earlier calls,
    // as SetUpKeepsEarlierFlagsOnAProfileThatIsNotFresh shows.
    static AccountProfile setUpFresh(int32_t id, bool englishUi = false) {
        AccountProfile p;
        p.setUp(id, englishUi);
        return p;
    }

private:
    AccountProfile savedProfile_;
    WStr savedOverride_;
    // Declared before workingFolder_, which reads its path. Members are destroyed in reverse
    // order, so the working folder is restored before this folder goes away.
    TestFolder workFolder_;
    WorkingFolderScope workingFolder_{workFolder_.path()};
    ScopedEnv externalTemplates_{"QX5_EXTERNAL_EXCEL_TEMPLATES", nullptr};
};

// Every code of the account code table with what its account is.
struct CodeCase {
    const char16_t* code;
    int32_t id;
    EditionFamily family;
    // nullptr means the account sets none of kCustomerFlags, so every flag must read false.
    bool AccountProfile::*flag;   // the customer flag the account sets, if any
    bool chinese;                 // UI language on a fresh profile
    // Can differ from code: h7_en, trial_kwp and trial_kwp_en all give "h7", and cual gives "err",
    // the same code as ids without a row.
    const char16_t* profileCode;  // the code the account's row sets
};

// Several codes share an id, e.g. h7, h7_en, trial_kwp and trial_kwp_en all resolve to 1, so
// setUpFresh cannot tell them apart. The chinese column is for setUp with englishUi false.
const CodeCase kCodes[] = {
    {u"quav", 7, UnitLoad, &AccountProfile::isQuav, true, u"quav"},
    {u"forp", 8, UnitLoad, &AccountProfile::isForp, true, u"forp"},
    {u"benk", 9, UnitLoad, &AccountProfile::isBenk, true, u"benk"},
    {u"wadu", 10, UnitLoad, &AccountProfile::isWadu, true, u"wadu"},
    {u"gort", 11, UnitLoad, &AccountProfile::isGort, true, u"gort"},
    {u"pelv", 12, UnitLoad, &AccountProfile::isPelv, true, u"pelv"},
    {u"nirk", 13, UnitLoad, &AccountProfile::isNirk, true, u"nirk"},
    {u"vamo0", 0, UnitLoad, &AccountProfile::isVamo0, true, u"vamo0"},
    {u"h7", 1, H7, nullptr, true, u"h7"},
    {u"h7_en", 1, H7, nullptr, true, u"h7"},
    {u"g7", 2, G7, nullptr, true, u"g7"},
    {u"g7_en", 2, G7, nullptr, true, u"g7"},
    {u"j7", 3, J7, nullptr, true, u"j7"},
    {u"j70", 3, J7, nullptr, true, u"j7"},
    {u"teql", 4, J7, &AccountProfile::isTeql, true, u"teql"},
    {u"rindo", 5, H7, nullptr, true, u"rindo"},
    {u"trial_kwp", 1, H7, nullptr, true, u"h7"},
    {u"trial_kwp_en", 1, H7, nullptr, true, u"h7"},
    {u"trial_bzr", 2, G7, nullptr, true, u"g7"},
    {u"trial_bzr_en", 2, G7, nullptr, true, u"g7"},
    {u"cual", 6, UnitLoad, nullptr, false, u"err"},
    {u"hoba", 14, UnitLoad, nullptr, false, u"hoba"},
    {u"lemo", 15, UnitLoad, &AccountProfile::isLemo, false, u"lemo"},
    {u"dape", 16, UnitLoad, &AccountProfile::isDape, false, u"dape"},
    {u"sorf", 17, UnitLoad, &AccountProfile::isSorf, false, u"sorf"},
    {u"tolvermassin", 18, UnitLoad, nullptr, false, u"tolvermassin"},
    {u"gwem", 19, UnitLoad, &AccountProfile::isGwem, false, u"gwem"},
    {u"rupa", 20, UnitLoad, &AccountProfile::isRupa, true, u"rupa"},
    {u"vost", 21, UnitLoad, &AccountProfile::isVost, true, u"vost"},
};

// isDorvek is listed although no code reaches it, so every row also checks that the dorvek flag
// stays off.
bool AccountProfile::*const kCustomerFlags[] = {
    &AccountProfile::isQuav, &AccountProfile::isForp, &AccountProfile::isBenk, &AccountProfile::isGort,
    &AccountProfile::isWadu, &AccountProfile::isPelv, &AccountProfile::isNirk, &AccountProfile::isVamo0,
    &AccountProfile::isLemo, &AccountProfile::isDape, &AccountProfile::isSorf, &AccountProfile::isGwem,
    &AccountProfile::isRupa, &AccountProfile::isVost, &AccountProfile::isTeql, &AccountProfile::isDorvek,
};

// Each UTF-16 unit is cut to one char. The result only labels assertion messages, so non-ASCII
// units matter only to that text.
std::string narrow(const char16_t* text) {
    std::string out;
    for (; *text; ++text) out += static_cast<char>(*text);
    return out;
}

TEST_F(AccountTest, EveryCodeResolvesToItsAccount) {
    for (const CodeCase& c : kCodes) {
        const std::string where = narrow(c.code);
        // -7 is no account id, so a success that left id unwritten would fail the next check.
        int32_t id = -7;
        ASSERT_TRUE(accountIdFromCode(c.code, id)) << where;
        EXPECT_EQ(id, c.id) << where;
        EXPECT_EQ(toAccountKey(c.code), c.id) << where;
        EXPECT_EQ(editionOfAccount(id), c.family) << where;

        // The profile is built from the resolved id, not the code, with englishUi false.
        const AccountProfile p = setUpFresh(id);
        EXPECT_EQ(p.editionFamily, c.family) << where;
        EXPECT_EQ(p.accountId, c.id) << where;
        EXPECT_EQ(p.isUnitLoad, c.family == UnitLoad) << where;
        EXPECT_EQ(p.isH7, c.family == H7) << where;
        EXPECT_EQ(p.isG7, c.family == G7) << where;
        EXPECT_EQ(p.isJ7, c.family == J7) << where;
        EXPECT_EQ(p.chineseUi, c.chinese) << where;
        // A flag is expected only when it is the row's own flag pointer; with a nullptr row no
        // pointer matches, so all must be false.
        for (bool AccountProfile::*flag : kCustomerFlags) {
            EXPECT_EQ(p.*flag, flag == c.flag) << where;
        }
        EXPECT_EQ(p.code, c.profileCode) << where;
    }
    // The count catches rows added to or dropped from the table.
    EXPECT_EQ(std::size(kCodes), 29u);
}

// Lookup ignores ASCII case. Surrounding spaces, the empty string, the fallback code "err",
// "dorvek" and a fullwidth first letter all fail and leave id untouched. toAccountKey gives 1 for
// each of them.
TEST_F(AccountTest, CodesAreFoldedAndUnknownCodesFail) {
    int32_t id = -7;
    EXPECT_TRUE(accountIdFromCode(u"QUAV", id));
    EXPECT_EQ(id, 7);
    EXPECT_TRUE(accountIdFromCode(u"Nirk", id));
    EXPECT_EQ(id, 13);
    EXPECT_TRUE(accountIdFromCode(u"TEQL", id));
    EXPECT_EQ(id, 4);
    for (const char16_t* unknown : {u"forpx", u"dorvek", u"", u" quav", u"quav ", u"err", u"ｑuav"}) {
        id = -7;
        EXPECT_FALSE(accountIdFromCode(unknown, id)) << narrow(unknown);
        EXPECT_EQ(id, -7);
        EXPECT_EQ(toAccountKey(unknown), 1);
    }
}

// Id 22 maps to G7, 5 to H7, and 6 and -1 to UnitLoad. An edition value outside the enum gets
// default account 1.
TEST_F(AccountTest, EditionsOfIdsAndDefaultAccounts) {
    EXPECT_EQ(editionOfAccount(22), G7);
    EXPECT_EQ(editionOfAccount(5), H7);
    EXPECT_EQ(editionOfAccount(6), UnitLoad);
    EXPECT_EQ(editionOfAccount(-1), UnitLoad);
    EXPECT_EQ(defaultAccountOfEdition(UnitLoad), 0);
    EXPECT_EQ(defaultAccountOfEdition(H7), 1);
    EXPECT_EQ(defaultAccountOfEdition(G7), 2);
    EXPECT_EQ(defaultAccountOfEdition(J7), 3);
    EXPECT_EQ(defaultAccountOfEdition(static_cast<EditionFamily>(9)), 1);
}

// A default profile carries H7 and id 1, but all four family booleans are false until setUp runs.
TEST_F(AccountTest, DefaultProfile) {
    const AccountProfile p;
    EXPECT_EQ(p.editionFamily, H7);
    EXPECT_EQ(p.accountId, 1);
    EXPECT_FALSE(p.isUnitLoad || p.isH7 || p.isG7 || p.isJ7 || p.chineseUi);
    EXPECT_TRUE(p.code.empty() && p.dataDir.empty() && p.workbooks.empty());
    EXPECT_EQ(p.articleSheet.sheet, 0);
}

// englishUi switches the language only for ids 1 and 2; 3 and 7 stay Chinese.
TEST_F(AccountTest, EnglishSiblingProgramsSwitchTheLanguageOfIds1And2Only) {
    EXPECT_FALSE(setUpFresh(1, true).chineseUi);
    EXPECT_FALSE(setUpFresh(2, true).chineseUi);
    EXPECT_TRUE(setUpFresh(3, true).chineseUi);
    EXPECT_TRUE(setUpFresh(7, true).chineseUi);
}

// Row 14 leaves chineseUi as it found it (true stays true), while row 18 sets it to false.
TEST_F(AccountTest, LanguageOfRowsThatLeaveIt) {
    EXPECT_FALSE(setUpFresh(18).chineseUi);
    AccountProfile p;
    p.chineseUi = true;
    p.setUp(14, false);
    EXPECT_TRUE(p.chineseUi);
    p = AccountProfile();
    p.chineseUi = true;
    p.setUp(18, false);
    EXPECT_FALSE(p.chineseUi);
}

// The quav title is built from displayName, so the test rebuilds it from the same field.
TEST_F(AccountTest, WindowTitles) {
    EXPECT_EQ(setUpFresh(1).title, u"Halvoran装箱-H7 v261019版 ");
    EXPECT_EQ(setUpFresh(1, true).title, u"Halvoran H7 v261019 ");
    EXPECT_EQ(setUpFresh(3).title, u"Halvoran打托 0.1.0.1");
    EXPECT_EQ(setUpFresh(4).title, u"Halvoran打托-TEQL版 0.2");
    EXPECT_EQ(setUpFresh(14).title, u"Halvoran  1.0.5.1");
    EXPECT_EQ(setUpFresh(18).title, u"Halvoran tolvermassin 0.1.0.1");
    const AccountProfile quav = setUpFresh(7);
    EXPECT_EQ(quav.title, u"Halvoran装箱-" + quav.displayName + u"版 5.4.6");
    EXPECT_FALSE(quav.englishName.empty());
}

// Ids 6, 99 and -3 have no row: they get code "err", UnitLoad, no customer flag, and a data folder
// named err under the override root.
TEST_F(AccountTest, IdsWithoutARowTakeTheFallback) {
    for (int32_t id : {6, 99, -3}) {
        const AccountProfile p = setUpFresh(id);
        EXPECT_EQ(p.code, u"err") << id;
        EXPECT_EQ(p.editionFamily, UnitLoad) << id;
        EXPECT_TRUE(p.isUnitLoad) << id;
        for (bool AccountProfile::*flag : kCustomerFlags) EXPECT_FALSE(p.*flag) << id;
        EXPECT_EQ(p.dataDir, u"/nonexistent-data-root/err/") << id;
    }
}

// Ids 0 to 21 are checked to make sure only 22 sets isDorvek.
TEST_F(AccountTest, DorvekIsReachedByItsIdOnly) {
    const AccountProfile p = setUpFresh(22);
    EXPECT_TRUE(p.isDorvek);
    EXPECT_TRUE(p.isG7 && p.isContainerEdition);
    EXPECT_EQ(p.code, u"dorvek");
    for (int32_t id = 0; id < 22; ++id) EXPECT_FALSE(setUpFresh(id).isDorvek) << id;
}

// H7 asks for weight and capacity columns, while J7 ids 3 and 4 ask for no optional column. quav
// and gort show how customer rows set the pallet columns and modes.
TEST_F(AccountTest, SwitchesDerivedFromTheAccount) {
    const AccountProfile h7 = setUpFresh(1);
    EXPECT_TRUE(h7.isContainerEdition && h7.needWeightColumn && h7.needCapacityColumn);
    EXPECT_FALSE(h7.needPalletHeightColumn || h7.needSplitColumns || h7.needPalletWeightColumn);
    EXPECT_FALSE(h7.checkShipmentPlanTemplate);

    for (int32_t id : {3, 4}) {
        const AccountProfile j7 = setUpFresh(id);
        EXPECT_FALSE(j7.isContainerEdition || j7.needWeightColumn || j7.needCapacityColumn ||
                     j7.needPalletHeightColumn || j7.needPalletWeightColumn || j7.needSplitColumns);
    }

    const AccountProfile quav = setUpFresh(7);
    EXPECT_TRUE(quav.footprintInset && quav.loadLengthTarget && quav.checkShipmentPlanTemplate);
    EXPECT_TRUE(quav.needWeightColumn && quav.needPalletHeightColumn && quav.needSplitColumns &&
                quav.needPalletWeightColumn);
    EXPECT_EQ(quav.artVolumeMode, 1);
    EXPECT_EQ(quav.artWeightMode, 1);
    EXPECT_FALSE(quav.qInventoryConstraint);

    const AccountProfile gort = setUpFresh(11);
    EXPECT_TRUE(gort.rcvTwinSharesRoutePoint);
    EXPECT_FALSE(gort.needWeightColumn || gort.needCapacityColumn || gort.needPalletWeightColumn);
    EXPECT_TRUE(gort.needPalletHeightColumn && gort.needSplitColumns);
    EXPECT_EQ(gort.artWeightMode, 1);
    EXPECT_FALSE(gort.footprintInset);

    EXPECT_TRUE(setUpFresh(15).loadLengthTarget);
    EXPECT_TRUE(setUpFresh(16).loadLengthTarget);
    EXPECT_FALSE(setUpFresh(17).checkShipmentPlanTemplate);  // sorf
    EXPECT_FALSE(setUpFresh(19).checkShipmentPlanTemplate);  // gwem
    EXPECT_TRUE(setUpFresh(8).plan2dSequenceNumbers);
    EXPECT_FALSE(setUpFresh(9).plan2dSequenceNumbers);
    EXPECT_EQ(setUpFresh(9).artVolumeMode, 0);
}

// setUp does not reset flags: after ids 7 then 8, both isQuav and isForp are set, while code
// follows the last call.
TEST_F(AccountTest, SetUpKeepsEarlierFlagsOnAProfileThatIsNotFresh) {
    AccountProfile p;
    p.setUp(7, false);
    p.setUp(8, false);
    EXPECT_TRUE(p.isQuav && p.isForp);
    EXPECT_EQ(p.code, u"forp");
}

// Size 17 is the 7 characters of "output " plus 10 of the day text.
TEST_F(AccountTest, WorkingFolders) {
    const AccountProfile p = setUpFresh(7);
    EXPECT_EQ(p.tmpDir, u"tmp/");
    EXPECT_EQ(p.memoryDir, u"memory/");
    EXPECT_EQ(p.outputDir, u"output " + dayTextYMD(today()));
    EXPECT_EQ(p.outputDir.size(), 17u);
}

// A root that ends in a separator is used as given; one without gets "/". The account code and "/"
// follow, so "C:\\roots\\" gives "C:\\roots\\quav/".
TEST_F(AccountTest, DataRootOverride) {
    struct Case {
        const char16_t* root;
        const char16_t* want;
    };
    const Case cases[] = {
        {u"/srv/roots/", u"/srv/roots/quav/"},
        {u"C:\\roots\\", u"C:\\roots\\quav/"},
        {u"/srv/roots", u"/srv/roots/quav/"},
    };
    for (const Case& c : cases) {
        setDataRootOverride(c.root);
        EXPECT_EQ(setUpFresh(7).dataDir, c.want);
    }
    clearDataRootOverride();
    EXPECT_TRUE(theDataRootOverride.empty());
}

// The data folder search runs relative to the working folder.
class DataFolderTest : public AccountTest {
protected:
    // The base SetUp runs first so it saves the override before it is cleared. The deep folder is
    // entered only after create_directories has made it. Being a derived member, it is left before
    // the base fixture restores the working folder.
    void SetUp() override {
        AccountTest::SetUp();
        clearDataRootOverride();
        std::filesystem::create_directories(folder / "a/b/c/d");
        deepFolder_.emplace(folder / "a/b/c/d");
    }

    TestFolder folder;

private:
    std::optional<WorkingFolderScope> deepFolder_;
};

// With no data folder found at any level, dataDir is the first candidate, relative to the current
// folder.
TEST_F(DataFolderTest, NoDataFolderGivesTheFirstCandidate) { EXPECT_EQ(setUpFresh(7).dataDir, u"data/quav/"); }

// The current folder is d, four levels below folder. The search tries d, then one, two and three
// levels up, and the nearest match wins. a/data is three up and gives "../../../data/quav/";
// c/data is one up and gives "../data/quav/".
TEST_F(DataFolderTest, SearchesUpToThreeLevelsAbove) {
    std::filesystem::create_directories(folder / "data/quav");  // four levels up: not searched
    EXPECT_EQ(setUpFresh(7).dataDir, u"data/quav/");
    std::filesystem::create_directories(folder / "a/data/quav");
    EXPECT_EQ(setUpFresh(7).dataDir, u"../../../data/quav/");
    std::filesystem::create_directories(folder / "a/b/c/data/quav");
    EXPECT_EQ(setUpFresh(7).dataDir, u"../data/quav/");
    std::filesystem::create_directories(folder / "a/b/c/d/data/quav");
    EXPECT_EQ(setUpFresh(7).dataDir, u"data/quav/");
}

// The name is matched without regard to case, and dataDir keeps the case found on disk, "Quav".
TEST_F(DataFolderTest, FindsAFolderWhoseNameDiffersInCase) {
    std::filesystem::create_directories(folder / "a/b/data/Quav");
    EXPECT_EQ(setUpFresh(7).dataDir, u"../../data/Quav/");
    // An exact name at the same level wins.
    std::filesystem::create_directories(folder / "a/b/data/quav");
    EXPECT_EQ(setUpFresh(7).dataDir, u"../../data/quav/");
}

// A dangling symlink counts as existing, so the link itself is checked, not its target. The empty
// path does not exist.
TEST(PathExists, AnyObjectCounts) {
    TestFolder folder;
    writeText(folder / "file.txt", "x");
    std::filesystem::create_symlink(folder / "missing", folder / "dangling");
    EXPECT_TRUE(pathExists(WStr((folder / "file.txt").u16string())));
    EXPECT_TRUE(pathExists(WStr(folder.path().u16string())));
    EXPECT_TRUE(pathExists(WStr((folder / "dangling").u16string())));
    EXPECT_FALSE(pathExists(WStr((folder / "missing").u16string())));
    EXPECT_FALSE(pathExists(u""));
}

// A profile starts with no selected masterdata file; set stores the path as given and clear
// removes it.
TEST(SelectedMasterdata, SetAndClear) {
    AccountProfile p;
    EXPECT_FALSE(p.hasSelectedMasterdataFile());
    p.setSelectedMasterdataFile(u"/x/md.xlsx");
    EXPECT_TRUE(p.hasSelectedMasterdataFile());
    EXPECT_EQ(p.selectedMasterdataFile, u"/x/md.xlsx");
    p.clearSelectedMasterdataFile();
    EXPECT_FALSE(p.hasSelectedMasterdataFile());
}

}  // namespace
