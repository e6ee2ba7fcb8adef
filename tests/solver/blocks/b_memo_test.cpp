/*
 * Tests theBMemo, which interns B values under consecutive jb indices. After reset, jb 0 holds the
 * B without base and 102400 records are reserved; growth beyond that adds pages without moving
 * records already stored. A census scope counts and samples only newly interned keys. A second
 * cache holds core stack lists under three-field keys, and for each key the first stored list
 * wins. enulOf and the memory-estimate helpers are checked by value.
 */
#include <gtest/gtest.h>

#include "solver/blocks/b_memo.h"
#include "solver/blocks/slot_views.h"
#include "solver/stacks/stack_fixture.h"

namespace {

using BMemoTest = StackTest;

TEST_F(BMemoTest, AfterTheResetJbZeroIsTheBlockWithoutBase) {
    EXPECT_EQ(theBMemo.size(), 1u);
    EXPECT_EQ(theBMemo.capacity(), 102400u);
    EXPECT_FALSE(theBMemo.at(0).hasBase());
    // Interning an equal B returns the existing index without growing the memo.
    EXPECT_EQ(theBMemo.intern(B()), 0u);
    EXPECT_EQ(theBMemo.size(), 1u);
}

TEST_F(BMemoTest, OneRecordPerBaseStack) {
    const Jje a = ue(unit(1200, 1000, 1000, 300000, 900000));
    const Jje b = ue(unit(1200, 1000, 900, 200000, 900000));
    CensusScope census;
    const uint32_t ja = theBMemo.intern(B(theEpMemo.internOne(a)));
    EXPECT_EQ(theBMemo.intern(B(theEpMemo.internOne(a))), ja);
    const uint32_t jb = theBMemo.intern(B(theEpMemo.internOne(b)));
    // The record for a and the record for b follow each other: a new record takes the next jb.
    EXPECT_EQ(jb, ja + 1);
    EXPECT_EQ(theBMemo.size(), 3u);
    EXPECT_EQ(theBMemo.at(ja), B(theEpMemo.internOne(a)));
    // The repeated intern of a is not counted; only the two new records are.
    EXPECT_EQ(CensusScope::count("theBMemo"), 2);
    EXPECT_EQ(theCacheFamilies.families["theBMemo"].samples[0],
              u"jep=" + intText64(theEpMemo.internOne(a), false, 1) + u" jb=" + intText64(ja, false, 1));
}

TEST_F(BMemoTest, BlocksPastTheReservedPagesAddAPage) {
    const uint32_t jue = unit(10, 10, 1, 1, 2147483647);
    std::vector<Jje> columns;
    // The 320 columns differ only in height. Pairing each with each gives 320 × 320 = 102400
    // records, which with record 0 is one past the reserved 102400.
    for (uint32_t nH = 1; nH <= 320; ++nH) columns.push_back(makeJje(kJjeE8, theE8Memo.intern(jue, Nlwh(1, 1, nH), 1)));
    const B* first = nullptr;
    for (Jje lower : columns) {
        for (Jje upper : columns) {
            const uint32_t jb = theBMemo.intern(B(theEpMemo.intern({lower, upper})));
            if (jb == 1) first = &theBMemo.at(1);
            // At jb 4097 nothing beyond the reservation has been added yet.
            if (jb == 4097) {
                EXPECT_EQ(theBMemo.capacity(), 102400u);
            }
        }
    }
    EXPECT_EQ(theBMemo.size(), 102401u);
    // The one extra record adds a page of 106496 - 102400 = 4096 slots.
    EXPECT_EQ(theBMemo.capacity(), 106496u);
    // Growth keeps the first record at the same address.
    EXPECT_EQ(&theBMemo.at(1), first);
}

TEST_F(BMemoTest, CoreStacksKeepTheFirstListOfAKey) {
    const Jje a = ue(unit(1200, 1000, 1000, 300000, 900000));
    const std::vector<B> one{B(theEpMemo.internOne(a))};
    const std::vector<B> two{B(theEpMemo.intern({a, a}))};
    std::vector<B> out{B()};
    // A miss returns false and leaves out as it was.
    EXPECT_FALSE(theBMemo.findCoreStacks(0, 1, 2, out));
    EXPECT_EQ(out, std::vector<B>{B()});
    CensusScope census;
    theBMemo.storeCoreStacks(0, 1, 2, one);
    // Storing the same key again does not replace the first list.
    theBMemo.storeCoreStacks(0, 1, 2, two);
    // nul -1 is a separate key; the sample below prints it unsigned as 4294967295.
    theBMemo.storeCoreStacks(0, 1, -1, two);
    EXPECT_TRUE(theBMemo.findCoreStacks(0, 1, 2, out));
    EXPECT_EQ(out, one);
    EXPECT_TRUE(theBMemo.findCoreStacks(0, 1, -1, out));
    EXPECT_EQ(out, two);
    // Keys whose packed fields would overlap stay apart.
    theBMemo.storeCoreStacks(1, 0, 2, two);
    theBMemo.storeCoreStacks(0, 1u << 24, 2, two);
    EXPECT_TRUE(theBMemo.findCoreStacks(0, 1, 2, out));
    EXPECT_EQ(out, one);
    // Each distinct key is sampled once, in store order; the repeated store adds no sample.
    EXPECT_EQ(theCacheFamilies.families["theBMemo.coreStacks"].samples,
              (std::vector<WStr>{u"jCtrSpec=0 je=1 nul=2", u"jCtrSpec=0 je=1 nul=4294967295",
                                 u"jCtrSpec=1 je=0 nul=2", u"jCtrSpec=0 je=16777216 nul=2"}));
    theBMemo.reset();
    EXPECT_FALSE(theBMemo.findCoreStacks(0, 1, 2, out));
}

TEST_F(BMemoTest, EnulAddsTheBlocksArticleSteps) {
    const uint32_t ja = unit(1200, 1000, 1000, 300000, 900000);
    const uint32_t jb = unit(1200, 1000, 900, 200000, 900000);
    const uint32_t b1 = theBMemo.intern(B(theEpMemo.intern({ue(ja), ue(jb)})));
    const uint32_t b2 = theBMemo.internUnit(static_cast<int32_t>(ueKeyJe(theUeMaster.get(ja).key)));
    JnMap expected;
    expected[ueKeyJe(theUeMaster.get(ja).key)] = 2;
    expected[ueKeyJe(theUeMaster.get(jb).key)] = 1;
    // b1 holds one unit each of ja and jb, and b2 holds ja again, so ja's article counts 2 and
    // jb's counts 1.
    EXPECT_EQ(theBMemo.enulOf({b1, b2}), expected);
    EXPECT_EQ(theBMemo.enulOf({}), JnMap{});
}

TEST_F(BMemoTest, MemoryEstimates) {
    EXPECT_EQ(idSetMemBytes({1, 2, 3}), 60);
    EXPECT_EQ(bseqBeamValueMemBytes({{1}, {}}), 40 + 36 + 24);
    EXPECT_EQ(bseqMemBytes({{{1, {1, 2}}, {2, {}}}}), 26 + 24 + 26);
    const int32_t before = theBMemo.memBytes();
    theBMemo.intern(B(theEpMemo.internOne(ue(unit(1200, 1000, 1000, 300000, 900000)))));
    // Five words per record, two for the index entry, one slot of 40 bytes.
    EXPECT_GE(theBMemo.memBytes() - before, 40 + 8 + 40);
}

}  // namespace
