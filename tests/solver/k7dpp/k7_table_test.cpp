/*
 * Tests the k7 handle layout, the seed table, K7Table overflow, band runs and profile keys. They
 * also cover the mode latch's resets, the effective beam width, the reset stats line and straight
 * profile steps. The K7Test fixture saves the settings, latch, override and geometry totals, sets
 * mode 2 with beam width 10 and latches. Each test therefore starts from a latched state with an
 * empty seed table, and TearDown puts all of it back. The quiet helper captures console output,
 * both to keep it out of the log and so tests can check it.
 */
#include "solver/k7dpp/k7_table.h"

#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "platform/console_log.h"
#include "support/scoped_state.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "solver/rows/floor_geometry.h"

namespace {

// Settings, the latch, the override and the seed table put back after each test.
class K7Test : public testing::Test {
protected:
    void SetUp() override {
        savedSettings_ = theSettings;
        savedLatch_ = theK7Latch;
        savedOverride_ = theK7Override;
        savedTotals_ = tlsSolverState.geometryTotals;
        // Clears the override so the settings alone decide the mode and beam width.
        setK7Override(0, 0);
        theSettings.dpp.kSteps.value = 2;
        theSettings.dpp.beamWidth.value = 10;
        // Latching here means any later reset count in a test comes only from that test's own
        // changes.
        quiet([] { k7ModeLatch(); });
        // An empty seed table makes root indexes start at 0.
        theK7SeedTable.clear();
    }
    void TearDown() override {
        theSettings = savedSettings_;
        theK7Override = savedOverride_;
        // Latches under the restored settings first, then copies the saved latch pair back.
        quiet([] { k7ModeLatch(); });
        theK7Latch = savedLatch_;
        theK7SeedTable.clear();
        tlsSolverState.geometryTotals = savedTotals_;
    }
    // What the function writes to the console.
    template <class F>
    static std::string quiet(F f) {
        testing::internal::CaptureStdout();
        f();
        // Flushes the console log before reading, so buffered lines are captured too.
        theConsoleLog.flush();
        return testing::internal::GetCapturedStdout();
    }

    Settings savedSettings_;
    K7ModePair savedLatch_;
    K7ModePair savedOverride_;
    GeometryTotals savedTotals_;
};

TEST_F(K7Test, HandleBits) {
    const Jjk7 h = makeJjk7(0xFFFFFFF0u, 2, 123);
    // The attribute fills the top six bits, from bit 26 up.
    EXPECT_EQ(h >> 26, 0x3Fu);
    EXPECT_EQ(jjk7Family(h), 2);
    // Index 123 sits in bits 4–23 as 0x7B0.
    EXPECT_EQ(h & 0xFFFFF0u, 0x7B0u);
    // Bit 26 is the door-first flag.
    EXPECT_EQ(jjk7WithDoorFirst(h, false), h & ~(1u << 26));
    EXPECT_EQ(jjk7CtrSpecIndex(makeJjk7(k7Attribute(5, true), 0, 0)), 5u);
}

TEST_F(K7Test, RootsAndSeeds) {
    const Jjk7 r00 = k7Root(0, false);
    EXPECT_EQ(r00, 0u);  // the first key of an empty table
    EXPECT_EQ(k7Root(0, false), r00);
    const Jjk7 r01 = k7Root(0, true);
    // door-first sets bit 26, and this is the second seed, so its index is 1 (shifted to bit 4).
    EXPECT_EQ(r01, (1u << 26) | (1u << 4));
    const Jjk7 r30 = k7Root(3, false);
    // Spec 3 starts at bit 27, and this is the third seed, so its index is 2.
    EXPECT_EQ(r30, (3u << 27) | (2u << 4));
    // A root is the seed of an empty profile, so both calls intern the same key.
    EXPECT_EQ(k7Seed(3, false, Profile{}), r30);
    EXPECT_EQ(theK7SeedTable.count(), 3u);
    ASSERT_NE(theK7SeedTable.find(r01), nullptr);
    EXPECT_EQ(theK7SeedTable.find(r01)->profiles, std::vector<Profile>{Profile{}});
    // An unknown handle gives nullptr.
    EXPECT_EQ(theK7SeedTable.find(0x7FFFFFF0u), nullptr);
}

TEST_F(K7Test, SeedKeysFollowTheModeInForce) {
    const Profile a{100, 50, 200, 20, 0, 0}, b{150, 50, 200, 20, 30, 7};
    EXPECT_EQ(k7Seed(0, false, a), k7Seed(0, false, b));  // mode 2: w0 and the third band ignored
    theSettings.dpp.kSteps.value = 3;
    quiet([&] { EXPECT_NE(k7Seed(0, false, a), k7Seed(0, false, b)); });
}

TEST_F(K7Test, TableOverflowLeavesTheTableFull) {
    struct Key {
        uint32_t attribute = 0;
        uint32_t n = 0;
        // Keys are ordered by n alone.
        bool operator<(const Key& o) const { return n < o.n; }
    };
    // Family 2, so handles come back as makeJjk7(0, 2, index).
    K7Table<Key> table(2, nullptr);
    for (uint32_t i = 0; i < kK7TableCapacity; ++i) table.intern(Key{0, i});
    try {
        // One key past kK7TableCapacity must throw.
        table.intern(Key{0, kK7TableCapacity});
        FAIL() << "no overflow";
    } catch (const std::overflow_error& e) {
        EXPECT_STREQ(e.what(), "K7 table exceeds the 20-bit jjk7 entry budget");
    }
    // The failed insert adds nothing, and earlier keys keep their insertion index, so key 7 still
    // maps to index 7.
    EXPECT_EQ(table.count(), kK7TableCapacity);
    EXPECT_EQ(table.intern(Key{0, 7}), makeJjk7(0, 2, 7));
}

TEST_F(K7Test, ProfileKeyRunsInModeThree) {
    // An all-zero border is one flat run.
    EXPECT_EQ(profileRuns(L2kBorder{0, 0, 0, 0}, false, 2350, 0).count, 1u);
    BandList runs = profileRuns(L2kBorder{600, 1200, 0, 0}, false, 2350, 0);
    ASSERT_EQ(runs.count, 2u);
    EXPECT_EQ(runs.width[0], 600);
    EXPECT_EQ(runs.depth[0], 1200);
    // The second run fills the rest of the width, 2,350 − 600 = 1,750, at depth 0.
    EXPECT_EQ(runs.width[1], 1750);
    EXPECT_EQ(runs.depth[1], 0);
    // Flipped: the second band is laid first, from the same wall.
    runs = profileRuns(L2kBorder{600, 1200, 1750, 300}, true, 2350, 0);
    EXPECT_EQ(runs.width[0], 1750);
    EXPECT_EQ(runs.depth[0], 300);
    // A margin widens the bands: the deeper one wins the overlap.
    runs = profileRuns(L2kBorder{600, 1200, 1750, 300}, false, 2350, 10);
    ASSERT_EQ(runs.count, 2u);
    // The margin adds 10 to the 1,200-deep band, 600 + 10 = 610.
    EXPECT_EQ(runs.width[0], 610);
    theSettings.dpp.kSteps.value = 3;
    quiet([] {
        const ProfileKey k = profileKey(L2kBorder{1750, 0, 600, 1200}, false, 2350, 0);
        // In mode 3 the key lays the 600-wide, 1,200-deep band first and records the swap in
        // flipped.
        EXPECT_EQ(k.profile, (Profile{600, 1200, 1750, 0, 0, 0}));
        EXPECT_EQ(k.flipped, 1);
    });
    theSettings.dpp.kSteps.value = 2;
    quiet([] {
        const ProfileKey k = profileKey(L2kBorder{1750, 0, 600, 1200}, true, 2350, 0);
        // In mode 2, a border passed as flipped keeps its bands as given, and flipped is 1.
        EXPECT_EQ(k.profile, (Profile{1750, 0, 600, 1200, 0, 0}));
        EXPECT_EQ(k.flipped, 1);
    });
}

TEST_F(K7Test, OneResetPerModeOrBeamChange) {
    const int32_t before = k7ResetCount();
    EXPECT_EQ(quiet([] { k7ModeLatch(); }), "");  // unchanged: nothing
    EXPECT_EQ(k7ResetCount(), before);
    // Fills the seed table and the geometry totals, so the reset can be seen clearing them.
    k7Root(0, false);
    k7Root(1, false);
    tlsSolverState.geometryTotals.anchorSteps = 4;
    theSettings.dpp.kSteps.value = 3;
    EXPECT_EQ(quiet([] { EXPECT_EQ(k7ModeLatch(), 3); }).rfind(" k7_m_reset \n  [CacheSnap #", 0), 0u);
    EXPECT_EQ(k7ResetCount(), before + 1);
    EXPECT_EQ(theK7SeedTable.count(), 0u);
    EXPECT_EQ(tlsSolverState.geometryTotals, GeometryTotals());
    // Index 0 with spec 1 at bit 27: the index restarts after the reset.
    EXPECT_EQ(k7Root(1, false), 1u << 27);  // indexes restart at 0
    // Back to two bands: a second reset.
    theSettings.dpp.kSteps.value = 2;
    quiet([] { k7ModeLatch(); });
    EXPECT_EQ(k7ResetCount(), before + 2);
    // The beam width alone: one reset.
    theSettings.dpp.beamWidth.value = 8;
    // The second latch sees nothing new and resets nothing.
    quiet([] { k7ModeLatch(); k7ModeLatch(); });
    EXPECT_EQ(k7ResetCount(), before + 3);
    // The override alone resets nothing until the next latch.
    setK7Override(3, 8);
    EXPECT_EQ(k7ResetCount(), before + 3);
    quiet([] { EXPECT_EQ(k7ModeLatch(), 3); });
    EXPECT_EQ(k7ResetCount(), before + 4);
}

TEST_F(K7Test, BeamWidthInForce) {
    EXPECT_EQ(effectiveBeamWidth(), 10);
    theSettings.dpp.beamWidth.value = 0;
    EXPECT_EQ(effectiveBeamWidth(), 1);
    setK7Override(3, 0);
    // An override beam width of 0 is also raised to 1.
    EXPECT_EQ(effectiveBeamWidth(), 1);
    setK7Override(3, 8);
    EXPECT_EQ(effectiveBeamWidth(), 8);
    setK7Override(0, 5);  // no override mode: the settings hold
    EXPECT_EQ(effectiveBeamWidth(), 1);
}

TEST_F(K7Test, ResetStatsLineOnlyWhenAsked) {
    struct Case {
        const char* value;
        bool line;
    };
    // Unset, empty, "0" and "00" give no stats line, while "1" and "yes" do.
    for (const Case c : {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"00", false},
                         Case{"1", true}, Case{"yes", true}}) {
        ScopedEnv env("QX5_K7_RESET_STATS", c.value);
        const std::string out = quiet([] { K7ResetStats(); });
        // The reset line is always printed first.
        EXPECT_EQ(out.rfind(" k7_m_reset ", 0), 0u) << (c.value ? c.value : "unset");
        EXPECT_EQ(out.find("\n  [K7ResetStats] snapshotMs=") != std::string::npos, c.line)
            << (c.value ? c.value : "unset");
        if (c.line) {
            for (const char* key : {" clearMs=", " totalMs=", " beforePrivateMb=", " afterPrivateMb=",
                                    " beforeWorkingSetMb=", " afterWorkingSetMb=", " peakWorkingSetMb="})
                EXPECT_NE(out.find(key), std::string::npos) << key;
            // The stats line is not followed by a newline.
            EXPECT_NE(out.back(), '\n');
        }
    }
}

TEST_F(K7Test, StraightStepsFollowTheMode) {
    ProfileStep step = straightProfileStep(100, 300, 2350);
    EXPECT_EQ(step.from, (Profile{2350, 100, 0, 100, 0, 0}));
    EXPECT_EQ(step.to, (Profile{2350, 300, 0, 300, 0, 0}));
    // A straight step adds no area.
    EXPECT_EQ(step.areaGain, 0);
    theSettings.dpp.kSteps.value = 3;
    quiet([&] { step = straightProfileStep(100, 300, 2350); });
    // In mode 3 the second band's depth stays 0. In mode 2 it repeats the first band's depth.
    EXPECT_EQ(step.from, (Profile{2350, 100, 0, 0, 0, 0}));
    EXPECT_EQ(step.to, (Profile{2350, 300, 0, 0, 0, 0}));
}

TEST_F(K7Test, ResetK7MapsEmptiesTheSeedTable) {
    k7Root(0, false);
    const int32_t before = k7ResetCount();
    quiet([] { resetK7Maps(); });
    EXPECT_EQ(theK7SeedTable.count(), 0u);
    // resetK7Maps counts as one reset.
    EXPECT_EQ(k7ResetCount(), before + 1);
}

}  // namespace
