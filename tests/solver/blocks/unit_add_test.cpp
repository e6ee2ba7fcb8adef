/*
 * Tests B::addUnit, which places one unit at slot iv of a block: on top, into a top Eq layer, as a
 * seed of a split, or not at all. For each case the result must equal blockOf of the expected
 * stack and pass qLayoutValid, and qWouldAddMutate must predict the same answer. Every first
 * addition, refused or not, records one transition in theBMemo, keyed by jep, iv, jue and q1up. A
 * repeat is then answered from that entry without adding another. Further tests cover key
 * distinctness, the memory estimate, census samples, continuations, building blocks from articles,
 * and the order in which placeEqTriple tries arrangements.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_world.h"
#include "solver/blocks/unit_add.h"

namespace {

using UnitAddTest = BlockWorld;

// start, unit and after are called inside the loop, so each case builds its own blocks from the
// fixture's current units.
struct AddCase {
    const char* name;
    std::function<B()> start;
    uint8_t iv;
    std::function<Jje()> unit;
    bool changed;
    std::function<std::vector<Jje>()> after;  // the base stack afterwards
};

// The extra article is registered and theUeMaster is cooked before unitOf is asked for its unit.
TEST_F(UnitAddTest, WhereOneUnitGoes) {
    const int32_t jeBaseAlt = article(300, 100, 12, 100, u"1", 1);
    theUeMaster.cook();
    const Jje baseAlt = unitOf(jeBaseAlt);
    // Puts the members 100 mm apart along x at z 0 in one Eq on top of base.
    const auto pairOf = [this](std::vector<Jje> members) {
        std::vector<EqMember> placed;
        for (size_t i = 0; i < members.size(); ++i) placed.push_back(at(100 * static_cast<int>(i), 0, members[i]));
        return std::vector<Jje>{base, eq(placed)};
    };
    const std::vector<AddCase> cases = {
        {"single-base top add", [&] { return blockOf({base}); }, 0, [&] { return top; }, true,
         [&] { return std::vector<Jje>{base, top}; }},
        {"out-of-range iv falls back to top slot", [&] { return blockOf({base}); }, 1, [&] { return top; }, true,
         [&] { return std::vector<Jje>{base, top}; }},
        {"an iv far past the slots falls back too", [&] { return blockOf({base}); }, 200, [&] { return top; }, true,
         [&] { return std::vector<Jje>{base, top}; }},
        {"second narrow whole sibling should canonicalize to top Eq", [&] { return blockOf({base, top}); }, 1,
         [&] { return top; }, true, [&] { return pairOf({ep({top}), ep({top})}); }},
        {"a requested side fallback decides alone", [&] { return blockOf({base, top}); }, 1, [&] { return base; },
         false, [&] { return std::vector<Jje>{base, top}; }},
        {"a top pair grows to a triple on its side fallback", [&] { return topPair(); }, 2, [&] { return top; }, true,
         [&] { return pairOf({ep({top}), ep({top}), ep({top})}); }},
        {"a member stack continues on its own top", [&] { return topPair(); }, 0, [&] { return tiny; }, true,
         [&] { return pairOf({ep({top, tiny}), ep({top})}); }},
        {"the high part of a split seeds on an open slot", [&] { return blockOf({base, base}); }, 0,
         [&] { return asymHigh; }, true, [&] { return std::vector<Jje>{base, base, asymHigh}; }},
        {"the low part of a split is refused", [&] { return blockOf({base, base}); }, 0, [&] { return asymLow; }, false,
         [&] { return std::vector<Jje>{base, base}; }},
        {"a third article continues a stack of two different units", [&] { return blockOf({baseAlt, base}); }, 0,
         [&] { return asymLow; }, true, [&] { return std::vector<Jje>{baseAlt, base, asymLow}; }},
        {"split halves seed a pair on a double base", [&] {
             // The first half is added before the case starts, so the case itself adds the second
             // half at slot 1 and the pair forms.
             B b = blockOf({base, base});
             B::addUnit(b, 0, jueOf(half), 0);
             return b;
         },
         1, [&] { return half; }, true,
         [&] { return std::vector<Jje>{base, base, eq({at(0, 0, ep({half})), at(100, 0, ep({half}))})}; }},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        const B start = c.start();
        const uint32_t jue = jueOf(c.unit());
        // The query plans without touching start, so it can be compared with the mutating call
        // below.
        EXPECT_EQ(qWouldAddMutate(start, c.iv, jue, 0), c.changed);
        const size_t known = theBMemo.transitionCount();
        B b = start;
        EXPECT_EQ(B::addUnit(b, c.iv, jue, 0), c.changed);
        EXPECT_EQ(elementsOf(b), c.after());
        EXPECT_EQ(b, blockOf(c.after()));
        EXPECT_TRUE(qLayoutValid(b));
        // Exactly one new transition per case, including cases where nothing changes.
        EXPECT_EQ(theBMemo.transitionCount(), known + 1);
        // The same addition again is answered by the memo.
        B again = start;
        // The second call finds the stored transition: the result is the same and the count stays
        // put.
        EXPECT_EQ(B::addUnit(again, c.iv, jue, 0), c.changed);
        EXPECT_EQ(again, b);
        EXPECT_EQ(theBMemo.transitionCount(), known + 1);
    }
}

// A block without a base refuses at once and records nothing.
TEST_F(UnitAddTest, TheMemoAnswersWithoutPlanning) {
    B none;
    EXPECT_FALSE(B::addUnit(none, 0, jueOf(top), 0));
    EXPECT_EQ(theBMemo.transitionCount(), 0u);

    const B single = blockOf({base});
    // A stored -1 is taken as a refusal, so addUnit leaves b as it is even though planning would
    // accept.
    theBMemo.addTransition(single.jep, 0, jueOf(top), 0, -1);
    B b = single;
    EXPECT_FALSE(B::addUnit(b, 0, jueOf(top), 0));
    EXPECT_EQ(b, single);
    // The query plans afresh.
    EXPECT_TRUE(qWouldAddMutate(single, 0, jueOf(top), 0));
    // A recorded jep is taken as it is.
    const uint32_t three = jepOf({base, top, top});
    // iv 5 is past the slots, but the memo is keyed on the raw iv, so this entry is found. The
    // second add does not overwrite the first.
    theBMemo.addTransition(single.jep, 5, jueOf(top), 0, static_cast<int32_t>(three));
    theBMemo.addTransition(single.jep, 5, jueOf(top), 0, -1);  // an existing entry stays
    EXPECT_TRUE(B::addUnit(b, 5, jueOf(top), 0));
    EXPECT_EQ(b, B(three));
}

// The rows differ from a base row in one field at a time, including iv values on either side of
// 128, a large jue and an all-ones jep. A set size equal to the number of inputs shows that none
// of these keys collide.
TEST_F(UnitAddTest, DistinctAdditionsNeverShareAKey) {
    const uint32_t jep = 77;
    struct Row {
        uint8_t iv;
        uint32_t jue;
        uint8_t q1up;
    };
    const std::vector<Row> rows = {{0, 1, 0}, {128, 1, 0}, {1, 1, 0}, {0, 1, 1}, {255, 1, 1}, {0, 4095, 0}, {127, 1, 0}};
    std::set<uint64_t> keys;
    for (const Row& r : rows) keys.insert(BMemo::transitionKey(jep, r.iv, r.jue, r.q1up));
    keys.insert(BMemo::transitionKey(78, 0, 1, 0));
    keys.insert(BMemo::transitionKey(0xFFFFFFFFu, 0, 1, 0));
    EXPECT_EQ(keys.size(), rows.size() + 2);
    theBMemo.addTransition(jep, 0, 1, 0, 5);
    EXPECT_EQ(theBMemo.findTransition(jep, 0, 1, 0), 5);
    // Only iv differs from the stored key, so the lookup misses.
    EXPECT_FALSE(theBMemo.findTransition(jep, 128, 1, 0));
}

TEST_F(UnitAddTest, TransitionsCountInTheMemoryEstimate) {
    // The first entry allocates the map's capacity, so the next growth is measured from a
    // populated map.
    theBMemo.addTransition(1, 0, 1, 0, 2);  // the map gets its first slots
    const int32_t before = theBMemo.memBytes();
    theBMemo.addTransition(1, 1, 1, 0, 2);
    // 12 bytes per entry, 8 per slot of capacity (which may have grown).
    const int32_t grown = theBMemo.memBytes() - before;
    // The growth is 12 bytes for the entry plus some multiple of 8 if the capacity grew.
    EXPECT_GE(grown, 12);
    EXPECT_EQ((grown - 12) % 8, 0);
    theBMemo.reset();
    EXPECT_EQ(theBMemo.transitionCount(), 0u);
    EXPECT_FALSE(theBMemo.findTransition(1, 0, 1, 0));
}

// b and d add new transitions, c repeats b and is served from the memo, and e is refused but still
// recorded, for three in all. samples[2] is therefore e's.
TEST_F(UnitAddTest, NewTransitionsAreCounted) {
    const B single = blockOf({base});
    CensusScope census;
    B b = single;
    B::addUnit(b, 0, jueOf(top), 0);
    B c = single;
    B::addUnit(c, 0, jueOf(top), 0);
    B d = single;
    B::addUnit(d, 0, jueOf(base), 0);  // the base continues upward: whole units are accepted
    B e = blockOf({base, top});
    B::addUnit(e, 1, jueOf(base), 0);  // refused
    ASSERT_EQ(CensusScope::count("theBMemo.addTransition"), 3);
    const auto& samples = theCacheFamilies.families["theBMemo.addTransition"].samples;
    EXPECT_EQ(samples[0], u"jep=" + intText64(single.jep, false, 1) + u" iv=0 jue=" + intText64(jueOf(top), false, 1) +
                              u" q1up=0 jepAfter=" + intText64(b.jep, false, 1));
    // A refusal is logged as -1 read as an unsigned 32-bit value.
    EXPECT_EQ(samples[2], u"jep=" + intText64(e.jep, false, 1) + u" iv=1 jue=" + intText64(jueOf(base), false, 1) +
                              u" q1up=0 jepAfter=4294967295");
}

// A continuation is accepted only on slot 0 of a stack of two different units, and only for an
// article other than the top one.
TEST_F(UnitAddTest, ContinuationsOnASlot) {
    const int32_t jeBaseAlt = article(300, 100, 12, 100, u"1", 1);
    theUeMaster.cook();
    const Jje baseAlt = unitOf(jeBaseAlt);
    B b = blockOf({baseAlt, base});
    EXPECT_TRUE(B::qCanAddContinuation(b, 0, jueOf(asymLow)));
    EXPECT_FALSE(B::qCanAddContinuation(b, 1, jueOf(asymLow)));
    EXPECT_FALSE(B::qCanAddContinuation(b, 0, jueOf(base)));  // the same article as the top
    EXPECT_FALSE(B::qCanAddContinuation(blockOf({base, base}), 0, jueOf(asymLow)));
    EXPECT_FALSE(B::qCanAddContinuation(B(), 0, jueOf(asymLow)));
    EXPECT_TRUE(B::addContinuation(b, 0, jueOf(asymLow)));
    EXPECT_EQ(b, blockOf({baseAlt, base, asymLow}));
}

TEST_F(UnitAddTest, BlocksOfSeveralUnits) {
    EXPECT_EQ(B::fromE(jeTop, 3), blockOf({top, top, top}));
    EXPECT_EQ(B::fromE(jeTop, 0), blockOf({top}));
    EXPECT_EQ(B::fromJues({jueOf(base), jueOf(top), jueOf(top)}, 0), blockOf({base, top, top}));
    // An empty unit list throws, whereas fromE with a count of 0 still yields one unit.
    EXPECT_THROW(B::fromJues({}, 0), std::out_of_range);

    EXPECT_EQ(theBMemo.at(theBMemo.internUnits(jeTop, 2)), blockOf({top, top}));
    const uint32_t before = theBMemo.size();
    const uint32_t jb = theBMemo.internTwoArticles(jeBase, jeTop, 1, 2);
    EXPECT_EQ(theBMemo.at(jb), blockOf({base, top, top}));
    // Each intermediate block (base, base+top, base+top+top) is interned, hence three new entries.
    EXPECT_EQ(theBMemo.size(), before + 3);  // every block on the way is kept
    EXPECT_EQ(theBMemo.at(theBMemo.internTwoArticles(jeTop, jeBase, 0, 1)), blockOf({base}));
    EXPECT_EQ(theBMemo.at(theBMemo.internTwoArticles(jeTop, jeBase, 0, 0)), blockOf({base}));
    EXPECT_EQ(theBMemo.at(theBMemo.internTwoArticles(jeBase, jeTop, 2, 0)), blockOf({base, base}));
}

}  // namespace

namespace {

// Each row gives the base and the first member's footprint, then the expected positions or an
// empty list for no fit.
struct TripleRow {
    const char* name;
    Xz base;
    Xz first;  // m0's footprint; m1 and m2 are 100 x 100
    std::vector<Xz> want;  // positions of m0, m1, m2; empty: no fit
};

// placeEqTriple tries its arrangements in a fixed order and keeps the members in the order given,
// with m0 first. In the fourth row m0 is moved to x 100 so that m1 and m2 can share the column at
// x 0.
TEST_F(UnitAddTest, ThreeMembersTakeTheFirstArrangementThatFits) {
    const std::vector<TripleRow> rows = {
        {"a row along x", Xz(300, 100), Xz(100, 100), {Xz(0, 0), Xz(100, 0), Xz(200, 0)}},
        {"a column along z", Xz(100, 300), Xz(100, 100), {Xz(0, 0), Xz(0, 100), Xz(0, 200)}},
        {"a pair with the third behind it", Xz(200, 200), Xz(100, 100), {Xz(0, 0), Xz(100, 0), Xz(0, 100)}},
        {"m1 and m2 in a column, m0 beside them", Xz(200, 200), Xz(100, 200), {Xz(100, 0), Xz(0, 0), Xz(0, 100)}},
        {"no room for three", Xz(200, 100), Xz(100, 100), {}},
    };
    for (const TripleRow& r : rows) {
        SCOPED_TRACE(r.name);
        const Jje b = ue(unit(r.base.x, r.base.z, 100, 10, 1000, 1));
        const Jje m0 = ue(unit(r.first.x, r.first.z, 100, 5, 40, 1));
        const Jje m = ue(unit(100, 100, 100, 5, 40, 1));
        // nullopt means no arrangement fits the base, and the loop skips the position checks.
        const std::optional<uint32_t> jeq = placeEqTriple(static_cast<uint32_t>(gJjeJdBase(b)), m0, m, m);
        ASSERT_EQ(jeq.has_value(), !r.want.empty());
        if (!jeq) continue;
        const Eq& layer = theEqMemo.at(*jeq);
        ASSERT_EQ(layer.members.size(), 3u);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Xz(layer.members[i].x(), layer.members[i].z()), r.want[i]);
        EXPECT_EQ(layer.members[0].jje, m0);
    }
}

}  // namespace
