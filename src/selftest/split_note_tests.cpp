/*
 * Runs the gort split-note self-test against masters built in memory. It sets a GORT unit-load
 * profile, empties every master and memo the test touches, interns one E of two sub-units and adds
 * one article bound to it. It then checks three outputs in turn: the article's saved split text,
 * the extra section count extrasByJa gives for a load of two half units, and the rows of
 * splitUnitNotes. ProfileAndSettingsScope copies the profile and settings when it is made and
 * writes them back in its destructor, so they come back even when a check throws.
 */
#include "selftest/split_note_tests.h"

#include <array>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/geometry.h"
#include "drawing/load_figures.h"
#include "load/ctr_load.h"
#include "load/load_checks.h"
#include "load/ua.h"
#include "masters/art_master.h"
#include "masters/dd_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/b_memo.h"
#include "solver/recipes/box_type.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

// Puts the account profile and the settings back when the test ends.
class ProfileAndSettingsScope {
public:
    // The copies are taken at construction; the destructor assigns them back both on normal return
    // and during unwinding from a failed check.
    ProfileAndSettingsScope() : profile_(theAccountProfile), settings_(theSettings) {}
    ~ProfileAndSettingsScope() {
        theAccountProfile = profile_;
        theSettings = settings_;
    }
    // Copying is deleted so that no second object can write the same saved state back again.
    ProfileAndSettingsScope(const ProfileAndSettingsScope&) = delete;
    ProfileAndSettingsScope& operator=(const ProfileAndSettingsScope&) = delete;

private:
    AccountProfile profile_;
    Settings settings_;
};

}  // namespace

void testGortHalfSplitNotes() {
    ProfileAndSettingsScope scope;
    // Starts from a default profile so that no flag set by an earlier test carries over; only the
    // four flags below are set.
    theAccountProfile = AccountProfile();
    theAccountProfile.chineseUi = true;
    theAccountProfile.isUnitLoad = true;
    theAccountProfile.isGort = true;
    theAccountProfile.needSplitColumns = true;
    theSettings = Settings();

    // Every master and memo is emptied first, so the article appended below is the only one and is
    // read back at index 0.
    theTMaster.clear();
    theDMaster.reset();
    theDDMaster.clear();
    theEyMaster.clear();
    theEMaster.clear();
    theUeMaster.reset();
    theArtMaster.clear();
    theEpMemo.reset();
    theEqMemo.reset();
    theBMemo.reset();
    setTestContainer40H(2350, 12000, 2600);

    // Eight pieces a unit: a half of one step (4 pieces, 515 high) and the
    // whole of two (957 high).
    const OrientedFootprint footprint(1267, 866, OrientSet(3), 0);
    // The two sub-units follow the comment above, 515 high for the half and 957 for the whole; the
    // returned index je is what the article's catalog entry binds to.
    const int32_t je = theEMaster.intern(8, 957, 9, 1000, 0, 0, footprint, WStr(),
                                         {EySubUnit{515, 5, 1}, EySubUnit{957, 9, 2}});
    // The unit master is cooked after the E exists and before its units are read through
    // jueByVariant.
    theUeMaster.cook();

    Art art;
    art.ja = 0;
    art.setCatalogEntry(u"60616726", je);
    art.nArtNo = 60616726;
    art.nArtKey = 60616726;
    art.codeText = u"60616726";
    art.fullNameCn = u"海81玻白AU";
    art.shortName = u"海81玻白AU";
    art.altName = u"海81玻白AU";
    art.fullNameEn = WStr();
    theArtMaster.append(art);
    // refresh runs after append and before at(0) and unitSplitText are read.
    theArtMaster.refresh();

    // Two equal halves must be saved as "1 + 1", not as a split plus a whole.
    unitTestCheck(theArtMaster.at(0).unitSplitText() == u"1 + 1",
                  "GORT equal-half split should save split+split, not split+whole");

    // Variant 1 of the E is taken as the half unit; it is marked complete and left unbound with
    // row index -1.
    Ua half(static_cast<uint32_t>(theEMaster.at(je).jueByVariant.at(1)));
    half.qComplete = 1;
    half.ja = 0;
    half.iSection = 0;
    half.setRowIndexUnbound(-1);

    CtrLoad load;
    // Blocks 0 and 1 each hold one copy of the half unit, so the load holds two halves of article
    // 0.
    for (uint32_t id : {0u, 1u}) {
        Ba ba;
        ba.iib = id;
        ba.layout.uas.push_back(half);
        load.baMap.emplace(id, ba);
    }

    // The map is keyed by ja; a missing entry counts as 0, and exactly 1 is expected for ja 0.
    const JnMap extras = extrasByJa(load);
    const auto extra = extras.find(0);
    unitTestCheck((extra == extras.end() ? 0 : extra->second) == 1,
                  "GORT two half unit-loads should open the split instruction section");

    // Each row holds three texts: article number with name, a count, and package counts; "4+4" is
    // the two halves of four pieces each from the unit's eight.
    const std::vector<std::array<WStr, 3>> rows = load.splitUnitNotes();
    unitTestCheck(rows.size() == 1, "GORT equal-half split should write one split instruction row");
    unitTestCheck(rows[0][0] == u"60616726 海81玻白AU", "GORT split instruction art text changed");
    unitTestCheck(rows[0][1] == u"1 x", "GORT equal-half split instruction count changed");
    unitTestCheck(rows[0][2] == u"4+4", "GORT equal-half split instruction package counts changed");
}
