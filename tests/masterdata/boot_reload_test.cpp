/*
 * Tests the routing and refusal rules that run before a masterdata workbook is read. A
 * "_mrwd_meta" manifest sheet in a unit-load workbook moves the article, container and receiver
 * sheet references in theAccountProfile, and a manifest with bad kind values or sheet names is
 * refused. Other tests cover the reader-mode text built from a manifest, the sheet-shape rules for
 * H7 and G7 workbooks, and the account and extension gates for loading a selected workbook.
 * writeBook makes the test workbooks and useUnitLoadWorkbook sets the profile by hand, so no full
 * boot runs. whatOf and frame let each refusal be compared as one string, and ManifestRouting
 * restores theAccountProfile after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/boot.h"
#include "platform/path_text.h"
#include "support/scoped_state.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

using Pairs = std::vector<std::pair<WStr, WStr>>;

// Only std::exception is caught; a normal return yields the sentinel text, so "nothing thrown" and
// "this message" compare in a single EXPECT_EQ.
std::string whatOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// A workbook of empty sheets with these names and, when pairs are given, a
// "_mrwd_meta" manifest sheet after them.
WStr writeBook(const std::filesystem::path& file, const std::vector<WStr>& sheets, const Pairs& manifest) {
    // Exl::createNew makes the first sheet; each further sheet is selected by name and gets an "x"
    // in its first cell.
    const WStr path = pathText(file);
    EXPECT_TRUE(Exl::createNew(path, sheets.front()));
    Exl book(ExlRef(path, 0));
    for (size_t i = 1; i < sheets.size(); ++i) {
        book.selectSheet(sheets[i]);
        book.setText(0, 0, u"x");
    }
    if (!manifest.empty()) {
        // Manifest layout: the title in the first cell, then one pair per row from the second row
        // on, key in the first column and value in the second; e.g. two pairs fill rows 2 and 3.
        book.selectSheet(u"_mrwd_meta");
        book.setText(0, 0, u"Mrwd File Manifest");
        for (size_t i = 0; i < manifest.size(); ++i) {
            book.setText(static_cast<int32_t>(i) + 1, 0, manifest[i].first);
            book.setText(static_cast<int32_t>(i) + 1, 1, manifest[i].second);
        }
    }
    EXPECT_TRUE(book.save());
    return path;
}

// The three kind pairs come first and the extra pairs follow in their given order, as the
// reader-mode text below prints them.
Pairs unitLoadKind(Pairs more) {
    Pairs p = {{u"FileKind", u"Masterdata"}, {u"CargoKind", u"VAMO"}, {u"PackingModel", u"UnitLoad"}};
    p.insert(p.end(), more.begin(), more.end());
    return p;
}

// An English vamo0 profile whose masterdata workbook is the path.
void useUnitLoadWorkbook(const WStr& path) {
    // A fresh profile, so no field of an earlier case survives. The references start at sheets 0,
    // 1 and 9, which the routing tests expect to be either replaced or left exactly as they are.
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(0, false);
    theAccountProfile.chineseUi = false;
    theAccountProfile.masterdataPath = path;
    theAccountProfile.articleSheet = ExlRef(path, 0);
    theAccountProfile.containerSheet = ExlRef(path, 1);
    theAccountProfile.receiverSheet = ExlRef(path, 9);
}

// The two-line text a refusal carries, e.g. frame(u"m.xlsx", "x") is "Failed to read masterdata
// workbook: x\nFile: m.xlsx, 表1".
std::string frame(const WStr& path, const std::string& detail) {
    return "Failed to read masterdata workbook: " + detail + "\nFile: " + wstrToUtf8(path) + ", 表1";
}

// Each test gets its own folder, and the ScopedRestore puts theAccountProfile back however the
// test ends.
class ManifestRouting : public testing::Test {
protected:
    TestFolder folder_;
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
};

}  // namespace

// A leading "Notes" sheet and a shuffled order make the expected indexes 3, 2 and 1 prove the
// lookup goes by name and not by position.
TEST_F(ManifestRouting, RolesFindSheetsByExactNameWhereverTheyAre) {
    const WStr path = writeBook(folder_ / "m.xlsx", {u"Notes", u"收货方", u"集装箱", u"产品表"},
                                unitLoadKind({{u"ArticlesSheet", u"产品表"}, {u"ContainersSheet", u"集装箱"}}));
    useUnitLoadWorkbook(path);
    EXPECT_TRUE(Boot::applyMasterdataManifest());
    // No ReceiversSheet key: the sheet named exactly 收货方.
    EXPECT_EQ(theAccountProfile.articleSheet, ExlRef(path, 3));
    EXPECT_EQ(theAccountProfile.containerSheet, ExlRef(path, 2));
    EXPECT_EQ(theAccountProfile.receiverSheet, ExlRef(path, 1));
}

TEST_F(ManifestRouting, RefusalsNameTheRoleAndTheSheet) {
    const struct {
        const char* name;
        std::vector<WStr> sheets;
        Pairs manifest;
        std::string detail;
    } cases[] = {
        {"no sheet named 收货方 (a longer name does not count)",
         {u"产品表", u"集装箱", u"收货方表"},
         unitLoadKind({{u"ArticlesSheet", u"产品表"}, {u"ContainersSheet", u"集装箱"}}),
         "_mrwd_meta ReceiversSheet points to missing sheet: 收货方"},
        {"a name that differs in letter case",
         {u"Products", u"集装箱", u"收货方"},
         unitLoadKind({{u"ArticlesSheet", u"products"}}),
         "_mrwd_meta ArticlesSheet points to missing sheet: products"},
        {"a G7 manifest in a unit-load account",
         {u"货物Cargo", u"集装箱Container"},
         {{u"FileKind", u"Masterdata"}, {u"CargoKind", u"G7"}, {u"PackingModel", u"LooseCargo"}},
         "_mrwd_meta does not describe an VAMO unit-load masterdata workbook."},
        {"kind values are case-sensitive",
         {u"产品表", u"集装箱", u"收货方"},
         {{u"FileKind", u"masterdata"}, {u"CargoKind", u"VAMO"}, {u"PackingModel", u"UnitLoad"}},
         "_mrwd_meta does not describe an VAMO unit-load masterdata workbook."},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case writes its own file (r0.xlsx, r1.xlsx, ...), so no case reads a workbook left
        // by another.
        const WStr path = writeBook(folder_ / ("r" + std::to_string(n++) + ".xlsx"), c.sheets, c.manifest);
        useUnitLoadWorkbook(path);
        // A copy taken before the call, so the comparison after a refusal catches any reference
        // that was changed before the throw.
        const AccountProfile before = theAccountProfile;
        EXPECT_EQ(whatOf([] { Boot::applyMasterdataManifest(); }), frame(path, c.detail)) << c.name;
        EXPECT_EQ(theAccountProfile, before) << c.name << ": a refused routing changes no reference";
    }
}

// Three ways to get a false return with the profile untouched: a workbook with no manifest sheet,
// a path with no file, and a valid unit-load manifest in a profile flagged H7 instead of
// unit-load.
TEST_F(ManifestRouting, NothingChangesWithoutAManifestOrOutsideTheUnitLoadFamily) {
    const WStr plain = writeBook(folder_ / "plain.xlsx", {u"产品表", u"集装箱", u"收货方"}, {});
    useUnitLoadWorkbook(plain);
    AccountProfile before = theAccountProfile;
    EXPECT_FALSE(Boot::applyMasterdataManifest());
    EXPECT_EQ(theAccountProfile, before);

    // A file that does not exist counts as "no manifest" and is not an error.
    useUnitLoadWorkbook(pathText(folder_ / "missing.xlsx"));
    before = theAccountProfile;
    EXPECT_FALSE(Boot::applyMasterdataManifest());
    EXPECT_EQ(theAccountProfile, before);

    const WStr routed = writeBook(folder_ / "routed.xlsx", {u"a", u"产品表", u"集装箱", u"收货方"}, unitLoadKind({}));
    useUnitLoadWorkbook(routed);
    theAccountProfile.isUnitLoad = false;
    theAccountProfile.isH7 = true;
    before = theAccountProfile;
    EXPECT_FALSE(Boot::applyMasterdataManifest());
    EXPECT_EQ(theAccountProfile, before);
}

// Per the cases, a missing manifest gives LegacyFallback. Otherwise the three kind values are
// printed, and a VAMO unit-load manifest also prints ArticlesSheet and ContainersSheet, with an
// empty value when the key is absent, and ReceiversSheet only when that key is present.
TEST(MasterdataReaderMode, TextsForEachKindOfWorkbook) {
    const struct {
        const char* name;
        bool found;
        Pairs pairs;
        const char16_t* text;
    } cases[] = {
        {"no manifest", false, {}, u"Masterdata reader mode: LegacyFallback"},
        {"H7",
         true,
         {{u"FileKind", u"Masterdata"}, {u"CargoKind", u"H7"}, {u"PackingModel", u"UnitLoad"},
          {u"CargosSheet", u"cargos"}},
         u"Masterdata reader mode: Manifest, FileKind=Masterdata, CargoKind=H7, PackingModel=UnitLoad"},
        {"G7",
         true,
         {{u"FileKind", u"Masterdata"}, {u"CargoKind", u"G7"}, {u"PackingModel", u"LooseCargo"}},
         u"Masterdata reader mode: Manifest, FileKind=Masterdata, CargoKind=G7, PackingModel=LooseCargo"},
        {"unit-load without receivers: raw values, empty ones too",
         true,
         unitLoadKind({{u"ContainersSheet", u"集装箱"}}),
         u"Masterdata reader mode: Manifest, FileKind=Masterdata, CargoKind=VAMO, PackingModel=UnitLoad, "
         u"ArticlesSheet=, ContainersSheet=集装箱"},
        {"unit-load with receivers",
         true,
         unitLoadKind({{u"ArticlesSheet", u"A"}, {u"ContainersSheet", u"C"}, {u"ReceiversSheet", u"R"}}),
         u"Masterdata reader mode: Manifest, FileKind=Masterdata, CargoKind=VAMO, PackingModel=UnitLoad, "
         u"ArticlesSheet=A, ContainersSheet=C, ReceiversSheet=R"},
    };
    for (const auto& c : cases) {
        WorkbookManifest m;
        m.found = c.found;
        m.pairs = c.pairs;
        EXPECT_EQ(masterdataReaderModeText(m), c.text) << c.name;
    }
}

// Bytes that are not a zip give found false and no pairs instead of a throw.
TEST(ReadWorkbookManifest, UnreadableWorkbookIsNotFound) {
    TestFolder folder;
    writeText(folder / "x.xlsx", "not a zip");
    const WorkbookManifest m = readWorkbookManifest(pathText(folder / "x.xlsx"));
    EXPECT_FALSE(m.found);
    EXPECT_TRUE(m.pairs.empty());
}

// H7 shape per the cases: the first two sheets must be exactly "cargos" and "containers", and a
// fourth sheet or a missing second one fails the count. A third sheet of another name than
// _mrwd_meta passes in the last case.
TEST_F(ManifestRouting, SelectedWorkbookShapeRules) {
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(1, true);  // H7, English
    const WStr good = writeBook(folder_ / "good.xlsx", {u"cargos", u"containers"}, {{u"FileKind", u"Masterdata"}});
    EXPECT_EQ(whatOf([&] { Boot::requireH7MasterdataShape(good); }), "(nothing thrown)");
    const struct {
        std::vector<WStr> sheets;
        std::string detail;
    } cases[] = {
        {{u"cargos", u"containers", u"_mrwd_meta", u"notes"},
         "must contain two data sheets, cargos and containers, with optional _mrwd_meta metadata sheet."},
        {{u"cargos"}, "must contain two data sheets, cargos and containers, with optional _mrwd_meta metadata sheet."},
        {{u"Cargos", u"containers"}, "first two sheets must be named cargos and containers."},
        {{u"cargos", u"containers", u"_qx5_meta"}, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        const WStr path = writeBook(folder_ / ("h" + std::to_string(n++) + ".xlsx"), c.sheets, {});
        EXPECT_EQ(whatOf([&] { Boot::requireH7MasterdataShape(path); }),
                  c.detail.empty() ? "(nothing thrown)" : frame(path, c.detail));
    }
    // The G7 rule acts only in its own family.
    EXPECT_EQ(whatOf([&] { Boot::requireG7MasterdataShape(good); }), "(nothing thrown)");
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(2, true);
    EXPECT_EQ(whatOf([&] { Boot::requireG7MasterdataShape(good); }),
              frame(good, "first two sheets must be named 货物Cargo and 集装箱Container."));
}

// Account 3 is refused before the path is looked at, so a missing .xls file gets the edition text
// and not a file or extension text, and no selected file is recorded.
TEST_F(ManifestRouting, EditionGateComesBeforeThePathAndTheExtensionRule) {
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(3, false);  // j7
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(whatOf([] { Boot::loadSelectedMasterdata(u"no/such/file.xls"); }),
              "Loading a selected masterdata.xlsx file is currently supported for H7/G7/VAMO pilot accounts only.");
    EXPECT_FALSE(theAccountProfile.hasSelectedMasterdataFile());

    // Only the last path component counts, and its extension must be ".xlsx" all lower or all
    // upper case: "m.Xlsx", "m.xls", "m" and a directory named "a.xlsx" are all refused.
    const struct {
        const char16_t* path;
        bool accepted;
    } cases[] = {
        {u"a/m.xlsx", true}, {u"a/m.XLSX", true}, {u"a/m.Xlsx", false}, {u"a/m.xls", false},
        {u"a/m", false},     {u"a.xlsx/m", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(whatOf([&] { Boot::requireXlsxMasterdata(c.path); }),
                  c.accepted ? "(nothing thrown)" : "Masterdata file must be an .xlsx workbook: " + wstrToUtf8(c.path))
            << wstrToUtf8(c.path);
    }
}

// Account 11 gets its own refusal from checkSelectedMasterdata, whose text names the
// multi-workbook case.
TEST_F(ManifestRouting, OnlyFivePilotUnitLoadAccountsLoadASelectedWorkbook) {
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(11, false);  // gort
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(whatOf([] { Boot::checkSelectedMasterdata(u"x/masterdata.xlsx"); }),
              "Loading a selected masterdata workbook is not enabled for this account yet. Multi-workbook masterdata "
              "accounts such as GORT need dedicated design and tests first.");
}
