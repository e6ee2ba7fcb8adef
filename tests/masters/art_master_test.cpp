#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/intern.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "masters/tt_master.h"
#include "solver/recipes/box_type.h"

namespace {

using Ids = std::vector<uint32_t>;

class ArtMasterTest : public MastersTest {
protected:
    static int32_t add(const WStr& name, int16_t h = 300) {
        return theArtMaster.addCatalogArt(name, 600, 400, h, 15000, 100000);
    }
    static const std::vector<uint32_t>& jac(int32_t tab, bool a = true, bool b = true,
                                            const std::vector<uint32_t>* must = nullptr) {
        return *theArtMaster.effectiveJac(JacScope{tab, static_cast<uint8_t>(a), static_cast<uint8_t>(b), must});
    }
};

TEST_F(ArtMasterTest, EmptyMasterAndKeys) {
    ArtMaster& m = theArtMaster;
    EXPECT_EQ(m.findByName(u"sofa"), 0);  // the size of the name list
    EXPECT_EQ(m.findCatalogByName(u"sofa"), -1);
    EXPECT_EQ(m.findByArtNo(5), -1);
    EXPECT_EQ(m.nextKey(), 1);

    Art a, b, c;
    a.nArtKey = 3;
    b.nArtKey = 7;
    m.append(a);
    m.append(b);
    m.append(c);  // unset key
    EXPECT_EQ(m.nextKey(), 8);
}

TEST_F(ArtMasterTest, CatalogRowsKeepTheirIndexes) {
    const int32_t sofa = add(u"sofa");
    const int32_t bed = add(u"bed");
    EXPECT_EQ(sofa, 0);
    EXPECT_EQ(bed, 1);
    ArtMaster& m = theArtMaster;
    EXPECT_EQ(m.at(bed).nArtKey, m.at(sofa).nArtKey + 1);
    EXPECT_EQ(m.nArt, 2);
    EXPECT_EQ(m.jer[1], m.at(bed).je);
    EXPECT_EQ(m.ncpOfJa, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(m.zeroCounts, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(theEMaster.at(m.at(sofa).je).jas, (std::vector<int32_t>{0, 1}));  // both the same piece
    EXPECT_EQ(m.findByName(u"bed"), bed);
    EXPECT_EQ(m.findCatalogByName(u"sofa"), sofa);
    EXPECT_EQ(*m.mJac, (Ids{0, 1}));
    const Art& row = m.at(sofa);
    EXPECT_EQ(row.fullNameCn, u"sofa");
    EXPECT_EQ(row.altName, u"sofa");
    EXPECT_EQ(theTMaster.at(static_cast<uint32_t>(row.jt)).l, 1000);
    EXPECT_EQ(row.gWeight(0), 15000);
    EXPECT_EQ(row.gVolWt(), VolWt(int64_t{600} * 400 * 300, 15000));
}

TEST_F(ArtMasterTest, ScopedLookupsAndTabRows) {
    ArtMaster& m = theArtMaster;
    const int32_t sofa = add(u"sofa");
    const int32_t bed = add(u"bed");
    const int32_t key = m.at(sofa).nArtKey;
    EXPECT_EQ(m.findByNameIdScoped(key, 0), sofa);
    EXPECT_EQ(m.findByNameIdScoped(key, 5), sofa);  // no tab row: the catalog row
    EXPECT_EQ(m.findByNameIdScoped(-1, 5), -1);
    EXPECT_EQ(m.findByNameIdScoped(kArtUnset, 0), -1);

    // Two edits in one tab reuse one what-if row, re-bound each time.
    const int32_t w1 = m.mutateWhatIfE(sofa, 5, 600, 400, 350, 15000, 100000);
    const int32_t firstJe = m.at(w1).je;
    const int32_t w2 = m.mutateWhatIfE(sofa, 5, 600, 400, 380, 15000, 100000);
    EXPECT_EQ(w1, w2);
    EXPECT_EQ(m.nArt, 3);
    EXPECT_TRUE(theEMaster.at(firstJe).jas.empty());
    EXPECT_EQ(theEMaster.at(m.at(w2).je).jas, (std::vector<int32_t>{w2}));
    EXPECT_EQ(m.findByNameInTab(u"sofa", 5), w2);
    EXPECT_EQ(m.findByNameInTab(u"sofa", 6), sofa);
    EXPECT_EQ(m.findByName(u"sofa"), sofa);
    EXPECT_EQ(m.at(w2).baseJaOf(), sofa);
    EXPECT_TRUE(m.isActivelyMapped(w2));
    EXPECT_FALSE(m.isCurrentCatalogRow(w2));
    // Tab 5 sees its own row in place of the catalog row; tab 6 the catalog.
    EXPECT_EQ(jac(5), (Ids{static_cast<uint32_t>(w2), static_cast<uint32_t>(bed)}));
    EXPECT_EQ(jac(6), (Ids{static_cast<uint32_t>(sofa), static_cast<uint32_t>(bed)}));
    EXPECT_EQ(jac(0, true, true, gic({7})), (Ids{0, 1, 7}));

    // A what-if row made from a what-if row of another tab keeps the first
    // catalog row as its base.
    const int32_t other = m.tabRowFor(w2, 9);
    EXPECT_EQ(m.at(other).baseJa, sofa);

    // Reverting unmaps the row once; it then counts as an orphan.
    EXPECT_TRUE(m.revertTabRow(w2));
    EXPECT_FALSE(m.revertTabRow(w2));
    const ArtRowCounters counters = m.rowCounters();
    EXPECT_EQ(counters.whatIfRows, 2u);
    EXPECT_EQ(counters.orphanWhatIfRows, 1u);
}

TEST_F(ArtMasterTest, CatalogEditsAndPromotion) {
    ArtMaster& m = theArtMaster;
    const int32_t sofa = add(u"sofa");
    EXPECT_FALSE(m.mutateCatalogE(sofa, 600, 400, 300, 15000, 100000));  // unchanged
    EXPECT_EQ(m.nArt, 1);
    EXPECT_TRUE(m.mutateCatalogE(sofa, 600, 400, 320, 15000, 100000));
    EXPECT_EQ(m.findCatalogByName(u"sofa"), sofa);
    EXPECT_EQ(gArtEy(m.at(sofa)).height, 320);

    // An explicit zero weight is a change; the same call again is not.
    EXPECT_TRUE(m.mutateCatalogT(sofa, 600, 400, 320, 0, true, true));
    EXPECT_EQ(m.at(sofa).qWtGiven, 1);
    EXPECT_FALSE(m.mutateCatalogT(sofa, 600, 400, 320, 0, true, true));

    const int32_t whatIf = m.mutateWhatIfE(sofa, 2, 600, 400, 500, 15000, 100000);
    EXPECT_TRUE(m.promoteE(whatIf));
    EXPECT_EQ(gArtEy(m.at(sofa)).height, 500);
    EXPECT_FALSE(m.promoteE(whatIf));  // no longer different
    EXPECT_FALSE(m.promoteE(sofa));    // a catalog row has no base
}

TEST_F(ArtMasterTest, SavedCopiesAndSoftDeletion) {
    ArtMaster& m = theArtMaster;
    const int32_t sofa = add(u"sofa");
    // A name the catalog does not know, in the unit-load family, keeps the
    // saved row's own key and is its own base.
    Art saved = m.at(sofa);
    saved.setName(u"old chair");
    saved.nArtKey = 41;
    saved.nArtNo = 12345678;
    const int32_t copy = m.addSavedCopy(saved, 3);
    EXPECT_EQ(m.at(copy).nArtKey, 41);
    EXPECT_EQ(m.at(copy).nArtNo, 12345678);
    EXPECT_EQ(m.at(copy).baseJaOf(), copy);
    EXPECT_EQ(m.findByNameInTab(u"old chair", 3), copy);
    // The tab-local row without a catalog row comes after the catalog rows.
    EXPECT_EQ(jac(3), (Ids{static_cast<uint32_t>(sofa), static_cast<uint32_t>(copy)}));
    EXPECT_EQ(jac(4), (Ids{static_cast<uint32_t>(sofa)}));

    EXPECT_TRUE(m.softDelete(sofa));
    EXPECT_EQ(m.findCatalogByName(u"sofa"), -1);
    EXPECT_EQ(m.findByArtNo(m.at(sofa).nArtNo), -1);
    EXPECT_EQ(m.findByName(u"sofa"), static_cast<int32_t>(m.artNames.size()));
    EXPECT_TRUE(jac(0).empty());
    EXPECT_EQ(m.at(sofa).ja, sofa);  // the row keeps its index
}

TEST_F(ArtMasterTest, SavedRowsIntoTabRowsAndOrphanedEntries) {
    ArtMaster& m = theArtMaster;
    const int32_t sofa = add(u"sofa");
    const int32_t key = m.at(sofa).nArtKey;
    // A saved row overwrites the tab's row but keeps its identity.
    Art saved = m.at(sofa);
    saved.name.clear();
    saved.codeText = u"40110317";
    saved.nArtKey = 99;
    saved.qDeleted = 1;
    saved.je = theEMaster.internPiece(610, 400, 300, 15000, 100000);
    const int32_t row = m.copyIntoTabRow(sofa, 4, saved);
    EXPECT_EQ(m.at(row).nArtKey, key);
    EXPECT_EQ(m.at(row).baseJa, sofa);
    EXPECT_EQ(m.at(row).name, u"40110317");  // an empty name takes the code
    EXPECT_EQ(m.at(row).qDeleted, 0);
    EXPECT_EQ(m.at(row).je, saved.je);
    EXPECT_EQ(theEMaster.at(saved.je).jas, (std::vector<int32_t>{row}));

    // The first piece is still the catalog row's: no orphaned entry. After the
    // catalog moves to a third piece, the first has no live row.
    EXPECT_EQ(m.rowCounters().orphanERows, 0u);
    const int32_t first = m.at(sofa).je;
    EXPECT_TRUE(m.mutateCatalogE(sofa, 620, 400, 300, 15000, 100000));
    EXPECT_TRUE(theEMaster.at(first).jas.empty());
    EXPECT_EQ(m.rowCounters().orphanERows, 1u);
    EXPECT_EQ(m.rowCounters().eRows, 3u);
}

TEST_F(ArtMasterTest, BoxTypeEditsOfG7Rows) {
    useAccount(u"g7");
    ArtMaster& m = theArtMaster;
    const int32_t chair = m.addWhatIfArt(u"chair", 1000, 560, 580, 18000, true, true);
    const int32_t tabRow = m.addWithBoxType(chair, 2, 1000, 560, 600, 18000, true, true);
    EXPECT_NE(tabRow, chair);
    EXPECT_EQ(theTMaster.at(static_cast<uint32_t>(m.at(tabRow).jt)).h, 600);
    EXPECT_TRUE(m.promoteT(tabRow));
    EXPECT_EQ(m.at(chair).jt, m.at(tabRow).jt);
    EXPECT_FALSE(m.promoteT(tabRow));

    // A saved cargo of a name the tab already has takes over its box type.
    Art saved = m.at(chair);
    saved.jt = static_cast<int32_t>(theTMaster.internSize(900, 500, 500, OrientSet{63}));
    saved.qWtGiven = 0;
    EXPECT_EQ(m.addSavedCopyT(saved, 2), tabRow);
    EXPECT_EQ(m.at(tabRow).jt, saved.jt);
    Art stranger = saved;
    stranger.setName(u"stool");
    const int32_t added = m.addSavedCopyT(stranger, 2);
    EXPECT_EQ(m.at(added).nArtNo, kArtUnset);
    EXPECT_EQ(m.at(added).nArtKey, m.at(chair).nArtKey + 1);
    EXPECT_TRUE(m.isActivelyMapped(added));
}

TEST_F(ArtMasterTest, CatalogFiltersOfForp) {
    useAccount(u"forp");
    ArtMaster& m = theArtMaster;
    const int32_t a = add(u"a");
    const int32_t b = add(u"b");
    m.at(a).qSetA = 1;
    m.at(b).qSetB = 1;
    EXPECT_EQ(jac(0, true, true), (Ids{0, 1}));
    EXPECT_EQ(jac(0, true, false), (Ids{0}));
    EXPECT_EQ(jac(0, false, true), (Ids{1}));
    EXPECT_TRUE(jac(0, false, false).empty());
    EXPECT_EQ(jac(0, false, false, gic({1})), (Ids{1}));
}

TEST_F(ArtMasterTest, G7RowsHaveBoxTypesOnly) {
    useAccount(u"g7");
    ArtMaster& m = theArtMaster;
    const int32_t light = m.addWhatIfArt(u"lamp", 400, 400, 1650, 0, true, false);
    EXPECT_EQ(m.qwt, 0);
    EXPECT_EQ(m.at(light).je, -1);
    EXPECT_EQ(m.ncpOfJa[0], 1);
    EXPECT_EQ(m.nqOfJa[0], 1);
    EXPECT_EQ(gArtNcp(m.at(light)), 1);
    const int32_t zero = m.addWhatIfArt(u"chair", 1000, 560, 580, 0, true, true);  // a weight of 0, given
    EXPECT_EQ(m.qwt, 1);
    EXPECT_NE(m.at(zero).jt, m.at(light).jt);
    EXPECT_EQ(theEMaster.count(), 0);  // no unit entry, no jas list touched
}

TEST_F(ArtMasterTest, J7KeepsItsCatalogListWithoutNewRows) {
    useAccount(u"j7");
    ArtMaster& m = theArtMaster;
    add(u"chair");
    const std::vector<uint32_t>* first = m.mJac;
    EXPECT_EQ(*first, (Ids{0}));
    m.refresh();
    EXPECT_EQ(m.mJac, first);
}

TEST_F(ArtMasterTest, CompactionCheck) {
    struct Case {
        uint32_t eRows, orphans, baseline;
        bool orphan, growth;
    };
    const Case cases[] = {
        {5000, 0, 0, false, false},   // no baseline, no growth trigger
        {227, 0, 100, false, false},  // 127 above
        {228, 0, 100, false, true},   // 128 above
        {1128, 0, 1000, false, false},  // less than 25 %
        {1250, 0, 1000, false, true},
        {10, 64, 0, true, false},
    };
    for (const Case& c : cases) {
        const CompactionCheck check = compactionCheck(ArtRowCounters{0, 0, c.eRows, c.orphans}, c.baseline);
        EXPECT_EQ(check.orphanTrigger != 0, c.orphan) << c.eRows << " " << c.baseline;
        EXPECT_EQ(check.growthTrigger != 0, c.growth) << c.eRows << " " << c.baseline;
        EXPECT_EQ(check.request != 0, c.orphan || c.growth);
    }
}

TEST_F(ArtMasterTest, TypeRecordsGroupArticlesThatPackAlike) {
    ArtMaster& m = theArtMaster;
    add(u"a");
    add(u"b");  // the same piece as a
    const int32_t c = add(u"c");
    m.at(c).nCount = 2;
    theTTMaster.syncArts();
    EXPECT_EQ(theTTMaster.recs.size(), 2u);
    EXPECT_EQ(theTTMaster.recs[0].jas, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(m.jttOfJa, (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(m.at(c).jtt, 1);
    EXPECT_EQ(theTTMaster.volNetOfJtt[0], int64_t{600} * 400 * 300);
    EXPECT_EQ(theTTMaster.weightList({1, 0}), (std::vector<int32_t>{15000, 15000}));
    theTTMaster.syncArts();  // nothing new
    EXPECT_EQ(theTTMaster.recs.size(), 2u);
    theTTMaster.reset();
    m.at(0).jtt = -1;
    theTTMaster.syncArts();
    EXPECT_EQ(m.at(0).jtt, 0);
    EXPECT_EQ(theTTMaster.nSynced, 3);
}

}  // namespace
