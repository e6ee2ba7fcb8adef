/*
 * Checks container master data. One test sends a CtrRow's geometry check through valid, dimension,
 * clearance and no-room cases, and the other checks that ctrMasterSync, after a row's length
 * changes, rebuilds the CtrSpec master and clears the active template's spec and the DPP and front
 * caches while keeping the article master's row count. The second test sets global masters
 * directly and seeds the caches first, so that clearing them can be seen.
 */
#include "selftest/ctr_master_tests.h"

#include "load/ctr.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_row.h"
#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/flatten.h"
#include "solver/skeleton/global_resets.h"

void testCtrGeometryIssue() {
    CtrRow row;
    row.dzNose = 30;
    row.dxNose = 10;
    row.dyNose = 15;
    row.dzDoor = 40;
    row.clearanceZ = 100;
    row.clearanceX = 50;
    row.clearanceY = 20;
    // Issue codes as the messages give them: 0 valid, 1 bad dimension, 2 used up by clearance, 3
    // no room left. Length 170 equals clearance 100 plus nose 30 plus door 40, so nothing is left
    // and the code is 3. Height 35 equals clearance 20 plus nose height 15.
    const struct {
        Len length, width, height;
        int32_t issue;
        const char* message;
    } cases[] = {
        {1000, 500, 400, 0, "valid ctr geometry should pass"},
        {0, 500, 400, 1, "zero ctr length should be a dimension issue"},
        {100, 500, 400, 2, "ctr length equal to clearance should be a clearance issue"},
        {170, 500, 400, 3, "ctr length must leave space after clearance, nose, and door"},
        {1000, 70, 400, 3, "ctr width must leave space after clearance and nose corners"},
        {1000, 500, 35, 3, "ctr height must leave space after clearance and nose corner height"},
    };
    for (const auto& c : cases) unitTestCheck(row.geometryIssue(c.length, c.width, c.height) == c.issue, c.message);
    unitTestCheck(!row.qValidGeometry(170, 500, 400), "qValidGeometry should reject a nose/door issue");
}

void testCtrMasterSyncPreservesArtMaster() {
    CtrTemplateGuard guard;
    CtrRow row;
    row.jRow = 0;
    row.id = u"UT";
    row.lz = 12000;
    row.lx = 2400;
    row.ly = 2600;
    row.vol = 74880000000;
    row.wv = 26000000;
    theCtrMaster.rows.assign(1, row);
    theCtrMaster.count = 1;
    theCtrSpecMaster.rebuild();
    const int32_t n = theArtMaster.nArt;
    theCtrTemplate = Ctr(0, 26000000, 0);

    // Seeds the DPP memo and both front caches, so the later checks prove that the sync emptied
    // them.
    theDppMemo.findOrAddBase(0);
    theDFront.counts[0][0] = 1;
    theEFront.counts[0][0] = 1;
    unitTestCheck(theDppMemo.baseCount() > 0, "test should seed DPP memo before ctr sync");
    unitTestCheck(!theDFront.empty() && !theEFront.empty(), "test should seed front caches before ctr sync");

    CtrRow& r0 = theCtrMaster.rows[0];
    // Shortens the row from 12000 to 11900 and keeps vol consistent: 2600 times 2400 times 11900.
    // The first value 74880000000 is the same product for 12000.
    r0.lz = 11900;
    r0.vol = int64_t{r0.ly} * r0.lx * r0.lz;
    ctrMasterSync();

    unitTestCheck(theArtMaster.nArt == n, "ctrMasterSync should preserve ArtMaster rows");
    unitTestCheck(theCtrMaster.rows[0].jCtrSpec == 0, "ctrMasterSync should recook Ctr.jCtrSpec");
    unitTestCheck(theCtrSpecMaster.count == 1, "ctrMasterSync should rebuild CtrSpec count");
    unitTestCheck(theCtrSpecMaster.specs[0].lz == 11900, "ctrMasterSync should rebuild CtrSpec geometry");
    // The template was set with spec 0 above; -1 shows the sync dropped the active spec.
    unitTestCheck(theCtrTemplate.jCtrSpec == -1, "ctrMasterSync should clear active K7 CtrCap");
    unitTestCheck(theDppMemo.baseCount() == 0, "ctrMasterSync should clear DPP memo");
    unitTestCheck(theDFront.empty() && theEFront.empty(), "ctrMasterSync should clear CtrSpec front caches");
}
