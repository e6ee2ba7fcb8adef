/*
 * Tests the volume and weight of articles built on one unit of 1000 x 800 x 633 mm³ net and 592 g.
 * volumeForQty scales the net volume by quantity over pieces per unit. artListVolWt sums a list of
 * article quantities and takes order-given volume and weight only while the account profile's
 * switches are on, and only the quav and gort accounts turn those switches on. In the G7 family a
 * box type's volume counts per piece.
 */
#include <gtest/gtest.h>

#include "config/account_profile.h"
#include "core/id_count.h"
#include "core/orientation.h"
#include "masters/art_master.h"
#include "masters/art_quantities.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "solver/recipes/box_type.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"

namespace {

class ArtVolume : public MastersTest {
protected:
    // A unit of ncp pieces, 1000 x 800, 778 high on a 145 mm base: net
    // 1000 x 800 x 633 mm³, 592 g.
    int32_t addArt(int32_t ncp) {
        const int32_t je = theEMaster.intern(ncp, 778, 592, 1184, 145, 20,
                                             OrientedFootprint(1000, 800, kUprightOrients, 0), u"1", {});
        theUeMaster.cook();
        Art a;
        // ja is the next index; the key is 100 + ja and the name is "A" followed by the character
        // u'0' + ja.
        a.ja = static_cast<int32_t>(theArtMaster.arts.size());
        a.nArtKey = 100 + a.ja;
        a.setCatalogEntry(u"A" + std::u16string(1, static_cast<char16_t>(u'0' + a.ja)), je);
        theArtMaster.append(a);
        theArtMaster.refresh();
        return a.ja;
    }
};

// 1000 * 800 * 633 = 506,400,000 mm³.
constexpr int64_t kNet = 1000LL * 800 * 633;

TEST_F(ArtVolume, VolumeForAQuantityDividesByThePiecesPerUnit) {
    const int32_t ja = addArt(10);
    const Art& a = theArtMaster.at(ja);
    EXPECT_EQ(a.volumeForQty(10), kNet);
    // 25 pieces at 10 per unit: kNet * 25 / 10 = 1,266,000,000; multiplying first keeps the
    // division exact.
    EXPECT_EQ(a.volumeForQty(25), kNet * 25 / 10);
    EXPECT_EQ(a.volumeForQty(0), 0);
}

TEST_F(ArtVolume, ListVolumeTakesOrderGivenValuesOnlyWhileTheSwitchesAreOn) {
    const int32_t ja = addArt(10);
    const int32_t jb = addArt(4);
    // Only ja gets order-given figures, 5000 mm³ and 7 g, each with its flag set; jb has none.
    theArtMaster.at(ja).volOwn = 5000;
    theArtMaster.at(ja).qVolOwn = 1;
    theArtMaster.at(ja).wtOwn = 7;
    theArtMaster.at(ja).qWtOwn = 1;
    const JnVec list = {{static_cast<uint32_t>(ja), 3}, {static_cast<uint32_t>(jb), 2}};
    theAccountProfile.qOrderNetVol = 0;
    theAccountProfile.qOrderGroWei = 0;
    // With both switches off each listed quantity counts kNet and 592 g, so 3 + 2 gives 5 * kNet
    // and 5 * 592.
    EXPECT_EQ(artListVolWt(list), VolWt(5 * kNet, 5 * 592));
    theAccountProfile.qOrderNetVol = 1;
    // The volume switch swaps in ja's 3 * 5000, while jb keeps 2 * kNet and the weight is
    // unchanged.
    EXPECT_EQ(artListVolWt(list), VolWt(3 * 5000 + 2 * kNet, 5 * 592));
    theAccountProfile.qOrderGroWei = 1;
    EXPECT_EQ(artListVolWt(list), VolWt(3 * 5000 + 2 * kNet, 3 * 7 + 2 * 592));
}

TEST_F(ArtVolume, TheSwitchesAreOnForQuavAndGortOnly) {
    for (const char16_t* code : {u"quav", u"gort", u"vamo0", u"forp", u"h7"}) {
        useAccount(code);
        const bool on = std::u16string(code) == u"quav" || std::u16string(code) == u"gort";
        EXPECT_EQ(theAccountProfile.qOrderNetVol, on ? 1 : 0);
        EXPECT_EQ(theAccountProfile.qOrderGroWei, on ? 1 : 0);
    }
}

TEST_F(ArtVolume, InTheG7FamilyTheBoxTypeVolumeCountsPerPiece) {
    useAccount(u"g7");
    const int32_t ja = theArtMaster.addWhatIfArt(u"BOX", 600, 400, 300, 5000, false, true);
    // 3 * 600 * 400 * 300 = 216,000,000 mm³.
    EXPECT_EQ(theArtMaster.at(ja).volumeForQty(3), 3LL * 600 * 400 * 300);
}

}  // namespace
