/*
 * Tests the master-data self-test checks: the article key rules, the catalog-scoped article
 * lookup, the workbook meta reader, and the checks that boot an account. Each check reports
 * failure by throwing a runtime_error, read back through runtimeErrorText, so an empty text means
 * a pass. The boot tests build a data root in the fixture's folder_ and point setDataRootOverride
 * at it, so the account's master data comes from files the test controls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "platform/path_text.h"
#include "selftest/masterdata_checks.h"
#include "support/boot_scope.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"
#include "workbook/zip/zip_archive.h"
#include "support/thrown_text.h"
#include "support/source_dir.h"

namespace fs = std::filesystem;

namespace {

// Builds an article with ja, name, number and key set and every other field default; the cases
// pass kArtUnset where a number or key is missing.
Art art(int32_t ja, const char16_t* name, int32_t number, int32_t key) {
    Art a;
    a.ja = ja;
    a.name = name;
    a.nArtNo = number;
    a.nArtKey = key;
    return a;
}

// Mirror rows run expectArtNoMirrorKeys: two rows, numbers assigned, each key equal to its number.
// The other rows run expectGeneratedArtKeys: two rows, keys assigned and unique, numbers left
// unset. Each failing row breaks one rule, so its sentence names that rule.
TEST(ExpectArtKeys, EachFailureGivesItsSentence) {
    struct Case {
        bool mirror;
        std::vector<Art> articles;
        const char* sentence;  // "" when the check passes
    } const cases[] = {
        {true, {art(0, u"A", 7, 7), art(1, u"B", 8, 8)}, ""},
        {true, {art(0, u"A", 7, 7), art(1, u"B", 8, 8), art(2, u"C", 9, 9)}, "nArtNo mirror import should load two rows"},
        {true, {art(0, u"A", kArtUnset, 7), art(1, u"B", 8, 8)}, "legacy nArtNo should be assigned"},
        {true, {art(0, u"A", 7, 7), art(1, u"B", 8, 9)}, "nArtKey should mirror nArtNo for artno editions"},
        {false, {art(0, u"A", kArtUnset, 3), art(1, u"B", kArtUnset, 4)}, ""},
        {false, {art(0, u"A", kArtUnset, 3)}, "generated-key import should load two rows"},
        {false, {art(0, u"A", kArtUnset, kArtUnset), art(1, u"B", kArtUnset, 4)}, "generated nArtKey should be assigned"},
        {false, {art(0, u"A", 5, 3), art(1, u"B", kArtUnset, 4)}, "non-VAMO import should not synthesize legacy nArtNo"},
        {false, {art(0, u"A", kArtUnset, 3), art(1, u"B", kArtUnset, 3)}, "generated nArtKey should be unique"},
    };
    for (const Case& c : cases) {
        const std::string got = runtimeErrorText([&] {
            if (c.mirror)
                expectArtNoMirrorKeys(c.articles);
            else
                expectGeneratedArtKeys(c.articles);
        });
        // runtimeErrorText gives "" when nothing is thrown, which is what the passing rows expect.
        EXPECT_EQ(got, c.sentence);
    }
}

TEST(ExpectCatalogScopedArtLookups, AnArticleWithoutNumberSkipsOnlyTheNumberLookup) {
    ScopedRestore<ArtMaster> master(theArtMaster);
    // The check loads the articles into theArtMaster, hence the guard, and both are present
    // afterwards. Chair has no number, so only its number lookup is skipped.
    EXPECT_EQ(runtimeErrorText([] { expectCatalogScopedArtLookups({art(0, u"Chair", kArtUnset, 11), art(1, u"Table", 42, 12)}); }),
              "");
    EXPECT_EQ(theArtMaster.arts.size(), 2u);
    // A second article under the first one's key is not what the catalog key finds.
    EXPECT_EQ(runtimeErrorText([] { expectCatalogScopedArtLookups({art(0, u"Chair", kArtUnset, 11), art(1, u"Table", 42, 11)}); }),
              "catalog scoped id lookup should resolve imported art");
}

TEST(ExpectWorkbookMetaValue, EmptyExpectedTextPassesWhereNothingIsRead) {
    TestFolder folder;
    writeText(folder / "not_a_workbook.xlsx", "plain text");
    const WStr path = pathText(folder / "not_a_workbook.xlsx");
    // A file that is not a zip workbook yields no value. An empty expected value passes there, and
    // a non-empty one fails with the caller's sentence.
    EXPECT_EQ(runtimeErrorText([&] { expectWorkbookMetaValue(path, u"FileKind", u"", "should be empty"); }), "");
    EXPECT_EQ(runtimeErrorText([&] { expectWorkbookMetaValue(path, u"FileKind", u"Masterdata", "the kind is missing"); }),
              "the kind is missing");
    const WStr sample = utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/vamo0/masterdata.xlsx");
    // A key missing from a real workbook also reads as empty.
    EXPECT_EQ(runtimeErrorText([&] { expectWorkbookMetaValue(sample, u"NoSuchKey", u"", "should be empty"); }), "");
    // The comparison is case-sensitive: "masterdata" does not match the stored "Masterdata".
    EXPECT_EQ(runtimeErrorText([&] { expectWorkbookMetaValue(sample, u"FileKind", u"masterdata", "case counts"); }),
              "case counts");
    EXPECT_EQ(runtimeErrorText([&] { expectWorkbookMetaValue(sample, u"FileKind", u"Masterdata", "no"); }), "");
}

class MasterdataChecksBoot : public BootScopeTest {};

// The check catches nothing: a boot that cannot read its master data reaches
// the test with the boot's own error, which names the missing workbook.
TEST_F(MasterdataChecksBoot, ABootThatThrowsReachesTheTestWithItsOwnError) {
    // A data folder (named "data", as the built-in templates expect) without the account.
    fs::create_directories(folder_.path() / "data");
    setDataRootOverride(pathText(folder_.path() / "data"));
    const std::string what = runtimeErrorText([] { expectCommittedMasterdataBoot(7, "QUAV", false); });
    // The lowercase path "quav/..." appears, while the uppercase code passed in does not. So the
    // text comes from the boot, not from a sentence the check builds.
    EXPECT_NE(what.find("quav/masterdata.xlsx"), std::string::npos) << what;
    EXPECT_EQ(what.find("QUAV"), std::string::npos) << what;
}

TEST_F(MasterdataChecksBoot, TheManifestSheetIsLookedForOnlyWhenAskedAndTheWorkbookStays) {
    const fs::path root = folder_.path() / "data";
    fs::create_directories(root / "quav");
    const fs::path book = root / "quav" / "masterdata.xlsx";
    {
        // The committed quav master data with its manifest sheet renamed.
        ZipArchive source;
        WStr error;
        ASSERT_TRUE(zipOpenFile(source, fs::path(VUZI_SOURCE_DIR) / "data" / "quav" / "masterdata.xlsx", error));
        std::string workbook;
        ASSERT_TRUE(zipReadPartText(source, "xl/workbook.xml", workbook, error));
        const size_t at = workbook.find("name=\"_mrwd_meta\"");
        ASSERT_NE(at, std::string::npos);
        // 17 is the length of name="_mrwd_meta", so only that attribute is replaced, and the
        // workbook no longer has a sheet of that name.
        workbook.replace(at, 17, "name=\"notes\"");
        // Writes the patched copy into the account folder with only xl/workbook.xml replaced; the
        // committed file stays as it is.
        ASSERT_TRUE(xlsxPatchCopy(source, book, {{"xl/workbook.xml", workbook}}, {}, error));
    }
    // The bytes are read before both boots and compared after them, so neither call may rewrite
    // the workbook.
    const std::string before = readText(book);
    setDataRootOverride(pathText(root));
    // With the flag false, the renamed sheet goes unnoticed; only with true is the sheet looked
    // for.
    EXPECT_EQ(runtimeErrorText([] { expectCommittedMasterdataBoot(7, "QUAV", false); }), "");
    EXPECT_EQ(runtimeErrorText([] { expectCommittedMasterdataBoot(7, "QUAV", true); }),
              "QUAV seed masterdata should include mrwd metadata sheet");
    EXPECT_EQ(readText(book), before);
}

TEST_F(MasterdataChecksBoot, SaveAsOutsideThePilotGateIsRefusedAndLeavesNoFolder) {
    // Counts scratch folders in the system temp folder whose names start with this prefix.
    // Comparing the count before and after shows the refused call left none behind.
    const auto leftovers = [] {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
            n += e.path().filename().string().rfind("qx5_vamo_customer_masterdata_save_as_GORT_", 0) == 0 ? 1 : 0;
        return n;
    };
    const size_t before = leftovers();
    // Account 11 with code GORT is outside the pilot gate, so the check throws this sentence.
    EXPECT_EQ(runtimeErrorText([] { expectCustomerMasterdataSaveAs(11, "GORT"); }),
              "GORT should be enabled by the single-workbook VAMO masterdata pilot gate");
    EXPECT_EQ(leftovers(), before);
}

}  // namespace
