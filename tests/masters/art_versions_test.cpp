/*
 * Tests how article master data saved in a shipment file is compared with the current catalog and
 * written back into a tab, through a fake reader that serves gSaved for the path shipment.xlsx and
 * counts its calls. artVersionReport reads the saved articles and builds entries with the
 * diffHeights callback. A saved article whose name has no catalog row is reported as missing
 * current masterdata, and one with no name gets no entry. applySavedBoxTypes (G7) and
 * applySavedUnits (H7) read the file again and add tab-local rows. The last test checks how the
 * field-change helpers format zero and equal values.
 */
#include <gtest/gtest.h>

#include "masters/art_versions.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "masters/masters_fixture.h"
#include "solver/recipes/box_type.h"
#include "solver/stacks/d_master.h"

namespace {

// The saved articles the fake reader hands out, and how often it was asked.
std::vector<Art> gSaved;
// Set to false to make every read fail, whatever the path.
bool gReadable = true;
// Counts every call, failed ones included, so a test can prove the file was never opened.
int gReads = 0;

// Fails and leaves out untouched for any path but shipment.xlsx or while gReadable is false; the
// third argument is ignored.
bool readSaved(const WStr& path, std::vector<Art>& out, int32_t) {
    ++gReads;
    if (!gReadable || path != u"shipment.xlsx") return false;
    out = gSaved;
    return true;
}

// Differences of the box type's height, or of the unit's height.
WStr diffHeights(const Art& saved, const Art& current) {
    WStr text;
    // Box-type heights are compared only when both sides have a box type and the saved side has no
    // unit; a saved article with a unit is compared by the unit height below instead.
    if (saved.jt >= 0 && current.jt >= 0 && saved.je < 0)
        appendFieldChangeI16(text, u"h", theTMaster.at(static_cast<uint32_t>(saved.jt)).h,
                             theTMaster.at(static_cast<uint32_t>(current.jt)).h);
    // For the H7 sofa this yields "h: saved=850, current=900".
    if (saved.je >= 0 && current.je >= 0)
        appendFieldChangeI16(text, u"h", gEEy(theEMaster.at(saved.je)).height, gEEy(theEMaster.at(current.je)).height);
    return text;
}

class ArtVersionsTest : public MastersTest {
protected:
    // The reader's state lives in namespace globals shared by every test, so it is reset before
    // each one.
    void SetUp() override {
        gSaved.clear();
        gReadable = true;
        gReads = 0;
    }
    // A G7 cargo as the shipment saved it: the catalog row's copy with
    // another box type.
    static Art savedCargo(int32_t ja, int16_t h) {
        // The copy keeps the catalog row's name and figures; only jt is replaced, so
        // savedCargo(chair, 600) differs from the 580 high chair in height alone.
        Art a = theArtMaster.at(ja);
        a.jt = static_cast<int32_t>(theTMaster.internSize(1000, 560, h, OrientSet{3}));
        return a;
    }
};

TEST_F(ArtVersionsTest, EqualArticlesGiveAnEmptyReport) {
    useAccount(u"g7");
    const int32_t chair = theArtMaster.addWhatIfArt(u"chair", 1000, 560, 580, 18000, true, true);
    gSaved = {theArtMaster.at(chair)};
    const ArtVersionReport report = artVersionReport(u"shipment.xlsx", readSaved, diffHeights);
    EXPECT_EQ(report.anyDifference, 0);
    EXPECT_TRUE(report.entries.empty());
    // An empty report leaves nothing to apply, so this returns false.
    EXPECT_FALSE(applySavedBoxTypes(u"shipment.xlsx", report, 2, readSaved));
}

TEST_F(ArtVersionsTest, DifferingAndMissingCargoAreReportedAndAppliedToTheTab) {
    useAccount(u"g7");
    const int32_t chair = theArtMaster.addWhatIfArt(u"chair", 1000, 560, 580, 18000, true, true);
    theArtMaster.at(chair).fullNameEn = u"Oak chair";
    Art stool = savedCargo(chair, 450);
    stool.setName(u"stool");
    Art unnamed = stool;
    unnamed.name.clear();
    // Three saved rows: the chair at 600 against 580 in the catalog, a stool the catalog lacks,
    // and a nameless copy of the stool that must produce no entry.
    gSaved = {savedCargo(chair, 600), stool, unnamed};

    const ArtVersionReport report = artVersionReport(u"shipment.xlsx", readSaved, diffHeights);
    EXPECT_EQ(report.anyDifference, 1);
    ASSERT_EQ(report.entries.size(), 2u);
    EXPECT_EQ(report.entries[0].savedName, u"chair");
    EXPECT_EQ(report.entries[0].currentName, u"Oak chair");
    EXPECT_EQ(report.entries[0].differs, 1);
    EXPECT_EQ(report.entries[0].difference, u"h: saved=600, current=580");
    EXPECT_EQ(report.entries[1].savedName, u"stool");
    EXPECT_EQ(report.entries[1].currentName, u"");
    EXPECT_EQ(report.entries[1].difference, u"missing current masterdata");

    EXPECT_FALSE(applySavedBoxTypes(u"shipment.xlsx", report, 0, readSaved));  // never tab 0
    const size_t before = theArtMaster.arts.size();
    ASSERT_TRUE(applySavedBoxTypes(u"shipment.xlsx", report, 3, readSaved));
    ASSERT_EQ(theArtMaster.arts.size(), before + 2);  // the chair's tab row and the stool's copy
    // The tab row is a new article, not the catalog chair.
    const int32_t tabChair = theArtMaster.findByNameInTab(u"chair", 3);
    ASSERT_NE(tabChair, chair);
    EXPECT_EQ(theTMaster.at(static_cast<uint32_t>(theArtMaster.at(tabChair).jt)).h, 600);
    EXPECT_EQ(theArtMaster.at(tabChair).qWtGiven, 1);  // the saved cargo's weight was given
    EXPECT_EQ(theTMaster.at(static_cast<uint32_t>(theArtMaster.at(chair).jt)).h, 580);  // the catalog keeps its own
    const int32_t tabStool = theArtMaster.findByNameInTab(u"stool", 3);
    ASSERT_GE(tabStool, 0);
    EXPECT_EQ(theArtMaster.at(tabStool).qTabLocal, 1);
    // The stool exists only tab-locally; the catalog is not extended.
    EXPECT_EQ(theArtMaster.findCatalogByName(u"stool"), -1);
}

// The report lists both the chair and the desk, but if the file no longer holds every reported
// article on the second read, nothing is applied, not even the chair.
TEST_F(ArtVersionsTest, TheFallbackAppliesAllOrNothing) {
    useAccount(u"g7");
    const int32_t chair = theArtMaster.addWhatIfArt(u"chair", 1000, 560, 580, 18000, true, true);
    const int32_t desk = theArtMaster.addWhatIfArt(u"desk", 1200, 600, 150, 30000, false, true);
    Art savedDesk = theArtMaster.at(desk);
    savedDesk.jt = static_cast<int32_t>(theTMaster.internSize(1200, 600, 160, OrientSet{63}));
    gSaved = {savedCargo(chair, 600), savedDesk};
    const ArtVersionReport report = artVersionReport(u"shipment.xlsx", readSaved, diffHeights);
    ASSERT_EQ(report.entries.size(), 2u);

    // The apply step reads the file again rather than using the report's copies, so this change is
    // seen.
    gSaved = {savedCargo(chair, 600)};  // the desk vanished from the file
    const size_t before = theArtMaster.arts.size();
    EXPECT_FALSE(applySavedBoxTypes(u"shipment.xlsx", report, 2, readSaved));
    EXPECT_EQ(theArtMaster.arts.size(), before);
    // With an unreadable file the apply step fails and a fresh report has no entries.
    gReadable = false;
    EXPECT_FALSE(applySavedBoxTypes(u"shipment.xlsx", report, 2, readSaved));
    EXPECT_TRUE(artVersionReport(u"shipment.xlsx", readSaved, diffHeights).entries.empty());
}

TEST_F(ArtVersionsTest, H7UnitsBindTheTabRowToTheSavedPiece) {
    useAccount(u"h7");
    const int32_t sofa = theArtMaster.addCatalogArt(u"sofa", 2100, 950, 900, 55000, 80000);
    Art saved = theArtMaster.at(sofa);
    saved.je = theEMaster.internPiece(2100, 950, 850, 52000, 70000);
    gSaved = {saved};
    const ArtVersionReport report = artVersionReport(u"shipment.xlsx", readSaved, diffHeights);
    ASSERT_EQ(report.entries.size(), 1u);
    EXPECT_EQ(report.entries[0].difference, u"h: saved=850, current=900");
    // The box-type path refuses an H7 report; only applySavedUnits writes it.
    EXPECT_FALSE(applySavedBoxTypes(u"shipment.xlsx", report, 2, readSaved));  // the G7 fallback
    ASSERT_TRUE(applySavedUnits(u"shipment.xlsx", report, 2, readSaved));
    const int32_t tabSofa = theArtMaster.findByNameInTab(u"sofa", 2);
    ASSERT_NE(tabSofa, sofa);
    const Ey& ey = gEEy(theEMaster.at(theArtMaster.at(tabSofa).je));
    EXPECT_EQ(ey.height, 850);
    EXPECT_EQ(ey.weight, 52000);
    EXPECT_EQ(ey.capacity, 70000);
    // The catalog sofa keeps its own unit height of 900.
    EXPECT_EQ(gEEy(theEMaster.at(theArtMaster.at(sofa).je)).height, 900);
}

TEST_F(ArtVersionsTest, OtherEditionsGetNoReport) {
    useAccount(u"vamo0");
    theArtMaster.addCatalogArt(u"sofa", 2100, 950, 900, 55000, 80000);
    gSaved = {};
    EXPECT_TRUE(artVersionReport(u"shipment.xlsx", readSaved, diffHeights).entries.empty());
    // Under this account the report is empty without the reader being called at all.
    EXPECT_EQ(gReads, 0);
}

TEST(FieldChange, ZeroIsTextInSixteenBitsAndEmptyInThirtyTwo) {
    WStr text;
    // The 16-bit helper prints a zero as "0".
    appendFieldChangeI16(text, u"h", 0, 5);
    EXPECT_EQ(text, u"h: saved=0, current=5");
    // The 32-bit helper prints a zero as an empty value, and a second change is joined with "; ".
    appendFieldChangeInt(text, u"weight", 0, 5000);
    EXPECT_EQ(text, u"h: saved=0, current=5; weight: saved=, current=5000");
    // Equal values append nothing.
    appendFieldChangeInt(text, u"weight", 7, 7);
    EXPECT_EQ(text, u"h: saved=0, current=5; weight: saved=, current=5000");
}

}  // namespace
