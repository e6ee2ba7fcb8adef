/*
 * Tests two memos built over interned master data. theEdMemo cooks an Ed for each interned id list
 * and hands back that same object on later requests. theD6Memo collects packed 64-bit entries for
 * the footprints held in theDMaster. Pieces are interned through theEMaster. The fixture's
 * destructor turns off the global cache-family accounting and empties it, so the counts one test
 * asserts cannot carry into the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/intern.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "solver/recipes/ed_memo.h"
#include "solver/stacks/d_master.h"

namespace {

using Ids = std::vector<uint32_t>;

class EdMemoTest : public MastersTest {
protected:
    // Every piece gets the same fourth and fifth arguments, so pieces differ only by size. With h
    // left at its default, two pieces differ by footprint alone.
    static uint32_t piece(int16_t l, int16_t w, int16_t h = 300) {
        return static_cast<uint32_t>(theEMaster.internPiece(l, w, h, 10000, 100000));
    }
    // theCacheFamilies is global state, so it is reset whenever a test ends, not only after tests
    // that enabled it.
    ~EdMemoTest() override {
        theCacheFamilies.enabled = false;
        theCacheFamilies.families.clear();
    }
};

TEST_F(EdMemoTest, CookedOncePerList) {
    // Accounting is enabled before the first cook so that the cook is recorded under the
    // "theEdMemo" family.
    theCacheFamilies.enabled = true;
    theCacheFamilies.families.clear();
    const uint32_t big = piece(1200, 800), small = piece(600, 400);
    const std::vector<uint32_t>* key = gic({big, small});
    Ed& first = theEdMemo.getOrCook(key);
    // A second request for the same key returns the same reference. Together with a memo size of 1
    // and a family count of 1, this shows the cook ran only once.
    EXPECT_EQ(&theEdMemo.getOrCook(key), &first);
    EXPECT_EQ(theEdMemo.size(), 1u);
    EXPECT_EQ(theCacheFamilies.families["theEdMemo"].count, 1);
    EXPECT_EQ(theCacheFamilies.families["theEdMemo"].samples.front(), gicKeyText(*key));

    ASSERT_EQ(first.jds->size(), 2u);
    // big covers itself only; small is covered by both.
    const uint32_t bigPos = first.jdPos[0], smallPos = first.jdPos[1];
    EXPECT_EQ(first.coverers[0], (Ids{bigPos}));
    EXPECT_EQ(first.coverersOf(small).size(), 2u);
    // Only index 0, the big piece, has exactly one coverer.
    EXPECT_EQ(first.singleCover, (Ids{0}));
    // The cover order: big, then small, each with one entry.
    EXPECT_EQ(first.coverChain, (std::vector<int32_t>{0, 1}));
    // jesByJd maps a footprint position back to the indices of the pieces that use it.
    EXPECT_EQ(first.jesByJd[smallPos], (Ids{1}));
    EXPECT_GT(theEdMemo.trackedBytes(), 24);
}

TEST_F(EdMemoTest, SharedFootprintsAndABrokenChain) {
    const uint32_t a = piece(1200, 800, 300), b = piece(1200, 800, 500), c = piece(600, 400);
    const Ed& shared = theEdMemo.getOrCook(gic({a, b}));
    // a and b share the 1200 x 800 footprint and differ only in height, so one footprint serves
    // both and both jdPos values are 0.
    EXPECT_EQ(shared.jds->size(), 1u);
    EXPECT_EQ(shared.jdPos, (Ids{0, 0}));
    EXPECT_EQ(shared.jesByJd, (std::vector<Ids>{{0, 1}}));
    // The first footprint of the cover order carries two entries: no chain.
    const Ed& broken = theEdMemo.getOrCook(gic({a, b, c}));
    EXPECT_TRUE(broken.coverChain.empty());
}

TEST_F(EdMemoTest, D6CompositesWithinTheFloorLimits) {
    // A 1000 x 800 unit: c along its length, i across, within 2650 across
    // and 17300 along.
    theDMaster.internForE(OrientedFootprint(1000, 800, OrientSet{3}));
    theD6Memo.cook();
    const size_t n = theD6Memo.entries.size();
    ASSERT_GT(n, 0u);
    // Each entry packs the D id in bits 0 to 28, the orientation in bits 29 to 31, x in bits 32 to
    // 47 and z in bits 48 to 63.
    for (uint64_t e : theD6Memo.entries) {
        const int16_t x = static_cast<int16_t>((e >> 32) & 0xFFFF);
        const int16_t z = static_cast<int16_t>(e >> 48);
        EXPECT_LE(x, kD6MaxAcross);
        EXPECT_LE(z, kD6MaxAlong);
        const D& d = theDMaster.get(static_cast<uint32_t>(e & 0x1FFFFFFF));
        EXPECT_EQ(d.fpX(static_cast<uint8_t>((e >> 29) & 7)), x);
    }
    // Entries are sorted by non-decreasing footprint area.
    for (size_t i = 1; i < n; ++i)
        EXPECT_LE(theDMaster.get(static_cast<uint32_t>(theD6Memo.entries[i - 1] & 0x1FFFFFFF)).area,
                  theDMaster.get(static_cast<uint32_t>(theD6Memo.entries[i] & 0x1FFFFFFF)).area);
    // Each entry is counted as 8 bytes.
    EXPECT_EQ(theD6Memo.trackedBytes(), static_cast<int32_t>(8 * n));

    const uint64_t footprints = theDMaster.count();
    // A cook with no new footprints adds nothing. After reset, a fresh cook rebuilds the same n
    // entries without interning any new footprints.
    theD6Memo.cook();  // nothing new
    EXPECT_EQ(theD6Memo.entries.size(), n);
    theD6Memo.reset();
    theD6Memo.cook();  // walks again and finds the composites that exist
    EXPECT_EQ(theD6Memo.entries.size(), n);
    EXPECT_EQ(theDMaster.count(), footprints);

    // A unit wider than 2650 mm in every orientation adds nothing.
    theDMaster.internForE(OrientedFootprint(2700, 2700, OrientSet{3}));
    theD6Memo.cook();
    EXPECT_EQ(theD6Memo.entries.size(), n);
}

}  // namespace
