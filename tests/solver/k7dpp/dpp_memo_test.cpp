/*
 * Tests the DPP memo in the DppWorld fixture. The first tests cover the pure helpers, which pack
 * per-id counts into bytes, add an annotation into a memo key and pick an entry's smallest depth.
 * The rest cover slotFor, which cooks a frontier for a root and a JnList on first request and
 * returns a DppRef of base, list and entry indices. Cooking is counted through the cookDpp family
 * of theCacheFamilies, which each test switches on only around the call it means to count. The
 * later tests check the area budget, the eight-id limit, count capping, reset, base paging and
 * that every traced solution replays onto a valid floor.
 */
#include "solver/k7dpp/dpp_memo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "dpp_fixture.h"
#include "solver/k7dpp/dpp_trace.h"
#include "solver/k7dpp/k7_lookups.h"

namespace {

// Each count takes one byte, lowest byte first, so (3, 1, 2) packs to 0x020103. A count above 255
// is held at 255 instead of carrying into the next byte, as the 256 and 1000 cases show. Eight
// counts fill all 64 bits.
TEST(DppPackCounts, OneByteEachNeverWrapping) {
    struct Case {
        const char* name;
        std::vector<int32_t> counts;
        uint64_t packed;
    };
    const std::vector<Case> cases = {
        {"(3, 1, 2)", {3, 1, 2}, 0x020103},
        {"empty", {}, 0},
        {"255 stays", {255, 1}, 0x01FF},
        {"256 held to 255, the next byte untouched", {256, 1}, 0x01FF},
        {"1000 held to 255", {1, 1000}, 0xFF01},
        {"eight counts", {1, 2, 3, 4, 5, 6, 7, 8}, 0x0807060504030201},
    };
    for (const Case& c : cases) EXPECT_EQ(packCounts(c.counts), c.packed) << c.name;
}

// Each case adds an annotation byte into the key's byte at position w. Door units (low six bits)
// saturate at 63 and nose units (top two bits) at 3, each on its own: 0x41 plus 0x42 gives nose 2,
// door 3, so 0x83. No sum carries into the neighbouring byte.
TEST(DppMemoKey, AnnotationSumsSaturateByPart) {
    struct Case {
        const char* name;
        uint64_t key;
        int w;
        uint8_t annotation;
        uint64_t expected;
    };
    // n2 sets bits at 60 and above, outside every byte under test, and each expected key keeps it
    // unchanged.
    const uint64_t n2 = uint64_t{2} << 60;
    const std::vector<Case> cases = {
        {"plain sum", n2 | 0x0302, 0, 4, n2 | 0x0306},
        {"door units held to 63", n2 | 0x003C, 0, 10, n2 | 0x003F},
        {"door overflow never reaches the nose bits", n2 | 0x0000 | 63, 0, 63, n2 | 63},
        {"nose units held to 3", n2 | (0xC0 << 8), 1, 64, n2 | (0xC0 << 8)},
        {"nose and door add apart", n2 | (0x41 << 8), 1, 0x42, n2 | (0x83 << 8)},
        {"no carry into the next position", n2 | 0x01FF, 0, 0xFF, n2 | 0x01FF},
    };
    for (const Case& c : cases) EXPECT_EQ(addMemoKeyByte(c.key, c.w, c.annotation), c.expected) << c.name;
}

// The depth a cooked frontier needs at least: the smallest of its solutions'
// deepest bands, at the first solution that reaches it.
TEST(DppEntryLzMin, SmallestDepthAtTheFirstSolutionThatHasIt) {
    struct Case {
        const char* name;
        std::vector<Profile> solutions;
        int16_t lzMin;
        int32_t index;
    };
    // With no solution the fields stay at 30000 and 0. In the third case the deepest bands are 900
    // and 700, so lzMin is 700 at index 1. In the fourth they are 900, 600, 600 and 600, and the
    // first 600 (index 1) wins, so a later equal depth does not replace an earlier one.
    const std::vector<Case> cases = {
        {"no solution", {}, 30000, 0},
        {"one solution", {Profile{2350, 800, 0, 0, 0, 0}}, 800, 0},
        {"the deepest band counts, wherever it lies",
         {Profile{1000, 300, 1350, 900, 0, 0}, Profile{800, 200, 800, 500, 750, 700}}, 700, 1},
        {"equal depths: the first of them",
         {Profile{2350, 900, 0, 0, 0, 0}, Profile{1200, 600, 1150, 400, 0, 0}, Profile{1000, 300, 1350, 600, 0, 0},
          Profile{600, 600, 0, 0, 0, 0}},
         600, 1},
        {"a tie with the very first solution keeps it",
         {Profile{1200, 500, 0, 0, 0, 0}, Profile{2350, 500, 0, 0, 0, 0}}, 500, 0},
    };
    for (const Case& c : cases) {
        // Only solutions is filled; computeLzMin then sets both lzMin and lzMinIndex from it.
        DppEntry e;
        e.solutions = c.solutions;
        e.computeLzMin();
        EXPECT_EQ(e.lzMin, c.lzMin) << c.name;
        EXPECT_EQ(e.lzMinIndex, c.index) << c.name;
    }
}

class DppMemoTest : public DppWorld {};

// Cooking a two-id list cooks its smaller states first, in this order: a with count 1, then 2,
// then b alone, then both ids with counts rising, up to the requested (2, 1). Each sample is the
// root followed by the id and count keys rendered by gicKeyText and gncKeyText.
TEST_F(DppMemoTest, CookOrderOfTwoIds) {
    const uint32_t a = carton(1200, 800), b = carton(1000, 600);
    const JnList* l = list({a, b}, {2, 1});
    const Jjk7 root = k7Root(0, false);
    // The samples are cleared and recording is switched on just before slotFor, so states cooked
    // earlier are not counted; switching it off right after keeps later calls out of the samples.
    theCacheFamilies.families.clear();
    theCacheFamilies.enabled = true;
    const DppRef ref = theDppMemo.slotFor(root, l, spec().floorArea);
    theCacheFamilies.enabled = false;
    const std::vector<WStr>& cooked = theCacheFamilies.families["DppMemo.cookDpp"].samples;
    struct Row {
        std::vector<uint32_t> ids;
        std::vector<int32_t> counts;
    };
    const std::vector<Row> expected = {{{a}, {1}}, {{a}, {2}}, {{b}, {1}}, {{a, b}, {1, 1}}, {{a, b}, {2, 1}}};
    ASSERT_EQ(cooked.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const WStr text = u"jjk70=" + utf8ToWStr(std::to_string(root)) + u" jdc=" + gicKeyText(expected[i].ids) +
                          u" nds=" + gncKeyText(expected[i].counts);
        EXPECT_EQ(cooked[i], text) << "state " << i;
    }
    EXPECT_FALSE(theDppMemo.isEmpty(ref));
}

// A repeated slotFor returns the same reference and the same entry address and records no cookDpp
// call; find gives that reference without cooking.
TEST_F(DppMemoTest, SlotForCooksOnceAndLooksUpAfter) {
    const uint32_t a = carton(1200, 800);
    const JnList* l = list({a}, {3});
    const Jjk7 root = k7Root(0, false);
    const DppRef first = theDppMemo.slotFor(root, l, spec().floorArea);
    const DppEntry* entry = &theDppMemo.entry(first);
    theCacheFamilies.families.clear();
    theCacheFamilies.enabled = true;
    const DppRef second = theDppMemo.slotFor(root, l, spec().floorArea);
    theCacheFamilies.enabled = false;
    EXPECT_EQ(first, second);
    EXPECT_EQ(&theDppMemo.entry(second), entry);
    EXPECT_EQ(theCacheFamilies.families["DppMemo.cookDpp"].count, 0);
    EXPECT_EQ(first, theDppMemo.find(root, l));
    // SetUp's clearK7 resets the memo, so this root is the first base and takes index 0.
    EXPECT_EQ(first.base, 0);  // the first base ever added
}

// The budget is a floor area: two 1200 x 800 cartons need 1,920,000, which passes, and one unit
// less gives a none reference.
TEST_F(DppMemoTest, AreaBudgetBoundary) {
    const uint32_t a = carton(1200, 800);
    const JnList* l = list({a}, {2});
    const Jjk7 root = k7Root(0, false);
    const int32_t area = 2 * 1200 * 800;  // the root's first solution has area 0
    EXPECT_FALSE(theDppMemo.slotFor(root, l, area).none());
    EXPECT_TRUE(theDppMemo.slotFor(root, l, area - 1).none());
    EXPECT_TRUE(theDppMemo.slotFor(kNoJjk7 & ~0x0F000000u, l, area).none()) << "a family 1 base has no solution";
}

// Setting any one of the three parts to -1 makes entry() answer an empty entry: base -1, no
// solutions, lzMin 30000, lzMinIndex -1, and isEmpty true. The real reference only supplies the
// other two parts.
TEST_F(DppMemoTest, EmptyEntryAnswersEveryReferenceWithAMinusOne) {
    const uint32_t a = carton(1200, 800);
    const DppRef ref = theDppMemo.slotFor(k7Root(0, false), list({a}, {1}), spec().floorArea);
    for (const DppRef& r : {DppRef{-1, ref.list, ref.entry}, DppRef{ref.base, -1, ref.entry},
                            DppRef{ref.base, ref.list, -1}}) {
        const DppEntry& e = theDppMemo.entry(r);
        EXPECT_EQ(e.base, -1);
        EXPECT_TRUE(e.solutions.empty());
        EXPECT_EQ(e.lzMin, 30000);
        EXPECT_EQ(e.lzMinIndex, -1);
        EXPECT_TRUE(theDppMemo.isEmpty(r));
    }
}

// With eight ids slotFor gives entry -1. With seven ids of count 1, every non-empty subset is
// cooked once, so cookDpp runs 2^7 - 1 = 127 times.
TEST_F(DppMemoTest, EightIdsCookNothingSevenCookEverySubset) {
    std::vector<uint32_t> ids;
    for (int i = 0; i < 8; ++i) ids.push_back(carton(static_cast<int16_t>(300 + 10 * i), 200));
    const Jjk7 root = k7Root(0, false);
    const DppRef eight = theDppMemo.slotFor(root, list(ids, std::vector<int32_t>(8, 1)), spec().floorArea);
    EXPECT_EQ(eight.entry, -1);
    ids.pop_back();
    theCacheFamilies.families.clear();
    theCacheFamilies.enabled = true;
    const DppRef seven = theDppMemo.slotFor(root, list(ids, std::vector<int32_t>(7, 1)), spec().floorArea);
    theCacheFamilies.enabled = false;
    EXPECT_EQ(theCacheFamilies.families["DppMemo.cookDpp"].count, 127);
    EXPECT_FALSE(theDppMemo.isEmpty(seven));
}

// A count of 300 is cooked as 255, in line with packCounts' saturation, so it resolves to the same
// reference as a list holding 255.
TEST_F(DppMemoTest, CountsAbove255AreCookedAs255) {
    const uint32_t a = carton(100, 100);
    const Jjk7 root = k7Root(0, false);
    const DppRef big = theDppMemo.slotFor(root, list({a}, {300}), spec().floorArea);
    ASSERT_NE(big.entry, -1);
    EXPECT_EQ(theDppMemo.entry(big).countAt(0), 255);
    EXPECT_EQ(big, theDppMemo.slotFor(root, list({a}, {255}), spec().floorArea));
}

// reset drops every base and also empties theK7DTable. The count-2 list then cooks twice again,
// once for count 1 and once for count 2.
TEST_F(DppMemoTest, ResetCooksAgainFromScratch) {
    const uint32_t a = carton(1200, 800);
    const JnList* l = list({a}, {2});
    const Jjk7 root = k7Root(0, false);
    theDppMemo.slotFor(root, l, spec().floorArea);
    EXPECT_EQ(theDppMemo.baseCount(), 1u);
    theDppMemo.reset();
    EXPECT_EQ(theDppMemo.baseCount(), 0u);
    EXPECT_EQ(theK7DTable.count(), 0u);
    theCacheFamilies.families.clear();
    theCacheFamilies.enabled = true;
    theDppMemo.slotFor(root, l, spec().floorArea);
    theCacheFamilies.enabled = false;
    EXPECT_EQ(theCacheFamilies.families["DppMemo.cookDpp"].count, 2);
}

// Keys are shifted left by 4, leaving the low four bits clear. 257 distinct bases get indices 0 to
// 256 in order of first sight, and asking again for the last one returns 256 without adding a new
// base.
TEST_F(DppMemoTest, BaseSlotsArePagedAndNeverRepeat) {
    const uint32_t a = carton(1200, 800);
    for (uint32_t i = 0; i < 257; ++i) EXPECT_EQ(theDppMemo.findOrAddBase(i << 4), static_cast<int32_t>(i));
    EXPECT_EQ(theDppMemo.findOrAddBase(256u << 4), 256);
    (void)a;
}

// The carton is 2400 x 2400 with orientation set 1, against a 2350 deck. The entry is still cooked
// (entry not -1, itemCount 1) but holds no solution, so lzMin stays 30000.
TEST_F(DppMemoTest, UnreachableStateHasNoSolution) {
    const uint32_t wide = carton(2400, 2400, 1);  // wider than the deck either way
    const DppRef ref = theDppMemo.slotFor(k7Root(0, false), list({wide}, {1}), spec().floorArea);
    ASSERT_NE(ref.entry, -1);
    EXPECT_TRUE(theDppMemo.isEmpty(ref));
    EXPECT_EQ(theDppMemo.entry(ref).lzMin, 30000);
    EXPECT_EQ(theDppMemo.entry(ref).itemCount, 1) << "cooked, with no solution";
}

// Every solution of a cooked list is traced back to the root and replayed;
// its units lie on the floor without overlap.
TEST_F(DppMemoTest, EverySolutionReplaysToACheckedFloor) {
    // useMode clears the memo, so each of modes 2 and 3 cooks afresh. Every solution index is
    // traced and extracted, and the checker requires all 4 + 3 = 7 units on container type 0
    // without overlap. In mode 3 the per-row counts must also add up to 7.
    for (uint8_t mode : {2, 3}) {
        useMode(mode);
        const uint32_t a = carton(1200, 800), b = carton(1000, 600);
        const JnList* l = list({a, b}, {4, 3});
        const DppRef ref = theDppMemo.slotFor(k7Root(0, false), l, spec().floorArea);
        ASSERT_FALSE(theDppMemo.isEmpty(ref)) << int(mode);
        for (size_t i = 0; i < theDppMemo.solutionCount(ref); ++i) {
            DppTrace trace(ref, static_cast<int32_t>(i));
            Extraction x;
            uint8_t flipped = 0;
            trace.extract(x, flipped);
            EXPECT_TRUE(trace.ok) << int(mode) << " solution " << i;
            EXPECT_EQ(trace.result, 0) << "a root has one solution";
            EXPECT_EQ(x.jCtrSpec, 0);
            EXPECT_TRUE(checkFloor(x, 0, 7)) << int(mode) << " solution " << i;
            if (mode == 3) {
                int rows = 0;
                for (uint8_t n : x.rowCounts) rows += n;
                EXPECT_EQ(rows, 7);
            }
        }
    }
}

}  // namespace
