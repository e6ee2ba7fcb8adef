// The self-tests of saved articles and of the H7 and G7 master data sheets
// run as the program runs them, and leave no file of theirs behind.
#include "selftest/masterdata_edition_tests.h"
#include "selftest/saved_art_version_tests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "masters/masters_fixture.h"
#include "support/scoped_state.h"
#include "support/self_test_run.h"
#include "workbook/test_folder.h"
#include "support/source_dir.h"

namespace {

// Each call gives a filter, a group and the self-tests expected to pass for it in that order; the
// "ArtVersionReport" and "UseSavedArtsForDiff" filters each expect an H7 test followed by a G7
// one.
TEST(SavedArtVersionSelfTests, TheShipmentTestsPass) {
    expectSelfTestsPassInOrder(u"ShipmentArtFieldDiffE", "Shipment", {"ShipmentArtFieldDiffE"});
    expectSelfTestsPassInOrder(u"ShipmentArtVersionCompatibility", "Shipment", {"ShipmentArtVersionCompatibility"});
    expectSelfTestsPassInOrder(u"ArtVersionReport", "Shipment",
                               {"H7ShipmentArtVersionReport", "G7ShipmentArtVersionReport"});
    expectSelfTestsPassInOrder(u"UseSavedArtsForDiff", "Shipment", {"H7UseSavedArtsForDiff", "G7UseSavedArtsForDiff"});
    expectSelfTestsPassInOrder(u"H7SavedArtsE6RoundTrip", "Shipment", {"H7SavedArtsE6RoundTrip"});
}

// The H7 sheet tests run under the "Masterdata" group and the G7 ones under "G7".
TEST(SavedArtVersionSelfTests, TheMasterdataSheetTestsPass) {
    expectSelfTestsPassInOrder(u"H7EnglishMasterdataReadsLikeChinese", "Masterdata",
                               {"H7EnglishMasterdataReadsLikeChinese"});
    expectSelfTestsPassInOrder(u"H7MasterdataSaveE6SkipsWhatIfRows", "Masterdata", {"H7MasterdataSaveE6SkipsWhatIfRows"});
    expectSelfTestsPassInOrder(u"G7WeightFlagScansAllRows", "G7", {"G7WeightFlagScansAllRows"});
    expectSelfTestsPassInOrder(u"G7CatalogSavePreservesWeightColumnShape", "G7",
                               {"G7CatalogSavePreservesWeightColumnShape"});
}

// The legacy fixture lies below the project's tests/fixtures folder.
TEST(SavedArtVersionSelfTests, TheLegacyMillimetreTestFindsItsFixture) {
    namespace fs = std::filesystem;
    MastersScope masters;
    ScopedRestore<Settings> settings(theSettings);
    TestFolder folder;
    // The links put the project's data and tests/fixtures folders under the test folder, which
    // becomes the working folder before the body runs.
    fs::create_directory_symlink(fs::path(VUZI_SOURCE_DIR) / "data", folder / "data");
    // The tests folder must exist as a real folder, since creating a directory symlink does not
    // create its parent folders.
    fs::create_directories(folder / "tests");
    fs::create_directory_symlink(fs::path(VUZI_SOURCE_DIR) / "tests" / "fixtures", folder / "tests" / "fixtures");
    WorkingFolderScope cwd(folder.path());
    EXPECT_NO_THROW(testH7LegacyMmGoldenParity());
    // The body must put the unit switch back itself: the ScopedRestore above acts only when this
    // test ends.
    EXPECT_FALSE(theSettings.ui.qUseInches.value) << "the settings come back";
}

TEST(SavedArtVersionSelfTests, WorkbooksAndFoldersAreRemoved) {
    MastersScope masters;
    ScopedRestore<Settings> settings(theSettings);
    TestFolder folder;
    WorkingFolderScope cwd(folder.path());
    // The eight bodies run one after another in the same working folder.
    for (auto* test : {testH7SavedArtsE6RoundTrip, testH7ShipmentArtVersionReport, testG7ShipmentArtVersionReport,
                       testH7UseSavedArtsForDiff, testG7UseSavedArtsForDiff, testH7MasterdataSaveE6SkipsWhatIfRows,
                       testG7WeightFlagScansAllRows, testG7CatalogSavePreservesWeightColumnShape})
        test();
    // Box-type recipes cooked under the default settings go to the recipe
    // cache, the working folder here; the tests' own workbooks and folders
    // are gone.
    std::string left;
    // Only folders and .xlsx files are counted, so the recipe cache's files may stay while any
    // workbook or folder a body left is named.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        if (entry.is_directory() || entry.path().extension() == ".xlsx") left += entry.path().filename().string() + " ";
    EXPECT_EQ(left, "");
}

TEST(SavedArtVersionSelfTests, G7WeightTestsPutTheProfileBack) {
    MastersScope masters;
    TestFolder folder;
    WorkingFolderScope cwd(folder.path());
    // With the quav account in place, the two G7 bodies must hand back that profile and not leave
    // the G7 one set.
    MastersScope::useAccount(u"quav");
    testG7WeightFlagScansAllRows();
    testG7CatalogSavePreservesWeightColumnShape();
    EXPECT_TRUE(theAccountProfile.isQuav);
    EXPECT_FALSE(theAccountProfile.isG7);
}

}  // namespace
